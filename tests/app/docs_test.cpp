// The user documents against the program: the rx-9.ini examples of docs/preferences.md load
// through the preferences store as they say, and the manual pages point to one another.
#include "settings/config.h"
#include "settings/remotesettingsstore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QString readText(const QString& relative) {
    QFile f(QDir(QStringLiteral(RX9_SOURCE_DIR)).filePath(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The bodies of the fenced code blocks, each without its fences.
QStringList fencedBlocks(const QString& markdown) {
    QStringList blocks;
    static const QRegularExpression fence(QStringLiteral("```[^\\n]*\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto it = fence.globalMatch(markdown); it.hasNext();)
        blocks << it.next().captured(1);
    return blocks;
}

TEST(Docs, EveryRx9IniExampleLoadsAsTheKeysAndValuesItShows) {
    const QString doc = readText(QStringLiteral("docs/preferences.md"));
    ASSERT_FALSE(doc.isEmpty());
    // The keys the table documents, by their backticked names in its first column.
    QStringList documented;
    static const QRegularExpression row(QStringLiteral("^\\| `([a-z_]+)`(?:, `([a-z_]+)`)?"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(doc); it.hasNext();) {
        const auto m = it.next();
        documented << m.captured(1);
        if (m.hasCaptured(2)) documented << m.captured(2);
    }
    EXPECT_EQ(documented,
              (QStringList{"minport", "moutport", "configw_left", "configw_top", "kbd_left",
                           "kbd_top", "tcstopms", "tcdriftppm", "tclogdays", "midiio_hide",
                           "midiio_fold", "midiio_time", "remote_on", "remote_port", "remote_bind",
                           "remote_allow", "remote_control"}));

    const QStringList examples = fencedBlocks(doc);
    ASSERT_GE(examples.size(), 3);
    for (const QString& example : examples) {
        SCOPED_TRACE(example.toStdString());
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("rx-9.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(example.toUtf8());
        ini.close();
        config prefs(dir.path());
        prefs.initconfig(QStringLiteral("rx-9"));
        const QStringList lines = example.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size() % 2, 0);
        for (qsizetype k = 0; k + 1 < lines.size(); k += 2) {
            EXPECT_TRUE(documented.contains(lines[k])) << lines[k].toStdString();
            EXPECT_EQ(prefs.getstring(lines[k]), lines[k + 1]);
            EXPECT_TRUE(prefs.cfound());
            if (lines[k].endsWith(QStringLiteral("_left")) ||
                lines[k].endsWith(QStringLiteral("_top"))) {
                EXPECT_GE(prefs.getint(lines[k]), 0);
            }
        }
        // A remote-control example is taken by the panel as it stands, no value replaced by its
        // default.
        if (example.contains(QStringLiteral("remote_"))) {
            config saved(dir.path());
            saved.initconfig(QStringLiteral("rx-9"));
            remoteprefs::save(saved, remoteprefs::load(prefs));
            for (qsizetype k = 0; k + 1 < lines.size(); k += 2)
                EXPECT_EQ(saved.getstring(lines[k]), lines[k + 1]) << lines[k].toStdString();
        }
    }

    // The one-line command writes exactly the first example.
    static const QRegularExpression printfLine(QStringLiteral("printf '([^']*)' > rx-9.ini"));
    const auto m = printfLine.match(doc);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).replace(QStringLiteral("\\n"), QStringLiteral("\n")), examples[0]);
}

// The SEE ALSO section of each manual page names the other programs.
TEST(Docs, ManualPagesNameEachOtherUnderSeeAlso) {
    const struct {
        const char* page;
        QStringList names;
    } pages[] = {
        {"docs/man/rx9panel.1", {"rx9ctl", "rx9sim"}},
        {"docs/man/rx9ctl.1", {"rx9panel", "rx9sim"}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        const QString text = readText(QString::fromLatin1(p.page));
        const qsizetype from = text.indexOf(QStringLiteral(".SH SEE ALSO"));
        ASSERT_GE(from, 0);
        const qsizetype to = text.indexOf(QStringLiteral("\n.SH"), from + 1);
        const QString seeAlso = text.mid(from, to < 0 ? -1 : to - from);
        for (const QString& name : p.names)
            EXPECT_TRUE(seeAlso.contains(QStringLiteral(".BR ") + name + QStringLiteral(" (1)")))
                << name.toStdString();
    }
}

} // namespace
