/*
 * Keeps three pieces of process-wide state: the window, the list of accepted addresses and the
 * name of the opener program. The window decides how both services act: without one, messages and
 * addresses are only logged, so a caller sets it before expecting a dialog or a browser. An
 * address passes the check, is recorded, and only then is handed to a child process, which a
 * detached thread waits for.
 */
#include "engine/runtime/System.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Function-local statics are built on first use, so these slots work even when called during
// another file's static initialisation.
SDL_Window*& windowSlot() {
    static SDL_Window* window = nullptr;
    return window;
}

std::vector<std::string>& openedUrls() {
    static std::vector<std::string> urls;
    return urls;
}

std::string& urlOpenerSlot() {
    static std::string program = "xdg-open";
    return program;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

SDL_Window* System::getWindow() {
    return windowSlot();
}

void System::setWindow(SDL_Window* window) {
    windowSlot() = window;
}

void System::showMessageBox(const std::string& title, const std::string& text) {
    SDL_Window* window = windowSlot();
    if (!window) {
        log("message box: %s: %s", title.c_str(), text.c_str());
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window) != 0)
        log("message box: %s: %s (not shown: %s)", title.c_str(), text.c_str(), SDL_GetError());
}

bool System::isOpenableUrl(const std::string& url) {
    size_t schemeLength = startsWithNoCase(url, "https://") ? 8 : startsWithNoCase(url, "http://") ? 7 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values and pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

const std::vector<std::string>& System::getOpenedUrls() {
    return openedUrls();
}

void System::clearOpenedUrls() {
    openedUrls().clear();
}

bool System::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log("open url: refused \"%s\": not an http or https address", url.c_str());
        return false;
    }
    // Recorded before the window check and the start of the opener, so an address whose opener
    // cannot start is listed too.
    openedUrls().push_back(url);
    if (!windowSlot()) {
        log("open url: %s", url.c_str());
        return true;
    }
    // posix_spawnp reports a missing opener itself; no shell sees the address.
    std::string program = urlOpenerSlot();
    // argv takes pointers to non-const characters, hence the local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        log("open url: cannot open %s: %s cannot be started (%s)", url.c_str(), program.c_str(),
            std::strerror(error));
        return false;
    }
    // The opener may run as long as the browser does: a watcher reaps it and reports a failure
    // (no browser, no desktop) once, so the player's click never fails silently.
    std::thread([child, url, program] {
        // The lambda holds copies of the strings because this thread outlives the call.
        int status = 0;
        if (waitpid(child, &status, 0) < 0) return;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        if (WIFEXITED(status))
            log("open url: %s did not open: %s exited with status %d", url.c_str(), program.c_str(),
                WEXITSTATUS(status));
        else
            log("open url: %s did not open: %s was stopped by signal %d", url.c_str(), program.c_str(),
                WTERMSIG(status));
    }).detach();
    return true;
}

// An empty name restores the default.
void System::setUrlOpener(const std::string& program) {
    urlOpenerSlot() = program.empty() ? std::string("xdg-open") : program;
}

}  // namespace engine
