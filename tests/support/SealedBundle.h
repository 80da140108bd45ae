#pragma once

// A bundle folder of a run's own: sealed table and definition files under
// data/, read by the data system through the file utilities. The file
// utilities point at the folder for the bundle's lifetime.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CDataSystem;

class CSealedBundle {
    std::filesystem::path m_root;

public:
    // The folder is made under /tmp with the prefix ("mf_kernel_data").
    explicit CSealedBundle(const std::string& prefix = "mf_bundle");
    ~CSealedBundle();
    CSealedBundle(const CSealedBundle&) = delete;
    CSealedBundle& operator=(const CSealedBundle&) = delete;

    const std::filesystem::path& GetRoot() const { return m_root; }

    // "Troop" -> "TroopSettings.json".
    static std::string FileOf(const std::string& table) { return table + "Settings.json"; }
    static std::vector<unsigned char> Seal(const std::string& text);

    // Writes bytes as they stand to data/<file>.
    void WriteRaw(const std::string& file, const std::vector<unsigned char>& bytes) const;
    // Seals the text as data/<file>.
    void WriteSealed(const std::string& file, const std::string& text) const;
    // Seals the JSON text as the table's file ("Troop" -> data/TroopSettings.json).
    void WriteTable(const std::string& table, const std::string& json) const {
        WriteSealed(FileOf(table), json);
    }
    // Seals the XML text as a definition file ("config/def_buffs.xml" -> data/def_buffs.xml).
    void WriteDefinition(const std::string& name, const std::string& xml) const;
};

// Clears the table of the base name and reads it again; false for a name the data
// system has no table of.
bool ReloadTable(CDataSystem& data, const std::string& table);

// Seals each table into the bundle, then reads the written tables in the data
// system's load order.
void LoadTablesInOrder(const CSealedBundle& bundle, CDataSystem& data,
                       const std::vector<std::pair<std::string, std::string>>& tables);
