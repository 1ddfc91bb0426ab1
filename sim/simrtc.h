// The simulated unit's real-time clock: date and time to the second, moved on by the clock.
#pragma once

#include <cstdint>

class SimRtc {
public:
    struct DateTime {
        int hour = 0, minute = 0, second = 0;
        int year = 0; // last two digits, 2000–2099
        int month = 1, day = 1;
        int dayOfWeek = 7; // 1 = Sunday … 7 = Saturday
        bool operator==(const DateTime&) const = default;
    };

    SimRtc() = default;

    const DateTime& now() const { return dt; }
    // Takes a date and time when every field is in range (the day within its month); returns
    // whether it did.
    bool set(const DateTime& value);
    // Seven BCD bytes: hour, minute, second, year, month, day, day of week (1 = Sunday).
    bool setFromBcd(const std::uint8_t* bcd);

    void advance(std::int64_t milliseconds);

    static int daysInMonth(int year, int month);

private:
    void nextSecond();

    DateTime dt{0, 0, 0, 0, 1, 1, 7}; // 2000-01-01 was a Saturday
    std::int64_t msIntoSecond = 0;
};
