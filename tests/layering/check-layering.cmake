# Fails when code reaches a header it must not depend on.
#
# The client's folders in src/ form two libraries: the core, which uses no Qt
# module beyond Core, Network, DBus, Sql and Concurrent and only rvk's core
# module, and everything above it, which may use all of the core. Inside each
# side a folder may use only the folders it names below. rvk's modules keep
# the same order (core, gui, widget), and rvk uses nothing of the client.
#
# Includes are read as the compiler reads them. With a Ninja build folder the
# check takes, for every object, the headers the compiler really opened
# (Ninja's record of the compiler's dependencies). It also reads the include
# lines of every file, whatever their spacing, and resolves each as the
# compiler's search does (quoted ones from the including file's folder
# first, then the include folders): what checks a header that only higher
# folders include, and the whole check without a Ninja build. Every path is
# compared once symbolic links and ".." are resolved.
#
#   cmake -DSOURCE_DIR=<src> [-DRVK_DIR=<rvk>] [-DDAEMON_DIR=<daemon>] [-DQT_INCLUDE_DIR=<Qt's include folder>]
#         [-DBUILD_DIR=<build folder> -DNINJA=<ninja>] [-DCORE_TARGETS="<target> ..."]
#         [-DCORE_FOLDERS="<folder> ..."] [-DCORE_QT_MODULES="<module> ..."]
#         [-DDAEMON_TARGETS="<target> ..."] [-DSCAN=both|text|deps] -P check-layering.cmake
#
# DAEMON_DIR is the session plug-in's folder: it stands on the core side, above
# the core, and may use every core folder and rvk's core module, nothing of
# the widget side; DAEMON_TARGETS names its library, whose generated sources
# count as its own. CORE_TARGETS names the core's libraries, whose generated sources (moc)
# count as core objects; CORE_FOLDERS, the folders the build puts into the
# core, must be the core folders below; CORE_QT_MODULES replaces the Qt
# modules the core side may use.
cmake_minimum_required(VERSION 3.25)

# The core, bottom up: each folder may use the ones it names.
set(core_layers
    "common:"
    "config:common"
    "dconfig:common config"
    "database:common config"
    "dbus:common config dconfig database"
    "services:common config dconfig database dbus")
# Above the core: each folder may use every core folder and the ones it names.
set(upper_layers
    "display:"
    "cache:display"
    "settings:display cache"
    "process:display cache settings"
    "controls:display cache settings process"
    "routing:display cache settings process controls"
    "cards:display cache settings process controls routing"
    "page:display cache settings process controls routing cards"
    "mainwindow:display cache settings process controls routing cards page"
    "app:display cache settings process controls routing cards page mainwindow")
set(rvk_layers
    "core:"
    "gui:core"
    "widget:core gui")
# The Qt modules the core side (the client's core and rvk's core) may use.
set(core_qt_modules QtCore QtNetwork QtDBus QtSql QtConcurrent)
if(DEFINED CORE_QT_MODULES)
    separate_arguments(core_qt_modules UNIX_COMMAND "${CORE_QT_MODULES}")
endif()
separate_arguments(CORE_TARGETS UNIX_COMMAND "${CORE_TARGETS}")
separate_arguments(DAEMON_TARGETS UNIX_COMMAND "${DAEMON_TARGETS}")
# src/ folders that hold no code.
set(codeless_folders resources)

if(NOT SCAN)
    set(SCAN both)
endif()
file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
get_filename_component(shown_root "${SOURCE_DIR}" DIRECTORY)
if(RVK_DIR)
    file(REAL_PATH "${RVK_DIR}" RVK_DIR)
endif()
if(DAEMON_DIR)
    file(REAL_PATH "${DAEMON_DIR}" DAEMON_DIR)
endif()
if(QT_INCLUDE_DIR)
    file(REAL_PATH "${QT_INCLUDE_DIR}" QT_INCLUDE_DIR)
endif()
# The folders as regular expressions that match them literally.
function(literal_pattern text out)
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" pattern "${text}")
    set(${out} "${pattern}" PARENT_SCOPE)
