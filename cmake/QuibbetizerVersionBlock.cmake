# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# quibbetizer_version_block(<target> <name> <description>)
# Writes <target>_version.rc into the current binary folder from cmake/version_block.rc.in and,
# when building for Windows, compiles it into <target>. The .rc is written on every platform so
# that its test can compile it with a cross windres.
# Reads QUIBBETIZER_MAKER and QUIBBETIZER_PROGRAM_VERSION ("1.0.0" gives "1.00" and 1,0,0,0).
set(QUIBBETIZER_VERSION_BLOCK_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_block.rc.in)

function(quibbetizer_version_block target name description)
    string(REGEX MATCH "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$" valid "${QUIBBETIZER_PROGRAM_VERSION}")
    if(NOT valid)
        message(FATAL_ERROR "A version block needs a numeric version, not \"${QUIBBETIZER_PROGRAM_VERSION}\"")
    endif()
    string(REPLACE "." ";" parts "${QUIBBETIZER_PROGRAM_VERSION}.0.0.0")
    list(SUBLIST parts 0 4 parts)
    list(GET parts 0 major)
    list(GET parts 1 minor)
    string(JOIN "," VERSION_BLOCK_FIXED ${parts})
    if(minor LESS 10)
        set(minor "0${minor}")
    endif()
    set(VERSION_BLOCK_TEXT "${major}.${minor}")
    set(VERSION_BLOCK_NAME "${name}")
    set(VERSION_BLOCK_DESCRIPTION "${description}")
    set(VERSION_BLOCK_COMPANY "${QUIBBETIZER_MAKER}")

    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${QUIBBETIZER_VERSION_BLOCK_TEMPLATE} ${script} @ONLY)
    if(WIN32 AND TARGET ${target})
        target_sources(${target} PRIVATE ${script})
    endif()
endfunction()
