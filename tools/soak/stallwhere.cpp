// The GUI thread's whereabouts during stalls, from /proc/self/task/TID.
#include "stallwhere.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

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
    : taskDir("/proc/self/task/" + std::to_string(static_cast<long>(syscall(SYS_gettid)))),
      overdueNs(static_cast<long long>(overdueMs * 1e6)) {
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
    return state + " syscall " + (call.empty() ? "?" : call) + " " + wchan;
}

std::string StallWhere::lookedAt(long long postedNs) {
    const std::lock_guard<std::mutex> lock(mutex);
    return lookedFor == postedNs ? lastLook : std::string();
}
