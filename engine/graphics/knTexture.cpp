/*
 * Base texture operations that hold no pixels: creation and region updates report failure, and
 * Bind does nothing.
 */
#include "graphics/knTexture.h"

bool knTexture::CreateFromData(const void*, uint32_t, int, int, int, float) { return false; }

bool knTexture::CreateFromText(const char*, const char*, float, uint8_t, float, float) { return false; }

bool knTexture::UpdateRegion(const void*, int, int, int, int) { return false; }

void knTexture::Bind(int) {}
