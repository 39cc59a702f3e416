# What `cmake --install` puts where: the two programs, and on Linux the launcher entry, the AppStream
# metadata, the icon in each usual size and the package's documents. Windows (MSVC) and macOS get the Qt
# libraries and QML modules beside the program from windeployqt/macdeployqt at install time; the MinGW
# build cross-compiled on Debian, whose Qt has no windeployqt, lays out its folder in scripts/windows/build.
include(GNUInstallDirs)

set(NORAVI_APP_ID com.noravi.NoraviIA)
set(NORAVI_SOURCE_URL https://noravi.invalid/noravi-ia/raw/main CACHE STRING
    "Web address of the published source tree; AppStream wants screenshots as web addresses")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

if(APPLE)
    set(icns ${CMAKE_CURRENT_BINARY_DIR}/noravi-ia.icns)
    add_custom_command(OUTPUT ${icns}
        COMMAND ${CMAKE_COMMAND} -E make_directory noravi-ia.iconset
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/16x16/noravi-ia.png noravi-ia.iconset/icon_16x16.png
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/32x32/noravi-ia.png noravi-ia.iconset/icon_16x16@2x.png
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/32x32/noravi-ia.png noravi-ia.iconset/icon_32x32.png
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/128x128/noravi-ia.png noravi-ia.iconset/icon_128x128.png
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/256x256/noravi-ia.png noravi-ia.iconset/icon_128x128@2x.png
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/icons/256x256/noravi-ia.png noravi-ia.iconset/icon_256x256.png
        COMMAND iconutil -c icns -o ${icns} noravi-ia.iconset
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        VERBATIM)
    set_source_files_properties(${icns} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    target_sources(noravi-ia PRIVATE ${icns})
    set_target_properties(noravi-ia PROPERTIES
        MACOSX_BUNDLE ON
        OUTPUT_NAME "Noravi IA"
        MACOSX_BUNDLE_BUNDLE_NAME "Noravi IA"
        MACOSX_BUNDLE_GUI_IDENTIFIER ${NORAVI_APP_ID}
        MACOSX_BUNDLE_ICON_FILE noravi-ia.icns
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION})
elseif(WIN32)
    target_sources(noravi-ia PRIVATE ${packaging}/windows/noravi-ia.rc)
    set_target_properties(noravi-ia PROPERTIES WIN32_EXECUTABLE ON)
endif()

install(TARGETS noravi-ia noravi-demo-server
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)

if(WIN32 AND CMAKE_CROSSCOMPILING)
    return()
endif()
if(WIN32 OR APPLE)
    # Qt 6.4 has no deployment script for QML programs yet (6.5 adds one): call the deploy tool on the
    # installed program, with the QML folders so that it finds every imported module. The tools sit
    # beside qmake (in vcpkg: tools/Qt6/bin).
    set(qt_bin "$<TARGET_FILE_DIR:Qt6::qmake>")
    if(WIN32)
        set(deploy "${qt_bin}/windeployqt.exe")
        set(deployed "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/noravi-ia.exe")
        set(deploy_options --no-translations --no-compiler-runtime
            --qmldir \"${PROJECT_SOURCE_DIR}/screens\" --qmldir \"${PROJECT_SOURCE_DIR}/render\")
    else()
        set(deploy "${qt_bin}/macdeployqt")
        set(deployed "\${CMAKE_INSTALL_PREFIX}/Noravi IA.app")
        set(deploy_options -always-overwrite
            \"-qmldir=${PROJECT_SOURCE_DIR}/screens\" \"-qmldir=${PROJECT_SOURCE_DIR}/render\")
    endif()
    string(JOIN " " deploy_options ${deploy_options})
    install(CODE "
        execute_process(COMMAND \"${deploy}\" \"${deployed}\" ${deploy_options} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR \"${deploy} failed: \${status}\")
        endif()")
    if(WIN32)
        # The compiler's runtime libraries, from CMake's own list rather than the deploy tool's guess.
        set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
        include(InstallRequiredSystemLibraries)
    endif()
    return()
endif()

install(FILES ${packaging}/linux/${NORAVI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${packaging}/linux/${NORAVI_APP_ID}.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/${NORAVI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${NORAVI_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 32 48 128 256)
    install(FILES ${packaging}/icons/${size}x${size}/noravi-ia.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${NORAVI_APP_ID}.png)
endforeach()
install(FILES ${packaging}/icons/noravi-ia.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${NORAVI_APP_ID}.svg)

# Debian wants the changelog and the manual pages compressed with no time stamp inside, so that builds
# are reproducible.
set(compressed)
foreach(file changelog noravi-ia.1 noravi-demo-server.1)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9nc '${packaging}/linux/${file}' > '${output}'"
        DEPENDS ${packaging}/linux/${file}
        VERBATIM)
    list(APPEND compressed ${output})
endforeach()
add_custom_target(noravi_changelog ALL DEPENDS ${compressed})
install(FILES ${packaging}/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/noravi-ia)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/noravi-ia.1.gz ${CMAKE_CURRENT_BINARY_DIR}/noravi-demo-server.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
