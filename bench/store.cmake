add_executable(bench_history store/HistoryBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_history PRIVATE noravi_store benchmark::benchmark)
target_include_directories(bench_history PRIVATE ${PROJECT_SOURCE_DIR})

add_executable(bench_startup store/StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE noravi_ui Qt6::QuickControls2)
target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})
