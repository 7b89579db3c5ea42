// The headless runner's input script: refused with a one-line message naming the line, or read
// into commands the runner can play.

#include "app/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto script = InputScript::parse(std::string(fuzz::asText(data, size)), error);
    if (!script) {
        FUZZ_CHECK(error.rfind("script line ", 0) == 0);
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    const auto& commands = script->commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        FUZZ_CHECK(commands[i].frame >= 0 && commands[i].line > 0);
        // A frame's lookup walks every command: a few of them, not all (quadratic in a long script).
        if (i < 4 || i + 4 >= commands.size()) FUZZ_CHECK(!script->commandsAt(commands[i].frame).empty());
    }
    return 0;
}
