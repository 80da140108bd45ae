#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Draws one texture from a plain text description and writes it as a PNG
// with the XML image lists (atlas descriptions) of its images.
//
// The description, one statement a line (a line whose first word starts
// with '#' is a comment):
//   texture NAME.png WIDTH HEIGHT      the texture, in pixels (first line);
//                                      NAME.webp writes a lossless WebP
//   atlas NAME.xml                     later images are listed in this file
//   image NAME X Y W H [REFX REFY]     an image rectangle and its hot spot
// and, inside an image, shapes in pixels relative to its top left corner,
// clipped to it (colours are #RRGGBB or #RRGGBBAA):
//   fill COLOUR
//   rect X Y W H COLOUR
//   frame X Y W H THICKNESS COLOUR
//   round X Y W H RADIUS COLOUR        rounded rectangle
//   circle CX CY R COLOUR
//   ring CX CY R THICKNESS COLOUR
//   hex CX CY RX RY COLOUR             flat-topped hexagon
//   star CX CY OUTER INNER COLOUR      five points, one upwards
//   poly COLOUR X Y X Y X Y ...
//   text CX CY SCALE COLOUR WORDS...   5x7 capitals and digits, centred
//
// The image lists give texture units, which are twice the PNG's pixels: the
// engine draws a plain PNG texture at twice its pixel size.
namespace artgen {

struct Image {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    float refX = 0.0f, refY = 0.0f;
};

struct Atlas {
    std::string file;
    std::vector<Image> images;
};

// A drawn description: the texture's pixels (RGBA, rows from the top) and
// its image lists.
struct Sheet {
    std::string textureFile;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<Atlas> atlases;
};

// Parses and draws; false with a message ("label:line: why") on the first error.
bool Build(const std::string& text, const std::string& label, Sheet& sheet, std::string& error);
// The PNG file of the sheet's pixels; empty when encoding failed.
std::vector<uint8_t> EncodePng(const Sheet& sheet);
// A texture named "*.webp" is written as lossless WebP instead.
bool IsWebP(const std::string& file);
std::vector<uint8_t> EncodeWebP(const Sheet& sheet);
// The XML image list of an atlas, in texture units.
std::string AtlasXml(const Atlas& atlas, const std::string& textureFile);
// Reads the description file and writes the texture and the image lists
// into the folder; false (reported on stderr) on any failure.
bool GenerateFiles(const std::string& description, const std::string& outDir);

}  // namespace artgen