endfunction()
literal_pattern("${RVK_DIR}" rvk_pattern)
literal_pattern("${DAEMON_DIR}" daemon_pattern)
literal_pattern("${QT_INCLUDE_DIR}" qt_pattern)

# side_<area>: core or upper; may_<area>: the areas it may use.
set(core_folders "")
set(upper_folders "")
foreach(kind core upper)
    foreach(entry ${${kind}_layers})
        string(REGEX REPLACE ":.*" "" folder "${entry}")
        string(REGEX REPLACE "^[^:]*:" "" allowed "${entry}")
        separate_arguments(allowed)
        list(APPEND ${kind}_folders ${folder})
        set(side_${folder} ${kind})
        set(may_${folder} ${allowed})
    endforeach()
endforeach()
foreach(folder ${upper_folders})
    list(APPEND may_${folder} ${core_folders})
endforeach()
set(rvk_modules "")
foreach(entry ${rvk_layers})
    string(REGEX REPLACE ":.*" "" module "${entry}")
    string(REGEX REPLACE "^[^:]*:" "" allowed "${entry}")
    separate_arguments(allowed)
    list(APPEND rvk_modules ${module})
    list(TRANSFORM allowed PREPEND "rvk/")
    set(may_rvk/${module} ${allowed})
    set(side_rvk/${module} upper)
endforeach()
set(side_rvk/core core)
foreach(folder ${core_folders})
    list(APPEND may_${folder} rvk/core)
endforeach()
foreach(folder ${upper_folders})
    foreach(module ${rvk_modules})
        list(APPEND may_${folder} rvk/${module})
    endforeach()
endforeach()
if(DEFINED CORE_FOLDERS)
    separate_arguments(CORE_FOLDERS UNIX_COMMAND "${CORE_FOLDERS}")
    if(NOT CORE_FOLDERS STREQUAL core_folders)
        message(FATAL_ERROR "The build's core folders (${CORE_FOLDERS}) are not the core layers here (${core_folders})")
    endif()
endif()
# The session plug-in: above the core, on its side.
set(side_daemon core)
set(may_daemon ${core_folders} rvk/core)
# The generated sources of a core library (its moc code) may use the core.
set(side_core-generated core)
set(may_core-generated ${core_folders} rvk/core)

# The area a real path lies in: a folder of src/, rvk/<module>, Qt.<module>,
# or empty for anything else (system headers, generated files).
function(area_of path out)
    set(area "")
    string(LENGTH "${SOURCE_DIR}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${SOURCE_DIR}/")
        string(SUBSTRING "${path}" ${length} -1 rest)
        string(REGEX REPLACE "/.*" "" folder "${rest}")
        if(DEFINED side_${folder} AND NOT folder STREQUAL rest)
            set(area ${folder})
        endif()
    elseif(DAEMON_DIR AND path MATCHES "^${daemon_pattern}/")
        set(area daemon)
    elseif(RVK_DIR AND path MATCHES "^${rvk_pattern}/(include/rvk|src)/([a-z]+)/")
        if(DEFINED side_rvk/${CMAKE_MATCH_2})
            set(area rvk/${CMAKE_MATCH_2})
        endif()
    elseif(QT_INCLUDE_DIR AND path MATCHES "^${qt_pattern}/(Qt[A-Za-z]+)/")
        set(area Qt.${CMAKE_MATCH_1})
    endif()
    set(${out} "${area}" PARENT_SCOPE)
endfunction()

# Whether code of area `from` may reach a header of area `to`.
function(may_use from to out)
    set(ok TRUE)
    if(to STREQUAL "" OR to STREQUAL from)
    elseif(to MATCHES "^Qt\\.(.*)")
        if(side_${from} STREQUAL "core" AND NOT CMAKE_MATCH_1 IN_LIST core_qt_modules)
            set(ok FALSE)
        endif()
    elseif(NOT to IN_LIST may_${from})
        set(ok FALSE)
    endif()
    set(${out} ${ok} PARENT_SCOPE)
endfunction()

