// texgen OUTFILE: draws the shared texture named by OUTFILE's stem
// ("tex_cloud1", "rain_noise"...) and writes it as an RGBA PNG. Every
// texture is tileable and the same on every build.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w * h * 4), 0) {}
    void Set(int x, int y, float r, float g, float b, float a) {
        uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
        const float values[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(std::clamp(values[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Random(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Value noise on a lattice of `cells` per side, wrapping so that it tiles.
float ValueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const auto wrap = [cells](int i) { return ((i % cells) + cells) % cells; };
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float a = Random(wrap(x0), wrap(y0), seed);
    const float b = Random(wrap(x0 + 1), wrap(y0), seed);
    const float c = Random(wrap(x0), wrap(y0 + 1), seed);
    const float d = Random(wrap(x0 + 1), wrap(y0 + 1), seed);
    const float sx = smooth(fx);
    const float sy = smooth(fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of value noise, 0..1.
float Clouds(float u, float v, int baseCells, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(u, v, baseCells << i, seed + static_cast<uint32_t>(i)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

template <class Shade>
Image Draw(int w, int h, Shade shade) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            shade(u, v, x, y, rgba);
            image.Set(x, y, rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    }
    return image;
}

Image Stripe() {
    // Diagonal white bands on clear, for hatched areas.
    return Draw(64, 64, [](float u, float v, int, int, float* c) {
        const float band = std::fmod(u + v, 0.25f) / 0.25f;
        c[3] = band < 0.5f ? 0.8f : 0.0f;
    });
}

Image Cloud(uint32_t seed, int cells) {
    return Draw(128, 128, [seed, cells](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, cells, 4, seed);
        c[3] = std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f);
    });
}

Image CloudBase() {
    // The cloud frame's first layer: opaque, white with soft grey shading,
    // so that nothing beyond the battle's edge shows through.
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 4, 11u);
        c[0] = c[1] = c[2] = 0.82f + 0.18f * n;
        c[3] = 1.0f;
    });
}

Image CloudMask() {
    // The ragged fringe of the cloud bands inside the battle's edge: mostly
    // solid with soft gaps, sliced in nine by the bands.
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 3, 17u);
        c[3] = std::clamp(0.55f + 0.6f * n, 0.0f, 1.0f);
    });
}

Image Line() {
    // A soft horizontal line, brightest along its middle row.
    return Draw(64, 8, [](float, float v, int, int, float* c) {
        const float d = std::fabs(v - 0.5f) * 2.0f;
        c[3] = std::clamp(1.0f - d * d, 0.0f, 1.0f);
    });
}

Image Blank() {
    return Draw(8, 8, [](float, float, int, int, float*) {});
}

Image Fog() {
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 3, 41u);
        c[0] = c[1] = c[2] = 0.85f;
        c[3] = 0.35f + 0.5f * n;
    });
}

Image Shade() {
    // The guidance shade: white everywhere (tinted black by the sprite over
    // it) but for a soft round hole in the middle. The hole spans 8 units of
    // the drawn picture, which the guidance scales to its target's size.
    return Draw(256, 256, [](float, float, int x, int y, float* c) {
        const float dx = static_cast<float>(x) + 0.5f - 128.0f;
        const float dy = static_cast<float>(y) + 0.5f - 128.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        c[3] = std::clamp((r - 3.0f) / 2.0f, 0.0f, 1.0f);
    });
}

Image Rect() {
    // The guidance frame: a white border of 4 pixels on clear, nine-sliced.
    return Draw(32, 32, [](float, float, int x, int y, float* c) {
        const bool border = x < 4 || y < 4 || x >= 28 || y >= 28;
        c[3] = border ? 1.0f : 0.0f;
    });
}

Image Arrow() {
    // The guidance arrow: a white wedge pointing down, its tip at the bottom middle.
    return Draw(32, 48, [](float u, float v, int, int, float* c) {
        const float half = v < 0.5f ? 0.2f : 0.5f * (1.0f - v) * 2.0f;
        c[3] = std::fabs(u - 0.5f) <= half ? 1.0f : 0.0f;
    });
}

Image RainNoise() {
    // The rain's random table: red is one value per column (which streaks
    // fall), green a second per column (their phase), blue fine noise.
    return Draw(256, 256, [](float, float, int x, int y, float* c) {
        c[0] = Random(x, 0, 5u);
        c[1] = Random(x, 1, 6u);
        c[2] = Random(x, y, 7u);
        c[3] = 1.0f;
    });
}

Image River() {
    // A river picture: rippled water across the width, its banks fading out
    // at the top and bottom and its ends at the left and right.
    return Draw(512, 128, [](float u, float v, int, int, float* c) {
        const float ripple = Clouds(u, v, 8, 3, 31u);
        c[0] = 0.16f + 0.10f * ripple;
        c[1] = 0.38f + 0.14f * ripple;
        c[2] = 0.62f + 0.18f * ripple;
        const float across = std::clamp((0.5f - std::fabs(v - 0.5f)) / 0.2f, 0.0f, 1.0f);
        const float along = std::clamp((0.5f - std::fabs(u - 0.5f)) / 0.1f, 0.0f, 1.0f);
        c[3] = across * along;
    });
}

Image LineSolid() {
    // An outline's line: white across, its edges softened, the same all along.
    return Draw(32, 8, [](float, float v, int, int, float* c) {
        c[0] = c[1] = c[2] = 1.0f;
        c[3] = std::clamp((0.5f - std::fabs(v - 0.5f)) / 0.2f, 0.0f, 1.0f);
    });
}

