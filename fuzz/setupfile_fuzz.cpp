// The unit setup file as a user may have edited it: parse, and for a file that parses, write it
// with the definition file's captions and parse it again; the items and header must come back.
//
// Input: the setup file's text, read with the shipped definition file's captions; or, when it
// begins with a zero byte, a definition file's text up to the next zero byte, then the setup's.
#include "fuzzcheck.h"

#include "files/definitionfile.h"
#include "files/setupfile.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DefinitionFile shipped = [] {
        DefinitionFile d;
        FUZZ_CHECK(d.load(RX9_DEFINITION_FILE) == DefinitionFile::Status::loaded,
                   "the shipped definition file is missing");
        return d;
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    DefinitionFile own;
    const DefinitionFile* def = &shipped;
    if (!text.empty() && text.front() == '\0') {
        text.remove_prefix(1);
        const auto zero = text.find('\0');
        own.read(text.substr(0, zero));
        text = zero == std::string_view::npos ? std::string_view() : text.substr(zero + 1);
        def = &own;
    }
    const SetupCaptions captions(*def);

    const SetupFile::ParseResult first = SetupFile::parse(text);
    if (!first.ok) {
        FUZZ_CHECK(!first.error.empty(), "a refused file without a reason");
        FUZZ_CHECK(first.file.items.empty(), "a refused file kept items");
        FUZZ_CHECK(first.line >= 0, "a negative line number");
        if (first.line > 0)
            FUZZ_CHECK(first.error.rfind("line " + std::to_string(first.line) + ": ", 0) == 0,
                       "the reason does not name the bad line");
        return 0;
    }
    FUZZ_CHECK(!first.file.items.empty(), "a file without items was taken");

    const std::string written = first.file.text(captions);
    const SetupFile::ParseResult second = SetupFile::parse(written);
    FUZZ_CHECK(second.ok, ("a written file does not read back: " + second.error).c_str());
    FUZZ_CHECK(second.file.items == first.file.items, "parse -> write -> parse changed the items");
    FUZZ_CHECK(second.file.revision == first.file.revision &&
                   second.file.definition == first.file.definition &&
                   second.file.date == first.file.date,
               "parse -> write -> parse changed the header");
    FUZZ_CHECK(second.file.text(captions) == written, "writing twice gives different text");

    // Against itself as the unit's answer, a file shows no difference.
    std::map<std::uint8_t, std::uint8_t> unit(first.file.items.begin(), first.file.items.end());
    FUZZ_CHECK(setupDifferences(first.file, unit).empty(), "a file differs from itself");
    return 0;
}
