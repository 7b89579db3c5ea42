#pragma once
// Reading the server's time from the Date header of an HTTP response, in three steps that
// tests can check one by one: find the field, rewrite its value as "20 12 2026 22:48:17",
// convert that as UTC.

#include <ctime>
#include <optional>
#include <string>

namespace SPDateHeader {

// The value of the first header line whose name is "Date" in any case, from just after the
// ':' up to and including the line feed; empty when there is none.
std::string findValue(const std::string& headerText);

// Drops the weekday and the zone and turns the month name into its number:
// " Sun, 20 Dec 2026 22:48:17 GMT\r\n" gives "20 12 2026 22:48:17". Empty when the value
// has no weekday comma or no time.
std::string toNumericText(const std::string& value);

// Seconds since the epoch of a "%d %m %Y %H:%M:%S" text read as UTC; none when the text
// does not parse completely, names a date that does not exist, or does not fit an int.
// `calendar`, when given, receives the fields read.
std::optional<int> toUtcSeconds(const std::string& numericText, std::tm* calendar = nullptr);

// The three steps together.
std::optional<int> readTime(const std::string& headerText, std::tm* calendar = nullptr);

// The Date value a server would send for `seconds` (UTC), e.g. "Sun, 20 Dec 2026 22:48:17 GMT".
std::string format(long long seconds);

}  // namespace SPDateHeader
