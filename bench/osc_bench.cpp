// Remote control over OSC, two figures, each against a baseline measured in the same run:
//
// 1. A command to MIDI out over loopback: from a client sending /rx9/gpo/out until the unit's
//    message leaves through the MIDI service, with the server on its own event loop as in the
//    panel; against a bare liblo echo round trip (a socket that reads each message with liblo,
//    writes it back with liblo and sends it) from the same client. Median and 99th percentile;
//    the goal is at most 2x. Both are paced under the server's 200 messages a second.
// 2. The CPU of rx9ctl serve (the simulated unit inside it sending 30 fps time code) with 16
//    subscribers against the same program with none, two processes side by side over the same
//    windows, swapping roles at each; the goal is at most 1.2x. The subscribers are sockets of
//    this program, which read what is pushed.
#include "spread.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "remote/oscserver.h"
#include "unit/unitmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <lo/lo.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct NoPrefs : MidiPreferences {
    QString getstring(const QString&) override { return {}; }
    void putstring(const QString&, const QString&) override {}
};

// The MIDI service whose sends the latency ends on.
class TimedService : public InProcessMidiService {
public:
    int send(const std::uint8_t* data, std::size_t size) override {
        const int rc = InProcessMidiService::send(data, size);
        {
            std::lock_guard lock(m);
            ++sends;
        }
        cv.notify_one();
        return rc;
    }
    std::mutex m;
    std::condition_variable cv;
    long sends = 0;
};

// A UDP socket on 127.0.0.1 (port 0: any free one).
int loopbackSocket(quint16 port = 0) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
    return fd;
}

quint16 portOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

void sendTo(int fd, quint16 port, const std::vector<char>& d) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// A message of int32 arguments.
std::vector<char> oscMessage(const char* path, std::initializer_list<int> ints = {}) {
    lo_message m = lo_message_new();
    for (const int i : ints)
        lo_message_add_int32(m, i);
    std::size_t size = lo_message_length(m, path);
    std::vector<char> out(size);
    lo_message_serialise(m, path, out.data(), &size);
    lo_message_free(m);
    return out;
}

double us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

constexpr int samples = 1000;
constexpr auto pace = std::chrono::milliseconds(6); // under 200 messages a second

// The bare echo: reads each datagram with liblo and sends it back written by liblo.
std::vector<double> echoRoundTrips() {
    const int server = loopbackSocket();
    const int client = loopbackSocket();
    std::atomic<bool> done{false};
    std::thread echo([&] {
        std::vector<char> buf(2048);
        pollfd p{server, POLLIN, 0};
        while (!done) {
            if (::poll(&p, 1, 100) <= 0) continue;
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got = ::recvfrom(server, buf.data(), buf.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &n);
            if (got <= 0) continue;
            int result = 0;
            lo_message m =
                lo_message_deserialise(buf.data(), static_cast<std::size_t>(got), &result);
            if (!m) continue;
            std::size_t size = lo_message_length(m, buf.data());
            std::vector<char> out(size);
            lo_message_serialise(m, buf.data(), out.data(), &size);
            lo_message_free(m);
            ::sendto(server, out.data(), size, 0, reinterpret_cast<sockaddr*>(&from), n);
        }
    });
    const auto msg = oscMessage("/rx9/gpo/out", {5});
    std::vector<double> t;
    std::vector<char> buf(2048);
    for (int k = 0; k < samples + 50; ++k) {
        const auto start = Clock::now();
        sendTo(client, portOf(server), msg);
        ::recv(client, buf.data(), buf.size(), 0);
        if (k >= 50) t.push_back(us(Clock::now() - start));
        std::this_thread::sleep_until(start + pace);
    }
    done = true;
    echo.join();
    ::close(server);
    ::close(client);
    return t;
}

// The server on this thread's event loop, the client on another thread.
std::vector<double> commandToMidi() {
    NoPrefs prefs;
    auto svc = std::make_unique<TimedService>();
    TimedService* service = svc.get();
    service->addSource({"RX-9", "MIDI", ""});
    service->addDestination({"RX-9", "MIDI", ""});
    MidiLink link(std::move(svc), prefs);
    link.setPolling(false);
    UnitModel unit(link);
    link.start();
    OscServer server(unit);
    RemoteSettings s;
    s.port = 0;
    s.allowControl = true;
    QString why;
    if (!server.start(s, &why)) {
        std::printf("the server did not start: %s\n", qPrintable(why));
        return {};
    }
    std::vector<double> t;
    QEventLoop loop;
    std::thread client([&] {
        const int fd = loopbackSocket();
        for (int k = 0; k < samples + 50; ++k) {
            const auto msg = oscMessage("/rx9/gpo/out", {k % 128});
            std::unique_lock lock(service->m);
            const long before = service->sends;
            const auto start = Clock::now();
            sendTo(fd, server.port(), msg);
            service->cv.wait_for(lock, std::chrono::seconds(2),
                                 [&] { return service->sends > before; });
            if (k >= 50) t.push_back(us(Clock::now() - start));
            lock.unlock();
            std::this_thread::sleep_until(start + pace);
        }
        ::close(fd);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The server's thread sleeps until something happens, as in the panel.
    loop.exec();
    client.join();
    return t;
}

// Nanoseconds on a CPU of every thread of the process, from /proc.
double cpuNs(qint64 pid) {
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly)) total += f.readAll().split(' ').value(0).toDouble();
    }
    return total;
}

