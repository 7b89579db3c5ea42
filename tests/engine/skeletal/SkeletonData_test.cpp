/*
 * Checks how skeleton JSON and an atlas become shared, read-only skeleton data, and how instances
 * built on that data pose it. Valid fixtures are compared with known bones, slots, texture
 * coordinates and boxes, and small inline skeletons isolate rotation, trimming and region naming.
 * Loading never yields a null pointer in these tests: any failure gives empty data and one log
 * line, and an instance made from empty data can still be advanced and queried.
 */
#include "engine/skeletal/SkeletonData.h"

#include <gtest/gtest.h>

#include "SkeletalTestSupport.h"
#include "engine/skeletal/SkeletonInstance.h"

using engine::Atlas;
using engine::Rect;
using engine::SkeletonData;
using engine::SkeletonInstance;
using skeletal_test::fixture;
using skeletal_test::LogCapture;

namespace {

constexpr float kEps = 1e-4f;

// Both names are resolved inside the fixture folder, so any pair of fixtures can be combined,
// including mismatched ones for the failure tests.
std::shared_ptr<const SkeletonData> loadHero(const char* json = "hero_object_skin.json",
                                             const char* atlas = "hero_old.atlas", float scale = 1.f) {
    return SkeletonData::createFromFiles(fixture(json), fixture(atlas), scale);
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, kEps);
    EXPECT_NEAR(r.origin.y, y, kEps);
    EXPECT_NEAR(r.size.width, w, kEps);
    EXPECT_NEAR(r.size.height, h, kEps);
}

// Parsed once and shared by all the broken JSON cases. It holds a single region named r, so a
// skeleton that names another region fails on the lookup.
const Atlas& inlineAtlas() {
    static const Atlas atlas = Atlas::parse("p.png\nsize: 32,32\nr\nbounds: 0,0,4,4\n", "", "inline");
    return atlas;
}

}  // namespace

