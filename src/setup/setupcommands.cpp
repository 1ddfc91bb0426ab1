// The three unit setup commands: file dialogs, difference list and messages over the transfer.
#include "setup/setupcommands.h"

#include "files/definitionfile.h"
#include "setup/setuptransfer.h"
#include "utils/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The item numbers are written in decimal in their given order, so {3, 17} becomes "3, 17".
QString itemList(const std::vector<std::uint8_t>& items) {
    QStringList out;
    for (std::uint8_t item : items)
        out << QString::number(item);
    return out.join(QStringLiteral(", "));
}

// Messages name only the file, not its folder.
QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

// Each file dialog starts in the home folder until a file has been chosen.
SetupCommands::SetupCommands(SetupTransfer& transfer_, const QString& definitionPath_,
                             QObject* parent)
    : QObject(parent), transfer(transfer_), definitionPath(definitionPath_),
      folder(QDir::homePath()) {
    // Every finished transfer runs the continuation that the running command registered with
    // afterRead.
    connect(&transfer, &SetupTransfer::finished, this, &SetupCommands::onFinished);
}

// The definition file is read once; without it the items carry no captions and a save holds
// items 0-71.
const SetupCaptions& SetupCommands::captions() {
    // captionsRead is set even when loading fails, so a missing or bad definition file is tried
    // only once and the default-constructed captions are returned from then on.
    if (!captionsRead) {
        DefinitionFile definition;
        if (definition.load(definitionPath.toStdString()) == DefinitionFile::Status::loaded)
            loadedCaptions = SetupCaptions(definition);
        captionsRead = true;
    }
    return loadedCaptions;
}

bool SetupCommands::startable() {
    // This refusal only shows a message and emits no commandEnded, unlike the output check below,
    // which ends the command through end.
    if (transfer.busy() || pending) {
        dialogs::message(QStringLiteral("A unit setup command is still waiting for the unit."));
        return false;
    }
    // The output check is skipped when no outputOpen callback is set.
    if (outputOpen && !outputOpen()) {
        end(QStringLiteral("Please select an output device."));
        return false;
    }
    return true;
}

QString SetupCommands::chooseFile(const char* title) {
    // The pointer itself is compared, so only the saveTitle constant selects the save dialog; any
    // other title, even with the same text, opens a file.
    const bool saving = title == saveTitle;
    QString path =
        saving ? dialogs::handler().saveFile(title, folder, filter, QStringLiteral("unit.rx9setup"))
               : dialogs::handler().openFile(title, folder, filter, QString());
    if (path.isEmpty()) return {};
    // A name saved without a suffix gets the setup file's.
    if (saving && QFileInfo(path).suffix().isEmpty()) path += QLatin1String(SetupFile::suffix);
    // The next dialog opens in the folder of the file just chosen; a cancelled dialog leaves the
    // folder unchanged.
    folder = QFileInfo(path).absolutePath();
    return path;
}

// Only one continuation is held, so it must be registered before the read or restore it waits for;
// startable refuses a second command while one is pending.
void SetupCommands::afterRead(std::function<void()> next) {
    pending = std::move(next);
}

void SetupCommands::onFinished() {
    // The continuation is moved out and cleared before it runs, so one that registers the next
    // step, as compared does before a restore, keeps that new continuation.
    auto next = std::move(pending);
    pending = nullptr;
    if (next) next();
}

// commandEnded is emitted even without a message, so a cancelled dialog or a declined send still
// ends the command.
void SetupCommands::end(const QString& message) {
    if (!message.isEmpty()) dialogs::message(message);
    emit commandEnded();
}

QString SetupCommands::missingText() const {
    const auto& o = transfer.outcome();
    QStringList parts;
    // With items 3 and 17 missing and no revision, the text reads "The unit did not answer for
    // items 3, 17 and the revision data."
    if (!o.missing.empty()) parts << QStringLiteral("items %1").arg(itemList(o.missing));
    if (o.revisionMissing) parts << QStringLiteral("the revision data");
    return QStringLiteral("The unit did not answer for %1.")
        .arg(parts.join(QStringLiteral(" and ")));
}

void SetupCommands::saveUnitSetup() {
    if (!startable()) return;
    const QString path = chooseFile(saveTitle);
    // The file is chosen before anything is read, so cancelling the dialog sends nothing to the
    // unit.
    if (path.isEmpty()) return end({});
    afterRead([this, path] { saved(path); });
    transfer.read(setupItems(captions()), true);
}

void SetupCommands::saved(const QString& path) {
    const auto& o = transfer.outcome();
    if (!o.ok) return end(missingText() + QStringLiteral(" Nothing was saved."));
    SetupFile file;
    file.revision = o.revision;
    file.definition = captions().version();
    // A set clock supplies the date text; otherwise the local time is written in ISO format.
    file.date =
        (clock ? clock() : QDateTime::currentDateTime().toString(Qt::ISODate)).toStdString();
    file.items = o.values;
    QString error;
    if (!file.save(path, captions(), &error))
        return end(QStringLiteral("%1 could not be written: %2").arg(fileName(path), error));
    end(QStringLiteral("Saved %1 items of the unit's setup to %2.")
            .arg(file.items.size())
            .arg(fileName(path)));
}

