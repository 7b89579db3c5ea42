/*
 * Runs the shop manager through simulated launches and checks what each one leaves on disk.
 * Purchases live in an encrypted document, the selected skin in the user defaults, and a paid item
 * stays in the purchase journal until the shop file holds it. A test launches with getInstance,
 * changes something, calls restart to drop the manager and its stores, then launches again, so the
 * second manager can know only what was stored. The failure tests make writes fail or put
 * something odd in the file's place, and check that coins, journal and owned items still agree.
 */
#include "game/shop/ShopManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/PurchaseJournal.h"
#include "game/world/Shop.h"
#include "sp/SPEncryption.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"
#include "support/RecordingFileSystemCalls.h"

namespace {

using Types = std::vector<GAME_OBJECT_TYPE>;

// Lets the expected lists be written as the raw ids that the document stores. The order of the
// values is kept, and vector equality compares it, so every list built here also fixes the order
// of the items.
Types ints(std::initializer_list<int> values) {
    Types out;
    for (int v : values) out.push_back(static_cast<GAME_OBJECT_TYPE>(v));
    return out;
}

// Compared character for character, so key order and spacing count as well as the values. The
// camera ids 1010 and 1011 stand after the office ids because the list keeps the order of the
// grants and is not sorted.
constexpr const char* kFirstStartDocument =
    R"({"puritems":[1000,2000,2001,2002,2007,2009,1010,1011],"purisnotnew":[1000],"itemskills":[]})";

// Keeps each notified type in call order, repeats included, so a test can check the whole sequence
// and not just the last call.
class RecordingDelegate : public ShopManagerDelegate {
  public:
    void GAME_OBJECT_TYPE_selected_didchange(GAME_OBJECT_TYPE type) override { seen.push_back(type); }
    Types seen;
};

// The folder member is built before the constructor body runs and removed after the destructor
// body, so both destroyInstance calls happen while the folder exists. Without them a manager from
// one test would carry its items into the next.
class ShopManagerTest : public ::testing::Test {
  protected:
    ShopManagerTest() { ShopManager::destroyInstance(); }
    ~ShopManagerTest() override { ShopManager::destroyInstance(); }

    // The recorder in the write tests matches on this same literal name, so the two have to change
    // together.
    std::string shopFile() const { return folder.file("z63y12x87"); }
    std::string shopText() const { return SPEncryption::decryptString(TempDataFolder::read(shopFile())); }
    // A new file put in place of the old one has another inode even when its bytes are equal, so
    // this shows a rewrite that a content comparison would miss. A missing file gives 0.
    ino_t shopInode() const {
        struct stat info {};
        return ::stat(shopFile().c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Reads the store directly instead of asking the manager, so a value held only in memory does
    // not pass. A missing key gives 0, which is no skin id, as those start at 1000.
    static int storedSelection() { return SPUserDefault::getInstance()->getIntegerForKey("selchar", 0); }
    // The manager goes first and the stores after it, so the next getInstance has to load
    // everything again.
    static void restart() {
        ShopManager::destroyInstance();
        TempDataFolder::restartStores();
    }

    TempDataFolder folder;
};

TEST_F(ShopManagerTest, FirstStartGrantsTheFreeItemsInOrderAndSelectsTheFirstSkin) {
    auto shop = ShopManager::getInstance();
    EXPECT_EQ(shop, ShopManager::getInstance());
    EXPECT_EQ(shopText(), kFirstStartDocument);
    // Comparing the raw file with a fresh encryption works only because the same text always
    // encrypts to the same bytes.
    EXPECT_EQ(TempDataFolder::read(shopFile()), SPEncryption::encryptString(kFirstStartDocument));
    EXPECT_EQ(shop->get_items_purchased(GOTC_ALL, -1),
              ints({1000, 2000, 2001, 2002, 2007, 2009, 1010, 1011}));
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1000);
    EXPECT_EQ(storedSelection(), 1000);
    // In the underlying store both the key and the value are encrypted, and the number is kept as
    // its decimal text.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(SPEncryption::encryptString("selchar")),
              SPEncryption::encryptString("1000"));
}

TEST_F(ShopManagerTest, ASecondStartWritesNothing) {
    ShopManager::getInstance();
    restart();
    // The baseline is taken after the restart, so whatever the first launch wrote, up to its
    // shutdown, is already part of it.
    const ino_t inode = shopInode();
    const std::string shopBefore = TempDataFolder::read(shopFile());
    const std::string storePath = engine::UserDefault::getInstance()->getFilePath();
    const std::string storeBefore = TempDataFolder::read(storePath);

    auto shop = ShopManager::getInstance();
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1000);
    // A second restart before the comparison also brings out a write that was put off until
    // shutdown.
    restart();
    EXPECT_EQ(shopInode(), inode) << "the shop file was rewritten";
    EXPECT_EQ(TempDataFolder::read(shopFile()), shopBefore);
    EXPECT_EQ(TempDataFolder::read(storePath), storeBefore);
}

