/*
 * Checks the steps that turn the Date line of an HTTP response into seconds since 1970 in UTC, and
 * the formatting that goes the other way. findValue cuts the raw value out of the headers,
 * toNumericText reduces it to numbers, and toUtcSeconds turns those into a count or gives no
 * value. readTime takes a whole header text and is tested against format as a round trip. A step
 * that finds nothing usable returns an empty text or nullopt.
 */
#include "sp/SPDateHeader.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr int kExampleSeconds = 1797806897;  // 20 Dec 2026 22:48:17 UTC

struct FindCase {
    const char* name;
    const char* headers;
    const char* value;
};

TEST(SPDateHeaderTest, FindsTheDateFieldByNameAtALineStartInAnyCase) {
    // The value keeps its leading space and its line ending, since toNumericText takes it in that
    // form. An empty result stands for no Date field, and also for a line whose end has not
    // arrived, so half a date is not read as a whole one.
    const FindCase cases[] = {
        {"as sent over HTTP/1.1",
         "HTTP/1.1 200 OK\r\nDate: Sun, 20 Dec 2026 22:48:17 GMT\r\nServer: x\r\n\r\n",
         " Sun, 20 Dec 2026 22:48:17 GMT\r\n"},
        {"lower case as HTTP/2 spells it", "HTTP/2 200\r\ndate: Sun, 20 Dec 2026 22:48:17 GMT\r\n\r\n",
         " Sun, 20 Dec 2026 22:48:17 GMT\r\n"},
        {"upper case", "HTTP/1.1 200 OK\r\nDATE: Mon, 21 Dec 2026 01:02:03 GMT\r\n\r\n",
         " Mon, 21 Dec 2026 01:02:03 GMT\r\n"},
        {"inside another header's name", "HTTP/1.1 200 OK\r\nX-Date: Sun, 01 Jan 2017 00:00:00 GMT\r\n\r\n",
         ""},
        {"inside another header's value",
         "HTTP/1.1 200 OK\r\nX-Note: Date: Sun, 01 Jan 2017 00:00:00 GMT\r\nDate: Sun, 20 Dec 2026 22:48:17 "
         "GMT\r\n\r\n",
         " Sun, 20 Dec 2026 22:48:17 GMT\r\n"},
        {"a longer name that starts with it",
         "HTTP/1.1 200 OK\r\nDated: Sun, 01 Jan 2017 00:00:00 GMT\r\n\r\n", ""},
        {"no Date at all", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"cut off before the line feed", "HTTP/1.1 200 OK\r\nDate: Sun, 20 Dec 2026", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SPDateHeader::findValue(c.headers), c.value) << c.name;
}

TEST(SPDateHeaderTest, DropsWeekdayAndZoneAndNumbersTheMonth) {
    EXPECT_EQ(SPDateHeader::toNumericText(" Sun, 20 Dec 2026 22:48:17 GMT\r\n"), "20 12 2026 22:48:17");
    // The day keeps its leading zero while the month is written without one, so May becomes 5 and
    // not 05.
    EXPECT_EQ(SPDateHeader::toNumericText(" Fri, 01 May 2026 07:08:09 GMT\r\n"), "01 5 2026 07:08:09");
    EXPECT_EQ(SPDateHeader::toNumericText(" tomorrow\r\n"), "");
}

// The device's zone and daylight-saving rule must not move the world clock.
class ZoneOverride {
  public:
    explicit ZoneOverride(const char* zone) {
        // Copied into a string at once, because the pointer from getenv may stop being valid after
        // setenv.
        if (const char* old = getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        // The C library takes up the new TZ value only when tzset runs, so it follows each change,
        // in the destructor too.
        tzset();
    }
    ~ZoneOverride() {
        // A variable that was not set before is removed again; setting it to an empty text would
        // be a different state.
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

TEST(SPDateHeaderTest, ConvertsAsUtcWhateverTheDeviceZone) {
    // The second zone has daylight saving in July and the third in December, so each of the two
    // dates falls into it somewhere. Read as local time in the second zone, the December moment
    // would come out five hours, or 18000 seconds, late.
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        ZoneOverride override(zone);
        EXPECT_EQ(SPDateHeader::toUtcSeconds("20 12 2026 22:48:17"), kExampleSeconds) << zone;
        // A summer date, where a local conversion with daylight saving off would be an hour out.
        EXPECT_EQ(SPDateHeader::toUtcSeconds("15 7 2026 12:00:00"), 1784116800) << zone;
    }
}

TEST(SPDateHeaderTest, TextsThatDoNotNameARealMomentGiveNoTime) {
    // 31 February must be refused, not carried over into March as C's calendar functions do. The
    // month must already be a number, the seconds must be there, and nothing may follow them. The
    // last text is a real moment, but its count is 0, which is no answer.
    for (const char* text : {"32 12 2026 22:48:17", "31 2 2026 10:00:00", "20 12 2026 22:48",
                             "20 13 2026 22:48:17", "20 12 2026 25:00:00", "20 Dec 2026 22:48:17",
                             "20 12 2026 22:48:17 junk", "", "01 1 1970 00:00:00"})
        EXPECT_EQ(SPDateHeader::toUtcSeconds(text), std::nullopt) << "'" << text << "'";
}

// Seconds are 64 bits whatever the C library's time_t: past 19 January 2038 (2^31 s) is an
// ordinary time. The range ends with the year 2999; 0 and earlier are no answer.
TEST(SPDateHeaderTest, ReadsDatesPast2038UpToTheYear2999) {
    // The first two rows stand on either side of the signed 32-bit limit, and the 2106 row is
    // 2^32, which would wrap to 0 in an unsigned one. 2000 is a leap year because it divides by
    // 400; 2100 is not. kLatestSeconds itself still counts, and the next second does not.
    const struct {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"19 1 2038 03:14:07", 2147483647},
        {"19 1 2038 03:14:08", 2147483648},
        {"7 2 2106 06:28:16", 4294967296},
        {"29 2 2000 12:00:00", 951825600},
        {"29 2 2100 12:00:00", std::nullopt},
        {"31 12 2999 23:59:59", SPDateHeader::kLatestSeconds},
        {"1 1 3000 00:00:00", std::nullopt},
        {"31 12 9999 23:59:59", std::nullopt},
        {"1 1 1960 00:00:00", std::nullopt},
        {"31 12 1969 23:59:59", std::nullopt},
        {"01 1 1970 00:00:01", 1},
        {"20 12 2026 22:48:60", std::nullopt},  // no server sends a leap second
    };
    for (const auto& c : cases) EXPECT_EQ(SPDateHeader::toUtcSeconds(c.text), c.seconds) << c.text;
}

// 0 and earlier read as "no world time"; a clock set to 1960 or 9999 is not the world's.
TEST(SPDateHeaderTest, OnlyMomentsAfter1970WithinTheClocksRangeAreTimes) {
    // Around the start of 1970 the counts are -1, 0 and 1, and only the last is a time. -1 is also
    // what C's mktime returns on failure.
    const struct {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"31 12 1960 23:59:59", std::nullopt}, {"31 12 1969 23:59:59", std::nullopt},
        {"01 1 1970 00:00:00", std::nullopt},  {"01 1 1970 00:00:01", 1},
        {"19 1 2038 03:14:07", 2147483647},    {"31 12 9999 23:59:59", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SPDateHeader::toUtcSeconds(c.text), c.seconds) << c.text;
}

TEST(SPDateHeaderTest, ReadsBackWhatItFormats) {
    EXPECT_EQ(SPDateHeader::format(kExampleSeconds), "Sun, 20 Dec 2026 22:48:17 GMT");
    EXPECT_EQ(SPDateHeader::format(2147483648), "Tue, 19 Jan 2038 03:14:08 GMT");
    EXPECT_EQ(SPDateHeader::format(SPDateHeader::kLatestSeconds), "Tue, 31 Dec 2999 23:59:59 GMT");
    // format also writes 0 and negative counts, although toUtcSeconds refuses to read them, so the
    // round trip below uses only positive ones.
    EXPECT_EQ(SPDateHeader::format(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(SPDateHeader::format(-1), "Wed, 31 Dec 1969 23:59:59 GMT");
    // Among these are the last second of 2027, the first of 2100 and the upper limit itself, so
    // ends of years and the whole accepted range are covered.
    for (int64_t t : {int64_t{1000000000}, int64_t{1797806897}, int64_t{1830297599}, int64_t{2147483648},
                      int64_t{4102444800}, int64_t{9999999999}, SPDateHeader::kLatestSeconds})
        EXPECT_EQ(SPDateHeader::readTime("HTTP/1.1 200 OK\r\nDate: " + SPDateHeader::format(t) + "\r\n\r\n"),
                  t);
}

}  // namespace
