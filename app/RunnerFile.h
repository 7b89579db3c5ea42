#pragma once
// Reading a file the runner is handed (an input script, a recorded session): a folder is
// refused, and so is anything longer than the reader allows, so a device such as /dev/zero
// cannot fill the memory. A pipe is read as a file is (a script may come from one).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RunnerFile {
  public:
    // False with `error` set to a one-line message naming `path` ("what" names the file's role,
    // e.g. "the script").
    [[nodiscard]] static bool read(const std::string& path, size_t maxBytes, const char* what,
                                   std::string& text, std::string& error);
    // `text` with every byte outside printable ASCII written as \xNN (a backslash as \\), so a
    // message that quotes outside input cannot reach a terminal's control codes.
    static std::string printable(const std::string& text);
    // The words of `line` as a stream's >> splits them in the C locale, as views of the line;
    // `out` is reused from line to line (the files have thousands of lines, and a copy of each
    // word cost more than the rest of the parse).
    static void words(std::string_view line, std::vector<std::string_view>& out);
};
