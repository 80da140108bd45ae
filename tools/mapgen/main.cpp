// mapgen MAPTEXT MAPID OUTDIR: reads a text map (one character per 62-pixel
// ground tile: '#' land, '~' sea, '=' deep sea; lines starting with ';' are
// comments) and writes under OUTDIR the ground files "map<id>.bin" (62-pixel
// tiles) and "map<id>_hd.bin" (124), the tile sheets "map/map<id>_<n>.png"
// and the water heights "newWater/map<id>_height.bin". The same input always
// gives the same bytes.
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Must stay a multiple of 16, because a sheet holds 16 pictures and main writes kVariants / 16
// sheets. TileIndex hands out 0 to kVariants - 1.
constexpr int kVariants = 32;  // land pictures: two sheets of 4 x 4
constexpr int kCell = 64;
constexpr int kSheetSide = kCell * 4;

struct TextMap {
    int columns = 0;
    int rows = 0;
    std::vector<std::string> lines;
    // Anything beyond the map, or past the end of a line shorter than the others, reads as plain
    // sea. Callers can therefore look at neighbours without checking bounds.
    char At(int c, int r) const {
        if (r < 0 || r >= rows || c < 0 || c >= static_cast<int>(lines[static_cast<size_t>(r)].size())) return '~';
        return lines[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    bool Land(int c, int r) const { return At(c, r) == '#'; }
};

// Depends on its arguments alone, with unsigned arithmetic that wraps, so results do not change
// with the order of calls. Changing a constant changes every generated picture and tile choice.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Uses the low 16 bits, giving 0 to 1 with both ends possible.
float Random(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Blank and ';' lines do not count as rows, and a carriage return at a line's end is dropped. One
// unknown character rejects the whole map, as does a map without rows. The longest line sets the
// column count.
bool ReadMap(const std::string& path, TextMap& map) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.find_first_not_of("#~=") != std::string::npos) {
            std::fprintf(stderr, "mapgen: %s: unknown tile in \"%s\"\n", path.c_str(), line.c_str());
            return false;
        }
        map.columns = std::max(map.columns, static_cast<int>(line.size()));
        map.lines.push_back(line);
    }
    map.rows = static_cast<int>(map.lines.size());
    return map.columns > 0 && map.rows > 0;
}

// Low byte first. Going through unsigned makes -1, the sea index, come out as four FF bytes.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mapgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close stands first so that it also runs after a short write.
    return std::fclose(file) == 0 && ok;
}

// The picture index of a land tile; -1 for sea.
int32_t TileIndex(const TextMap& map, int c, int r) {
    if (!map.Land(c, r)) return -1;
    // The picture follows from the position only, so both ground files show the same picture on
    // the same tile.
    return static_cast<int32_t>(Hash(c, r, 7u) % kVariants);
}

// Width and height in pixels, then one 32-bit index per tile, row by row. A map of 10 x 5 tiles at
// 62 starts with 620 and 310 and takes 8 + 200 = 208 bytes.
std::vector<uint8_t> GroundFile(const TextMap& map, int tileSize) {
    std::vector<uint8_t> out;
    PutInt32(out, map.columns * tileSize);
    PutInt32(out, map.rows * tileSize);
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c) PutInt32(out, TileIndex(map, c, r));
    return out;
}

// Depth at the corner between tiles (c - 1 .. c, r - 1 .. r): shallow next to
// land, deeper the more water is around it.
uint8_t CornerDepth(const TextMap& map, int c, int r) {
    int water = 0;
    int deep = 0;
    for (int dy = -1; dy <= 0; ++dy) {
        for (int dx = -1; dx <= 0; ++dx) {
            const char t = map.At(c + dx, r + dy);
            water += t != '#' ? 1 : 0;
            deep += t == '=' ? 1 : 0;
        }
    }
    // Any land at the corner keeps the depth at 75 or less. With water all round it starts at 150
    // and gains 25 per deep tile, so two deep tiles give 200 and four give 250.
    if (water < 4) return static_cast<uint8_t>(water * 25);
    return static_cast<uint8_t>(std::min(255, 150 + deep * 25));
}

