// A double-ended ring of plain values with random access: O(1) push and pop at both ends, one
// block of memory (a power of two in size) instead of a deque's many.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <class T> class IdRing {
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Index 0 is the front.
    T& operator[](std::size_t i) { return data[(head + i) & mask]; }
    const T& operator[](std::size_t i) const { return data[(head + i) & mask]; }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[count - 1]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count - 1]; }

    // Makes room for n values at once, so that filling the ring never copies it on the way.
    void reserve(std::size_t n) {
        if (n <= capacity) return;
        std::size_t bigger = capacity ? capacity : 256;
        while (bigger < n)
            bigger *= 2;
        resize(bigger);
    }

    void push_back(T v) {
        grow();
        data[(head + count) & mask] = v;
        ++count;
    }
    void push_front(T v) {
        grow();
        head = (head + capacity - 1) & mask;
        data[head] = v;
        ++count;
    }
    void pop_front() {
        head = (head + 1) & mask;
        --count;
    }
    // Empties the ring and keeps its memory for what comes next.
    void reset() { head = count = 0; }
    void clear() {
        data.reset();
        capacity = mask = head = count = 0;
    }
    std::size_t bytesHeld() const { return capacity * sizeof(T); }
    // The bytes of the slots in use: of a ring that only grew, what has been written to.
    std::size_t bytesInUse() const { return count * sizeof(T); }

private:
    void grow() {
        if (count < capacity) return;
        resize(capacity ? 2 * capacity : 256);
    }
    void resize(std::size_t bigger) {
        std::unique_ptr<T[]> moved(new T[bigger]);
        for (std::size_t i = 0; i < count; ++i)
            moved[i] = (*this)[i];
        data = std::move(moved);
        capacity = bigger;
        mask = bigger - 1;
        head = 0;
    }

    std::unique_ptr<T[]> data;
    std::size_t capacity = 0;
    std::size_t mask = 0;
    std::size_t head = 0;
    std::size_t count = 0;
};
