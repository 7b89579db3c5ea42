// Checks the built content pack against its manifest: every file the game loads is there and opens.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Root of the built pack, fixed at compile time. Every path below is joined to it with operator/,
// so manifest entries must be relative: an absolute one would replace the root.
const fs::path kPack{POSELING_TEST_CONTENT_DIR};
// Pairs the name of an atlas folder with the factor its regions are shrunk by. An attachment 200
// wide is expected as a region of about 50, 100 and 200 in turn.
const std::array<std::pair<const char*, double>, 3> kAtlasScales{{{"0.25", 0.25}, {"0.5", 0.5}, {"1", 1.0}}};

// Parsed form of manifest.txt. The vectors keep file order and duplicates, so a line listed twice
// changes the counts checked below, while a repeated body name collapses in its set.
struct Manifest {
    std::vector<std::string> art;
    struct Skeleton {
        std::string folder, name;
        // May be empty, in which case the skeleton test still checks the JSON structure and the
        // atlases.
        std::vector<std::string> animations;
    };
    std::vector<Skeleton> skeletons;
    std::map<std::string, std::set<std::string>> bodies;  // file -> names
    std::vector<std::string> sounds;
    std::vector<std::string> fonts;
};

// Reads one entry per line: a kind, a space, then its arguments. If the file cannot be opened the
// loop never runs and an empty Manifest comes back. Tests that only loop over a list would then
// pass without checking anything, which is why the exact counts in ManifestListsEveryKindOfFile
// matter.
Manifest readManifest() {
    Manifest m;
    std::ifstream in(kPack / "manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Everything from the first '#' is dropped, so no path may contain that character. Spaces
        // before it stay in the line.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // Only the first space separates the kind from the rest; a tab does not. A line that
        // begins with a space gets an empty kind and ends up as unknown.
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = line.substr(space + 1);
        std::istringstream words(rest);
        // Art, sound and font entries take the whole rest of the line, so their paths may contain
        // spaces. Skeleton and body entries are split at whitespace and cannot.
        if (kind == "art") {
            m.art.push_back(rest);
        } else if (kind == "skeleton") {
            Manifest::Skeleton s;
            words >> s.folder >> s.name;
            // All words after folder and name are animation names, however many there are.
            for (std::string a; words >> a;) s.animations.push_back(a);
            m.skeletons.push_back(s);
        } else if (kind == "body") {
            std::string file, name;
            words >> file >> name;
            // Each line adds one name; lines naming the same file gather in one set.
            m.bodies[file].insert(name);
        } else if (kind == "sound") {
            m.sounds.push_back(rest);
        } else if (kind == "font") {
            m.fonts.push_back(rest);
        } else {
            // Not fatal: parsing goes on. Since the fixture reads the manifest for each test, the
            // failure shows up in each of its tests.
            ADD_FAILURE() << "unknown manifest line: " << line;
        }
    }
    return m;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, which callers notice through a parse error or the size check.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The libraries are started once for the whole suite, but the manifest is read anew for each test,
// so a test may change its copy without affecting the next.
class ContentPackTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // No subsystem is needed to decode images into surfaces. Tests that need sound open the
        // audio device themselves.
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    static void TearDownTestSuite() {
        // Shut down in the reverse order of starting, with SDL last because the other two are
        // built on it.
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    Manifest manifest = readManifest();
};

TEST_F(ContentPackTest, ManifestListsEveryKindOfFile) {
    // 73 screen images, 20 riders, 17 characters in four frames
    EXPECT_EQ(manifest.art.size(), 73u + 20u + 17u * 4u);
    EXPECT_EQ(manifest.skeletons.size(), 15u);
    // operator[] creates an empty set when the file is not in the manifest, so that case is
    // reported as size 0 instead of an exception.
    EXPECT_EQ(manifest.bodies["physics/chars.plist"].size(), 17u + 20u + 1u);
    EXPECT_EQ(manifest.bodies["physics/camera_fields.plist"].size(), 1u);
    EXPECT_EQ(manifest.sounds.size(), 15u);
    EXPECT_EQ(manifest.fonts.size(), 2u);
}

TEST_F(ContentPackTest, EveryImageDecodesInEachArtFolderAtItsScale) {
    for (const auto& rel : manifest.art) {
        int hdrWidth = 0;
        // HDR has to stay first: its width is the reference for the other two folders. Listed
        // later, it would leave hdrWidth at 0 when HD and SD are compared.
        for (const char* folder : {"HDR", "HD", "SD"}) {
            const fs::path p = kPack / folder / rel;
            SDL_Surface* s = IMG_Load(p.string().c_str());
            ASSERT_NE(s, nullptr) << p << ": " << IMG_GetError();
            EXPECT_GT(s->w, 0);
            if (std::string(folder) == "HDR") {
                hdrWidth = s->w;
            } else {
                const double scale = std::string(folder) == "HD" ? 0.5 : 0.25;
                // One pixel of slack absorbs rounding. An HDR image 401 wide should give 200.5 in
                // HD, so 200 and 201 both pass, and 100.25 in SD, so 100 and 101 pass. Heights are
                // not compared.
                EXPECT_NEAR(s->w, hdrWidth * scale, 1.0) << p;
            }
            SDL_FreeSurface(s);
        }
    }
}

TEST_F(ContentPackTest, TextOnPillsSitsInTheMiddleOfThePill) {
    // White capitals with a dark outline on a pill with a dark outline: the white ink's middle
    // must be the pill's, within 2 % of its height. The pill's outline is read at a tenth of
    // its width, clear of the text; its rounded end is as high above the middle as below.
    for (const char* rel :
         {"pause/resume.png", "pause/paused.png", "social_ball_unlock/go_to_FB_button.png",
          "social_ball_unlock/go_to_TWITTER_button.png", "unlockbar/new_poseling.png", "gift/can_you.png"}) {
        SDL_Surface* loaded = IMG_Load((kPack / "HDR" / rel).string().c_str());
        ASSERT_NE(loaded, nullptr) << rel;
        // Brings every image to four bytes per pixel in the order red, green, blue, alpha, which
        // the index arithmetic and the colour tests below rely on.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Rows are stepped by pitch, not by 4 * width, because a surface may pad its rows.
        auto px = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + 4 * x; };
        // Accepts a nearly opaque pixel whose channels each lie within 23 of the outline colour:
        // red 36 to 82, green 40 to 86, blue 53 to 99. The alpha limit drops the soft outer edge.
        auto outline = [&](int x, int y) {
            const uint8_t* p = px(x, y);
            return p[3] > 200 && std::abs(p[0] - 0x3b) < 24 && std::abs(p[1] - 0x3f) < 24 &&
                   std::abs(p[2] - 0x4c) < 24;
        };
        const int column = s->w / 10;
        int pillTop = -1, pillBottom = -1;
        for (int y = 0; y < s->h; ++y)
            if (outline(column, y)) {
                // The first match fixes the top and each later one moves the bottom, so only the
                // outermost outline rows count and whatever lies between them is ignored. A top of
                // -1 means no outline was found.
                if (pillTop < 0) pillTop = y;
                pillBottom = y;
            }
        int inkTop = -1, inkBottom = -1;
        // Only the middle three fifths of the width are searched for ink. In an image 500 wide
        // that is x from 100 to 399, while the outline is read at column 50.
        for (int y = 0; y < s->h; ++y)
            for (int x = s->w / 5; x < s->w - s->w / 5; ++x) {
                const uint8_t* p = px(x, y);
                if (p[3] > 200 && p[0] > 240 && p[1] > 240 && p[2] > 240) {
                    if (inkTop < 0) inkTop = y;
                    inkBottom = y;
                }
            }
        // Freed before the assertions, which return from the test when they fail. Neither px nor
        // outline may be called after this.
        SDL_FreeSurface(s);
        ASSERT_GE(pillTop, 0) << rel;
        ASSERT_GE(inkTop, 0) << rel;
        // Both rows are inclusive, hence the + 1. Top 10 and bottom 109 make a height of 100 and a
        // middle of 59.5, with 2 pixels allowed; ink from row 35 to 85 has its middle at 60 and
        // passes.
        const double pillHeight = pillBottom - pillTop + 1;
        EXPECT_NEAR(0.5 * (inkTop + inkBottom), 0.5 * (pillTop + pillBottom), 0.02 * pillHeight) << rel;
    }
}

