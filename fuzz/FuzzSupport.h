#pragma once
// Helpers shared by the fuzz targets: a private writable folder per process, whole-file writes,
// and a check that turns a broken promise of a reader into a fault the fuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class MemoryFileSystem;

// A folder made on first use and removed when the process ends; ends with a separator.
const std::string& scratchFolder();

// The files of the scratch folder held in memory from the first call on (the game's file calls
// see them; anything else on disk is real), and the scratch folder as the writable folder.
MemoryFileSystem& memoryScratchFolder();

void writeFile(const std::string& path, std::string_view bytes);

// `text` cut at every `separator`; empty pieces kept, so positions stay meaningful.
std::vector<std::string> split(std::string_view text, char separator);

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts with the message, which libFuzzer and the sanitizers report as a crash.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                \
    do {                                                \
        if (!(cond)) ::fuzz::fail(__FILE__ ": " #cond); \
    } while (false)