#ifdef __linux__
cpu_set_t ownCpus;

// This thread on the last CPU it may use; that CPU's number, or -1 where it cannot be pinned.
int pinToLastCpu() {
    if (::sched_getaffinity(0, sizeof ownCpus, &ownCpus) != 0) return -1;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &ownCpus)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(c, &one);
            return ::sched_setaffinity(0, sizeof one, &one) == 0 ? c : -1;
        }
    return -1;
}

void unpin() {
    ::sched_setaffinity(0, sizeof ownCpus, &ownCpus);
}

// This thread on every CPU it may use but `cpu`, where there is another.
void pinAwayFrom(int cpu) {
    cpu_set_t others = ownCpus;
    if (cpu < 0 || CPU_COUNT(&others) < 2) return;
    CPU_CLR(cpu, &others);
    ::sched_setaffinity(0, sizeof others, &others);
}

void pinTo(int cpu) {
    if (cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(0, sizeof one, &one);
}
#else
int pinToLastCpu() {
    return -1;
}
void unpin() {}
void pinAwayFrom(int) {}
void pinTo(int) {}
#endif

// One rx9ctl serve with its simulated unit; port 0 when it did not start (the reason printed).
struct Serve {
    explicit Serve(const QString& rx9ctl) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(rx9ctl, {"--simulate", "serve", "--osc", "0", "--allow-control"});
        QString log;
        static const QRegularExpression listening(QStringLiteral("port (\\d+)"));
        for (int i = 0; i < 100 && port == 0 && process.state() != QProcess::NotRunning; ++i) {
            process.waitForReadyRead(100);
            log += QString::fromUtf8(process.readAll());
            if (const auto m = listening.match(log); m.hasMatch()) port = m.captured(1).toUShort();
        }
        if (port == 0) std::printf("rx9ctl serve did not start: %s\n", qPrintable(log));
    }
    ~Serve() { stop(); }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(5000);
    }
    QProcess process;
    quint16 port = 0;
};