// On failure the command is already ended with the parse error, so the caller only has to return.
bool SetupCommands::readFile(const QString& path, const char* title, SetupFile& file) {
    const auto parsed = SetupFile::load(path);
    if (!parsed.ok) {
        end(QStringLiteral("%1: %2 cannot be used: %3. Nothing was sent.")
                .arg(QString::fromLatin1(title), fileName(path),
                     QString::fromStdString(parsed.error)));
        return false;
    }
    file = parsed.file;
    return true;
}

void SetupCommands::loadUnitSetup() {
    readAndCompare(loadTitle, true);
}

void SetupCommands::compareWithUnit() {
    readAndCompare(compareTitle, false);
}

// Reads a chosen file, then the unit's values of its items, and shows the differences (offering
// to send them for a load).
void SetupCommands::readAndCompare(const char* title, bool offerToSend) {
    if (!startable()) return;
    const QString path = chooseFile(title);
    SetupFile file;
    if (path.isEmpty()) return end({});
    if (!readFile(path, title, file)) return;
    // The lambda holds its own copy of the parsed file while the unit is read.
    afterRead([this, path, file, offerToSend] { compared(path, file, offerToSend); });
    std::vector<std::uint8_t> items;
    // Only the items the file holds are read from the unit.
    for (const auto& [item, value] : file.items)
        items.push_back(item);
    transfer.read(items, false);
}

QStringList SetupCommands::differenceHeaders() {
    return {QStringLiteral("Item"), QStringLiteral("Setting"), QStringLiteral("Unit now"),
            QStringLiteral("File")};
}

QList<QStringList> SetupCommands::differenceRows(const std::vector<SetupDifference>& differences) {
    const SetupCaptions& c = captions();
    QList<QStringList> rows;
    for (const auto& d : differences) {
        // The columns follow differenceHeaders: the number, the caption, the unit's value, then
        // the file's value.
        rows << QStringList{QString::number(d.item), QString::fromStdString(c.itemCaption(d.item)),
                            QString::fromStdString(describeValue(c, d.item, d.unitValue)),
                            QString::fromStdString(describeValue(c, d.item, d.fileValue))};
    }
    return rows;
}

void SetupCommands::compared(const QString& path, const SetupFile& file, bool offerToSend) {
    const char* title = offerToSend ? loadTitle : compareTitle;
    const auto& o = transfer.outcome();
    if (!o.ok) {
        return end(QStringLiteral("%1: %2 Nothing was %3.")
                       .arg(QString::fromLatin1(title), missingText(),
                            offerToSend ? QStringLiteral("sent") : QStringLiteral("compared")));
    }
    const auto differences = setupDifferences(file, o.values);
    if (differences.empty()) {
        return end(QStringLiteral("The unit matches %1: no item differs.").arg(fileName(path)));
    }
    const QString text = QStringLiteral("Items of %1 that differ from the unit: %2 of %3.")
                             .arg(fileName(path))
                             .arg(differences.size())
                             .arg(file.items.size());
    const bool send = dialogs::handler().showTable(
        QString::fromLatin1(title), text, differenceHeaders(), differenceRows(differences),
        offerToSend ? QStringLiteral("Send to Unit") : QString());
    // Compare never sends, and a declined table ends the command silently.
    if (!offerToSend || !send) return end({});

    // Only the differing items are sent, each with the file's value, while the file's full item
    // set goes along as well.
    std::map<std::uint8_t, std::uint8_t> changes;
    for (const auto& d : differences)
        changes[d.item] = d.fileValue;
    afterRead([this, path, file] { restored(path, file); });
    transfer.restore(changes, file.items);
}

void SetupCommands::restored(const QString& path, const SetupFile& file) {
    const auto& o = transfer.outcome();
    if (o.ok) {
        // The plural follows the count: 1 gives "1 changed item" and 3 gives "3 changed items".
        return end(QStringLiteral("Sent %1 changed item%2; the unit now holds every item of %3.")
                       .arg(o.sent)
                       .arg(o.sent == 1 ? QString() : QStringLiteral("s"))
                       .arg(fileName(path)));
    }
    QStringList lines;
    lines << QStringLiteral("The setup from %1 was not fully restored.").arg(fileName(path));
    if (!o.missing.empty())
        lines << QStringLiteral("The unit stopped answering: items %1 did not come back.")
                     .arg(itemList(o.missing));
    if (!o.notTaken.empty()) {
        QStringList items;
        const SetupCaptions& c = captions();
        // at() throws when an item is missing, so every item in notTaken must be present both in
        // the unit's values and in the file.
        for (std::uint8_t item : o.notTaken) {
            items << QStringLiteral("%1 (unit has %2, file has %3)")
                         .arg(QString::fromStdString(describeItem(c, item)),
                              QString::fromStdString(describeValue(c, item, o.values.at(item))),
                              QString::fromStdString(describeValue(c, item, file.items.at(item))));
        }
        lines
            << QStringLiteral("Items that did not take: %1.").arg(items.join(QStringLiteral("; ")));
    }
    // The failure details become one message with one sentence per line.
    end(lines.join(QLatin1Char('\n')));
}
