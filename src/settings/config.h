// The preferences store: a fixed table of key/value pairs mirrored line by line in rx-9.ini.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// What the preferences need of a window to save and restore its place. Windows implement it
// (or wrap themselves in a small adapter), so the store itself never touches a widget.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setLeft(int left) = 0;
    virtual void setTop(int top) = 0;
    virtual void setWidth(int width) = 0;
    virtual void setHeight(int height) = 0;
};

class config {
public:
    static constexpr int pairCount = 128;
    static constexpr int entryCount = 2 * pairCount;
    // A restored window never goes higher than this, so its title bar stays below the menu bar.
    static constexpr int minimumTop = 30;

    // folder: where the preferences file lies; empty means the folder the program runs from.
    explicit config(const QString& folder = QString());

    // Empties the table and loads base name + ".ini" from the folder, if it exists.
    void initconfig(const QString& baseName);

    // The pair holding key, or else the first free pair; -1 when the key is absent and every
    // pair is taken. Sets cfound.
    int findconfig(const QString& key);
    // The stored value; empty when the key is absent.
    QString getstring(const QString& key);
    // The decimal number at the start of the stored value (0 if none); -1 when the key is absent.
    std::int32_t getint(const QString& key);

    // Stores value under key and rewrites the file when the value changed. Returns false when
    // the value was refused: an empty key, a key or value holding a line break (the file keeps
    // one entry per line), or a new key when all pairs are taken. A refused value leaves the
    // table and the file as they were.
    bool putconfig(const QString& key, const QString& value);
    bool putconfig(const QString& key, std::int32_t value);
    bool putstring(const QString& key, const QString& text) { return putconfig(key, text); }

    void getwindowpoz(WindowPlacement& window, const QString& baseName);
    void putwindowpoz(const WindowPlacement& window, const QString& baseName);

    // Rewrites the whole file atomically: on any failure the previous file stays whole and
    // false is returned. The table is never changed by a failed save.
    bool saveconfig();

    const std::array<QString, entryCount>& parray() const { return entries; }
    bool cfound() const { return found; }
    // The full path of the preferences file; empty before initconfig.
    QString filename() const { return path; }
    // How many times the file has been written successfully.
    int writeCount() const { return writes; }

private:
    QString folder;
    QString path;
    std::array<QString, entryCount> entries;
    bool found = false;
    int writes = 0;
};
