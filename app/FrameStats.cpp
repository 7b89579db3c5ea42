/*
 * Collects timings and named work frame by frame and turns them into text lines or JSON. Work
 * reported through noteWork() gathers in current_ until sampleLogic() closes the frame, which
 * copies the tally into a slow-frame record if the frame qualifies and then clears it. So sample()
 * has to run once after each frame, on the thread that reports the work. Times go into fixed-size
 * distributions, and lines() and json() compute their percentiles from those on demand without
 * changing anything.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/runtime/Director.h"

namespace {
constexpr double kMiB = 1024.0 * 1024.0;
}

FrameStats::FrameStats(Probes probes) : probes_(std::move(probes)) {}

FrameStats::~FrameStats() {
    // The sink is cleared only while it is still this object, so statistics that began listening
    // later keep their place.
    if (listening_ && engine::WorkMeter::sink() == this) engine::WorkMeter::setSink(nullptr);
}

void FrameStats::listenOnThisThread() {
    engine::WorkMeter::setSink(this);
    listening_ = true;
}

void FrameStats::noteWork(engine::Work work, double seconds) {
    WorkTally& tally = current_[static_cast<size_t>(work)];
    ++tally.count;
    tally.seconds += seconds;
}

void FrameStats::sample(const engine::Director& director, uint64_t frame) {
    const engine::Director::FrameTiming& t = director.getFrameTiming();
    sampleLogic(frame, t.logicSeconds, t.logicCpuSeconds);
    // An unchanged draw count means this frame drew nothing; going on would add the previous
    // draw's time a second time.
    if (t.draws == draws_) return;
    drawMillis_.add(t.drawSeconds * 1e3);
    // The first draw seen has no earlier one to measure from, so n sampled draws give n - 1
    // intervals.
    if (draws_ > 0) intervalMillis_.add((t.lastDrawEnd - lastDrawEnd_) * 1e3);
    draws_ = t.draws;
    lastDrawEnd_ = t.lastDrawEnd;
}

void FrameStats::sampleLogic(uint64_t frame, double logicSeconds, double logicCpuSeconds) {
    const double micros = logicSeconds * 1e6;
    const double cpuMicros = logicCpuSeconds * 1e6;
    logicMicros_.add(micros);
    // Zero stands for "no scene built yet", which is why frames must count from 1. The frame that
    // builds the first scene takes this branch and so stays out of the worst-after-start figures.
    if (firstSceneFrame_ == 0 && current_[static_cast<size_t>(engine::Work::SceneBuilt)].count > 0) {
        firstSceneFrame_ = frame;
        firstSceneMicros_ = micros;
    } else if (firstSceneFrame_ != 0) {
        worstAfterStart_ = std::max(worstAfterStart_, micros);
        worstCpuAfterStart_ = std::max(worstCpuAfterStart_, cpuMicros);
    }
    // The list is sorted slowest first, so back() is the quickest frame kept. Once the list is
    // full, a frame that merely equals it is not taken, and the screen probe is not called for
    // frames that fail this test.
    if (slowest_.size() < kSlowestKept || micros > slowest_.back().logicMicros) {
        SlowFrame slow{frame, micros, cpuMicros, probes_.screen ? probes_.screen() : std::string(), current_};
        // Finds the first entry that is strictly quicker, so equal times keep their order of
        // arrival: a new 7 goes into 9, 7, 7, 3 just before the 3.
        auto at = std::upper_bound(slowest_.begin(), slowest_.end(), micros,
                                   [](double m, const SlowFrame& s) { return m > s.logicMicros; });
        slowest_.insert(at, std::move(slow));
        if (slowest_.size() > kSlowestKept) slowest_.pop_back();
    }
    // Cleared after the copy above, so work noted from here on belongs to the next frame.
    current_ = {};
    if (probes_.textureBytes) peakTextureBytes_ = std::max(peakTextureBytes_, probes_.textureBytes());
    if (probes_.audioDecodedBytes) peakAudioBytes_ = std::max(peakAudioBytes_, probes_.audioDecodedBytes());
}

FrameStats::Summary FrameStats::summarise(std::vector<double> values) {
    Summary s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    // The rank counts from 1 and is rounded up: with 10 values the median is the 5th and the 99th
    // percentile is ceil(9.9), the 10th.
    auto rank = [&](double p) {
        const size_t r = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
        return values[std::clamp<size_t>(r, 1, values.size()) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.worst = values.back();
    return s;
}

namespace {
constexpr double kLowestBin = 1e-3;
constexpr double kBinRatio = 1.001;
const double kLogRatio = std::log(kBinRatio);
// ln(10^10) / ln(1.001) is about 23037.4, so this gives 23039 bins, or some 90 KiB of 32-bit
// counts for each distribution in use.
const size_t kBins = static_cast<size_t>(std::ceil(std::log(1e7 / kLowestBin) / kLogRatio)) + 1;
}  // namespace

void FrameStats::Distribution::add(double value) {
    if (bins_.empty()) bins_.assign(kBins, 0);
    size_t bin = 0;
    // Values at or below the lowest bin's edge stay in bin 0, which also keeps zero away from the
    // logarithm. A value of 1 lands in bin 6911, and values past the top share the last bin.
    if (value > kLowestBin)
        bin = std::min(kBins - 1, static_cast<size_t>(std::log(value / kLowestBin) / kLogRatio));
    ++bins_[bin];
    worst_ = count_ == 0 ? value : std::max(worst_, value);
    ++count_;
}

FrameStats::Summary FrameStats::Distribution::summary() const {
    Summary s;
    s.count = count_;
    if (count_ == 0) return s;
    s.worst = worst_;
    auto rank = [&](double p) {
        const size_t r =
            std::clamp<size_t>(static_cast<size_t>(std::ceil(p * static_cast<double>(count_))), 1, count_);
        // The top rank has an exact answer. With fewer than 100 values the 99th percentile is this
        // rank, so it equals the worst.
        if (r == count_) return worst_;
        size_t seen = 0;
        for (size_t i = 0; i < bins_.size(); ++i) {
            seen += bins_[i];
            // The bin's middle on the log scale stands for the values in it: bin 6911 reads as
            // about 1.0003. The cap keeps a percentile from exceeding the exact worst.
            if (seen >= r)
                return std::min(worst_, kLowestBin * std::pow(kBinRatio, static_cast<double>(i) + 0.5));
        }
        return worst_;
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    return s;
}

// A failed query reads as 0, not as an error.
long FrameStats::peakResidentKiB() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

std::string FrameStats::describe(const FrameWork& work) {
    std::string out;
    char part[96];
    for (size_t i = 0; i < work.size(); ++i) {
        if (work[i].count == 0) continue;
        std::snprintf(part, sizeof part, "%s%s %d (%.1f ms)", out.empty() ? "" : ", ",
                      engine::workName(static_cast<engine::Work>(i)), work[i].count, work[i].seconds * 1e3);
        out += part;
    }
    return out.empty() ? "nothing named" : out;
}

std::vector<std::string> FrameStats::lines() const {
    std::vector<std::string> out;
    char line[512];
    // The line buffer is shared with the code below; each text is copied into the result before
    // the next one overwrites it.
    auto add = [&](const char* what, const Summary& s, const char* unit, int decimals) {
        std::snprintf(line, sizeof line,
                      "stats: %s median %.*f %s, 99th percentile %.*f %s, worst %.*f %s (%zu frames)", what,
                      decimals, s.median, unit, decimals, s.p99, unit, decimals, s.worst, unit, s.count);
        out.emplace_back(line);
    };
    add("logic step", logicMicros_.summary(), "us", 0);
    if (firstSceneFrame_ != 0) {
        std::snprintf(
            line, sizeof line,
            "stats: first hub frame %llu took %.1f ms; worst logic step after it %.0f us (worst in processor "
            "time %.0f us)",
            static_cast<unsigned long long>(firstSceneFrame_), firstSceneMicros_ / 1e3, worstAfterStart_,
            worstCpuAfterStart_);
        out.emplace_back(line);
    }
    // A headless run that draws nothing gets neither line, and a single draw gets this one without
    // an interval line.
    if (!drawMillis_.empty()) add("draw and present", drawMillis_.summary(), "ms", 2);
    if (!intervalMillis_.empty()) add("frame interval", intervalMillis_.summary(), "ms", 2);
    std::snprintf(line, sizeof line,
                  "stats: peak resident memory %.1f MiB; texture cache %.1f MiB (peak %.1f MiB), decoded "
                  "sound %.1f MiB (peak %.1f MiB)",
                  static_cast<double>(peakResidentKiB()) / 1024.0,
                  probes_.textureBytes ? static_cast<double>(probes_.textureBytes()) / kMiB : 0.0,
                  static_cast<double>(peakTextureBytes_) / kMiB,
                  probes_.audioDecodedBytes ? static_cast<double>(probes_.audioDecodedBytes()) / kMiB : 0.0,
                  static_cast<double>(peakAudioBytes_) / kMiB);
    out.emplace_back(line);
    for (const SlowFrame& slow : slowest_) {
        std::snprintf(line, sizeof line, "stats: slow frame %llu: %.2f ms (%.2f ms processor) on %s: %s",
                      static_cast<unsigned long long>(slow.frame), slow.logicMicros / 1e3,
                      slow.cpuMicros / 1e3, slow.screen.empty() ? "?" : slow.screen.c_str(),
                      describe(slow.work).c_str());
        out.emplace_back(line);
    }
    return out;
}

std::string FrameStats::json() const {
    char buffer[512];
    // `extra` goes in just before the closing brace, so it must be empty or start with a comma.
    auto object = [&](const Summary& s, const char* extra) {
        std::snprintf(buffer, sizeof buffer, "{\"median\":%.3f,\"p99\":%.3f,\"worst\":%.3f,\"frames\":%zu%s}",
                      s.median, s.p99, s.worst, s.count, extra);
        return std::string(buffer);
    };
    char extra[192];
    std::snprintf(extra, sizeof extra,
                  ",\"worst_after_start\":%.3f,\"worst_after_start_cpu\":%.3f,\"first_hub_frame\":%llu,"
                  "\"first_hub_us\":%.3f",
                  worstAfterStart_, worstCpuAfterStart_, static_cast<unsigned long long>(firstSceneFrame_),
                  firstSceneMicros_);
    std::string out = "{\"logic_us\":" + object(logicMicros_.summary(), extra);
    if (!drawMillis_.empty()) out += ",\"draw_ms\":" + object(drawMillis_.summary(), "");
    if (!intervalMillis_.empty()) out += ",\"interval_ms\":" + object(intervalMillis_.summary(), "");
    out += ",\"peak_rss_kib\":" + std::to_string(peakResidentKiB());
    out += ",\"texture_bytes\":" + std::to_string(probes_.textureBytes ? probes_.textureBytes() : 0);
    out += ",\"texture_bytes_peak\":" + std::to_string(peakTextureBytes_);
    out += ",\"audio_decoded_bytes\":" +
           std::to_string(probes_.audioDecodedBytes ? probes_.audioDecodedBytes() : 0);
    out += ",\"audio_decoded_bytes_peak\":" + std::to_string(peakAudioBytes_);
    out += ",\"slowest\":[";
    for (size_t i = 0; i < slowest_.size(); ++i) {
        const SlowFrame& slow = slowest_[i];
        std::snprintf(buffer, sizeof buffer,
                      "%s{\"frame\":%llu,\"logic_us\":%.3f,\"cpu_us\":%.3f,\"screen\":\"%s\",\"work\":{",
                      i ? "," : "", static_cast<unsigned long long>(slow.frame), slow.logicMicros,
                      slow.cpuMicros, slow.screen.c_str());
        out += buffer;
        // The index cannot decide about the comma, because kinds of work that did not occur are
        // skipped.
        bool first = true;
        for (size_t k = 0; k < slow.work.size(); ++k) {
            if (slow.work[k].count == 0) continue;
            std::snprintf(buffer, sizeof buffer, "%s\"%s\":{\"count\":%d,\"ms\":%.3f}", first ? "" : ",",
                          engine::workName(static_cast<engine::Work>(k)), slow.work[k].count,
                          slow.work[k].seconds * 1e3);
            out += buffer;
            first = false;
        }
        out += "}}";
    }
    out += "]}";
    return out;
}
