#pragma once

// The set-up the battle benchmarks share: the generated battle's tables in a
// sealed bundle of the run's own, and a battle host with a data system only.

#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "GeneratedBattle.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "model/IBattleHost.h"

namespace battletest {

// The standard and large-battle tables, then the extra ones, read into `data`.
class CLargeBattleBundle {
    CSealedBundle m_bundle;

public:
    CDataSystem data;

    explicit CLargeBattleBundle(const char* name,
                                std::vector<std::pair<std::string, std::string>> extra = {})
        : m_bundle(name) {
        std::vector<std::pair<std::string, std::string>> tables = StandardBattleTables();
        for (auto& table : LargeBattleTables()) tables.push_back(std::move(table));
        for (auto& table : extra) tables.push_back(std::move(table));
        LoadTablesInOrder(m_bundle, data, tables);
    }
    ~CLargeBattleBundle() { data.Exit(nullptr); }
};

// A battle host that answers only with its data system.
class CDataBattleHost : public IBattleHost {
public:
    CDataSystem* data = nullptr;
    CDataSystem* GetDataSystem() override { return data; }
};

}  // namespace battletest
