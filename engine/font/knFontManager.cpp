/*
 * Reads the XML font table into descriptions keyed by name and builds a font from its description
 * when that font is first asked for. LoadFontResource fills the descriptions from one screen
 * section, while AddFont and AddFileFont register further ones at run time. GetFont goes from
 * description to cache and calls MakeFont only on a miss; MakeFont picks the font class by file
 * extension. The screen flags are read during the table load, so they have to be set before it. A
 * later load replaces the descriptions but leaves fonts already cached in place.
 */
#include "font/knFontManager.h"

#include <strings.h>
#include <sys/stat.h>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "font/knFontFNT.h"
#include "font/knFontFreeType.h"
#include "font/knFontIcon.h"
#include "util/StringUtils.h"
#include "xml/CXmlDocument.h"

namespace {

// The system-font entry of the table that serves this platform.
constexpr const char* kSystemFontPlatform = "ios";

knFontDesc ReadDesc(const CXmlNode& node) {
    knFontDesc desc;
    desc.name = node.GetAttrString("name", "");
    // An entry without "file" uses its own name as the file stem.
    desc.file = node.GetAttrString("file", desc.name.c_str());
    desc.extension = node.GetAttrString("ext", "fnt");
    desc.icon = node.GetAttrString("icon", "");
    desc.size = node.GetAttrFloat("size", 0.0f);
    desc.outline = node.GetAttrInt("outline", 0);
    desc.offsetY = node.GetAttrFloat("offsety", 0.0f);
    const CXmlNode::Vec2 space = node.GetAttrVec2("defaultspace", 0.0f, 0.0f);
    desc.charSpacing = space[0];
    desc.lineSpacing = space[1];
    // The struct's own colour is passed as the default, so an absent attribute leaves it as it
    // was.
    desc.defaultColour = node.GetAttrRGBA("defaultcolor", desc.defaultColour);
    desc.shadowColour = node.GetAttrRGBA("shadowcolor", desc.shadowColour);
    const CXmlNode::Vec2 offset = node.GetAttrVec2("shadowoffset", 1.0f, 1.0f);
    desc.shadowOffsetX = offset[0];
    desc.shadowOffsetY = offset[1];
    desc.shadow = node.GetAttrBool("shadow", false);
    desc.perLanguage = node.GetAttrBool("lang", false);
    desc.hdFile = node.GetAttrBool("filehd", false);
    desc.contentScale = node.GetAttrFloat("contentscale", 1.0f);
    desc.fallback = node.GetAttrString("fallback", "");
    return desc;
}

}  // namespace

knFontManager::~knFontManager() = default;

knFontManager& knFontManager::GetInstance() {
    // Never destroyed: fonts hold device textures that must not outlive the device.
    static auto* instance = new knFontManager();
    return *instance;
}

// The old descriptions go before the file is read, so a failed load leaves none, and those added
// by AddFont or AddFileFont are lost too. References and pointers from AddFont and FindDesc end
// here.
bool knFontManager::LoadFontResource(const std::string& file, const std::string& language) {
    m_language = language;
    m_descs.clear();
    CXmlDocument document;
    if (!document.LoadFile(file)) {
        KN_LOG_WARNING("Font: resource %s not read", file.c_str());
        return false;
    }
    const CXmlNode root = document.FindChild(CXmlNode(), "FontResource");
    if (root.IsNull()) {
        KN_LOG_WARNING("Font: resource %s has no FontResource", file.c_str());
        return false;
    }

    const CXmlNode systemFonts = document.FindChild(root, "SysFont");
    for (CXmlNode entry = systemFonts.IsNull() ? CXmlNode() : document.FindChild(systemFonts, nullptr);
         !entry.IsNull(); entry = document.NextElement(entry)) {
        const std::string name = entry.GetAttrString("name", "");
        for (CXmlNode platform = document.FindChild(entry, nullptr); !platform.IsNull();
             platform = document.NextElement(platform)) {
            if (strcasecmp(platform.GetAttrString("platform", ""), kSystemFontPlatform) == 0) {
                m_systemFonts[name] = {platform.GetAttrString("font", ""),
                                       platform.GetAttrString("file", "")};
                // The first matching platform of an entry wins; later ones are not looked at.
                break;
            }
        }
    }

    // A missing screen or resolution section is no error: the load still returns true, with no
    // descriptions.
    const CXmlNode screen = document.FindChild(root, m_largeScreen ? "PAD" : "PHONE");
    const CXmlNode section =
        screen.IsNull() ? CXmlNode() : document.FindChild(screen, m_highResolution ? "HD" : "SD");
    for (CXmlNode node = section.IsNull() ? CXmlNode() : document.FindChild(section, nullptr); !node.IsNull();
         node = document.NextElement(node)) {
        knFontDesc desc = ReadDesc(node);
        if (desc.name.empty()) continue;
        // A name listed twice in the section keeps its last entry.
        m_descs.insert_or_assign(desc.name, std::move(desc));
    }
    return true;
}

