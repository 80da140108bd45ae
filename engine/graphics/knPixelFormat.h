#pragma once

// The pixel formats a texture can be made from (ids 0 to 37; some ids have
// no entry) with their OpenGL ES values.
struct knPixelFormatInfo {
    int id = -1;
    unsigned internalFormat = 0;
    int format = -1;  // -1 for compressed formats
    int type = -1;    // -1 for compressed formats
    int bitsPerPixel = 0;
    bool compressed = false;
    bool alpha = false;
};

// Null for -1 and every id without an entry.
const knPixelFormatInfo* knFindPixelFormat(int id);
