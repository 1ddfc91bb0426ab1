// The private JACK server of the tests that cross a real MIDI service: the one ./rx9 test starts
// (named in RX9_JACK_SERVER), or, without one, a server with the dummy driver started here.
#pragma once

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace jacktest {

inline void quiet(const char*) {}

// A client of the named server, opened without starting one; nullptr when it does not answer.
inline jack_client_t* openClient(const std::string& server, const char* name = "rx9wait") {
    jack_status_t status{};
    return jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                            &status, server.c_str());
}

inline bool serverAnswers(const std::string& name) {
    jack_client_t* c = openClient(name);
    if (!c) return false;
    jack_client_close(c);
    return true;
}

// Starts jackd with the dummy driver under name, its output discarded; the process id, or -1.
// Stop it with stopServer (SIGTERM, then wait), never harder: a server killed hard keeps its
// slot among the eight a machine allows.
inline pid_t spawnServer(const std::string& name) {
    // A 1024-frame period: at 256 frames a loaded machine makes the dummy driver overrun.
    const char* argv[] = {"jackd", "-n",    name.c_str(), "-r",   "-d",   "dummy",
                          "-r",    "48000", "-p",         "1024", nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc =
        posix_spawnp(&pid, "jackd", &files, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

inline void stopServer(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Waits up to ten seconds for the named server to answer.
inline bool waitForServer(const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!serverAnswers(name) && std::chrono::steady_clock::now() < until)
        usleep(50000);
    return serverAnswers(name);
}

// The server the tests use, once the environment below has set up (JACK_DEFAULT_SERVER).
inline std::string serverName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name ? name : "";
}

// Register with ::testing::AddGlobalTestEnvironment(new jacktest::Server). Uses the server named
// in RX9_JACK_SERVER; without one, starts a private server with the dummy driver for this test
// program and stops it at the end. Either way JACK_DEFAULT_SERVER names it afterwards.
class Server : public ::testing::Environment {
public:
    void SetUp() override {
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const char* given = std::getenv("RX9_JACK_SERVER");
        std::string name = given && *given ? given : "";
        if (name.empty()) {
            name = "rx9test" + std::to_string(getpid());
            pid = spawnServer(name);
            ASSERT_GT(pid, 0) << "jackd could not be started";
        }
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        ASSERT_TRUE(waitForServer(name)) << "the JACK server " << name << " does not answer";
    }
    void TearDown() override { stopServer(pid); }

private:
    pid_t pid = 0;
};

// Counts the xruns the server reports while it lives: in a cycle that overran, data on the
// server's ports can be lost, so a check of what crossed it is only fair for a run without one.
class XrunWatch {
public:
    XrunWatch() : client(openClient(serverName(), "rx9xrunwatch")) {
        if (!client) return;
        jack_set_xrun_callback(
            client,
            [](void* self) {
                ++static_cast<XrunWatch*>(self)->count;
                return 0;
            },
            this);
        active = jack_activate(client) == 0;
    }
    ~XrunWatch() {
        if (client) jack_client_close(client);
    }
    XrunWatch(const XrunWatch&) = delete;
    XrunWatch& operator=(const XrunWatch&) = delete;

    bool watching() const { return active; }
    int xruns() const { return count; }

private:
    jack_client_t* client;
    bool active = false;
    std::atomic<int> count{0};
};

} // namespace jacktest