TEST_F(ContentPackTest, OfficeCharacterPlayFramesShareOneCanvas) {
    // pose "b" is laid over pose "a" with the same scale and position, so both must be the same size
    for (const auto& rel : manifest.art) {
        // The length check comes first because size() - 6 would wrap around for a shorter name and
        // compare would throw.
        if (rel.size() < 6 || rel.compare(rel.size() - 6, 6, "_a.png") != 0) continue;
        std::string b = rel;
        // The fifth character from the end is the 'a' of "_a.png". The partner's name is derived
        // here, so its file must exist even if the manifest does not list it.
        b[b.size() - 5] = 'b';
        SDL_Surface* sa = IMG_Load((kPack / "HDR" / rel).string().c_str());
        SDL_Surface* sb = IMG_Load((kPack / "HDR" / b).string().c_str());
        ASSERT_TRUE(sa && sb) << rel;
        EXPECT_EQ(sa->w, sb->w) << rel;
        EXPECT_EQ(sa->h, sb->h) << rel;
        SDL_FreeSurface(sa);
        SDL_FreeSurface(sb);
    }
}

TEST_F(ContentPackTest, SkeletonsParseWithTheirAnimationsAndAtlasRegions) {
    for (const auto& sk : manifest.skeletons) {
        // Folder and name are joined as plain strings, so the folder in the manifest must end with
        // a slash.
        const fs::path json = kPack / (sk.folder + sk.name + ".json");
        rapidjson::Document d;
        d.Parse(readFile(json).c_str());
        // Must come before any HasMember call, which needs the document to be an object.
        ASSERT_FALSE(d.HasParseError()) << json;
        ASSERT_TRUE(d.HasMember("skeleton") && d.HasMember("bones") && d.HasMember("slots") &&
                    d.HasMember("skins"))
            << json;
        EXPECT_GT(d["skeleton"]["width"].GetDouble(), 0.0) << json;
        ASSERT_TRUE(d.HasMember("animations")) << json;
        for (const auto& a : sk.animations)
            EXPECT_TRUE(d["animations"].HasMember(a.c_str())) << json << " " << a;

        std::map<std::string, std::pair<double, double>> attachments;
        // Const views: ranging over mutable members is ambiguous in C++20 under Clang.
        const rapidjson::Document& doc = d;
        // Walks skin, slot and attachment, keeping only sizes. The key is the attachment name
        // alone, so if two slots use the same name the later size wins.
        for (const auto& slot : doc["skins"]["default"].GetObject())
            for (const auto& att : slot.value.GetObject())
                attachments[att.name.GetString()] = {att.value["width"].GetDouble(),
                                                     att.value["height"].GetDouble()};
        // With no attachments the region loop below would pass without comparing anything.
        ASSERT_FALSE(attachments.empty()) << json;

        for (const auto& [folder, scale] : kAtlasScales) {
            const fs::path atlas = kPack / (sk.folder + folder + "/" + sk.name + ".atlas");
            std::ifstream in(atlas);
            ASSERT_TRUE(in) << atlas;
            std::string line, page, region;
            std::map<std::string, std::pair<int, int>> sizes;
            while (std::getline(in, line)) {
                // A small line-based reader of the atlas text. The first line that is not blank
                // names the page image; after that, an unindented line without a colon starts a
                // region, and an indented size line belongs to the region last started. The page's
                // own size line is skipped because no region is open yet.
                if (line.empty()) continue;
                if (page.empty()) {
                    page = line;
                } else if (line[0] != ' ' && line.find(':') == std::string::npos) {
                    region = line;
                } else if (!region.empty() && line.rfind("  size:", 0) == 0) {
                    // The zeros remain if the line does not match the pattern, and the size
                    // comparison then reports them.
                    int w = 0, h = 0;
                    std::sscanf(line.c_str(), "  size: %d, %d", &w, &h);
                    sizes[region] = {w, h};
                }
            }
            SDL_Surface* s = IMG_Load((atlas.parent_path() / page).string().c_str());
            ASSERT_NE(s, nullptr) << atlas << " page " << page;
            SDL_FreeSurface(s);
            for (const auto& [name, wh] : attachments) {
                // Checked before sizes[name], which would otherwise insert a 0 by 0 entry for an
                // absent region.
                ASSERT_TRUE(sizes.count(name)) << atlas << " has no region " << name;
                // Rounding may cost up to a pixel: an attachment 101 wide at scale 0.5 should be
                // 50.5, so 50 and 51 both pass.
                EXPECT_NEAR(sizes[name].first, wh.first * scale, 1.0) << atlas << " " << name;
                EXPECT_NEAR(sizes[name].second, wh.second * scale, 1.0) << atlas << " " << name;
            }
        }
    }
}

