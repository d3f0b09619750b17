# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# One self-contained folder that the programs run from (see CMakeLists.txt).

# The programs write their database where they run, so by default the folder is the user's own.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/Quibbetizer" CACHE PATH
        "The folder to install into" FORCE)
endif()

# The folder is for running, not debugging: its programs are stripped even without --strip.
install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)" COMPONENT programs)
install(TARGETS ${QUIBBETIZER_PROGRAMS} RUNTIME DESTINATION . COMPONENT programs)
install(TARGETS make_picture_database quibbetizer-display-watch RUNTIME DESTINATION libexec
    COMPONENT programs)
install(PROGRAMS ${QUIBBETIZER_SESSION_SCRIPT} DESTINATION libexec RENAME quibbetizer-session
    COMPONENT programs)
install(PROGRAMS ${QUIBBETIZER_SETUP_SCRIPT} DESTINATION . COMPONENT programs)
install(PROGRAMS ${QUIBBETIZER_SHOW_SCRIPT} DESTINATION . COMPONENT programs)
# The desktop entry's "New Picture Now"; it finds the folder from where it lies.
set(QUIBBETIZER_LAUNCHER_DIR "")
configure_file(new-picture.sh.in ${CMAKE_CURRENT_BINARY_DIR}/folder/new-picture @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/folder/new-picture DESTINATION libexec
    COMPONENT programs)
configure_file(man/quibbetizer-show.1 ${CMAKE_CURRENT_BINARY_DIR}/folder/quibbetizer-show.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/folder/quibbetizer-show.1 DESTINATION share/man/man1
    COMPONENT programs)
install(FILES icons/quibbetizer.svg DESTINATION share/icons/hicolor/scalable/apps
    COMPONENT programs)
# quibbetizer-setup copies the timer and fills in the templates with the folder.
install(FILES systemd/larkspin.timer systemd/larkspin.service.in
    systemd/quibbetizer-session.target systemd/quibbetizer-display.service.in
    desktop/example.quibbetizer.Quibbet.desktop.in desktop/example.quibbetizer.Larkspin.desktop.in
    desktop/example.quibbetizer.Session.desktop.in
    DESTINATION share/quibbetizer COMPONENT programs)

# The destination folder, as the programs will see it and as it is written to now.
set(QUIBBETIZER_INSTALL_FOLDERS [[
    get_filename_component(quibbetizer_folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
    set(quibbetizer_staged "$ENV{DESTDIR}${quibbetizer_folder}")
]])
install(CODE "${QUIBBETIZER_INSTALL_FOLDERS}
    execute_process(
        COMMAND \"$<TARGET_FILE:make_picture_database>\" \"\${quibbetizer_staged}/${QUIBBETIZER_DATABASE_FILE_NAME}\"
        COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT database)
install(CODE "${QUIBBETIZER_INSTALL_FOLDERS}
    execute_process(
        COMMAND sh \"\${quibbetizer_staged}/quibbetizer-setup\" --folder \"\${quibbetizer_folder}\"
        COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT integration)

# A tarball of the folder, for systems without the Debian package: it unpacks anywhere the user
# can write (the database must be writable).
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME Quibbetizer)
set(CPACK_PACKAGE_VENDOR "${QUIBBETIZER_MAKER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop background picture changer")
set(CPACK_PACKAGE_FILE_NAME
    "Quibbetizer-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};programs;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