const knFontDesc& knFontManager::AddFont(const std::string& name, const std::string& file, bool large) {
    const auto found = m_descs.find(name);
    // A name already known keeps its own file and size; the arguments are ignored. The returned
    // reference survives further insertions, because map nodes do not move.
    if (found != m_descs.end()) return found->second;
    knFontDesc desc;
    desc.name = name;
    desc.file = file;
    desc.extension = "otf";
    desc.size = large ? 42.0f : 21.0f;
    desc.offsetY = -2.0f;
    desc.shadowColour = knPackColour(0, 0, 0, 200);
    return m_descs.emplace(name, std::move(desc)).first->second;
}

std::string knFontManager::AddFileFont(const std::string& path, const std::string& like) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    struct stat info {};
    // The dot must belong to the last path component and have something after it. "/a/b.ttf"
    // splits into "/a/b" and "ttf", while "/a.d/b" is refused because its dot lies before the last
    // slash.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size() ||
        ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::string();
    // A file written anew (renamed over the old one) is another font.
    const std::string name = path + "#" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) +
                             ":" + std::to_string(info.st_size) + "|" + like;
    // The same unchanged file with the same "like" gives the same name, so GetFont finds the font
    // it has already cached.
    if (m_descs.count(name) != 0) return name;
    // Only a FreeType look carries over: a bitmap font has no size to take.
    const knFontDesc* base = FindDesc(like);
    const bool freeType = base != nullptr && base->extension != "fnt" && base->extension != "xml";
    knFontDesc desc = freeType ? *base : knFontDesc();
    // Written as a negation so that zero, a negative size and NaN all get the default.
    if (!(desc.size > 0.0f)) desc.size = kDefaultFileFontSize;
    desc.name = name;
    // MakeFont joins stem, language, dot and extension again. With the language suffix switched
    // off below, the result is exactly the given path.
    desc.file = path.substr(0, dot);
    desc.extension = path.substr(dot + 1);
    desc.perLanguage = false;
    desc.hdFile = false;
    // Lets MakeFont skip its check for bundle names, which is meant for files named by the font
    // table.
    desc.programFile = true;
    m_descs.emplace(name, std::move(desc));
    return name;
}

const knFontDesc* knFontManager::FindDesc(const std::string& name) const {
    const auto found = m_descs.find(name);
    return found != m_descs.end() ? &found->second : nullptr;
}

// Null comes back only for a refused name or a FreeType file that does not open. The results of
// the bitmap and icon loads are not looked at, so those fonts are returned either way.
knRefPtr<knFont> knFontManager::MakeFont(const knFontDesc& desc) {
    // The file comes from the font table: a bundle name only.
    if (!desc.programFile && !IsAcceptedDataName(desc.file, "font resource")) return nullptr;
    // With language "de", both flags set and file "menu", a bitmap font loads "menu_de_hd.fnt".
    // Icon fonts leave out the language, and FreeType fonts leave out "_hd".
    const std::string language = desc.perLanguage && !m_language.empty() ? "_" + m_language : "";
    const std::string hd = desc.hdFile ? "_hd" : "";
    if (desc.extension == "fnt") {
        knRefPtr<knFontFNT> font = knRefPtr<knFontFNT>::Adopt(new knFontFNT());
        font->Load(desc.file + language + hd + ".fnt", desc.contentScale);
        return font;
    }
    if (desc.extension == "xml") {
        knRefPtr<knFontIcon> font = knRefPtr<knFontIcon>::Adopt(new knFontIcon());
        font->Load(desc.file + hd + ".xml", desc.contentScale);
        return font;
    }
    knRefPtr<knFontFreeType> font =
        knRefPtr<knFontFreeType>::Adopt(new knFontFreeType(desc.outline, desc.contentScale));
    if (!font->Open(desc.file + language + "." + desc.extension, desc.size)) return nullptr;
    std::vector<std::string> fallbacks;
    // The list is split at commas and each part is trimmed, so "a, b" adds "a" and then "b".
    ParseStringVector(desc.fallback.c_str(), ",", fallbacks);
    for (const std::string& fallback : fallbacks) font->AddFallback(TrimSpaces(fallback));
    return font;
}

knRefPtr<knFont> knFontManager::GetFont(const std::string& name) {
    const knFontDesc* desc = FindDesc(name);
    if (desc == nullptr) return nullptr;
    // The language is part of the key, so after a language change such a font is made anew while
    // the old one stays cached under its former key.
    const std::string key = desc->perLanguage && !m_language.empty() ? name + "_" + m_language : name;
    const auto cached = m_fonts.find(key);
    if (cached != m_fonts.end()) return cached->second;
    knRefPtr<knFont> font = MakeFont(*desc);
    // A failure is not cached, so the next call tries the file again.
    if (!font) return nullptr;
    font->SetKey(key);
    font->SetDesc(*desc);
    m_fonts.emplace(key, font);
    return font;
}

std::string knFontManager::GetSystemFontName(const std::string& name) const {
    const auto found = m_systemFonts.find(name);
    return found != m_systemFonts.end() ? found->second.font : std::string();
}

void knFontManager::Clear() {
    // The cache lets go of its fonts before FreeType ends, so fonts nobody else holds are
    // destroyed while the library still runs.
    m_fonts.clear();
    knFontFreeType::Shutdown();
    m_descs.clear();
    m_systemFonts.clear();
}
