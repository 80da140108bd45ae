/*
 * Turns a text description of drawings into one texture and the XML lists that name the images cut
 * from it. Build reads the text line by line: texture creates the canvas, atlas starts a list,
 * image adds an entry and moves the clip, and each shape line after it is drawn at once inside
 * that clip. Parser keeps the first error with its line number, and every step below it just
 * returns false. GenerateFiles joins the steps: it builds the sheet, encodes it as PNG or WebP by
 * the file's ending, and writes the texture before the lists.
 */
#include "ArtGen.h"

#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "ArtFont.h"
#include "file/knAtomicFile.h"
#include "util/knMath.h"

namespace artgen {
namespace {

// Bounds the memory too: a canvas of 4096 x 4096 pixels at 16 bytes each takes 256 MiB.
constexpr int kMaxSide = 4096;
// 4 x 4 gives 16 samples for a pixel, so coverage goes in steps of 1/16.
constexpr int kSamples = 4;  // per axis and pixel

// Channels run from 0 to 1. The default is fully transparent, which is how a canvas starts.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Point {
    float x = 0.0f, y = 0.0f;
};

// Straight-alpha pixels with shapes blended over them.
class Canvas {
    int m_width = 0;
    int m_height = 0;
    // Row by row from the top, m_width pixels to a row.
    std::vector<Rgba> m_pixels;
    // The clip is in canvas pixels and covers the whole canvas at first. Shape coordinates count
    // from its corner.
    int m_clipX = 0, m_clipY = 0, m_clipW = 0, m_clipH = 0;

public:
    Canvas(int width, int height)
        : m_width(width),
          m_height(height),
          m_pixels(size_t(width) * size_t(height)),
          m_clipW(width),
          m_clipH(height) {}

    // Cuts the rectangle down to the canvas: x = -5 with w = 20 becomes x = 0 with w = 15. A
    // rectangle wholly outside gets a size of zero or less, and Cover then draws nothing.
    void SetClip(int x, int y, int w, int h) {
        m_clipX = std::max(0, x);
        m_clipY = std::max(0, y);
        m_clipW = std::min(m_width, x + w) - m_clipX;
        m_clipH = std::min(m_height, y + h) - m_clipY;
    }

    // Blends the colour over the clip's pixels, weighted by how many of
    // their samples `inside` (clip-relative coordinates) accepts.
    void Cover(const Rgba& colour, const std::function<bool(float, float)>& inside, float x0, float y0,
               float x1, float y1) {
        // The box is widened to whole pixels and cut to the clip: from 2.5 to 4.2 it visits pixels
        // 2, 3 and 4. It only limits the work and may be larger than the shape, but a box that is
        // too small would cut the shape off.
        const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
        const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int px1 = std::min(m_clipW, static_cast<int>(std::ceil(x1)));
        const int py1 = std::min(m_clipH, static_cast<int>(std::ceil(y1)));
        for (int py = py0; py < py1; ++py) {
            for (int px = px0; px < px1; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel, never on its
                        // edge. A shape with whole-numbered straight edges therefore covers a
                        // pixel fully or not at all and stays sharp.
                        const float fx = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples;
                        const float fy = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples;
                        if (inside(fx, fy)) ++hits;
                    }
                }
                if (hits > 0) Blend(px, py, colour, static_cast<float>(hits) / (kSamples * kSamples));
            }
        }
    }

    // Lays the colour over the pixel, with its alpha scaled by the coverage. Opaque red at
    // coverage 0.5 on an empty pixel gives alpha 0.5 and red still 1, because the sum is divided
    // by the new alpha. The position is not checked here: it must lie inside the clip, as Cover
    // ensures.
    void Blend(int px, int py, const Rgba& colour, float coverage) {
        Rgba& d = m_pixels[size_t(m_clipY + py) * size_t(m_width) + size_t(m_clipX + px)];
        const float sa = colour.a * coverage;
        const float outA = sa + d.a * (1.0f - sa);
        // A fully transparent colour on an empty pixel would divide by zero below.
        if (outA <= 0.0f) {
            d = Rgba();
            return;
        }
        // The three channels need the old alpha, so d.a is replaced only after them.
        d.r = (colour.r * sa + d.r * d.a * (1.0f - sa)) / outA;
        d.g = (colour.g * sa + d.g * d.a * (1.0f - sa)) / outA;
        d.b = (colour.b * sa + d.b * d.a * (1.0f - sa)) / outA;
        d.a = outA;
    }

    int ClipW() const { return m_clipW; }
    int ClipH() const { return m_clipH; }

    // Gives four bytes a pixel in the order R, G, B, A, the layout both encoders expect. Values
    // are clamped and rounded, so 0.5 becomes 128.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes;
        bytes.reserve(m_pixels.size() * 4);
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        for (const Rgba& p : m_pixels) {
            bytes.push_back(byte(p.r));
            bytes.push_back(byte(p.g));
            bytes.push_back(byte(p.b));
            bytes.push_back(byte(p.a));
        }
        return bytes;
    }
};

