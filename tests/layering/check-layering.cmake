# Fails when a folder of src/ includes a header of a folder it must not
# depend on: the folders are layered, and each may use only the ones below.
#
#   cmake -DSOURCE_DIR=<src> -P check-layering.cmake
cmake_minimum_required(VERSION 3.25)

set(layers
    "common:"
    "config:common"
    "dconfig:common config"
    "database:common config"
    "dbus:common config dconfig database"
    "services:common config dconfig database dbus"
    "display:common config dconfig database dbus services"
    "cache:common config dconfig database dbus services display"
    "settings:common config cache dconfig database dbus services display"
    "process:common config cache dconfig database dbus services display settings"
    "controls:common config cache dconfig database dbus services display settings process"
    "routing:common config cache dconfig database dbus services display settings process controls"
    "page:common config cache dconfig database dbus services display settings process controls routing"
    "mainwindow:common config cache dconfig database dbus services display settings process controls routing page"
    "app:common config cache dconfig database dbus services display settings process controls routing page mainwindow")

set(known "")
foreach(entry ${layers})
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND known ${folder})
endforeach()

set(failures "")
foreach(entry ${layers})
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} folder)
    math(EXPR rest "${colon} + 1")
    string(SUBSTRING "${entry}" ${rest} -1 allowed)
    separate_arguments(allowed)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file ${files})
        file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
            if(target STREQUAL folder)
                continue()
            endif()
            list(FIND known ${target} isKnown)
            list(FIND allowed ${target} isAllowed)
            if(isKnown GREATER_EQUAL 0 AND isAllowed LESS 0)
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
                list(APPEND failures "${shown}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

# Every folder of src/ must have its place.
file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
foreach(entry ${entries})
    if(IS_DIRECTORY "${entry}")
        get_filename_component(name "${entry}" NAME)
        list(FIND known ${name} isKnown)
        if(isKnown LESS 0 AND NOT name STREQUAL "resources")
            list(APPEND failures "src/${name}: a folder without a place in the layers")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes against the folder layers:\n  ${text}")
endif()
message(STATUS "Folder layers kept")
