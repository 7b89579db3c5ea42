/*
 * Turns the text of an input script into a list of typed commands and hands them out by frame
 * number. Loading reads the file into a string and passes it to the parser, which walks it line by
 * line, splits each line into words and checks the word count and values before storing a command.
 * One bad line rejects the whole script, so a caller gets either a complete list or none with a
 * message. A separate pass can then rewrite the output paths in place, so it has to run before the
 * commands are fetched, as fetching returns copies.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "app/RunnerFile.h"

namespace {

// Succeeds only if the whole token is consumed: "12.5" passes, while "12px" stops at 'p' and
// fails. from_chars ignores the locale, so the decimal mark is a point on every machine.
bool parseNumber(std::string_view token, float& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Also refuses negative frames, and a value too large for long comes back as an error code rather
// than wrapping.
bool parseFrame(std::string_view token, long& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

std::optional<ScriptCommand::Kind> pointCommand(std::string_view name) {
    using K = ScriptCommand::Kind;
    if (name == "tap") return K::Tap;
    if (name == "down") return K::Down;
    if (name == "move") return K::Move;
    if (name == "up") return K::Up;
    return std::nullopt;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    int lineNo = 0;
    std::vector<std::string_view> tokens;
    for (size_t start = 0; start < text.size();) {
        // Without a final newline find gives npos, which min turns into the text's size; start
        // then lands one past the end and the loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view raw = std::string_view(text).substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise carry the '\r' into the last word.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        RunnerFile::words(raw, tokens);
        if (tokens.empty() || tokens[0][0] == '#') continue;

        // The line is outside input: quoted with its control bytes escaped.
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " +
                    RunnerFile::printable(why + ": " + std::string(raw));
            return std::nullopt;
        };
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (!parseFrame(tokens[0], cmd.frame)) return fail("the frame is not a number");
        if (tokens.size() < 2) return fail("no command");
        const std::string_view name = tokens[1];
        // Cannot wrap below zero, as lines with fewer than two words have already failed.
        size_t args = tokens.size() - 2;

        using K = ScriptCommand::Kind;
        if (auto kind = pointCommand(name)) {
            // The count is tested first, so tokens[2] and tokens[3] are read only when they exist.
            if (args != 2 || !parseNumber(tokens[2], cmd.x) || !parseNumber(tokens[3], cmd.y))
                return fail(std::string(name) + " needs X Y");
            cmd.kind = *kind;
        } else if (name == "wheel") {
            if (args != 3 || !parseNumber(tokens[2], cmd.x) || !parseNumber(tokens[3], cmd.y) ||
                !parseNumber(tokens[4], cmd.notches))
                return fail("wheel needs X Y NOTCHES");
            cmd.kind = K::Wheel;
        } else if (name == "key") {
            if (args != 1 || tokens[2] != "back") return fail("key takes one name: back");
            cmd.kind = K::KeyBack;
        } else if (name == "background" || name == "foreground" || name == "quit") {
            if (args != 0) return fail(std::string(name) + " takes no arguments");
            cmd.kind = name == "background" ? K::Background : name == "foreground" ? K::Foreground : K::Quit;
        } else if (name == "screenshot" || name == "dump") {
            if (args != 1) return fail(std::string(name) + " needs one PATH");
            cmd.kind = name == "screenshot" ? K::Screenshot : K::Dump;
            // Copied into a string because the token is only a view, and the script outlives the
            // text it was parsed from.
            cmd.path = std::string(tokens[2]);
        } else if (name == "ad") {
            static const std::pair<const char*, ScriptCommand::AdAction> kActions[] = {
                {"fetch-video", ScriptCommand::AdAction::FetchVideo},
                {"show-video", ScriptCommand::AdAction::ShowVideo},
                {"interstitial", ScriptCommand::AdAction::Interstitial},
                {"banner-on", ScriptCommand::AdAction::BannerOn},
                {"banner-off", ScriptCommand::AdAction::BannerOff}};
            bool known = false;
            for (const auto& [word, action] : kActions) {
                if (args == 1 && tokens[2] == word) {
                    cmd.ad = action;
                    known = true;
                }
            }
            if (!known)
                return fail("ad takes one of fetch-video, show-video, interstitial, banner-on, banner-off");
            cmd.kind = K::Ad;
        } else if (name == "share") {
            if (args < 1) return fail("share needs PATH [TEXT]");
            cmd.kind = K::Share;
            cmd.path = std::string(tokens[2]);
            // Words are joined again with single spaces, so "5 share a.png hi   there" gives the
            // path a.png and the text "hi there".
            for (size_t i = 3; i < tokens.size(); ++i) {
                if (i > 3) cmd.text += ' ';
                cmd.text += tokens[i];
            }
        } else {
            return fail("unknown command '" + std::string(name) + "'");
        }
        script.commands_.push_back(std::move(cmd));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& file, std::string& error) {
    std::string text;
    if (!RunnerFile::read(file, kMaxBytes, "the script", text, error)) return std::nullopt;
    return parse(text, error);
}

std::vector<ScriptCommand> InputScript::commandsAt(long frame) const {
    std::vector<ScriptCommand> out;
    // Scans the whole list on every call, since the commands are not sorted by frame.
    for (const auto& c : commands_)
        if (c.frame == frame) out.push_back(c);
    return out;
}

bool InputScript::writesOutput() const {
    for (const auto& c : commands_)
        if (c.kind == ScriptCommand::Kind::Screenshot || c.kind == ScriptCommand::Kind::Dump) return true;
    return false;
}

bool InputScript::confineOutputTo(const std::string& folder, std::string& error) {
    for (auto& c : commands_) {
        if (c.kind != ScriptCommand::Kind::Screenshot && c.kind != ScriptCommand::Kind::Dump) continue;
        // With no slash, rfind gives npos and adding 1 wraps to 0, keeping the whole path;
        // "shots/a.png" gives "a.png".
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        // A path ending in a slash leaves an empty name, and "." or ".." would name a folder
        // instead of a file in it.
        if (name.empty() || name == "." || name == "..") {
            error = "script line " + std::to_string(c.line) + ": no file name in " +
                    RunnerFile::printable(c.path);
            return false;
        }
        // Plain concatenation, so `folder` must already end with a separator. Commands before a
        // failing one stay rewritten when this returns false.
        c.path = folder + name;
    }
    return true;
}
