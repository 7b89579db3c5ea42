/*
 * Reads a whole input file into memory under a size limit, and prepares text for messages and
 * parsing. read() reports failures through a message in which printable() has escaped the path.
 * words() splits one line without copying it, so its results depend on the text the caller holds.
 */
#include "app/RunnerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool RunnerFile::read(const std::string& path, size_t maxBytes, const char* what, std::string& text,
                      std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot read ") + what + " " + printable(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // Opening a folder for reading succeeds, so it has to be recognised here to get a clear
    // message.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        error = std::string("cannot read ") + what + " " + printable(path) + ": it is a folder";
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; the read is simply tried again.
            if (errno == EINTR) continue;
            error = std::string("cannot read ") + what + " " + printable(path) + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        // Tested before the append, so the text never grows past the limit. With a limit of 4096,
        // a file of 4096 bytes passes and one of 4097 fails.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            error = std::string(what) + " " + printable(path) + " is longer than " +
                    std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // A failed read leaves no partial text behind.
    if (!ok) text.clear();
    return ok;
}

std::string RunnerFile::printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Doubling the backslash keeps a literal \x0a in the text distinct from an escaped
        // newline.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(c);
        } else {
            char escaped[8];
            // The byte is unsigned, so 0xe9 gives \xe9 and not a sign-extended value. Four
            // characters and the terminator fit the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

void RunnerFile::words(std::string_view line, std::vector<std::string_view>& out) {
    // ' ' and '\t' to '\r', what a stream's >> skips in the C locale.
    auto blank = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == ' ' || (byte >= '\t' && byte <= '\r');
    };
    out.clear();
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && blank(line[i])) ++i;
        size_t j = i;
        while (j < line.size() && !blank(line[j])) ++j;
        // For "12 tap  540" the views start at 0, 3 and 8. Trailing blanks leave i equal to j, and
        // no empty word is added. The views are valid only while the line's text lives unchanged.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
}
