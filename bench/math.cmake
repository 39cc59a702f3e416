# The formula engine stage by stage over the student corpus, and the whole pipeline for the comparison with
# KaTeX under Node.js (math/compare-katex.sh).
add_executable(bench_math ${CMAKE_CURRENT_LIST_DIR}/math/MathPipelineBench.cpp)
target_include_directories(bench_math PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_math PRIVATE NORAVI_MATH_CORPUS="${PROJECT_SOURCE_DIR}/tests/math/corpus/students.tex")
target_link_libraries(bench_math PRIVATE noravi_math noravi_katex_oracle benchmark::benchmark Qt6::Gui)

# The first formula in a fresh process (math/first-formula.sh runs it many times).
add_executable(bench_first_formula ${CMAKE_CURRENT_LIST_DIR}/math/FirstFormula.cpp)
target_include_directories(bench_first_formula PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_first_formula PRIVATE noravi_math Qt6::Gui)

# Hostile 10 KB formulas: parse, layout and painting against the formula's budget.
add_executable(bench_hostile_formula ${CMAKE_CURRENT_LIST_DIR}/math/HostileFormulaBench.cpp)
target_include_directories(bench_hostile_formula PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_hostile_formula PRIVATE noravi_math benchmark::benchmark Qt6::Gui)
