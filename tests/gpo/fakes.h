// A host that records what the GPO editor sends and answers the keypad, and a dialog handler
// that answers file dialogs and records messages.
#pragma once

#include "dialogs.h"
#include "gpohost.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <string>
#include <vector>

struct FakeHost : GpoHost {
    struct KeypadCall {
        QString start;
        bool clr2hours;
    };
    std::deque<std::optional<QString>> keypadAnswers;
    std::vector<KeypadCall> keypadCalls;
    QString mtcdisp = "00:00:00:00";
    QString locate = "00:00:00:00";
    QStringList locates;
    bool outputOpen = true;
    std::uint8_t outputs = 0;
    std::vector<ByteBuffer> sent;

    std::optional<QString> keypad(const QString& start, bool clr2hours) override {
        keypadCalls.push_back({start, clr2hours});
        if (keypadAnswers.empty()) return std::nullopt;
        auto a = keypadAnswers.front();
        keypadAnswers.pop_front();
        return a;
    }
    QString mtcdispCaption() const override { return mtcdisp; }
    QString lastlocate() const override { return locate; }
    void setLastlocate(const QString& tc) override { locate = tc; }
    void midilocate(const QString& tc) override { locates << tc; }
    bool midiOutputOpen() const override { return outputOpen; }
    void outlong(const ByteBuffer& mb) override { sent.push_back(mb); }
    std::uint8_t gpoutdata() const override { return outputs; }
};

struct FakeDialogs : DialogHandler {
    QStringList messages;
    QString openAnswer, saveAnswer;
    QString lastTitle, lastFilter, lastSuggested;

    FakeDialogs() { dialogs::setHandler(this); }
    ~FakeDialogs() override { dialogs::setHandler(nullptr); }

    void message(const QString& text) override { messages << text; }
    QString openFile(const QString& title, const QString&, const QString& filter,
                     const QString& suggested) override {
        lastTitle = title, lastFilter = filter, lastSuggested = suggested;
        return openAnswer;
    }
    QString saveFile(const QString& title, const QString&, const QString& filter,
                     const QString& suggested) override {
        lastTitle = title, lastFilter = filter, lastSuggested = suggested;
        return saveAnswer;
    }
};

inline ByteBuffer bytes(std::initializer_list<std::uint8_t> b) { return ByteBuffer(b); }

#include "qvsr.h"

#include <ostream>

// Failures show messages as hex dumps.
inline void PrintTo(const ByteBuffer& b, std::ostream* os) { *os << qvsr::mb2hex(b, b.size()); }
