/*
 * Answers questions about game objects, such as category, image path, body name and tail colour,
 * from constant tables. A type's number decides everything: its thousands range gives the
 * category, and its offset within the range indexes the table. Separate lists set which types are
 * offered and in which order. Nothing here changes at run time, and the vectors handed out are
 * copies.
 */
#include "game/world/Shop.h"

#include <array>
#include <cstdio>

namespace {

constexpr int kFirstCamera = GOT_CAMERA_CHARACTER_1;
constexpr int kFirstOffice = GOT_GIRL_1;

// Holds what cannot be computed from the type; the image number is derived in getItemImgPath.
struct CameraCharacter {
    const char* bodyName;
    engine::Color3B tail;
};

// Indexed by type - 1000. The social skins (1010, 1011) keep image numbers 11 and 12 but have
// body names of their own.
constexpr std::array<CameraCharacter, 20> kCameraCharacters{{
    {"camera_character_1", {255, 255, 255}}, {"camera_character_2", {159, 112, 237}},
    {"camera_character_3", {7, 141, 64}},    {"camera_character_4", {37, 196, 67}},
    {"camera_character_5", {70, 72, 114}},   {"camera_character_6", {105, 147, 156}},
    {"camera_character_7", {98, 99, 118}},   {"camera_character_8", {155, 198, 183}},
    {"camera_character_9", {156, 88, 168}},  {"camera_character_10", {128, 102, 93}},
    {"facebook_character", {212, 3, 3}},     {"twitter_character", {28, 157, 236}},
    {"camera_character_13", {80, 71, 149}},  {"camera_character_14", {54, 172, 84}},
    {"camera_character_15", {129, 81, 120}}, {"camera_character_16", {119, 175, 45}},
    {"camera_character_17", {231, 93, 89}},  {"camera_character_18", {122, 67, 17}},
    {"camera_character_19", {115, 89, 94}},  {"camera_character_20", {41, 78, 130}},
}};

// Indexed by type - 2000: folder and file prefix under "chars/".
constexpr std::array<const char*, 17> kOfficePrefixes{
    "girl_1/girl1_",   "man_1/man1_",      "man_2/man2_",      "pizza_boy/man3_", "boy_with_glasses/09_",
    "china_boy/10_",   "electric_man/13_", "girl_2/05_",       "girl_3/06_",      "girl_4/07_",
    "girl_5/08_",      "skate_boy/12_",    "sleeping_boy/11_", "gym_boy/14_",     "manager_boy/15_",
    "girl_papers/16_", "girl_guitar/17_",
};

// Checks both ends, as the category range is wider than the table: 1010 gives index 10, the entry
// "facebook_character", while 1020 gives index 20 and null. The pointer refers to a constant
// table, so it never expires.
const CameraCharacter* findCameraCharacter(GAME_OBJECT_TYPE type) {
    const int index = static_cast<int>(type) - kFirstCamera;
    if (index < 0 || index >= static_cast<int>(kCameraCharacters.size())) return nullptr;
    return &kCameraCharacters[static_cast<size_t>(index)];
}

// Gives an empty string rather than null for an unknown type, because getItemImgPath joins the
// result to a std::string, which must not receive a null pointer.
const char* officePrefix(GAME_OBJECT_TYPE type) {
    const int index = static_cast<int>(type) - kFirstOffice;
    if (index < 0 || index >= static_cast<int>(kOfficePrefixes.size())) return "";
    return kOfficePrefixes[static_cast<size_t>(index)];
}

const char* frameLetter(GAME_OBJECT_FRAME frame) {
    switch (frame) {
        case GOF_B:
            return "b";
        case GOF_A:
            return "a";
        case GOF_C:
            return "c";
        case GOF_D:
            return "d";
    }
    // Reached when a number outside the enumerators was cast to the frame type.
    return "";
}

// Order matters to callers of getItems and differs from the numbering: the two social skins come
// third and fourth. Unlike the table above, this list is never indexed by type, so it can be
// reordered freely without changing names or colours.
constexpr std::array kCameraList{
    GOT_CAMERA_CHARACTER_1,  GOT_CAMERA_CHARACTER_2,  GOT_FACEBOOK_CHARACTER,  GOT_TWITTER_CHARACTER,
    GOT_CAMERA_CHARACTER_3,  GOT_CAMERA_CHARACTER_4,  GOT_CAMERA_CHARACTER_5,  GOT_CAMERA_CHARACTER_6,
    GOT_CAMERA_CHARACTER_7,  GOT_CAMERA_CHARACTER_8,  GOT_CAMERA_CHARACTER_9,  GOT_CAMERA_CHARACTER_10,
    GOT_CAMERA_CHARACTER_13, GOT_CAMERA_CHARACTER_14, GOT_CAMERA_CHARACTER_15, GOT_CAMERA_CHARACTER_16,
    GOT_CAMERA_CHARACTER_17, GOT_CAMERA_CHARACTER_18, GOT_CAMERA_CHARACTER_19, GOT_CAMERA_CHARACTER_20,
};

// Holds the same 17 characters as the prefix table. A new one needs an entry in both, and in the
// unlock order if it is to be unlockable; the prefix must sit at the index given by its type.
constexpr std::array kOfficeList{
    GOT_GIRL_1,       GOT_MAN_1,   GOT_MAN_2,       GOT_PIZZA_BOY,   GOT_BOY_WITH_GLASSES, GOT_CHINA_BOY,
    GOT_ELECTRIC_MAN, GOT_GIRL_2,  GOT_GIRL_3,      GOT_GIRL_4,      GOT_GIRL_5,           GOT_SKATE_BOY,
    GOT_SLEEPING_BOY, GOT_GYM_BOY, GOT_MANAGER_BOY, GOT_GIRL_PAPERS, GOT_GIRL_GUITAR,
};

// 3009 and 3010 are placed only by patterns and are never listed.
constexpr std::array kPropList{
    GOT_PLANT,        GOT_CHAIR,      GOT_COPY_MACHINE, GOT_PC_TABLE,
    GOT_CUBICLE_WALL, GOT_WATER_TANK, GOT_PROJECTOR,    GOT_PLANSHET,
};

// The energy pickup is never listed.
constexpr std::array kBonusList{GOT_COIN};

// The same characters as kOfficeList in another sequence, so the two orders can be changed
// independently.
constexpr std::array kUnlockOrder{
    GOT_GIRL_1,       GOT_MAN_1,        GOT_MAN_2,       GOT_GIRL_2,      GOT_GIRL_4,           GOT_PIZZA_BOY,
    GOT_GIRL_5,       GOT_ELECTRIC_MAN, GOT_SKATE_BOY,   GOT_GIRL_3,      GOT_BOY_WITH_GLASSES, GOT_CHINA_BOY,
    GOT_SLEEPING_BOY, GOT_GYM_BOY,      GOT_MANAGER_BOY, GOT_GIRL_PAPERS, GOT_GIRL_GUITAR,
};

// The length is deduced from the argument, which lets lists of different sizes share one function.
template <size_t N>
void append(std::vector<GAME_OBJECT_TYPE>& out, const std::array<GAME_OBJECT_TYPE, N>& list) {
    out.insert(out.end(), list.begin(), list.end());
}

template <size_t N>
std::vector<GAME_OBJECT_TYPE> toVector(const std::array<GAME_OBJECT_TYPE, N>& list) {
    return {list.begin(), list.end()};
}

}  // namespace

