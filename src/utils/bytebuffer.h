// The checked byte buffer that every MIDI message travels in: fixed size, zero-filled, and an
// index outside it throws OutOfBounds instead of touching memory that is not its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown for any index outside a buffer, list or array; the application's failure report shows
// "An OutOfBounds Exception error has occurred!" for it and the program goes on.
class OutOfBounds : public std::out_of_range {
public:
    explicit OutOfBounds(const std::string& what) : std::out_of_range(what) {}
};

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t size) : bytes(size, 0) {}
    ByteBuffer(std::initializer_list<std::uint8_t> init) : bytes(init) {}
    ByteBuffer(const std::uint8_t* data, std::size_t size) : bytes(data, data + size) {}
    explicit ByteBuffer(std::vector<std::uint8_t> v) : bytes(std::move(v)) {}

    std::size_t size() const { return bytes.size(); }
    bool empty() const { return bytes.empty(); }

    // One check per index: check() throws OutOfBounds, so the element access needs no second.
    std::uint8_t& operator[](std::size_t i) { return bytes[check(i)]; }
    std::uint8_t operator[](std::size_t i) const { return bytes[check(i)]; }
    std::uint8_t& at(std::size_t i) { return (*this)[i]; }
    std::uint8_t at(std::size_t i) const { return (*this)[i]; }

    // Grows with zeros or cuts; the bytes that stay keep their values.
    void resize(std::size_t size) { bytes.resize(size, 0); }

    const std::uint8_t* data() const { return bytes.data(); }
    std::uint8_t* data() { return bytes.data(); }
    const std::vector<std::uint8_t>& vec() const { return bytes; }

    // A copy of count bytes from index from; throws when they do not all lie inside.
    ByteBuffer mid(std::size_t from, std::size_t count) const {
        if (from > bytes.size() || count > bytes.size() - from)
            throw OutOfBounds("byte range " + std::to_string(from) + "+" + std::to_string(count) +
                              " outside a buffer of " + std::to_string(bytes.size()));
        return ByteBuffer(bytes.data() + from, count);
    }

    bool operator==(const ByteBuffer& o) const = default;

private:
    std::size_t check(std::size_t i) const {
        if (i >= bytes.size())
            throw OutOfBounds("index " + std::to_string(i) + " outside a buffer of " +
                              std::to_string(bytes.size()));
        return i;
    }

    std::vector<std::uint8_t> bytes;
};
