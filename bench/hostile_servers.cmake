# Hostile assistant servers against the real window: the user-interface thread's longest stall and the
# memory each case adds. It drives the window through the chat screen's test fixture, so it is built only
# with the tests.
if(TARGET noravi_chat_screen_fixture)
    add_executable(bench_hostile_servers ${CMAKE_CURRENT_LIST_DIR}/hostile_servers/HostileServerBench.cpp)
    target_include_directories(bench_hostile_servers PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bench_hostile_servers PRIVATE benchmark::benchmark noravi_chat_screen_fixture
        noravi_bench_shared)
endif()
