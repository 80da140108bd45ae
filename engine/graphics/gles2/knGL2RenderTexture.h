#pragma once

#include "graphics/knRenderTexture.h"

class knGL2Graphics;

// A framebuffer object with one or two colour textures.
class knGL2RenderTexture : public knRenderTexture {
    unsigned m_framebuffer = 0;

    // Makes the framebuffer for the colour textures made so far.
    bool CreateFramebuffer(int width, int height, float scaleX, float scaleY);

public:
    explicit knGL2RenderTexture(knGL2Graphics& device);
    ~knGL2RenderTexture() override;

    bool Create(int width, int height, float scaleX, float scaleY, int format) override;
    bool CreateMulti(int width, int height, float scaleX, float scaleY, int ignored,
                     const int* formats) override;
    void AttachTexture() override;
    void BindTarget() override;

    unsigned GetFramebuffer() const { return m_framebuffer; }
};
