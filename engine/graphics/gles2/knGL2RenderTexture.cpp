/*
 * Gives drawing a target made of textures instead of the screen. Create and CreateMulti have the
 * device make zero-filled colour textures, then CreateFramebuffer attaches them to a new
 * framebuffer object and adopts it once GL reports it complete. BindTarget directs later drawing
 * into it. Building, binding and destroying all call GL, so the context must be current for each.
 */
#include "graphics/gles2/knGL2RenderTexture.h"

#include <GLES3/gl3.h>

#include <vector>

#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/gles2/knGL2Texture.h"

namespace {

// A null texture gives name 0, which attaches nothing. The cast relies on the textures coming from
// this back end's device.
GLuint GLName(knTexture* texture) {
    return texture != nullptr ? static_cast<knGL2Texture*>(texture)->GetGLName() : 0;
}

}  // namespace

knGL2RenderTexture::knGL2RenderTexture(knGL2Graphics& device) : knRenderTexture(device) {}

knGL2RenderTexture::~knGL2RenderTexture() {
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
}

bool knGL2RenderTexture::CreateFramebuffer(int width, int height, float scaleX, float scaleY) {
    // Creating a target inside another one's Begin/End must not leave the
    // other unbound, so the previous binding comes back, not framebuffer 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int i = 0; i < m_textureCount; ++i) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D,
                               GLName(m_textures[i].Get()), 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status test, so success and failure both leave the caller's binding in
    // place.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer);
        return false;
    }
    // The old framebuffer and sizes are given up only after the new one has proved complete; a
    // failed call leaves them as they were.
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    m_framebuffer = framebuffer;
    m_width = width;
    m_height = height;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    return true;
}

bool knGL2RenderTexture::Create(int width, int height, float scaleX, float scaleY, int format) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Four bytes per pixel for every format: 256 x 128 takes 131072 zero bytes. Casting to size_t
    // first keeps the product from overflowing int.
    const std::vector<uint8_t> zeros(size_t(width) * size_t(height) * 4, 0);
    m_textureCount = 1;
    m_formats[0] = format;
    m_textures[0] = m_device->CreateTextureFromPixels(zeros.data(), static_cast<uint32_t>(zeros.size()),
                                                      format, width, height);
    if (m_textures[0] == nullptr) {
        return false;
    }
    return CreateFramebuffer(width, height, scaleX, scaleY);
}

bool knGL2RenderTexture::CreateMulti(int width, int height, float scaleX, float scaleY, int,
                                     const int* formats) {
    if (width <= 0 || height <= 0 || formats == nullptr) {
        return false;
    }
    const std::vector<uint8_t> zeros(size_t(width) * size_t(height) * 4, 0);
    for (int i = 0; i < m_textureCount; ++i) {
        m_formats[i] = formats[i];
        m_textures[i] = m_device->CreateTextureFromPixels(zeros.data(), static_cast<uint32_t>(zeros.size()),
                                                          formats[i], width, height);
        if (m_textures[i] == nullptr) {
            // With i = 1, texture 0 is let go here and texture 1 is already null, so no half-made
            // set remains.
            for (int j = 0; j < i; ++j) {
                m_textures[j] = nullptr;
            }
            return false;
        }
    }
    return CreateFramebuffer(width, height, scaleX, scaleY);
}

// Attaches the present GL name of texture 0 and, unlike CreateFramebuffer, leaves this framebuffer
// bound.
void knGL2RenderTexture::AttachTexture() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLName(m_textures[0].Get()),
                           0);
}

void knGL2RenderTexture::BindTarget() {
    // Its own texture must not stay bound for sampling while it is drawn into.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Both rectangles cover the whole target in its own pixels. The former values are not saved,
    // so whoever draws elsewhere next has to set them again.
    glViewport(0, 0, m_width, m_height);
    glScissor(0, 0, m_width, m_height);
}
