// The unit's side of the 8-to-7-bit packing used by every F0 7E message.
#include "sim7bit.h"

#include <algorithm>

namespace sim7bit {

// Every full group of seven input bytes yields eight output bytes, and a final short group of k
// bytes yields k+1. So 8 bytes pack to 7+1 plus 1+1, which is 10.
std::vector<std::uint8_t> pack(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    // The reserve covers one high-bit byte per seven data bytes, plus one for a short last group.
    out.reserve(data.size() + data.size() / 7 + 1);
    for (std::size_t start = 0; start < data.size(); start += 7) {
        const std::size_t k = std::min<std::size_t>(7, data.size() - start);
        std::uint8_t high = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const std::uint8_t b = data[start + i];
            out.push_back(b & 0x7F);
            // Example: in a group of k=3, byte 0 with bit 7 set sets bit 2 of the high-bit byte,
            // and byte 2 sets bit 0.
            if (b & 0x80) high |= static_cast<std::uint8_t>(1u << (k - 1 - i));
        }
        out.push_back(high);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> unpack(const std::uint8_t* packed, std::size_t size,
                                                std::size_t n) {
    const std::size_t groups = n / 7 + (n % 7 ? 1 : 0);
    // The expected size is n plus one high-bit byte per started group. For n=8 that is 10; for n=0
    // it is 0, which gives an empty vector.
    if (size != n + groups) return std::nullopt;
    for (std::size_t i = 0; i < size; ++i)
        if (packed[i] & 0x80) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(n);
    for (std::size_t start = 0, src = 0; start < n; start += 7) {
        const std::size_t k = std::min<std::size_t>(7, n - start);
        // Each group's high-bit byte comes right after its k data bytes, and src then skips past
        // it.
        const std::uint8_t high = packed[src + k];
        for (std::size_t i = 0; i < k; ++i) {
            const bool top = (high >> (k - 1 - i)) & 1;
            out.push_back(static_cast<std::uint8_t>(packed[src + i] | (top ? 0x80 : 0)));
        }
        src += k + 1;
    }
    return out;
}

std::vector<std::uint8_t> message7e(std::uint8_t id, std::uint8_t code,
                                    const std::vector<std::uint8_t>& data) {
    // The header fields are masked to seven bits, so every byte between F0 and F7 stays below
    // 0x80.
    std::vector<std::uint8_t> msg{0xF0, 0x7E, static_cast<std::uint8_t>(id & 0x7F),
                                  static_cast<std::uint8_t>(code & 0x7F),
                                  static_cast<std::uint8_t>(data.size() & 0x7F)};
    const auto packed = pack(data);
    msg.insert(msg.end(), packed.begin(), packed.end());
    msg.push_back(0xF7);
    return msg;
}

} // namespace sim7bit