TEST_F(ShopManagerTest, ListsOnAFirstStart) {
    auto shop = ShopManager::getInstance();
    struct Case {
        GAME_OBJECT_TYPES_CATEGORY category;
        Types purchased;
        Types locked;
    };
    // Purchased and locked split a category without overlap: 3 and 17 of the 20 camera ids 1000 to
    // 1019, and 5 and 12 of the 17 office ids 2000 to 2016.
    const Case cases[] = {
        {GOTC_CAMERA_CHARACTERS, ints({1000, 1010, 1011}),
         ints({1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1012, 1013, 1014, 1015, 1016, 1017, 1018,
               1019})},
        {GOTC_OFFICE_CHARACTERS, ints({2000, 2001, 2002, 2007, 2009}),
         ints({2003, 2004, 2005, 2006, 2008, 2010, 2011, 2012, 2013, 2014, 2015, 2016})},
        {GOTC_PROPS, {}, Shop::getItems(GOTC_PROPS, -1)},
        {GOTC_BONUSES, {}, ints({4000})},
    };
    // Joined in the order of the rows, which is the order the GOTC_ALL list must have, so moving a
    // row breaks the check after the loop.
    Types allLocked;
    for (const Case& c : cases) {
        EXPECT_EQ(shop->get_items_purchased(c.category, -1), c.purchased) << c.category;
        EXPECT_EQ(shop->get_items_locked(c.category, -1), c.locked) << c.category;
        EXPECT_EQ(shop->get_items(c.category, -1), Shop::getItems(c.category, -1));
        allLocked.insert(allLocked.end(), c.locked.begin(), c.locked.end());
    }
    EXPECT_EQ(shop->get_items_locked(GOTC_ALL, -1), allLocked);
    EXPECT_TRUE(shop->get_items_locked(static_cast<GAME_OBJECT_TYPES_CATEGORY>(9), -1).empty());
}

TEST_F(ShopManagerTest, PurchasesAppendInAcquisitionOrderAndPersist) {
    auto shop = ShopManager::getInstance();
    // Bought out of numeric order on purpose, as 1019, 2003 and 1002. The full list must end in
    // just that order, and the camera list must keep it with 2003 left out.
    shop->set_item_purchase(GOT_CAMERA_CHARACTER_20);
    shop->set_item_purchase(GOT_PIZZA_BOY);
    shop->set_item_purchase(GOT_CAMERA_CHARACTER_3);
    EXPECT_TRUE(shop->is_item_purchased(GOT_PIZZA_BOY));
    EXPECT_FALSE(shop->is_item_purchased(GOT_CAMERA_CHARACTER_4));

    const ino_t inode = shopInode();
    shop->set_item_purchase(GOT_PIZZA_BOY);
    EXPECT_EQ(shopInode(), inode) << "buying an owned item saves nothing";

    // The test gives up its own reference first, so nothing here holds the old manager while the
    // next one loads from disk.
    shop.reset();
    restart();
    shop = ShopManager::getInstance();
    EXPECT_EQ(shop->get_items_purchased(GOTC_CAMERA_CHARACTERS, -1), ints({1000, 1010, 1011, 1019, 1002}));
    EXPECT_EQ(shop->get_items_purchased(GOTC_ALL, -1),
              ints({1000, 2000, 2001, 2002, 2007, 2009, 1010, 1011, 1019, 2003, 1002}));
}

