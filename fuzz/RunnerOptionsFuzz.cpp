// The runner's command line: the input is its arguments, one per line. A refusal is one line;
// accepted values are ones the runner can use.

#include <cmath>
#include <cstdint>

#include "app/RunnerOptions.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto args = fuzz::split(fuzz::asText(data, size), '\n');
    std::string error;
    const auto options = RunnerOptions::parse(args, error);
    if (!options) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(options->width > 0 && options->height > 0);
    FUZZ_CHECK(options->frameLimit() >= -1);
    if (options->clock) {
        FUZZ_CHECK(std::isfinite(*options->clock) && *options->clock >= 0);
        // What the play layer's seed does with the clock must be defined.
        (void)static_cast<uint64_t>(std::floor(*options->clock));
    }
    return 0;
}
