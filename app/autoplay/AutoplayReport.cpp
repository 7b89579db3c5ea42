/*
 * Collects what happened during automatic play and turns it into text lines or a JSON object. The
 * recording calls only append to lists, a set and a counter; totals, the best score and errand
 * counts are worked out afresh each time they are asked for. Both outputs walk the same errand
 * table, so they report the same errands in the same order.
 */
#include "app/autoplay/AutoplayReport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace autoplay {

namespace {
// Only names listed here are reported. An errand counted under another name is stored but shows up
// in neither output.
constexpr const char* kErrands[] = {"purchase", "gift", "video", "share", "pause", "background", "escape"};
}

const std::vector<std::string>& AutoplayReport::tour() {
    static const std::vector<std::string> kTour = {"menu", "playing", "pause", "game_over", "shop",
                                                   "gift", "ad",      "share", "background"};
    return kTour;
}

bool AutoplayReport::visit(const std::string& screen) {
    // A repeated screen returns at once, which is why the completed tour is announced only one
    // time.
    if (!screens_.insert(screen).second) return false;
    for (const std::string& s : tour())
        if (!screens_.count(s)) return false;
    // Keeps a screen outside the tour from announcing it again. With all nine seen, a first visit
    // to "tutorial" gets past the loop above but returns false here.
    return std::find(tour().begin(), tour().end(), screen) != tour().end();
}

// Gives 0 when no run has been recorded.
int AutoplayReport::best() const {
    int best = 0;
    for (const Run& run : runs_) best = std::max(best, run.score);
    return best;
}

int AutoplayReport::coinsCollected() const {
    int coins = 0;
    for (const Run& run : runs_) coins += run.coins;
    return coins;
}

int AutoplayReport::errandCount(const std::string& errand) const {
    return static_cast<int>(std::count(errands_.begin(), errands_.end(), errand));
}

std::vector<std::string> AutoplayReport::lines() const {
    std::vector<std::string> out;
    std::string scores;
    // The separator goes in front of every score but the first, so 12 and 7 print as "scores [12
    // 7]".
    for (const Run& run : runs_) scores += (scores.empty() ? "" : " ") + std::to_string(run.score);
    out.push_back("autoplay: runs " + std::to_string(runs_.size()) + ", best " + std::to_string(best()) +
                  ", scores [" + scores + "]");
    out.push_back("autoplay: coins collected " + std::to_string(coinsCollected()) + ", taps " +
                  std::to_string(taps_));
    std::string screens;
    for (const std::string& s : screens_) screens += (screens.empty() ? "" : " ") + s;
    out.push_back("autoplay: screens visited [" + screens + "]");
    std::string errands;
    for (const char* e : kErrands)
        errands += (errands.empty() ? "" : ", ") + std::string(e) + " " + std::to_string(errandCount(e));
    out.push_back("autoplay: " + errands);
    return out;
}

std::string AutoplayReport::json() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("runs");
    w.Int(static_cast<int>(runs_.size()));
    w.Key("scores");
    w.StartArray();
    for (const Run& run : runs_) w.Int(run.score);
    w.EndArray();
    w.Key("best");
    w.Int(best());
    w.Key("coins_collected");
    w.Int(coinsCollected());
    w.Key("coins_per_run");
    w.StartArray();
    // Same order as "scores", so equal positions in the two arrays belong to the same run.
    for (const Run& run : runs_) w.Int(run.coins);
    w.EndArray();
    w.Key("screens");
    w.StartArray();
    for (const std::string& s : screens_) w.String(s.c_str());
    w.EndArray();
    w.Key("taps");
    w.Int64(taps_);
    for (const char* e : kErrands) {
        // Adds a plural "s", so "gift" is written as "gifts". The writer copies the key into its
        // buffer during the call, so the temporary string may end with the statement.
        w.Key((std::string(e) + "s").c_str());
        w.Int(errandCount(e));
    }
    w.EndObject();
    return buffer.GetString();
}

}  // namespace autoplay
