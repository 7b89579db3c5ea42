/*
 * Parses atlas text into pages and regions. Atlas::loadFromFile reads the file and works out the
 * image folder, and Atlas::parse runs an AtlasParser over the text line by line. The result is all
 * or nothing: the parser's lists move into the Atlas only when run returns no error.
 */
#include "engine/skeletal/Atlas.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    // Text of nothing but whitespace ends here, as substr would throw on a start of npos.
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::vector<std::string_view> splitValues(std::string_view s) {
    std::vector<std::string_view> out;
    // Empty pieces are kept: "a,,b" gives three parts, and an empty string gives one empty part.
    while (true) {
        size_t comma = s.find(',');
        out.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return out;
}

std::optional<int> toInt(std::string_view s) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that doesn't fit, so the end check is what refuses
    // "12px". A number too large for int is refused through ec.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Up to four numbers, the most any key holds; kept on the stack, as atlases have thousands of
// such lines.
struct Ints {
    int values[4] = {};
    int operator[](size_t i) const { return values[i]; }
};

// Reads exactly `count` integers (at most four); nullopt when the count or any number is wrong.
std::optional<Ints> toInts(std::string_view value, size_t count) {
    Ints out;
    size_t read = 0;
    while (true) {
        const size_t comma = value.find(',');
        // Checked before storing, which keeps the write inside the array: "1,2,3" with a count of
        // 2 stops here on the third piece. A trailing comma fails too, either here or as an empty
        // number.
        if (read == count) return std::nullopt;
        auto v = toInt(trim(value.substr(0, comma)));
        if (!v) return std::nullopt;
        out.values[read++] = *v;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    // Too few numbers, such as "5" with a count of 2.
    if (read != count) return std::nullopt;
    return out;
}

std::optional<int> toRotation(std::string_view s) {
    if (s == "true") return 90;
    if (s == "false") return 0;
    auto deg = toInt(s);
    if (!deg || (*deg != 0 && *deg != 90 && *deg != 180 && *deg != 270)) return std::nullopt;
    return deg;
}

// Reads the text with two pieces of state: whether a page is open (pageOpen in run) and which
// region is open (region_). A line without a colon is a name, of a page when none is open and of a
// region otherwise. A line with a colon is a key of the open region, or of the page before its
// first region. A region stays in region_ until finishRegion accepts it, which happens at the next
// name, at a blank line or at the end of the text.
class AtlasParser {
  public:
    explicit AtlasParser(std::string_view folder) : folder_(folder) {}

    // Returns the error text, empty on success.
    std::string run(std::string_view text) {
        size_t lineNo = 0;
        bool pageOpen = false;
        while (!text.empty()) {
            size_t nl = text.find('\n');
            std::string_view line = trim(text.substr(0, nl));
            // The last line may lack a newline; then the rest of the text is taken and the loop
            // ends.
            text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
            ++lineNo;
            if (line.empty()) {
                // A blank line ends the page; the next name starts another one.
                if (pageOpen && !finishRegion()) return failAt(lineNo - 1);
                pageOpen = false;
                continue;
            }
            size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                // A new name closes the region before it, so a region with bad bounds is reported
                // at the line of the name that follows.
                if (!finishRegion()) return failAt(lineNo);
                if (!pageOpen) {
                    if (!pages_.empty() && !pageComplete(pages_.back())) return failAt(lineNo);
                    AtlasPage page;
                    page.name = std::string(line);
                    // Plain joining, so a folder that isn't empty must end with its separator.
                    page.texturePath = folder_ + page.name;
                    pages_.push_back(std::move(page));
                    pageOpen = true;
                } else {
                    // The page's size has to come before its first region, because finishRegion
                    // checks regions against it.
                    if (!pageComplete(pages_.back())) return failAt(lineNo);
                    AtlasRegion region;
                    region.name = std::string(line);
                    region.pageIndex = static_cast<int>(pages_.size()) - 1;
                    region_ = std::move(region);
                    // Belongs to the open region, so it starts afresh with each one.
                    origSet_ = false;
                }
                continue;
            }
            if (!pageOpen) return failAt(lineNo, "key outside a page");
            std::string_view key = trim(line.substr(0, colon));
            std::string_view value = trim(line.substr(colon + 1));
            // Both functions return true for a key they don't know, so unknown keys are skipped
            // and only bad values of known ones stop the parse.
            bool ok = region_ ? regionKey(*region_, key, value) : pageKey(pages_.back(), key, value);
            if (!ok) return failAt(lineNo);
        }
        // No name or blank line need follow the last region, so it is closed here.
        if (!finishRegion()) return failAt(lineNo);
        if (pages_.empty()) return "no pages";
        // Catches a last page that has neither a size nor regions; earlier pages are checked when
        // the next one starts.
        if (!pageComplete(pages_.back())) return "page without a size";
        return {};
    }

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;

  private:
    static bool pageComplete(const AtlasPage& p) { return p.width > 0 && p.height > 0; }

    std::string failAt(size_t lineNo, const char* what = "bad entry") {
        return std::string(what) + " at line " + std::to_string(lineNo);
    }

    bool pageKey(AtlasPage& p, std::string_view key, std::string_view value) {
        if (key == "size") {
            auto v = toInts(value, 2);
            if (!v || (*v)[0] <= 0 || (*v)[1] <= 0) return false;
            p.width = (*v)[0];
            p.height = (*v)[1];
        } else if (key == "format") {
            p.format = std::string(value);
        } else if (key == "filter") {
            auto parts = splitValues(value);
            if (parts.size() != 2) return false;
            p.minFilter = std::string(parts[0]);
            p.magFilter = std::string(parts[1]);
        } else if (key == "repeat") {
            // Looks for the letters, so "x", "y" and "xy" all work, and "none" turns both off.
            p.repeatX = value.find('x') != std::string_view::npos;
            p.repeatY = value.find('y') != std::string_view::npos;
        }
        return true;
    }

    bool regionKey(AtlasRegion& r, std::string_view key, std::string_view value) {
        if (key == "xy") {
            auto v = toInts(value, 2);
            if (!v) return false;
            r.x = (*v)[0];
            r.y = (*v)[1];
        } else if (key == "size") {
            auto v = toInts(value, 2);
            if (!v) return false;
            r.width = (*v)[0];
            r.height = (*v)[1];
        } else if (key == "bounds") {
            auto v = toInts(value, 4);
            if (!v) return false;
            r.x = (*v)[0];
            r.y = (*v)[1];
            r.width = (*v)[2];
            r.height = (*v)[3];
        } else if (key == "orig") {
            auto v = toInts(value, 2);
            if (!v) return false;
            r.originalWidth = (*v)[0];
            r.originalHeight = (*v)[1];
            origSet_ = true;
        } else if (key == "offset") {
            auto v = toInts(value, 2);
            if (!v) return false;
            r.offsetX = (*v)[0];
            r.offsetY = (*v)[1];
        } else if (key == "offsets") {
            auto v = toInts(value, 4);
            if (!v) return false;
            r.offsetX = (*v)[0];
            r.offsetY = (*v)[1];
            r.originalWidth = (*v)[2];
            r.originalHeight = (*v)[3];
            origSet_ = true;
        } else if (key == "rotate") {
            auto deg = toRotation(value);
            if (!deg) return false;
            r.rotation = *deg;
        } else if (key == "index") {
            auto v = toInt(value);
            if (!v) return false;
            r.index = *v;
        }
        return true;
    }

    // Checks the open region against its page and stores it.
    bool finishRegion() {
        // Having no open region counts as success, which lets run call this at every boundary.
        if (!region_) return true;
        AtlasRegion r = std::move(*region_);
        region_.reset();
        // Without an orig or offsets key nothing was trimmed from the image, so its original size
        // is the packed one.
        if (!origSet_) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const AtlasPage& page = pages_[static_cast<size_t>(r.pageIndex)];
        bool sideways = r.rotation == 90 || r.rotation == 270;
        // Wide arithmetic: every field may be near the int limit in a damaged file.
        const long long w = sideways ? r.height : r.width;
        const long long h = sideways ? r.width : r.height;
        // On a page 128 wide, an x of 100 with 30 across reaches 130 and is refused. An empty
        // region passes, but an original size smaller than the packed one does not.
        if (r.width < 0 || r.height < 0 || r.x < 0 || r.y < 0 || r.x + w > page.width ||
            r.y + h > page.height || r.originalWidth < r.width || r.originalHeight < r.height) {
            return false;
        }
        regions_.push_back(std::move(r));
        return true;
    }

    std::string folder_;
    std::optional<AtlasRegion> region_;
    bool origSet_ = false;
};

}  // namespace

Atlas Atlas::parse(std::string_view text, std::string_view imageFolder, std::string_view sourceName) {
    AtlasParser parser(imageFolder);
    std::string error = parser.run(text);
    Atlas atlas;
    // Pages read before the error are dropped with the parser, so callers can test for failure
    // with empty().
    if (!error.empty()) {
        log("atlas %.*s: %s", static_cast<int>(sourceName.size()), sourceName.data(), error.c_str());
        return atlas;
    }
    atlas.pages_ = std::move(parser.pages_);
    atlas.regions_ = std::move(parser.regions_);
    return atlas;
}

Atlas Atlas::loadFromFile(const std::string& path) {
    // Binary mode leaves any carriage returns in the text; trim removes them from the line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("atlas %s: cannot open the file", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    size_t slash = path.find_last_of('/');
    // The slash is kept, because page names are appended directly: "a/b/hero.atlas" gives "a/b/".
    // A bare file name gives an empty folder.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return parse(text.str(), folder, path);
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const auto& r : regions_) {
        // The pointer refers to an element of regions_, so it is valid only while this atlas
        // exists and keeps its regions.
        if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace engine
