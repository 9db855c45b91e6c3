# The Debian package: cmake --build BUILD --target package makes
# tavorolan_<version>_amd64.deb in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorolan)
set(CPACK_PACKAGE_VENDOR "TavoroLAN developers")
set(CPACK_PACKAGE_CONTACT "${TAVORO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries (their symbols also bring the browser's helper process):
# Japanese glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "classroom mobile phone simulator
TavoroLAN shows a mobile phone on every PC of a school computer room so that
pupils learn to use one safely: fortune sites that ask for personal data, a
class board, risky sites, a free sign-up that brings spam mail, study pages
and a bill of what it all would have cost. Pupils mail each other between the
PCs through one shared folder, where every visit is logged for the teacher.
.
The package holds the yellow and the white phone, their menu entries and a
sample classroom.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
