# SPDX-License-Identifier: MIT
# specklet_common: the compile and link options every target of this project builds with. Each
# target links it PRIVATE, so the options never leak into whatever uses a library from outside.
add_library(specklet_common INTERFACE)
target_compile_options(specklet_common INTERFACE -Wall -Wextra)
if(SPECKLET_SANITIZE)
    target_compile_options(specklet_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(specklet_common INTERFACE -fsanitize=address,undefined)
endif()