TEST_F(ShopManagerTest, SelectingANonCameraItemNotifiesWithoutStoring) {
    auto shop = ShopManager::getInstance();
    RecordingDelegate delegate;
    shop->setDelegate(&delegate);
    EXPECT_EQ(shop->getDelegate(), &delegate);

    shop->set_item_selected(GOT_PIZZA_BOY);
    EXPECT_EQ(delegate.seen, ints({2003}));
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1000);
    EXPECT_EQ(storedSelection(), 1000);

    shop->set_item_selected(GOT_CAMERA_CHARACTER_6);
    // The coin is announced to the delegate like the others but does not displace 1005, since only
    // camera characters have a stored selection. The other categories answer 0.
    shop->set_item_selected(GOT_COIN);
    EXPECT_EQ(delegate.seen, ints({2003, 1005, 4000}));
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1005);
    EXPECT_EQ(shop->get_item_selected(GOTC_OFFICE_CHARACTERS), 0);
    EXPECT_EQ(shop->get_item_selected(GOTC_ALL), 0);
    // The delegate is a local object registered by address, so it is taken out before it goes out
    // of scope.
    shop->setDelegate(nullptr);

    shop.reset();
    restart();
    // 1005 was selected but never bought here, and it still survives the restart: with an intact
    // shop file the stored selection is left alone.
    EXPECT_EQ(ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS), 1005);
}

TEST_F(ShopManagerTest, ADamagedShopFileRegrantsTheFreeItemsAndSelectsTheFirstSkin) {
    ShopManager::getInstance()->set_item_purchase(GOT_CAMERA_CHARACTER_9);
    ShopManager::getInstance()->set_item_selected(GOT_CAMERA_CHARACTER_9);
    restart();
    // Written after the restart, when the old manager is gone and can no longer save over it.
    TempDataFolder::write(shopFile(), "damaged");

    LogCapture log;
    auto shop = ShopManager::getInstance();
    EXPECT_TRUE(log.contains("invalida data: " + shopFile())) << "the line names the file";
    // The bought skin is lost with the file, and since the first skin is no longer owned either
    // the selection goes back to it rather than staying on a skin the player does not own.
    EXPECT_EQ(shop->get_items_purchased(GOTC_ALL, -1),
              ints({1000, 2000, 2001, 2002, 2007, 2009, 1010, 1011}));
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1000);
    EXPECT_EQ(storedSelection(), 1000);
    EXPECT_EQ(shopText(), kFirstStartDocument);
    EXPECT_EQ(TempDataFolder::read(shopFile() + ".damaged-1"), "damaged") << "the old file is kept aside";
}

TEST_F(ShopManagerTest, AFirstStartWritesTheShopFileOnceAndALaterStartNotAtAll) {
    testing_support::RecordingFileSystemCalls calls;
    ShopManager::getInstance();
    // Eight grants and a selection must end in one replacement of the file, not one for each item.
    EXPECT_EQ(calls.replacements("z63y12x87"), 1);
    EXPECT_EQ(shopText(), kFirstStartDocument);
    restart();
    // Cleared after the restart, so that only the second launch is counted.
    calls.clear();
    ShopManager::getInstance();
    EXPECT_EQ(calls.replacements("z63y12x87"), 0);
}

