// The rendered-text cache stays within its byte budget, whatever sizes of text come by.

#include "engine/render/FontCache.h"

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Texture.h"

namespace render_test {
namespace {
using namespace engine;

FontCache::RenderedText block(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    return {Texture::createWithSurface(s), w, h};
}

TEST_F(RenderTest, RenderedTextKeepsWithinItsBudgetAndSkipsHugeBlocks) {
    FontCache& fonts = FontCache::getInstance();
    const size_t before = fonts.getRenderedTextBytes();
    fonts.storeRenderedText("huge", block(600, 600));  // a share card's score
    EXPECT_EQ(fonts.findRenderedText("huge"), nullptr);
    EXPECT_EQ(fonts.getRenderedTextBytes(), before);
    // Blocks just small enough to be kept, two and a half budgets of them.
    const int side = static_cast<int>(std::sqrt(FontCache::kRenderedTextBudgetBytes / 16 / 4)) - 1;
    for (int i = 0; i < 40; ++i) fonts.storeRenderedText("big " + std::to_string(i), block(side, side));
    EXPECT_LE(fonts.getRenderedTextBytes(), FontCache::kRenderedTextBudgetBytes);
    EXPECT_NE(fonts.findRenderedText("big 39"), nullptr) << "the newest stays";
    EXPECT_EQ(fonts.findRenderedText("big 0"), nullptr) << "the oldest went for the budget";
}

}  // namespace
}  // namespace render_test
