#include "engine/storage/PointString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using engine::parsePointString;
using engine::Vec2;

namespace {

struct PointCase {
    const char* text;
    std::optional<Vec2> expected;
};

const PointCase kCases[] = {
    {"{1,2}", Vec2(1.f, 2.f)},
    {"{ 1.5 , -2 }", Vec2(1.5f, -2.f)},
    {"  {0.5,0.5}\n", Vec2(0.5f, 0.5f)},
    {"{-20.25,+80}", Vec2(-20.25f, 80.f)},
    {"{1e2,.5}", Vec2(100.f, 0.5f)},
    {"{0,0}", Vec2(0.f, 0.f)},
    {"{1,2", std::nullopt},
    {"1,2", std::nullopt},
    {"1,2}", std::nullopt},
    {"{a,b}", std::nullopt},
    {"{1,b}", std::nullopt},
    {"{}", std::nullopt},
    {"{1}", std::nullopt},
    {"{1,}", std::nullopt},
    {"{,2}", std::nullopt},
    {"{1,2,3}", std::nullopt},
    {"{1 2}", std::nullopt},
    {"{1;2}", std::nullopt},
    {"{1,5,2}", std::nullopt},
    {"{1,2}x", std::nullopt},
    {"{{1,2}}", std::nullopt},
    {"{+-1,2}", std::nullopt},
    {"{nan,0}", std::nullopt},
    {"{inf,0}", std::nullopt},
    {"{1e99,0}", std::nullopt},
    {"", std::nullopt},
};

void expectTable() {
    for (const auto& c : kCases) {
        EXPECT_EQ(parsePointString(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(PointString, ParsesTheTable) {
    expectTable();
}

// Under a locale whose decimal mark is a comma, strtod would read "1.5" as 1.
TEST(PointString, IgnoresACommaDecimalLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "German"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    }
    if (!german) {
        // The set-up generates the locale, and the test script says so: there a missing locale
        // is a broken set-up, not a reason to let this behaviour go untested.
        if (std::getenv("POSELING_REQUIRE_LOCALES")) FAIL() << "no German locale: run scripts/setup.sh";
        GTEST_SKIP() << "no German locale on this machine";
    }
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale " << german << " is not in effect";
    expectTable();
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