TEST(SkeletonData, ReadsBonesSlotsSkinAndAnimations) {
    LogCapture log;
    auto data = loadHero();
    ASSERT_FALSE(data->empty());
    EXPECT_TRUE(log.lines.empty());
    expectRect(data->getBounds(), -10.f, 0.f, 20.f, 23.f);

    ASSERT_EQ(data->getBones().size(), 3u);
    // Bones are stored parents first and refer to each other by index, with -1 for the root. The
    // head is at index 2 and hangs from the bone at index 1.
    const auto& head = data->getBones()[2];
    EXPECT_EQ(head.name, "head");
    EXPECT_EQ(head.parent, 1);
    EXPECT_FLOAT_EQ(head.y, 10.f);
    EXPECT_FLOAT_EQ(head.rotation, 90.f);
    EXPECT_EQ(data->getBones()[0].parent, -1);

    ASSERT_EQ(data->getSlots().size(), 2u);
    // Slots refer to bones by index as well. A slot without a colour of its own is opaque white.
    EXPECT_EQ(data->getSlots()[1].bone, 2);
    EXPECT_EQ(data->getSlots()[1].color, engine::Color4B(255, 0, 0, 128));
    EXPECT_EQ(data->getSlots()[0].color, engine::Color4B(255, 255, 255, 255));

    // The first argument is the slot's index, and names are looked up within that slot: slot 0
    // does not know the head although slot 1 has it.
    ASSERT_NE(data->findAttachment(1, "head"), nullptr);
    EXPECT_EQ(data->findAttachment(1, "outline"), nullptr);  // not a region: skipped
    EXPECT_EQ(data->findAttachment(0, "head"), nullptr);

    ASSERT_EQ(data->getAnimations().size(), 2u);
    ASSERT_NE(data->findAnimation("idle"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("idle")->getDuration(), 1.f);
    EXPECT_FLOAT_EQ(data->findAnimation("jump")->getDuration(), 0.4f);
    // An unknown name gives a null pointer, so callers have to check before using the result.
    EXPECT_EQ(data->findAnimation("run"), nullptr);

    ASSERT_EQ(data->getPages().size(), 1u);
    EXPECT_EQ(data->getPages()[0].texturePath, fixture("hero.png"));
}

TEST(SkeletonData, RegionUvsFollowThePageIncludingRotatedRegions) {
    auto data = loadHero();
    const auto* body = data->findAttachment(0, "body");
    const auto* head = data->findAttachment(1, "head");
    ASSERT_TRUE(body && head);
    // Lower-left, lower-right, upper-right, upper-left of the image; v grows downwards.
    const engine::Vec2 bodyUv[4] = {{0.f, 10.f / 32}, {20.f / 64, 10.f / 32}, {20.f / 64, 0.f}, {0.f, 0.f}};
    // The head is stored turned a quarter counter-clockwise: its top edge lies on the left.
    const engine::Vec2 headUv[4] = {{28.f / 64, 0.5f}, {28.f / 64, 0.f}, {20.f / 64, 0.f}, {20.f / 64, 0.5f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(body->uvs[i].x, bodyUv[i].x, kEps) << i;
        EXPECT_NEAR(body->uvs[i].y, bodyUv[i].y, kEps) << i;
        EXPECT_NEAR(head->uvs[i].x, headUv[i].x, kEps) << i;
        EXPECT_NEAR(head->uvs[i].y, headUv[i].y, kEps) << i;
    }
}

TEST(SkeletonData, UvsForEveryQuarterTurn) {
    // A 4x2 image packed at (8,8) on a 32x32 page; expected page pixels of its LL, LR, UR, UL.
    struct Case {
        int degrees;
        engine::Vec2 px[4];
    };
    // For 90 degrees the 4x2 image takes 2x4 pixels on the page, x from 8 to 10 and y from 8 to
    // 12, and its lower-left corner ends up at (10, 12). The corner order is fixed to the upright
    // image, so a turn changes which page pixel each corner reads and not the order of the list.
    const Case cases[] = {
        {0, {{8, 10}, {12, 10}, {12, 8}, {8, 8}}},
        {90, {{10, 12}, {10, 8}, {8, 8}, {8, 12}}},
        {180, {{12, 8}, {8, 8}, {8, 10}, {12, 10}}},
        {270, {{8, 8}, {8, 12}, {10, 12}, {10, 8}}},
    };
    const char* json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"r"}],
        "skins":{"default":{"s":{"r":{"width":4,"height":2}}}}})";
    for (const auto& c : cases) {
        std::string text =
            "p.png\nsize: 32,32\nr\nbounds: 8,8,4,2\nrotate: " + std::to_string(c.degrees) + "\n";
        auto data = SkeletonData::createFromJson(json, Atlas::parse(text, "", "inline"));
        const auto* att = data->findAttachment(0, "r");
        ASSERT_NE(att, nullptr) << c.degrees;
        for (size_t i = 0; i < 4; ++i) {
            // Multiplying by the page size of 32 turns the coordinates back into page pixels for
            // the comparison.
            EXPECT_NEAR(att->uvs[i].x * 32, c.px[i].x, kEps) << c.degrees << " corner " << i;
            EXPECT_NEAR(att->uvs[i].y * 32, c.px[i].y, kEps) << c.degrees << " corner " << i;
        }
    }
}

TEST(SkeletonData, TrimmedRegionsDrawOnlyTheirPackedPart) {
    // Original 20x20, packed 10x10 whose lower-left sits 5 right and 2 up in the original.
    Atlas atlas =
        Atlas::parse("p.png\nsize: 32,32\nr\nbounds: 0,0,10,10\noffsets: 5,2,20,20\n", "", "inline");
    const char* json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"r"}],
        "skins":{"default":{"s":{"r":{"width":40,"height":40}}}}})";
    auto data = SkeletonData::createFromJson(json, atlas);
    SkeletonInstance instance(data);
    // The attachment is 40 wide for an original of 20, so atlas pixels count double. Centred, the
    // full image would start at (-20, -20); the offset (5, 2) adds (10, 4), giving (-10, -16), and
    // the packed 10x10 part becomes 20x20.
    expectRect(instance.getBoundingBox(), -10.f, -16.f, 20.f, 20.f);
}

