# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DEXECUTABLE=... -DICON_SIZES=a;b -P this
# Installs the build into PREFIX and checks the desktop integration found there.
if(DEFINED ENV{CONVOLO_SKIP_FILE})
    file(REMOVE "$ENV{CONVOLO_SKIP_FILE}")
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
set(expected
    ${PREFIX}/bin/${EXECUTABLE}
    ${desktop}
    ${metainfo}
    ${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
    if(NOT EXISTS ${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

# Each PNG has the size its folder says (width and height in the IHDR chunk).
foreach(size IN LISTS ICON_SIZES)
    file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png header
        LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "icon ${size}: drawn ${width}x${height}")
    endif()
endforeach()

# The .desktop file starts the installed program and names the installed icon.
file(STRINGS ${desktop} exec_line REGEX "^Exec=")
file(STRINGS ${desktop} icon_line REGEX "^Icon=")
if(NOT exec_line STREQUAL "Exec=${EXECUTABLE}" OR NOT icon_line STREQUAL "Icon=${APP_ID}")
    message(FATAL_ERROR "desktop entry: '${exec_line}' '${icon_line}'")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "error|warning")
        message(FATAL_ERROR "desktop-file-validate:\n${out}")
    endif()
else()
    list(APPEND not_checked "desktop entry not validated: desktop-file-validate not found")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate:\n${out}")
    endif()
else()
    list(APPEND not_checked "AppStream metadata not validated: appstreamcli not found")
endif()

# Reached only when everything that could be checked passed: what could not is a skip
# (SKIP_REGULAR_EXPRESSION), written down for scripts/test.sh's closing line.
if(not_checked)
    list(JOIN not_checked "; " reason)
    if(DEFINED ENV{CONVOLO_SKIP_FILE})
        file(WRITE "$ENV{CONVOLO_SKIP_FILE}" "${reason}\n")
    endif()
    message(STATUS "SKIPPED: ${reason}")
    return()
endif()
message(STATUS "installed and checked under ${PREFIX}")
