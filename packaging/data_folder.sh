# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2034 # data_home and data_home_problem are for the script it is put into
# Where each user's Quibbetizer data lives, by the XDG base directory rules: XDG_DATA_HOME when
# it is an absolute path, else $HOME/.local/share when HOME is one; a relative or empty value
# counts as unset. A name that is not valid UTF-8 is refused: the programs, the table and the
# desktops that are told the picture's path all hold paths as text, and would each decode such a
# name into a twin folder with U+FFFD in it. The build puts this one text into every script that
# needs the rule; the programs follow the same rule in platform/system_directory_xdg.cpp, with
# the same sentences.

# find_data_home: sets data_home; or sets data_home_problem to one sentence and returns 1.
find_data_home() {
    data_home=
    data_home_problem=
    case ${XDG_DATA_HOME-} in
    /*) data_home=$XDG_DATA_HOME data_home_from=XDG_DATA_HOME ;;
    *)
        case ${HOME-} in
        /*) data_home=$HOME/.local/share data_home_from=HOME ;;
        *)
            data_home_problem='Cannot find the data folder: neither XDG_DATA_HOME nor HOME is an absolute path.'
            return 1
            ;;
        esac
        ;;
    esac
    # In a UTF-8 locale "." matches characters only, so a line it cannot match whole holds bytes
    # that are no text.
    if printf '%s' "$data_home" | LC_ALL=C.UTF-8 grep -axv '.*' >/dev/null; then
        data_home=
        data_home_problem="Cannot use the data folder: $data_home_from is not valid UTF-8."
        return 1
    fi
    return 0
}
