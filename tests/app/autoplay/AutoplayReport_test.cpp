/*
 * Checks the report of an automatic play session, which gathers runs, screens, purchases and taps
 * and gives them out as JSON and as text lines. It also tracks a fixed tour of screens and signals
 * the visit that completes it.
 */
#include "app/autoplay/AutoplayReport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

TEST(AutoplayReportTest, JsonAndLinesCarryRunsCoinsAndScreens) {
    autoplay::AutoplayReport report;
    // A run is its score and then its coins, so the coins add up to 3 + 9 = 12 and the best score
    // is 140.
    report.addRun(12, 3);
    report.addRun(140, 9);
    report.visit("menu");
    report.visit("shop");
    report.visit("menu");
    report.count("purchase");
    report.countTap();

    rapidjson::Document d;
    d.Parse(report.json().c_str());
    ASSERT_FALSE(d.HasParseError());
    EXPECT_EQ(d["runs"].GetInt(), 2);
    ASSERT_EQ(d["scores"].Size(), 2u);
    EXPECT_EQ(d["scores"][1].GetInt(), 140);
    EXPECT_EQ(d["best"].GetInt(), 140);
    EXPECT_EQ(d["coins_collected"].GetInt(), 12);
    // Three visits were made, but the menu counts once.
    EXPECT_EQ(d["screens"].Size(), 2u);
    EXPECT_EQ(d["purchases"].GetInt(), 1);
    EXPECT_EQ(d["taps"].GetInt(), 1);

    const auto lines = report.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("runs 2, best 140, scores [12 140]"), std::string::npos) << lines[0];
}

}  // namespace

namespace {

TEST(AutoplayReportTest, TheVisitThatCompletesTheTourSaysSoOnce) {
    autoplay::AutoplayReport report;
    const auto& tour = autoplay::AutoplayReport::tour();
    EXPECT_FALSE(report.visit("starting")) << "not a screen of the tour";
    // Stops one short of the end, leaving only the last screen to complete the tour.
    for (size_t i = 0; i + 1 < tour.size(); ++i) EXPECT_FALSE(report.visit(tour[i])) << tour[i];
    EXPECT_FALSE(report.visit(tour.front())) << "a second visit completes nothing";
    EXPECT_TRUE(report.visit(tour.back()));
    EXPECT_FALSE(report.visit(tour.back()));
    EXPECT_FALSE(report.visit("tutorial"));
}

}  // namespace
