// Time from exec to the launcher window mapped by the X server, side by side with a bare Qt
// window titled "Untitled" of the launcher's size (bare_window, a program of its own that links
// Qt Widgets alone). Each start is a process of its own on the xcb platform; the bench watches
// the root window from outside, as an X client, and takes the time when the server reports the
// child's window mapped (MapNotify; the window is the child's by its _NET_WM_PID). Without a
// DISPLAY the bench starts Xvfb for the run. Pairs alternate, and the ratio is taken pair by
// pair. A last start of the panel prints its start-up timeline (RX9_STARTUP_TIMELINE) beside the
// moment the server mapped it. Run by "./rx9 bench" (with a private JACK server, so the panel
// lists and opens its MIDI ports as it does on a desktop).
#include "childtimer.h"
#include "spread.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An Xvfb started for the run, stopped with SIGTERM and waited for at the end.
struct OwnXServer {
    pid_t pid = -1;
    ~OwnXServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

// Starts Xvfb on a display number it picks itself; the display's name, or empty.
std::string startXvfb(OwnXServer& server) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,  "-nolisten",
                                     "tcp",  "-screen",    "0", "1280x1024x24"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        server.pid = -1;
        close(fds[0]);
        return {};
    }
    const std::string number = readLine(fds[0]);
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

class MapWatch {
public:
    explicit MapWatch(const std::string& display) {
        c = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        auto* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (reply) pidAtom = reply->atom;
        std::free(reply);
        xcb_flush(c);
        ok = pidAtom != XCB_ATOM_NONE;
    }
    ~MapWatch() {
        if (c) xcb_disconnect(c);
    }
    bool ok = false;

    // Waits up to timeoutMs for a top-level window of process pid to be mapped; the monotonic
    // time the bench learnt of it, or -1.
    std::int64_t waitForMap(pid_t pid, int timeoutMs) {
        const std::int64_t end = monotonicNs() + std::int64_t(timeoutMs) * 1000000;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const std::int64_t at = monotonicNs();
                const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                xcb_window_t w = 0;
                bool overrideRedirect = false;
                if (map) {
                    const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    w = m->window;
                    overrideRedirect = m->override_redirect;
                }
                std::free(e);
                if (map && !overrideRedirect && isOf(w, pid)) return at;
            }
            const std::int64_t left = end - monotonicNs();
            if (left <= 0 || xcb_connection_has_error(c)) return -1;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left / 1000000) + 1);
        }
    }

private:
    // The window is the process's, or (under a window manager) the frame around one of its.
    bool isOf(xcb_window_t w, pid_t pid) {
        if (pidOf(w) == pid) return true;
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        bool found = false;
        if (tree) {
            const xcb_window_t* kids = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                found = pidOf(kids[i]) == pid;
        }
        std::free(tree);
        return found;
    }

    long pidOf(xcb_window_t w) {
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<std::uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
};

// Starts program, its standard error on a pipe when errFd is given; -1 on failure.
pid_t start(const char* program, int* errFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int fds[2] = {-1, -1};
    if (errFd) {
        if (pipe(fds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (errFd) {
        close(fds[1]);
        *errFd = fds[0];
    }
    return rc == 0 ? pid : -1;
}

// Ends a child that has shown its window: it is left a moment to finish what it does after
// the map, so that the next start does not share the processor with it.
void finish(pid_t pid) {
    usleep(300 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Milliseconds from exec to the map, or -1.
double runOnce(MapWatch& x, const char* program) {
    const std::int64_t t0 = monotonicNs();
    const pid_t pid = start(program, nullptr);
    if (pid < 0) return -1;
    const std::int64_t mapped = x.waitForMap(pid, 20000);
    finish(pid);
    return mapped < 0 ? -1 : double(mapped - t0) / 1e6;
}

void printTimeline(MapWatch& x) {
    const std::int64_t t0 = monotonicNs();
    setenv("RX9_STARTUP_TIMELINE", std::to_string(t0).c_str(), 1);
    int errFd = -1;
    const pid_t pid = start(RX9PANEL_PATH, &errFd);
    unsetenv("RX9_STARTUP_TIMELINE");
    if (pid < 0) return;
    const std::int64_t mapped = x.waitForMap(pid, 20000);
    // The panel's own marks come until its ports are open; then it is ended.
    std::vector<std::string> lines;
    for (;;) {
        pollfd p{errFd, POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) break;
        const std::string line = readLine(errFd);
        if (line.empty()) break;
        if (line.rfind("startup ", 0) == 0) lines.push_back(line);
        if (line.find("ports open") != std::string::npos) break;
    }
    finish(pid);
    close(errFd);
    std::printf("start-up timeline of one start, ms from exec:\n");
    bool shown = false;
    for (const auto& l : lines) {
        const double at = std::atof(l.c_str() + 8);
        if (!shown && mapped >= 0 && at > double(mapped - t0) / 1e6) {
            std::printf("  %8.2f   (the X server maps the launcher)\n", double(mapped - t0) / 1e6);
            shown = true;
        }
        std::printf("  %s\n", l.c_str() + 8);
    }
    if (!shown && mapped >= 0)
        std::printf("  %8.2f   (the X server maps the launcher)\n", double(mapped - t0) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc >= 2 ? std::atoi(argv[1]) : 15;
    OwnXServer own;
    const char* given = std::getenv("DISPLAY");
    std::string display = given && *given ? given : "";
    if (display.empty()) {
        display = startXvfb(own);
        if (display.empty()) {
            std::fprintf(stderr, "No DISPLAY, and Xvfb did not start (is the xvfb package "
                                 "installed?)\n");
            return 1;
        }
        std::printf("Xvfb started on %s for the run\n", display.c_str());
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Both programs start as a new user would: no stored settings, window places or logs.
    char home[] = "/tmp/rx9-launcher-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        unsetenv(v);

    MapWatch x(display);
    if (!x.ok) {
        std::fprintf(stderr, "Cannot watch the X server on %s\n", display.c_str());
        return 1;
    }
    // The first starts read the libraries from disk.
    runOnce(x, BARE_WINDOW_PATH);
    runOnce(x, RX9PANEL_PATH);
    std::vector<double> bare, panel, ratio;
    for (int i = 0; i < repeats; ++i) {
        const double b = runOnce(x, BARE_WINDOW_PATH);
        const double p = runOnce(x, RX9PANEL_PATH);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "a window was not mapped within 20 s\n");
            return 1;
        }
        bare.push_back(b);
        panel.push_back(p);
        ratio.push_back(p / b);
    }
    const Spread sb = spread(bare), sp = spread(panel), sr = spread(ratio);
    std::printf("exec -> window mapped by the X server, %d pairs, ms min/median/max\n", repeats);
    std::printf("  bare Qt window \"Untitled\": %.1f / %.1f / %.1f\n", sb.min, sb.median, sb.max);
    std::printf("  rx9panel's launcher:       %.1f / %.1f / %.1f\n", sp.min, sp.median, sp.max);
    std::printf("launcher / bare, pair by pair, min/median/max: %.2f / %.2f / %.2f (goal <= 1.5)\n",
                sr.min, sr.median, sr.max);
    printTimeline(x);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
