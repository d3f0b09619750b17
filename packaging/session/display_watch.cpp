// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// quibbetizer-display-watch: runs while the desktop session's display is there and exits with
// status 0 once it has gone (the session ended, the server or compositor is gone), so that the
// user manager can end what belongs to the session with it. With --check it only tells whether
// the display can be reached now (status 0), so that a timer firing as its session ends skips
// the run instead of failing it. The display is the Wayland one when WAYLAND_DISPLAY is set (an
// X server beside it is only XWayland), else DISPLAY's. A display it cannot reach is one line
// and status 1.
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const program = "quibbetizer-display-watch";

int cannotReach(const char* kind, const char* name) {
    std::fprintf(stderr, "%s: cannot reach the %s display \"%s\"\n", program, kind, name);
    return 1;
}

int watchWayland(const char* name, bool checkOnly) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr || wl_display_roundtrip(display) == -1) {
        if (display != nullptr)
            wl_display_disconnect(display);
        return cannotReach("Wayland", name);
    }
    if (checkOnly) {
        wl_display_disconnect(display);
        return 0;
    }
    // Nothing is bound, so no event comes: this returns only when the compositor closes the
    // connection.
    while (wl_display_dispatch(display) != -1) {
    }
    wl_display_disconnect(display);
    return 0;
}

int watchX(const char* name, bool checkOnly) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return cannotReach("X", name);
    }
    if (checkOnly) {
        xcb_disconnect(connection);
        return 0;
    }
    // No event is selected: the wait ends only when the server closes the connection.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    const bool checkOnly = argc == 2 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 1 && !checkOnly) {
        std::fprintf(stderr, "usage: %s [--check]\n", program);
        return 2;
    }
    if (const char* wayland = variable("WAYLAND_DISPLAY"))
        return watchWayland(wayland, checkOnly);
    if (const char* x = variable("DISPLAY"))
        return watchX(x, checkOnly);
    std::fprintf(stderr, "%s: neither WAYLAND_DISPLAY nor DISPLAY is set\n", program);
    return 1;
}
