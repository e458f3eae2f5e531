# SPDX-License-Identifier: MIT
# cmake -DCPACK=cpack -DCONFIG=BUILD/CPackConfig.cmake -DPACKAGE_DIR=DIR -P deb.cmake
# Builds the .deb of a build tree into DIR, which it empties first, and unpacks it into DIR/root
# for the tests that look at it.
file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${PACKAGE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
file(GLOB debs "${PACKAGE_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}")
endif()
execute_process(COMMAND dpkg -x "${debs}" "${PACKAGE_DIR}/root" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg -x ${debs} failed: ${result}")
endif()
message(STATUS "Built and unpacked ${debs}")
