/*
 * Reads a text atlas into pages and regions and ties each page to its texture. Both constructors
 * pass the text and a folder prefix to Parse, which goes through it line by line, hands a page to
 * the texture loader once its own entries are read, and computes a region's texture coordinates
 * once the region ends. Regions point to pages owned by the same atlas, so they are valid only as
 * long as it lives. The loader is used again on destruction and must outlive the atlas.
 */
#include "spine/runtime/Atlas.h"

#include <cstdlib>
#include <cstring>

#include "base/knLog.h"
#include "spine/runtime/SpineExtension.h"
#include "spine/runtime/TextureLoader.h"

namespace spine {

AtlasPage::~AtlasPage() {
    if (m_rendererObject != nullptr && m_dispose != nullptr) m_dispose(m_rendererObject);
}

// Disposes the old object unless the same one is set again, which would otherwise be destroyed
// while still in use. The new dispose function replaces the old one in either case.
void AtlasPage::SetRendererObject(void* object, DisposeFunction dispose) {
    if (m_rendererObject != nullptr && m_rendererObject != object && m_dispose != nullptr) {
        m_dispose(m_rendererObject);
    }
    m_rendererObject = object;
    m_dispose = dispose;
}

namespace {

// A view into the text being parsed; it owns nothing, so Text makes the copy that outlasts the
// buffer.
struct Line {
    const char* begin = nullptr;
    const char* end = nullptr;
    bool Empty() const { return begin == end; }
    String Text() const { return String(begin, end); }
};

// Includes the carriage return, so lines ending in CR LF read the same as those ending in LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Line Trim(const char* begin, const char* end) {
    while (begin < end && IsSpace(*begin)) ++begin;
    while (end > begin && IsSpace(end[-1])) --end;
    return {begin, end};
}

// Splits "key: a,b,c" into the key and up to four values.
struct Entry {
    String key;
    // Texts at or beyond count may be left over from an earlier line, as one Entry is reused for
    // the whole parse.
    String values[4];
    int count = 0;

    // Values beyond a million pixels are taken as damage and give the fallback.
    int Int(int i, int fallback = 0) const {
        if (i >= count) return fallback;
        // Text that isn't a number gives 0, not the fallback. The range is checked while the value
        // is still a long, before it is narrowed.
        const long value = std::strtol(values[i].c_str(), nullptr, 10);
        return value >= -1000000 && value <= 1000000 ? static_cast<int>(value) : fallback;
    }
};

// "bounds: 2, 4, 60, 30" gives the key "bounds" and four trimmed values; a fifth would be dropped.
// False means the line has no colon, which Parse takes as a region name.
bool ParseEntry(const Line& line, Entry& entry) {
    const char* colon = static_cast<const char*>(std::memchr(line.begin, ':', line.end - line.begin));
    if (colon == nullptr) return false;
    entry.key = Trim(line.begin, colon).Text();
    entry.count = 0;
    const char* p = colon + 1;
    // The end itself is allowed, so "key:" still yields one empty value. That is why callers may
    // read values[0] without checking count.
    while (p <= line.end && entry.count < 4) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', line.end - p));
        const char* stop = comma != nullptr ? comma : line.end;
        entry.values[entry.count++] = Trim(p, stop).Text();
        if (comma == nullptr) break;
        p = comma + 1;
    }
    return true;
}

struct FilterName {
    const char* name;
    TextureFilter filter;
};
constexpr FilterName kFilters[] = {
    {"Nearest", TextureFilter::Nearest},
    {"Linear", TextureFilter::Linear},
    {"MipMap", TextureFilter::MipMap},
    {"MipMapNearestNearest", TextureFilter::MipMapNearestNearest},
    {"MipMapLinearNearest", TextureFilter::MipMapLinearNearest},
    {"MipMapNearestLinear", TextureFilter::MipMapNearestLinear},
    {"MipMapLinearLinear", TextureFilter::MipMapLinearLinear},
};

// The match is exact, including case; an unknown name gives Nearest.
TextureFilter FilterOf(const String& name) {
    for (const FilterName& row : kFilters) {
        if (name == row.name) return row.filter;
    }
    return TextureFilter::Nearest;
}

