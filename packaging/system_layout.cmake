# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs under PREFIX/lib/quibbetizer, started by launchers in each user's own folder,
# with the files desktops, man and systemd look for (see CMakeLists.txt). Stripping is left to
# the package build.
include(GNUInstallDirs)
set(QUIBBETIZER_PROGRAM_DIR ${CMAKE_INSTALL_PREFIX}/lib/quibbetizer)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/system)

install(TARGETS ${QUIBBETIZER_PROGRAMS} make_picture_database quibbetizer-display-watch
    RUNTIME DESTINATION ${QUIBBETIZER_PROGRAM_DIR})
install(PROGRAMS ${QUIBBETIZER_SESSION_SCRIPT} DESTINATION ${QUIBBETIZER_PROGRAM_DIR}
    RENAME quibbetizer-session)

foreach(launcher_program quibbet=Quibbet! larkspin=Larkspin!)
    string(REPLACE "=" ";" pair ${launcher_program})
    list(GET pair 0 LAUNCHER)
    list(GET pair 1 PROGRAM)
    configure_file(launcher.sh.in ${generated}/${LAUNCHER} @ONLY)
    install(PROGRAMS ${generated}/${LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR})
    configure_file(man/${LAUNCHER}.1 ${generated}/man/${LAUNCHER}.1 @ONLY)
    configure_file(man/${PROGRAM}.1 ${generated}/man/${PROGRAM}.1 @ONLY)
    install(FILES ${generated}/man/${LAUNCHER}.1 ${generated}/man/${PROGRAM}.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(PROGRAMS ${QUIBBETIZER_SHOW_SCRIPT} DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry's "New Picture Now", beside the programs.
set(QUIBBETIZER_LAUNCHER_DIR ${CMAKE_INSTALL_FULL_BINDIR})
configure_file(new-picture.sh.in ${generated}/new-picture @ONLY)
install(PROGRAMS ${generated}/new-picture DESTINATION ${QUIBBETIZER_PROGRAM_DIR})
configure_file(man/quibbetizer-show.1 ${generated}/man/quibbetizer-show.1 @ONLY)
install(FILES ${generated}/man/quibbetizer-show.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

quibbetizer_render_package_files(${generated} ${CMAKE_INSTALL_FULL_BINDIR}
    ${QUIBBETIZER_PROGRAM_DIR})
install(FILES ${generated}/larkspin.service systemd/larkspin.timer
    ${generated}/quibbetizer-display.service systemd/quibbetizer-session.target
    DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)
# Every user's desktop runs it at login (see session/quibbetizer-session.sh).
install(FILES ${generated}/example.quibbetizer.Session.desktop
    DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart)

install(FILES ${generated}/example.quibbetizer.Quibbet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(desktop/example.quibbetizer.Quibbet.metainfo.xml
    ${generated}/example.quibbetizer.Quibbet.metainfo.xml @ONLY)
install(FILES ${generated}/example.quibbetizer.Quibbet.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Larkspin!'s own entry, hidden from menus: task bars file its notice window under it.
install(FILES ${generated}/example.quibbetizer.Larkspin.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES icons/quibbetizer.svg DESTINATION ${icons}/scalable/apps)
foreach(size IN LISTS QUIBBETIZER_ICON_SIZES)
    install(FILES ${QUIBBETIZER_ICON_DIR}/${size}.png DESTINATION ${icons}/${size}x${size}/apps
        RENAME quibbetizer.png)
endforeach()
