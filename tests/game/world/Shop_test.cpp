#include "game/world/Shop.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Types = std::vector<GAME_OBJECT_TYPE>;

Types ints(std::initializer_list<int> values) {
    Types out;
    for (int v : values) out.push_back(static_cast<GAME_OBJECT_TYPE>(v));
    return out;
}

struct ImgPathCase {
    int type;
    int frame;
    const char* path;
};

class ShopImgPath : public ::testing::TestWithParam<ImgPathCase> {};

TEST_P(ShopImgPath, MatchesTheArtLayout) {
    const ImgPathCase& c = GetParam();
    EXPECT_EQ(
        Shop::getItemImgPath(static_cast<GAME_OBJECT_TYPE>(c.type), static_cast<GAME_OBJECT_FRAME>(c.frame)),
        c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ShopImgPath,
    ::testing::Values(
        ImgPathCase{1000, 0, "chars/main_player/camera_character_1.png"},
        ImgPathCase{1000, 3, "chars/main_player/camera_character_1.png"},
        // The social skins keep their image numbers though their bodies are named apart.
        ImgPathCase{1010, 0, "chars/main_player/camera_character_11.png"},
        ImgPathCase{1010, 2, "chars/main_player/camera_character_11.png"},
        ImgPathCase{1011, 1, "chars/main_player/camera_character_12.png"},
        ImgPathCase{1019, 0, "chars/main_player/camera_character_20.png"},
        ImgPathCase{2000, 0, "chars/girl_1/girl1_b.png"}, ImgPathCase{2003, 1, "chars/pizza_boy/man3_a.png"},
        ImgPathCase{2007, 2, "chars/girl_2/05_c.png"}, ImgPathCase{2014, 3, "chars/manager_boy/15_d.png"},
        ImgPathCase{2016, 0, "chars/girl_guitar/17_b.png"},
        // A frame outside the four letters gives no letter.
        ImgPathCase{2001, 7, "chars/man_1/man1_.png"}, ImgPathCase{2001, -1, "chars/man_1/man1_.png"},
        ImgPathCase{3000, 0, ".png"}, ImgPathCase{3004, 0, ".png"}, ImgPathCase{4000, 0, ".png"},
        ImgPathCase{999, 0, ".png"}, ImgPathCase{-1, 0, ".png"}));

TEST(ShopItems, ListsEachCategoryInShopOrder) {
    EXPECT_EQ(Shop::getItems(GOTC_CAMERA_CHARACTERS, -1),
              ints({1000, 1001, 1010, 1011, 1002, 1003, 1004, 1005, 1006, 1007,
                    1008, 1009, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019}));
    EXPECT_EQ(Shop::getItems(GOTC_OFFICE_CHARACTERS, -1),
              ints({2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014,
                    2015, 2016}));
    EXPECT_EQ(Shop::getItems(GOTC_PROPS, -1), ints({3000, 3001, 3002, 3003, 3004, 3006, 3007, 3008}));
    EXPECT_EQ(Shop::getItems(GOTC_BONUSES, -1), ints({4000}));
}

TEST(ShopItems, AllIsTheFourListsInOrder) {
    Types expected;
    for (auto category : {GOTC_CAMERA_CHARACTERS, GOTC_OFFICE_CHARACTERS, GOTC_PROPS, GOTC_BONUSES}) {
        const Types part = Shop::getItems(category, -1);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    const Types all = Shop::getItems(GOTC_ALL, -1);
    EXPECT_EQ(all, expected);
    ASSERT_EQ(all.size(), 46u);
    EXPECT_EQ(all[0], 1000);
    EXPECT_EQ(all[1], 1001);
    EXPECT_EQ(all[2], 1010);
    EXPECT_EQ(all[44], 3008);
    EXPECT_EQ(all[45], 4000);
    EXPECT_EQ(std::set<GAME_OBJECT_TYPE>(all.begin(), all.end()).size(), all.size());
    for (int never : {3005, 3009, 3010, 4001}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), never), 0) << never;
    }
}

