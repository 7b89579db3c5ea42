#pragma once
// Reading the server's time from the Date header of an HTTP response, in three steps that
// tests can check one by one: find the field, rewrite its value as "20 12 2026 22:48:17",
// convert that as UTC.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace SPDateHeader {

// The moments a Date header may name, in seconds since the epoch (UTC): from just after the
// epoch (0 stands for "no world time") to the last second of the year 2999. Seconds are 64 bits
// all through, whatever the size of the C library's time_t: the world clock must hold past 2038.
constexpr int64_t kEarliestSeconds = 1;
constexpr int64_t kLatestSeconds = 32503679999;  // 31 Dec 2999 23:59:59

// The value of the first header line whose name is "Date" in any case, from just after the
// ':' up to and including the line feed; empty when there is none.
std::string findValue(const std::string& headerText);

// Drops the weekday and the zone and turns the month name into its number:
// " Sun, 20 Dec 2026 22:48:17 GMT\r\n" gives "20 12 2026 22:48:17". Empty when the value
// has no weekday comma or no time.
std::string toNumericText(const std::string& value);

// Seconds since the epoch of a "%d %m %Y %H:%M:%S" text read as UTC; none when the text
// does not parse completely, names a date that does not exist, or lies outside
// [kEarliestSeconds, kLatestSeconds]. `calendar`, when given, receives the fields read.
std::optional<int64_t> toUtcSeconds(const std::string& numericText, std::tm* calendar = nullptr);

// The three steps together.
std::optional<int64_t> readTime(const std::string& headerText, std::tm* calendar = nullptr);

// The Date value a server would send for `seconds` (UTC), e.g. "Sun, 20 Dec 2026 22:48:17 GMT".
std::string format(int64_t seconds);

}  // namespace SPDateHeader