Image LineDotted() {
    // A border's line: dashes along its length, each half the period.
    return Draw(32, 8, [](float u, float v, int, int, float* c) {
        c[0] = c[1] = c[2] = 1.0f;
        const float across = std::clamp((0.5f - std::fabs(v - 0.5f)) / 0.2f, 0.0f, 1.0f);
        c[3] = u < 0.6f ? across : 0.0f;
    });
}

Image Imaginary() {
    // The target line: white dashes with gaps of the same length.
    return Draw(16, 4, [](float u, float, int, int, float* c) {
        c[0] = c[1] = c[2] = 1.0f;
        c[3] = u < 0.5f ? 1.0f : 0.0f;
    });
}

// ---- The sea of the ground and its water set ----

Image MapSea() {
    // Open water: a deep blue with soft, tileable swell.
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 3, 71u);
        c[0] = 0.10f + 0.06f * n;
        c[1] = 0.32f + 0.10f * n;
        c[2] = 0.62f + 0.12f * n;
    });
}

Image WaterNoise(uint32_t seed, int cells, float alpha) {
    // A grey noise the water passes sample for movement and foam.
    return Draw(128, 128, [seed, cells, alpha](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, cells, 3, seed);
        c[0] = c[1] = c[2] = n;
        c[3] = alpha;
    });
}

Image WaterTint(float r, float g, float b) {
    // A plain tint with a little grain.
    return Draw(64, 64, [r, g, b](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 2, 5u) * 0.08f;
        c[0] = r + n;
        c[1] = g + n;
        c[2] = b + n;
    });
}

Image WaterNormal() {
    // A tileable normal map of small ripples: x and y slopes in red and green.
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        const float e = 1.0f / 128.0f;
        const float h = Clouds(u, v, 8, 2, 17u);
        const float dx = Clouds(u + e, v, 8, 2, 17u) - h;
        const float dy = Clouds(u, v + e, 8, 2, 17u) - h;
        c[0] = 0.5f + dx * 8.0f;
        c[1] = 0.5f + dy * 8.0f;
        c[2] = 1.0f;
    });
}

Image Octave(int octave) {
    // One octave of the cloud shadows' noise in the alpha, finer with each octave.
    return Draw(128, 128, [octave](float u, float v, int, int, float* c) {
        c[3] = ValueNoise(u, v, 4 << octave, 51u + static_cast<uint32_t>(octave));
    });
}

Image RiverNoise() {
    // The river water's ripples: soft streaks in the alpha, tiling both ways.
    return Draw(128, 128, [](float u, float v, int, int, float* c) {
        c[3] = Clouds(u, v, 4, 3, 61u);
    });
}

Image SummaryBackdrop() {
    // The summary map's backdrop: parchment, darker toward the edges.
    return Draw(256, 256, [](float u, float v, int, int, float* c) {
        const float n = Clouds(u, v, 4, 4, 71u);
        const float dx = u - 0.5f;
        const float dy = v - 0.5f;
        const float edge = std::clamp(1.0f - (dx * dx + dy * dy) * 1.6f, 0.0f, 1.0f);
        const float shade = (0.55f + 0.25f * n) * (0.6f + 0.4f * edge);
        c[0] = shade;
        c[1] = shade * 0.88f;
        c[2] = shade * 0.68f;
        c[3] = 1.0f;
    });
}

struct TextureRow {
    const char* stem;
    std::function<Image()> draw;
};

const TextureRow kTextures[] = {
    {"tex_stripe", Stripe},
    {"tex_cloud1", CloudBase},
    {"tex_cloud2", [] { return Cloud(23u, 2); }},
    {"tex_cloudmask", CloudMask},
    {"image_line", Line},
    {"blank", Blank},
    {"fog", Fog},
    {"image_shade", Shade},
    {"image_rect", Rect},
    {"image_arrow", Arrow},
    {"rain_noise", RainNoise},
    {"river1", River},
    {"tex_line1", LineSolid},
    {"tex_line2", LineDotted},
    {"image_imaginary", Imaginary},
    {"map_sea", MapSea},
    {"sea_noist", [] { return WaterNoise(31u, 6, 1.0f); }},
    {"map1_alpha-1", [] { return WaterNoise(43u, 2, 1.0f); }},
    {"map2_alpha-1", [] { return WaterNoise(47u, 2, 1.0f); }},
    {"shadow_sea", [] { return WaterTint(0.05f, 0.18f, 0.35f); }},
    {"deep_sea", [] { return WaterTint(0.04f, 0.16f, 0.42f); }},
    {"foam", [] { return WaterNoise(59u, 12, 1.0f); }},
    {"7657-normal", WaterNormal},
    {"mw", [] { return WaterNoise(61u, 5, 1.0f); }},
    {"ms", [] { return WaterNoise(67u, 3, 1.0f); }},
    {"map1_foam", [] { return WaterNoise(73u, 8, 1.0f); }},
    {"map2_foam", [] { return WaterNoise(79u, 8, 1.0f); }},
    {"Octave0", [] { return Octave(0); }},
    {"Octave1", [] { return Octave(1); }},
    {"Octave2", [] { return Octave(2); }},
    {"Octave3", [] { return Octave(3); }},
    {"river_noist", RiverNoise},
    {"btl_bg_battlesum", SummaryBackdrop},
};

bool WritePng(const Image& image, const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "texgen: cannot write %s: %s\n", path.c_str(), png.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen OUTFILE\n");
        return 2;
    }
    const std::string path = argv[1];
    const size_t slash = path.find_last_of('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    for (const TextureRow& row : kTextures) {
        if (stem == row.stem) return WritePng(row.draw(), path) ? 0 : 1;
    }
    std::fprintf(stderr, "texgen: no texture is called %s\n", stem.c_str());
    return 1;
}
