# SPDX-License-Identifier: MIT
# cmake -DSOURCE_DIR=DIR -P tst_licence_lines.cmake
# Every source, script and CMake file that git tracks in DIR names its licence in its first lines
# (after the #! line of a script), so that a file copied out of the tree still says what it is
# under. Pictures and other files that cannot carry the line are covered by REUSE.toml.
# Exits 77 (skipped) outside a git checkout.
find_program(GIT git)
if(NOT GIT OR NOT EXISTS "${SOURCE_DIR}/.git")
    message("not a git checkout: nothing to check")
    cmake_language(EXIT 77)
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" ls-files
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "git ls-files failed: ${result}")
endif()
string(REPLACE "\n" ";" files "${listing}")

set(missing)
set(checked 0)
foreach(file IN LISTS files)
    if(file STREQUAL "")
        continue()
    endif()
    set(path "${SOURCE_DIR}/${file}")
    file(READ "${path}" head LIMIT 200)
    get_filename_component(name "${file}" NAME)
    set(kind "")
    if(name MATCHES "\\.(cpp|h|h\\.in)$")
        set(kind "// ")
    elseif(name STREQUAL "CMakeLists.txt" OR name MATCHES "\\.cmake$" OR name MATCHES "\\.sh$"
           OR head MATCHES "^#!")
        set(kind "# ")
    endif()
    if(kind STREQUAL "")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "^#![^\n]*\n" "" head "${head}")
    string(FIND "${head}" "${kind}SPDX-License-Identifier: MIT\n" at)
    if(NOT at EQUAL 0)
        list(APPEND missing "${file}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "these files do not start with their SPDX-License-Identifier: MIT line:\n  ${shown}")
endif()
message("${checked} files carry the licence line")
