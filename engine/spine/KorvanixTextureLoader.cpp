#include "spine/KorvanixTextureLoader.h"

#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "spine/runtime/Atlas.h"

namespace spine {

namespace {

void ReleasePageTexture(void* texture) {
    if (texture != nullptr) knGraphics::GetInstance()->ReleaseTexture(static_cast<knTexture*>(texture));
}

}  // namespace

void KorvanixTextureLoader::Load(AtlasPage& page, const String& path) {
    knTexture* texture = knGraphics::GetInstance()->LoadTexture(path, true);
    if (texture == nullptr) return;
    AttachTexture(page, texture);
}

void KorvanixTextureLoader::Unload(void* texture) { ReleasePageTexture(texture); }

void KorvanixTextureLoader::AttachTexture(AtlasPage& page, knTexture* texture) {
    if (page.uWrap == TextureWrap::Repeat && page.vWrap == TextureWrap::Repeat) texture->SetRepeat(true);
    page.SetRendererObject(texture, ReleasePageTexture);
    page.width = texture->GetWidth();
    page.height = texture->GetHeight();
}

}  // namespace spine
