# SPDX-License-Identifier: MIT
# cmake -DSOURCES=A|B|... -DCATALOGUES=DIR -DLUPDATE=PATH -DLRELEASE=PATH -DWORK_DIR=DIR
#       -P tst_catalogues.cmake
# Every text the program shows through its catalogue has its translation in every catalogue: a
# text added to the sources without one would reach those users in English. The catalogues are
# brought up to date from the sources in a copy, as `update_translations` would, and every message
# there must be finished.
file(GLOB catalogues "${CATALOGUES}/*.ts")
string(REPLACE "|" ";" sources "${SOURCES}")
if(NOT catalogues OR NOT sources)
    message(FATAL_ERROR "no catalogues in ${CATALOGUES}, or no sources")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failures)
foreach(catalogue IN LISTS catalogues)
    get_filename_component(name "${catalogue}" NAME)
    file(COPY "${catalogue}" DESTINATION "${WORK_DIR}")
    execute_process(COMMAND "${LUPDATE}" -locations none -no-obsolete ${sources} -ts "${WORK_DIR}/${name}"
        OUTPUT_VARIABLE updated ERROR_VARIABLE updated RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name}: ${updated}")
    endif()
    execute_process(COMMAND "${LRELEASE}" "${WORK_DIR}/${name}" -qm "${WORK_DIR}/${name}.qm"
        OUTPUT_VARIABLE released ERROR_VARIABLE released RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lrelease failed on ${name}: ${released}")
    endif()
    # lrelease counts a text left unfinished apart from one never translated; either fails.
    if(NOT released MATCHES "\\(([0-9]+) finished and 0 unfinished\\)" OR released MATCHES "untranslated")
        list(APPEND failures "${name}: ${released}")
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "texts without a translation (run the update_translations target and translate them):\n${text}")
endif()
