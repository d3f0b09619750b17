#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as root in a throwaway copy of this machine: a private mount and PID namespace
# whose / is an overlay of the host's / with its upper layer on a tmpfs, entered with chroot.
# apt, dpkg, useradd and whatever the command starts act on the copy; when the command ends,
# every process it left is killed with the namespace and the copy is dropped, so the host is as
# it was. /dev and /sys are the host's (a user manager needs the cgroup trees: whoever makes a
# cgroup removes it); /proc, /tmp and /run are fresh.
#
# The command finds QUIBBETIZER_THROWAWAY_ROOT=1 in its environment.
#
# Usage: throwaway_root.sh [--when-root] [--own-network] [--boot] [--keep DIR]... COMMAND [ARG...]
#   --keep DIR   DIR (absolute, existing) is the host's own inside, so what the command writes
#                there stays: logs, screenshots, the test's work folder.
#   --own-network  a network namespace of its own too (only a loopback, down): sockets in the
#                abstract namespace, which session managers name by their pid (ICE), are the
#                copy's own, so that two copies side by side, whose pids match, do not meet.
#   --boot       the copy is to be booted (systemd-nspawn -b), not entered: COMMAND runs beside it
#                in the same namespaces, with a fresh /proc and /run, and finds the copy's folder in
#                QUIBBETIZER_BOOT_ROOT, its own /proc, /dev, /sys, /tmp and /run left to the boot.
#   --when-root  make the copy only when run as root; otherwise run COMMAND as it is (without
#                root it can change neither the packages nor the users).
# Exit status: the command's; 77 when this machine cannot make the copy (not root, no unshare,
# no overlay), for CTest to count as skipped.
set -eu

# The folders to keep travel whole, whatever they hold (spaces, line breaks): one environment
# variable each, QUIBBETIZER_KEEP_1 to QUIBBETIZER_KEEP_$QUIBBETIZER_KEEPS.
QUIBBETIZER_KEEPS=0
when_root=0
own_network=
boot=
while [ $# -gt 0 ]; do
    case $1 in
    --when-root)
        when_root=1
        shift
        ;;
    --own-network)
        own_network=--net
        shift
        ;;
    --boot)
        boot=1
        shift
        ;;
    --keep)
        [ -d "$2" ] || { echo "throwaway_root: --keep $2: no such folder" >&2; exit 2; }
        case $2 in /*) ;; *) echo "throwaway_root: --keep $2: not absolute" >&2; exit 2 ;; esac
        QUIBBETIZER_KEEPS=$((QUIBBETIZER_KEEPS + 1))
        export "QUIBBETIZER_KEEP_$QUIBBETIZER_KEEPS=$2"
        shift 2
        ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: throwaway_root.sh [--when-root] [--keep DIR]... COMMAND [ARG...]" >&2; exit 2; }
[ "$when_root" = 0 ] || [ "$(id -u)" = 0 ] || exec "$@"
[ "$(id -u)" = 0 ] || { echo "SKIP: a throwaway root needs root"; exit 77; }
command -v unshare >/dev/null || { echo "SKIP: unshare is not installed"; exit 77; }
grep -qw overlay /proc/filesystems 2>/dev/null || modprobe overlay 2>/dev/null ||
    { echo "SKIP: this kernel has no overlay file system"; exit 77; }

base=$(mktemp -d /tmp/quibbetizer-root-XXXXXX)
trap 'rm -rf "$base"' EXIT
trap 'exit 1' INT TERM
mkdir "$base/layer" "$base/root"

export QUIBBETIZER_KEEPS QUIBBETIZER_BOOT=$boot
# Inside the new namespaces: build the copy, then replace this shell with the command, chrooted.
# shellcheck disable=SC2016,SC2086 # expanded by the inner shell; one option or none
unshare --mount --pid $own_network --fork --kill-child sh -eu -c '
    base=$1
    shift
    mount --make-rprivate /
    mount -t tmpfs -o mode=0755 throwaway "$base/layer"
    mkdir "$base/layer/upper" "$base/layer/work"
    # Overlays stack two deep at most: inside a copy of a copy (a testbed in a throwaway root
    # of a chroot that is itself an overlay), there is no third.
    mount -t overlay throwaway \
        -o "lowerdir=/,upperdir=$base/layer/upper,workdir=$base/layer/work" "$base/root" ||
        { echo "SKIP: cannot lay an overlay over this / (an overlay stacked too deep?)"; exit 77; }
    root=$base/root
    if [ -z "$QUIBBETIZER_BOOT" ]; then
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t tmpfs -o mode=0755 run "$root/run"
        mkdir -p "$root/run/lock" "$root/run/user"
    else
        # Only the processes of the namespace; what systemd-nspawn keeps of its machines goes with it.
        mount -t proc proc /proc
        mount -t tmpfs -o mode=0755 run /run
    fi
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    kept=1
    while [ "$kept" -le "$QUIBBETIZER_KEEPS" ]; do
        eval "dir=\$QUIBBETIZER_KEEP_$kept"
        mkdir -p "$root$dir"
        mount --bind "$dir" "$root$dir"
        unset "QUIBBETIZER_KEEP_$kept"
        kept=$((kept + 1))
    done
    unset QUIBBETIZER_KEEPS
    if [ -n "$QUIBBETIZER_BOOT" ]; then
        unset QUIBBETIZER_BOOT
        export QUIBBETIZER_BOOT_ROOT="$root"
        exec "$@"
    fi
    unset QUIBBETIZER_BOOT
    cwd=$(pwd)
    export QUIBBETIZER_THROWAWAY_ROOT=1
    exec chroot "$root" sh -c "cd \"\$1\" 2>/dev/null || cd /; shift; exec \"\$@\"" sh "$cwd" "$@"
' sh "$base" "$@"
