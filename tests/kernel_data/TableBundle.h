#pragma once

// The data-table fixtures: a bundle of the test's own and a data system over it.

#include <gtest/gtest.h>

#include <string>

#include "SealedBundle.h"
#include "data/CDataSystem.h"

// A bundle folder of the test's own (tables sealed under data/).
class CTableBundle : public CSealedBundle {
public:
    CTableBundle() : CSealedBundle("mf_kernel_data") {}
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
