/*
 * Keeps the game's settings in the kernel's variable table and the lasting part of them in a file
 * written in AES mode. One table of defaults drives it all: Init adds its rows, loading takes over
 * only the stored rows whose types match, and saving serialises those same rows. SaveSettings
 * compares that form with the one remembered from the last load or save, so unchanged settings
 * cost no write. A file refused on loading is moved aside before a new one takes its place.
 */
#include "save/CEntityProperty.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CKernel.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "save/CSaveContainer.h"
#include "util/CVarSet.h"

namespace {

using Table = CVariableTable;

// Each row gives the name, the type, the int, float and text defaults, and whether the setting is
// saved. Only the default that fits the type is read. Rows ending in false start from their
// default at every Init.
const std::vector<SPropertyDefault> kDefaults = {
    {"Language", Table::kTypeString, 0, 0.0f, "", true},
    {"MusicVol", Table::kTypeInt, 50, 0.0f, nullptr, true},
    {"SoundVol", Table::kTypeInt, 50, 0.0f, nullptr, true},
    {"GameSpeed", Table::kTypeInt, 1, 0.0f, nullptr, true},
    {"GameEffect", Table::kTypeInt, 0, 0.0f, nullptr, true},
    {"Hsl", Table::kTypeInt, 0, 0.0f, nullptr, true},
    {"AreaGrid", Table::kTypeInt, 1, 0.0f, nullptr, true},
    {"LegionSize", Table::kTypeInt, 1, 0.0f, nullptr, true},
    {"FirstBegin", Table::kTypeInt, 1, 0.0f, nullptr, true},
    {"ShowAgreement", Table::kTypeInt, 1, 0.0f, nullptr, true},
    {"PlayerName", Table::kTypeString, 0, 0.0f, "", true},
    {"PlayerId", Table::kTypeString, 0, 0.0f, "", true},
    {"CheckPassed", Table::kTypeInt, 0, 0.0f, nullptr, false},
    {"LastRootSeed", Table::kTypeInt, 0, 0.0f, nullptr, false},
    {"MsgBoxId", Table::kTypeInt, 0, 0.0f, nullptr, false},
    {"DiplomacyPlan", Table::kTypeInt, 0, 0.0f, nullptr, false},
};

}  // namespace

const std::vector<SPropertyDefault>& CEntityProperty::GetDefaults() { return kDefaults; }

// A null name or one outside the table counts as not stored.
bool CEntityProperty::IsStored(const char* name) {
    if (name == nullptr) return false;
    for (const SPropertyDefault& row : kDefaults) {
        if (std::strcmp(row.name, name) == 0) return row.stored;
    }
    return false;
}

bool CEntityProperty::Init(CKernel* kernel) {
    if (kernel == nullptr) return false;
    CVariableTable& settings = kernel->GetSettings();
    for (const SPropertyDefault& row : kDefaults) {
        switch (row.type) {
            case Table::kTypeInt:
                settings.Add(row.name, row.type, &row.intValue);
                break;
            case Table::kTypeFloat:
                settings.Add(row.name, row.type, &row.floatValue);
                break;
            case Table::kTypeString:
                settings.Add(row.name, row.type, row.text);
                break;
            default:
                break;
        }
    }
    // Must follow the loop: loading only overwrites settings that already exist with the right
    // type. The result is ignored because a missing or refused file simply leaves the defaults in
    // force.
    LoadSettings();
    return true;
}

bool CEntityProperty::Exit(CKernel* /*kernel*/) { return true; }

bool CEntityProperty::SetValue(const char* name, int value) {
    // The type must match exactly, without conversion: an int offered to the string setting
    // "Language" is refused and nothing is marked.
    if (m_kernel == nullptr || m_kernel->GetSettings().GetType(name) != Table::kTypeInt) return false;
    m_kernel->GetSettings().SetInt(name, value);
    // Marked even when the value is the same as before, so the next save writes the file.
    m_changed = true;
    return true;
}

bool CEntityProperty::SetValue(const char* name, float value) {
    if (m_kernel == nullptr || m_kernel->GetSettings().GetType(name) != Table::kTypeFloat) return false;
    m_kernel->GetSettings().SetFloat(name, value);
    m_changed = true;
    return true;
}

bool CEntityProperty::SetValue(const char* name, const char* text) {
    if (m_kernel == nullptr || text == nullptr ||
        m_kernel->GetSettings().GetType(name) != Table::kTypeString) {
        return false;
    }
    m_kernel->GetSettings().SetString(name, text);
    m_changed = true;
    return true;
}

std::string CEntityProperty::GetPath() const {
    return knFileUtils::GetInstance()->GetWritablePath(m_fileName);
}

