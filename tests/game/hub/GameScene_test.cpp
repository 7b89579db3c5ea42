#include "game/hub/GameScene.h"

#include <gtest/gtest.h>

namespace {

TEST(GameSceneTest, EveryScoreFallsInItsAnalyticsBucket) {
    const struct {
        int score;
        const char* label;
    } cases[] = {
        {0, "<5"},        {4, "<5"},      {5, "5-10"},      {9, "5-10"},      {10, "10-20"},
        {19, "10-20"},    {20, "20-50"},  {49, "20-50"},    {50, "50-75"},    {74, "50-75"},
        {75, "75-100"},   {99, "75-100"}, {100, "100-150"}, {149, "100-150"}, {150, "150-200"},
        {199, "150-200"}, {200, ""},      {249, ""},        {250, "250-300"}, {299, "250-300"},
        {300, ""},        {399, ""},      {400, "400-500"}, {499, "400-500"}, {500, ">500"},
        {100000, ">500"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameScene::scoreBucket(c.score), c.label) << c.score;
}

}  // namespace
