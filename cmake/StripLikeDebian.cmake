# SPDX-License-Identifier: MIT
# Run by cpack on its staging folder before it makes the package: strips the programs the way
# Debian's own packages are stripped, every symbol and the compiler's .comment and .note
# sections, which nothing at run time reads.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no program to strip under ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_SPECKLET_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "strip ${program} failed: ${result}")
    endif()
endforeach()
