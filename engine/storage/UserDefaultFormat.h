#pragma once
// The bytes of a settings store file. Layout (integers little-endian):
//   "poseling-store 1\n"
//   u32 record count
//   per record: u8 type, u32 key length, key bytes, u32 value length, value bytes
//   u32 CRC-32 of every byte before it
// Lengths make any bytes round-trip; the checksum makes a torn or damaged file fail to decode
// instead of loading as wrong values.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class UserDefaultFormat {
  public:
    enum class Type : uint8_t { String = 'S', Boolean = 'B', Integer = 'I', Real = 'F' };

    // A value as stored: its type and its text ("1"/"0" for booleans, shortest round-trip
    // decimal for numbers, the bytes themselves for strings).
    struct Stored {
        Type type = Type::String;
        std::string bytes;
        bool operator==(const Stored&) const = default;
    };
    using Entries = std::map<std::string, Stored>;

    static std::string encode(const Entries& entries);
    // nullopt for anything that is not a complete, undamaged store file.
    static std::optional<Entries> decode(std::string_view file);

    static constexpr std::string_view kMagic = "poseling-store 1\n";
};

}  // namespace engine
