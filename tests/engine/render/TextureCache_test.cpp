// The texture cache's loads ahead of need and its releases.

#include <unistd.h>

#include <cstdio>

#include "RenderFixture.h"
#include "engine/base/WorkMeter.h"
#include "engine/render/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

namespace render_test {
namespace {
using namespace engine;

// Counts the decodes the calling thread waits for or runs.
struct DecodeCount : WorkSink {
    int decodes = 0;
    // The comparison adds 1 for a texture decode and 0 for other kinds of work, so unrelated work
    // leaves the count alone.
    void noteWork(Work work, double) override { decodes += work == Work::TextureDecoded; }
    DecodeCount() { WorkMeter::setSink(this); }
    // Clears the sink instead of putting an earlier one back, so two counters must not be alive at
    // the same time.
    ~DecodeCount() override { WorkMeter::setSink(nullptr); }
};

// Decoding and entering the cache are two steps: the wait finishes the first, and the queue's
// drain does the second. The test looks at the cache between them, then makes a sprite that has to
// find its image already there.
TEST_F(RenderTest, APrefetchedImageIsDecodedOnceAndHandedOutWithoutADecodeOnTheFrame) {
    const std::string a = writeImage("a.png", 64, 32, {255, 0, 0, 255}, {0, 0, 255, 255});
    const std::string b = writeImage("b.png", 16, 16, {0, 255, 0, 255}, {0, 255, 0, 255});
    TextureCache& cache = TextureCache::getInstance();
    DecodeCount count;
    // The first image is listed twice; the byte total below has room for it only once.
    cache.prefetch({a, b, a});
    cache.waitForAsyncDecodes();
    EXPECT_FALSE(cache.isLoaded(a)) << "decoded, but in the cache only when the queue runs";
    MainThreadQueue::shared().drain();
    ASSERT_TRUE(cache.isLoaded(a));
    // 64 x 32 is 2048 pixels and 16 x 16 is 256: 2304 pixels at 4 bytes each, 9216 bytes.
    EXPECT_EQ(cache.getBytes(), (64u * 32 + 16u * 16) * 4);
    auto sprite = Sprite::create(a);
    EXPECT_EQ(count.decodes, 0) << "the frame that makes the sprite decodes nothing";
    EXPECT_EQ(sprite->getTexture(), cache.getTextureForKey(a));
}

// The same file is asked for twice, first async and then sync, before the queue has run. The sync
// call has to return a usable texture at once, and the completion that arrives later must find
// that texture instead of adding another.
TEST_F(RenderTest, ASyncLoadOfAnImageOnItsWayWaitsForThatDecode) {
    const std::string a = writeImage("a.png", 300, 300, {255, 0, 0, 255}, {0, 0, 255, 255});
    TextureCache& cache = TextureCache::getInstance();
    // Written through a reference by the callback, so it has to stay in scope until the drain
    // below has run.
    Texture* delivered = nullptr;
    cache.addImageAsync(a, [&](Texture* t) { delivered = t; });
    Texture* now = cache.addImage(a);  // before the decode's completion is delivered
    ASSERT_NE(now, nullptr);
    // The sync call has put the texture in the cache by itself, with the completion still queued.
    EXPECT_EQ(cache.getTextureCount(), 1u);
    cache.waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_EQ(delivered, now) << "the async caller gets the same texture, not a second decode";
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

// Each image takes 8 x 8 x 4 = 256 bytes, so the byte count a release returns tells how many
// images it dropped. One is held by a sprite, one by nothing, and one was prefetched but not yet
// used.
TEST_F(RenderTest, ReleasesDropOnlyWhatNothingHoldsAndSparePrefetchesNotYetUsed) {
    const std::string held = writeImage("held.png", 8, 8, {1, 2, 3, 255}, {1, 2, 3, 255});
    const std::string loose = writeImage("loose.png", 8, 8, {1, 2, 3, 255}, {1, 2, 3, 255});
    const std::string ahead = writeImage("ahead.png", 8, 8, {1, 2, 3, 255}, {1, 2, 3, 255});
    TextureCache& cache = TextureCache::getInstance();
    auto sprite = Sprite::create(held);
    // The returned pointer is only checked, not kept, so nothing outside the cache holds this
    // image.
    ASSERT_NE(cache.addImage(loose), nullptr);
    cache.prefetch({ahead});
    cache.waitForAsyncDecodes();
    // The prefetched image must be in the cache before the release, or its survival would prove
    // nothing.
    MainThreadQueue::shared().drain();

    // 256 bytes is one image: the loose one.
    EXPECT_EQ(cache.removeUnusedTextures(), 8u * 8 * 4);
    EXPECT_TRUE(cache.isLoaded(held));
    EXPECT_FALSE(cache.isLoaded(loose));
    EXPECT_TRUE(cache.isLoaded(ahead)) << "fetched for a screen still to come";
    // Naming an image lifts the protection of an unused prefetch but not that of a holder: of the
    // two named, only the prefetched one goes, again 256 bytes.
    EXPECT_EQ(cache.release({held, ahead}), 8u * 8 * 4);
    EXPECT_TRUE(cache.isLoaded(held)) << "a sprite still draws it";
    EXPECT_FALSE(cache.isLoaded(ahead));
    // Lets go of the last holder, after which the same release call that spared the image can drop
    // it.
    sprite = nullptr;
    cache.release({held});
    EXPECT_EQ(cache.getBytes(), 0u);
}

TEST_F(RenderTest, AnAsyncSpriteHasItsImagesSizeAtOnceAndDrawsOnlyOnceThePixelsArrive) {
    const std::string file = writeImage("person.png", 40, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
    TextureCache& cache = TextureCache::getInstance();
    auto scene = newScene();
    DecodeCount count;
    auto sprite = Sprite::createAsync(file);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20)) << "laid out before it is decoded";
    EXPECT_TRUE(sprite->isTextureAwaited());
    EXPECT_EQ(count.decodes, 0) << "the frame that makes the sprite decodes nothing";
    // Centred at 50, 50, the 40 x 20 image covers x 30 to 70. Its red half ends at x 50, so the
    // pixels read at 40 and 60 lie in the middle of each half.
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    draw(scene);
    // This pixel is inside the sprite's bounds, so a placeholder drawn while waiting would show
    // here.
    EXPECT_COLOR_NEAR(pixel(40, 50), kClear);

    cache.waitForAsyncDecodes();
    // The sprite gets its texture in this drain, with no further call on the sprite itself.
    MainThreadQueue::shared().drain();
    EXPECT_FALSE(sprite->isTextureAwaited());
    EXPECT_EQ(sprite->getTexture(), cache.getTextureForKey(file));
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(40, 50), Color4B(255, 0, 0, 255));
    EXPECT_COLOR_NEAR(pixel(60, 50), Color4B(0, 0, 255, 255));