// Gives a finished region its texture coordinates.
void FinishRegion(AtlasRegion& region) {
    // Without an original size the region counts as untrimmed, and its own size is used.
    if (region.originalWidth == 0 && region.originalHeight == 0) {
        region.originalWidth = region.width;
        region.originalHeight = region.height;
    }
    // Width and height are those of the upright image, so a quarter turn swaps them on the page. A
    // 64 by 32 region turned by 90 at (64, 32) on a 256 by 128 page covers 32 by 64 there, giving
    // u 0.25, v 0.25, u2 0.375 and v2 0.75.
    const int packedWidth = region.degrees == 90 ? region.height : region.width;
    const int packedHeight = region.degrees == 90 ? region.width : region.height;
    const AtlasPage& page = *region.page;
    // Leaving here avoids a division by zero and keeps the coordinates the region already had.
    if (page.width <= 0 || page.height <= 0) {
        KN_LOG_WARNING("Spine: atlas page %s has no size; region %s has no texture area", page.name.c_str(),
                       region.name.c_str());
        return;
    }
    const float w = static_cast<float>(page.width);
    const float h = static_cast<float>(page.height);
    region.u = static_cast<float>(region.x) / w;
    region.v = static_cast<float>(region.y) / h;
    region.u2 = static_cast<float>(region.x + packedWidth) / w;
    region.v2 = static_cast<float>(region.y + packedHeight) / h;
}

}  // namespace

Atlas::Atlas(const String& path, TextureLoader* textureLoader, bool createTexture)
    : m_textureLoader(textureLoader) {
    int length = 0;
    SpineExtension* extension = SpineExtension::GetInstance();
    char* data = extension->ReadFile(path, &length);
    if (data == nullptr) {
        KN_LOG_WARNING("Spine: cannot read atlas %s", path.c_str());
        return;
    }
    // The slash is kept, so "ui/hero.atlas" gives "ui/" and a page name can be appended directly.
    // A path without a slash gives an empty prefix.
    const String::size_type slash = path.find_last_of('/');
    const String directory = slash == String::npos ? String() : path.substr(0, slash + 1);
    Parse(data, data + length, directory, createTexture);
    // The buffer can go now, because Parse copied the names and values it keeps.
    extension->Free(data);
}

// The data stays with the caller and is not needed after construction. Null or empty data gives an
// atlas without pages.
Atlas::Atlas(const char* data, int length, const String& directory, TextureLoader* textureLoader,
             bool createTexture)
    : m_textureLoader(textureLoader) {
    if (data != nullptr && length > 0) {
        String folder = directory;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        Parse(data, data + length, folder, createTexture);
    }
}

Atlas::~Atlas() {
    // Textures given without a dispose function go back through the loader;
    // the others are disposed by their pages.
    for (auto& page : m_pages) {
        void* texture = page->GetRendererObject();
        if (texture != nullptr && page->GetDispose() == nullptr && m_textureLoader != nullptr) {
            // Clears the page first, so it no longer refers to the texture that the loader is
            // about to unload.
            page->SetRendererObject(nullptr, nullptr);
            m_textureLoader->Unload(texture);
        }
    }
    // Regions go before the pages they point to.
    m_regions.clear();
    m_pages.clear();
}

