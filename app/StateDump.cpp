/*
 * Reads the live game and writes what it finds as one line of JSON, without keeping any state
 * between calls. write() opens the object and passes a single writer through the helpers, each of
 * which adds its own keys, so their order is the order of the output. The play layer, the hub and
 * the gift button are found by searching the running scene's tree, and a dump also works when no
 * scene is running. Some keys are left out when their source is absent, while others are written
 * as null or -1.
 */
#include "app/StateDump.h"

#include <cxxabi.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/SpaceDirector.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/System.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/GameScene.h"
#include "game/hub/HubState.h"
#include "game/hub/PlayerState.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/shop/ShopState.h"
#include "game/world/Gameplay.h"
#include "game/world/GameplayState.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "sp/SPWorldTime.h"

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// typeid on a reference to a polymorphic object gives the real class, not Node. The demangled name
// is cut after its last "::", so "game::GameScene" would become "GameScene".
std::string StateDump::className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {

void writeString(Writer& w, const std::string& s) {
    // Passing the length spares a second scan and keeps any zero byte inside the string.
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

void writeScene(Writer& w) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    w.Key("scene");
    if (scene) {
        writeString(w, StateDump::className(*scene));
    } else {
        // The key is still written without a scene, as null, and "layers" below becomes an empty
        // array.
        w.Null();
    }
    w.Key("layers");
    w.StartArray();
    if (scene) {
        // The child list may not be in draw order until it is sorted, and the reversed walk below
        // relies on that order. Only direct children are listed, and hidden ones are skipped.
        scene->sortAllChildren();
        const auto& children = scene->getChildren();
        // Children draw in order, so the front-most is the last.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->isVisible()) writeString(w, StateDump::className(**it));
    }
    w.EndArray();
}

void writeSize(Writer& w, const char* key, int width, int height) {
    w.Key(key);
    w.StartArray();
    w.Int(width);
    w.Int(height);
    w.EndArray();
}

// The game's frame in pixels and, in a window, the window's client area in pixels.
void writeLayout(Writer& w) {
    engine::Size frame = engine::Director::getInstance()->getFrameSize();
    writeSize(w, "frame_size", static_cast<int>(frame.width), static_cast<int>(frame.height));
    // Without a window the "window_size" key is left out altogether.
    if (SDL_Window* window = engine::System::getWindow()) {
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(window, &width, &height);
        writeSize(w, "window_size", width, height);
    }
}

// The play layer of the running scene, wherever the scene keeps it.
const Gameplay* findGameplay(const engine::Node& node) {
    // Depth-first search that tests the node itself before its children and stops at the first
    // match. Visibility is not checked, so a hidden layer is found too.
    if (auto* gameplay = dynamic_cast<const Gameplay*>(&node)) return gameplay;
    for (const auto& child : node.getChildren())
        if (const Gameplay* found = findGameplay(*child)) return found;
    return nullptr;
}

// Same search as findGameplay(), for the hub; the scene itself can be the match.
const GameScene* findHub(const engine::Node& node) {
    if (auto* hub = dynamic_cast<const GameScene*>(&node)) return hub;
    for (const auto& child : node.getChildren())
        if (const GameScene* found = findHub(*child)) return found;
    return nullptr;
}

// Same search again. With several gift buttons in the tree, the first in child order is the one
// reported.
const GiftButton* findGiftButton(const engine::Node& node) {
    if (auto* button = dynamic_cast<const GiftButton*>(&node)) return button;
    for (const auto& child : node.getChildren())
        if (const GiftButton* found = findGiftButton(*child)) return found;
    return nullptr;
}

void writeGiftState(Writer& w) {
    auto world = SPWorldTime::getInstance();
    w.Key("world_time");
    w.Int64(world->get_time());
    w.Key("world_synced");
    w.Bool(world->getDidSyncAfterBackground());
    w.Key("gifts_count");
    w.Int(Gift::get_gifts_collected_count());
    w.Key("gift_time_left");
    w.Int64(Gift::get_time_left());
    // The button's display state; -1 when no gift button is on screen.
    const GiftButton* button = nullptr;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        button = findGiftButton(*scene);
    w.Key("gift_state");
    w.Int(button ? button->getDisplayState() : -1);
}

// What the desktop stand-in for the host activity shows.
void writeHost(Writer& w) {
    // With any other kind of host the cast gives null and the dump has no "host" key.
    auto* host = dynamic_cast<const platform::DesktopHost*>(&platform::NativeHelper::host());
    if (!host) return;
    w.Key("host");
    w.StartObject();
    w.Key("banner");
    w.Bool(host->isBannerShown());
    w.Key("overlay");
    // Each case must write exactly one value, because the key is already out. A new overlay kind
    // needs its own case here, or the object would be left with a key and no value.
    switch (host->overlay()) {
        case platform::DesktopOverlay::None:
            w.Null();
            break;
        case platform::DesktopOverlay::Interstitial:
            writeString(w, "interstitial");
            break;
        case platform::DesktopOverlay::Video:
            writeString(w, "video");
            break;
    }
    w.Key("video_available");
    w.Bool(host->isVideoAvailable());
    w.EndObject();
}

}  // namespace

std::string StateDump::write(long frame) {
    auto space = SpaceDirector::getInstance();
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Int64(frame);
    w.Key("size_class");
    w.Int(space->getDeviceSizeType());
    w.Key("content_scale");
    w.Double(engine::Director::getInstance()->getContentScaleFactor());
    w.Key("search_paths");
    w.StartArray();
    // Relative to the content root, so a dump reads the same wherever the pack lives.
    const auto& files = engine::FileUtils::getInstance();
    // Iterates over copies, so trimming a path here leaves the engine's search list alone.
    for (std::string path : files.getSearchPaths()) {
        // With a content root of "/data/pack/", the path "/data/pack/HD/" is cut to "HD/" and then
        // to "HD". The root itself becomes empty and is written as "."; a path outside the root
        // keeps its full form.
        if (path.rfind(files.getContentRoot(), 0) == 0) path.erase(0, files.getContentRoot().size());
        if (!path.empty() && path.back() == '/') path.pop_back();
        writeString(w, path.empty() ? "." : path);
    }
    w.EndArray();
    w.Key("font_scale");
    w.Double(space->getFontScaleFactor());
    w.Key("physics_scale");
    w.Double(space->getPhysicsParserPtmFactor());
    writeLayout(w);
    writeScene(w);
    writePlayerState(readPlayerState(), w);
    // The run's part appears only while a play layer is in the scene tree.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        if (const Gameplay* gameplay = findGameplay(*scene)) writeRunState(*gameplay, w);
    }
    writeGiftState(w);
    const GameScene* hub = nullptr;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) hub = findHub(*scene);
    // Called with a null hub as well when the scene has none, and the shop call below then gets a
    // null layer.
    writeHubState(hub, w);
    writeShopState(hub ? hub->getShopLayer() : nullptr, w);
    writeHost(w);
    w.EndObject();
    // The closing newline makes each dump one complete line of a log or stream.
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
