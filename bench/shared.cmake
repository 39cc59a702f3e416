# What several benchmark programs measure with: the user-interface thread's longest stretch of work and
# the process's resident memory, and a wait on the event loop.
add_library(noravi_bench_shared STATIC
    ${CMAKE_CURRENT_LIST_DIR}/shared/UiThreadClock.h ${CMAKE_CURRENT_LIST_DIR}/shared/UiThreadClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared/ProcessMemory.h ${CMAKE_CURRENT_LIST_DIR}/shared/ProcessMemory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared/SpinUntil.h)
target_include_directories(noravi_bench_shared PUBLIC ${CMAKE_CURRENT_LIST_DIR}/shared)
target_link_libraries(noravi_bench_shared PUBLIC Qt6::Gui)
