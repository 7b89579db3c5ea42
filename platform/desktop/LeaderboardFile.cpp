#include "platform/desktop/LeaderboardFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// A name or value as a log line may show it: printable, and not endless.
std::string printable(const char* text, size_t length) {
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < length && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(std::isprint(c) ? static_cast<char>(c) : '?');
    }
    if (length > kShown) out += "...";
    return out;
}

std::string describe(const rapidjson::Value& value) {
    if (value.IsString()) return "the text \"" + printable(value.GetString(), value.GetStringLength()) + "\"";
    if (value.IsNumber()) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return "the number " + std::string(buffer.GetString(), buffer.GetSize());
    }
    if (value.IsBool()) return value.GetBool() ? "true" : "false";
    if (value.IsNull()) return "null";
    return value.IsArray() ? "an array" : "an object";
}

}  // namespace

LeaderboardFile::Contents LeaderboardFile::parse(const std::string& text) {
    Contents contents;
    // A leaderboard file is a few boards: its values fit a buffer on the stack, where the
    // default pool would take 64 KB from the heap for each read.
    char firstChunk[2048];
    rapidjson::MemoryPoolAllocator<> pool(firstChunk, sizeof firstChunk, sizeof firstChunk);
    rapidjson::Document doc(&pool);
    // Iterative: a file nested a million deep must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        contents.problems.push_back(std::string("not JSON: ") +
                                    rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                                    std::to_string(doc.GetErrorOffset()));
        return contents;
    }
    if (!doc.IsObject()) {
        contents.problems.push_back("not a JSON object");
        return contents;
    }
    // Const iterators: comparing mutable ones is ambiguous in C++20 under Clang.
    const rapidjson::Document& board = doc;
    for (auto it = board.MemberBegin(); it != board.MemberEnd(); ++it) {
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsInt64() && value.GetInt64() >= 0) {
            const auto [entry, added] = contents.boards.emplace(name, static_cast<long>(value.GetInt64()));
            if (!added) {
                contents.problems.push_back("board \"" + printable(name.data(), name.size()) +
                                            "\" appears twice; the higher score kept");
                entry->second = std::max(entry->second, static_cast<long>(value.GetInt64()));
            }
        } else {
            contents.problems.push_back("board \"" + printable(name.data(), name.size()) + "\" holds " +
                                        describe(value) + ", not a score; left out");
        }
    }
    return contents;
}

std::string LeaderboardFile::serialise(const std::map<std::string, long>& boards) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : boards) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Int64(value);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace platform
