// Full disks for the tests of the panel's saves: a small tmpfs filled to its last page (Linux,
// needs root) and a per-process file size limit that makes a growing write fail (any Unix).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/resource.h>
#define RX9_HAS_FILE_SIZE_LIMIT 1
#endif
#if defined(__linux__)
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

#if defined(RX9_HAS_FILE_SIZE_LIMIT)
// While it lives, every write that grows a file past limit bytes fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};
#endif

// A tmpfs of sixteen pages mounted over a fresh temporary folder while the object lives.
class SmallTmpfs {
public:
    SmallTmpfs() {
#if defined(__linux__)
        if (!dir.isValid()) {
            why = "no temporary folder to mount on";
            return;
        }
        if (::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
            why = std::string("mounting a small tmpfs was refused (") + std::strerror(errno) +
                  "); it needs root";
            return;
        }
        mounted = true;
#else
        why = "mounting a small tmpfs needs Linux";
#endif
    }
    ~SmallTmpfs() {
#if defined(__linux__)
        if (mounted) ::umount2(dir.path().toLocal8Bit().constData(), MNT_DETACH);
#endif
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool ok() const {
        return mounted;
    }
    // Why the file system could not be mounted.
    const std::string& reason() const {
        return why;
    }
    QString folder() const {
        return dir.path();
    }
    QString filePath(const QString& name) const {
        return dir.filePath(name);
    }
    // The files in the folder, the filler included.
    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Takes every free page, so that the next write of any size fails with "no space".
    // Returns false when the file system did not fill up.
    bool fill() {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'f');
        for (int i = 0; i < 1024; ++i)
            if (filler.write(block) != block.size() || !filler.flush()) return true;
        return false;
    }

private:
    QTemporaryDir dir;
    bool mounted = false;
    std::string why;
};
