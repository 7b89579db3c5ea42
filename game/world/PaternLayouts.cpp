/*
 * Holds the fixed tables of what stands where in each pattern and hands out the one for a given
 * type. The small helpers build the items at compile time; x and y are fractions of the pattern's
 * width and height, with y counted from the bottom. Patern walks a table from first to last, so
 * the order of the entries is also the order of the random draws and of the children. Moving an
 * entry therefore changes which draw it receives, even when its place stays the same.
 */
#include "game/world/PaternLayouts.h"

#include <array>

namespace {

using Pick = PaternItem::Pick;

// The one x goes into both ends of the range, so there is nothing to draw, and Patern::place takes
// xMin as the position.
constexpr PaternItem fixed(GAME_OBJECT_TYPE type, float x, float y) {
    return {.pick = Pick::Fixed, .type = type, .xMin = x, .xMax = x, .y = y};
}
// No type is given because pickType ignores it for a random pick. The character is drawn anew for
// each pattern built, so the same table gives different people each time.
constexpr PaternItem character(float x, float y) {
    return {.pick = Pick::RandomCharacter, .xMin = x, .xMax = x, .y = y};
}
constexpr PaternItem plant(float x, float y) {
    return {.pick = Pick::RandomPlant, .xMin = x, .xMax = x, .y = y};
}
// x drawn in [xMin, xMax) when the pattern is built.
constexpr PaternItem plantBetween(float xMin, float xMax, float y) {
    return {.pick = Pick::RandomPlant, .xMin = xMin, .xMax = xMax, .y = y};
}
constexpr PaternItem machine(float x, float y) {
    return {.pick = Pick::RandomMachine, .xMin = x, .xMax = x, .y = y};
}
// Marks a place that may stay empty: the coin or energy is drawn when the pattern is built.
constexpr PaternItem slot(float x, float y) {
    return {.pick = Pick::CoinOrEnergy, .xMin = x, .xMax = x, .y = y};
}

// These shorthands fix the type and leave the object as it was created. An item holds a single
// extra, so it cannot carry both a mirroring and an angle of its own.
constexpr PaternItem wall(float x, float y) {
    return fixed(GOT_CUBICLE_WALL, x, y);
}
constexpr PaternItem chair(float x, float y) {
    return fixed(GOT_CHAIR, x, y);
}
constexpr PaternItem desk(float x, float y) {
    return fixed(GOT_PC_TABLE, x, y);
}
constexpr PaternItem projector(float x, float y) {
    return fixed(GOT_PROJECTOR, x, y);
}
constexpr PaternItem tablet(float x, float y) {
    return fixed(GOT_PLANSHET, x, y);
}

// The wall's x of 0 puts its anchor on the pattern's left edge. The first slot lies about halfway
// between two characters: (0.61, 0.5) and (0.82, 0.81) average to (0.715, 0.655).
constexpr std::array kPattern0{
    wall(0.f, 0.4f),        plant(0.08f, 0.9f),      plant(0.92f, 0.14f), character(0.29f, 0.3f),
    character(0.61f, 0.5f), character(0.82f, 0.81f), slot(0.72f, 0.66f),  slot(0.3f, 0.468f),
};
// Here the wall is on the right edge, at x 1, and mirrored; the walls on the left edge in patterns
// 0 and 14 are not.
constexpr std::array kPattern1{
    chair(0.12f, 0.82f),     wall(1.f, 0.6f).mirroredX(), plant(0.915f, 0.12f), character(0.19f, 0.22f),
    character(0.5f, 0.535f), character(0.73f, 0.22f),     slot(0.7f, 0.5f),
};
constexpr std::array kPattern2{
    chair(0.9f, 0.84f),      machine(0.72f, 0.3f), character(0.13f, 0.58f), character(0.25f, 0.18f),
    character(0.55f, 0.85f), slot(0.72f, 0.8f),    slot(0.12f, 0.35f),
};
constexpr std::array kPattern3{
    machine(0.2f, 0.23f),   character(0.73f, 0.3f), character(0.4f, 0.7f),
    character(0.87f, 0.8f), slot(0.9f, 0.4f),       slot(0.16f, 0.8f),
};
constexpr std::array kPattern4{
    machine(0.33f, 0.57f),  character(0.1f, 0.19f), character(0.62f, 0.21f),
    character(0.85f, 0.8f), plant(0.54f, 0.5f),     slot(0.16f, 0.7f),
};
constexpr std::array kPattern5{
    desk(0.25f, 0.635f),    chair(0.25f, 0.87f), character(0.25f, 0.21f), character(0.6f, 0.74f),
    character(0.8f, 0.35f), slot(0.35f, 0.32f),  slot(0.48f, 0.88f),
};
// Angles are in degrees clockwise, so -90 is a quarter turn anticlockwise. It applies to whichever
// machine is drawn.
constexpr std::array kPattern6{
    desk(0.74f, 0.635f),    chair(0.8f, 0.87f),      plant(0.96f, 0.64f),
    character(0.15f, 0.8f), character(0.45f, 0.54f), machine(0.68f, 0.16f).rotated(-90.f),
    plant(0.15f, 0.25f),    slot(0.8f, 0.4f),        slot(0.6f, 0.85f),
};
// An angle of 0 is not the same as no angle: it makes Patern::place set the rotation to 0, while a
// plain desk or chair keeps the rotation it was created with. Pattern 9 has the same furniture
// with the characters' x values 0.42 and 0.58 exchanged, so a change to the furniture here belongs
// there too.
constexpr std::array kPattern7{
    desk(0.17f, 0.82f).rotated(0.f),
    character(0.42f, 0.82f),
    plant(0.065f, 0.55f),
    chair(0.235f, 0.6f),
    chair(0.15f, 0.17f).rotated(180.f),
    desk(0.17f, 0.32f).rotated(0.f),
    plant(0.9f, 0.55f),
    desk(0.83f, 0.82f).rotated(0.f),
    character(0.58f, 0.23f),
    chair(0.735f, 0.6f),
    chair(0.85f, 0.19f).rotated(180.f),
    desk(0.83f, 0.32f).rotated(0.f),
    slot(0.36f, 0.5f),
};
// Each plant draws its own x, so the three on the left form an uneven column: in a pattern 400
// wide they stand anywhere from 32 up to 48, at heights 0.24 apart.
constexpr std::array kPattern8{
    plantBetween(0.08f, 0.12f, 0.82f), plantBetween(0.08f, 0.12f, 0.58f),
    plantBetween(0.08f, 0.12f, 0.34f), plantBetween(0.82f, 0.85f, 0.82f),
    desk(0.8f, 0.35f).rotated(-90.f),  chair(0.965f, 0.35f),
    character(0.24f, 0.18f),           character(0.42f, 0.82f),
    character(0.56f, 0.38f),           slot(0.28f, 0.82f),
};
// The same furniture as 7; the characters and the right plant come in another order.
constexpr std::array kPattern9{
    desk(0.17f, 0.82f).rotated(0.f),
    character(0.58f, 0.82f),
    plant(0.065f, 0.55f),
    chair(0.235f, 0.6f),
    chair(0.15f, 0.17f).rotated(180.f),
    desk(0.17f, 0.32f).rotated(0.f),
    desk(0.83f, 0.82f).rotated(0.f),
    character(0.42f, 0.23f),
    plant(0.9f, 0.55f),
    chair(0.735f, 0.6f),
    chair(0.85f, 0.19f).rotated(180.f),
    desk(0.83f, 0.32f).rotated(0.f),
    slot(0.36f, 0.5f),
};
constexpr std::array kPattern10{
    character(0.15f, 0.24f),
    character(0.4f, 0.78f),
    character(0.9f, 0.63f),
    desk(0.635f, 0.23f),
    chair(0.555f, 0.44f).rotated(-20.f),
    slot(0.825f, 0.435f),
};
constexpr std::array kPattern11{
    character(0.22f, 0.62f), character(0.3f, 0.23f), character(0.75f, 0.35f), desk(0.76f, 0.82f).rotated(0.f),
    chair(0.6f, 0.6f),       slot(0.825f, 0.58f),    slot(0.45f, 0.4f),
};
// The wall looks like the mirrored one in pattern 1 but its object is also rotated by 180, which
// matters to code that reads the rotation. Wall and chair both have their anchors on the right
// edge.
constexpr std::array kPattern12{
    character(0.18f, 0.3f),
    character(0.5f, 0.2f),
    character(0.74f, 0.52f),
    character(0.43f, 0.8f),
    machine(0.15f, 0.75f).rotated(0.f),
    wall(1.f, 0.4f).mirroredYRotated180(),
    plant(0.88f, 0.87f),
    chair(1.f, 0.35f),
    slot(0.4f, 0.4f),
    slot(0.78f, 0.8f),
};
// The desk's -225 degrees points the same way as 135.
constexpr std::array kPattern13{
    character(0.1f, 0.8f),
    character(0.745f, 0.24f),
    chair(0.92f, 0.32f),
    machine(0.5f, 0.78f).rotated(-90.f),
    desk(0.26f, 0.25f).rotated(-225.f),
    chair(0.1f, 0.365f),
    slot(0.55f, 0.52f),
    slot(0.3f, 0.78f),
};
constexpr std::array kPattern14{
    wall(0.f, 0.4f),        chair(0.f, 0.55f),        plant(0.08f, 0.872f),
    plant(0.5f, 0.74f),     character(0.32f, 0.365f), character(0.75f, 0.24f),
    character(0.84f, 0.7f), slot(0.9f, 0.45f),        slot(0.25f, 0.7f),
};
constexpr std::array kPattern15{
    chair(0.85f, 0.85f),    plant(0.7f, 0.7f),      projector(0.4f, 0.2f).rotated(0.f),
    character(0.2f, 0.85f), character(0.85f, 0.2f), slot(0.1f, 0.2f),
    slot(0.6f, 0.45f),
};
constexpr std::array kPattern16{
    wall(1.f, 0.4f).mirroredYRotated180(),
    plant(0.88f, 0.88f),
    tablet(0.5f, 0.35f).rotated(0.f),
    plant(0.1f, 0.5f),
    character(0.17f, 0.2f),
    character(0.35f, 0.85f),
    character(0.68f, 0.85f),
    slot(0.7f, 0.15f),
    slot(0.15f, 0.8f),
};
constexpr std::array kPattern17{
    plant(0.85f, 0.8f),
    plant(0.5f, 0.15f),
    chair(0.05f, 0.2f),
    character(0.84f, 0.4f),
    tablet(0.25f, 0.8f).rotated(90.f),
    character(0.45f, 0.8f),
    slot(0.08f, 0.8f),
    slot(0.55f, 0.35f),
};
// The three plants share x 0.9 at heights 0.23 apart and line the right side.
constexpr std::array kPattern18{
    character(0.1f, 0.55f),  character(0.3f, 0.15f), character(0.3f, 0.84f),
    character(0.72f, 0.84f), plant(0.9f, 0.63f),     plant(0.9f, 0.4f),
    plant(0.9f, 0.17f),      chair(0.68f, 0.25f),    slot(0.2f, 0.35f),
};
constexpr std::array kPattern19{
    plant(0.08f, 0.15f),
    character(0.9f, 0.15f),
    character(0.2f, 0.65f),
    character(0.5f, 0.7f),
    projector(0.88f, 0.72f).rotated(90.f),
    slot(0.67f, 0.42f),
};
// Everything but the slots is symmetric about the middle: each pair has x values that add up to 1,
// such as 0.395 and 0.605, at equal heights. Move both halves of a pair together to keep that. The
// slots sit diagonally opposite each other, through the centre.
constexpr std::array kPattern20{
    tablet(0.395f, 0.7f).rotated(0.f),
    tablet(0.605f, 0.7f).rotated(0.f),
    character(0.4f, 0.48f),
    character(0.6f, 0.48f),
    plant(0.27f, 0.5f),
    plant(0.73f, 0.5f),
    slot(0.2f, 0.8f),
    slot(0.8f, 0.2f),
};
// Symmetric like pattern 20, and the tablets' angles are mirrored too: 90 on the left needs -90 on
// the right.
constexpr std::array kPattern21{
    tablet(0.395f, 0.65f).rotated(90.f),
    tablet(0.605f, 0.65f).rotated(-90.f),
    plant(0.38f, 0.88f),
    plant(0.62f, 0.88f),
    character(0.35f, 0.4f),
    character(0.65f, 0.4f),
    slot(0.1f, 0.2f),
    slot(0.9f, 0.8f),
};
constexpr std::array kPattern22{
    projector(0.15f, 0.5f).rotated(-90.f),
    plant(0.25f, 0.8f),
    character(0.6f, 0.8f),
    character(0.88f, 0.65f),
    character(0.68f, 0.12f),
    plant(0.75f, 0.3f),
    slot(0.15f, 0.1f),
    slot(0.42f, 0.65f),
};
constexpr std::array kPattern23{
    character(0.1f, 0.7f),   character(0.54f, 0.76f), character(0.9f, 0.76f),
    character(0.28f, 0.25f), chair(0.23f, 0.8f),      projector(0.75f, 0.23f).rotated(0.f),
    slot(0.19f, 0.47f),      slot(0.74f, 0.75f),
};
// The only numbered layout without a character, so it offers nothing to film. The six chairs stand
// in two columns at x 0.4 and 0.6, in rows 0.2 apart, all turned by 180.
constexpr std::array kPattern24{
    projector(0.5f, 0.82f).rotated(0.f),
    chair(0.4f, 0.6f).rotated(180.f),
    chair(0.6f, 0.6f).rotated(180.f),
    chair(0.4f, 0.4f).rotated(180.f),
    chair(0.6f, 0.4f).rotated(180.f),
    chair(0.4f, 0.2f).rotated(180.f),
    chair(0.6f, 0.2f).rotated(180.f),
    plant(0.1f, 0.35f),
    plant(0.9f, 0.65f),
    slot(0.15f, 0.15f),
    slot(0.85f, 0.15f),
};

// The tutorial layouts hold only plants and characters, so no coin or energy can appear in them.
// They come in mirrored pairs, 1 with 2, 3 with 4 and 5 with 6: each x becomes 1 - x and y stays,
// as 0.15 becomes 0.85 here. Change both tables of a pair together.
constexpr std::array kTutorial1{plant(0.15f, 0.75f), character(0.45f, 0.5f)};
constexpr std::array kTutorial2{plant(0.85f, 0.75f), character(0.55f, 0.5f)};
constexpr std::array kTutorial3{character(0.15f, 0.85f), character(0.85f, 0.15f)};
constexpr std::array kTutorial4{character(0.85f, 0.85f), character(0.15f, 0.15f)};
constexpr std::array kTutorial5{character(0.15f, 0.2f), plant(0.85f, 0.65f), character(0.55f, 0.85f)};
constexpr std::array kTutorial6{character(0.85f, 0.2f), plant(0.15f, 0.65f), character(0.45f, 0.85f)};

}  // namespace

