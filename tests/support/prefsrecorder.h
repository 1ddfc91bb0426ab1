// The preferences the port layer reads and writes ("minport", "moutport"), kept in a map.
#pragma once

#include "midi/midilinks.h"

#include <QMap>
#include <QString>

struct PrefsRecorder : MidiPreferences {
    QMap<QString, QString> values;
    int writes = 0;
    QString getstring(const QString& key) override { return values.value(key); }
    void putstring(const QString& key, const QString& value) override {
        values[key] = value;
        ++writes;
    }
};
