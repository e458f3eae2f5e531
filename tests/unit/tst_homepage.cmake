# SPDX-License-Identifier: MIT
# cmake -DMODULE=about/homepage.cmake -P tst_homepage.cmake
# The home-page check against addresses it must take and addresses it must refuse. The address is
# opened from the About box and compiled into the program inside a C string.
include(${MODULE})

set(good
    "https://example.org/"
    "http://example.org"
    "https://example.org:8443/path/to/page.html?q=1&lang=en#top"
    "https://user@example.org/~name/a_b-c.d"
    "https://example.org/a%20b\;c=d,e+f*(g)'h'!$")
# Each bad address with a short reason, separated by "|".
set(bad
    "|empty"
    "example.org|no scheme"
    "ftp://example.org/|another scheme"
    "file:///etc/passwd|a local file"
    "javascript:alert(1)|a script"
    "mailto:someone@example.org|mail"
    "HTTPS://example.org/|an upper-case scheme, which the link would open changed"
    "https://|no host"
    "https:///path|no host before the path"
    "http:/example.org|one slash"
    " https://example.org/|a leading space"
    "https://example.org/a b|a space"
    "https://example.org/\"|a double quote, which would end the C string"
    "https://example.org/\\|a backslash, an escape in the C string"
    "https://example.org/\n|a line break"
    "https://example.org/<x>|angle brackets"
    "https://example.org/`id`|back quotes")

set(failures "")
foreach(url IN LISTS good)
    specklet_check_home_page("${url}" problem)
    if(problem)
        string(APPEND failures "  refused ${url}: ${problem}\n")
    endif()
endforeach()
foreach(row IN LISTS bad)
    string(FIND "${row}" "|" bar REVERSE)
    string(SUBSTRING "${row}" 0 ${bar} url)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${row}" ${after} -1 why)
    specklet_check_home_page("${url}" problem)
    if(NOT problem)
        string(APPEND failures "  took [${url}] (${why})\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "The home-page check is wrong:\n${failures}")
endif()
