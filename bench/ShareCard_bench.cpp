// A share happens while the screen flashes (half a second), so composing, drawing and saving
// the card must fit well within that. The coins-tube card is the larger of the two: the
// pop-up, its counter and the film's picture over the background, drawn at 1080 × 1920 into a
// transparent render texture. Saving goes through the atomic writer (encode in memory, write,
// fsync, rename); the baseline is SDL_image writing the same pixels straight to a file.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDevice.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/share/ShareSquare.h"
#include "game/world/ParallaxBackground.h"

namespace {

const engine::Size kCard{1080.f, 1920.f};

engine::RefPtr<ShareSquare> coinsTubeCard() {
    auto card = ShareSquare::createWithSize(kCard);
    card->prepareForCoinsTube(1000000761111);
    auto film = ParallaxBackground::createWithSize({900.f, 700.f}, {540.f, 960.f});
    auto picture = film->get_share_image();
    engine::Sprite* popup = card->getPopup();
    picture->setPosition(popup->getPosition());
    picture->setScale(0.9f * popup->getBoundingBox().size.width / picture->getContentSize().width);
    card->addChild(picture, ShareSquare::kPopupZOrder - 1);
    card->setPosition(0.5f * kCard.width, 0.5f * kCard.height);
    return card;
}

void BM_ShareCardComposeAndDraw(benchmark::State& state) {
    BenchDevice device;
    if (!device.ok()) {
        state.SkipWithError("content did not load");
        return;
    }
    auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
    for (auto _ : state) {
        auto card = coinsTubeCard();
        target->render(card);
        benchmark::DoNotOptimize(card.get());
    }
}
BENCHMARK(BM_ShareCardComposeAndDraw)->Unit(benchmark::kMillisecond);

void BM_ShareCardSaveAtomically(benchmark::State& state) {
    BenchDevice device;
    if (!device.ok()) {
        state.SkipWithError("content did not load");
        return;
    }
    auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
    target->render(coinsTubeCard());
    bool ok = true;
    for (auto _ : state) {
        target->saveToFile("snapshot.png", [&ok](bool saved, const std::string&) { ok = ok && saved; });
        engine::RenderTexture::waitForPendingSaves();
        engine::MainThreadQueue::shared().drain();
    }
    if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_ShareCardSaveAtomically)->Unit(benchmark::kMillisecond);

void BM_ShareCardSaveBaselinePlainPng(benchmark::State& state) {
    BenchDevice device;
    if (!device.ok()) {
        state.SkipWithError("content did not load");
        return;
    }
    auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
    target->render(coinsTubeCard());
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "plain.png";
    for (auto _ : state) {
        if (IMG_SavePNG(target->getSurface(), path.c_str()) != 0) state.SkipWithError("the write failed");
    }
}
BENCHMARK(BM_ShareCardSaveBaselinePlainPng)->Unit(benchmark::kMillisecond);

}  // namespace
