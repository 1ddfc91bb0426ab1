// The simulated unit's real-time clock: date and time to the second, moved on by the clock.
#include "simrtc.h"

#include "simtimecode.h"

int SimRtc::daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 or 13 gives 0 days, so set() rejects any day in it, as day must be at least 1.
    if (month < 1 || month > 12) return 0;
    // Two-digit years stand for 2000–2099, where every fourth year is a leap year.
    if (month == 2 && year % 4 == 0) return 29;
    return days[month - 1];
}

bool SimRtc::set(const DateTime& v) {
    if (v.hour < 0 || v.hour > 23 || v.minute < 0 || v.minute > 59 || v.second < 0 ||
        v.second > 59 || v.year < 0 || v.year > 99 || v.dayOfWeek < 1 || v.dayOfWeek > 7 ||
        v.day < 1 || v.day > daysInMonth(v.year, v.month))
        return false;
    dt = v;
    // The milliseconds gathered so far are dropped, so the next second ticks a full 1000 ms after
    // the setting.
    msIntoSecond = 0;
    return true;
}

bool SimRtc::setFromBcd(const std::uint8_t* bcd) {
    int f[7];
    // A byte with a nibble above 9 rejects the whole setting and leaves the clock unchanged.
    for (int i = 0; i < 7; ++i) {
        const auto v = fromBcdByte(bcd[i]);
        if (!v) return false;
        f[i] = *v;
    }
    return set(DateTime{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
}

void SimRtc::advance(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    msIntoSecond += milliseconds;
    // A large step can cross several seconds; each one is carried through nextSecond in turn.
    while (msIntoSecond >= 1000) {
        msIntoSecond -= 1000;
        nextSecond();
    }
}

void SimRtc::nextSecond() {
    if (++dt.second < 60) return;
    dt.second = 0;
    if (++dt.minute < 60) return;
    dt.minute = 0;
    if (++dt.hour < 24) return;
    dt.hour = 0;
    // Day of week cycles 7 → 1, Saturday to Sunday, on every midnight.
    dt.dayOfWeek = dt.dayOfWeek % 7 + 1;
    if (++dt.day <= daysInMonth(dt.year, dt.month)) return;
    dt.day = 1;
    if (++dt.month <= 12) return;
    dt.month = 1;
    // Year 99 rolls over to 0.
    dt.year = (dt.year + 1) % 100;
}
