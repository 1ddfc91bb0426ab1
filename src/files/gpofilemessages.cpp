// The GPO messages of a whole GPO event file.
#include "files/gpofilemessages.h"

#include "utils/qvsr.h"

namespace gpomsg {

namespace {

std::vector<QString> fields(const QString& line) {
    std::string rest = line.toStdString();
    std::vector<QString> out;
    while (!rest.empty())
        out.push_back(QString::fromStdString(qvsr::splittab(rest)));
    return out;
}

} // namespace

std::uint8_t rowmask(const QString& line) {
    const auto f = fields(line);
    std::vector<bool> checks(7, false);
    for (std::size_t k = 0; k < checks.size() && k + 2 < f.size(); ++k)
        checks[k] = f[k + 2].compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0;
    return maskbyte(checks);
}

QString rowlabel(const QString& line) {
    const auto f = fields(line);
    return f.empty() ? QString() : f.front();
}

FileMessages fileMessages(const GpoEventFile& file) {
    FileMessages m;
    if (file.events.size() > maxEvents) {
        m.problem = QStringLiteral("The event list holds %1 events; the RX-9 takes at most %2. "
                                   "Nothing was sent.")
                        .arg(file.events.size())
                        .arg(maxEvents);
        return m;
    }
    const QString locate = file.locate.value_or(QStringLiteral("00:00:00:00")).trimmed();
    const auto digits = tcdigits(locate.toStdString());
    if (!digits) {
        m.problem = QStringLiteral("The locate point \"%1\" is not a timecode the RX-9 takes "
                                   "(hours 00 to 23, plain ASCII). Nothing was sent.")
                        .arg(locate);
        return m;
    }
    std::array<std::uint8_t, 3> masks{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        if (i < static_cast<std::size_t>(file.config.size()))
            masks[i] = rowmask(file.config[static_cast<qsizetype>(i)]);
    for (qsizetype r = 0; r < file.events.size(); ++r) {
        const QString& line = file.events[r];
        const auto rec = record(rowlabel(line).trimmed().toStdString(), rowmask(line));
        if (!rec) {
            m.problem = QStringLiteral("The timecode \"%1\" of event %2 is not a timecode the RX-9 "
                                       "takes (hours 00 to 23, plain ASCII). Nothing was sent.")
                            .arg(rowlabel(line))
                            .arg(r + 1);
            m.events.clear();
            return m;
        }
        m.events.push_back(eventbody(static_cast<std::uint8_t>(r), *rec));
    }
    m.config = configbody(masks, static_cast<std::uint8_t>(file.events.size()), *digits);
    return m;
}

} // namespace gpomsg
