// rx9ctl's commands over one session with the unit: the runner that run() drives, shared by
// the files that hold its commands.
#pragma once

#include "cli/commandline.h"
#include "cli/run.h"
#include "cli/unitsession.h"
#include "files/setupfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ctl {

// The client name the panel's link registers, so both list the same ports.
constexpr const char* clientName = "CoreMIDI";

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

inline QString json(const QJsonValue& v) {
    const QJsonDocument doc =
        v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

// One run of rx9ctl: the command line's invocation, the session with the unit, and the
// commands, which the command table calls. The commands live in the cmd_*.cpp files by group.
class Runner {
public:
    Runner(const Invocation& inv, const Environment& env, QTextStream& out, QTextStream& err)
        : inv(inv), env(env), out(out), err(err) {}

    int run();

    // The commands; each returns its exit code.
    int ports();
    int status();
    int locate();
    int key();
    int genrst();
    int rtcSet();
    int send();
    int gpoWrite();
    int gpoOut(std::uint8_t bits);
    int configGet();
    int configSet();
    int configSave();
    int configCompare();
    int mtc();
    int monitor();
    int watch();
    int serve();

    const Invocation& inv;

private:
    // The command on the open session; its exit code.
    int runCommand();
    int openSession();
    int sendOnly(const std::function<void()>& send, const QString& done);
    int finish(int code);
    // Why a port could not be opened; which is "input" or "output", remembered when the name
    // came from the panel's rx-9.ini.
    QString noSuchPort(const QString& which, const QString& name, bool remembered) const;

    const SetupCaptions& captions();
    std::vector<std::uint8_t> namedItems();
    // Runs the transfer's read and waits for it to end.
    const SetupTransfer::Outcome& readItems(const std::vector<std::uint8_t>& items, bool revision);
    const SetupTransfer::Outcome&
    restoreItems(const std::map<std::uint8_t, std::uint8_t>& changes,
                 const std::map<std::uint8_t, std::uint8_t>& expected);
    bool waitTransfer();
    QString itemLine(std::uint8_t item, std::uint8_t value);
    // Items with their values and captions, as --json prints them.
    QJsonArray itemsJson(const std::map<std::uint8_t, std::uint8_t>& values);
    QString missingText(const SetupTransfer::Outcome& o) const;
    int error(int code, const QString& text) {
        err << "rx9ctl: " << text << "\n";
        err.flush();
        return code;
    }

    const Environment& env;
    QTextStream& out;
    QTextStream& err;
    std::unique_ptr<UnitSession> session;
    // send: the typed message, checked.
    std::optional<ByteBuffer> typed;
    bool captionsRead = false;
    SetupCaptions loadedCaptions;
    bool transferDone = false;
};

} // namespace ctl
