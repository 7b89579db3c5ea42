#include "platform/desktop/DesktopGameServices.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "platform/desktop/LeaderboardOverlay.h"

namespace platform {

DesktopGameServices::DesktopGameServices() : alive_(std::make_shared<DesktopGameServices*>(this)) {}
DesktopGameServices::~DesktopGameServices() = default;

void DesktopGameServices::init() {
    // The board file is written only here, so its temporaries are leftovers of a crash.
    engine::FileUtils::removeAtomicWriteLeftovers(filePath());
}

std::string DesktopGameServices::filePath() const {
    return engine::FileUtils::getInstance().getWritablePath() + kFileName;
}

void DesktopGameServices::signIn() {
    signedIn_ = true;
    std::weak_ptr<DesktopGameServices*> weak = alive_;
    engine::MainThreadQueue::shared().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (GameServicesListener* listener = (*self)->listener_)
            listener->onConnectionStatusChanged(kGameServicesConnected);
    });
}

std::map<std::string, long> DesktopGameServices::readBoards() const {
    writer_.waitIdle();
    std::map<std::string, long> boards;
    std::string text = engine::FileUtils::getInstance().getStringFromFile(filePath());
    if (text.empty()) return boards;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("leaderboard: %s is not a JSON object; starting empty", filePath().c_str());
        return boards;
    }
    // Const iterators: comparing mutable ones is ambiguous in C++20 under Clang.
    const rapidjson::Document& board = doc;
    for (auto it = board.MemberBegin(); it != board.MemberEnd(); ++it)
        if (it->value.IsInt64()) boards[it->name.GetString()] = static_cast<long>(it->value.GetInt64());
    return boards;
}

void DesktopGameServices::submitScore(const std::string& leaderboard, long score) {
    auto boards = readBoards();
    auto [entry, added] = boards.try_emplace(leaderboard, score);
    if (added || score > entry->second) {
        entry->second = score;
        writeBoards(boards);
    }
    if (listener_) listener_->onScoreSubmitted(leaderboard, score);
}

void DesktopGameServices::writeBoards(const std::map<std::string, long>& boards) const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : boards) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Int64(value);
    }
    writer.EndObject();
    writer_.post([path = filePath(), text = std::string(buffer.GetString(), buffer.GetSize())] {
        if (!engine::FileUtils::writeFileAtomically(path, text))
            engine::log("leaderboard: cannot write %s", path.c_str());
    });
}

void DesktopGameServices::showAllLeaderboards() {
    auto boards = readBoards();
    if (boards.empty()) engine::log("leaderboards: no scores yet");
    for (const auto& [name, value] : boards) engine::log("leaderboard %s: best %ld", name.c_str(), value);
    LeaderboardOverlay::showOnRunningScene(boards);
}

}  // namespace platform
