# Install rules shared by the programs of the package (see packaging/CMakeLists.txt).
include(GNUInstallDirs)
# Folders made by the installation get Debian's modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TAVORO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVORO_PACKAGE_MAINTAINER "TavoroLAN developers <tavorolan@example.org>"
    CACHE STRING "Maintainer of the Debian package, also named in its changelog")
set(TAVORO_ICON_SIZES 16 32 48 64 128 256)

# tavoro_install_gzipped(SOURCE <file> NAME <installed name> DESTINATION <dir>)
# Installs a text file (of packaging/ unless its path is absolute) compressed
# as Debian wants it (gzip -9n, no time stamp), with @PROJECT_VERSION@ and the
# like filled in.
function(tavoro_install_gzipped)
    cmake_parse_arguments(G "" "SOURCE;NAME;DESTINATION" "" ${ARGN})
    set(text ${CMAKE_BINARY_DIR}/packaging/${G_NAME})
    cmake_path(ABSOLUTE_PATH G_SOURCE BASE_DIRECTORY ${TAVORO_PACKAGING_DIR})
    configure_file(${G_SOURCE} ${text} @ONLY)
    add_custom_command(OUTPUT ${text}.gz
        COMMAND gzip -9nkf ${text}
        DEPENDS ${text})
    string(MAKE_C_IDENTIFIER "gzip_${G_NAME}" target)
    add_custom_target(${target} ALL DEPENDS ${text}.gz)
    install(FILES ${text}.gz DESTINATION ${G_DESTINATION})
endfunction()

# tavoro_install_program(TARGET <target> [DESKTOP <entry>] [MANUAL <page>]
#                        [DOCUMENTS <file>...])
# Installs a program into /usr/bin. DESKTOP: its menu entry
# packaging/<entry>.desktop and its icon, drawn by skins/art/make_art.py as
# skins/art/icons/<entry>-<size>.png, at every size of the icon theme.
# MANUAL: its manual page packaging/<page>.1. DOCUMENTS: files of the source
# tree for its users, in the package's documentation folder.
function(tavoro_install_program)
    cmake_parse_arguments(P "" "TARGET;DESKTOP;MANUAL" "DOCUMENTS" ${ARGN})
    install(TARGETS ${P_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(P_DESKTOP)
        install(FILES ${TAVORO_PACKAGING_DIR}/${P_DESKTOP}.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        foreach(size IN LISTS TAVORO_ICON_SIZES)
            install(FILES ${CMAKE_SOURCE_DIR}/skins/art/icons/${P_DESKTOP}-${size}.png
                    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                    RENAME ${P_DESKTOP}.png)
        endforeach()
    endif()
    if(P_MANUAL)
        tavoro_install_gzipped(SOURCE ${P_MANUAL}.1 NAME ${P_MANUAL}.1
                               DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    foreach(document IN LISTS P_DOCUMENTS)
        cmake_path(GET document FILENAME name)
        tavoro_install_gzipped(SOURCE ${CMAKE_SOURCE_DIR}/${document} NAME ${name}
                               DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavorolan)
    endforeach()
endfunction()