TEST(SkeletonData, AttachmentPathNamesTheRegion) {
    Atlas atlas = Atlas::parse("p.png\nsize: 32,32\nart/cap\nbounds: 0,0,4,4\n", "", "inline");
    // The slot and the lookup use the key hat, while the region has another name in the atlas.
    // Either path or name inside the attachment can supply that region name.
    const char* json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"hat"}],
        "skins":{"default":{"s":{"hat":{"path":"art/cap","width":4,"height":4}}}}})";
    auto data = SkeletonData::createFromJson(json, atlas);
    ASSERT_FALSE(data->empty());
    EXPECT_NE(data->findAttachment(0, "hat"), nullptr);
    const char* byName =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"hat"}],
        "skins":{"default":{"s":{"hat":{"name":"art/cap","width":4,"height":4}}}}})";
    EXPECT_NE(SkeletonData::createFromJson(byName, atlas)->findAttachment(0, "hat"), nullptr);
}

TEST(SkeletonData, ObjectAndArraySkinFormsAndBothAtlasFormsAgree) {
    auto a = loadHero("hero_object_skin.json", "hero_old.atlas");
    auto b = loadHero("hero_array_skin.json", "hero_new.atlas");
    ASSERT_FALSE(a->empty());
    ASSERT_FALSE(b->empty());
    SkeletonInstance ia(a), ib(b);
    ia.setAnimation(0, "idle", true);
    ib.setAnimation(0, "idle", true);
    // The steps add up to 1.8 s, past the 1 s length of idle, so the comparison also covers the
    // wrap to the start of the loop. The first step of zero compares the starting pose.
    for (float dt : {0.f, 0.1f, 0.3f, 0.25f, 0.45f, 0.7f}) {
        ia.advance(dt);
        ib.advance(dt);
        // Both sizes are asserted before the loop below indexes the quads.
        ASSERT_EQ(ia.getQuads().size(), 2u);
        ASSERT_EQ(ib.getQuads().size(), 2u);
        for (size_t q = 0; q < 2; ++q) {
            const auto& qa = ia.getQuads()[q];
            const auto& qb = ib.getQuads()[q];
            EXPECT_EQ(qa.color, qb.color);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(qa.positions[i].x, qb.positions[i].x, kEps);
                EXPECT_NEAR(qa.positions[i].y, qb.positions[i].y, kEps);
                EXPECT_NEAR(qa.uvs[i].x, qb.uvs[i].x, kEps);
                EXPECT_NEAR(qa.uvs[i].y, qb.uvs[i].y, kEps);
            }
        }
    }
}

TEST(SkeletonData, ScaleMultipliesLengths) {
    auto data = loadHero("hero_object_skin.json", "hero_old.atlas", 2.f);
    // The load scale applies to lengths and so also to the stored bounds: 20x23 becomes 40x46.
    expectRect(data->getBounds(), -20.f, 0.f, 40.f, 46.f);
    SkeletonInstance instance(data);
    expectRect(instance.getBoundingBox(), -20.f, 0.f, 40.f, 46.f);
    instance.setAnimation(0, "jump", false);
    instance.advance(1.f);
    // Movement in an animation is a length too, so the jump ends at 60 and not 30. One second is
    // past its 0.4 s, and without looping it stays at the end.
    expectRect(instance.getBoundingBox(), -20.f, 60.f, 40.f, 46.f);
}

TEST(SkeletonData, SharedByManyInstances) {
    auto data = loadHero();
    SkeletonInstance a(data), b(data);
    // The animation state belongs to the instance, so starting it here must leave the other
    // instance in its resting pose.
    a.setAnimation(0, "jump", false);
    a.advance(1.f);
    b.advance(1.f);
    EXPECT_NEAR(a.getBoundingBox().origin.y, 30.f, kEps);
    EXPECT_NEAR(b.getBoundingBox().origin.y, 0.f, kEps);
    EXPECT_EQ(data.use_count(), 5);  // ours, and a skeleton and a state in each instance
}

