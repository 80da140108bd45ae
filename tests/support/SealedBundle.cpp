/*
 * Makes a temporary bundle folder, writes sealed files into it and has a data system read them.
 * The constructor points the file utilities at the folder, so a bundle must exist before a table
 * is loaded. The writers all end in WriteRaw, which puts each file under data/.
 */
#include "SealedBundle.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "DataPack.h"
#include "PackedBundle.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"

CSealedBundle::CSealedBundle(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_root = pattern;
    std::filesystem::create_directories(m_root / "data");
    CPackedBundle::Use(m_root.string());
}

CSealedBundle::~CSealedBundle() {
    CPackedBundle::Use("");
    // With an error code, remove_all reports a failed removal without throwing from the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}

std::vector<unsigned char> CSealedBundle::Seal(const std::string& text) {
    return datapack::Seal(std::vector<unsigned char>(text.begin(), text.end()));
}

void CSealedBundle::WriteRaw(const std::string& file, const std::vector<unsigned char>& bytes) const {
    std::ofstream out(m_root / "data" / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CSealedBundle::WriteSealed(const std::string& file, const std::string& text) const {
    WriteRaw(file, Seal(text));
}

void CSealedBundle::WriteDefinition(const std::string& name, const std::string& xml) const {
    // Folders in the name are dropped, so two definitions with the same file name overwrite each
    // other.
    WriteSealed(std::filesystem::path(name).filename().string(), xml);
}

bool ReloadTable(CDataSystem& data, const std::string& table) {
    for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
        if (table == entry.name) {
            (data.*entry.clear)();
            (data.*entry.load)();
            return true;
        }
    }
    return false;
}

void LoadTablesInOrder(const CSealedBundle& bundle, CDataSystem& data,
                       const std::vector<std::pair<std::string, std::string>>& tables) {
    // A table listed twice keeps its last text and is loaded once.
    std::set<std::string> written;
    for (const auto& [table, json] : tables) {
        bundle.WriteTable(table, json);
        written.insert(table);
    }
    for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
        if (written.contains(entry.name)) (data.*entry.load)();
    }
}
