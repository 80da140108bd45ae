/*
 * Stands in for the game behind the records code: tests set the public fields, run the code, then
 * read the same fields back. Payments lower gold and items, while grants, unlocks and opened
 * stages are only recorded. The fixture pairs this host with a data system that reads its tables
 * from a bundle, so tables are loaded before the code that looks them up runs.
 */
#pragma once

// The expedition and empire record tests: a data system over tables of the
// test's own and a records host whose clock, purse, bag and banks the test sets.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IRecordsHost.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "profile/CBankGeneralInfo.h"

class CFakeRecordsHost : public IRecordsHost {
public:
    int64_t now = 0;
    int serial = 0;
    int gold = 0;
    int invasionScore = 0;
    std::map<int, int> items;
    std::vector<std::unique_ptr<CBankGeneralInfo>> generals;
    std::map<int, int> troopLevels;
    std::set<int> unlockedTroops;
    std::set<int> clearedStages;
    std::vector<int> openedStages;
    std::vector<SBag> granted;

    int64_t GetServerTime() const override { return now; }
    int GetExpeditionSerial() const override { return serial; }
    void SetExpeditionSerial(int value) override { serial = value; }
    int GetInvasionScore() const override { return invasionScore; }
    int GetGold() const override { return gold; }
    // A cost of 0 succeeds and takes nothing, unlike SpendItems, which refuses a count of 0. A
    // refusal leaves the purse as it was.
    bool PayGold(int cost) override {
        if (cost < 0 || gold < cost) return false;
        gold -= cost;
        return true;
    }
    int GetItemCount(int itemId) const override {
        const auto it = items.find(itemId);
        return it != items.end() ? it->second : 0;
    }
    // The check proves that the entry exists, because an absent item counts 0 and count is at
    // least 1, so the subscript below never inserts one.
    bool SpendItems(int itemId, int count) override {
        if (count <= 0 || GetItemCount(itemId) < count) return false;
        items[itemId] -= count;
        return true;
    }
    // Grants are not added to gold or items. A test that spends what it was granted must raise
    // those fields itself.
    void Grant(const SBag& bag) override { granted.push_back(bag); }
    // Appends without clearing out. The pointers stay owned by generals and die with its entries.
    void GetBankGenerals(std::vector<const CBankGeneralInfo*>& out) const override {
        for (const auto& general : generals) out.push_back(general.get());
    }
    bool HasGeneral(int generalId) const override {
        for (const auto& general : generals) {
            if (general->GetGeneralId() == generalId) return true;
        }
        return false;
    }
    int GetTroopLevel(int troopId) const override {
        const auto it = troopLevels.find(troopId);
        return it != troopLevels.end() ? it->second : 0;
    }
    void UnlockTroop(int troopId) override { unlockedTroops.insert(troopId); }
    bool IsStageCleared(int stageId) const override { return clearedStages.count(stageId) != 0; }
    void OpenStage(int stageId) override { openedStages.push_back(stageId); }

    // Gold (type 2) and the count of an item over every grant.
    int GrantedCounter(int type) const {
        int sum = 0;
        for (const SBag& bag : granted) sum += bag.GetCounter(type);
        return sum;
    }
    int GrantedItems(int itemId) const {
        int sum = 0;
        for (const SBag& bag : granted) {
            for (const SIntTriple& item : bag.Items) {
                if (item.Id == itemId) sum += item.Count;
            }
        }
        return sum;
    }
};

// A bundle of the test's own with the tables it writes read into a data system.
class RecordsFixture : public ::testing::Test {
protected:
    // Declared before m_data, so the bundle is destroyed after the data system that reads from it.
    CSealedBundle m_bundle{"mf_records"};
    CDataSystem m_data;
    CFakeRecordsHost m_host;

    void LoadTables(const std::vector<std::pair<std::string, std::string>>& tables) {
        LoadTablesInOrder(m_bundle, m_data, tables);
    }
    void LoadBuffs(const std::string& xml) {
        m_bundle.WriteDefinition("config/def_buffs.xml", xml);
        m_data.LoadBuffSettings();
    }
    void TearDown() override { m_data.Exit(nullptr); }
};
