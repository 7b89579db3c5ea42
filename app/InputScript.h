#pragma once
// Timed input for the headless runner: one command per line, "FRAME COMMAND ARGS", frames
// counted from launch. Coordinates are frame pixels with the origin at the top-left.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Wheel,
        KeyBack,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit,
        Ad,
        Share
    };
    // What "ad" asks of the ad manager, as the game's screens would.
    enum class AdAction { FetchVideo, ShowVideo, Interstitial, BannerOn, BannerOff };

    long frame = 0;
    Kind kind = Kind::Quit;
    float x = 0.f, y = 0.f;  // Tap, Down, Move, Up, Wheel
    float notches = 0.f;     // Wheel: > 0 up, away from the user
    std::string path;        // Screenshot, Dump, Share (the image)
    std::string text;        // Share: the rest of the line
    AdAction ad = AdAction::FetchVideo;
    int line = 0;  // where it was written, for messages
};

class InputScript {
  public:
    // Longer than any recording: an hour of play at several inputs a frame is about 16 MB.
    static constexpr size_t kMaxBytes = 64u << 20;

    // Parses the whole text; on a malformed line returns none and sets `error` to a message
    // naming the line.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    // A folder, a file longer than kMaxBytes or one that cannot be read gives none too.
    static std::optional<InputScript> load(const std::string& file, std::string& error);
    // Replays write what their script asks for into `folder` only: each screenshot and dump
    // keeps the file name of its path, never the path. False (with `error` naming the line) for
    // a path without a file name.
    [[nodiscard]] bool confineOutputTo(const std::string& folder, std::string& error);
    bool writesOutput() const;

    // Commands in file order; a frame may hold several, and frames need not be sorted.
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // The commands of one frame, in file order.
    std::vector<ScriptCommand> commandsAt(long frame) const;

  private:
    std::vector<ScriptCommand> commands_;
};
