# SPDX-License-Identifier: MIT
# `cpack -G DEB` in a build folder makes specklet_<version>_<arch>.deb from the install rules.
# Its dependencies come from dpkg-shlibdeps, so they name the libraries the program really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME specklet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SPECKLET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen magnifier and colour reader for icon drawing")
# Lines as the control file keeps them: Debian tools show them as written, unwrapped.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Specklet shows a 32 x 32-pixel block of the screen at true size and"
    "enlarged 4x to 64x, without smoothing, and reads the colour of the pixel"
    "under the pointer as RGB, HEX or LONG."
    ""
    "The block is picked by dragging from the preview or nudged with the arrow"
    "keys. A click copies the colour value to the clipboard as text; the menus"
    "copy the block or the zoomed image as a picture, keep the window above the"
    "others and refresh the view continuously. Settings are kept per user."
    ""
    "Specklet reads the screen on X11, and on Wayland compositors that offer the"
    "wlroots screencopy protocol, such as sway.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips its packages' programs: by cmake/StripLikeDebian.cmake, not by
# CPACK_STRIP_FILES, which leaves the compiler's notes in.
set(CPACK_SPECKLET_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripLikeDebian.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own catalogues, for its standard texts in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# Qt loads its Wayland platform as a plugin, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
