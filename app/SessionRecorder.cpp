#include "app/SessionRecorder.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

template <class T>
bool parseWhole(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && !s.empty();
}

}  // namespace

std::optional<RecordedSession> RecordedSession::read(const std::string& folder, std::string& error) {
    const std::string path = withSlash(folder) + kSessionFile;
    std::ifstream in(path);
    if (!in) {
        error = "no recorded session in " + folder + " (" + kSessionFile + " is missing)";
        return std::nullopt;
    }
    RecordedSession session;
    bool seed = false, clock = false, size = false;
    std::string key, value;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::istringstream words(line);
        if (!(words >> key >> value)) continue;
        bool ok = true;
        if (key == "seed") {
            ok = seed = parseWhole(value, session.seed);
        } else if (key == "clock") {
            ok = clock = parseWhole(value, session.clock) && session.clock >= 0;
        } else if (key == "size") {
            const size_t x = value.find('x');
            ok = size = x != std::string::npos && parseWhole(value.substr(0, x), session.width) &&
                        parseWhole(value.substr(x + 1), session.height) && session.width > 0 &&
                        session.height > 0 && session.width <= 16384 && session.height <= 16384;
        } else if (key == "frames") {
            long frames = 0;
            ok = parseWhole(value, frames) && frames >= 0;
            session.frames = frames;
        }
        if (!ok) {
            error = path + " line " + std::to_string(lineNo) + ": bad value: " + line;
            return std::nullopt;
        }
    }
    if (!seed || !clock || !size) {
        error = path + " lacks its seed, clock or size";
        return std::nullopt;
    }
    return session;
}

std::optional<SessionRecorder> SessionRecorder::start(const std::string& folder,
                                                      const std::string& writableFolder,
                                                      const std::string& skipName, std::string& error) {
    SessionRecorder recorder;
    recorder.folder_ = withSlash(folder);
    const fs::path data = recorder.folder_ + RecordedSession::kDataFolder;
    std::error_code ec;
    fs::create_directories(recorder.folder_, ec);
    if (!ec) fs::remove_all(data, ec);
    if (!ec) fs::create_directories(data, ec);
    for (fs::directory_iterator it(writableFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == skipName) continue;
        fs::copy(it->path(), data / it->path().filename(), fs::copy_options::recursive, ec);
    }
    if (ec) {
        error = "cannot record into " + folder + ": " + ec.message();
        return std::nullopt;
    }
    recorder.input_.open(recorder.folder_ + RecordedSession::kInputFile, std::ios::trunc);
    if (!recorder.input_) {
        error = "cannot record into " + folder + ": the session files cannot be written";
        return std::nullopt;
    }
    recorder.input_ << "# recorded input, one runner script line per input\n";
    recorder.input_.flush();
    return recorder;
}

bool SessionRecorder::writeHeader(const RecordedSession& session) {
    std::ofstream header(folder_ + RecordedSession::kSessionFile, std::ios::trunc);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%.17g", session.clock);
    header << "seed " << session.seed << "\nclock " << clock << "\nsize " << session.width << "x"
           << session.height << "\n";
    header.flush();
    return static_cast<bool>(header);
}

void SessionRecorder::record(long frame, const std::string& command) {
    input_ << frame << ' ' << command << '\n';
    input_.flush();
}

void SessionRecorder::finish(long frames) {
    std::ofstream header(folder_ + RecordedSession::kSessionFile, std::ios::app);
    header << "frames " << frames << "\n";
}
