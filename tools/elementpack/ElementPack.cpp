/*
 * Turns a text description of simple shapes and timelines into a lossless WebP atlas, an XML image
 * list and, on request, a binary timeline library. PackFiles drives the steps: ParseDescription
 * fills a Description, DrawAtlas gives its images their positions and pixels, and LibraryBytes
 * serialises images and items. AtlasXml prints the positions stored by DrawAtlas, so it has to run
 * after it. Files are written only once parsing, drawing, serialising and encoding have all
 * succeeded.
 */
#include "ElementPack.h"

#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "element/knLibrary.h"
#include "file/knAtomicFile.h"
#include "util/knMath.h"

namespace elementpack {

namespace {

// Empty pixels kept between neighbours and between shelves, so that texture filtering does not
// blend one image into the next.
constexpr int kPadding = 2;
// The widest a shelf may grow; the parser also holds both sides of an image to it, so a single
// image always fits on a shelf.
constexpr int kMaxAtlasWidth = 1024;

// Reads comma separated numbers and refuses too few, a further field, trailing letters, infinity
// and NaN: for a count of 2, "3,4" passes while "3" and "3,4,5" fail. Earlier fields may already
// be in out when a later one fails, so callers must drop the values on false.
bool ParseFloats(const std::string& text, float* out, int count) {
    std::stringstream stream(text);
    for (int i = 0; i < count; ++i) {
        std::string field;
        if (!std::getline(stream, field, ',')) return false;
        char* end = nullptr;
        out[i] = std::strtof(field.c_str(), &end);
        if (end == field.c_str() || *end != '\0' || !std::isfinite(out[i])) return false;
    }
    std::string rest;
    return !std::getline(stream, rest, ',');
}

// Accepts a whole decimal number within a million either way and leaves out untouched on failure.
// strtol clamps overflowing input to the limits of long, which the range test then refuses, and
// the cast to int cannot lose anything.
bool ParseInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < -1000000 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseColour(const std::string& text, uint8_t* out, int count) {
    // Room for four components, so count must not exceed 4.
    float values[4];
    if (!ParseFloats(text, values, count)) return false;
    for (int i = 0; i < count; ++i) {
        // Checked before the cast, as converting a float outside the range of uint8_t is
        // undefined. Fractions are cut off: 127.9 becomes 127.
        if (values[i] < 0.0f || values[i] > 255.0f) return false;
        out[i] = static_cast<uint8_t>(values[i]);
    }
    return true;
}

struct ModeRow {
    const char* name;
    int32_t mode;
};
// The words allowed after "mode" and the number stored in the timeline for each.
constexpr ModeRow kModes[] = {{"loop", 0}, {"once", 1}, {"stop", 2}};

// The options of a "place" statement, each a keyword and one value.
bool ParsePlacement(std::istringstream& words, Placement& placement) {
    // These defaults place the child at the origin, unscaled, unrotated, opaque and untinted.
    // "start" and "mode" go straight into the placement, which keeps its own defaults when they
    // are absent.
    float at[2] = {0, 0};
    float scale[2] = {1, 1};
    float rotate = 0.0f;
    float alpha = 1.0f;
    uint8_t tint[3] = {255, 255, 255};
    std::string key;
    std::string value;
    while (words >> key) {
        // A keyword without a value fails the whole statement. Options may come in any order, and
        // a repeated one overrides the earlier.
        if (!(words >> value)) return false;
        bool known = true;
        if (key == "at") {
            known = ParseFloats(value, at, 2);
        } else if (key == "scale") {
            known = ParseFloats(value, scale, 2);
        } else if (key == "rotate") {
            known = ParseFloats(value, &rotate, 1);
        } else if (key == "alpha") {
            known = ParseFloats(value, &alpha, 1) && alpha >= 0.0f && alpha <= 1.0f;
        } else if (key == "tint") {
            known = ParseColour(value, tint, 3);
        } else if (key == "start") {
            known = ParseInt(value, placement.start);
        } else if (key == "mode") {
            const ModeRow* row = std::find_if(std::begin(kModes), std::end(kModes),
                                              [&](const ModeRow& r) { return value == r.name; });
            known = row != std::end(kModes);
            if (known) placement.mode = row->mode;
        } else {
            known = false;
        }
        if (!known) return false;
    }
    // Scale is applied before rotation. The pairs are the image of the x axis, the image of the y
    // axis and the offset: "scale 2,1 rotate 90 at 10,5" gives about 0, 2, -1, 0, 10, 5.
    const float turn = rotate * knRadiansPerDegree;
    placement.matrix[0] = scale[0] * std::cos(turn);
    placement.matrix[1] = scale[0] * std::sin(turn);
    placement.matrix[2] = -scale[1] * std::sin(turn);
    placement.matrix[3] = scale[1] * std::cos(turn);
    placement.matrix[4] = at[0];
    placement.matrix[5] = at[1];
    // Truncated, so alpha 0.5 becomes 127. Red sits in the lowest byte and opacity in the highest:
    // tint 255,128,0 at that alpha packs to 0x7F0080FF, which Put32 writes in the order R, G, B,
    // A.
    const auto opacity = static_cast<uint32_t>(alpha * 255.0f);
    placement.colour = uint32_t(tint[0]) | uint32_t(tint[1]) << 8 | uint32_t(tint[2]) << 16 | opacity << 24;
    return true;
}

// The coverage of a shape at the normalised point (nx, ny), -1..1 across.
float Coverage(const std::string& shape, float nx, float ny) {
    // Distance from the centre: 0 there, 1 at the middle of each side and about 1.41 in the
    // corners. A picture that is not square therefore gets a stretched shape.
    const float d = std::sqrt(nx * nx + ny * ny);
    if (shape == "disc") {
        // A soft falloff with a smooth start and end: full at the centre, 0.5 halfway out and 0
        // from the edge on.
        const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    // Strongest at distance 0.75, fading to nothing at 0.55 and 0.95.
    if (shape == "ring") return std::clamp(1.0f - std::fabs(d - 0.75f) / 0.2f, 0.0f, 1.0f);
    if (shape == "star") {
        // An exponent below 1 pulls the outline inwards between the axes, leaving four points. At
        // (0.5, 0) the coverage is about 0.68, while at (0.5, 0.5) the sum exceeds 1 and it is 0.
        const float s = std::pow(std::fabs(nx), 0.6f) + std::pow(std::fabs(ny), 0.6f);
        return std::clamp((1.0f - s) * 2.0f, 0.0f, 1.0f);
    }
    return 1.0f;  // rect
}

// Lowest byte first whatever the machine's own byte order, so 1 is written as 01 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the value: 1.0 goes out as 0x3F800000.
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

// Appends one chunk: tag, size, count, then the records.
void PutChunk(std::vector<uint8_t>& out, uint32_t tag, uint32_t count, const std::vector<uint8_t>& records,
              bool strings) {
    // Record chunks have a 16 byte header ending in a zero word, the string chunk one of 12. Zero
    // bytes pad the body so that the next chunk starts on a multiple of four, and the stored size
    // covers header and padding: 5 bytes of strings are padded to 8 and give a size of 20.
    std::vector<uint8_t> body = records;
    while ((body.size() + (strings ? 12 : 16)) % 4 != 0) body.push_back(0);
    const size_t header = strings ? 12 : 16;
    Put32(out, tag);
    Put32(out, static_cast<uint32_t>(header + body.size()));
    Put32(out, count);
    if (!strings) Put32(out, 0);
    out.insert(out.end(), body.begin(), body.end());
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::error_code error;
    // The error is not examined here: if the folder is still missing, the write below fails and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!kn::WriteFileAtomic(path, data, size, kn::kBundleFileMode)) {
        std::fprintf(stderr, "elementpack: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Order in the text is the structure: a layer joins the latest item, a key the latest layer and a
// placement the latest key. Results are appended to the description, which is left partly filled
// when an error stops the parse.
bool ParseDescription(const std::string& text, Description& description, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns false so that callers can report and leave in one statement; the message carries the
    // line number and the full line.
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(number) + ": " + why + ": " + line;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A comment may start anywhere in a line, so no name can contain '#'. Without one, find
        // gives npos and substr keeps the whole line.
        const std::string::size_type hash = line.find('#');
        std::istringstream words(line.substr(0, hash));
        std::string word;
        if (!(words >> word)) continue;
        if (word == "fps") {
            std::string value;
            if (!(words >> value) || !ParseFloats(value, &description.fps, 1) || description.fps <= 0.0f) {
                return fail("fps wants a positive number");
            }
        } else if (word == "image") {
            Image image;
            std::string w, h, colour;
            if (!(words >> image.name >> w >> h >> image.shape >> colour) || !ParseInt(w, image.w) ||
                !ParseInt(h, image.h) || image.w <= 0 || image.h <= 0 || image.w > kMaxAtlasWidth ||
                image.h > kMaxAtlasWidth || !ParseColour(colour, image.colour, 4)) {
                return fail("image wants NAME W H SHAPE R,G,B,A");
            }
            const char* const shapes[] = {"rect", "disc", "ring", "star"};
            if (std::find(std::begin(shapes), std::end(shapes), image.shape) == std::end(shapes)) {
                return fail("unknown shape");
            }
            // The hot spot defaults to the centre, which may fall on half a pixel: a width of 15
            // gives 7.5.
            image.refX = static_cast<float>(image.w) / 2.0f;
            image.refY = static_cast<float>(image.h) / 2.0f;
            std::string key, value;
            if (words >> key) {
                float ref[2];
                if (key != "ref" || !(words >> value) || !ParseFloats(value, ref, 2))
                    return fail("bad hot spot");
                image.refX = ref[0];
                image.refY = ref[1];
            }
            description.images.push_back(image);
        } else if (word == "item") {
            Item item;
            std::string length;
            if (!(words >> item.name >> length) || !ParseInt(length, item.length) || item.length <= 0) {
                return fail("item wants NAME LENGTH");
            }
            description.items.push_back(item);
        } else if (word == "layer") {
            if (description.items.empty()) return fail("layer outside an item");
            description.items.back().layers.emplace_back();
        } else if (word == "key") {
            Key key;
            std::string start;
            if (description.items.empty() || description.items.back().layers.empty()) {
                return fail("key outside a layer");
            }
            // LibraryBytes stores the start in 16 bits, hence the upper limit.
            if (!(words >> start) || !ParseInt(start, key.start) || key.start < 0 || key.start > 65535) {
                return fail("key wants a start frame 0..65535");
            }
            std::vector<Key>& keys = description.items.back().layers.back().keys;
            // Starts must strictly increase within a layer, so two keys on the same frame are
            // refused. The first key may start later than frame 0.
            if (!keys.empty() && key.start <= keys.back().start)
                return fail("keys must start later and later");
            keys.push_back(key);
        } else if (word == "place") {
            if (description.items.empty() || description.items.back().layers.empty() ||
                description.items.back().layers.back().keys.empty()) {
                return fail("place outside a key");
            }
            Placement placement;
            // The child's name is not looked up yet, which lets a placement name an item declared
            // further down; LibraryBytes resolves it.
            if (!(words >> placement.child) || !ParsePlacement(words, placement))
                return fail("bad placement");
            description.items.back().layers.back().keys.back().placements.push_back(placement);
        } else {
            return fail("unknown statement");
        }
    }
    return true;
}

bool DrawAtlas(Description& description, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error) {
    if (description.images.empty()) {
        error = "no images";
        return false;
    }
    // Shelves from the top, left to right.
    int x = 0;
    int y = 0;
    int shelf = 0;
    int usedW = 1;
    for (Image& image : description.images) {
        // Starts a new shelf below the tallest image of the current one. With images of 600x100
        // and 600x40, the second would end at 1202, so it moves to x 0, y 102. The test for x > 0
        // keeps the first image of a shelf from opening another.
        if (x > 0 && x + image.w > kMaxAtlasWidth) {
            x = 0;
            y += shelf + kPadding;
            shelf = 0;
        }
        image.x = x;
        image.y = y;
        x += image.w + kPadding;
        shelf = std::max(shelf, image.h);
        // Measured to the image's right edge, so the padding after the last image does not enlarge
        // the texture.
        usedW = std::max(usedW, image.x + image.w);
    }
    const int usedH = y + shelf;
    // Both sides are rounded up to a power of two: the two images above use 600 by 142 and get
    // 1024 by 256.
    width = 1;
    while (width < usedW) width *= 2;
    height = 1;
    while (height < usedH) height *= 2;
    // Gaps and unused areas stay at zero, which is fully transparent.
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (const Image& image : description.images) {
        for (int py = 0; py < image.h; ++py) {
            for (int px = 0; px < image.w; ++px) {
                // Samples at pixel centres so that shapes come out symmetric: a width of 4 gives
                // -0.75, -0.25, 0.25 and 0.75.
                const float nx =
                    (static_cast<float>(px) + 0.5f) / (static_cast<float>(image.w) / 2.0f) - 1.0f;
                const float ny =
                    (static_cast<float>(py) + 0.5f) / (static_cast<float>(image.h) / 2.0f) - 1.0f;
                const float cover = Coverage(image.shape, nx, ny);
                uint8_t* pixel = &rgba[(size_t(image.y + py) * size_t(width) + size_t(image.x + px)) * 4];
                // Clear texels keep the colour so that filtering does not darken edges.
                pixel[0] = image.colour[0];
                pixel[1] = image.colour[1];
                pixel[2] = image.colour[2];
                // Coverage scales only the alpha, rounded to nearest: half coverage of 255 gives
                // 128.
                pixel[3] = static_cast<uint8_t>(std::lround(cover * static_cast<float>(image.colour[3])));
            }
        }
    }
    return true;
}

// Lists images in description order, in texture pixels. The names get a ".png" ending here, while
// the timeline library stores them bare.
std::string AtlasXml(const Description& description, const std::string& textureName) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Atlas>\n";
    xml += "  <Texture name=\"" + textureName + "\"/>\n  <Images>\n";
    char line[512];
    for (const Image& image : description.images) {
        std::snprintf(
            line, sizeof(line),
            "    <Image name=\"%s.png\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" refx=\"%g\" refy=\"%g\"/>\n",
            image.name.c_str(), image.x, image.y, image.w, image.h, static_cast<double>(image.refX),
            static_cast<double>(image.refY));
        xml += line;
    }
    xml += "  </Images>\n</Atlas>\n";
    return xml;
}

bool LibraryBytes(const Description& description, std::vector<uint8_t>& bytes, std::string& error) {
    // Images and items share one set of names and one numbering, images first: with two images and
    // one item, the item has number 2. A placement can thus refer to either kind.
    std::map<std::string, int32_t> indexOf;
    std::vector<std::string> names;
    for (const Image& image : description.images) names.push_back(image.name);
    for (const Item& item : description.items) names.push_back(item.name);
    for (size_t i = 0; i < names.size(); ++i) {
        // emplace refuses a name already present, which also catches an image and an item of the
        // same name.
        if (!indexOf.emplace(names[i], static_cast<int32_t>(i)).second) {
            error = "two items named " + names[i];
            return false;
        }
    }
    std::vector<uint8_t> strings;
    std::vector<uint32_t> nameOffsets;
    for (const std::string& name : names) {
        // The offset counts from the first string byte and is taken before the name is added: "a"
        // and "bc", each ended by a zero, start at 0 and 2.
        nameOffsets.push_back(static_cast<uint32_t>(strings.size()));
        strings.insert(strings.end(), name.begin(), name.end());
        strings.push_back(0);
    }
    std::vector<uint8_t> items, layers, frames, index, elements;
    uint32_t layerCount = 0, frameCount = 0, entryCount = 0;
    // Writes one fixed record of 14 words, 56 bytes; the order and width of the fields are the
    // file format. Images have zero length and no layers. The last three arguments are the item's
    // own totals, not offsets into the other chunks.
    auto putItem = [&](size_t i, bool image, int length, int itemLayers, int itemFrames, int itemEntries) {
        Put32(items, static_cast<uint32_t>(i));
        Put32(items, nameOffsets[i]);
        PutFloat(items, 0.0f);
        PutFloat(items, 0.0f);
        Put32(items, 0);
        Put32(items, 0);
        Put32(items, image ? 1 : 0);
        Put32(items, static_cast<uint32_t>(length));
        Put32(items, static_cast<uint32_t>(itemLayers));
        Put32(items, static_cast<uint32_t>(itemFrames));
        Put32(items, static_cast<uint32_t>(itemEntries));
        for (int k = 0; k < 3; ++k) Put32(items, 0);
    };
    for (size_t i = 0; i < description.images.size(); ++i) putItem(i, true, 0, 0, 0, 0);
    for (size_t j = 0; j < description.items.size(); ++j) {
        const Item& item = description.items[j];
        int itemFrames = 0;
        int itemEntries = 0;
        for (const Layer& layer : item.layers) {
            Put32(layers, static_cast<uint32_t>(layer.keys.size()));
            Put32(layers, 0);
            ++layerCount;
            for (const Key& key : layer.keys) {
                // The count is stored in 16 bits, where 65536 would wrap to 0.
                if (key.placements.size() > 65535) {
                    error = item.name + ": too many placements in one key";
                    return false;
                }
                Put16(frames, static_cast<uint16_t>(key.start));
                Put16(frames, static_cast<uint16_t>(key.placements.size()));
                Put32(frames, 0);
                ++frameCount;
                ++itemFrames;
                for (const Placement& placement : key.placements) {
                    // The map already holds every name, so forward references work. An item naming
                    // itself is found too and is left for the reader's check at the end.
                    const auto child = indexOf.find(placement.child);
                    if (child == indexOf.end()) {
                        error = item.name + ": no item " + placement.child;
                        return false;
                    }
                    // The entry number runs on across all items. Index and element records are
                    // appended together, so record n of one belongs to record n of the other and
                    // both chunks share one count.
                    Put32(index, entryCount);
                    Put32(index, static_cast<uint32_t>(child->second));
                    for (float value : placement.matrix) PutFloat(elements, value);
                    Put32(elements, placement.colour);
                    Put32(elements, static_cast<uint32_t>(placement.start));
                    Put32(elements, static_cast<uint32_t>(placement.mode));
                    Put32(elements, 0);
                    Put32(elements, 0);
                    ++entryCount;
                    ++itemEntries;
                }
            }
        }
        // Written after the item's layers because only now are its totals known. Items have their
        // own buffer, so their records still follow the images in number order.
        putItem(description.images.size() + j, false, item.length, static_cast<int>(item.layers.size()),
                itemFrames, itemEntries);
    }
    bytes.clear();
    Put32(bytes, knLibrary::kMagic);
    Put32(bytes, 4);
    Put32(bytes, 0);
    Put16(bytes, static_cast<uint16_t>(knLibrary::kHeaderSize));
    Put16(bytes, 6);
    PutFloat(bytes, description.fps);
    // One name exists per item record, so the item and string chunks carry the same count.
    PutChunk(bytes, knLibrary::kTagItems, static_cast<uint32_t>(names.size()), items, false);
    PutChunk(bytes, knLibrary::kTagLayers, layerCount, layers, false);
    PutChunk(bytes, knLibrary::kTagFrames, frameCount, frames, false);
    PutChunk(bytes, knLibrary::kTagIndex, entryCount, index, false);
    PutChunk(bytes, knLibrary::kTagElements, entryCount, elements, false);
    PutChunk(bytes, knLibrary::kTagStrings, static_cast<uint32_t>(names.size()), strings, true);

    // The engine's reader has the last word: whatever it refuses is an error here.
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    // The buffer is handed over to Parse, so it gets a copy and the original bytes remain for the
    // caller to write.
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    knLibrary check;
    if (!check.Parse(std::move(copy), bytes.size(), "elementpack")) {
        error = "the reader refuses the timeline";
        return false;
    }
    // A library can parse as a whole while single items are refused, so each is asked about. Item
    // numbers equal positions in names, which gives the message its name.
    for (int32_t i = 0; i < check.GetItemCount(); ++i) {
        if (check.IsRefused(i)) {
            error = "item " + names[static_cast<size_t>(i)] + " contains itself or nests too deep";
            return false;
        }
    }
    return true;
}

// Without the library flag the timeline is neither built nor checked, so a placement of an unknown
// child goes unreported.
bool PackFiles(const std::string& descriptionFile, const std::string& bundleDir, const std::string& stem,
               bool library) {
    std::ifstream in(descriptionFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "elementpack: cannot read %s\n", descriptionFile.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Description description;
    std::string error;
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> timeline;
    // Stops at the first failing step, whose message is in error. An empty description file
    // parses, then fails in DrawAtlas for having no images.
    if (!ParseDescription(text.str(), description, error) ||
        !DrawAtlas(description, rgba, width, height, error) ||
        (library && !LibraryBytes(description, timeline, error))) {
        std::fprintf(stderr, "elementpack: %s: %s\n", descriptionFile.c_str(), error.c_str());
        return false;
    }
    uint8_t* webp = nullptr;
    const size_t webpSize = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &webp);
    // Zero is how the encoder signals failure, for instance when a side exceeds WebP's limit of
    // 16383 pixels.
    if (webpSize == 0) {
        std::fprintf(stderr, "elementpack: %s: the texture does not encode\n", descriptionFile.c_str());
        return false;
    }
    const std::string base = bundleDir + "/" + stem;
    // Named without the folder, as the XML lies beside the texture.
    const std::string textureName = stem + ".webp";
    const std::string xml = AtlasXml(description, textureName);
    // The result is kept so that the encoder's buffer is freed even when the write fails. After a
    // failure the remaining files are skipped, but those already written stay.
    bool written = WriteFile(base + ".webp", webp, webpSize);
    WebPFree(webp);
    written = written && WriteFile(base + ".xml", xml.data(), xml.size());
    if (library) written = written && WriteFile(base + ".bin", timeline.data(), timeline.size());
    return written;
}

}  // namespace elementpack
