// Building and cleaning endpoint display names.
#include "midi/portnames.h"

#include <cctype>

namespace {

bool allDigits(const std::string& s, std::size_t from, std::size_t to) {
    // An empty range counts as not all digits.
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::string withoutSuffix(const std::string& s, portnames::Suffix suffix) {
    const auto blank = s.rfind(' ');
    // The suffix is whatever follows the last blank; a name without a blank, or with one only at
    // the start, stays as it is.
    if (suffix == portnames::Suffix::None || blank == std::string::npos || blank == 0) return s;
    const auto colon = s.find(':', blank);
    const bool ids = suffix == portnames::Suffix::Index
                         ? allDigits(s, blank + 1, s.size())
                         : colon != std::string::npos && allDigits(s, blank + 1, colon) &&
                               allDigits(s, colon + 1, s.size());
    // "Synth:Port 20:0" with ClientPortIds gives "Synth:Port"; a tail that is not all digits
    // leaves the name whole.
    return ids ? s.substr(0, blank) : s;
}

} // namespace

namespace portnames {

std::string displayName(const MidiEndpointInfo& info) {
    std::string text = info.model + ":" + info.name;
    if (!info.device.empty()) text += ":" + info.device;
    return text;
}

MidiEndpointInfo fromServiceName(const std::string& serviceName, const std::string& apiName,
                                 Suffix suffix) {
    const std::string clean = withoutSuffix(serviceName, suffix);
    // Split at the first colon: "Synth:Port" gives model "Synth" and name "Port".
    const auto colon = clean.find(':');
    if (colon == std::string::npos) return {apiName, clean, {}};
    return {clean.substr(0, colon), clean.substr(colon + 1), {}};
}

bool isOwnPort(const MidiEndpointInfo& info, const std::string& clientName,
               const std::string& inPortName, const std::string& outPortName) {
    // The port name must be one of the panel's two before the client is looked at.
    if (info.name != inPortName && info.name != outPortName) return false;
    const std::string& m = info.model;
    if (m == clientName) return true;
    // A renamed copy needs at least one digit after the dash: "Panel-2" matches client "Panel",
    // "Panel-" does not.
    return m.size() > clientName.size() + 1 && m.compare(0, clientName.size(), clientName) == 0 &&
           m[clientName.size()] == '-' && allDigits(m, clientName.size() + 1, m.size());
}

} // namespace portnames
