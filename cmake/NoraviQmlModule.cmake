# noravi_qml_module(<target> URI <uri> CLASS_NAME <plugin class> [QML_FILES ...] [SINGLETONS ...]
#                   [HEADER_DIRS ...] [IMPORTS ...])
#
# Makes the static library <target> the QML module <uri> 1.0, with the types its headers declare
# (QML_ELEMENT and friends) and the given QML files. The module's static plugin is <target>plugin; whoever
# links it must also import it with Q_IMPORT_QML_PLUGIN(<plugin class>).
#
# HEADER_DIRS: the folders of the headers that declare QML types. Qt 6.4's type registrar includes them by
# file name only, so its generated source needs those folders on its include path.
# IMPORTS: modules that importing this one imports too (the types of its properties live there).
function(noravi_qml_module target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "URI;CLASS_NAME" "QML_FILES;SINGLETONS;HEADER_DIRS;IMPORTS")
    if(arg_SINGLETONS)
        set_source_files_properties(${arg_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    qt_add_qml_module(${target}
        URI ${arg_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        # Loaded as plain QML, as before the modules: compiling 60 files to C++ costs more build than it saves.
        NO_CACHEGEN
        CLASS_NAME ${arg_CLASS_NAME}
        QML_FILES ${arg_SINGLETONS} ${arg_QML_FILES}
        IMPORTS ${arg_IMPORTS}
        # The C++ types derive from, and hold, QtQuick's; the linter resolves them only through this.
        DEPENDENCIES QtQuick
    )
    if(arg_HEADER_DIRS)
        get_target_property(binary_dir ${target} BINARY_DIR)
        string(TOLOWER "${target}_qmltyperegistrations.cpp" registrations)
        set_source_files_properties(${binary_dir}/${registrations} TARGET_DIRECTORY ${target}
            PROPERTIES INCLUDE_DIRECTORIES "${arg_HEADER_DIRS}")
    endif()
endfunction()