TEST_F(ShopManagerTest, AMissingSelectionFallsBackToTheFirstSkin) {
    ShopManager::getInstance()->set_item_selected(GOT_CAMERA_CHARACTER_2);
    restart();
    // Removed between the restart and the launch, so the new manager finds no selection at all.
    // The document stays as on a first start, which also shows that selecting 1001 did not buy it.
    SPUserDefault::getInstance()->removeValue("selchar");
    auto shop = ShopManager::getInstance();
    EXPECT_EQ(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), 1000);
    EXPECT_EQ(storedSelection(), 1000);
    EXPECT_EQ(shopText(), kFirstStartDocument);
}

TEST_F(ShopManagerTest, ItemsCarryTheirShopImage) {
    auto shop = ShopManager::getInstance();
    struct Case {
        GAME_OBJECT_TYPE type;
        const char* image;
    };
    // The plant's path is the bare extension, so a path that is not empty does not prove that an
    // item has a picture.
    for (const Case& c : {Case{GOT_TWITTER_CHARACTER, "chars/main_player/camera_character_12.png"},
                          Case{GOT_PIZZA_BOY, "chars/pizza_boy/man3_b.png"}, Case{GOT_PLANT, ".png"}}) {
        engine::RefPtr<ShopItem> item = shop->get_item(c.type);
        ASSERT_TRUE(item);
        // A count of one means the manager keeps no copy, so the item lives only as long as the
        // caller's pointer.
        EXPECT_EQ(item->getReferenceCount(), 1u) << "the caller holds the only reference";
        EXPECT_EQ(item->getId(), c.type);
        EXPECT_EQ(item->getImgPath(), c.image);
    }
    auto fresh = engine::make<ShopItem>();
    EXPECT_EQ(fresh->getId(), GOT_NONE);
    EXPECT_EQ(fresh->getImgPath(), "chars/main_player/camera_character_1.png");
}

TEST_F(ShopManagerTest, ABuyTakesTheCoinsAndRecordsTheItemOnDisk) {
    Game::addCoins(500);
    auto shop = ShopManager::getInstance();
    // 600 is more than the 500 held, so the balance must stay whole. The next purchase costs 200
    // and leaves 300, which the restart must neither charge again nor give back.
    EXPECT_FALSE(shop->buy(GOT_CAMERA_CHARACTER_5, 600)) << "the coins do not reach";
    EXPECT_EQ(Game::getCoins(), 500);
    EXPECT_TRUE(shop->buy(GOT_CAMERA_CHARACTER_5, 200));
    EXPECT_EQ(Game::getCoins(), 300);
    EXPECT_TRUE(shop->isSaved());
    EXPECT_TRUE(PurchaseJournal::items().empty()) << "settled once the shop file holds it";
    restart();
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_5));
    EXPECT_EQ(Game::getCoins(), 300);
}

// What a crash between the payment and the shop file's write leaves: the launch records the item.
TEST_F(ShopManagerTest, APaidItemMissingFromTheShopFileIsRecordedAtTheNextStart) {
    // The first launch only creates the shop file. The journal entry is then added without a
    // manager, as a purchase would leave it if it stopped before its item reached the file.
    ShopManager::getInstance();
    restart();
    PurchaseJournal::add(GOT_CAMERA_CHARACTER_7);
    restart();
    auto shop = ShopManager::getInstance();
    EXPECT_TRUE(shop->is_item_purchased(GOT_CAMERA_CHARACTER_7));
    EXPECT_NE(shopText().find(std::to_string(static_cast<int>(GOT_CAMERA_CHARACTER_7))), std::string::npos);
    EXPECT_TRUE(PurchaseJournal::items().empty());
}

