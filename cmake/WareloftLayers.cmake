# The build's side of the one-way order of docs/layout.md: a library's
# include path shows only what it may use, so that an include that runs
# upward fails to build.

# wareloft_folder_view(<view> <root> <sources-var> <folder>...)
# Makes <view> a build folder that holds only the given folders of <root>:
# real folders, and in them a symbolic link to each file. <sources-var> gets
# the view's paths of their sources and headers: a library compiled from
# those, with include folders in the view, reaches nothing else of <root>,
# not even through ".." or a path relative to a source, since the links
# are files. The compiler takes a file reached through the view and through
# <root> for one file. A file added to the folders makes the build run
# CMake again, which remakes the view.
function(wareloft_folder_view view root sources_var)
    file(REMOVE_RECURSE ${view})
    set(sources "")
    foreach(folder ${ARGN})
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} CONFIGURE_DEPENDS ${root}/${folder}/*)
        foreach(file ${files})
            get_filename_component(parent ${view}/${file} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${root}/${file} ${view}/${file} SYMBOLIC)
            if(file MATCHES "\\.(cpp|h)$")
                list(APPEND sources ${view}/${file})
            endif()
        endforeach()
    endforeach()
    set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()

# The Qt modules the core side (the client's core, rvk's core module) may use.
set(WARELOFT_CORE_QT_MODULES QtCore QtNetwork QtDBus QtSql QtConcurrent)

# A folder searched before Qt's own, in which every header of Qt's other
# modules is an #error: <QWidget> is not on a core library's include path
# anyway, and this stops <QtWidgets/QWidget> and <QtGui/QImage>, which Qt's
# root include folder would resolve.
get_target_property(_wareloft_qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
foreach(_dir ${_wareloft_qt_core_includes})
    if(_dir MATCHES "/QtCore$")
        get_filename_component(WARELOFT_QT_INCLUDE_DIR ${_dir} DIRECTORY)
    endif()
endforeach()
if(NOT WARELOFT_QT_INCLUDE_DIR)
    message(FATAL_ERROR "Qt's include folder not found in Qt6::Core's include folders")
endif()
set(WARELOFT_CORE_QT_GUARD ${CMAKE_BINARY_DIR}/core-qt-guard)
file(GLOB _wareloft_qt_modules LIST_DIRECTORIES true ${WARELOFT_QT_INCLUDE_DIR}/Qt*)
set(_wareloft_guard_stamp "${Qt6_VERSION};${WARELOFT_QT_INCLUDE_DIR};${WARELOFT_CORE_QT_MODULES}")
if(NOT EXISTS ${WARELOFT_CORE_QT_GUARD}/stamp)
    set(_wareloft_guard_old "")
else()
    file(READ ${WARELOFT_CORE_QT_GUARD}/stamp _wareloft_guard_old)
endif()
if(NOT _wareloft_guard_old STREQUAL _wareloft_guard_stamp)
    file(REMOVE_RECURSE ${WARELOFT_CORE_QT_GUARD})
    foreach(_dir ${_wareloft_qt_modules})
        get_filename_component(_module ${_dir} NAME)
        if(NOT IS_DIRECTORY ${_dir} OR _module IN_LIST WARELOFT_CORE_QT_MODULES)
            continue()
        endif()
        file(GLOB _headers LIST_DIRECTORIES false RELATIVE ${_dir} ${_dir}/*)
        foreach(_header ${_headers})
            file(WRITE ${WARELOFT_CORE_QT_GUARD}/${_module}/${_header}
                "#error \"<${_module}/${_header}>: the core uses no Qt module beyond Core, Network, DBus, Sql and Concurrent (docs/layout.md)\"\n")
        endforeach()
    endforeach()
    file(WRITE ${WARELOFT_CORE_QT_GUARD}/stamp "${_wareloft_guard_stamp}")
endif()

# wareloft_core_only(<target>): the target is on the core side; a header of
# another Qt module fails its build.
function(wareloft_core_only target)
    target_include_directories(${target} BEFORE PRIVATE ${WARELOFT_CORE_QT_GUARD})
endfunction()
