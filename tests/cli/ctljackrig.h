// Runs rx9ctl's own entry point on its RtMidi transport over the private JACK server, against
// the rx9sim program's ports as a user names them.
#pragma once

#include "ctlrig.h"
#include "simprocess.h"

#include "midi/rtmidiservice.h"

namespace ctltest {

inline Result runOnJack(const QStringList& args) {
    ctl::Environment env;
    env.makeService = [](bool) {
        return std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK});
    };
    env.definitionFile = QStringLiteral(RX9_DEFINITION_FILE);
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = ctl::run(QStringList{"--in", SimProcess::sourceDisplayName(), "--out",
                                  SimProcess::destinationDisplayName()} +
                          args,
                      env, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace ctltest
