/*
 * Records shop state as three arrays of item numbers in one JSON document. preload makes sure the
 * arrays exist, the queries search them through holds, and purchase and set_as_not_new add to them
 * through append, which saves only when something was added.
 */
#include "game/shop/ShopDataModel.h"

#include <utility>

#include "engine/base/Log.h"

namespace {

constexpr const char* kPurchased = "puritems";
constexpr const char* kNotNew = "purisnotnew";
constexpr const char* kItemSkills = "itemskills";

}  // namespace

ShopDataModel::ShopDataModel(std::string fileName, bool holdSavesAtLoad)
    : SPFileModel(std::move(fileName), true, DeferredLoad{}) {
    // Has to precede preload, which may itself save after repairing the document.
    if (holdSavesAtLoad) holdSaves();
    preload();
}

void ShopDataModel::preload() {
    // The base class goes first, so the checks below see the document it leaves behind.
    SPFileModel::preload();
    bool changed = false;
    for (const char* name : {kPurchased, kNotNew, kItemSkills}) {
        // HasMember and operator[] rather than comparing mutable member iterators, which C++20
        // finds ambiguous under Clang.
        if (!document_.HasMember(name)) {
            // StringRef keeps the pointer without copying the text, which is fine here because the
            // names are constants that live as long as the program.
            document_.AddMember(rapidjson::StringRef(name), rapidjson::Value(rapidjson::kArrayType),
                                getAllocator());
            changed = true;
        } else if (rapidjson::Value& member = document_[name]; !member.IsArray()) {
            // Kept in its place so the member order stays; otherwise nothing could ever be
            // recorded in it again.
            engine::log("ShopDataModel: member %s is not an array, starting it empty", name);
            member.SetArray();
            changed = true;
        }
    }
    // One save covers all the repairs; an intact document is not written.
    if (changed) save();
}

bool ShopDataModel::holds(const char* member, GAME_OBJECT_TYPE type) const {
    auto found = document_.FindMember(member);
    if (found == document_.MemberEnd() || !found->value.IsArray()) return false;
    for (const auto& element : found->value.GetArray()) {
        // Elements that are not integers are passed over, so a stray value does not hide the items
        // after it.
        if (element.IsInt() && element.GetInt() == static_cast<int>(type)) return true;
    }
    return false;
}

void ShopDataModel::append(const char* member, GAME_OBJECT_TYPE type) {
    // Keeps each item in a list once and spares the save when it is already there.
    if (holds(member, type)) return;
    if (!document_.HasMember(member) || !document_[member].IsArray()) return;
    // The array belongs to the document, so it has to grow with the document's allocator.
    document_[member].PushBack(static_cast<int>(type), getAllocator());
    save();
}

bool ShopDataModel::isPurchased(GAME_OBJECT_TYPE type) const {
    return holds(kPurchased, type);
}

bool ShopDataModel::is_not_new(GAME_OBJECT_TYPE type) const {
    return holds(kNotNew, type);
}

std::vector<GAME_OBJECT_TYPE> ShopDataModel::get_items() const {
    std::vector<GAME_OBJECT_TYPE> items;
    auto found = document_.FindMember(kPurchased);
    if (found == document_.MemberEnd() || !found->value.IsArray()) return items;
    items.reserve(found->value.Size());
    for (const auto& element : found->value.GetArray()) {
        // Items come in the order of the file, and a duplicate already in it is returned twice.
        if (element.IsInt()) items.push_back(static_cast<GAME_OBJECT_TYPE>(element.GetInt()));
    }
    return items;
}

void ShopDataModel::purchase(GAME_OBJECT_TYPE type) {
    append(kPurchased, type);
}

void ShopDataModel::set_as_not_new(GAME_OBJECT_TYPE type) {
    append(kNotNew, type);
}