TEST_F(ContentPackTest, BodyFilesAreFormatOneWithEveryNameAsConvexPolygons) {
    for (const auto& [file, names] : manifest.bodies) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / file).string().c_str())) << file;
        const pugi::xml_node root = doc.child("plist").child("dict");
        std::map<std::string, pugi::xml_node> top;
        // A plist dict is a flat run of key, value, key, value, so each value is the element right
        // after its key.
        for (auto k = root.child("key"); k; k = k.next_sibling("key")) top[k.text().get()] = k.next_sibling();
        ASSERT_TRUE(top.count("metadata") && top.count("bodies")) << file;
        const auto format = top["metadata"].find_child(
            [](pugi::xml_node n) { return std::string(n.text().get()) == "format"; });
        // If there is no format key, the null node reads as 0 and the check fails without a crash.
        EXPECT_EQ(format.next_sibling().text().as_int(), 1) << file;
        std::set<std::string> found;
        for (auto k = top["bodies"].child("key"); k; k = k.next_sibling("key")) {
            found.insert(k.text().get());
            // every vertex is a {x,y} string; each polygon has 3 to 8 of them and turns one way
            for (auto poly :
                 k.next_sibling().select_nodes(".//key[.='polygons']/following-sibling::array[1]/array")) {
                std::vector<std::pair<double, double>> pts;
                for (auto s : poly.node().children("string")) {
                    double x = 0, y = 0;
                    // Both numbers must be read: "{12.5,-3}" gives x 12.5 and y -3.
                    ASSERT_EQ(std::sscanf(s.text().get(), "{%lf,%lf}", &x, &y), 2) << s.text().get();
                    pts.emplace_back(x, y);
                }
                ASSERT_GE(pts.size(), 3u) << k.text().get();
                EXPECT_LE(pts.size(), 8u) << k.text().get();
                for (size_t i = 0; i < pts.size(); ++i) {
                    const auto& a = pts[i];
                    // The modulo closes the polygon: with four points, the corner at i = 3 uses
                    // points 3, 0 and 1.
                    const auto& b = pts[(i + 1) % pts.size()];
                    const auto& c = pts[(i + 2) % pts.size()];
                    // Cross product of two successive edges, positive for a left turn with y
                    // pointing up. (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 = 100. The
                    // clockwise (0,0), (0,10), (10,10) gives -100, and three points in a line give
                    // 0; both fail.
                    const double cross = (b.first - a.first) * (c.second - b.second) -
                                         (b.second - a.second) * (c.first - b.first);
                    EXPECT_GT(cross, 0.0) << k.text().get() << " is not convex counter-clockwise";
                }
            }
        }
        // One-way check: the file may hold bodies that the manifest does not name.
        for (const auto& n : names) EXPECT_TRUE(found.count(n)) << file << " lacks " << n;
    }
}

