#pragma once
// Services of the operating system: a message box and opening a web address in the browser.
// Without a window (headless runs, tests) both only write a log line.

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {

class System {
  public:
    // The window that message boxes belong to; none means headless.
    static void setWindow(SDL_Window* window);
    static SDL_Window* getWindow();

    static void showMessageBox(const std::string& title, const std::string& text);
    // Starts the system browser on an http or https address, without a shell, so the
    // address cannot become a command. False (and a log line) for anything else.
    // In a window, false when the opener cannot start; a later failure of the opener (no
    // browser) is logged once with the address.
    static bool openURL(const std::string& url);
    // The program handed the address in a window: "xdg-open" unless a test names another.
    static void setUrlOpener(const std::string& program);
    // True for an absolute http or https address without spaces or control characters.
    static bool isOpenableUrl(const std::string& url);
    // Every address openURL accepted since the start (or the last clear), oldest first, so
    // tests and headless runs can see what a player would have been shown.
    static const std::vector<std::string>& getOpenedUrls();
    static void clearOpenedUrls();
};

}  // namespace engine
