#include "engine/runtime/System.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "engine/base/Log.h"

namespace engine {
namespace {
SDL_Window*& windowSlot() {
    static SDL_Window* window = nullptr;
    return window;
}

std::vector<std::string>& openedUrls() {
    static std::vector<std::string> urls;
    return urls;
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
    openedUrls().push_back(url);
    if (!windowSlot()) {
        log("open url: %s", url.c_str());
        return true;
    }
    // Everything exec needs is prepared before fork: the child only calls exec and _exit.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        log("open url: cannot start the browser for %s", url.c_str());
        return false;
    }
    if (child == 0) {
        // A grandchild runs the opener so that nobody has to wait for it (no zombie).
        if (fork() == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

}  // namespace engine
