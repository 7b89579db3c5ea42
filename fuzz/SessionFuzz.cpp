// A recorded session handed over by someone else: its session.txt, then a line "==", then its
// input.txt. A refusal is one printable line; an accepted session holds only what the flags
// accept, and everything its input writes lands in the replay's output folder by file name.

#include <cmath>
#include <string>

#include "app/InputScript.h"
#include "app/RunnerOptions.h"
#include "app/SessionRecorder.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kOutput = "/replay/output/";

bool printableLine(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    return !text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::asText(data, size));
    const size_t split = text.find("\n==\n");
    const std::string sessionText = text.substr(0, split);
    const std::string inputText = split == std::string::npos ? std::string() : text.substr(split + 4);

    std::string error;
    const auto session = RecordedSession::parse(sessionText, "session.txt", error);
    if (!session) {
        FUZZ_CHECK(printableLine(error));
        FUZZ_CHECK(error.rfind("session.txt ", 0) == 0);
    } else {
        FUZZ_CHECK(session->width > 0 && session->height > 0);
        FUZZ_CHECK(session->width <= RunnerOptions::kMaxFrameSide &&
                   session->height <= RunnerOptions::kMaxFrameSide);
        FUZZ_CHECK(int64_t{session->width} * session->height <= RunnerOptions::kMaxFramePixels);
        FUZZ_CHECK(std::isfinite(session->clock) && session->clock >= 0 &&
                   session->clock < RunnerOptions::kClockLimit);
        FUZZ_CHECK(!session->frames || *session->frames >= 0);
    }

    error.clear();
    auto script = InputScript::parse(inputText, error);
    if (!script) {
        FUZZ_CHECK(printableLine(error));
        FUZZ_CHECK(error.rfind("script line ", 0) == 0);
        return 0;
    }
    if (!script->confineOutputTo(kOutput, error)) {
        FUZZ_CHECK(printableLine(error));
        return 0;
    }
    for (const auto& command : script->commands()) {
        if (command.kind != ScriptCommand::Kind::Screenshot && command.kind != ScriptCommand::Kind::Dump)
            continue;
        FUZZ_CHECK(command.path.rfind(kOutput, 0) == 0);
        const std::string name = command.path.substr(std::string(kOutput).size());
        FUZZ_CHECK(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos);
    }
    return 0;
}
