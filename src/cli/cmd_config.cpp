// rx9ctl's configuration commands: read, set, save, load and compare the unit's items.
#include "cli/runner.h"

#include "files/definitionfile.h"

#include <QFileInfo>

namespace ctl {

// Reads the definition file on the first call only. The flag is set before loading, so a failed
// load is neither retried nor reported a second time, and later calls return the same captions.
// After a failure, loadedCaptions is left as it was, and every caption lookup in these commands
// goes through it.
const SetupCaptions& Runner::captions() {
    if (!captionsRead) {
        captionsRead = true;
        DefinitionFile definition;
        const auto st = definition.load(env.definitionFile.toStdString());
        if (st == DefinitionFile::Status::loaded)
            loadedCaptions = SetupCaptions(definition);
        else
            err << "rx9ctl: " << q(DefinitionFile::message(st, env.definitionFile.toStdString()))
                << "; items are shown without captions.\n";
    }
    return loadedCaptions;
}

// The items the definition file names; without one, those a saved setup always holds.
std::vector<std::uint8_t> Runner::namedItems() {
    // Falls back to setupItems when the captions name no items.
    const auto named = captions().items();
    return named.empty() ? setupItems(captions()) : named;
}

// The wait is bounded at 600000 ms, which is ten minutes. The result is the flag itself, so false
// means that bound ran out before the transfer ended.
bool Runner::waitTransfer() {
    // The transfer always ends by itself: after each reply or its own time-outs.
    session->waitFor([this] { return transferDone; }, 600000);
    return transferDone;
}

const SetupTransfer::Outcome& Runner::readItems(const std::vector<std::uint8_t>& items,
                                                bool revision) {
    // Cleared before the transfer starts, so a flag left true by an earlier transfer cannot end
    // this wait at once.
    transferDone = false;
    session->transfer().read(items, revision);
    waitTransfer();
    return session->transfer().outcome();
}

// changes is what goes to the unit and expected is what the unit should hold afterwards. configSet
// passes the same one-item map as both, while configCompare sends only the differing items but
// checks against every item of the file.
const SetupTransfer::Outcome&
Runner::restoreItems(const std::map<std::uint8_t, std::uint8_t>& changes,
                     const std::map<std::uint8_t, std::uint8_t>& expected) {
    transferDone = false;
    session->transfer().restore(changes, expected);
    waitTransfer();
    return session->transfer().outcome();
}

// Example: item 5 holding 2, with the value caption "On", gives the item's description, then " = 2
// (On)". The parenthesis is left out when the value has no caption.
QString Runner::itemLine(std::uint8_t item, std::uint8_t value) {
    const std::string vc = captions().valueCaption(item, value);
    return q(describeItem(captions(), item)) + QStringLiteral(" = ") + QString::number(value) +
           (vc.empty() ? QString() : QStringLiteral(" (") + q(vc) + u')');
}

// One object per item, in ascending item order because the values come from a std::map.
QJsonArray Runner::itemsJson(const std::map<std::uint8_t, std::uint8_t>& values) {
    QJsonArray a;
    for (const auto& [item, value] : values) {
        QJsonObject i;
        i[QStringLiteral("item")] = item;
        i[QStringLiteral("caption")] = q(captions().itemCaption(item));
        i[QStringLiteral("value")] = value;
        i[QStringLiteral("valueCaption")] = q(captions().valueCaption(item, value));
        a.append(i);
    }
    return a;
}

// Example: missing items 3 and 7 plus revisionMissing give "The unit did not answer in time for
// items 3, 7 and the revision data." A single item reads "item 3", and with neither the sentence
// ends after "in time".
QString Runner::missingText(const SetupTransfer::Outcome& o) const {
    QStringList parts;
    if (!o.missing.empty()) {
        QStringList items;
        for (auto i : o.missing)
            items << QString::number(i);
        parts << (items.size() == 1 ? QStringLiteral("item ") : QStringLiteral("items ")) +
                     items.join(QStringLiteral(", "));
    }
    if (o.revisionMissing) parts << QStringLiteral("the revision data");
    if (parts.isEmpty()) return QStringLiteral("The unit did not answer in time.");
    return QStringLiteral("The unit did not answer in time for %1.")
        .arg(parts.join(QStringLiteral(" and ")));
}

int Runner::configGet() {
    // Items named on the command line win; otherwise the definition's items are read, without the
    // revision.
    const auto items = inv.items.empty() ? namedItems() : inv.items;
    const auto& o = readItems(items, false);
    // Whatever values did arrive are printed even on a partial read, and only the exit code then
    // reports what was missing.
    if (inv.json) {
        out << json(itemsJson(o.values));
    } else {
        for (const auto& [item, value] : o.values)
            out << itemLine(item, value) << "\n";
    }
    return o.ok ? exitOk : error(exitNoAnswer, missingText(o));
}

int Runner::configSet() {
    // Only the first item is used, paired with inv.value.
    const std::uint8_t item = inv.items.front();
    const std::map<std::uint8_t, std::uint8_t> want{{item, inv.value}};
    const auto& o = restoreItems(want, want);
    if (!o.missing.empty()) return error(exitNoAnswer, missingText(o));
    // values.at needs the outcome to hold a value for each item it lists as not taken, so the
    // message can show what the unit kept.
    if (!o.notTaken.empty())
        return error(exitNoAnswer, QStringLiteral("The unit did not take the value: it holds %1.")
                                       .arg(itemLine(item, o.values.at(item))));
    // Prints the requested value, which at this point the unit has taken.
    out << itemLine(item, inv.value) << "\n";
    return exitOk;
}

int Runner::configSave() {
    // Reads every item of a saved setup together with the revision data. Any missing answer stops
    // the command before a file is written.
    const auto& o = readItems(setupItems(captions()), true);
    if (!o.ok) return error(exitNoAnswer, missingText(o) + QStringLiteral(" Nothing was saved."));
    SetupFile file;
    file.revision = o.revision;
    file.definition = captions().version();
    file.date = env.now().toString(Qt::ISODate).toStdString();
    file.items = o.values;
    QString why;
    if (!file.save(inv.file, captions(), &why))
        return error(exitBadFile, QStringLiteral("%1 could not be written: %2").arg(inv.file, why));
    // Goes to the error stream, so the standard output stays empty for this command.
    err << "Saved " << file.items.size() << " items of the unit's setup to " << inv.file << ".\n";
    return exitOk;
}

// config load and config diff: the file's items that differ from the unit, sent unless only
// compared.
int Runner::configCompare() {
    const auto parsed = SetupFile::load(inv.file);
    if (!parsed.ok)
        return error(exitBadFile, QStringLiteral("%1 cannot be used: %2. Nothing was sent.")
                                      .arg(inv.file, q(parsed.error)));
    const SetupFile& file = parsed.file;
    std::vector<std::uint8_t> items;
    // The items are read in the file's order, which is ascending because file.items is a std::map.
    for (const auto& [item, value] : file.items)
        items.push_back(item);
    const auto& o = readItems(items, false);
    // A read with gaps stops here, before anything is compared or sent.
    if (!o.ok) return error(exitNoAnswer, missingText(o) + QStringLiteral(" Nothing was sent."));
    const auto differences = setupDifferences(file, o.values);
    if (inv.json) {
        QJsonArray a;
        for (const auto& d : differences) {
            QJsonObject i;
            i[QStringLiteral("item")] = d.item;
            i[QStringLiteral("caption")] = q(captions().itemCaption(d.item));
            i[QStringLiteral("unit")] = d.unitValue;
            i[QStringLiteral("unitCaption")] = q(captions().valueCaption(d.item, d.unitValue));
            i[QStringLiteral("file")] = d.fileValue;
            i[QStringLiteral("fileCaption")] = q(captions().valueCaption(d.item, d.fileValue));
            a.append(i);
        }
        out << json(a);
    } else {
        for (const auto& d : differences)
            out << q(describeItem(captions(), d.item)) << ": unit "
                << q(describeValue(captions(), d.item, d.unitValue)) << ", file "
                << q(describeValue(captions(), d.item, d.fileValue)) << "\n";
    }
    // Flushed before the error stream is written, so the listing comes before the summary when
    // both go to one terminal.
    out.flush();
    const QString name = QFileInfo(inv.file).fileName();
    if (differences.empty()) {
        err << "The unit matches " << name << ": no item differs.\n";
        return exitOk;
    }
    // config diff and --dry-run both stop after listing. A diff with differences returns
    // exitDifference for scripts, and a dry run returns exitOk.
    if (inv.command == Command::configDiff || inv.dryRun) {
        err << differences.size() << " of " << file.items.size() << " items of " << name
            << " differ from the unit"
            << (inv.dryRun ? QStringLiteral("; nothing was sent (--dry-run).\n")
                           : QStringLiteral(".\n"));
        // A pre-show check fails on any difference; a dry run only lists what load would send.
        return inv.command == Command::configDiff ? exitDifference : exitOk;
    }
    std::map<std::uint8_t, std::uint8_t> changes;
    for (const auto& d : differences)
        changes[d.item] = d.fileValue;
    // Only the differing items are sent, but the whole file is passed as expected, so the
    // restore's outcome covers every item of the file.
    const auto& r = restoreItems(changes, file.items);
    if (r.ok) {
        err << "Sent " << r.sent << " changed item" << (r.sent == 1 ? "" : "s")
            << "; the unit now holds every item of " << name << ".\n";
        return exitOk;
    }
    // The return values of these error calls are dropped; the command's result is the exitNoAnswer
    // at the end.
    error(exitNoAnswer, QStringLiteral("The setup from %1 was not fully restored.").arg(name));
    if (!r.missing.empty()) error(exitNoAnswer, missingText(r));
    // Each item the unit refused is shown with the unit's value and the file's value. Both at()
    // calls need the item to be present in those maps.
    for (auto item : r.notTaken)
        error(exitNoAnswer, QStringLiteral("Did not take: %1 (unit has %2, file has %3).")
                                .arg(q(describeItem(captions(), item)),
                                     q(describeValue(captions(), item, r.values.at(item))),
                                     q(describeValue(captions(), item, file.items.at(item)))));
    return exitNoAnswer;
}

} // namespace ctl
