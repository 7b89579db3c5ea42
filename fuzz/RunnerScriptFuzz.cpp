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
    for (const auto& command : script->commands()) {
        FUZZ_CHECK(command.frame >= 0 && command.line > 0);
        FUZZ_CHECK(!script->commandsAt(command.frame).empty());
    }
    return 0;
}
