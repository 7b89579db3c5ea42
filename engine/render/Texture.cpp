/*
 * Holds one decoded ARGB8888 surface and makes an SDL texture from it for each renderer that asks.
 * textureFor looks the renderer up in uploads_ and uploads on a miss, telling the renderer so that
 * it can call forgetRenderer before it goes away. uploads_ keeps plain pointers to renderers, so
 * that call is what stops an entry from outliving its renderer.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/render/Reclaimer.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

// The surface belongs to this call from the start: it is freed here even when the conversion
// fails, so a caller must not use or free it afterwards.
RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("texture: cannot convert %s: %s", key.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    return RefPtr<Texture>::adopt(new Texture(surface, key));
}

Texture::Texture(SDL_Surface* surface, std::string key) : surface_(surface), key_(std::move(key)) {}

Texture::~Texture() {
    std::lock_guard lock(uploadsMutex_);
    for (const Upload& upload : uploads_) {
        upload.renderer->textureDestroyed(*this);
        SDL_DestroyTexture(upload.texture);
    }
    Reclaimer::freeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SdlRenderer& renderer) const {
    std::lock_guard lock(uploadsMutex_);
    for (const Upload& upload : uploads_)
        if (upload.renderer == &renderer) return upload.texture;
    // Metered only after the lookup, so a quad whose upload already exists costs no upload work.
    WorkMeter meter(Work::TextureUploaded);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer.getSdlRenderer(), surface_);
    if (!texture) {
        log("texture: upload of %s failed: %s", key_.c_str(), SDL_GetError());
        return nullptr;
    }
    // SDL defaults to nearest-texel sampling; the mode belongs to each SDL texture, so every new
    // upload has to set it.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    uploads_.push_back({&renderer, texture});
    renderer.textureUploaded(*this);
    return texture;
}

// Leaves the renderer's own uploaded_ set alone; the caller keeps that in step. A renderer without
// an upload is a no-op.
void Texture::forgetRenderer(const SdlRenderer& renderer) const {
    std::lock_guard lock(uploadsMutex_);
    auto it = std::find_if(uploads_.begin(), uploads_.end(),
                           [&](const Upload& u) { return u.renderer == &renderer; });
    if (it == uploads_.end()) return;
    SDL_DestroyTexture(it->texture);
    uploads_.erase(it);
}

}  // namespace engine