// A blank line ends a page, the next line names a new one, and from there a line without a colon
// starts a region. Entries belong to the open region or, before the first region, to the page.
void Atlas::Parse(const char* begin, const char* end, const String& directory, bool createTexture) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool pageOpen = false;  // the page's own entries are still being read
    // Loading waits until the page's entries are read, so the loader sees its size, filters and
    // wrapping. Clearing pageOpen makes later calls harmless, so a page is loaded once however
    // many regions follow.
    auto closePage = [&]() {
        if (pageOpen && createTexture && m_textureLoader != nullptr) {
            m_textureLoader->Load(*page, page->texturePath);
        }
        pageOpen = false;
    };
    auto closeRegion = [&]() {
        if (region != nullptr) FinishRegion(*region);
        region = nullptr;
    };

    Entry entry;
    for (const char* p = begin; p < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (lineEnd == nullptr) lineEnd = end;
        const Line line = Trim(p, lineEnd);
        p = lineEnd + 1;

        // Several blank lines in a row do no harm, since both closers then have nothing left to
        // do.
        if (line.Empty()) {
            closeRegion();
            closePage();
            page = nullptr;
            continue;
        }
        // Tested before ParseEntry, so a page name may contain a colon.
        if (page == nullptr) {
            m_pages.push_back(std::make_unique<AtlasPage>());
            page = m_pages.back().get();
            page->name = line.Text();
            page->texturePath = directory + page->name;
            pageOpen = true;
            continue;
        }
        if (!ParseEntry(line, entry)) {
            closeRegion();
            closePage();
            m_regions.push_back(std::make_unique<AtlasRegion>());
            region = m_regions.back().get();
            region->page = page;
            region->name = line.Text();
            continue;
        }
        // "size" occurs for pages and regions alike; whether a region is open decides which one it
        // sets.
        if (region == nullptr) {
            if (entry.key == "size") {
                page->width = entry.Int(0);
                page->height = entry.Int(1);
            } else if (entry.key == "format") {
                page->format = entry.values[0];
            } else if (entry.key == "filter") {
                page->minFilter = FilterOf(entry.values[0]);
                // A single filter name serves for both minifying and magnifying.
                page->magFilter = FilterOf(entry.count > 1 ? entry.values[1] : entry.values[0]);
            } else if (entry.key == "repeat") {
                // The letters are looked for separately, so "xy" repeats both ways, and a value
                // with neither letter leaves the wrapping unchanged.
                const String& value = entry.values[0];
                if (value.find('x') != String::npos) page->uWrap = TextureWrap::Repeat;
                if (value.find('y') != String::npos) page->vWrap = TextureWrap::Repeat;
            } else if (entry.key == "pma") {
                page->pma = entry.values[0] == "true";
            }
            continue;
        }
        // Sets in one line what "xy" and "size" set in two; if both forms occur, the later line
        // wins.
        if (entry.key == "bounds") {
            region->x = entry.Int(0);
            region->y = entry.Int(1);
            region->width = entry.Int(2);
            region->height = entry.Int(3);
        } else if (entry.key == "xy") {
            region->x = entry.Int(0);
            region->y = entry.Int(1);
        } else if (entry.key == "size") {
            region->width = entry.Int(0);
            region->height = entry.Int(1);
        } else if (entry.key == "offsets") {
            region->offsetX = static_cast<float>(entry.Int(0));
            region->offsetY = static_cast<float>(entry.Int(1));
            region->originalWidth = entry.Int(2);
            region->originalHeight = entry.Int(3);
        } else if (entry.key == "offset") {
            region->offsetX = static_cast<float>(entry.Int(0));
            region->offsetY = static_cast<float>(entry.Int(1));
        } else if (entry.key == "orig") {
            region->originalWidth = entry.Int(0);
            region->originalHeight = entry.Int(1);
        } else if (entry.key == "rotate") {
            const String& value = entry.values[0];
            // Accepts words as well as degrees; other text reads as 0 and leaves the region
            // unturned.
            const int degrees = value == "true" ? 90 : value == "false" ? 0 : entry.Int(0);
            if (degrees != 0 && degrees != 90) {
                KN_LOG_WARNING("Spine: region %s turned by %d degrees is drawn unturned",
                               region->name.c_str(), degrees);
            }
            region->degrees = degrees == 90 ? 90 : 0;
        } else if (entry.key == "index") {
            region->index = entry.Int(0, -1);
        }
    }
    // The text may end without a blank line, and the last region would then lack its texture
    // coordinates, or a page without regions its texture.
    closeRegion();
    closePage();
}

// Searches in file order, so the first of several regions with the same name is returned, and null
// if none matches.
AtlasRegion* Atlas::FindRegion(const String& name) const {
    for (const auto& region : m_regions) {
        if (region->name == name) return region.get();
    }
    return nullptr;
}

}  // namespace spine
