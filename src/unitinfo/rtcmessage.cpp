// The seven BCD bytes that set the unit's real-time clock from a local date and time.
#include "unitinfo/rtcmessage.h"

#include "utils/qvsr.h"

namespace rtc {

ByteBuffer rtcBytes(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    // Qt counts Monday as 1 and Sunday as 7; the unit counts Sunday as 1.
    const int dayOfWeek = d.dayOfWeek() % 7 + 1;
    return ByteBuffer{qvsr::int2bcd(h.hour()), qvsr::int2bcd(h.minute()), qvsr::int2bcd(h.second()),
                      qvsr::int2bcd(d.year()), qvsr::int2bcd(d.month()),  qvsr::int2bcd(d.day()),
                      qvsr::int2bcd(dayOfWeek)};
}

} // namespace rtc