// Counts the edges that a line from the point to the right crosses; an odd number means inside.
// Where an outline overlaps itself the count can be even, which leaves a hole.
bool InPolygon(const std::vector<Point>& points, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // The first test passes only for edges with one end above y and the other not. That skips
        // level edges, so the division has no zero divisor, and it counts a corner shared by two
        // edges consistently.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

void FillPolygon(Canvas& canvas, const Rgba& colour, const std::vector<Point>& points) {
    // Fewer than three points enclose no area, and the lines below need a first point.
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    canvas.Cover(
        colour, [&points](float x, float y) { return InPolygon(points, x, y); }, x0, y0, x1, y1);
}

// ---------------------------------------------------------------------------
// Parsing

class Parser {
    // Held by reference, so the label must outlive the parser.
    const std::string& m_label;
    int m_line = 0;
    std::string m_error;

public:
    explicit Parser(const std::string& label) : m_label(label) {}

    void SetLine(int line) { m_line = line; }
    // Keeps the first error only, since the first is the one nearest the cause. An error reads
    // like "label:3: number missing". It returns false so that a caller can report and leave in
    // one statement.
    bool Fail(const std::string& why) {
        if (m_error.empty()) m_error = m_label + ":" + std::to_string(m_line) + ": " + why;
        return false;
    }
    const std::string& GetError() const { return m_error; }

    // Takes the next word, which must be a finite number from end to end: "12px" fails because the
    // conversion stops at the p, and "nan" and "inf" are refused too.
    bool Number(std::istringstream& in, float& value) {
        std::string word;
        if (!(in >> word)) return Fail("number missing");
        char* end = nullptr;
        value = std::strtof(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !std::isfinite(value))
            return Fail("not a number: " + word);
        return true;
    }

    // Stops at the first bad word; the values before it have already been written.
    bool Numbers(std::istringstream& in, float* values, int count) {
        for (int i = 0; i < count; ++i) {
            if (!Number(in, values[i])) return false;
        }
        return true;
    }

    bool Colour(std::istringstream& in, Rgba& colour) {
        std::string word;
        if (!(in >> word)) return Fail("colour missing");
        if (word.size() != 7 && word.size() != 9) return Fail("colour is #RRGGBB or #RRGGBBAA: " + word);
        // Once every digit is known to be hexadecimal, the conversion below cannot throw.
        if (word[0] != '#' || word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            return Fail("colour is #RRGGBB or #RRGGBBAA: " + word);
        }
        auto channel = [&word](size_t at) {
            return static_cast<float>(std::stoi(word.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        // "#FF8000" gives red 1, green 128 / 255 or about 0.5, blue 0 and alpha 1. Only the
        // nine-character form has digits at position 7.
        colour = {channel(1), channel(3), channel(5), word.size() == 9 ? channel(7) : 1.0f};
        return true;
    }
};

// Reads the values of one statement and draws it straight away. Words left over are noticed only
// after drawing, which does no harm because Build gives up on the first failure and never hands
// out the canvas.
bool DrawShape(Parser& parser, const std::string& shape, std::istringstream& in, Canvas& canvas) {
    Rgba colour;
    // Holds the statement's numbers. The lambdas below may refer to it because Cover has finished
    // with them when it returns.
    float v[5] = {};
    if (shape == "fill") {
        if (!parser.Colour(in, colour)) return false;
        const float w = static_cast<float>(canvas.ClipW());
        const float h = static_cast<float>(canvas.ClipH());
        canvas.Cover(
            colour, [](float, float) { return true; }, 0.0f, 0.0f, w, h);
    } else if (shape == "rect") {
        if (!parser.Numbers(in, v, 4) || !parser.Colour(in, colour)) return false;
        // The left and top edges belong to the rectangle, the right and bottom ones do not, so two
        // rectangles side by side never cover the same sample.
        canvas.Cover(
            colour,
            [&v](float x, float y) { return x >= v[0] && y >= v[1] && x < v[0] + v[2] && y < v[1] + v[3]; },
            v[0], v[1], v[0] + v[2], v[1] + v[3]);
    } else if (shape == "frame") {
        if (!parser.Numbers(in, v, 5) || !parser.Colour(in, colour)) return false;
        // The border lies inside the rectangle: 0 0 10 10 with thickness 2 leaves the part from 2
        // to 8 open. With a thickness of half the side or more nothing is left open and the whole
        // rectangle is filled.
        const float t = v[4];
        canvas.Cover(
            colour,
            [&v, t](float x, float y) {
                const bool outer = x >= v[0] && y >= v[1] && x < v[0] + v[2] && y < v[1] + v[3];
                const bool inner =
                    x >= v[0] + t && y >= v[1] + t && x < v[0] + v[2] - t && y < v[1] + v[3] - t;
                return outer && !inner;
            },
            v[0], v[1], v[0] + v[2], v[1] + v[3]);
    } else if (shape == "round") {
        if (!parser.Numbers(in, v, 5) || !parser.Colour(in, colour)) return false;
        // At most half the shorter side: a 20 x 10 box asked for radius 8 gets 5. A larger radius
        // would put the lower limits of the clamps below above their upper ones, which std::clamp
        // does not allow.
        const float r = std::min({v[4], v[2] / 2.0f, v[3] / 2.0f});
        canvas.Cover(
            colour,
            [&v, r](float x, float y) {
                if (x < v[0] || y < v[1] || x >= v[0] + v[2] || y >= v[1] + v[3]) return false;
                // Finds the nearest point of the rectangle shrunk by the radius. Along the
                // straight sides one distance is 0, so only the corners are rounded.
                const float cx = std::clamp(x, v[0] + r, v[0] + v[2] - r);
                const float cy = std::clamp(y, v[1] + r, v[1] + v[3] - r);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            },
            v[0], v[1], v[0] + v[2], v[1] + v[3]);
    } else if (shape == "circle" || shape == "ring") {
        const bool ring = shape == "ring";
        if (!parser.Numbers(in, v, ring ? 4 : 3) || !parser.Colour(in, colour)) return false;
        const float r = v[2];
        // -1 marks a solid circle. A ring thicker than its radius gets 0 instead, which lets every
        // point inside the outer circle through.
        const float inner = ring ? std::max(0.0f, r - v[3]) : -1.0f;
        canvas.Cover(
            colour,
            [&v, r, inner](float x, float y) {
                // Squared distances are compared, which saves the square root.
                const float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
                return d <= r * r && (inner < 0.0f || d >= inner * inner);
            },
            v[0] - r, v[1] - r, v[0] + r, v[1] + r);
    } else if (shape == "hex" || shape == "star") {
        const bool star = shape == "star";
        if (!parser.Numbers(in, v, 4) || !parser.Colour(in, colour)) return false;
        std::vector<Point> points;
        const int corners = star ? 10 : 6;
        for (int i = 0; i < corners; ++i) {
            // The star starts at -90 degrees, which points up because y grows downwards, and takes
            // a corner every 36 degrees. The hexagon starts at 0 degrees, so it has a corner at
            // its left and right ends.
            const double angle = star ? -knPi / 2.0 + i * knPi / 5.0 : i * knPi / 3.0;
            // A star takes its outer radius for even corners and its inner one for odd corners.
            // For a hexagon the two numbers are the horizontal and the vertical radius.
            const float rx = star ? (i % 2 == 0 ? v[2] : v[3]) : v[2];
            const float ry = star ? rx : v[3];
            points.push_back({v[0] + rx * static_cast<float>(std::cos(angle)),
                              v[1] + ry * static_cast<float>(std::sin(angle))});
        }
        FillPolygon(canvas, colour, points);
    } else if (shape == "poly") {
        // The colour comes before the points here, because the number of points is open.
        if (!parser.Colour(in, colour)) return false;
        std::vector<Point> points;
        float x = 0.0f;
        // Blanks are skipped before the end is tested, so trailing blanks do not count as a
        // missing number. An x without a y is still an error.
        while (in >> std::ws && !in.eof()) {
            float y = 0.0f;
            if (!parser.Number(in, x) || !parser.Number(in, y)) return false;
            points.push_back({x, y});
        }
        if (points.size() < 3) return parser.Fail("poly needs three points");
        FillPolygon(canvas, colour, points);
    } else if (shape == "text") {
        if (!parser.Numbers(in, v, 3) || !parser.Colour(in, colour)) return false;
        std::string text;
        // Takes the rest of the line, so the text may contain blanks. Blanks at the end count as
        // characters and shift the centring.
        std::getline(in >> std::ws, text);
        const int scale = std::max(1, static_cast<int>(v[2]));
        // Every character takes 6 columns, but the gap after the last one is not counted: three
        // characters at scale 2 are (18 - 1) * 2 = 34 pixels wide.
        const float width = static_cast<float>((static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale);
        // Rounded so that the glyph's cells fall on whole pixels and their edges stay sharp:
        // centre 20 and width 17 give 11.5, which becomes 12.
        const float left = std::round(v[0] - width / 2.0f);
        const float top = std::round(v[1] - static_cast<float>(kGlyphHeight * scale) / 2.0f);
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t* rows = GlyphRows(text[i]);
            if (rows == nullptr) return parser.Fail(std::string("no glyph for '") + text[i] + "'");
            const float gx = left + static_cast<float>(static_cast<int>(i) * kGlyphAdvance * scale);
            auto inside = [rows, gx, top, scale](float x, float y) {
                // Goes back from the sample to the glyph's cell; at scale 2, samples 0 to just
                // under 2 pixels from the left fall into column 0.
                const int col = static_cast<int>(std::floor((x - gx) / static_cast<float>(scale)));
                const int row = static_cast<int>(std::floor((y - top) / static_cast<float>(scale)));
                if (col < 0 || row < 0 || col >= kGlyphWidth || row >= kGlyphHeight) return false;
                // Column 0 is bit 4, so the shift is 4 minus the column: column 1 looks at bit 3.
                return (rows[row] >> (kGlyphWidth - 1 - col) & 1) != 0;
            };
            canvas.Cover(colour, inside, gx, top, gx + static_cast<float>(kGlyphWidth * scale),
                         top + static_cast<float>(kGlyphHeight * scale));
        }
    } else {
        return parser.Fail("unknown statement: " + shape);
    }
    // A word too many, such as a fifth number for a rect, is an error and not silently dropped.
    std::string rest;
    if (in >> rest) return parser.Fail("unexpected text: " + rest);
    return true;
}

// libpng hands over the file in pieces. The pointer registered with png_set_write_fn is the vector
// they are appended to.
void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but the function must exist: given null, libpng may fall back to a
// flush that takes the pointer for a FILE.
void FlushPng(png_structp) {}

// libpng reports an error by jumping back to the setjmp below, which then returns non-zero and
// leads to the clean-up. png and info are set before that point and keep their values across the
// jump. No local here has a destructor that the jump would skip.
bool EncodeRows(const Sheet* sheet, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WritePngBytes, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(sheet->width), static_cast<png_uint_32>(sheet->height),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < sheet->height; ++y) {
        // The cast is there only for the parameter type; libpng reads the row and does not write
        // to it. A row starts at y * width * 4 bytes.
        png_write_row(png, const_cast<png_bytep>(sheet->rgba.data() + size_t(y) * size_t(sheet->width) * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes no needless zeros: 12 stays "12" and 12.5 stays "12.5". %g keeps six significant digits.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
    return text;
}

}  // namespace

// Expects an empty sheet, since atlases are appended to it and old images would take part in the
// overlap check. On failure error holds the message and the sheet is only partly filled.
bool Build(const std::string& text, const std::string& label, Sheet& sheet, std::string& error) {
    Parser parser(label);
    std::unique_ptr<Canvas> canvas;
    bool inImage = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Fail keeps an error that is already set, so passing GetError() through here neither replaces
    // it nor adds a second prefix.
    auto fail = [&](const std::string& why) {
        parser.Fail(why);
        error = parser.GetError();
        return false;
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted as well, so the number matches the line in the
        // description.
        parser.SetLine(++number);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "texture") {
            float size[2] = {};
            if (canvas) return fail("a second texture");
            if (!(in >> sheet.textureFile) || !parser.Numbers(in, size, 2)) return fail(parser.GetError());
            sheet.width = static_cast<int>(size[0]);
            sheet.height = static_cast<int>(size[1]);
            if (sheet.width <= 0 || sheet.height <= 0 || sheet.width > kMaxSide || sheet.height > kMaxSide) {
                return fail("texture size out of range");
            }
            canvas = std::make_unique<Canvas>(sheet.width, sheet.height);
            continue;
        }
        if (!canvas) return fail("the first statement is texture");
        if (word == "atlas") {
            Atlas atlas;
            if (!(in >> atlas.file)) return fail("atlas file missing");
            sheet.atlases.push_back(atlas);
            // Shapes must wait for the new atlas's first image. Otherwise they would still be
            // drawn into the last image of the atlas before.
            inImage = false;
        } else if (word == "image") {
            if (sheet.atlases.empty()) return fail("image before any atlas");
            Image next;
            float v[4] = {};
            // The usage text is reported only when the name is missing. A bad number has already
            // set its own message, which stays.
            if (!(in >> next.name) || !parser.Numbers(in, v, 4))
                return fail("image NAME X Y W H [REFX REFY]");
            next.x = static_cast<int>(v[0]);
            next.y = static_cast<int>(v[1]);
            next.w = static_cast<int>(v[2]);
            next.h = static_cast<int>(v[3]);
            // The reference point may be left out, but giving one of its two numbers is an error.
            if (in >> std::ws && !in.eof() &&
                (!parser.Number(in, next.refX) || !parser.Number(in, next.refY))) {
                return fail(parser.GetError());
            }
            if (next.w <= 0 || next.h <= 0 || next.x < 0 || next.y < 0 || next.x + next.w > sheet.width ||
                next.y + next.h > sheet.height) {
                return fail("image " + next.name + " lies outside the texture");
            }
            // Overlapping images draw over each other and show cut strips of one another.
            for (const Atlas& atlas : sheet.atlases) {
                for (const Image& other : atlas.images) {
                    // All atlases are searched because they share one texture. Images may touch:
                    // one from x = 0 with w = 10 and the next at x = 10 do not overlap.
                    if (next.x < other.x + other.w && other.x < next.x + next.w &&
                        next.y < other.y + other.h && other.y < next.y + next.h) {
                        return fail("image " + next.name + " overlaps " + other.name);
                    }
                }
            }
            // Added only after the checks, so the image is never compared with itself.
            sheet.atlases.back().images.push_back(next);
            inImage = true;
            // From here on shape coordinates count from the image's corner, and anything beyond
            // its edges is cut off.
            canvas->SetClip(next.x, next.y, next.w, next.h);
        } else {
            if (!inImage) return fail("shape outside an image: " + word);
            if (!DrawShape(parser, word, in, *canvas)) return fail(parser.GetError());
        }
    }
    if (!canvas) return fail("no texture");
    sheet.rgba = canvas->Bytes();
    return true;
}

std::vector<uint8_t> EncodePng(const Sheet& sheet) {
    std::vector<uint8_t> out;
    // The size check keeps the encoder from reading past the pixels. Any failure gives an empty
    // result, and a half-written PNG in out is dropped.
    if (sheet.rgba.size() != size_t(sheet.width) * size_t(sheet.height) * 4 || !EncodeRows(&sheet, &out)) {
        return {};
    }
    return out;
}

bool IsWebP(const std::string& file) {
    const std::string suffix = ".webp";
    // The name must be longer than the ending, which also keeps the subtraction from wrapping
    // round. The comparison is case-sensitive, so ".WEBP" is treated as PNG.
    return file.size() > suffix.size() &&
           file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<uint8_t> EncodeWebP(const Sheet& sheet) {
    if (sheet.rgba.size() != size_t(sheet.width) * size_t(sheet.height) * 4) return {};
    uint8_t* bytes = nullptr;
    // The stride is in bytes, hence width * 4. On failure the size is 0 and the pointer null,
    // which makes the vector empty and the free a no-op.
    const size_t size =
        WebPEncodeLosslessRGBA(sheet.rgba.data(), sheet.width, sheet.height, sheet.width * 4, &bytes);
    // The buffer belongs to libwebp, so it is copied before it is given back.
    std::vector<uint8_t> out(bytes, bytes + size);
    WebPFree(bytes);
    return out;
}

std::string AtlasXml(const Atlas& atlas, const std::string& textureFile) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Written by artgen. -->\n<Atlas>\n";
    xml += "  <Texture name=\"" + textureFile + "\"/>\n  <Images>\n";
    for (const Image& image : atlas.images) {
        // The list uses twice the units of the description: an image at x = 10 with w = 8 is
        // written as x="20" and w="16". Reference points are doubled as floats, so 3.25 becomes
        // 6.5.
        xml += "    <Image name=\"" + image.name + "\" x=\"" + std::to_string(image.x * 2) + "\" y=\"" +
               std::to_string(image.y * 2) + "\" w=\"" + std::to_string(image.w * 2) + "\" h=\"" +
               std::to_string(image.h * 2) + "\" refx=\"" + Number(image.refX * 2.0f) + "\" refy=\"" +
               Number(image.refY * 2.0f) + "\"/>\n";
    }
    xml += "  </Images>\n</Atlas>\n";
    return xml;
}

// The description's path also serves as the label in error messages. Returns false after printing
// the reason.
bool GenerateFiles(const std::string& description, const std::string& outDir) {
    std::ifstream file(description, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "artgen: cannot read %s\n", description.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    Sheet sheet;
    std::string error;
    if (!Build(text.str(), description, sheet, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::error_code ignored;
    // The result is not checked here: a folder that could not be made shows up as a failed write
    // further down.
    std::filesystem::create_directories(outDir, ignored);
    // A texture or list may lie in a sub-folder of the bundle ("image/...").
    std::filesystem::create_directories(std::filesystem::path(outDir + "/" + sheet.textureFile).parent_path(), ignored);
    for (const Atlas& atlas : sheet.atlases)
        std::filesystem::create_directories(std::filesystem::path(outDir + "/" + atlas.file).parent_path(), ignored);
    const std::vector<uint8_t> png = IsWebP(sheet.textureFile) ? EncodeWebP(sheet) : EncodePng(sheet);
    // An empty result means the encoding failed; it is reported with the same message as a failed
    // write.
    if (png.empty() ||
        !kn::WriteFileAtomic(outDir + "/" + sheet.textureFile, png.data(), png.size(), kn::kBundleFileMode)) {
        std::fprintf(stderr, "artgen: cannot write %s/%s\n", outDir.c_str(), sheet.textureFile.c_str());
        return false;
    }
    // The lists come after the texture they name, so a failed texture leaves no new list behind.
    // If a list fails, the files written before it stay.
    for (const Atlas& atlas : sheet.atlases) {
        const std::string xml = AtlasXml(atlas, sheet.textureFile);
        if (!kn::WriteFileAtomic(outDir + "/" + atlas.file, xml.data(), xml.size(), kn::kBundleFileMode)) {
            std::fprintf(stderr, "artgen: cannot write %s/%s\n", outDir.c_str(), atlas.file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace artgen
