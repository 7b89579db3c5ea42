#pragma once
// A decoded image kept in memory as an ARGB8888 surface, uploaded lazily to each SDL renderer
// that draws it (the window's, the headless one, a render texture's): SDL textures belong to
// one renderer, so one image may have several uploads. Main thread only, except that a render
// texture drawing on its worker may upload alongside (the uploads are locked).

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class SdlRenderer;

class Texture : public Ref {
  public:
    // Takes the surface (converted to ARGB8888); none when there is no surface.
    static RefPtr<Texture> createWithSurface(SDL_Surface* surface, const std::string& key = {});
    ~Texture() override;

    int getPixelsWide() const { return surface_->w; }
    int getPixelsHigh() const { return surface_->h; }
    // The cache key (the full path) or empty for textures made in code.
    const std::string& getKey() const { return key_; }
    SDL_Surface* getSurface() const { return surface_; }

    // The upload of this image on `renderer`, made on first use; none if SDL refuses.
    SDL_Texture* textureFor(SdlRenderer& renderer) const;
    // A renderer going away drops its upload (before its SDL_Renderer is destroyed).
    void forgetRenderer(const SdlRenderer& renderer) const;

  private:
    Texture(SDL_Surface* surface, std::string key);

    struct Upload {
        SdlRenderer* renderer;
        SDL_Texture* texture;
    };
    SDL_Surface* surface_;
    std::string key_;
    // A render texture may draw on a worker while the window draws: the uploads are shared.
    mutable std::mutex uploadsMutex_;
    mutable std::vector<Upload> uploads_;
};

}  // namespace engine
