/*
 * Settles on one of five language codes and loads that language's strings and fonts. Init resolves
 * the code, builds the table file names from it, fills the table and then loads the fonts.
 * ReloadStrings repeats all but the font step, so the two can differ in language until the next
 * Init.
 */
#include "systems/CTextSystem.h"

#include <cstring>

#include "save/CEntityProperty.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "font/knFontManager.h"
#include "graphics/knGraphics.h"

namespace {

constexpr const char* kLanguages[] = {"cn", "en", "ja", "ko", "tw"};

}  // namespace

bool CTextSystem::IsKnownLanguage(const char* code) {
    // strcmp must not be given a null pointer.
    if (code == nullptr) return false;
    for (const char* known : kLanguages) {
        if (std::strcmp(code, known) == 0) return true;
    }
    return false;
}

std::string CTextSystem::ResolveLanguage(CKernel* kernel) {
    // Kept unchanged beside the working value so that the end of the method can tell whether a
    // write is needed.
    const std::string stored = kernel->GetSettings().GetString("Language");
    // Edition 1 overrides the stored setting, which is then rewritten as "cn".
    std::string language = kernel->GetEdition() == 1 ? "cn" : stored;
    if (language.empty()) {
        knStringTable start;
        const bool named = start.Load(kLanguageFile, false) && start.HasString("language");
        language = named ? start.GetString("language") : kDefaultLanguage;
    }
    if (!IsKnownLanguage(language.c_str())) {
        KN_LOG_WARNING("Text: unknown language \"%.16s\", using %s", language.c_str(), kDefaultLanguage);
        language = kDefaultLanguage;
    }
    // A stored "fr" is replaced by "en" and written; a stored "ja" passes through without a write.
    // The property object is preferred, and the settings are written directly only when there is
    // none.
    if (language != stored) {
        if (CEntityProperty* property = kernel->GetProperty()) {
            property->SetValue("Language", language.c_str());
        } else {
            kernel->GetSettings().SetString("Language", language.c_str());
        }
    }
    return language;
}

void CTextSystem::BuildTableFiles(const std::string& language) {
    m_tableFiles.clear();
    // With the prefix "stringtable_" and the language "ja" this gives "stringtable_ja.ini".
    for (const std::string& prefix : m_prefixes) m_tableFiles.push_back(prefix + language + ".ini");
}

bool CTextSystem::Init(CKernel* kernel) {
    if (kernel == nullptr) return false;
    const std::string language = ResolveLanguage(kernel);
    BuildTableFiles(language);
    LoadTables();
    knFontManager& fonts = knFontManager::GetInstance();
    fonts.SetLargeScreen(kernel->GetScreen().tablet);
    fonts.SetHighResolution(knGraphics::GetContentScale() >= 2.0f);
    fonts.LoadFontResource(kFontResourceFile, language);
    return true;
}

bool CTextSystem::Exit(CKernel* /*kernel*/) {
    m_table.Clear();
    knFontManager::GetInstance().Clear();
    return true;
}

void CTextSystem::ReloadStrings() {
    // Without a kernel there is no setting to read, so the current strings stay.
    if (m_kernel == nullptr) return;
    BuildTableFiles(ResolveLanguage(m_kernel));
    LoadTables();
}

bool CTextSystem::LoadTables() {
    m_table.Clear();
    bool loaded = false;
    for (const std::string& file : m_tableFiles) loaded = m_table.Load(file.c_str(), true);
    return loaded;
}
