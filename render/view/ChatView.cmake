# The C++ helpers of the chat screens (file probes for attachments, line height of plain text). Included by
# whoever builds the window; defines noravi_chat_view once.
if(NOT TARGET noravi_chat_view)
    add_library(noravi_chat_view STATIC
        ${CMAKE_CURRENT_LIST_DIR}/LocalFiles.h ${CMAKE_CURRENT_LIST_DIR}/LocalFiles.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TextLineHeight.h ${CMAKE_CURRENT_LIST_DIR}/TextLineHeight.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ChatViewTypes.h ${CMAKE_CURRENT_LIST_DIR}/ChatViewTypes.cpp)
    set_target_properties(noravi_chat_view PROPERTIES AUTOMOC ON)
    target_include_directories(noravi_chat_view PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(noravi_chat_view PUBLIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
endif()
