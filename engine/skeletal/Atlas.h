#pragma once
// Reader for the libGDX/Spine texture atlas text format, both the older key form (xy, size, orig,
// offset, rotate: true/false) and the newer one (bounds, offsets, rotate: degrees).

#include <string>
#include <string_view>
#include <vector>

#include "engine/skeletal/AtlasPage.h"
#include "engine/skeletal/AtlasRegion.h"

namespace engine {

class Atlas {
  public:
    Atlas() = default;

    // Malformed text logs one line (naming `sourceName`) and gives an empty atlas.
    // Page texture paths are `imageFolder` + page name; an empty folder keeps the bare name.
    static Atlas parse(std::string_view text, std::string_view imageFolder, std::string_view sourceName);
    // A missing or unreadable file logs one line and gives an empty atlas.
    static Atlas loadFromFile(const std::string& path);

    bool empty() const { return pages_.empty(); }
    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    // The first region of that name in file order, or nullptr.
    const AtlasRegion* findRegion(std::string_view name) const;

  private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace engine