TEST_F(ContentPackTest, SoundsAreMp3AndOpen) {
    // Without an audio device the byte checks still run; only opening the files through the mixer
    // is left out.
    const bool audio = Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    for (const auto& rel : manifest.sounds) {
        const std::string bytes = readFile(kPack / rel);
        // Fatal because the next lines index the first bytes.
        ASSERT_GT(bytes.size(), 512u) << rel;
        const bool id3 = bytes.compare(0, 3, "ID3") == 0;
        // An MPEG frame starts with eleven set bits: all of the first byte and the top three of
        // the second, so FF FB passes. The casts matter where char is signed, as 0xFF would then
        // compare as -1.
        const bool frame = static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || frame) << rel << " is not MP3";
        if (audio) {
            Mix_Music* m = Mix_LoadMUS((kPack / rel).string().c_str());
            EXPECT_NE(m, nullptr) << rel << ": " << Mix_GetError();
            if (m) Mix_FreeMusic(m);
        }
    }
    if (audio) Mix_CloseAudio();
}

// Peak of a decoded sound, as the mixer will play it, in parts of full scale.
double decodedPeak(const fs::path& file) {
    // Needs an open device, since the mixer converts the sound to the device's format while
    // loading. A failed load returns -1, which cannot be confused with the 0 of pure silence.
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return -1.0;
    int peak = 0;
    // Reading 16-bit samples is right only because the caller opened the device with AUDIO_S16SYS.
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes, so half of it is the number of samples over both channels. Each is
    // widened to int before abs, because -32768 has no positive counterpart in 16 bits.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    Mix_FreeChunk(chunk);
    return peak / 32768.0;
}