std::string Shop::getItemImgPath(GAME_OBJECT_TYPE type, GAME_OBJECT_FRAME frame) {
    switch (getItemCategory(type)) {
        case GOTC_CAMERA_CHARACTERS: {
            char buffer[64];
            // Image numbers start at 1, so type 1000 gives 1 and type 1010 gives 11. The category
            // limits the number to 1 to 1000, so the longest path has 43 characters and fits the
            // buffer. The frame plays no part for camera characters.
            std::snprintf(buffer, sizeof buffer, "chars/main_player/camera_character_%i.png",
                          static_cast<int>(type) - 999);
            return buffer;
        }
        case GOTC_OFFICE_CHARACTERS:
            // Unlisted values inside the range have no prefix; the path is still well formed.
            return std::string("chars/") + officePrefix(type) + frameLetter(frame) + ".png";
        default:
            return ".png";
    }
}

// The second argument is ignored, so a call with -1 returns the same list as one with another
// number. A category outside the switch yields an empty vector.
std::vector<GAME_OBJECT_TYPE> Shop::getItems(GAME_OBJECT_TYPES_CATEGORY category, int) {
    switch (category) {
        case GOTC_CAMERA_CHARACTERS:
            return toVector(kCameraList);
        case GOTC_OFFICE_CHARACTERS:
            return toVector(kOfficeList);
        case GOTC_PROPS:
            return toVector(kPropList);
        case GOTC_BONUSES:
            return toVector(kBonusList);
        case GOTC_ALL: {
            // Joins the four lists in a fixed order: cameras, office characters, props, bonuses.
            // That makes 20 + 17 + 8 + 1 = 46 entries, reserved up front to avoid regrowth.
            std::vector<GAME_OBJECT_TYPE> all;
            all.reserve(kCameraList.size() + kOfficeList.size() + kPropList.size() + kBonusList.size());
            append(all, kCameraList);
            append(all, kOfficeList);
            append(all, kPropList);
            append(all, kBonusList);
            return all;
        }
    }
    return {};
}

std::vector<GAME_OBJECT_TYPE> Shop::getPoselingsUnlockableList() {
    return toVector(kUnlockOrder);
}

// A type without a table entry gets white, so callers need no check of their own.
engine::Color3B Shop::getTailColor(GAME_OBJECT_TYPE type) {
    const CameraCharacter* character = findCameraCharacter(type);
    return character ? character->tail : engine::Color3B::white();
}

// The name is a key for PhysicsShapeCache and may differ from the image's name: type 1010 uses
// image 11 but the body "facebook_character". Types outside the camera table give an empty string.
std::string Shop::getItemPhysicBodyName(GAME_OBJECT_TYPE type) {
    const CameraCharacter* character = findCameraCharacter(type);
    return character ? character->bodyName : "";
}

// The tests must run from the highest limit down, since each relies on the ones before it: 2005
// fails 4000 and 3000 and stops at 2000. Only the range is judged, so 1500 counts as a camera
// character though none exists, and callers that need a real one must search getItems, as
// Player::selectedSkin does. Values below 1000 give GOTC_ALL.
GAME_OBJECT_TYPES_CATEGORY Shop::getItemCategory(GAME_OBJECT_TYPE type) {
    if (type >= 4000) return GOTC_BONUSES;
    if (type >= 3000) return GOTC_PROPS;
    if (type >= 2000) return GOTC_OFFICE_CHARACTERS;
    if (type >= 1000) return GOTC_CAMERA_CHARACTERS;
    return GOTC_ALL;
}
