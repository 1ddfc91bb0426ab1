// The seven BCD bytes that set the unit's real-time clock from a local date and time.
#pragma once

#include "utils/bytebuffer.h"

#include <QDateTime>

namespace rtc {

// hour, minute, second, year (last two digits), month, day of month, day of week
// (1 = Sunday ... 7 = Saturday), each as a BCD byte.
ByteBuffer rtcBytes(const QDateTime& t);

} // namespace rtc
