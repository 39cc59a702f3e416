# Where KaTeX (the reference of the tests, the fuzzer and the tools, never in the program) and the bundled
# fonts come from. Every source is a cache variable, so a build on a system
# without the Debian files (Windows, macOS) points them elsewhere. By default they are the Debian
# packages' files; when those are absent, or with -DNORAVI_NPM_ASSETS=ON, KaTeX, the icon font and DejaVu
# come from the npm packages of the same versions pinned in packaging/npm (fetched there with `npm ci`).
# The outlined icon font has no Debian package: it always comes from packaging/npm.
# Roboto and Latin Modern have no npm package with TrueType or OpenType files: their folders are set by
# hand (the Windows and macOS workflow fetches them).

set(NORAVI_DEBIAN_KATEX_DIR /usr/share/javascript/katex)
set(NORAVI_NPM_DIR ${PROJECT_SOURCE_DIR}/packaging/npm/node_modules CACHE PATH
    "node_modules folder made by `npm ci` in packaging/npm")
if(EXISTS ${NORAVI_DEBIAN_KATEX_DIR}/katex.min.js)
    set(npm_default OFF)
else()
    set(npm_default ON)
endif()
option(NORAVI_NPM_ASSETS "Take KaTeX, the icon font and DejaVu from the npm packages in NORAVI_NPM_DIR"
    ${npm_default})

if(NORAVI_NPM_ASSETS)
    set(katex_default ${NORAVI_NPM_DIR}/katex/dist)
    set(material_default ${NORAVI_NPM_DIR}/material-design-icons-iconfont/dist/fonts)
    set(dejavu_default ${NORAVI_NPM_DIR}/dejavu-fonts-ttf/ttf)
else()
    set(katex_default ${NORAVI_DEBIAN_KATEX_DIR})
    set(material_default /usr/share/fonts/truetype/material-design-icons-iconfont)
    set(dejavu_default /usr/share/fonts/truetype/dejavu)
endif()

# math/oracle reads NORAVI_KATEX_DIR, math/ NORAVI_LM_MATH_FONT and NORAVI_LM_TEXT_DIR; defining them first makes
# these defaults the ones it sees.
set(NORAVI_KATEX_DIR ${katex_default} CACHE PATH "KaTeX 0.16 (katex.min.js and contrib/)")
set(NORAVI_LM_MATH_FONT /usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf
    CACHE FILEPATH "Latin Modern Math")
set(NORAVI_LM_TEXT_DIR /usr/share/texmf/fonts/opentype/public/lm CACHE PATH "Latin Modern text faces")
set(NORAVI_ROBOTO_DIR /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF CACHE PATH "Roboto TrueType files")
set(NORAVI_DEJAVU_DIR ${dejavu_default} CACHE PATH "DejaVu TrueType files")
set(NORAVI_MATERIAL_ICONS_DIR ${material_default} CACHE PATH "Folder of MaterialIcons-Regular.ttf")
# Debian packages only the filled icons; the outlined set always comes from npm (scripts/install-deps).
set(NORAVI_MATERIAL_ICONS_OUTLINED_FONT ${NORAVI_NPM_DIR}/material-icons/iconfont/material-icons-outlined.woff2
    CACHE FILEPATH "Material Icons Outlined")

# Windows' font engines read no WOFF2: there the outlined icons are unpacked to TrueType at configure time
# (woff2_decompress, from Debian's woff2).
set(outlined_icons_font ${NORAVI_MATERIAL_ICONS_OUTLINED_FONT})
if(WIN32)
    find_program(NORAVI_WOFF2_DECOMPRESS woff2_decompress REQUIRED)
    set(unpacked ${CMAKE_BINARY_DIR}/fonts/material-icons-outlined)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fonts)
    configure_file(${NORAVI_MATERIAL_ICONS_OUTLINED_FONT} ${unpacked}.woff2 COPYONLY)
    execute_process(COMMAND ${NORAVI_WOFF2_DECOMPRESS} ${unpacked}.woff2 RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0 OR NOT EXISTS ${unpacked}.ttf)
        message(FATAL_ERROR "woff2_decompress could not unpack ${NORAVI_MATERIAL_ICONS_OUTLINED_FONT}")
    endif()
    set(outlined_icons_font ${unpacked}.ttf)
endif()

set(NORAVI_UI_FONT_FILES
    ${NORAVI_ROBOTO_DIR}/Roboto-Regular.ttf
    ${NORAVI_ROBOTO_DIR}/Roboto-Medium.ttf
    ${NORAVI_ROBOTO_DIR}/Roboto-Bold.ttf
    ${NORAVI_ROBOTO_DIR}/Roboto-Black.ttf
    ${NORAVI_ROBOTO_DIR}/Roboto-Italic.ttf
    ${NORAVI_DEJAVU_DIR}/DejaVuSansMono.ttf
    ${NORAVI_DEJAVU_DIR}/DejaVuSansMono-Bold.ttf
    ${NORAVI_MATERIAL_ICONS_DIR}/MaterialIcons-Regular.ttf
    ${outlined_icons_font})

foreach(file ${NORAVI_KATEX_DIR}/katex.min.js ${NORAVI_UI_FONT_FILES})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing. On Debian run scripts/install-deps; elsewhere run "
            "`npm ci` in packaging/npm and set NORAVI_ROBOTO_DIR, NORAVI_LM_MATH_FONT and NORAVI_LM_TEXT_DIR "
            "(see the README).")
    endif()
endforeach()
