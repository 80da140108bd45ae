#pragma once

#include <memory>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class TextureLoader;

enum class TextureFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class TextureWrap { MirroredRepeat, ClampToEdge, Repeat };

// One texture page of an atlas.
class AtlasPage {
public:
    using DisposeFunction = void (*)(void* rendererObject);

    String name;
    // The page's file: the atlas file's folder plus the page name.
    String texturePath;
    int width = 0;
    int height = 0;
    String format = "RGBA8888";
    TextureFilter minFilter = TextureFilter::Nearest;
    TextureFilter magFilter = TextureFilter::Nearest;
    TextureWrap uWrap = TextureWrap::ClampToEdge;
    TextureWrap vWrap = TextureWrap::ClampToEdge;
    bool pma = false;

private:
    void* m_rendererObject = nullptr;
    DisposeFunction m_dispose = nullptr;

public:
    AtlasPage() = default;
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    void* GetRendererObject() const { return m_rendererObject; }
    DisposeFunction GetDispose() const { return m_dispose; }
    // A different object held before is disposed through its own function.
    void SetRendererObject(void* object, DisposeFunction dispose);
};

// One image of a page. Sizes are pixels; u, v is the top left corner of the
// packed area on the page and u2, v2 the bottom right one.
class AtlasRegion {
public:
    AtlasPage* page = nullptr;
    String name;
    int x = 0;
    int y = 0;
    // The packed image's size before any rotation.
    int width = 0;
    int height = 0;
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
    // Whitespace stripped by the packer: where the packed image sits inside
    // the original one (from its bottom left), and the original's size.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int originalWidth = 0;
    int originalHeight = 0;
    // 0, or 90 when the image is stored turned a quarter clockwise.
    int degrees = 0;
    int index = -1;
};

// The pages and regions of a text ".atlas" file. A file that cannot be read
// gives an atlas without pages.
class Atlas {
    std::vector<std::unique_ptr<AtlasPage>> m_pages;
    std::vector<std::unique_ptr<AtlasRegion>> m_regions;
    TextureLoader* m_textureLoader = nullptr;

    void Parse(const char* begin, const char* end, const String& directory, bool createTexture);

public:
    // Reads the file through the runtime's extension. With createTexture the
    // loader gives every page its texture at once; otherwise the host does it
    // later (the loader is still used to free them).
    Atlas(const String& path, TextureLoader* textureLoader, bool createTexture = true);
    // From text in memory; page files are looked up under directory.
    Atlas(const char* data, int length, const String& directory, TextureLoader* textureLoader,
          bool createTexture = true);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    AtlasRegion* FindRegion(const String& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& GetPages() const { return m_pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& GetRegions() const { return m_regions; }
};

}  // namespace spine