TEST(SkeletonData, BrokenJsonLogsOneLineAndGivesEmptyData) {
    // Where a case lists animations or skins, the parts before them are valid, so they show that a
    // late error also discards the bones and slots already read.
    std::vector<std::string> cases = {
        "",
        "{",
        "[]",
        "{\"bones\": [{\"name\": \"root\"}],}",
        "{}",  // no bones
        R"({"bones": 5})",
        R"({"bones": []})",
        R"({"bones": [7]})",
        R"({"bones": [{"x": 1}]})",  // no name
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "a", "parent": "zz"}]})",
        R"({"bones": [{"name": "b", "parent": "a"}, {"name": "a"}]})",  // parent after child
        R"({"bones": [{"name": "a", "x": "1"}]})",
        R"({"bones": [{"name": "a", "rotation": 1e400}]})",
        R"({"skeleton": [], "bones": [{"name": "a"}]})",
        R"({"skeleton": {"width": "wide"}, "bones": [{"name": "a"}]})",
        R"({"bones": [{"name": "a"}], "slots": {}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "zz0000ff"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "fff"}]})",
        R"({"bones": [{"name": "a"}], "skins": 3})",
        R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"gone": {"width": 1, "height": 1}}}}})",  // region not in atlas
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"r": {"width": true}}}}})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": [{"name": "default", "attachments": {"s": []}}]})",
        R"({"bones": [{"name": "a"}], "animations": []})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": {}}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [3]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"scale": [{"x": "big"}]}}}}})",
    };
    cases.push_back(std::string(200000, '['));  // nesting deep enough to break a recursive parser
    // The length has to be given because the constructor would otherwise stop at the NUL and leave
    // 26 characters of valid JSON. It counts those 26, the NUL and the 7 letters after it, and
    // must follow any edit of the text.
    cases.push_back(
        std::string("{\"bones\": [{\"name\": \"a\"}]}\0garbage", 34));  // a NUL does not end the file
    for (const auto& json : cases) {
        LogCapture log;
        // The last argument is the source name, which is how the log line can be tied to the
        // input.
        auto data = SkeletonData::createFromJson(json, inlineAtlas(), 1.f, "broken.json");
        ASSERT_NE(data, nullptr) << json;
        EXPECT_TRUE(data->empty()) << json;
        EXPECT_TRUE(data->getSlots().empty()) << json;
        EXPECT_TRUE(data->getAnimations().empty()) << json;
        ASSERT_EQ(log.lines.size(), 1u) << json;
        EXPECT_NE(log.lines[0].find("broken.json"), std::string::npos) << log.lines[0];
        // Empty data has to be usable like any other: advancing does nothing harmful, the box is
        // the default one and there are no quads.
        SkeletonInstance instance(data);
        instance.advance(0.f);
        EXPECT_EQ(instance.getBoundingBox(), Rect()) << json;
        EXPECT_TRUE(instance.getQuads().empty());
    }
}

TEST(SkeletonData, MissingOrBrokenFilesLogOneLineAndGiveEmptyData) {
    struct Case {
        const char* json;
        const char* atlas;
    };
    // A missing file and a file of the wrong kind must look the same to the caller. When both
    // files are missing, still just one line is logged.
    const Case cases[] = {
        {"no_such.json", "hero_old.atlas"},
        {"hero_object_skin.json", "no_such.atlas"},
        {"no_such.json", "no_such.atlas"},
        {"hero_object_skin.json", "hero_object_skin.json"},  // JSON is no atlas
        {"hero_old.atlas", "hero_old.atlas"},                // an atlas is no JSON
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto data = loadHero(c.json, c.atlas);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->empty()) << c.json << " " << c.atlas;
        EXPECT_EQ(log.lines.size(), 1u) << c.json << " " << c.atlas;
        SkeletonInstance instance(data);
        // The log lines are counted before this call, so anything logged for an animation that
        // does not exist is not part of the check.
        instance.setAnimation(0, "idle", true);
        instance.advance(0.5f);
        EXPECT_EQ(instance.getBoundingBox(), Rect());
    }
}

TEST(SkeletonData, NullDataIsTakenAsEmpty) {
    // A null pointer is replaced by empty data, so getData can return a reference without the
    // caller testing for null.
    SkeletonInstance instance(nullptr);
    instance.advance(1.f);
    EXPECT_TRUE(instance.getData().empty());
    EXPECT_EQ(instance.getBoundingBox(), Rect());
}
