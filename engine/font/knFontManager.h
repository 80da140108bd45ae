#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "font/knFont.h"
#include "font/knFontDesc.h"

// The process-wide font registry: the descriptions of the font resource
// table, and the fonts made from them by name on first use. Main thread only.
class knFontManager {
public:
    static constexpr float kDefaultFileFontSize = 21.0f;

    struct SSystemFont {
        std::string font;
        std::string file;
    };

private:
    std::map<std::string, knFontDesc> m_descs;
    // The cache's own reference to every font it made.
    std::unordered_map<std::string, knRefPtr<knFont>> m_fonts;
    std::string m_language;
    std::map<std::string, SSystemFont> m_systemFonts;
    bool m_largeScreen = false;
    bool m_highResolution = false;

    knRefPtr<knFont> MakeFont(const knFontDesc& desc);

public:
    knFontManager() = default;
    ~knFontManager();
    knFontManager(const knFontManager&) = delete;
    knFontManager& operator=(const knFontManager&) = delete;

    static knFontManager& GetInstance();

    // Pick the table's "PAD" / "PHONE" and "HD" / "SD" sections.
    void SetLargeScreen(bool large) { m_largeScreen = large; }
    void SetHighResolution(bool high) { m_highResolution = high; }

    // Stores the language and replaces the descriptions by the table's.
    // False when the table cannot be read.
    bool LoadFontResource(const std::string& file, const std::string& language);
    // A FreeType description with the code's defaults, unless the name exists.
    const knFontDesc& AddFont(const std::string& name, const std::string& file, bool large);
    // The name of a FreeType font from a file the program names (a path with
    // its extension, as a font stored in the writable folder), drawn as the
    // font "like" is (size, colours, spacing, fallbacks); the code's size
    // without it. The name follows the file: one written anew over the path
    // is another font. "" when no regular file is there.
    std::string AddFileFont(const std::string& path, const std::string& like);
    // The font of that name, shared with the cache, or null without a
    // description or when a FreeType file cannot be opened. A font whose
    // last user went stays cached until Clear.
    knRefPtr<knFont> GetFont(const std::string& name);
    // The system font name of the entry, "" when there is none.
    std::string GetSystemFontName(const std::string& name) const;
    // Drops the cache's fonts, ends FreeType and forgets the descriptions.
    // A font still in use lives on with its holders, without its faces.
    void Clear();

    const knFontDesc* FindDesc(const std::string& name) const;
    const std::string& GetLanguage() const { return m_language; }
    bool IsCached(const std::string& key) const { return m_fonts.count(key) != 0; }
};