// Six bytes per tile, row by row: a near-sea flag, a deep-sea flag and the depths at the top left,
// top right, bottom left and bottom right corners. Neighbouring tiles ask for a shared corner by
// the same coordinates, so their depths agree along the edge.
std::vector<uint8_t> HeightFile(const TextMap& map) {
    std::vector<uint8_t> out;
    for (int r = 0; r < map.rows; ++r) {
        for (int c = 0; c < map.columns; ++c) {
            const char t = map.At(c, r);
            // Set for water and for land touching water, diagonals included. Land on the map's rim
            // counts too, since At reads sea outside.
            bool nearSea = t != '#';
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) nearSea = nearSea || map.At(c + dx, r + dy) != '#';
            out.push_back(nearSea ? 1 : 0);
            out.push_back(t == '=' ? 1 : 0);
            out.push_back(CornerDepth(map, c, r));
            out.push_back(CornerDepth(map, c + 1, r));
            out.push_back(CornerDepth(map, c, r + 1));
            out.push_back(CornerDepth(map, c + 1, r + 1));
        }
    }
    return out;
}

// A sheet of 16 land pictures in 64-pixel cells; each picture fills its
// cell's inner 62 pixels and repeats its edge into the 1-pixel frame.
bool WriteSheet(const std::string& path, int sheet) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kSheetSide * kSheetSide * 4));
    for (int cell = 0; cell < 16; ++cell) {
        const int variant = sheet * 16 + cell;
        // One value for the whole picture, so the pictures differ in overall brightness as well as
        // in grain.
        const float tone = Random(variant, 0, 3u);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Cell pixels 0 and 1 both take picture pixel 0, and 62 and 63 both take 61, which
                // forms the repeated frame.
                const int ix = std::clamp(x - 1, 0, 61);
                const int iy = std::clamp(y - 1, 0, 61);
                // Shifting by variant * 62 gives each picture its own stretch of noise. The patch
                // below does the same with blocks of 8 x 8 pixels, eight block columns to a
                // picture.
                const float grain = Random(ix + variant * 62, iy, 11u) * 0.08f;
                const float patch = Random(ix / 8 + variant * 8, iy / 8, 13u) * 0.06f;
                const float g = 0.42f + 0.10f * tone + grain + patch;
                const float red = 0.30f + 0.10f * tone + grain * 0.5f;
                const float blue = 0.16f + grain * 0.3f;
                // Cells run left to right, then down: cell 5 is column 1, row 1, and starts at
                // pixel 64, 64 of the sheet.
                uint8_t* p = &rgba[static_cast<size_t>(((cell / 4 * kCell + y) * kSheetSide + cell % 4 * kCell + x) * 4)];
                p[0] = static_cast<uint8_t>(std::clamp(red, 0.0f, 1.0f) * 255.0f);
                p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
                p[2] = static_cast<uint8_t>(std::clamp(blue, 0.0f, 1.0f) * 255.0f);
                p[3] = 255;
            }
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = kSheetSide;
    png.height = kSheetSide;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without gaps.
    if (png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "mapgen: cannot write %s: %s\n", path.c_str(), png.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mapgen MAPTEXT MAPID OUTDIR\n");
        return 2;
    }
    TextMap map;
    if (!ReadMap(argv[1], map)) {
        std::fprintf(stderr, "mapgen: no map in %s\n", argv[1]);
        return 1;
    }
    const int id = std::atoi(argv[2]);
    // Only the two subfolders are made here, so OUTDIR itself must exist. The results of mkdir are
    // not looked at; a folder that could not be made shows up when the files in it are written.
    const std::string out = argv[3];
    ::mkdir((out + "/map").c_str(), 0755);
    ::mkdir((out + "/newWater").c_str(), 0755);
    const std::string stem = "map" + std::to_string(id);
    bool ok = WriteFile(out + "/" + stem + ".bin", GroundFile(map, 62));
    // With ok on the right the write is tried even after an earlier failure, and one failure is
    // enough to make the exit code 1.
    ok = WriteFile(out + "/" + stem + "_hd.bin", GroundFile(map, 124)) && ok;
    ok = WriteFile(out + "/newWater/" + stem + "_height.bin", HeightFile(map)) && ok;
    // File numbers start at 1: indices 0 to 15 are in sheet 1 and 16 to 31 in sheet 2.
    for (int sheet = 0; sheet < kVariants / 16; ++sheet)
        ok = WriteSheet(out + "/map/" + stem + "_" + std::to_string(sheet + 1) + ".png", sheet) && ok;
    return ok ? 0 : 1;
}
