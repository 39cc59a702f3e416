add_executable(bench_history store/HistoryBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_history PRIVATE noravi_store benchmark::benchmark)
target_include_directories(bench_history PRIVATE ${PROJECT_SOURCE_DIR})

add_executable(bench_startup store/StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE noravi_ui Qt6::QuickControls2)
target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})

# The load in a fresh process with the file's pages evicted, beside the cold read of a plain file.
add_executable(bench_history_cold store/ColdLoadBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_history_cold PRIVATE noravi_store noravi_bench_shared)
target_include_directories(bench_history_cold PRIVATE ${PROJECT_SOURCE_DIR})