function(shown path out)
    file(RELATIVE_PATH relative "${shown_root}" "${path}")
    if(relative MATCHES "^\\.\\./")
        set(relative "${path}")
    endif()
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

set(failures "")
macro(fail file header from to how)
    shown("${file}" shown_file)
    shown("${header}" shown_header)
    if(to MATCHES "^Qt\\.(.*)")
        set(what "Qt's ${CMAKE_MATCH_1}")
    else()
        set(what "${to}")
    endif()
    set(failure "${shown_file}: ${how} ${shown_header}: ${from} may not use ${what}")
    if(NOT failure IN_LIST failures)
        list(APPEND failures "${failure}")
    endif()
endmacro()

# --- The include lines of every file, resolved as the compiler does.
if(SCAN STREQUAL "both" OR SCAN STREQUAL "text")
    set(qt_dirs "")
    if(QT_INCLUDE_DIR)
        # The core's modules first, as they come first on every include path.
        foreach(module ${core_qt_modules})
            list(APPEND qt_dirs "${QT_INCLUDE_DIR}/${module}")
        endforeach()
        file(GLOB others LIST_DIRECTORIES true "${QT_INCLUDE_DIR}/Qt*")
        foreach(dir ${others})
            if(IS_DIRECTORY "${dir}" AND NOT dir IN_LIST qt_dirs)
                list(APPEND qt_dirs "${dir}")
            endif()
        endforeach()
        list(PREPEND qt_dirs "${QT_INCLUDE_DIR}")
    endif()
    set(search_dirs "${SOURCE_DIR}")
    if(RVK_DIR)
        list(APPEND search_dirs "${RVK_DIR}/include")
    endif()
    list(APPEND search_dirs ${qt_dirs})

    set(scanned "")
    foreach(folder ${core_folders} ${upper_folders})
        file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND scanned ${files})
    endforeach()
    if(RVK_DIR)
        foreach(module ${rvk_modules})
            file(GLOB_RECURSE files "${RVK_DIR}/include/rvk/${module}/*.h" "${RVK_DIR}/src/${module}/*.h"
                 "${RVK_DIR}/src/${module}/*.cpp")
            list(APPEND scanned ${files})
        endforeach()
    endif()
    if(DAEMON_DIR)
        file(GLOB_RECURSE files "${DAEMON_DIR}/*.h" "${DAEMON_DIR}/*.cpp")
        list(APPEND scanned ${files})
    endif()

    foreach(file ${scanned})
        file(REAL_PATH "${file}" real)
        area_of("${real}" from)
        get_filename_component(dir "${file}" DIRECTORY)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${lines})
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                continue()
            endif()
            set(quote "${CMAKE_MATCH_1}")
            set(name "${CMAKE_MATCH_2}")
            if(IS_ABSOLUTE "${name}")
                set(candidates "${name}")
            elseif(quote STREQUAL "\"")
                set(candidates "${dir}/${name}")
                if(from STREQUAL "daemon")
                    list(APPEND candidates "${DAEMON_DIR}/src/${name}")
                endif()
                foreach(search ${search_dirs})
                    list(APPEND candidates "${search}/${name}")
                endforeach()
            else()
                set(candidates "")
                foreach(search ${search_dirs})
                    list(APPEND candidates "${search}/${name}")
                endforeach()
            endif()
            foreach(candidate ${candidates})
                if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                    file(REAL_PATH "${candidate}" header)
                    area_of("${header}" to)
                    may_use("${from}" "${to}" ok)
                    if(NOT ok)
                        fail("${real}" "${header}" "${from}" "${to}" "\"${line}\" reaches")
                    endif()
                    break()
                endif()
            endforeach()
        endforeach()
    endforeach()
endif()