// The game plays effects over the music at full volume: the loudest music and the three
// loudest effects sounding together at their peaks must not reach full scale.
TEST_F(ContentPackTest, TheLoudestMusicAndEffectsTogetherStayBelowFullScale) {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) GTEST_SKIP() << "no audio device";
    double music = 0.0;
    std::vector<double> effects;
    for (const auto& rel : manifest.sounds) {
        const double peak = decodedPeak(kPack / rel);
        ASSERT_GE(peak, 0.0) << rel << ": " << Mix_GetError();
        EXPECT_GT(peak, 0.05) << rel << " is too quiet to hear";
        // The file name prefix alone decides what counts as music. Only the loudest track is kept,
        // so the sum below holds one music track.
        if (fs::path(rel).filename().string().rfind("bg_", 0) == 0) {
            music = std::max(music, peak);
        } else {
            effects.push_back(peak);
        }
    }
    Mix_CloseAudio();
    // Guards the three indexed reads below.
    ASSERT_GE(effects.size(), 3u);
    // Sorting through reverse iterators puts the loudest effect first.
    std::sort(effects.rbegin(), effects.rend());
    const double together = music + effects[0] + effects[1] + effects[2];
    EXPECT_GT(music, 0.0);
    // Peaks are added as if they fell on the same instant, the worst case. Music at 0.4 with
    // effects at 0.2, 0.15 and 0.1 gives 0.85 and passes; raising the music to 0.5 gives 0.95 and
    // fails.
    EXPECT_LT(together, 0.95) << "music " << music << ", effects " << effects[0] << " " << effects[1] << " "
                              << effects[2];
}

TEST_F(ContentPackTest, FontsOpen) {
    for (const auto& rel : manifest.fonts) {
        TTF_Font* f = TTF_OpenFont((kPack / rel).string().c_str(), 32);
        ASSERT_NE(f, nullptr) << rel << ": " << TTF_GetError();
        TTF_CloseFont(f);
    }
}

TEST_F(ContentPackTest, ContactSheetIsWritten) {
    SDL_Surface* s = IMG_Load((kPack / "contact_sheet.png").string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 1000);
    SDL_FreeSurface(s);
}

}  // namespace
