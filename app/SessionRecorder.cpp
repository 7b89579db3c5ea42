/*
 * Writes a run's starting conditions and inputs to a folder, and reads the conditions back.
 * Recording goes in a fixed order: start() copies the data and opens the input file, writeHeader()
 * creates the session file, record() adds a line for each input, and finish() appends the frame
 * count. RecordedSession::read() loads the session file under a size limit and parse() checks it
 * line by line, using the command line's own rules for the values.
 */
#include "app/SessionRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <vector>

#include "app/RunnerFile.h"
#include "app/RunnerOptions.h"

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so file names added to it remain relative to the current folder and
// do not land in the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

}  // namespace

std::optional<RecordedSession> RecordedSession::read(const std::string& folder, std::string& error) {
    const std::string path = withSlash(folder) + kSessionFile;
    std::error_code ec;
    // Tested first so that a folder without a session gets a message saying so, not a plain read
    // error. The overload with an error code does not throw.
    if (!fs::exists(path, ec)) {
        error =
            "no recorded session in " + RunnerFile::printable(folder) + " (" + kSessionFile + " is missing)";
        return std::nullopt;
    }
    std::string text;
    if (!RunnerFile::read(path, kMaxSessionBytes, kSessionFile, text, error)) return std::nullopt;
    return parse(text, path, error);
}

std::optional<RecordedSession> RecordedSession::parse(const std::string& text, const std::string& path,
                                                      std::string& error) {
    static constexpr const char* kKeys[] = {"seed", "clock", "size", "frames"};
    RecordedSession session;
    std::set<std::string> seen;
    int lineNo = 0;
    std::vector<std::string_view> tokens;
    // Lines as getline cuts them and words as a stream's >> does, without a stream for each.
    for (size_t start = 0; start < text.size();) {
        // The last line may lack its newline: find() then gives npos, which is cut to the text's
        // size. In "seed 7\nclock 0" the lines end at 6 and 14, and the next start of 15 ends the
        // loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // words() would skip this character as well; removing it keeps it out of the messages that
        // quote the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const std::string& why) {
            error = RunnerFile::printable(path) + " line " + std::to_string(lineNo) + ": " +
                    RunnerFile::printable(why);
            return std::nullopt;
        };
        RunnerFile::words(line, tokens);
        if (tokens.empty()) continue;
        const std::string key(tokens[0]);
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            return fail("unknown key: " + line);
        // A second value for a key is an error, even if it is the same, so neither one silently
        // wins.
        if (!seen.insert(key).second) return fail("repeated key: " + line);
        if (tokens.size() != 2) return fail("KEY VALUE expected: " + line);
        // The value goes through its flag's own check, so a session holds only what a command
        // line could have asked for.
        std::string flagError;
        // "size 1080x1920" is checked as --size 1080x1920. Each allowed key is a flag that takes a
        // value, so on success the matching optional below is filled. A new key needs a flag of
        // the same name.
        const auto options = RunnerOptions::parse({"--" + key, std::string(tokens[1])}, flagError);
        if (!options) return fail(flagError);
        if (key == "seed") {
            session.seed = *options->seed;
        } else if (key == "clock") {
            session.clock = *options->clock;
        } else if (key == "size") {
            session.width = options->width;
            session.height = options->height;
        } else {
            session.frames = options->frames;
        }
    }
    // The frame count is not required: finish() writes it, and a run that crashed never got there.
    // The field then stays empty.
    if (!seen.count("seed") || !seen.count("clock") || !seen.count("size")) {
        error = RunnerFile::printable(path) + " lacks its seed, clock or size";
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
    // An earlier recording's copy is removed first; otherwise files that no longer exist in the
    // writable folder would stay in the new one.
    if (!ec) fs::remove_all(data, ec);
    if (!ec) fs::create_directories(data, ec);
    for (fs::directory_iterator it(writableFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // The name is compared at the top level only; a file of that name inside a subfolder is
        // copied with its folder.
        if (it->path().filename() == skipName) continue;
        fs::copy(it->path(), data / it->path().filename(), fs::copy_options::recursive, ec);
    }
    if (ec) {
        error = "cannot record into " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Truncating drops the inputs of an earlier recording in the same folder. The stream stays
    // open and moves with the recorder.
    recorder.input_.open(recorder.folder_ + RecordedSession::kInputFile, std::ios::trunc);
    if (!recorder.input_) {
        error = "cannot record into " + folder + ": the session files cannot be written";
        return std::nullopt;
    }
    recorder.input_ << "# recorded input, one runner script line per input\n";
    recorder.input_.flush();
    return recorder;
}

// Must run before finish(), which appends to this file. Called afterwards, it would erase the
// frame count.
bool SessionRecorder::writeHeader(const RecordedSession& session) {
    std::ofstream header(folder_ + RecordedSession::kSessionFile, std::ios::trunc);
    char clock[64];
    // Seventeen significant digits bring a double back exactly. The stream's default of six would
    // turn 1700000123.5 into 1.7e+09 and start the replay at another time.
    std::snprintf(clock, sizeof clock, "%.17g", session.clock);
    header << "seed " << session.seed << "\nclock " << clock << "\nsize " << session.width << "x"
           << session.height << "\n";
    // Output is buffered, so a write error may show only at the flush; the state is tested after
    // it.
    header.flush();
    return static_cast<bool>(header);
}

void SessionRecorder::record(long frame, const std::string& command) {
    input_ << frame << ' ' << command << '\n';
    // Flushing after each line hands it to the system at once, so it survives a crash of the
    // program.
    input_.flush();
}

void SessionRecorder::finish(long frames) {
    // Opened for appending to keep the seed, clock and size. Call this once: a second frames line
    // would make parse() refuse the session as having a repeated key.
    std::ofstream header(folder_ + RecordedSession::kSessionFile, std::ios::app);
    header << "frames " << frames << "\n";
}