TEST(ShopItems, UnknownCategoryIsEmptyAndTheSecondArgumentIsIgnored) {
    EXPECT_TRUE(Shop::getItems(static_cast<GAME_OBJECT_TYPES_CATEGORY>(7), -1).empty());
    EXPECT_TRUE(Shop::getItems(static_cast<GAME_OBJECT_TYPES_CATEGORY>(-2), -1).empty());
    EXPECT_EQ(Shop::getItems(GOTC_PROPS, 12345), Shop::getItems(GOTC_PROPS, -1));
}

TEST(ShopUnlock, OfficeCharactersComeInUnlockOrder) {
    const Types order = Shop::getPoselingsUnlockableList();
    EXPECT_EQ(order, ints({2000, 2001, 2002, 2007, 2009, 2003, 2010, 2006, 2011, 2008, 2004, 2005, 2012, 2013,
                           2014, 2015, 2016}));
    // Every office character appears exactly once.
    Types sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Shop::getItems(GOTC_OFFICE_CHARACTERS, -1));
}

struct CategoryCase {
    int type;
    GAME_OBJECT_TYPES_CATEGORY category;
};

class ShopCategory : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(ShopCategory, FollowsTheRanges) {
    EXPECT_EQ(Shop::getItemCategory(static_cast<GAME_OBJECT_TYPE>(GetParam().type)), GetParam().category);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ShopCategory,
    ::testing::Values(CategoryCase{-1, GOTC_ALL}, CategoryCase{-5000, GOTC_ALL}, CategoryCase{0, GOTC_ALL},
                      CategoryCase{999, GOTC_ALL}, CategoryCase{1000, GOTC_CAMERA_CHARACTERS},
                      CategoryCase{1999, GOTC_CAMERA_CHARACTERS}, CategoryCase{2000, GOTC_OFFICE_CHARACTERS},
                      CategoryCase{2999, GOTC_OFFICE_CHARACTERS}, CategoryCase{3000, GOTC_PROPS},
                      CategoryCase{3005, GOTC_PROPS}, CategoryCase{3009, GOTC_PROPS},
                      CategoryCase{4000, GOTC_BONUSES}, CategoryCase{4001, GOTC_BONUSES},
                      CategoryCase{99999, GOTC_BONUSES}));

TEST(ShopCameraData, BodyNamesAndTrailColoursOfEverySkin) {
    struct Row {
        int type;
        const char* body;
        engine::Color3B tail;
    };
    const Row rows[] = {
        {1000, "camera_character_1", {255, 255, 255}}, {1001, "camera_character_2", {159, 112, 237}},
        {1002, "camera_character_3", {7, 141, 64}},    {1003, "camera_character_4", {37, 196, 67}},
        {1004, "camera_character_5", {70, 72, 114}},   {1005, "camera_character_6", {105, 147, 156}},
        {1006, "camera_character_7", {98, 99, 118}},   {1007, "camera_character_8", {155, 198, 183}},
        {1008, "camera_character_9", {156, 88, 168}},  {1009, "camera_character_10", {128, 102, 93}},
        {1010, "facebook_character", {212, 3, 3}},     {1011, "twitter_character", {28, 157, 236}},
        {1012, "camera_character_13", {80, 71, 149}},  {1013, "camera_character_14", {54, 172, 84}},
        {1014, "camera_character_15", {129, 81, 120}}, {1015, "camera_character_16", {119, 175, 45}},
        {1016, "camera_character_17", {231, 93, 89}},  {1017, "camera_character_18", {122, 67, 17}},
        {1018, "camera_character_19", {115, 89, 94}},  {1019, "camera_character_20", {41, 78, 130}},
    };
    for (const Row& row : rows) {
        const auto type = static_cast<GAME_OBJECT_TYPE>(row.type);
        EXPECT_EQ(Shop::getItemPhysicBodyName(type), row.body) << row.type;
        EXPECT_EQ(Shop::getTailColor(type), row.tail) << row.type;
    }
}

TEST(ShopCameraData, AnythingElseIsWhiteWithoutABody) {
    for (int type : {-1, 0, 999, 1020, 1999, 2000, 2014, 3000, 4000, 4001}) {
        const auto t = static_cast<GAME_OBJECT_TYPE>(type);
        EXPECT_EQ(Shop::getTailColor(t), engine::Color3B::white()) << type;
        EXPECT_EQ(Shop::getItemPhysicBodyName(t), "") << type;
    }
}

}  // namespace
