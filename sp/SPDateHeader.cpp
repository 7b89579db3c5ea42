#include "sp/SPDateHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

namespace SPDateHeader {
namespace {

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
                if (lineEnd == std::string::npos) return {};
                return headerText.substr(colon + 1, lineEnd - colon);
            }
        }
        if (lineEnd == std::string::npos) break;
        lineStart = lineEnd + 1;
    }
    return {};
}

std::string toNumericText(const std::string& value) {
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return {};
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

std::optional<int> toUtcSeconds(const std::string& numericText, std::tm* out) {
    std::tm calendar{};
    const char* end = strptime(numericText.c_str(), "%d %m %Y %H:%M:%S", &calendar);
    if (!end) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    if (*end) return std::nullopt;
    std::tm wanted = calendar;
    if (out) *out = wanted;
    // UTC: the header is GMT, and the device's zone must not move the world clock.
    const time_t seconds = timegm(&calendar);
    // timegm folds a 31 February into March; a date that moved did not exist.
    if (calendar.tm_mday != wanted.tm_mday || calendar.tm_mon != wanted.tm_mon ||
        calendar.tm_year != wanted.tm_year || calendar.tm_hour != wanted.tm_hour ||
        calendar.tm_min != wanted.tm_min || calendar.tm_sec != wanted.tm_sec)
        return std::nullopt;
    // 0 means "no world time" to the clock, so it cannot be an answer either.
    if (seconds <= 0 || seconds > INT_MAX) return std::nullopt;
    return static_cast<int>(seconds);
}

std::optional<int> readTime(const std::string& headerText, std::tm* calendar) {
    const std::string value = findValue(headerText);
    if (value.empty()) return std::nullopt;
    const std::string text = toNumericText(value);
    if (text.empty()) return std::nullopt;
    return toUtcSeconds(text, calendar);
}

std::string format(long long seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm calendar{};
    gmtime_r(&t, &calendar);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[calendar.tm_wday],
                  calendar.tm_mday, kMonthNames[calendar.tm_mon], calendar.tm_year + 1900, calendar.tm_hour,
                  calendar.tm_min, calendar.tm_sec);
    return text;
}

}  // namespace SPDateHeader
