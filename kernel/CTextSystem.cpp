/*
 * Chooses a language at Init and derives the table file names from it; lookups do not consult
 * those names and return the key itself.
 */
#include "CTextSystem.h"

#include "CEntityProperty.h"
#include "CKernel.h"

void CTextSystem::BuildTableFiles(const std::string& language) {
    m_tableFiles.clear();
    // Prefix "stringtable_" with language "en" gives "stringtable_en.ini".
    for (const std::string& prefix : m_prefixes) m_tableFiles.push_back(prefix + language + ".ini");
}

bool CTextSystem::Init(CKernel* kernel) {
    if (kernel == nullptr) return false;
    std::string language = kernel->GetEdition() == 1 ? "cn" : kernel->GetSettings().GetString("Language");
    if (language.empty()) {
        language = "en";
        // Without a settings entity "en" is still used, but not stored.
        if (CEntityProperty* property = kernel->GetProperty())
            property->SetValue("Language", language.c_str());
    }
    BuildTableFiles(language);
    return true;
}

bool CTextSystem::Exit(CKernel* /*kernel*/) { return true; }

// The returned pointer is the caller's own key, so it lives no longer than that.
const char* CTextSystem::GetString(const char* key) const { return key != nullptr ? key : ""; }

void CTextSystem::ReloadStrings() {
    if (m_kernel == nullptr) return;
    BuildTableFiles(m_kernel->GetSettings().GetString("Language"));
}
