# The layering check on a small tree (fixture/): every file named upward_*
# includes what its folder may not use, each in another spelling, and the
# check has to name each of them, from the include lines and from the
# compiler's record of a Ninja build; the tree without them passes.
#
#   cmake -DCHECKER=<check-layering.cmake> -DFIXTURE=<fixture> -DWORK_DIR=<folder>
#         [-DNINJA=<ninja> -DCXX=<compiler>] -P test-checker.cmake
cmake_minimum_required(VERSION 3.25)

# The files the check must name, by how it can see them.
set(upward_sources
    src/common/upward_spaced.cpp       # " #include"
    src/common/upward_hashspaced.cpp   # "#  include"
    src/common/upward_angle.cpp        # <mainwindow/window.h>
    src/common/upward_relative.cpp     # "../mainwindow/window.h"
    src/common/upward_dotdot.cpp       # "common/../mainwindow/window.h"
    src/common/upward_widget.cpp       # <QWidget>
    src/common/upward_qtwidgets.cpp    # <QtWidgets/QWidget>
    src/common/upward_qtgui.cpp        # <QtGui/QImage>
    src/common/upward_rvkwidget.cpp    # rvk's widgets from the client's core
    rvk/src/core/upward_rvkcore.cpp    # rvk's widgets from rvk's core
    daemon/src/plugin/upward_daemon.cpp      # the widget side from the session plug-in
    daemon/src/plugin/upward_daemonrvk.cpp   # rvk's widgets from the session plug-in
    daemon/src/plugin/upward_daemonqt.cpp)   # <QtWidgets/QWidget> from the session plug-in
# Only higher folders include it, so only its include lines show it.
set(upward_headers src/common/upward_header.h)
set(legal_files src/common/legal.cpp src/mainwindow/window.cpp src/mainwindow/upward_user.cpp
    rvk/src/core/coreapi.cpp daemon/src/plugin/legal_daemon.cpp)

set(failures "")

# Runs the check on `tree`; `out` gets its output, `passed` whether it passed.
function(run_check tree scan build out passed)
    set(build_args "")
    if(build)
        set(build_args -DBUILD_DIR=${build} -DNINJA=${NINJA})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}/src -DRVK_DIR=${tree}/rvk -DDAEMON_DIR=${tree}/daemon
                            -DQT_INCLUDE_DIR=${tree}/qt -DSCAN=${scan} ${build_args} -P ${CHECKER}
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    set(${out} "${output}${errors}" PARENT_SCOPE)
    if(result EQUAL 0)
        set(${passed} TRUE PARENT_SCOPE)
    else()
        set(${passed} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Builds `tree` with Ninja into `build`, so that Ninja records what each object included.
function(build_tree tree build)
    # The fixture builds with the compiler alone, whatever launcher (a
    # compiler cache) the developer's environment names.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_CXX_COMPILER_LAUNCHER
                            ${CMAKE_COMMAND} -S ${tree} -B ${build} -G Ninja
                            -DCMAKE_MAKE_PROGRAM=${NINJA} -DCMAKE_CXX_COMPILER=${CXX}
                    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(result EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                        OUTPUT_VARIABLE errors ERROR_VARIABLE errors RESULT_VARIABLE result)
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The fixture does not build:\n${errors}")
    endif()
endfunction()

# Whether the check named each of `files` (it starts each finding with the
# file's path) as `named` says.
macro(expect case output named files)
    foreach(file ${files})
        string(FIND "${output}" " ${file}: " at)
        if(${named} AND at LESS 0)
            list(APPEND failures "${case}: ${file} not named")
        elseif(NOT ${named} AND at GREATER_EQUAL 0)
            list(APPEND failures "${case}: ${file} named, though legal")
        endif()
    endforeach()
endmacro()

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${FIXTURE}/ DESTINATION ${WORK_DIR}/upward)
file(COPY ${FIXTURE}/ DESTINATION ${WORK_DIR}/legal PATTERN "upward_*" EXCLUDE)

run_check(${WORK_DIR}/upward text "" output passed)
if(passed)
    list(APPEND failures "include lines: the tree with upward includes passes")
endif()
expect("include lines" "${output}" TRUE "${upward_sources};${upward_headers}")
expect("include lines" "${output}" FALSE "${legal_files}")

run_check(${WORK_DIR}/legal both "" output passed)
if(NOT passed)
    list(APPEND failures "include lines: the legal tree fails:\n${output}")
endif()

if(NINJA)
    build_tree(${WORK_DIR}/upward ${WORK_DIR}/upward-build)
    run_check(${WORK_DIR}/upward deps ${WORK_DIR}/upward-build output passed)
    if(passed)
        list(APPEND failures "compiler's record: the tree with upward includes passes")
    endif()
    expect("compiler's record" "${output}" TRUE "${upward_sources}")
    expect("compiler's record" "${output}" FALSE "${legal_files}")

    build_tree(${WORK_DIR}/legal ${WORK_DIR}/legal-build)
    run_check(${WORK_DIR}/legal both ${WORK_DIR}/legal-build output passed)
    if(NOT passed)
        list(APPEND failures "compiler's record: the legal tree fails:\n${output}")
    endif()
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The layering check missed:\n  ${text}\nIts output on the upward tree:\n${output}")
endif()
message(STATUS "The layering check names every upward include and passes the legal tree")
