// The GUI thread's whereabouts during stalls, from /proc/self/task/TID.
#include "stallwhere.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The GUI thread's stack as its signal handler found it.
constexpr int maxFrames = 24;
void* frames[maxFrames];
std::atomic<int> frameCount{0};
std::atomic<bool> captured{false};
const int stackSignal = SIGRTMIN + 5;

void noteStack(int) {
    frameCount.store(backtrace(frames, maxFrames), std::memory_order_relaxed);
    captured.store(true, std::memory_order_release);
}

// "function" from backtrace_symbols' "object(mangled+0x12) [0x...]", demangled; the object's
// file name when the symbol is not exported.
std::string frameName(const char* symbol) {
    const std::string s(symbol);
    const auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
        const std::string mangled = s.substr(open + 1, plus - open - 1);
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> plain(
            abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && plain ? plain.get() : mangled;
        const auto args = name.find('(');
        return args == std::string::npos ? name : name.substr(0, args);
    }
    const auto slash = s.rfind('/', open);
    return s.substr(slash == std::string::npos ? 0 : slash + 1,
                    open == std::string::npos ? std::string::npos : open - slash - 1);
}

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string firstWord(const std::string& path) {
    std::ifstream f(path);
    std::string w;
    f >> w;
    return w;
}

} // namespace

StallWhere::StallWhere(double overdueMs)
    : guiTid(static_cast<int>(syscall(SYS_gettid))),
      taskDir("/proc/self/task/" + std::to_string(guiTid)),
      overdueNs(static_cast<long long>(overdueMs * 1e6)) {
    // backtrace() loads its unwinder on first use; that must not happen in the handler.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = &noteStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(stackSignal, &action, nullptr);
    watcher = std::thread([this] { watch(); });
}

StallWhere::~StallWhere() {
    stop = true;
    watcher.join();
}

void StallWhere::posted(long long postedNs) {
    pendingSince = postedNs;
}

void StallWhere::served() {
    pendingSince = 0;
}

// The watcher thread.
void StallWhere::watch() {
    long long looked = 0;
    while (!stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const long long since = pendingSince.load();
        if (since == 0 || since == looked || nowNs() - since < overdueNs) continue;
        looked = since;
        std::string where = look();
        const std::lock_guard<std::mutex> lock(mutex);
        lookedFor = since;
        lastLook = std::move(where);
    }
}

// The thread's state letter (R running or ready, S sleeping, D in uninterruptible wait), the
// number of the system call it is in ("running" when in none) and its kernel wait channel.
std::string StallWhere::look() const {
    std::string state = "?";
    {
        std::ifstream stat(taskDir + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size())
            state = line.substr(close + 2, 1);
    }
    std::string call = firstWord(taskDir + "/syscall");
    std::string wchan = firstWord(taskDir + "/wchan");
    if (wchan.empty() || wchan == "0") wchan = "-";
    std::string where = state + " syscall " + (call.empty() ? "?" : call) + " " + wchan;
    if (state == "S" && call == "202") where += " in " + stackOfGuiThread();
    return where;
}

// The GUI thread's own frames from the futex call outwards, the innermost first.
std::string StallWhere::stackOfGuiThread() const {
    captured = false;
    if (syscall(SYS_tgkill, getpid(), guiTid, stackSignal) != 0) return "?";
    for (int i = 0; i < 50 && !captured.load(std::memory_order_acquire); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!captured.load(std::memory_order_acquire)) return "?";
    const int n = frameCount.load(std::memory_order_relaxed);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), &std::free);
    if (!symbols) return "?";
    // Frames 0 and 1 are the handler and the kernel's signal return.
    std::string stack;
    for (int i = 2, shown = 0; i < n && shown < 8; ++i, ++shown)
        stack += (shown ? " < " : "") + frameName(symbols.get()[i]);
    return stack;
}

std::string StallWhere::lookedAt(long long postedNs) {
    const std::lock_guard<std::mutex> lock(mutex);
    return lookedFor == postedNs ? lastLook : std::string();
}
