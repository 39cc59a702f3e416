# CPack: a Debian package on Linux, an NSIS installer on Windows, a disk image on macOS.
set(CPACK_PACKAGE_NAME noravi-ia)
set(CPACK_PACKAGE_VENDOR Noravi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Asistente de estudio para estudiantes de medicina")
set(CPACK_PACKAGE_CONTACT "Noravi <equipo@noravi.com.ar>" CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Noravi IA")
set(CPACK_PACKAGE_EXECUTABLES noravi-ia "Noravi IA")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/noravi-ia.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\noravi-ia.exe)
    set(CPACK_NSIS_DISPLAY_NAME "Noravi IA")
    set(CPACK_NSIS_PACKAGE_NAME "Noravi IA")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
elseif(APPLE)
    set(CPACK_GENERATOR DragNDrop)
    set(CPACK_DMG_VOLUME_NAME "Noravi IA")
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION education)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the long description.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Noravi IA es un asistente de estudio para estudiantes de medicina de habla
hispana: conversaciones guardadas, respuestas con títulos, listas y fórmulas
bien compuestas, adjuntos de imagen o PDF y casos clínicos para practicar.
.
Incluye noravi-demo-server, un asistente de demostración con respuestas ya
preparadas, para probar el programa sin un servidor real.")
    # The shared libraries come from the binaries themselves.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
    # QML modules are loaded by import name at run time, so no linker entry names them and dpkg-shlibdeps
    # cannot find them: these are the modules the screens import, and those their imports load in turn
    # (scripts/check-package fails when the window loads one that is not declared here).
    set(NORAVI_QML_RUNTIME_PACKAGES
        qml6-module-qtquick
        qml6-module-qtquick-controls
        qml6-module-qtquick-templates
        qml6-module-qtquick-layouts
        qml6-module-qtquick-window
        qml6-module-qtquick-dialogs
        qml6-module-qtqml-workerscript
        qml6-module-qtqml-models
        qml6-module-qt-labs-folderlistmodel
        qml6-module-qt-labs-qmlmodels
        qml6-module-qt-labs-platform
        qml6-module-qtquick-shapes)
    string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${NORAVI_QML_RUNTIME_PACKAGES}")
    # The desktop's own file dialogs (the portal's, or GTK's on GNOME-like desktops) instead of the
    # program's: Qt loads one of these themes only where the desktop runs it.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-xdgdesktopportal-platformtheme | qt6-gtk-platformtheme")
endif()

include(CPack)
