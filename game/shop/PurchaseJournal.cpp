/*
 * Keeps a small set of item numbers as text under one settings key. Each change reads the whole
 * list, alters it and writes it back, and calls that would change nothing skip the write.
 */
#include "game/shop/PurchaseJournal.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sp/SPUserDefault.h"

namespace {

constexpr const char* kKey = "purpaid";
// Not empty, so that reading an absent entry writes nothing back.
constexpr const char* kNone = "-";

void write(const std::vector<GAME_OBJECT_TYPE>& items) {
    // An empty list removes the key instead of storing empty text.
    if (items.empty()) {
        SPUserDefault::getInstance()->removeValue(kKey);
        return;
    }
    std::string text;
    for (GAME_OBJECT_TYPE item : items) {
        if (!text.empty()) text.push_back(',');
        text += std::to_string(static_cast<int>(item));
    }
    SPUserDefault::getInstance()->setStringForKey(kKey, text);
}

}  // namespace

std::vector<GAME_OBJECT_TYPE> PurchaseJournal::items() {
    const std::string text = SPUserDefault::getInstance()->getStringForKey(kKey, kNone);
    std::vector<GAME_OBJECT_TYPE> items;
    const char* at = text.c_str();
    // From "12,x7,12" this takes 12, steps over the x, takes 7 and drops the second 12. The "-" of
    // an absent entry holds no number and gives an empty list.
    while (*at) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // A damaged entry gives what can be read of it; an item number is small and positive.
        if (end != at && value > 0 && value < 100000) {
            const auto item = static_cast<GAME_OBJECT_TYPE>(value);
            if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
        }
        // Moving on by one character where no number starts keeps the loop from standing still on
        // damaged text.
        at = end != at ? end : at + 1;
        while (*at == ',') ++at;
    }
    return items;
}

void PurchaseJournal::add(GAME_OBJECT_TYPE type) {
    std::vector<GAME_OBJECT_TYPE> all = items();
    if (std::find(all.begin(), all.end(), type) != all.end()) return;
    all.push_back(type);
    write(all);
}

void PurchaseJournal::remove(GAME_OBJECT_TYPE type) {
    std::vector<GAME_OBJECT_TYPE> all = items();
    const auto end = std::remove(all.begin(), all.end(), type);
    // Nothing matched, so the stored text is left alone.
    if (end == all.end()) return;
    all.erase(end, all.end());
    write(all);
}

void PurchaseJournal::clear() {
    if (!items().empty()) write({});
}
