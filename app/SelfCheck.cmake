# The window icon and the installed program's self-check, kept apart from main() so a test can run them.
add_library(noravi_self_check STATIC AppIcon.h AppIcon.cpp SelfCheck.h SelfCheck.cpp)
target_link_libraries(noravi_self_check PUBLIC noravi_ui noravi_math Qt6::Gui Qt6::Quick)

set(icon_files)
foreach(size 16 32 48 128 256)
    list(APPEND icon_files ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/noravi-ia.png)
endforeach()
qt_add_resources(noravi_self_check noravi_icons PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/packaging/icons
    FILES ${icon_files})

target_link_libraries(noravi-ia PRIVATE noravi_self_check)
