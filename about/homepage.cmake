# SPDX-License-Identifier: MIT
# specklet_check_home_page(URL RESULT): sets RESULT to an empty string when URL may be the maker's
# home page, otherwise to the reason it may not. The address is opened from the About box and
# compiled into the program as a C string, so only a plain http or https address is taken: a host
# that starts with a letter or digit, and nothing but the characters a URL may carry unescaped
# (no spaces, quotes or backslashes).
function(specklet_check_home_page url result)
    set(reason "")
    if(NOT url MATCHES "^https?://")
        set(reason "it is not an http:// or https:// address")
    elseif(NOT url MATCHES "^https?://[A-Za-z0-9]")
        set(reason "it names no host")
    elseif(NOT url MATCHES [=[^https?://[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]+$]=])
        set(reason "it holds characters that a URL must escape")
    endif()
    set(${result} "${reason}" PARENT_SCOPE)
endfunction()