# --- The headers each object of a Ninja build really included.
if((SCAN STREQUAL "both" OR SCAN STREQUAL "deps") AND BUILD_DIR AND NINJA
   AND EXISTS "${BUILD_DIR}/build.ninja")
    execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t deps
                    OUTPUT_VARIABLE record RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ninja -t deps failed: ${errors}")
    endif()
    file(REAL_PATH "${BUILD_DIR}" build_real)
    # Paths outside these folders are system headers (Qt's are told apart
    # by their folder).
    set(own_dirs "${shown_root}" "${SOURCE_DIR}" "${build_real}")
    if(RVK_DIR)
        list(APPEND own_dirs "${RVK_DIR}")
    endif()
    if(DAEMON_DIR)
        list(APPEND own_dirs "${DAEMON_DIR}")
    endif()
    set(own_patterns "")
    foreach(dir ${own_dirs})
        literal_pattern("${dir}" pattern)
        list(APPEND own_patterns "${pattern}/")
    endforeach()
    list(JOIN own_patterns "|" own_pattern)
    set(core_object_pattern "")
    foreach(target ${CORE_TARGETS})
        literal_pattern("${target}" pattern)
        list(APPEND core_object_pattern "CMakeFiles/${pattern}\\.dir/")
    endforeach()
    list(JOIN core_object_pattern "|" core_object_pattern)
    set(daemon_object_pattern "")
    foreach(target ${DAEMON_TARGETS})
        literal_pattern("${target}" pattern)
        list(APPEND daemon_object_pattern "CMakeFiles/${pattern}\\.dir/")
    endforeach()
    list(JOIN daemon_object_pattern "|" daemon_object_pattern)

    # The real path of a dependency as Ninja names it (relative to the
    # build folder or absolute), kept for the next object that names it.
    macro(real_dep dep out)
        if(NOT DEFINED "real_${dep}")
            if(IS_ABSOLUTE "${dep}")
                file(REAL_PATH "${dep}" "real_${dep}")
            else()
                file(REAL_PATH "${build_real}/${dep}" "real_${dep}")
            endif()
        endif()
        set(${out} "${real_${dep}}")
    endmacro()

    string(REPLACE ";" "" record "${record}")
    string(REPLACE "\n" ";" record "${record}")
    set(from "-")
    set(source "")
    foreach(line ${record})
        if(line MATCHES "^[^ ].*: #deps")
            # A new object; its first dependency is its source.
            string(REGEX REPLACE ": #deps.*" "" object "${line}")
            set(source "")
            set(from "")
            set(reported "")
            continue()
        endif()
        if(from STREQUAL "-")
            continue()
        endif()
        string(STRIP "${line}" dep)
        if(dep STREQUAL "")
            continue()
        endif()
        if(source STREQUAL "")
            real_dep("${dep}" source)
            area_of("${source}" from)
            if(from STREQUAL "" AND core_object_pattern AND object MATCHES "${core_object_pattern}")
                set(from core-generated)
            elseif(from STREQUAL "" AND daemon_object_pattern AND object MATCHES "${daemon_object_pattern}")
                set(from daemon)
            endif()
            if(from STREQUAL "" OR from MATCHES "^Qt\\.")
                set(from "-")
            endif()
            continue()
        endif()
        if(IS_ABSOLUTE "${dep}" AND qt_pattern AND dep MATCHES "^${qt_pattern}/(Qt[A-Za-z]+)/")
            set(to Qt.${CMAKE_MATCH_1})
            set(header "${dep}")
        elseif(IS_ABSOLUTE "${dep}" AND NOT dep MATCHES "^(${own_pattern})")
            continue()
        else()
            real_dep("${dep}" header)
            area_of("${header}" to)
        endif()
        if(to STREQUAL "" OR to STREQUAL from OR to IN_LIST reported)
            continue()
        endif()
        may_use("${from}" "${to}" ok)
        if(NOT ok)
            # The first header of each area it may not use stands for the rest.
            list(APPEND reported "${to}")
            fail("${source}" "${header}" "${from}" "${to}" "its object reached")
        endif()
    endforeach()
endif()

# Every folder of src/ has its place.
file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
foreach(entry ${entries})
    if(IS_DIRECTORY "${entry}")
        get_filename_component(name "${entry}" NAME)
        if(NOT DEFINED side_${name} AND NOT name IN_LIST codeless_folders)
            list(APPEND failures "src/${name}: a folder without a place in the layers")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "Layers kept")