// Serialises in table order, so equal settings give equal bytes and two forms can be compared
// directly. Callers check m_kernel first; it is used here unchecked.
std::vector<unsigned char> CEntityProperty::BuildStoredForm() const {
    CVarSet set;
    for (const SPropertyDefault& row : kDefaults) {
        if (row.stored) m_kernel->GetSettings().Serialize(set, row.name);
    }
    return std::vector<unsigned char>(set.GetBuffer(), set.GetBuffer() + set.GetSize());
}

bool CEntityProperty::LoadSettings() {
    if (m_kernel == nullptr) return false;
    const std::string path = GetPath();
    std::vector<unsigned char> plain;
    std::string reason;
    const CSaveContainer::EReadResult result =
        CSaveContainer::ReadSaved(path, plain, CSaveContainer::kModeAes, reason);
    // A missing file is not a refusal: m_refused stays as it was and a later save can create the
    // file.
    if (result == CSaveContainer::EReadResult::kMissing) return false;
    if (result == CSaveContainer::EReadResult::kRefused) {
        KN_LOG_WARNING("Property: %s refused (%s), keeping the defaults", m_fileName.c_str(), reason.c_str());
        // Makes the next save move this file aside instead of writing over it.
        m_refused = true;
        return false;
    }

    // Read into a table of its own: only the stored settings, with their own
    // types, are taken over, whatever else the file holds.
    CVariableTable stored;
    if (stored.Deserialize(plain.data(), static_cast<int>(plain.size())) < 0) {
        KN_LOG_WARNING("Property: %s refused (damaged settings), keeping the defaults", m_fileName.c_str());
        m_refused = true;
        return false;
    }
    m_refused = false;
    CVariableTable& settings = m_kernel->GetSettings();
    for (const SPropertyDefault& row : kDefaults) {
        // For example, a file holding "MusicVol" as a string leaves the volume at 50, and a
        // "MsgBoxId" found in the file is ignored because its row is not stored.
        if (!row.stored || stored.GetType(row.name) != row.type || settings.GetType(row.name) != row.type)
            continue;
        switch (row.type) {
            case Table::kTypeInt:
                settings.SetInt(row.name, stored.GetInt(row.name));
                break;
            case Table::kTypeFloat:
                settings.SetFloat(row.name, stored.GetFloat(row.name));
                break;
            case Table::kTypeString:
                settings.SetString(row.name, stored.GetString(row.name));
                break;
            default:
                break;
        }
    }
    // Taken from the live settings after the merge, not from the file. If the file lacks
    // "AreaGrid", its default 1 is already part of this baseline and does not by itself cause a
    // save.
    m_savedBytes = BuildStoredForm();
    m_changed = false;
    return true;
}

bool CEntityProperty::IsChanged() const {
    return m_kernel != nullptr && (m_changed || BuildStoredForm() != m_savedBytes);
}

bool CEntityProperty::SaveSettings() {
    if (m_kernel == nullptr) return false;
    // Settings also change through the kernel's setters, which do not mark
    // them: compare the stored form as well.
    std::vector<unsigned char> bytes = BuildStoredForm();
    if (!m_changed && bytes == m_savedBytes) return true;
    const std::string path = GetPath();
    if (path.empty()) {
        KN_LOG_WARNING("Property: no writable folder for %s", m_fileName.c_str());
        return false;
    }
    // The old file has to be out of the way before the write. If it cannot be moved, nothing is
    // written and m_refused stays set, so the next save that has something to write tries the move
    // again.
    if (m_refused && !MoveRefusedAside(path)) return false;
    if (!CSaveContainer::WriteFile(path, bytes.data(), bytes.size(), CSaveContainer::kModeAes)) {
        KN_LOG_WARNING("Property: %s not saved, the old file stays", m_fileName.c_str());
        return false;
    }
    // The baseline and the mark change only after a successful write; a failed save therefore
    // still counts as changed and is retried by the next call.
    m_savedBytes = std::move(bytes);
    m_changed = false;
    return true;
}

// Renames the refused file by adding kRefusedSuffix to its path, which keeps its contents. Returns
// false only when the file could not be moved and may still be there.
bool CEntityProperty::MoveRefusedAside(const std::string& path) {
    const std::string aside = path + kRefusedSuffix;
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        KN_LOG_INFO("Property: the refused %s is kept as %s%s", m_fileName.c_str(), m_fileName.c_str(),
                    kRefusedSuffix);
    } else if (errno != ENOENT) {
        KN_LOG_WARNING("Property: cannot move the refused %s aside (%s), not saving over it",
                       m_fileName.c_str(), std::strerror(errno));
        return false;
    }
    m_refused = false;
    return true;
}
