# SPDX-License-Identifier: MIT
# cmake -DPACKAGE_DIR=DIR [-DQUIET=TRUE] [-DSILENT=TRUE] -P check.cmake -- PROGRAM ARGS...
# Runs one check on the package that deb.cmake left in DIR: @deb@ in ARGS stands for the .deb,
# @root@ for the folder it was unpacked into. Fails when the program fails and, with QUIET, when
# it writes anything to standard error, with SILENT anything to standard output.
set(command)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after_separator)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
        set(after_separator TRUE)
    endif()
endforeach()
list(LENGTH command words)
if(words EQUAL 0)
    message(FATAL_ERROR "no command after --")
endif()

file(GLOB debs "${PACKAGE_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found ${count}")
endif()
list(TRANSFORM command REPLACE "@deb@" "${debs}")
list(TRANSFORM command REPLACE "@root@" "${PACKAGE_DIR}/root")

# One locale that every machine has, so that no tool complains about a missing one.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${err}" err)
list(JOIN command " " shown)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${shown}\nexited with ${result}:\n${out}\n${err}")
endif()
string(STRIP "${out}" out)
if(SILENT AND NOT out STREQUAL "")
    message(FATAL_ERROR "${shown}\nsaid:\n${out}")
endif()
if(QUIET AND NOT err STREQUAL "")
    message(FATAL_ERROR "${shown}\nwrote to standard error:\n${err}")
endif()
