# The Debian packages: cmake --build BUILD --target package makes, in the
# build folder, tavorolan_<version>_<arch>.deb (the phones, for every PC of the
# room) and tavorolan-teacher_<version>_<arch>.deb (the teacher's programs),
# so that pupils' PCs get no teacher's menu entry.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorolan)
set(CPACK_PACKAGE_VENDOR "TavoroLAN developers")
set(CPACK_PACKAGE_CONTACT "${TAVORO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL phones teacher)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(about "TavoroLAN shows a mobile phone on every PC of a school computer room so that
pupils learn to use one safely: fortune sites that ask for personal data, a
class board, risky sites, a free sign-up that brings spam mail, study pages
and a bill of what it all would have cost. Pupils mail each other between the
PCs through one shared folder, where every visit is logged for the teacher.")

set(CPACK_DEBIAN_PHONES_PACKAGE_NAME tavorolan)
# Beyond the libraries (their symbols also bring the browser's helper process):
# Japanese glyphs, and Qt's own texts in Japanese for the standard dialogs.
set(CPACK_DEBIAN_PHONES_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PHONES_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)
set(CPACK_DEBIAN_PHONES_DESCRIPTION "classroom mobile phone simulator
${about}
.
This package is for every PC of the room. It holds the yellow and the white
phone (TavoroLAN01Y, TavoroLAN01P) with their menu entries, icons and manual
pages, the launcher tavorolan that the menu entries start, its configuration
/etc/tavorolan/room.conf with the folder /etc/tavorolan/room.conf.d for the
admin's own setting, and a sample classroom. The teacher's desk is in the
package tavorolan-teacher.")

set(CPACK_DEBIAN_TEACHER_PACKAGE_NAME tavorolan-teacher)
# The desk opens through the launcher, which also sets up the room folder.
# The seat cards embed IPA Gothic's glyphs; pupils' emoji show in colour on
# the desk and as outlines in its PDF.
set(CPACK_DEBIAN_TEACHER_PACKAGE_DEPENDS
    "tavorolan (= ${PROJECT_VERSION}), fonts-ipafont-gothic, fonts-noto-color-emoji, fonts-symbola")
set(CPACK_DEBIAN_TEACHER_DESCRIPTION "classroom mobile phone simulator - teacher's desk
${about}
.
This package is for the teacher's PC. It holds the teacher's desk
TavoroTeacher (the class at a glance during the lesson, each PC's timeline,
exports to CSV and PDF, a new lesson, the seats for browsers) with its
menu entry, icons and manual page, the command line tavoro-room for the
room check, a new lesson and the seat cards, the room's server
tavoro-server that serves the phone to the browsers of Chromebooks, iPads
and Windows PCs, with a systemd unit (not enabled), the manual pages of
both, and the teacher's guide in Japanese.")

include(CPack)
