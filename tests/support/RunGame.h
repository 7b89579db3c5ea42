#pragma once
// Scenario helpers that run the real executable as a player or a script would, and read back
// the files it wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs poseling-dash with `args` (already quoted for the shell), its output into `log`; the
// exit status, or -1 when it did not exit by itself.
inline int runGame(const std::string& args, const std::string& log) {
    std::string command =
        std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE + "' " + args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
