/*
 * Supplies the base behaviour of an off-screen target: Begin pushes it on the device's target
 * stack before starting the frame, End finishes the frame before popping it, and both creation
 * calls report failure.
 */
#include "graphics/knRenderTexture.h"

#include "graphics/knGraphics.h"

knRenderTexture::~knRenderTexture() = default;

bool knRenderTexture::Create(int, int, float, float, int) { return false; }

bool knRenderTexture::CreateMulti(int, int, float, float, int, const int*) { return false; }

void knRenderTexture::AttachTexture() {}

void knRenderTexture::BindTarget() {}

void knRenderTexture::Begin() {
    m_device->PushRenderTarget(true, this);
    m_device->BeginFrame(m_clear != 0);
}

void knRenderTexture::End() {
    m_device->EndFrame();
    m_device->PushRenderTarget(false, this);
}
