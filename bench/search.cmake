# Search over the benchmark history: building the index and one keystroke's query.
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/search/SearchBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_search PRIVATE noravi_search benchmark::benchmark)
target_include_directories(bench_search PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/store)

# The same keystroke through the state holder: from the field's new text to the hits in the sidebar's model.
add_executable(bench_search_holder ${CMAKE_CURRENT_LIST_DIR}/search/HolderSearchBench.cpp store/HistoryFixture.h)
target_link_libraries(bench_search_holder PRIVATE benchmark::benchmark noravi_state noravi_bench_shared)
target_include_directories(bench_search_holder PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/store)
