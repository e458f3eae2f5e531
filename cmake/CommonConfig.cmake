# SPDX-License-Identifier: MIT
# specklet_common: the compile and link options every target of this project builds with. Each
# target links it PRIVATE, so the options never leak into whatever uses a library from outside.
add_library(specklet_common INTERFACE)
target_compile_options(specklet_common INTERFACE -Wall -Wextra)

# Release builds, and so the package, are hardened as Debian hardens its own packages (the flags
# dpkg-buildflags gives with hardening=+all): a stack protector, checked format strings, relocations
# made read-only and bound at start-up, position-independent programs, and the C library's
# fortified calls, which the sanitizer build leaves to AddressSanitizer instead.
include(CheckPIESupported)
check_pie_supported()
set(specklet_release "$<CONFIG:Release,RelWithDebInfo>")
target_compile_options(specklet_common INTERFACE
    "$<${specklet_release}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
target_link_options(specklet_common INTERFACE "$<${specklet_release}:LINKER:-z,relro;LINKER:-z,now>")
if(NOT SPECKLET_SANITIZE)
    target_compile_definitions(specklet_common INTERFACE "$<${specklet_release}:_FORTIFY_SOURCE=2>")
endif()

if(SPECKLET_SANITIZE)
    target_compile_options(specklet_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(specklet_common INTERFACE -fsanitize=address,undefined)
endif()
