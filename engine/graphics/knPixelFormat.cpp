/*
 * Maps the engine's pixel format ids to what OpenGL ES needs for an upload: internal format,
 * format and type, along with a bit count and flags for compressed data and for colour with alpha.
 * The table is constant and built at compile time, so lookups need no set-up, no GL context and no
 * locking.
 */
#include "graphics/knPixelFormat.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <iterator>

namespace {

// Fills the format and type columns of compressed rows, since glCompressedTexImage2D takes only an
// internal format. Such a row must not be passed to glTexImage2D.
constexpr int kNone = -1;
// The ASTC block sizes have consecutive GL values, so an id from 24 to 37 maps to this base plus
// id - 24; id 28 gives base + 4, the 6x6 blocks.
constexpr unsigned kAstcBase = GL_COMPRESSED_RGBA_ASTC_4x4_KHR;

// Ids 13 (ETC1) and 20 to 23 (DXT, BC7) have no entry.
constexpr knPixelFormatInfo kFormats[] = {
    {0, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true},
    {1, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true},
    {2, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false},
    {3, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false},
    {4, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false},
    {5, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false},
    {6, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true},
    {7, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true},
    {8, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true},
    {9, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, false},
    {10, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, true},
    {11, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, false},
    {12, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, true},
    {14, GL_COMPRESSED_R11_EAC, kNone, kNone, 4, true, false},
    {15, GL_COMPRESSED_SIGNED_R11_EAC, kNone, kNone, 4, true, false},
    {16, GL_COMPRESSED_RG11_EAC, kNone, kNone, 8, true, false},
    {17, GL_COMPRESSED_RGB8_ETC2, kNone, kNone, 4, true, false},
    {18, GL_COMPRESSED_RGBA8_ETC2_EAC, kNone, kNone, 8, true, true},
    {19, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, kNone, kNone, 4, true, true},
    {24, kAstcBase + 0, kNone, kNone, 8, true, true},
    {25, kAstcBase + 1, kNone, kNone, 8, true, true},
    {26, kAstcBase + 2, kNone, kNone, 8, true, true},
    {27, kAstcBase + 3, kNone, kNone, 8, true, true},
    {28, kAstcBase + 4, kNone, kNone, 8, true, true},
    {29, kAstcBase + 5, kNone, kNone, 8, true, true},
    {30, kAstcBase + 6, kNone, kNone, 8, true, true},
    {31, kAstcBase + 7, kNone, kNone, 8, true, true},
    {32, kAstcBase + 8, kNone, kNone, 8, true, true},
    {33, kAstcBase + 9, kNone, kNone, 8, true, true},
    {34, kAstcBase + 10, kNone, kNone, 8, true, true},
    {35, kAstcBase + 11, kNone, kNone, 8, true, true},
    {36, kAstcBase + 12, kNone, kNone, 8, true, true},
    {37, kAstcBase + 13, kNone, kNone, 8, true, true},
};

}  // namespace

// Searches by id because the gaps make ids and positions differ: id 14 sits at index 13 and id 24
// at index 19. The result points into the static table, so it stays valid for the whole run and is
// never freed.
const knPixelFormatInfo* knFindPixelFormat(int id) {
    for (const knPixelFormatInfo& info : kFormats) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}
