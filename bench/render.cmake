# Reply rendering: one reveal step at the end of a 10,000-character reply, and parsing it whole.
if(TARGET noravi_formula_item)
    add_executable(bench_render
        ${CMAKE_CURRENT_LIST_DIR}/render/RevealStepBench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.h
        ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.cpp)
    target_include_directories(bench_render PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/render)
    target_link_libraries(bench_render PRIVATE benchmark::benchmark noravi_ui Qt6::Quick)
endif()
