// Time from exec to the launcher's first paint, side by side with a bare window titled
// "Untitled" of the launcher's size, each started as a process of its own on the offscreen
// platform. Each child prints the monotonic clock at its window's first paint; the parent reads
// the clock just before it starts the child. Run by "./rx9 bench" (with a private JACK server,
// so the panel lists and opens its MIDI ports as it does on a desktop).
#include "app/app.h"
#include "app/appcontext.h"
#include "midi/simulatedservice.h"
#include "midi/midiservicechain.h"
#include "midi/rtmidiservice.h"
#include "unitinfo/flash.h"

#include "childtimer.h"
#include "spread.h"

#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

// Prints the clock at the watched widget's first paint, then ends the program on the next
// event-loop turn.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            std::printf("%lld\n", static_cast<long long>(monotonicNs()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(o, e);
    }
    bool seen = false;
};

int child(int argc, char** argv, bool panel) {
    App app(argc, argv);
    FirstPaint watch;
    if (!panel) {
        QWidget w;
        w.setWindowTitle(QStringLiteral("Untitled"));
        w.resize(510, 353);
        w.installEventFilter(&watch);
        w.show();
        return app.exec();
    }
    QTemporaryDir prefs;
    // As the program builds its service: the MIDI ports, then the simulated unit.
    AppContext context(std::make_unique<MidiServiceChain>(std::make_unique<RtMidiService>(),
                                                          std::make_unique<SimulatedMidiService>()),
                       prefs.path(), QStringLiteral(RX9_DEFINITION_FILE));
    context.launcher().installEventFilter(&watch);
    context.start();
    return app.exec();
}

double runOnce(const char* self, const char* kind) {
    int fd = -1;
    const std::int64_t start = monotonicNs();
    const pid_t pid = spawnChild({self, "--child", kind}, &fd);
    if (pid < 0) return -1;
    const std::string line = readLine(fd);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.empty()) return -1;
    return double(std::stoll(line) - start) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, std::strcmp(argv[2], "panel") == 0);

    const int repeats = argc >= 2 ? std::atoi(argv[1]) : 15;
    std::vector<double> bare, panel;
    runOnce(argv[0], "bare"); // the first start reads the libraries from disk
    runOnce(argv[0], "panel");
    for (int i = 0; i < repeats; ++i) {
        const double b = runOnce(argv[0], "bare");
        const double p = runOnce(argv[0], "panel");
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "a child printed no time\n");
            return 1;
        }
        bare.push_back(b);
        panel.push_back(p);
    }
    const Spread sb = spread(bare), sp = spread(panel);
    std::printf("exec -> first paint, %d runs each, ms min/median/max\n", repeats);
    std::printf("  bare QWidget \"Untitled\": %.1f / %.1f / %.1f\n", sb.min, sb.median, sb.max);
    std::printf("  launcher:                %.1f / %.1f / %.1f\n", sp.min, sp.median, sp.max);
    std::printf("launcher ratio (median launcher / median bare): %.2fx (goal <= 1.5x)\n",
                sp.median / sb.median);
    return 0;
}
