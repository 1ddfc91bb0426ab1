// Reads the configuration-definition file: the version text and the menu lines of both sections.
#include "files/definitionfile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The word a header line acts on: the text before its first tab without surrounding blanks,
// or the whole line, blanks and all, when it has no tab.
std::string_view headerWord(std::string_view line) {
    const auto tab = line.find('\t');
    return tab == std::string_view::npos ? line : trimBlanks(line.substr(0, tab));
}

} // namespace

DefinitionFile::Status DefinitionFile::load(const std::filesystem::path& path) {
    read({});
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Status::notFound;
    if (std::filesystem::is_directory(path, ec)) return Status::unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::unreadable;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Status::unreadable;
    read(text);
    return Status::loaded;
}

// Line kinds: blank (nothing but blanks) is skipped; a line whose very first character is "["
// is a header; anything else is a menu line of the current section:
//   [Version]<tab>text   the version text (the section does not change)
//   [Norm]               menu lines go to the normal list
//   [Advan]              menu lines go to the advanced list
//   [End], any other     menu lines are dropped up to the next [Norm] or [Advan]
void DefinitionFile::read(std::string_view text) {
    norm.clear();
    advan.clear();
    versionText.clear();
    versionSeen = false;
    dropped = 0;

    std::vector<std::string>* section = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        // Captions are UTF-8; a byte-order mark in front of a line is not part of it. Not only
        // the file's first line may have one (files joined into one): left in place it would
        // hide a header, and the menus (which read the line as Qt text, where a leading mark
        // drops out) would set another item than the setup file names.
        while (line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (pos < text.size() && text[pos++] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;

        if (trimBlanks(line).empty()) continue;
        if (line.front() == '[') {
            const std::string_view word = headerWord(line);
            if (equalsIgnoringCase(word, "[Version]")) {
                const auto tab = line.find('\t');
                versionText = tab == std::string_view::npos ? std::string()
                                                            : std::string(line.substr(tab + 1));
                versionSeen = true;
            } else if (equalsIgnoringCase(word, "[Norm]")) {
                section = &norm;
            } else if (equalsIgnoringCase(word, "[Advan]")) {
                section = &advan;
            } else {
                section = nullptr;
            }
            continue;
        }
        if (section)
            section->emplace_back(line);
        else
            ++dropped;
    }
}

std::string DefinitionFile::message(Status status, const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    switch (status) {
    case Status::loaded:
        return {};
    case Status::notFound:
        return name + " Not Found";
    case Status::unreadable:
        return name + " could not be read";
    }
    return {};
}
