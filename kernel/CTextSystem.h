#pragma once

#include <string>
#include <vector>

#include "IEntity.h"

// The system "TextSystem": picks the language and serves the texts of its
// string tables. The string tables themselves are not read yet, so every key
// reads as itself.
class CTextSystem : public IEntity {
    std::vector<std::string> m_prefixes = {"stringtable_"};
    std::vector<std::string> m_tableFiles;

    void BuildTableFiles(const std::string& language);

public:
    CTextSystem() = default;
    ~CTextSystem() override = default;

    // Language from the setting "Language" ("cn" in the edition build); with
    // none yet "en", written back through the settings entity.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // The text of a key, or the key itself when the table lacks it.
    const char* GetString(const char* key) const;
    // After "Language" changed: the table files of the new language.
    void ReloadStrings();
    const std::vector<std::string>& GetTableFiles() const { return m_tableFiles; }
};
