// The desktop leaderboard's reader over whatever its file holds: never recursing on depth, every
// kept score a non-negative integer, and what it writes back reading as the same boards.

#include "fuzz/FuzzSupport.h"
#include "platform/desktop/LeaderboardFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::asText(data, size));
    const platform::LeaderboardFile::Contents first = platform::LeaderboardFile::parse(text);
    for (const auto& [name, score] : first.boards) FUZZ_CHECK(score >= 0);
    const platform::LeaderboardFile::Contents again =
        platform::LeaderboardFile::parse(platform::LeaderboardFile::serialise(first.boards));
    FUZZ_CHECK(again.problems.empty());
    FUZZ_CHECK(again.boards == first.boards);
    return 0;
}
