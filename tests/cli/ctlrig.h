// Runs rx9ctl's own entry point against a MIDI service the test keeps, and collects its exit
// code and its two output streams.
#pragma once

#include "coreapp.h"
#include "cli/commandline.h"
#include "cli/run.h"
#include "midi/midiservice.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ctltest {

// One QCoreApplication for every test of the program, created before the first test runs.
using CoreEnvironment = testsupport::CoreEnvironment;

// Lends a service that outlives the program's run to it, and records what was sent.
class LentService : public MidiService {
public:
    explicit LentService(MidiService& inner) : inner(inner) {
        inner.setDataHandler([this](std::vector<std::uint8_t> b) { deliver(std::move(b)); });
    }
    ~LentService() override { inner.setDataHandler({}); }

    bool createClient(const std::string& name) override { return inner.createClient(name); }
    int createOutputPort(const std::string& name) override { return inner.createOutputPort(name); }
    int createInputPort(const std::string& name) override { return inner.createInputPort(name); }
    std::vector<MidiEndpointInfo> sources() override { return inner.sources(); }
    std::vector<MidiEndpointInfo> destinations() override { return inner.destinations(); }
    int connectSource(std::size_t index) override { return inner.connectSource(index); }
    void disconnectSource() override { inner.disconnectSource(); }
    int openDestination(std::size_t index) override { return inner.openDestination(index); }
    void closeDestination() override { inner.closeDestination(); }
    int send(const std::uint8_t* data, std::size_t size) override {
        sent.emplace_back(data, data + size);
        return inner.send(data, size);
    }

    static inline std::vector<std::vector<std::uint8_t>> sent;

private:
    MidiService& inner;
};

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program with args on service (given whether or not --simulate is among them, unless
// simulated is given for --simulate).
inline Result runCtl(const QStringList& args, MidiService& service,
                     ctl::Environment env = ctl::Environment(), MidiService* simulated = nullptr) {
    LentService::sent.clear();
    env.makeService = [&service, simulated](bool simulate) {
        return std::make_unique<LentService>(simulate && simulated ? *simulated : service);
    };
    if (env.definitionFile.isEmpty()) env.definitionFile = QStringLiteral(RX9_DEFINITION_FILE);
    env.settleMs = 20;
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = ctl::run(args, env, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace ctltest
