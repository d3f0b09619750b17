// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// quibbetizer-display-watch: runs while the desktop session's display is there and exits with
// status 0 once it has gone (the session ended, the server or compositor is gone), so that the
// user manager can end what belongs to the session with it. With --check it only tells whether
// the display can be reached now (status 0), so that a timer firing as its session ends skips
// the run instead of failing it. The display is the Wayland one when WAYLAND_DISPLAY is set (an
// X server beside it is only XWayland), else DISPLAY's. A display it cannot reach is one line
// and status 1.
//
// With XDG_SESSION_ID set and logind running, the session is logind's as well: a display
// manager may keep the display for as long as the session's processes linger after the logout,
// so the watch also ends once logind closes the session or forgets it, and --check refuses such
// a session. Without logind it follows the display only.
#include <poll.h>
#include <systemd/sd-login.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const program = "quibbetizer-display-watch";

// What logind says of the session ("online", "active", "closing"); empty once it has gone.
std::string stateOf(const char* id) {
    char* state = nullptr;
    std::string value;
    if (sd_session_get_state(id, &state) >= 0)
        value = state;
    std::free(state);
    return value;
}

// The logind session the display belongs to, when there is one to follow.
class Session {
public:
    explicit Session(const char* id)
        : id_(id) {
        if (id_ != nullptr && sd_login_monitor_new("session", &monitor_) < 0)
            monitor_ = nullptr;
    }
    ~Session() {
        if (monitor_ != nullptr)
            sd_login_monitor_unref(monitor_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The watch's question: not closing and not gone, that is "online" or "active". A session
    // that logind no longer knows, or whose state cannot be read, is over.
    bool open() const {
        if (id_ == nullptr)
            return true;
        const std::string state = stateOf(id_);
        const bool isOpen = !state.empty() && state != "closing";
        if (!isOpen)
            std::fprintf(stderr, "%s: the session %s is %s\n", program, id_,
                         state.empty() ? "gone" : state.c_str());
        return isOpen;
    }

    // --check's question, asked with the user manager's environment, which may still name an
    // earlier session: in a desktop that starts its own target nobody replaces the id. A
    // session logind has forgotten leaves the answer to the display; a closing one refuses the
    // run unless another desktop session of the user's is open.
    bool mayRun() const {
        if (id_ == nullptr)
            return true;
        if (stateOf(id_) != "closing" || anotherDesktopOpen())
            return true;
        std::fprintf(stderr, "%s: the session %s is closing\n", program, id_);
        return false;
    }
    // The descriptor that turns readable when logind's sessions change; -1 when none is watched.
    int descriptor() const { return monitor_ != nullptr ? sd_login_monitor_get_fd(monitor_) : -1; }

    // After the descriptor turned readable: whether the session is still open.
    bool stillOpen() {
        sd_login_monitor_flush(monitor_);
        return open();
    }

private:
    bool anotherDesktopOpen() const {
        char** sessions = nullptr;
        const int count = sd_uid_get_sessions(getuid(), 0, &sessions);
        bool found = false;
        for (int i = 0; i < count; ++i) {
            char* type = nullptr;
            if (std::strcmp(sessions[i], id_) != 0 &&
                sd_session_get_type(sessions[i], &type) >= 0 &&
                (std::strcmp(type, "x11") == 0 || std::strcmp(type, "wayland") == 0)) {
                const std::string state = stateOf(sessions[i]);
                found = found || (!state.empty() && state != "closing");
            }
            std::free(type);
            std::free(sessions[i]);
        }
        std::free(sessions);
        return found;
    }

    const char* id_;
    sd_login_monitor* monitor_ = nullptr;
};

int cannotReach(const char* kind, const char* name) {
    std::fprintf(stderr, "%s: cannot reach the %s display \"%s\"\n", program, kind, name);
    return 1;
}

// Waits until the display's connection is readable (told by readable(), which returns false
// once the connection is closed) or the session closes. Status 0 either way.
template <typename Readable>
int watchUntilGone(int displayDescriptor, Session& session, Readable readable) {
    pollfd watched[2] = {{displayDescriptor, POLLIN, 0}, {session.descriptor(), POLLIN, 0}};
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    for (;;) {
        if (poll(watched, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror(program);
            return 1;
        }
        if (watched[0].revents != 0 && !readable())
            return 0;
        if (count == 2 && watched[1].revents != 0 && !session.stillOpen())
            return 0;
    }
}

int watchWayland(const char* name, bool checkOnly, Session& session) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr || wl_display_roundtrip(display) == -1) {
        if (display != nullptr)
            wl_display_disconnect(display);
        return cannotReach("Wayland", name);
    }
    int status = 0;
    if (!checkOnly) {
        // Nothing is bound, so no event comes: the connection turns readable only when the
        // compositor closes it.
        status = watchUntilGone(wl_display_get_fd(display), session, [display] {
            return wl_display_flush(display) != -1 && wl_display_dispatch(display) != -1;
        });
    }
    wl_display_disconnect(display);
    return status;
}

int watchX(const char* name, bool checkOnly, Session& session) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return cannotReach("X", name);
    }
    int status = 0;
    if (!checkOnly) {
        // No event is selected: the connection turns readable only when the server closes it.
        status = watchUntilGone(xcb_get_file_descriptor(connection), session, [connection] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
                std::free(event);
            return xcb_connection_has_error(connection) == 0;
        });
    }
    xcb_disconnect(connection);
    return status;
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
    // logind runs where its folder of seats is there (what sd-login itself looks for).
    const char* sessionId = variable("XDG_SESSION_ID");
    Session session(sessionId != nullptr && access("/run/systemd/seats/", F_OK) == 0 ? sessionId
                                                                                     : nullptr);
    if (checkOnly ? !session.mayRun() : !session.open())
        return checkOnly ? 1 : 0;
    if (const char* wayland = variable("WAYLAND_DISPLAY"))
        return watchWayland(wayland, checkOnly, session);
    if (const char* x = variable("DISPLAY"))
        return watchX(x, checkOnly, session);
    std::fprintf(stderr, "%s: neither WAYLAND_DISPLAY nor DISPLAY is set\n", program);
    return 1;
}
