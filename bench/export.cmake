# Exporting a 50-message conversation of the benchmark history as Markdown and as PDF.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/export/ExportBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_export PRIVATE noravi_export benchmark::benchmark)
target_include_directories(bench_export PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/store)
