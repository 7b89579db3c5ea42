/*
 * Reads skeleton JSON into the data object, checking it as it goes. The text is parsed into a
 * document, a parser walks it section by section, and the results are moved out only if every
 * section succeeded. Names are turned into indices during the walk, so later code can index bones
 * and slots directly. Attachments also get their corners and texture coordinates here, so nothing
 * about the atlas has to be worked out while drawing.
 */
#include "engine/skeletal/SkeletonJsonReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

using Value = rapidjson::Value;

// Position of the first element with that name, or -1. It serves bones and slots, and since
// nameless ones are rejected, an empty name is not found in either list.
template <class T>
int indexOf(const std::vector<T>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Parsing state for one document; the first error stops everything. The parts are moved into
// the data only when the whole document has been read.
class Parser {
  public:
    Parser(const Atlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

    const std::string& error() const { return error_; }

    Rect bounds_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::vector<RegionAttachment>> skin_;
    std::vector<Animation> animations_;

    bool run(const Value& root) {
        if (!root.IsObject()) return fail("the document is not an object");
        if (auto it = root.FindMember("skeleton"); it != root.MemberEnd()) {
            if (!it->value.IsObject()) return fail("\"skeleton\" is not an object");
            float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
            if (!number(it->value, "x", 0.f, x) || !number(it->value, "y", 0.f, y) ||
                !number(it->value, "width", 0.f, w) || !number(it->value, "height", 0.f, h)) {
                return false;
            }
            // Position and size are both lengths, so all four take the scale.
            bounds_ = Rect(x * scale_, y * scale_, w * scale_, h * scale_);
        }
        // Each step needs the lists of the earlier ones: slots name bones, skins name slots, and
        // animations name bones. The chain stops at the first failure, which keeps that step's
        // message.
        return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
    }

  private:
    // Returns false so that a caller can record the message and leave in one statement.
    bool fail(std::string text) {
        error_ = std::move(text);
        return false;
    }

    // A missing key gives `fallback`, but a present one must be a number; unlike in `string`, null
    // is an error here.
    bool number(const Value& obj, const char* key, float fallback, float& out) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) {
            out = fallback;
            return true;
        }
        if (!it->value.IsNumber()) return fail(std::string("\"") + key + "\" is not a number");
        out = it->value.GetFloat();
        // A value such as 1e39 is valid JSON but too large for a float. It is refused here so that
        // no infinity reaches the transforms.
        if (!std::isfinite(out)) return fail(std::string("\"") + key + "\" is not finite");
        return true;
    }

    // A missing key gives `fallback`; a present one must be a string.
    bool string(const Value& obj, const char* key, const std::string& fallback, std::string& out) {
        auto it = obj.FindMember(key);
        // Null counts as missing, so `"attachment": null` reads the same as a slot without that
        // key.
        if (it == obj.MemberEnd() || it->value.IsNull()) {
            out = fallback;
            return true;
        }
        if (!it->value.IsString()) return fail(std::string("\"") + key + "\" is not a string");
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    // Reads RRGGBB or RRGGBBAA hex digits in either case. A missing or empty colour leaves `out`
    // untouched, so the caller's default stays. `out` is written only once all digits have proved
    // valid.
    bool color(const Value& obj, Color4B& out) {
        std::string hex;
        if (!string(obj, "color", "", hex)) return false;
        if (hex.empty()) return true;
        if (hex.size() != 6 && hex.size() != 8) return fail("bad colour \"" + hex + "\"");
        // Alpha starts at 255 and is replaced only when there is a fourth pair, so six digits give
        // an opaque colour.
        uint8_t c[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int v = 0;
            for (size_t k = 0; k < 2; ++k) {
                char ch = hex[i * 2 + k];
                int d = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
                if (d < 0) return fail("bad colour \"" + hex + "\"");
                // The first digit of a pair is the high one: "80" gives 8, then 8 * 16 + 0 = 128,
                // so "ff800040" reads as 255, 128, 0, 64.
                v = v * 16 + d;
            }
            c[i] = static_cast<uint8_t>(v);
        }
        out = Color4B(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Finds a member that may be absent but must have the right type if present. Null is returned
    // in both cases, so the caller has to look at `ok`: true means absent, false means the wrong
    // type with the error already set.
    const Value* optionalMember(const Value& obj, const char* key, bool wantArray, bool& ok) {
        ok = true;
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return nullptr;
        if (wantArray ? !it->value.IsArray() : !it->value.IsObject()) {
            ok = fail(std::string("\"") + key + (wantArray ? "\" is not an array" : "\" is not an object"));
            return nullptr;
        }
        return &it->value;
    }

    bool readBones(const Value& root) {
        bool ok = true;
        const Value* list = optionalMember(root, "bones", true, ok);
        // Bones are required. For a wrong type `ok` is false and the message already recorded is
        // kept; only an absent list gets "no bones".
        if (!list) return ok && fail("no bones");
        for (const Value& b : list->GetArray()) {
            if (!b.IsObject()) return fail("a bone is not an object");
            BoneData bone;
            std::string parent;
            if (!string(b, "name", "", bone.name) || !string(b, "parent", "", parent)) return false;
            if (bone.name.empty()) return fail("a bone has no name");
            if (indexOf(bones_, bone.name) >= 0) return fail("bone \"" + bone.name + "\" is defined twice");
            if (!parent.empty()) {
                // The bone itself is not in the list yet, so it can find only earlier bones. That
                // rules out a bone being its own parent and any cycle, and gives the parents-first
                // order that `Skeleton::updateWorldTransform` relies on.
                bone.parent = indexOf(bones_, parent);
                if (bone.parent < 0)
                    return fail("bone \"" + bone.name + "\": unknown parent \"" + parent + "\"");
            }
            if (!number(b, "x", 0.f, bone.x) || !number(b, "y", 0.f, bone.y) ||
                !number(b, "rotation", 0.f, bone.rotation) || !number(b, "scaleX", 1.f, bone.scaleX) ||
                !number(b, "scaleY", 1.f, bone.scaleY)) {
                return false;
            }
            // Only the position is a length. The rotation is an angle and the scales are factors,
            // so the import scale must not touch them.
            bone.x *= scale_;
            bone.y *= scale_;
            bones_.push_back(std::move(bone));
        }
        if (bones_.empty()) return fail("no bones");
        return true;
    }

    bool readSlots(const Value& root) {
        bool ok = true;
        const Value* list = optionalMember(root, "slots", true, ok);
        // Slots are optional. Without them `skin_` stays empty, and a default skin that names a
        // slot fails as unknown.
        if (!list) return ok;
        for (const Value& s : list->GetArray()) {
            if (!s.IsObject()) return fail("a slot is not an object");
            SlotData slot;
            std::string bone;
            if (!string(s, "name", "", slot.name) || !string(s, "bone", "", bone) ||
                !string(s, "attachment", "", slot.attachment) || !color(s, slot.color)) {
                return false;
            }
            if (slot.name.empty()) return fail("a slot has no name");
            if (indexOf(slots_, slot.name) >= 0) return fail("slot \"" + slot.name + "\" is defined twice");
            // A slot without a "bone" key ends up here with an empty name and fails as well, so
            // each stored slot has a valid bone index.
            slot.bone = indexOf(bones_, bone);
            if (slot.bone < 0) return fail("slot \"" + slot.name + "\": unknown bone \"" + bone + "\"");
            slots_.push_back(std::move(slot));
        }
        // One attachment list per slot, empty or not, must exist before the skins are read, since
        // `readAttachment` indexes this vector by slot.
        skin_.resize(slots_.size());
        return true;
    }

    // Both the older object form {"default": {...}} and the newer array form
    // [{"name": "default", "attachments": {...}}]; other skins are not read.
    bool readSkins(const Value& root) {
        auto it = root.FindMember("skins");
        if (it == root.MemberEnd()) return true;
        const Value& skins = it->value;
        if (skins.IsObject()) {
            auto def = skins.FindMember("default");
            // A file without a default skin is accepted; its slots then have no attachments to
            // show.
            return def == skins.MemberEnd() || readSkin(def->value);
        }
        if (!skins.IsArray()) return fail("\"skins\" is neither an object nor an array");
        for (const Value& skin : skins.GetArray()) {
            if (!skin.IsObject()) return fail("a skin is not an object");
            std::string name;
            if (!string(skin, "name", "", name)) return false;
            if (name != "default") continue;
            auto att = skin.FindMember("attachments");
            // The first default skin ends the loop, so entries after it are not looked at, not
            // even for their type.
            return att == skin.MemberEnd() || readSkin(att->value);
        }
        return true;
    }

    // The skin maps slot names to objects, which in turn map keys to attachments. A single bad
    // attachment fails the whole document.
    bool readSkin(const Value& skin) {
        if (!skin.IsObject()) return fail("the default skin is not an object");
        for (const auto& slotEntry : skin.GetObject()) {
            std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            int slot = indexOf(slots_, slotName);
            if (slot < 0) return fail("skin: unknown slot \"" + slotName + "\"");
            if (!slotEntry.value.IsObject()) return fail("skin slot \"" + slotName + "\" is not an object");
            for (const auto& attEntry : slotEntry.value.GetObject()) {
                std::string key(attEntry.name.GetString(), attEntry.name.GetStringLength());
                if (!readAttachment(slot, key, attEntry.value)) return false;
            }
        }
        return true;
    }

    bool readAttachment(int slot, const std::string& key, const Value& a) {
        if (!a.IsObject()) return fail("attachment \"" + key + "\" is not an object");
        std::string type;
        if (!string(a, "type", "region", type)) return false;
        // A skipped attachment is not stored, so looking it up later finds nothing and a slot
        // whose setup names it starts out hidden.
        if (type != "region") return true;  // meshes, bounding boxes and the like are not drawn
        RegionAttachment att;
        // The region is chosen by "path", then "name", then the key. With key "arm", name
        // "arm-big" and no path, the region "arm-big" is drawn but the attachment is found as
        // "arm".
        if (!string(a, "name", key, att.name) || !string(a, "path", att.name, att.path)) return false;
        // Skins key attachments by their key; "name" only renames the region when "path" is absent.
        att.name = key;
        if (!number(a, "x", 0.f, att.x) || !number(a, "y", 0.f, att.y) ||
            !number(a, "rotation", 0.f, att.rotation) || !number(a, "scaleX", 1.f, att.scaleX) ||
            !number(a, "scaleY", 1.f, att.scaleY) || !number(a, "width", 0.f, att.width) ||
            !number(a, "height", 0.f, att.height) || !color(a, att.color)) {
            return false;
        }
        // Lengths are scaled before `placeRegion`, which derives the corners from them; the
        // attachment's own scale factors are applied there.
        att.x *= scale_;
        att.y *= scale_;
        att.width *= scale_;
        att.height *= scale_;
        const AtlasRegion* region = atlas_.findRegion(att.path);
        // The region is required because the corners and texture coordinates cannot be computed
        // without it.
        if (!region) return fail("region \"" + att.path + "\" is not in the atlas");
        placeRegion(att, *region);
        skin_[static_cast<size_t>(slot)].push_back(std::move(att));
        return true;
    }

    // Computes the four corners in bone space and the matching page coordinates. Both arrays must
    // keep the same corner order, as a quad pairs them by index.
    void placeRegion(RegionAttachment& att, const AtlasRegion& r) const {
        const AtlasPage& page = atlas_.getPages()[static_cast<size_t>(r.pageIndex)];
        att.pageIndex = r.pageIndex;
        // The attachment's size stands for the untrimmed image; only the packed part is drawn.
        float sx = r.originalWidth > 0 ? att.width / static_cast<float>(r.originalWidth) : 0.f;
        // These factors convert image pixels to skeleton units. An original size of zero would
        // divide by zero, so it gives a factor of 0 and the rectangle collapses along that axis.
        float sy = r.originalHeight > 0 ? att.height / static_cast<float>(r.originalHeight) : 0.f;
        // The untrimmed image is centred on the attachment's origin. With width 100 for an
        // original of 50 pixels, an offset of 10 and a kept width of 30, the factor is 2, so x0 =
        // -50 + 20 = -30 and x1 = -30 + 60 = 30.
        float x0 = -att.width * 0.5f + static_cast<float>(r.offsetX) * sx;
        float y0 = -att.height * 0.5f + static_cast<float>(r.offsetY) * sy;
        float x1 = x0 + static_cast<float>(r.width) * sx;
        float y1 = y0 + static_cast<float>(r.height) * sy;
        const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        float rad = degreesToRadians(att.rotation);
        float cs = std::cos(rad), sn = std::sin(rad);
        for (size_t i = 0; i < 4; ++i) {
            // The scale comes before the rotation and the offset after both, so the scale acts
            // along the image's own axes and (x, y) stays the position of its centre.
            Vec2 p{local[i].x * att.scaleX, local[i].y * att.scaleY};
            att.corners[i] = {att.x + p.x * cs - p.y * sn, att.y + p.x * sn + p.y * cs};
        }

        // Page corners of the packed rectangle (y down): top-left, top-right, bottom-right, bottom-left.
        bool sideways = r.rotation == 90 || r.rotation == 270;
        // The region stores the size before packing, so a quarter turn swaps the sides on the
        // page: an image of 30 by 10 at 90 degrees covers 10 by 30 pixels.
        float pw = static_cast<float>(sideways ? r.height : r.width);
        float ph = static_cast<float>(sideways ? r.width : r.height);
        float px = static_cast<float>(r.x), py = static_cast<float>(r.y);
        const Vec2 page4[4] = {{px, py}, {px + pw, py}, {px + pw, py + ph}, {px, py + ph}};
        // The image's own lower-left, lower-right, upper-right, upper-left as page corners. Each
        // 90 degrees of counter-clockwise packing moves them one corner back in that list.
        const size_t upright[4] = {3, 2, 1, 0};
        size_t steps = static_cast<size_t>(r.rotation / 90);
        for (size_t i = 0; i < 4; ++i) {
            // Adding 4 keeps the unsigned subtraction from wrapping below zero. At 90 degrees the
            // image's lower-left is (3 + 4 - 1) % 4 = 2, the page's bottom-right, and its
            // upper-left is (0 + 4 - 1) % 4 = 3, the bottom-left.
            size_t corner = (upright[i] + 4 - steps % 4) % 4;
            // Dividing by the page size gives the 0..1 range: pixel 64 on a page 256 wide becomes
            // 0.25. No flip is needed, as page pixels and v both run down.
            att.uvs[i] = {page4[corner].x / static_cast<float>(page.width),
                          page4[corner].y / static_cast<float>(page.height)};
        }
    }

    // Animations are optional, and one without a "bones" object is still stored, with no
    // timelines, so it can be found by name.
    bool readAnimations(const Value& root) {
        bool ok = true;
        const Value* list = optionalMember(root, "animations", false, ok);
        if (!list) return ok;
        for (const auto& entry : list->GetObject()) {
            std::string name(entry.name.GetString(), entry.name.GetStringLength());
            if (!entry.value.IsObject()) return fail("animation \"" + name + "\" is not an object");
            std::vector<BoneTimeline> timelines;
            const Value* bones = optionalMember(entry.value, "bones", false, ok);
            if (!ok) return false;
            if (bones && !readBoneTimelines(name, *bones, timelines)) return false;
            // rapidjson keeps repeated keys of an object as separate members, so a duplicate does
            // reach this loop and has to be caught here.
            if (std::any_of(animations_.begin(), animations_.end(),
                            [&](const Animation& a) { return a.getName() == name; })) {
                return fail("animation \"" + name + "\" is defined twice");
            }
            animations_.emplace_back(name, std::move(timelines));
        }
        return true;
    }

    // Makes one timeline per bone and property that has keys, with the bone stored as an index.
    // For each bone they come in the order rotate, translate, scale, whatever the order in the
    // file.
    bool readBoneTimelines(const std::string& anim, const Value& bones, std::vector<BoneTimeline>& out) {
        for (const auto& boneEntry : bones.GetObject()) {
            std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
            int bone = indexOf(bones_, boneName);
            if (bone < 0) return fail("animation \"" + anim + "\": unknown bone \"" + boneName + "\"");
            if (!boneEntry.value.IsObject()) return fail("animation \"" + anim + "\": bad bone entry");
            struct KindName {
                const char* key;
                BoneTimeline::Kind kind;
            };
            const KindName kinds[] = {{"rotate", BoneTimeline::Kind::Rotate},
                                      {"translate", BoneTimeline::Kind::Translate},
                                      {"scale", BoneTimeline::Kind::Scale}};
            for (const auto& k : kinds) {
                bool ok = true;
                const Value* keys = optionalMember(boneEntry.value, k.key, true, ok);
                if (!ok) return false;
                // Skipping an empty key array upholds the rule that a stored timeline has at least
                // one key.
                if (!keys || keys->Empty()) continue;
                BoneTimeline tl;
                tl.kind = k.kind;
                tl.bone = bone;
                if (!readKeys(*keys, tl)) return false;
                out.push_back(std::move(tl));
            }
        }
        return true;
    }

    bool readKeys(const Value& keys, BoneTimeline& tl) {
        // A missing x or y has to mean no change from the setup pose: 1 for scale, which is
        // multiplied, and 0 for the kinds that are added.
        float fallback = tl.kind == BoneTimeline::Kind::Scale ? 1.f : 0.f;
        for (const Value& k : keys.GetArray()) {
            if (!k.IsObject()) return fail("a key is not an object");
            BoneTimeline::Key key;
            // A key without "time" sits at 0.
            if (!number(k, "time", 0.f, key.time)) return false;
            if (key.time < 0.f) return fail("a key has a negative time");
            // The angle goes into `x` alone and is not scaled, since it is not a length; `y` keeps
            // its 0.
            if (tl.kind == BoneTimeline::Kind::Rotate) {
                // Older exports write "angle", newer ones "value".
                const char* field = k.HasMember("angle") ? "angle" : "value";
                if (!number(k, field, 0.f, key.x)) return false;
            } else {
                if (!number(k, "x", fallback, key.x) || !number(k, "y", fallback, key.y)) return false;
                // Translations are lengths and follow the import scale, while scale keys are plain
                // factors.
                if (tl.kind == BoneTimeline::Kind::Translate) {
                    key.x *= scale_;
                    key.y *= scale_;
                }
            }
            // Bezier curves are read as linear.
            auto curve = k.FindMember("curve");
            // The type is checked first because "curve" may also hold numbers or an array, on
            // which GetString must not be called. Anything but the string "stepped" leaves the key
            // linear.
            key.stepped = curve != k.MemberEnd() && curve->value.IsString() &&
                          std::string_view(curve->value.GetString()) == "stepped";
            tl.keys.push_back(key);
        }
        // Keys may come in any order in the file but are stored by time. The sort is stable, so
        // two keys at the same time stay in file order.
        std::stable_sort(tl.keys.begin(), tl.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        return true;
    }

    // Held by reference, so the atlas must outlive the parser; `read` uses the parser only within
    // its own call.
    const Atlas& atlas_;
    float scale_;
    std::string error_;
};

}  // namespace

// Returns an empty string on success and otherwise the error text. On failure `out` has not been
// touched.
std::string SkeletonJsonReader::read(std::string_view json, SkeletonData& out) const {
    if (json.empty()) return "empty document";
    // rapidjson stops at a NUL byte and would accept whatever follows it.
    if (json.find('\0') != std::string_view::npos) return "malformed JSON: a NUL byte";
    rapidjson::Document doc;
    // Iterative, so a deeply nested file cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        return std::string("malformed JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
               rapidjson::GetParseError_En(doc.GetParseError());
    }
    Parser parser(atlas_, scale_);
    if (!parser.run(doc)) return parser.error();
    // From here on nothing can be rejected, so the parts can be moved over together.
    out.bounds_ = parser.bounds_;
    out.bones_ = std::move(parser.bones_);
    out.slots_ = std::move(parser.slots_);
    out.skin_ = std::move(parser.skin_);
    out.animations_ = std::move(parser.animations_);
    // The pages are copied because the atlas belongs to the caller. The whole list is taken in its
    // order, which keeps each attachment's `pageIndex` valid.
    out.pages_ = atlas_.getPages();
    return {};
}

}  // namespace engine
