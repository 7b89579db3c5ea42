// The shop data file through the shop manager: the input is the JSON inside the enciphered file
// (or, after a leading '#', the file's letters themselves). Whatever the file held, the free
// items are owned after the start, and a purchase is seen by the queries at once and kept
// through a restart of the shop.

#include <algorithm>
#include <iterator>

#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryFileSystem.h"
#include "game/shop/ShopManager.h"
#include "sp/SPEncryption.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr GAME_OBJECT_TYPES_CATEGORY kCategories[] = {GOTC_CAMERA_CHARACTERS, GOTC_OFFICE_CHARACTERS,
                                                      GOTC_PROPS, GOTC_BONUSES, GOTC_ALL};

// The settings store lives through every input, as it does through a session; what the shop
// keeps in it goes before each input, so every input starts from the same first launch.
void forgetTheShopsSettings() {
    SPUserDefault::getInstance()->removeValue("selchar");
    SPUserDefault::getInstance()->removeValue("purpaid");
}

bool contains(const std::vector<GAME_OBJECT_TYPE>& items, GAME_OBJECT_TYPE item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFileSystem& files = fuzz::memoryScratchFolder();
    const std::string& folder = fuzz::scratchFolder();
    ShopManager::destroyInstance();
    forgetTheShopsSettings();
    files.clear();

    const std::string_view text = fuzz::asText(data, size);
    const bool letters = !text.empty() && text[0] == '#';
    files.put(folder + "z63y12x87",
              letters ? std::string(text.substr(1)) : SPEncryption::encryptString(std::string(text)));

    auto shop = ShopManager::getInstance();
    FUZZ_CHECK(shop->is_item_purchased(GOT_CAMERA_CHARACTER_1));
    FUZZ_CHECK(shop->get_item_selected(GOTC_CAMERA_CHARACTERS) == GOT_CAMERA_CHARACTER_1);
    // One category per input (the last byte picks it): each query walks every item.
    const auto category = kCategories[size == 0 ? 0 : data[size - 1] % std::size(kCategories)];
    const auto owned = shop->get_items_purchased(category, -1);
    for (auto item : shop->get_items_locked(category, -1)) FUZZ_CHECK(!contains(owned, item));
    for (auto item : owned) FUZZ_CHECK(shop->is_item_purchased(item));
    // One purchase, picked by the input's length, as the shop records one: every save is a whole
    // file, so buying more would cost more than the reading this target is for. (The start marks
    // the first camera character not new on every input, as a first launch does.)
    const auto items = shop->get_items(GOTC_ALL, -1);
    if (!items.empty()) {
        const GAME_OBJECT_TYPE item = items[size % items.size()];
        (void)shop->get_item(item);
        shop->set_item_purchase(item);
        FUZZ_CHECK(shop->is_item_purchased(item));
        FUZZ_CHECK(!contains(shop->get_items_locked(GOTC_ALL, -1), item));
        // What was bought is still owned after a restart.
        ShopManager::destroyInstance();
        shop = ShopManager::getInstance();
        FUZZ_CHECK(shop->is_item_purchased(item));
    }
    ShopManager::destroyInstance();
    // Everything the input made is freed within it, so the leak check sees a real leak only.
    files.clear();
    return 0;
}
