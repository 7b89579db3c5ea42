#include "app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/runtime/Director.h"

void FrameStats::sample(const engine::Director& director) {
    const engine::Director::FrameTiming& t = director.getFrameTiming();
    logicMicros_.push_back(t.logicSeconds * 1e6);
    if (t.draws == draws_) return;
    drawMillis_.push_back(t.drawSeconds * 1e3);
    if (draws_ > 0) intervalMillis_.push_back((t.lastDrawEnd - lastDrawEnd_) * 1e3);
    draws_ = t.draws;
    lastDrawEnd_ = t.lastDrawEnd;
}

FrameStats::Summary FrameStats::summarise(std::vector<double> values) {
    Summary s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    auto rank = [&](double p) {
        const size_t r = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
        return values[std::clamp<size_t>(r, 1, values.size()) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.worst = values.back();
    return s;
}

long FrameStats::peakResidentKiB() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

std::vector<std::string> FrameStats::lines() const {
    std::vector<std::string> out;
    char line[256];
    auto add = [&](const char* what, const Summary& s, const char* unit, int decimals) {
        std::snprintf(line, sizeof line,
                      "stats: %s median %.*f %s, 99th percentile %.*f %s, worst %.*f %s (%zu frames)", what,
                      decimals, s.median, unit, decimals, s.p99, unit, decimals, s.worst, unit, s.count);
        out.emplace_back(line);
    };
    add("logic step", summarise(logicMicros_), "us", 0);
    if (!drawMillis_.empty()) add("draw and present", summarise(drawMillis_), "ms", 2);
    if (!intervalMillis_.empty()) add("frame interval", summarise(intervalMillis_), "ms", 2);
    std::snprintf(line, sizeof line, "stats: peak resident memory %.1f MiB",
                  static_cast<double>(peakResidentKiB()) / 1024.0);
    out.emplace_back(line);
    return out;
}

std::string FrameStats::json() const {
    char buffer[256];
    auto object = [&](const Summary& s) {
        std::snprintf(buffer, sizeof buffer, "{\"median\":%.3f,\"p99\":%.3f,\"worst\":%.3f,\"frames\":%zu}",
                      s.median, s.p99, s.worst, s.count);
        return std::string(buffer);
    };
    std::string out = "{\"logic_us\":" + object(summarise(logicMicros_));
    if (!drawMillis_.empty()) out += ",\"draw_ms\":" + object(summarise(drawMillis_));
    if (!intervalMillis_.empty()) out += ",\"interval_ms\":" + object(summarise(intervalMillis_));
    out += ",\"peak_rss_kib\":" + std::to_string(peakResidentKiB()) + "}";
    return out;
}
