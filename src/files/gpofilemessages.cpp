// The check of a whole GPO event file and the GPO messages it makes.
#include "files/gpofilemessages.h"

#include "utils/qvsr.h"

namespace gpomsg {

namespace {

// A configuration or event row: label or time, description, seven marks.
constexpr int rowFields = 9;
// outputCount is the number of marks in a row, one per output.
constexpr int outputCount = 7;
// The 1-based file line of event 0: three configuration rows, the locate point and the names come
// first.
constexpr int firstEventLine = 6;

// Each qvsr::splittab call takes the next field off the front of rest, and the loop runs until
// rest is empty. An empty line therefore yields no fields at all.
std::vector<QString> fields(const QString& line) {
    std::string rest = line.toStdString();
    std::vector<QString> out;
    while (!rest.empty())
        out.push_back(QString::fromStdString(qvsr::splittab(rest)));
    return out;
}

// Text from the file as a message shows it: control characters (a binary file, escape
// sequences) and invisible format characters become "?", and a long text is cut.
// The protocol's check of a time, in the file's terms.
std::optional<QString> timecodeProblem(const QString& text) {
    const auto p = gpomsg::timecodeProblem(text.toStdString());
    if (!p) return std::nullopt;
    return QString::fromStdString(*p);
}

// Shows at most 40 characters, with "..." after a longer text. A 45-character text shows its first
// 40 characters and then "...".
QString quoted(const QString& text) {
    constexpr qsizetype longest = 40;
    QString shown = text.left(longest);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar('?');
    if (text.size() > longest) shown += QStringLiteral("...");
    return u'"' + shown + u'"';
}

// The marks of a row, fields 3 to 9: "X" (either case) or blank.
std::optional<QString> markProblem(const std::vector<QString>& f, const QString& row) {
    // More than nine fields are refused. Fewer are allowed, and the missing marks count as blank.
    if (f.size() > rowFields)
        return QStringLiteral("%1 has %2 fields; a row has a label or time, a description and "
                              "seven marks")
            .arg(row)
            .arg(f.size());
    // Marks start at field 2, and the message numbers them k - 1. A bad field 4 is reported as
    // "mark 3".
    for (std::size_t k = 2; k < f.size(); ++k) {
        const QString mark = f[k].trimmed();
        if (!mark.isEmpty() && mark.compare(QStringLiteral("X"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("mark %1 of %2 is %3; a mark is X or blank")
                .arg(k - 1)
                .arg(row, quoted(f[k]));
    }
    return std::nullopt;
}

} // namespace

// Field k + 2 sets check k when it is "X" in either case, and missing fields leave it unset.
// Example: "t\td\tX\t\tx" gives checks 1,0,1,0,0,0,0 and mask 5.
std::uint8_t rowmask(const QString& line) {
    const auto f = fields(line);
    std::vector<bool> checks(outputCount, false);
    for (std::size_t k = 0; k < checks.size() && k + 2 < f.size(); ++k)
        checks[k] = f[k + 2].compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0;
    return maskbyte(checks);
}

QString rowlabel(const QString& line) {
    const auto f = fields(line);
    return f.empty() ? QString() : f.front();
}

// Works in file order (configuration rows, locate point, names, events) and stops at the first
// fault.
std::optional<FileProblem> fileProblem(const GpoEventFile& file) {
    static const char* const labels[3] = {"Pulse/Latch", "Clear On Stop", "GPI Mask"};
    for (int i = 0; i < 3; ++i) {
        const int line = i + 1;
        const QString row = QStringLiteral("the \"%1\" row").arg(QString::fromLatin1(labels[i]));
        // A file with fewer than three configuration lines is reported at the first missing line,
        // i + 1.
        if (i >= file.config.size())
            return FileProblem{line, QStringLiteral("the file ends before %1").arg(row)};
        const auto f = fields(file.config[i]);
        const QString label = f.empty() ? QString() : f.front().trimmed();
        // The label is trimmed and compared without regard to letter case.
        if (label.compare(QString::fromLatin1(labels[i]), Qt::CaseInsensitive) != 0)
            return FileProblem{line, QStringLiteral("expected the \"%1\" configuration row, found "
                                                    "%2 (a GPO event file begins with the rows "
                                                    "Pulse/Latch, Clear On Stop and GPI Mask)")
                                         .arg(QString::fromLatin1(labels[i]), quoted(label))};
        if (const auto p = markProblem(f, row)) return FileProblem{line, *p};
    }
    if (!file.locate)
        return FileProblem{4, QStringLiteral("the file ends before the locate point")};
    const QString locate = file.locate->trimmed();
    if (const auto p = timecodeProblem(locate))
        return FileProblem{4, QStringLiteral("the locate point %1 %2").arg(quoted(locate), *p)};
    if (!file.names) return FileProblem{5, QStringLiteral("the file ends before the output names")};
    // The names line may have fewer than seven fields. Only more than seven are refused.
    if (const auto n = fields(*file.names).size(); n > outputCount)
        return FileProblem{5, QStringLiteral("the output names line has %1 fields; the unit has "
                                             "seven outputs")
                                  .arg(n)};
    for (qsizetype r = 0; r < file.events.size(); ++r) {
        const int line = firstEventLine + static_cast<int>(r);
        // Reported at the line of the first excess event, firstEventLine + maxEvents, while the
        // message gives the total count.
        if (r >= maxEvents)
            return FileProblem{line, QStringLiteral("the file holds %1 events; the RX-9 takes at "
                                                    "most %2")
                                         .arg(file.events.size())
                                         .arg(maxEvents)};
        const auto f = fields(file.events[r]);
        const QString time = f.empty() ? QString() : f.front().trimmed();
        // A blank time is refused before the form check, with its own message that explains how an
        // event line starts.
        if (time.isEmpty())
            return FileProblem{line, QStringLiteral("the event has no time; an event line starts "
                                                    "with its time HH:MM:SS:FF")};
        if (const auto p = timecodeProblem(time))
            return FileProblem{line, QStringLiteral("the event time %1 %2").arg(quoted(time), *p)};
        if (const auto p = markProblem(f, QStringLiteral("the event")))
            return FileProblem{line, *p};
    }
    return std::nullopt;
}

// When a problem is found, only problem is filled, and config and events stay empty.
FileMessages fileMessages(const GpoEventFile& file) {
    FileMessages m;
    if (const auto p = fileProblem(file)) {
        m.problem = QStringLiteral("line %1: %2. Nothing was sent.").arg(p->line).arg(p->what);
        return m;
    }
    std::array<std::uint8_t, 3> masks{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        masks[i] = rowmask(file.config[static_cast<qsizetype>(i)]);
    for (qsizetype r = 0; r < file.events.size(); ++r) {
        const QString& line = file.events[r];
        // The check above leaves only whole times, which always make a record.
        const auto rec = record(rowlabel(line).trimmed().toStdString(), rowmask(line));
        // The event's index is its row number as one byte.
        m.events.push_back(eventbody(static_cast<std::uint8_t>(r), rec.value()));
    }
    // The count byte is the number of events. fileProblem has accepted the locate point as a time,
    // so tcdigits yields digits.
    m.config = configbody(masks, static_cast<std::uint8_t>(file.events.size()),
                          tcdigits(file.locate->trimmed().toStdString()).value());
    return m;
}

} // namespace gpomsg
