/*
 * Creates, fills and binds 2D textures from raw pixels or rasterised text. Both creation routes
 * drop the GL name held before and generate a new one, so an object can be created again in place.
 * Size and format stay on the object, and later steps depend on them: a region update looks the
 * format up again, and mipmaps need power-of-two sizes. Filtering and wrapping are set at each
 * bind from the object's flags.
 */
#include "graphics/gles2/knGL2Texture.h"

#include <GLES3/gl3.h>

#include "base/knLog.h"
#include "font/knTextRasteriser.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knPixelFormat.h"

namespace {

// glGetError hands out one recorded error per call, so the loop empties what earlier calls left
// and the next check reports new errors alone.
void DrainErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

knGL2Texture::~knGL2Texture() {
    if (m_glName != 0) {
        GLuint name = m_glName;
        glDeleteTextures(1, &name);
    }
}

bool knGL2Texture::CreateFromData(const void* pixels, uint32_t length, int format, int width, int height,
                                  float scale) {
    const knPixelFormatInfo* info = knFindPixelFormat(format);
    if (pixels == nullptr || info == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (info->compressed && !m_device->GetCaps().HasAnyCompression()) {
        return false;
    }
    // The + 7 rounds up to whole bytes: 3 x 3 pixels at 4 bits are 36 bits, and (36 + 7) / 8 gives
    // 5 bytes. Compressed data skips this test and passes its length on to GL.
    if (!info->compressed) {
        // GL reads width x height pixels whatever the length says.
        const uint64_t needed = (uint64_t(width) * uint64_t(height) * uint64_t(info->bitsPerPixel) + 7) / 8;
        if (length < needed) {
            KN_LOG_WARNING("Graphics: texture %s: %u bytes for %dx%d pixels", m_name.c_str(), length, width, height);
            return false;
        }
    }
    DrainErrors();
    // Rows come tightly packed. With GL's default alignment of 4, a row of 3 pixels at 3 bytes
    // would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_glName != 0) {
        glDeleteTextures(1, &m_glName);
        m_glName = 0;
    }
    glGenTextures(1, &m_glName);
    glBindTexture(GL_TEXTURE_2D, m_glName);
    if (info->compressed) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, info->internalFormat, width, height, 0,
                               static_cast<GLsizei>(length), pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info->internalFormat), width, height, 0,
                     static_cast<GLenum>(info->format), static_cast<GLenum>(info->type), pixels);
    }
    // After a failure no GL name is left, so UpdateRegion refuses the texture; the size fields
    // keep their former values.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &m_glName);
        m_glName = 0;
        return false;
    }
    if (scale <= 0.0f) {
        scale = 1.0f;
    }
    m_format = format;
    // The stored size is in units of the scale, while GL keeps the full image: 256 pixels at scale
    // 2 give 128.
    m_width = static_cast<int>(static_cast<float>(width) / scale);
    m_height = static_cast<int>(static_cast<float>(height) / scale);
    m_logicalWidth = m_width;
    m_logicalHeight = m_height;
    m_repeat = knIsPowerOfTwo(m_width) && knIsPowerOfTwo(m_height) ? 1 : 0;
    GenerateMipmaps();
    return true;
}

bool knGL2Texture::CreateFromText(const char* text, const char* fontName, float fontSize, uint8_t alignment,
                                  float boxWidth, float boxHeight) {
    float scale = knGraphics::GetPixelSnapStep();
    // Written as a negation so that NaN falls back to 1 as well as zero and negative steps. At a
    // step of 0.5 a font size of 24 is rasterised at 48.
    if (!(scale > 0.0f)) scale = 1.0f;
    knTextRasteriser::SBitmap bitmap;
    if (!knTextRasteriser::Rasterise(text, fontName != nullptr ? fontName : "", fontSize / scale, alignment,
                                     static_cast<int>(boxWidth / scale), static_cast<int>(boxHeight / scale),
                                     bitmap)) {
        return false;
    }
    GLint saved = 0;
    // The active unit's binding is remembered here and put back after the upload.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved);
    if (m_glName != 0) {
        glDeleteTextures(1, &m_glName);
        m_glName = 0;
    }
    glGenTextures(1, &m_glName);
    glBindTexture(GL_TEXTURE_2D, m_glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.textureWidth, bitmap.textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved));
    m_width = bitmap.textureWidth;
    m_height = bitmap.textureHeight;
    m_logicalWidth = bitmap.width;
    m_logicalHeight = bitmap.height;
    m_name = text;
    m_cached = false;
    return true;
}

bool knGL2Texture::UpdateRegion(const void* pixels, int x, int y, int width, int height) {
    if (m_glName == 0) {
        return false;
    }
    const knPixelFormatInfo* info = knFindPixelFormat(m_format);
    if (info == nullptr || info->compressed) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, m_glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, static_cast<GLenum>(info->format),
                    static_cast<GLenum>(info->type), pixels);
    // The smaller levels still show the old pixels, so they are built again from level 0.
    GenerateMipmaps();
    return true;
}

void knGL2Texture::Bind(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, m_glName);
    const GLint filter = m_filter != 0 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipmap != 0 ? GL_NEAREST_MIPMAP_NEAREST : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = m_repeat != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void knGL2Texture::SetMipmap(bool on) {
    const uint8_t flag = on ? 1 : 0;
    if (flag != m_mipmap) {
        m_mipmap = flag;
        // Turning mipmaps on before the texture has a GL name has no lasting effect, since
        // GenerateMipmaps clears the flag again.
        GenerateMipmaps();
    }
}

bool knGL2Texture::GenerateMipmaps() {
    if (m_mipmap != 0 && m_glName != 0 && knIsPowerOfTwo(m_width) && knIsPowerOfTwo(m_height)) {
        DrainErrors();
        glBindTexture(GL_TEXTURE_2D, m_glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Level 4 is the last one used: a 256-pixel side goes down to 16.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glGenerateMipmap(GL_TEXTURE_2D);
        if (glGetError() == GL_NO_ERROR) {
            // Success leaves the active unit with no 2D texture bound, so a caller that wants to
            // draw must bind again.
            glBindTexture(GL_TEXTURE_2D, 0);
            return true;
        }
    }
    // Clearing the flag makes Bind choose a filter without mipmaps; a mipmap filter on a texture
    // lacking its levels would not sample properly.
    m_mipmap = 0;
    return false;
}