TEST_F(ShopManagerTest, ABuyWhosePaymentCannotBeSavedIsRefusedAndCostsNothing) {
    Game::addCoins(500);
    auto shop = ShopManager::getInstance();
    // Puts the 500 coins on disk before the store's writes begin to fail. Otherwise the balance
    // read after the restart could not be 500.
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    {
        testing_support::RecordingFileSystemCalls calls;
        calls.failWrites("UserDefault.store", 1 << 30);
        // Keeps the output of the failing writes out of the test log. The captured text is
        // dropped.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(shop->buy(GOT_CAMERA_CHARACTER_5, 200));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Game::getCoins(), 500);
        EXPECT_FALSE(shop->is_item_purchased(GOT_CAMERA_CHARACTER_5));
        EXPECT_TRUE(PurchaseJournal::items().empty());
        // An empty text would pass the search below without proving anything, so it is ruled out
        // first.
        EXPECT_FALSE(shopText().empty());
        EXPECT_EQ(shopText().find(std::to_string(static_cast<int>(GOT_CAMERA_CHARACTER_5))),
                  std::string::npos);
    }
    restart();
    EXPECT_EQ(Game::getCoins(), 500);
    EXPECT_FALSE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_5));
}

// A shop file that cannot be written: the item stays paid for in the store's journal, and the
// next launch that can write records it.
TEST_F(ShopManagerTest, AShopFileThatCannotBeWrittenKeepsThePurchaseInTheJournal) {
    Game::addCoins(500);
    auto shop = ShopManager::getInstance();
    {
        testing_support::RecordingFileSystemCalls calls;
        calls.failWrites("z63y12x87", 1 << 30, EIO);
        EXPECT_TRUE(shop->buy(GOT_CAMERA_CHARACTER_5, 200));
        EXPECT_TRUE(shop->is_item_purchased(GOT_CAMERA_CHARACTER_5));
        EXPECT_FALSE(shop->isSaved());
        EXPECT_EQ(PurchaseJournal::items(), Types{GOT_CAMERA_CHARACTER_5});
        // Restarted while the shop file still cannot be written, so the old manager cannot save
        // the item on its way out and the next launch can learn of it only from the journal.
        shop.reset();
        restart();
    }
    EXPECT_EQ(Game::getCoins(), 300);
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_5));
    EXPECT_TRUE(ShopManager::getInstance()->isSaved());
    EXPECT_TRUE(PurchaseJournal::items().empty());
}

// A folder, a FIFO or a dangling link where the shop file belongs is kept aside as a damaged
// file is, and the purchases land in a new file.
TEST_F(ShopManagerTest, AnythingButAFileInItsPlaceIsKeptAsideAndThePurchasesSaved) {
    for (const char* what : {"folder", "fifo", "link"}) {
        SCOPED_TRACE(what);
        // Ends the manager of the pass before, so it is not alive while its files are removed.
        restart();
        std::filesystem::remove_all(shopFile());
        // Files set aside are numbered, so the earlier ones are cleared to make each pass start
        // again at .damaged-1.
        for (int n = 1; n <= 5; ++n)
            std::filesystem::remove_all(shopFile() + ".damaged-" + std::to_string(n));
        const std::string kind = what;
        // The folder has something inside, so a plain remove would fail on it.
        if (kind == "folder") std::filesystem::create_directories(shopFile() + "/inside");
        if (kind == "fifo") {
            // Opening a FIFO for reading blocks until a writer comes, so a launch that simply
            // opened the file would hang here.
            ASSERT_EQ(::mkfifo(shopFile().c_str(), 0644), 0);
        }
        if (kind == "link") std::filesystem::create_symlink(folder.file("nowhere"), shopFile());
        Game::addCoins(200);
        auto shop = ShopManager::getInstance();
        EXPECT_TRUE(std::filesystem::is_regular_file(shopFile()));
        // symlink_status looks at the link itself. A plain exists follows it, and would answer no
        // for the dangling link.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(shopFile() + ".damaged-1")));
        EXPECT_TRUE(shop->buy(GOT_CAMERA_CHARACTER_3, 200));
        EXPECT_TRUE(shop->isSaved());
        shop.reset();
        restart();
        EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_3));
    }
}

}  // namespace