// The tables differ in length and so in type; a span gives them one return type without copying.
// They live as long as the program, so a caller may keep the span.
std::span<const PaternItem> PaternLayouts::layout(PATERN_TYPE type) {
    switch (type) {
        case PT_0:
            return kPattern0;
        case PT_1:
            return kPattern1;
        case PT_2:
            return kPattern2;
        case PT_3:
            return kPattern3;
        case PT_4:
            return kPattern4;
        case PT_5:
            return kPattern5;
        case PT_6:
            return kPattern6;
        case PT_7:
            return kPattern7;
        case PT_8:
            return kPattern8;
        case PT_9:
            return kPattern9;
        case PT_10:
            return kPattern10;
        case PT_11:
            return kPattern11;
        case PT_12:
            return kPattern12;
        case PT_13:
            return kPattern13;
        case PT_14:
            return kPattern14;
        case PT_15:
            return kPattern15;
        case PT_16:
            return kPattern16;
        case PT_17:
            return kPattern17;
        case PT_18:
            return kPattern18;
        case PT_19:
            return kPattern19;
        case PT_20:
            return kPattern20;
        case PT_21:
            return kPattern21;
        case PT_22:
            return kPattern22;
        case PT_23:
            return kPattern23;
        case PT_24:
            return kPattern24;
        case PT_TUTORIAL_1:
            return kTutorial1;
        case PT_TUTORIAL_2:
            return kTutorial2;
        case PT_TUTORIAL_3:
            return kTutorial3;
        case PT_TUTORIAL_4:
            return kTutorial4;
        case PT_TUTORIAL_5:
            return kTutorial5;
        case PT_TUTORIAL_6:
            return kTutorial6;
        // A type without a table, PT_NONE among them, gives an empty span; the loop in
        // Patern::configure then places nothing. A new table has no effect until it gets a case
        // above.
        default:
            return {};
    }
}
