#pragma once
// A session kept for replay, in a folder of its own:
//   session.txt  "seed N", "clock T", "size WxH" and, once the run ended, "frames N"
//   data/        the writable folder as it was at launch (the lock file left out)
//   input.txt    every input as a runner script line at its frame, written as it happens,
//                so a session that crashed keeps what led there
// A replay runs headless on a fresh copy of data/ with the same seed, clock and size, and
// input.txt as its script, and reaches the same state frame for frame. A session may come from
// someone else: every value of session.txt passes the checks of its flag, and what input.txt
// asks to write goes into output/ of the session folder, by file name only.

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

struct RecordedSession {
    unsigned long long seed = 0;
    double clock = 0.0;
    int width = 0, height = 0;
    std::optional<long> frames;

    static constexpr const char* kSessionFile = "session.txt";
    static constexpr const char* kDataFolder = "data";
    static constexpr const char* kInputFile = "input.txt";
    static constexpr const char* kOutputFolder = "output";
    // A session file is four short lines.
    static constexpr size_t kMaxSessionBytes = 4096;

    // None, with `error` set, when the folder holds no readable session.
    static std::optional<RecordedSession> read(const std::string& folder, std::string& error);
    // The text of session.txt: lines "KEY VALUE" for the keys seed, clock, size and frames, each
    // value as its flag takes it (--seed, --clock, --size, --frames), each key at most once;
    // blank lines are allowed. `path` names the file in messages.
    static std::optional<RecordedSession> parse(const std::string& text, const std::string& path,
                                                std::string& error);
};

class SessionRecorder {
  public:
    // Copies `writableFolder` (but `skipName`) into `folder`/data before the game touches it.
    // None, with `error` set, when the folder cannot be written.
    static std::optional<SessionRecorder> start(const std::string& folder, const std::string& writableFolder,
                                                const std::string& skipName, std::string& error);
    // The seed, clock and size, once the host knows its frame.
    [[nodiscard]] bool writeHeader(const RecordedSession& session);

    // One script line without its frame ("tap 540 1200").
    void record(long frame, const std::string& command);
    // Adds the frame count the run ended at.
    void finish(long frames);

    SessionRecorder(SessionRecorder&&) = default;
    SessionRecorder& operator=(SessionRecorder&&) = default;

  private:
    SessionRecorder() = default;
    std::string folder_;
    std::ofstream input_;
};
