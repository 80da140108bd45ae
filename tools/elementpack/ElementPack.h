#pragma once

#include <cstdint>
#include <string>
#include <vector>

// elementpack: makes sprite atlases and element libraries from plain
// descriptions, one statement a line ('#' starts a comment):
//
//   fps 30
//   image NAME W H SHAPE R,G,B,A [ref X,Y]
//       SHAPE: rect, disc (soft, elliptic in a non-square box), ring, star.
//       The hot spot defaults to the centre. Every image is also an image
//       item of the library, and "NAME.png" in the atlas.
//   item NAME LENGTH          a container with a timeline of LENGTH frames
//   layer                     a layer of the last item (the first is on top)
//   key START                 a keyframe of the last layer
//   place CHILD [at X,Y] [scale SX,SY] [rotate DEG] [alpha A] [tint R,G,B]
//         [start N] [mode loop|once|stop]
//                             a child item placed in the last keyframe
//
// The atlas is "<stem>.xml" over the lossless WebP "<stem>.webp"; a library
// adds the timeline "<stem>.bin" (version 4).
namespace elementpack {

struct Image {
    std::string name;
    int w = 0;
    int h = 0;
    std::string shape;
    uint8_t colour[4] = {255, 255, 255, 255};
    float refX = 0.0f;
    float refY = 0.0f;
    // Where the packer put it.
    int x = 0;
    int y = 0;
};

struct Placement {
    std::string child;
    float matrix[6] = {1, 0, 0, 1, 0, 0};
    uint32_t colour = 0xFFFFFFFFu;
    int32_t start = 0;
    int32_t mode = 0;
};

struct Key {
    int start = 0;
    std::vector<Placement> placements;
};

struct Layer {
    std::vector<Key> keys;
};

struct Item {
    std::string name;
    int length = 0;
    std::vector<Layer> layers;
};

struct Description {
    float fps = 30.0f;
    std::vector<Image> images;
    std::vector<Item> items;
};

// False with a message naming the line on a statement it cannot read.
bool ParseDescription(const std::string& text, Description& description, std::string& error);
// Packs the images into one texture (RGBA rows from the top); fills their
// positions.
bool DrawAtlas(Description& description, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error);
// The atlas description for a texture of that bundle name.
std::string AtlasXml(const Description& description, const std::string& textureName);
// The timeline file: the image items first, then the containers in order.
// False for an unknown child or an item that contains itself.
bool LibraryBytes(const Description& description, std::vector<uint8_t>& bytes, std::string& error);

// Writes "<bundle>/<stem>.xml" and ".webp", and ".bin" for a library; the
// library is read back through the engine's reader before it is written.
bool PackFiles(const std::string& descriptionFile, const std::string& bundleDir, const std::string& stem,
               bool library);

}  // namespace elementpack
