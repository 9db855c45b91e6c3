# Install rules shared by the programs of the package (see packaging/CMakeLists.txt).
include(GNUInstallDirs)
# Folders made by the installation get Debian's modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TAVORO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVORO_PACKAGE_MAINTAINER "TavoroLAN developers <tavorolan@example.org>"
    CACHE STRING "Maintainer of the Debian package, also named in its changelog")
set(TAVORO_ICON_SIZES 16 32 48 64 128 256)

# The package's parts, each a Debian package of its own (packaging/Package.cmake):
# the phones for every PC of the room, the teacher's programs for the
# teacher's PC. Files installed without a part go with the phones.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME phones)

# tavoro_gzipped(<variable> SOURCE <file> NAME <name>)
# A text file (of packaging/ unless its path is absolute) compressed as Debian wants it (gzip -9n, no time
# stamp), with @PROJECT_VERSION@ and the like filled in, made once however
# many parts install it; its path goes into <variable>.
function(tavoro_gzipped variable)
    cmake_parse_arguments(G "" "SOURCE;NAME" "" ${ARGN})
    set(text ${CMAKE_BINARY_DIR}/packaging/${G_NAME})
    string(MAKE_C_IDENTIFIER "gzip_${G_NAME}" target)
    if(NOT TARGET ${target})
        cmake_path(ABSOLUTE_PATH G_SOURCE BASE_DIRECTORY ${TAVORO_PACKAGING_DIR})
        configure_file(${G_SOURCE} ${text} @ONLY)
        add_custom_command(OUTPUT ${text}.gz
            COMMAND gzip -9nkf ${text}
            DEPENDS ${text})
        add_custom_target(${target} ALL DEPENDS ${text}.gz)
    endif()
    set(${variable} ${text}.gz PARENT_SCOPE)
endfunction()

# tavoro_install_gzipped(SOURCE <file> NAME <installed name> DESTINATION <dir> [COMPONENT <part>])
# Installs a text file gzipped (see tavoro_gzipped).
function(tavoro_install_gzipped)
    cmake_parse_arguments(G "" "SOURCE;NAME;DESTINATION;COMPONENT" "" ${ARGN})
    if(NOT G_COMPONENT)
        set(G_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
    endif()
    tavoro_gzipped(gzipped SOURCE ${G_SOURCE} NAME ${G_NAME})
    install(FILES ${gzipped} DESTINATION ${G_DESTINATION} COMPONENT ${G_COMPONENT})
endfunction()

# tavoro_install_package_docs(PACKAGE <Debian package> COMPONENT <part>)
# The documents Debian asks of every package: its copyright and changelog.
function(tavoro_install_package_docs)
    cmake_parse_arguments(D "" "PACKAGE;COMPONENT" "" ${ARGN})
    set(destination ${CMAKE_INSTALL_DATADIR}/doc/${D_PACKAGE})
    install(FILES ${TAVORO_PACKAGING_DIR}/copyright DESTINATION ${destination} COMPONENT ${D_COMPONENT})
    tavoro_install_gzipped(SOURCE changelog NAME changelog DESTINATION ${destination} COMPONENT ${D_COMPONENT})
endfunction()

# tavoro_install_program(TARGET <target> [DESKTOP <entry>] [MANUAL <page>] [COMPONENT <part>])
# Installs a program into /usr/bin. DESKTOP: its menu entry
# packaging/<entry>.desktop and its icon, drawn by skins/art/make_art.py as
# skins/art/icons/<entry>-<size>.png, at every size of the icon theme.
# MANUAL: its manual page packaging/<page>.1. COMPONENT: the part of the
# package, the phones' unless given.
function(tavoro_install_program)
    cmake_parse_arguments(P "" "TARGET;DESKTOP;MANUAL;COMPONENT" "" ${ARGN})
    if(NOT P_COMPONENT)
        set(P_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
    endif()
    install(TARGETS ${P_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${P_COMPONENT})
    if(P_DESKTOP)
        install(FILES ${TAVORO_PACKAGING_DIR}/${P_DESKTOP}.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${P_COMPONENT})
        foreach(size IN LISTS TAVORO_ICON_SIZES)
            install(FILES ${CMAKE_SOURCE_DIR}/skins/art/icons/${P_DESKTOP}-${size}.png
                    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                    RENAME ${P_DESKTOP}.png COMPONENT ${P_COMPONENT})
        endforeach()
    endif()
    if(P_MANUAL)
        tavoro_install_gzipped(SOURCE ${P_MANUAL}.1 NAME ${P_MANUAL}.1
                               DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${P_COMPONENT})
    endif()
endfunction()
