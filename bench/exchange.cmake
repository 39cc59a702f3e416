# The assistant exchange: the user-interface thread and memory while an 18 MiB file is sent, and the
# pacing of a long typed reveal.
add_executable(bench_exchange
    ${CMAKE_CURRENT_LIST_DIR}/exchange/ExchangeBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/ChatSink.h ${CMAKE_CURRENT_LIST_DIR}/exchange/ChatSink.cpp)
target_include_directories(bench_exchange PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/exchange)
target_link_libraries(bench_exchange PRIVATE benchmark::benchmark noravi_state noravi_bench_shared)
