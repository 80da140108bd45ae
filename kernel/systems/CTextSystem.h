#pragma once

#include <string>
#include <vector>

#include "IEntity.h"
#include "text/knStringTable.h"

// The system "TextSystem": decides the game's language, loads the string
// tables of that language into one table and the fonts of that language into
// the font registry.
class CTextSystem : public IEntity {
    std::vector<std::string> m_prefixes = {"stringtable_"};
    knStringTable m_table;
    std::vector<std::string> m_tableFiles;

    void BuildTableFiles(const std::string& language);
    // The "Language" setting as a known code; anything else becomes "en" and
    // is written back, so that the setting never names another file.
    std::string ResolveLanguage(CKernel* kernel);

public:
    static constexpr const char* kDefaultLanguage = "en";
    static constexpr const char* kLanguageFile = "locstrings.xml";
    static constexpr const char* kFontResourceFile = "font_resource.xml";

    CTextSystem() = default;
    ~CTextSystem() override = default;

    // Language ("cn" in the edition build, else the setting; with none the one
    // "locstrings.xml" names, or "en"), its string tables and its fonts.
    bool Init(CKernel* kernel) override;
    // Empties the string table and the font registry.
    bool Exit(CKernel* kernel) override;

    // True for the codes that have string tables and fonts: cn, en, ja, ko, tw.
    static bool IsKnownLanguage(const char* code);

    // The text of a key, or the key itself when the table lacks it. The text
    // lives until the table is reloaded.
    const char* GetString(const char* key) const { return m_table.GetString(key); }
    bool HasString(const char* key) const { return m_table.HasString(key); }
    // After "Language" changed: the table files of the new language, loaded
    // at once. The fonts change only at the next start.
    void ReloadStrings();
    // Empties the table and loads every table file into it in order; the
    // result of the last load.
    bool LoadTables();

    const std::vector<std::string>& GetTableFiles() const { return m_tableFiles; }
    knStringTable& GetStringTable() { return m_table; }
};
