#pragma once

// A bundle folder of its own for a test: sealed table files under data/, read
// by the data system through the file utilities.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataPack.h"
#include "data/CDataSystem.h"
#include "file/knFileUtilsLinux.h"

class CTableBundle {
    std::filesystem::path m_root;

public:
    CTableBundle() {
        char pattern[] = "/tmp/mf_kernel_data_XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        m_root = pattern;
        std::filesystem::create_directories(m_root / "data");
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
    }

    ~CTableBundle() {
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    CTableBundle(const CTableBundle&) = delete;
    CTableBundle& operator=(const CTableBundle&) = delete;

    static std::string FileOf(const std::string& table) { return table + "Settings.json"; }

    // Writes bytes as they stand to data/<file>.
    void WriteRaw(const std::string& file, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(m_root / "data" / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<unsigned char> Seal(const std::string& text) {
        return datapack::Seal(std::vector<unsigned char>(text.begin(), text.end()));
    }

    // Seals the JSON text as the table's file ("Troop" -> data/TroopSettings.json).
    void WriteTable(const std::string& table, const std::string& json) const {
        WriteRaw(FileOf(table), Seal(json));
    }

    // Seals the XML text as a definition file ("config/def_buffs.xml" -> data/def_buffs.xml).
    void WriteDefinition(const std::string& name, const std::string& xml) const {
        WriteRaw(std::filesystem::path(name).filename().string(), Seal(xml));
    }
};

// The reader and release of a table by its base name.
inline const CDataSystem::STableEntry* FindTableEntry(const std::string& name) {
    for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

// A data system over a bundle of its own; Load writes one table and reads it.
class DataTablesTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CDataSystem m_data;

    void Load(const std::string& table, const std::string& json) {
        m_bundle.WriteTable(table, json);
        const CDataSystem::STableEntry* entry = FindTableEntry(table);
        ASSERT_NE(entry, nullptr) << table;
        (m_data.*entry->load)();
    }

    void TearDown() override { m_data.Exit(nullptr); }
};