    auto again = Sprite::createAsync(file);
    EXPECT_FALSE(again->isTextureAwaited()) << "a loaded image is handed out at once";
    EXPECT_EQ(again->getTexture(), sprite->getTexture());
    // Still zero after the wait and both draws: the decode was never charged to this thread.
    EXPECT_EQ(count.decodes, 0);
}

TEST_F(RenderTest, AnOnDemandSpriteIsSizedAndDecodesOnlyWhenAskedTo) {
    const std::string file = writeImage("later.png", 24, 12, {0, 255, 0, 255}, {0, 255, 0, 255});
    TextureCache& cache = TextureCache::getInstance();
    auto sprite = Sprite::create();
    sprite->setTextureOnDemand(file);
    EXPECT_EQ(sprite->getContentSize(), Size(24, 12));
    EXPECT_TRUE(sprite->isTextureAwaited());
    // Had a decode been started, this wait and drain would bring it into the cache, so finding
    // nothing afterwards shows that none was.
    cache.waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_FALSE(cache.isLoaded(file)) << "nothing decoded before it is asked for";
    EXPECT_EQ(cache.getBytes(), 0u);

    sprite->loadTexture();
    sprite->loadTexture();  // a second ask changes nothing
    EXPECT_TRUE(sprite->isTextureAwaited());
    cache.waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_FALSE(sprite->isTextureAwaited());
    EXPECT_EQ(sprite->getTexture(), cache.getTextureForKey(file));
    // 24 x 12 x 4 = 1152 bytes, one copy of the image in spite of the two asks.
    EXPECT_EQ(cache.getBytes(), 24u * 12 * 4);
}

// Files fail at two moments. One whose size cannot be read is missing as soon as the sprite is
// made; one with a readable size is awaited first and turns missing when its decode's result is
// delivered.
TEST_F(RenderTest, AnAsyncSpriteOfABadFileDrawsNothingAndALaterImageWins) {
    captureLog();
    const std::string good = writeImage("good.png", 8, 8, {0, 255, 0, 255}, {0, 255, 0, 255});
    // A whole header with no pixels behind it: sized at once, fails on the worker.
    const std::string cut = writeImage("cut.png", 30, 10, {1, 2, 3, 255}, {1, 2, 3, 255});
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, which holds the width and
    // height: 33 bytes in all.
    ASSERT_EQ(truncate(cut.c_str(), 33), 0);
    const std::string fake = dir_.path() + "fake.png";
    std::FILE* f = std::fopen(fake.c_str(), "wb");
    // The first four bytes match the PNG signature and the rest do not, so no size can be read
    // from it.
    std::fputs("\x89PNG but not really", f);
    std::fclose(f);

    auto missing = Sprite::createAsync("no/such/person.png");
    EXPECT_TRUE(missing->isTextureMissing()) << "no size to lay out: loaded at once, and missing";
    auto notPng = Sprite::createAsync(fake);
    EXPECT_TRUE(notPng->isTextureMissing());
    auto truncated = Sprite::createAsync(cut);
    EXPECT_EQ(truncated->getContentSize(), Size(30, 10));
    EXPECT_TRUE(truncated->isTextureAwaited());
    auto replaced = Sprite::createAsync(cut);
    // The new image is set while the decode of the cut file is still awaited; its failure must not
    // mark this sprite as missing.
    replaced->setTexture(good);

    TextureCache::getInstance().waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_TRUE(truncated->isTextureMissing());
    EXPECT_FALSE(truncated->isTextureAwaited());
    EXPECT_EQ(replaced->getTexture(), TextureCache::getInstance().getTextureForKey(good))
        << "the decode that ends after setTexture does not undo it";
    EXPECT_FALSE(replaced->isTextureMissing());
    // The missing, the fake and the cut file give one line each; the two sprites that asked for
    // the cut file share one.
    EXPECT_EQ(logLines_.size(), 3u) << "one line per bad file";
}

TEST_F(RenderTest, RenderToFileDrawsOnTheWriterThreadWhatRenderAndSaveWouldHave) {
    // The file names given to the save calls below are relative and are resolved against this
    // folder.
    FileUtils::getInstance().setWritablePath(dir_.path());
    const std::string image = writeImage("card.png", 40, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
    // Builds a new node tree on each call, so the two targets share no nodes, only the image. The
    // coloured child makes the comparison cover child nodes and untextured quads too.
    auto makeCard = [&] {
        auto card = Sprite::create(image);
        card->setAnchorPoint({0, 0});
        auto half = Sprite::create();
        half->setTextureRect(Rect(0, 0, 10, 10));
        half->setColor({0, 255, 0});
        card->addChild(half);
        return card;
    };
    auto direct = RenderTexture::create(40, 20);
    direct->render(makeCard());
    bool firstOk = false;
    direct->saveToFile("direct.png", [&](bool ok, const std::string&) { firstOk = ok; });

    auto worker = RenderTexture::create(40, 20);
    bool called = false, ok = false;
    // The callback writes to locals by reference, so they must live until the queue has been
    // drained.
    worker->renderToFile(makeCard(), "worker.png", [&](bool success, const std::string&) {
        called = true;
        ok = success;
    });
    // Returns once the files are written, which is before the callbacks have run.
    RenderTexture::waitForPendingSaves();
    EXPECT_FALSE(called) << "the outcome waits for the main thread";
    MainThreadQueue::shared().drain();
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok && firstOk);
    SDL_Surface* a = IMG_Load((dir_.path() + "direct.png").c_str());
    SDL_Surface* b = IMG_Load((dir_.path() + "worker.png").c_str());
    ASSERT_TRUE(a && b);
    // Every third pixel both ways: 7 rows of 14, 98 samples spread over the whole image.
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 40; x += 3) EXPECT_COLOR_NEAR(readPixel(b, x, y), readPixel(a, x, y));
    // IMG_Load gives its surface to the caller, who has to free it.
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace
}  // namespace render_test
