# Hostile assistant servers against the real window: the user-interface thread's longest stall and the
# memory each case adds.
include(${PROJECT_SOURCE_DIR}/tests/support/window/WindowTestSupport.cmake)
add_executable(bench_hostile_servers ${CMAKE_CURRENT_LIST_DIR}/hostile_servers/HostileServerBench.cpp)
target_include_directories(bench_hostile_servers PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_hostile_servers PRIVATE benchmark::benchmark noravi_window_test_support
    noravi_bench_shared)
