/*
 * Hands each atlas page its texture as one counted reference: AttachTexture moves the handle's
 * reference into the page as a raw pointer, and ReleasePageTexture adopts that pointer again to
 * drop it.
 */
#include "spine/KorvanixTextureLoader.h"

#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "spine/runtime/Atlas.h"

namespace spine {

namespace {

// The page's renderer object carries one reference; disposing gives it back.
void ReleasePageTexture(void* texture) {
    const knRefPtr<knTexture> held = knRefPtr<knTexture>::Adopt(static_cast<knTexture*>(texture));
}

}  // namespace

void KorvanixTextureLoader::Load(AtlasPage& page, const String& path) {
    knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(path, true);
    // Without a texture the page gets no renderer object, and its width and height are left as
    // they were.
    if (!texture) return;
    AttachTexture(page, std::move(texture));
}

void KorvanixTextureLoader::Unload(void* texture) { ReleasePageTexture(texture); }

void KorvanixTextureLoader::AttachTexture(AtlasPage& page, knRefPtr<knTexture> texture) {
    if (page.uWrap == TextureWrap::Repeat && page.vWrap == TextureWrap::Repeat) texture->SetRepeat(true);
    page.width = texture->GetWidth();
    page.height = texture->GetHeight();
    page.SetRendererObject(texture.Detach(), ReleasePageTexture);
}

}  // namespace spine
