/*
 * Checks how the shop model completes, reads and saves its encrypted JSON file. A test may plant a
 * document first, then builds the model, calls it and compares the decrypted file as exact text,
 * which pins member order and number spelling as well as values. Building the model can already
 * write the file, so a document has to be planted before that.
 */
#include "game/shop/ShopDataModel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sp/SPEncryption.h"
#include "sp/TempDataFolder.h"

namespace {

using Types = std::vector<GAME_OBJECT_TYPE>;

class ShopDataModelTest : public ::testing::Test {
  protected:
    void givenDocument(const std::string& json) {
        TempDataFolder::write(folder.file("shop"), SPEncryption::encryptString(json));
    }
    std::string documentOnDisk() const {
        return SPEncryption::decryptString(TempDataFolder::read(folder.file("shop")));
    }

    TempDataFolder folder;
};

TEST_F(ShopDataModelTest, AFreshFileGetsTheThreeArraysInOrder) {
    auto model = engine::make<ShopDataModel>("shop");
    EXPECT_EQ(documentOnDisk(), R"({"puritems":[],"purisnotnew":[],"itemskills":[]})");
    EXPECT_TRUE(model->get_items().empty());
}

TEST_F(ShopDataModelTest, OnlyMissingMembersAreAddedAndForeignOnesStayInPlace) {
    givenDocument(R"({"x":1,"purisnotnew":[1000]})");
    auto model = engine::make<ShopDataModel>("shop");
    EXPECT_EQ(documentOnDisk(), R"({"x":1,"purisnotnew":[1000],"puritems":[],"itemskills":[]})");
    EXPECT_TRUE(model->is_not_new(GOT_CAMERA_CHARACTER_1));
}

TEST_F(ShopDataModelTest, ACompleteDocumentIsNotRewritten) {
    // 1.50 would be written back as 1.5, so the text shows whether a save happened.
    const std::string complete = R"({"puritems":[1000],"purisnotnew":[],"itemskills":[],"n":1.50})";
    givenDocument(complete);
    auto model = engine::make<ShopDataModel>("shop");
    // 1000 is in the list already, so neither loading nor this repeated purchase has anything to
    // save.
    model->purchase(GOT_CAMERA_CHARACTER_1);
    EXPECT_EQ(documentOnDisk(), complete);
}

TEST_F(ShopDataModelTest, ElementsThatAreNotIntegersAreIgnored) {
    givenDocument(
        R"({"puritems":[1000,"2000",2001.0,null,[2002],1011],"purisnotnew":[true],"itemskills":[]})");
    auto model = engine::make<ShopDataModel>("shop");
    EXPECT_EQ(model->get_items(), (Types{GOT_CAMERA_CHARACTER_1, GOT_TWITTER_CHARACTER}));
    // The string, the number with a decimal point and the nested array do not count as purchases
    // of 2000, 2001 and 2002.
    for (auto type : {GOT_GIRL_1, GOT_MAN_1, GOT_MAN_2}) EXPECT_FALSE(model->isPurchased(type)) << type;
    EXPECT_FALSE(model->is_not_new(static_cast<GAME_OBJECT_TYPE>(1)));

    model->purchase(GOT_GIRL_1);
    EXPECT_TRUE(model->isPurchased(GOT_GIRL_1));
    // The ignored elements stay in the file, and 2000 is appended as an integer although the
    // string "2000" is there.
    EXPECT_EQ(
        documentOnDisk(),
        R"({"puritems":[1000,"2000",2001.0,null,[2002],1011,2000],"purisnotnew":[true],"itemskills":[]})");
}

TEST_F(ShopDataModelTest, AMemberOfTheWrongTypeStartsEmptyInItsPlace) {
    givenDocument(R"({"puritems":5,"purisnotnew":{"a":1},"itemskills":[]})");
    // Must exist before the model is built, because the two wrong members are logged, one line
    // each, during loading.
    LogCapture log;
    auto model = engine::make<ShopDataModel>("shop");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(documentOnDisk(), R"({"puritems":[],"purisnotnew":[],"itemskills":[]})");
    model->purchase(GOT_CAMERA_CHARACTER_5);
    EXPECT_TRUE(model->isPurchased(GOT_CAMERA_CHARACTER_5));
}

TEST_F(ShopDataModelTest, NotNewMarksAreKeptOnceEach) {
    auto model = engine::make<ShopDataModel>("shop");
    model->set_as_not_new(GOT_CAMERA_CHARACTER_1);
    model->set_as_not_new(GOT_CAMERA_CHARACTER_2);
    // Marks 1000 a second time; the saved list must still hold it once, in its first place.
    model->set_as_not_new(GOT_CAMERA_CHARACTER_1);
    EXPECT_TRUE(model->is_not_new(GOT_CAMERA_CHARACTER_2));
    EXPECT_FALSE(model->isPurchased(GOT_CAMERA_CHARACTER_2)) << "the two lists are apart";
    EXPECT_EQ(documentOnDisk(), R"({"puritems":[],"purisnotnew":[1000,1001],"itemskills":[]})");
}

}  // namespace