void cpuWithSubscribers(const QString& rx9ctl, int seconds, int windows) {
    // Two of them side by side, the same program with the same time code: in each window one
    // has the 16 subscribers and the other none, so both figures of a window are taken over
    // the same seconds of the machine's load. They swap at every window, so neither process
    // decides. Both run on the same one CPU (they inherit it from this thread, which then gets
    // its own back): what that CPU is doing otherwise weighs on both alike.
    const int cpu = pinToLastCpu();
    Serve first(rx9ctl), second(rx9ctl);
    unpin();
    if (first.port == 0 || second.port == 0) return;
    const Serve* serves[2] = {&first, &second};
    std::vector<int> subs;
    for (int i = 0; i < 16; ++i)
        subs.push_back(loopbackSocket());
    // 30 fps: the frame-rate item set to SMPTE non-drop.
    for (const Serve* s : serves)
        sendTo(subs[0], s->port, oscMessage("/rx9/config/set", {2, 3}));
    std::atomic<bool> done{false};
    std::atomic<long> pushes{0};
    // The subscribers read on another CPU than the servers', as clients on other machines would:
    // a reader woken on the servers' CPU would take turns with them there.
    std::thread reader([&] {
        pinAwayFrom(cpu);
        std::vector<pollfd> p;
        for (int fd : subs)
            p.push_back({fd, POLLIN, 0});
        char buf[2048];
        while (!done) {
            if (::poll(p.data(), p.size(), 100) <= 0) continue;
            for (const pollfd& x : p)
                if (x.revents & POLLIN)
                    while (::recv(x.fd, buf, sizeof buf, MSG_DONTWAIT) > 0)
                        ++pushes;
        }
    });
    struct Window {
        double none, sixteen, rate;
    };
    const auto window = [&](const Serve& busy, const Serve& idle) {
        for (int fd : subs)
            sendTo(fd, busy.port, oscMessage("/rx9/subscribe", {60}));
        QThread::msleep(500); // the whole state each subscriber gets first
        const long pushesBefore = pushes;
        const double busyBefore = cpuNs(busy.process.processId());
        const double idleBefore = cpuNs(idle.process.processId());
        const auto start = Clock::now();
        QThread::sleep(static_cast<unsigned long>(seconds));
        const double busyNs = cpuNs(busy.process.processId()) - busyBefore;
        const double idleNs = cpuNs(idle.process.processId()) - idleBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const long got = pushes - pushesBefore;
        for (int fd : subs)
            sendTo(fd, busy.port, oscMessage("/rx9/unsubscribe"));
        QThread::msleep(300);
        return Window{idleNs / 1e6 / wall, busyNs / 1e6 / wall, static_cast<double>(got) / wall};
    };
    std::vector<double> none, sixteen, rates, ratios;
    // Each process's own figures, with and without subscribers: two processes of the same
    // program can settle at different costs (how their timers fall together), so each is also
    // held against itself.
    std::vector<double> own[2][2]; // [process][0 none, 1 sixteen]
    for (int w = 0; w < windows; ++w) {
        const Window x = window(*serves[w % 2], *serves[1 - w % 2]);
        none.push_back(x.none);
        sixteen.push_back(x.sixteen);
        rates.push_back(x.rate);
        ratios.push_back(x.sixteen / x.none);
        own[w % 2][1].push_back(x.sixteen);
        own[1 - w % 2][0].push_back(x.none);
    }
    first.stop();
    second.stop();
    // The part no server can avoid: a bare socket sending the same datagrams to the same
    // readers, its thread's CPU over one window; one sendto each, and one sendmmsg for all 16.
    std::vector<sockaddr_in> readers;
    for (int sub : subs) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(portOf(sub));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        readers.push_back(a);
    }
    const auto bare = [&]([[maybe_unused]] bool batched) {
        const int fd = loopbackSocket();
        auto msg = oscMessage("/rx9/timecode");
#ifdef __linux__
        iovec part{msg.data(), msg.size()};
        std::vector<mmsghdr> headers(readers.size());
        for (std::size_t i = 0; i < readers.size(); ++i) {
            headers[i].msg_hdr.msg_name = &readers[i];
            headers[i].msg_hdr.msg_namelen = sizeof readers[i];
            headers[i].msg_hdr.msg_iov = &part;
            headers[i].msg_hdr.msg_iovlen = 1;
        }
#endif
        const long rounds = std::lround(spread(rates).median * seconds) / 16;
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        const auto start = Clock::now();
        for (long k = 0; k < rounds; ++k) {
#ifdef __linux__
            if (batched)
                ::sendmmsg(fd, headers.data(), static_cast<unsigned>(headers.size()), 0);
            else
#endif
                for (const sockaddr_in& a : readers)
                    ::sendto(fd, msg.data(), msg.size(), 0, reinterpret_cast<const sockaddr*>(&a),
                             sizeof a);
            std::this_thread::sleep_until(start + (k + 1) * std::chrono::seconds(seconds) / rounds);
        }
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        ::close(fd);
        return ((t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6) / seconds;
    };
    // On the servers' CPU, as they were.
    pinTo(cpu);
    const double bareEach = bare(false);
#ifdef __linux__
    const double bareBatched = bare(true);
#endif
    unpin();
    const Spread a = spread(none), b = spread(sixteen), pr = spread(rates), q = spread(ratios);
    done = true;
    reader.join();
    for (int fd : subs)
        ::close(fd);
    std::printf("rx9ctl serve CPU under 30 fps time code, ms per second (min / median / max of %d "
                "windows of %d s, two processes side by side%s):\n",
                windows, seconds, cpu >= 0 ? (" on CPU " + std::to_string(cpu)).c_str() : "");
    std::printf("  no subscriber:  %.2f / %.2f / %.2f\n", a.min, a.median, a.max);
    std::printf("  16 subscribers: %.2f / %.2f / %.2f  (%.0f pushes a second in all)\n", b.min,
                b.median, b.max, pr.median);
    std::printf("  ratio of medians: %.2fx; window by window: %.2f / %.2f / %.2f (goal <= 1.2x)\n",
                b.median / a.median, q.min, q.median, q.max);
    for (int p = 0; p < 2; ++p) {
        const Spread n = spread(own[p][0]), s = spread(own[p][1]);
        std::printf("  process %d against itself, medians: none %.2f, 16 subscribers %.2f: %.2fx\n",
                    p + 1, n.median, s.median, s.median / n.median);
    }
    std::printf("  a bare socket sending the same datagrams to the same readers, ms per second: "
                "%.2f one sendto each",
                bareEach);
#ifdef __linux__
    std::printf(", %.2f one sendmmsg for all 16", bareBatched);
#endif
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<double> echo = echoRoundTrips();
    const std::vector<double> command = commandToMidi();
    const std::vector<double> echo2 = echoRoundTrips();
    if (command.empty()) return 1;
    std::vector<double> base = echo;
    base.insert(base.end(), echo2.begin(), echo2.end());
    const double bm = percentile(base, 0.5), b99 = percentile(base, 0.99);
    const double cm = percentile(command, 0.5), c99 = percentile(command, 0.99);
    std::printf("command to MIDI out over loopback, us (%d samples; echo before and after):\n",
                samples);
    std::printf("  bare liblo echo round trip: median %.1f, p99 %.1f\n", bm, b99);
    std::printf("  /rx9/gpo/out to MIDI out:   median %.1f, p99 %.1f\n", cm, c99);
    std::printf("  ratio: median %.2fx, p99 %.2fx (goal <= 2x)\n", cm / bm, c99 / b99);

    const QString rx9ctl = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RX9CTL_PATH);
    const int seconds = qEnvironmentVariableIsSet("RX9_OSC_CPU_SECONDS")
                            ? qEnvironmentVariableIntValue("RX9_OSC_CPU_SECONDS")
                            : 4;
    cpuWithSubscribers(rx9ctl, seconds, 24);
    return 0;
}
