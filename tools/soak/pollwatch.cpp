/*
 * Puts a static wrapper in place of GLib's poll function on the default main context, and the
 * saved GLib function still does the polling. The wrapper keeps the sum of finished calls and the
 * start of a running call under one mutex, so that mark() reads both at once from any thread.
 */
#include "pollwatch.h"

#include "machineruler.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace {

// GLib's own declarations, looked up at run time in the GLib that Qt has loaded.
using GPollFunc = int (*)(void*, unsigned, int);
using ContextDefault = void* (*)();
using GetPollFunc = GPollFunc (*)(void*);
using SetPollFunc = void (*)(void*, GPollFunc);

} // namespace

bool PollWatch::install() {
    const auto contextDefault =
        reinterpret_cast<ContextDefault>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    const auto getPollFunc =
        reinterpret_cast<GetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
    const auto setPollFunc =
        reinterpret_cast<SetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    // All three symbols must be found in the loaded GLib, and with QT_NO_GLIB set the hook is left
    // off.
    if (!contextDefault || !getPollFunc || !setPollFunc || qEnvironmentVariableIsSet("QT_NO_GLIB"))
        return false;
    void* context = contextDefault();
    glibPoll = getPollFunc(context);
    if (!context || !glibPoll) return false;
    setPollFunc(context, &PollWatch::poll);
    return true;
}

soakstats::PollMark PollWatch::mark() {
    const std::lock_guard<std::mutex> guard(lock);
    return now;
}

int PollWatch::poll(void* fds, unsigned count, int timeout) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        // The start is set before the call, so a mark taken during the call sees it under way.
        now.sinceNs = MachineRuler::nowNs();
    }
    const int result = glibPoll(fds, count, timeout);
    const std::lock_guard<std::mutex> guard(lock);
    now.totalNs += MachineRuler::nowNs() - now.sinceNs;
    // Zero tells inPollNs that no call is running.
    now.sinceNs = 0;
    return result;
}
