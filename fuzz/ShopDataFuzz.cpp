// The shop data file through the shop manager: the input is the JSON inside the enciphered file
// (or, after a leading '#', the file's letters themselves). Whatever the file held, the free
// items are owned after the start, and a purchase is seen by the queries at once.

#include <algorithm>
#include <filesystem>

#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/FuzzSupport.h"
#include "game/shop/ShopManager.h"
#include "sp/SPEncryption.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr GAME_OBJECT_TYPES_CATEGORY kCategories[] = {GOTC_CAMERA_CHARACTERS, GOTC_OFFICE_CHARACTERS,
                                                      GOTC_PROPS, GOTC_BONUSES, GOTC_ALL};

void restart() {
    ShopManager::destroyInstance();
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
}

bool contains(const std::vector<GAME_OBJECT_TYPE>& items, GAME_OBJECT_TYPE item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    engine::FileUtils::getInstance().setWritablePath(folder);
    restart();
    std::error_code ignored;
    std::filesystem::remove(folder + "UserDefault.store", ignored);

    const std::string_view text = fuzz::asText(data, size);
    const bool letters = !text.empty() && text[0] == '#';
    fuzz::writeFile(folder + "z63y12x87",
                    letters ? std::string(text.substr(1)) : SPEncryption::encryptString(std::string(text)));

    auto shop = ShopManager::getInstance();
    FUZZ_CHECK(shop->is_item_purchased(GOT_CAMERA_CHARACTER_1));
    FUZZ_CHECK(shop->get_item_selected(GOTC_CAMERA_CHARACTERS) == GOT_CAMERA_CHARACTER_1);
    for (auto category : kCategories) {
        const auto owned = shop->get_items_purchased(category, -1);
        for (auto item : shop->get_items_locked(category, -1)) FUZZ_CHECK(!contains(owned, item));
        for (auto item : owned) FUZZ_CHECK(shop->is_item_purchased(item));
    }
    for (auto item : shop->get_items(GOTC_ALL, -1)) {
        (void)shop->get_item(item);
        if (item % 3 == 0) {
            shop->set_item_purchase(item);
            shop->set_item_not_new(item);
            FUZZ_CHECK(shop->is_item_purchased(item));
            FUZZ_CHECK(!contains(shop->get_items_locked(GOTC_ALL, -1), item));
        }
    }
    restart();
    return 0;
}
