/*
 * Turns a map of typed settings into the bytes of one file and back, without touching the disk
 * itself. encode() lays the records out in the map's key order and closes them with a checksum.
 * decode() tests header and checksum first, then walks the records through Reader, where one
 * failed read ends the whole decode, so a caller gets all the entries or nothing.
 */
#include "engine/storage/UserDefaultFormat.h"

#include "engine/storage/Crc32.h"

namespace engine {
namespace {

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Reads from the front of `in`; every read checks what is left, so a short file cannot make
// a length point past its end.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}

    std::optional<uint32_t> u32() {
        if (in_.size() < 4) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[i])) << (8 * i);
        in_.remove_prefix(4);
        return v;
    }
    std::optional<uint8_t> u8() {
        if (in_.empty()) return std::nullopt;
        auto v = static_cast<uint8_t>(in_.front());
        in_.remove_prefix(1);
        return v;
    }
    std::optional<std::string> bytes() {
        auto length = u32();
        if (!length || *length > in_.size()) return std::nullopt;
        std::string out(in_.substr(0, *length));
        in_.remove_prefix(*length);
        return out;
    }
    size_t left() const { return in_.size(); }

  private:
    std::string_view in_;
};

bool isKnownType(uint8_t t) {
    using T = UserDefaultFormat::Type;
    return t == static_cast<uint8_t>(T::String) || t == static_cast<uint8_t>(T::Boolean) ||
           t == static_cast<uint8_t>(T::Integer) || t == static_cast<uint8_t>(T::Real);
}

}  // namespace

std::string UserDefaultFormat::encode(const Entries& entries) {
    // Sized once: a store is written whole at every flush.
    size_t size = kMagic.size() + 8;
    // 9 is one type byte and two four-byte lengths; the 8 above is the record count and the
    // checksum.
    for (const auto& [key, value] : entries) size += 9 + key.size() + value.bytes.size();
    std::string out;
    out.reserve(size);
    out += kMagic;
    putU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        out.push_back(static_cast<char>(value.type));
        putU32(out, static_cast<uint32_t>(key.size()));
        out += key;
        putU32(out, static_cast<uint32_t>(value.bytes.size()));
        out += value.bytes;
    }
    // The argument is computed before the call appends, so the checksum covers everything but
    // itself.
    putU32(out, crc32(out));
    return out;
}

std::optional<UserDefaultFormat::Entries> UserDefaultFormat::decode(std::string_view file) {
    // The smallest file, an empty store, has 17 + 8 = 25 bytes; this test also keeps the size() -
    // 4 below from wrapping.
    if (file.size() < kMagic.size() + 8 || file.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::string_view body = file.substr(0, file.size() - 4);
    Reader checksum(file.substr(file.size() - 4));
    if (checksum.u32() != crc32(body)) return std::nullopt;

    Reader in(body.substr(kMagic.size()));
    auto count = in.u32();
    if (!count) return std::nullopt;
    Entries entries;
    // The count is not used to reserve memory: one that is too large just fails at the first
    // missing record.
    for (uint32_t i = 0; i < *count; ++i) {
        auto type = in.u8();
        if (!type || !isKnownType(*type)) return std::nullopt;
        auto key = in.bytes();
        if (!key) return std::nullopt;
        auto value = in.bytes();
        if (!value) return std::nullopt;
        // A key that occurs twice keeps its later value.
        entries[std::move(*key)] = Stored{static_cast<Type>(*type), std::move(*value)};
    }
    if (in.left() != 0) return std::nullopt;
    return entries;
}

}  // namespace engine
