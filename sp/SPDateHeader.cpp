/*
 * Finds the Date line in HTTP header text and turns it into UTC seconds since 1970, and writes
 * such seconds back in the same form. readTime chains the steps: cut out the value, make it
 * numeric, parse and check it. The text steps report failure as an empty string and the later ones
 * as no value. The calendar arithmetic is done here in 64 bits and keeps no state.
 */
#include "sp/SPDateHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace SPDateHeader {
namespace {

// Only the text is lowered, so word must be given in lower case. Text that ends before the word
// does is no match. The cast matters because tolower is undefined for negative char values.
bool startsWithNoCase(const std::string& text, size_t at, const char* word) {
    for (size_t i = 0; word[i]; ++i) {
        if (at + i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

// In sorted text order: the first name found past the start is the one replaced.
constexpr std::array<std::pair<const char*, int>, 12> kMonths{{{"Apr", 4},
                                                               {"Aug", 8},
                                                               {"Dec", 12},
                                                               {"Feb", 2},
                                                               {"Jan", 1},
                                                               {"Jul", 7},
                                                               {"Jun", 6},
                                                               {"Mar", 3},
                                                               {"May", 5},
                                                               {"Nov", 11},
                                                               {"Oct", 10},
                                                               {"Sep", 9}}};

// The search resumes after the inserted text, so a replacement is never replaced again. The
// pattern must not be empty, as it would match for ever.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string findValue(const std::string& headerText) {
    size_t lineStart = 0;
    while (lineStart < headerText.size()) {
        size_t lineEnd = headerText.find('\n', lineStart);
        if (startsWithNoCase(headerText, lineStart, "date")) {
            // The name may be followed by blanks before the colon, but by nothing else.
            size_t colon = lineStart + 4;
            while (colon < headerText.size() && (headerText[colon] == ' ' || headerText[colon] == '\t'))
                ++colon;
            if (colon < headerText.size() && headerText[colon] == ':' &&
                (lineEnd == std::string::npos || colon < lineEnd)) {
                // A Date line without its line break may be cut short, so it yields nothing.
                if (lineEnd == std::string::npos) return {};
                // The length reaches up to and including the line break; the blank after the colon
                // stays too. The next step cuts both away.
                return headerText.substr(colon + 1, lineEnd - colon);
            }
        }
        if (lineEnd == std::string::npos) break;
        lineStart = lineEnd + 1;
    }
    return {};
}

// Drops the weekday and whatever follows the seconds, then swaps the month name for its number:
// "Sun, 06 Nov 1994 08:49:37 GMT" becomes "06 11 1994 08:49:37".
std::string toNumericText(const std::string& value) {
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return {};
    // Skips the comma and the blank after it. The bound matters when the comma ends the text,
    // where substr would otherwise throw.
    std::string text = value.substr(std::min(value.size(), comma + 2));
    const size_t lastColon = text.rfind(':');
    if (lastColon == std::string::npos) return {};
    text = text.substr(0, std::min(text.size(), lastColon + 3));
    for (const auto& [name, number] : kMonths) {
        const size_t at = text.find(name);
        if (at != std::string::npos && at > 0) {
            replaceAll(text, name, std::to_string(number));
            break;
        }
    }
    return text;
}

namespace {

// Days from 1 Jan 1970 to the given day of the proleptic Gregorian calendar, and back, in 64
// bits (the C library's timegm and gmtime_r stop at 2038 where time_t has 32 bits).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. For 1 Jan 1970 the year is 1969, era 4, year of era 369 and day of year 306;
    // that makes day 135080 of the era, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    // Division truncates towards zero, so negative days are shifted first to round down: day -1
    // gives era -1, not 0.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day ending year 3:
    // (1460 - 1) / 365 = 3, where a plain division would give 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    // Month 0 is March here, so 10 and 11 become January and February, and the line below moves
    // those into the next calendar year.
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

// month must be 1 to 12, as it indexes the table. By the leap rule February has 29 days in 2000
// but 28 in 2100.
int daysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Rounds down where plain division truncates: -1 over 86400 gives -1, not 0. b must not be zero.
int64_t floorDivide(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

std::optional<int64_t> toUtcSeconds(const std::string& numericText, std::tm* out) {
    std::tm calendar{};
    // Months arrive as numbers, so the parse does not depend on the locale's month names.
    const char* end = strptime(numericText.c_str(), "%d %m %Y %H:%M:%S", &calendar);
    if (!end) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    if (*end) return std::nullopt;
    // Written as soon as the text parses, so it may be filled even when the checks below return no
    // value.
    if (out) *out = calendar;
    // UTC: the header is GMT, and the device's zone must not move the world clock. A day that
    // does not exist (31 February) or a leap second is no moment, as a server never sends one.
    const int64_t year = int64_t{calendar.tm_year} + 1900;
    const int month = calendar.tm_mon + 1;
    if (year < 1970 || year > 2999 || month < 1 || month > 12) return std::nullopt;
    // Stands after the month check because daysInMonth needs a valid month.
    if (calendar.tm_mday < 1 || calendar.tm_mday > daysInMonth(year, month)) return std::nullopt;
    if (calendar.tm_hour < 0 || calendar.tm_hour > 23 || calendar.tm_min < 0 || calendar.tm_min > 59 ||
        calendar.tm_sec < 0 || calendar.tm_sec > 59)
        return std::nullopt;
    // Whole days plus the time of day: 2 Jan 1970 00:01:05 gives 86400 + 65 = 86465.
    const int64_t seconds = daysFromCivil(year, month, calendar.tm_mday) * 86400 +
                            int64_t{calendar.tm_hour} * 3600 + calendar.tm_min * 60 + calendar.tm_sec;
    // 0 means "no world time" to the clock, so it cannot be an answer either.
    if (seconds < kEarliestSeconds || seconds > kLatestSeconds) return std::nullopt;
    return seconds;
}

std::optional<int64_t> readTime(const std::string& headerText, std::tm* calendar) {
    const std::string value = findValue(headerText);
    if (value.empty()) return std::nullopt;
    const std::string text = toNumericText(value);
    if (text.empty()) return std::nullopt;
    return toUtcSeconds(text, calendar);
}

std::string format(int64_t seconds) {
    const int64_t days = floorDivide(seconds, 86400);
    // Rounding the days down keeps this within 0 to 86399 even before 1970: second -1 is day -1
    // with 86399 left, 23:59:59 on 31 Dec 1969.
    const int64_t inDay = seconds - days * 86400;
    int64_t year = 0;
    int month = 1, day = 1;
    civilFromDays(days, year, month, day);
    // The + 7 lifts a negative remainder and the + 4 makes day 0 a Thursday: day -1 gives (-1 + 7
    // + 4) % 7 = 3, Wednesday.
    const int64_t weekday = ((days % 7) + 7 + 4) % 7;  // 1 Jan 1970 was a Thursday
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[96];
    // Names come from the tables above, so the text is English in any locale. Second 0 gives "Thu,
    // 01 Jan 1970 00:00:00 GMT".
    std::snprintf(text, sizeof text, "%s, %02d %s %04lld %02d:%02d:%02d GMT", kDays[weekday], day,
                  kMonthNames[month - 1], static_cast<long long>(year), static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return text;
}

}  // namespace SPDateHeader
