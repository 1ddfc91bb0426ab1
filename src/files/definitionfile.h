// Reads the configuration-definition file: the version text and the menu lines of both sections.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class DefinitionFile {
public:
    enum class Status { loaded, notFound, unreadable };

    // The name the file is looked up by, in the folder that holds the program.
    static constexpr std::string_view fileName = "RX-9.qvf";

    // Reads the file at path, replacing everything read before. On notFound or unreadable both
    // lists are empty and no version was read; the caller shows message() once.
    Status load(const std::filesystem::path& path);
    // The same for contents already in memory (UTF-8 text with CR, LF or CR LF line ends).
    void read(std::string_view text);

    // Menu lines exactly as read (not trimmed), in file order.
    const std::vector<std::string>& normmenuarray() const { return norm; }
    const std::vector<std::string>& advanmenuarray() const { return advan; }
    // The text after the first tab of the last version line; empty when there was none.
    const std::string& version() const { return versionText; }
    // True once a version line was read (its text may still be empty).
    bool hasVersion() const { return versionSeen; }
    // Menu lines that were outside any section, or after "[End]" or an unknown header.
    int droppedLines() const { return dropped; }

    // The text the user is shown for a failed load: the file's name followed by " Not Found"
    // (or " could not be read" when it exists but cannot be opened). Empty for loaded.
    static std::string message(Status status, const std::filesystem::path& path);

private:
    std::vector<std::string> norm;
    std::vector<std::string> advan;
    std::string versionText;
    bool versionSeen = false;
    int dropped = 0;
};
