#pragma once

#include <cstdint>

// Days of the server clock: a day is 86400 seconds and changes at 00:00 UTC.
// Times before 1970 count as day 0.
constexpr int64_t kSecondsPerDay = 86400;

constexpr int64_t DayNumber(int64_t time) { return time > 0 ? time / kSecondsPerDay : 0; }
constexpr int64_t StartOfDay(int64_t time) { return DayNumber(time) * kSecondsPerDay; }
constexpr int64_t NextMidnight(int64_t time) { return StartOfDay(time) + kSecondsPerDay; }
