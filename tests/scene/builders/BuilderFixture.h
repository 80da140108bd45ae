/*
 * Runs builder tests on a kernel with small fixed tables and a fake player. SetUp calls Start,
 * which creates the harness, registers the player under "Multiplayer" and then writes the JSON
 * texts into a temporary bundle, reloads those tables and links them. A test then gives the player
 * generals, sets strings and opens a form, and reads the rewards asked for from the player's list.
 * Extra systems must be in creators before Start, because the harness takes them when it is built.
 * The kernel and player pointers last only until the harness is replaced.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CKernel.h"
#include "CSceneBase.h"
#include "PackedBundle.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "ports/IActivities.h"
#include "ports/IMultiplayer.h"
#include "ports/IPlayerBanks.h"
#include "profile/CGeneralBank.h"
#include "profile/CTroopBank.h"
#include "systems/CTextSystem.h"

// The player as the builders see it: banks of the test's own and the bags
// the reward pop-up was asked to show.
class CFakePlayer : public IMultiplayer, public IPlayerBanks {
public:
    CGeneralBank generals;
    CTroopBank troops;
    // Each bag is copied here in the order of the calls, and no pop-up is opened.
    std::vector<SBag> shown;
    // When false, both bank getters return null, which is how a test plays the case of no loaded
    // player.
    bool hasPlayer = true;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void InitPlayerCorps() override {}
    void UpdatePlayerCorps(float /*dt*/) override {}
    const CGeneralBank* GetGeneralBank() const override { return hasPlayer ? &generals : nullptr; }
    const CTroopBank* GetTroopBank() const override { return hasPlayer ? &troops : nullptr; }
    void ShowBagReward(const SBag& bag) override { shown.push_back(bag); }
};

// The fixture registers only the player, so a test that needs activities adds this entity itself.
class CFakeActivities : public IEntity, public IActivities {
public:
    std::vector<SRecord> records;
    std::vector<int> open;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // Both ends of the range count: 10 to 20 takes codes 10 and 20 but not 21. Matches are
    // appended, and what out already holds stays.
    void CollectActivities(int low, int high, std::vector<SRecord>& out) const override {
        for (const SRecord& record : records) {
            if (record.code >= low && record.code <= high) out.push_back(record);
        }
    }
    // Looks only at the open list. A record alone does not make its activity open, so a test fills
    // both when it needs both.
    bool IsActivityOpen(int code) const override {
        for (int each : open) {
            if (each == code) return true;
        }
        return false;
    }
};

// The fixture tables of the builder tests, in the data system's file form.
namespace builder_tables {

// Item 5101 at level 2 leads through NextId to 5102 at level 3, which ends the chain; 5201 has the
// same level but no successor. Ids 1012 and 3 also occur as a general and a troop in the tables
// below.
inline const char* const kItems = R"([
  {"Id": 1001, "Category": 0, "Quality": 4},
  {"Id": 1002, "Category": 0, "Quality": 3},
  {"Id": 1012, "Category": 3, "Quality": 3},
  {"Id": 3, "Category": 2, "Quality": 2},
  {"Id": 5001, "Category": 0, "Quality": 4, "Icon": "sword_01"},
  {"Id": 5003, "Category": 0, "Quality": 2},
  {"Id": 5101, "Category": 1, "Level": 2, "Quality": 2, "NextId": 5102},
  {"Id": 5102, "Category": 1, "Level": 3, "Quality": 2},
  {"Id": 5201, "Category": 1, "Level": 2, "Quality": 2},
  {"Id": 5301, "Category": 0, "Quality": 1, "Icon": "../secret"}
])";

// The rows refer to each other and to other tables: 13 has 12 as its base, and 12 names title 1
// and troop 3. Generals 21 and 22 share ability 50 but differ in quality, 2 against 4.
inline const char* const kGenerals = R"([
  {"Id": 12, "Type": 1, "Text": "gen_twelve", "Icon": "g12", "Quality": 3, "Level": 1, "TitleId": 1,
   "Abilities": [10, 20, 30, 40], "Advantages": [1, 2, 3, 4, 5, 1], "RuneType": 2, "FitTroopId": 3},
  {"Id": 13, "Type": 2, "BaseId": 12, "Text": "gen_twelve_skin", "Icon": "g12_skin", "Quality": 1, "Level": 1},
  {"Id": 1012, "Type": 1, "Text": "gen_fragment", "Icon": "g1012", "Quality": 3, "Level": 1},
  {"Id": 7, "Type": 1, "Text": "gen_seven", "Icon": "g7", "Quality": 2, "Level": 3, "TitleId": 2},
  {"Id": 21, "Type": 1, "Text": "a", "Icon": "a", "Quality": 2, "Level": 1, "Abilities": [50]},
  {"Id": 22, "Type": 1, "Text": "b", "Icon": "b", "Quality": 4, "Level": 1, "Abilities": [50]},
  {"Id": 23, "Type": 1, "Text": "c", "Icon": "c", "Quality": 3, "Level": 1, "Abilities": [70]},
  {"Id": 24, "Type": 1, "Text": "d", "Icon": "d", "Quality": 3, "Level": 1, "Abilities": [10], "RuneType": 1},
  {"Id": 31, "Type": 1, "Text": "e", "Icon": "../../etc/passwd", "Quality": 1, "Level": 1}
])";

// Level 5 costs 0 and ends the scale. The four steps before it cost 100 each, so going from level
// 1 to 5 takes 400.
inline const char* const kGeneralLevels = R"([
  {"Id": 1, "Level": 1, "UpCostExp": 100}, {"Id": 2, "Level": 2, "UpCostExp": 100},
  {"Id": 3, "Level": 3, "UpCostExp": 100}, {"Id": 4, "Level": 4, "UpCostExp": 100},
  {"Id": 5, "Level": 5, "UpCostExp": 0}
])";

inline const char* const kGeneralTitles = R"([
  {"Id": 1, "Level": 1, "UpCostSoul": 0}, {"Id": 2, "Level": 2, "UpCostSoul": 10},
  {"Id": 3, "Level": 3, "UpCostSoul": 20}
])";

inline const char* const kTroops = R"([
  {"Id": 3, "Category": 1, "TypeA": 2, "TypeB": 5, "TypeC": 1, "Icon": "bt15_type_3", "Strength": 50},
  {"Id": 4, "Category": 2, "TypeA": 3, "TypeB": 5, "TypeC": 2, "Icon": "bt15_type_4"},
  {"Id": 100, "Category": 1, "TypeA": 1, "TypeC": 1, "Strength": 100, "MinAttack": 20, "MaxAttack": 30,
   "Defence": 0, "CriticalPercent": 120, "MinRange": 1, "MaxRange": 2, "Mobility": 3, "MealFood": 2,
   "MealFoodC": 3, "LayoutArgs": [10, 20, 1, 30, 40, 2, 50, 60, 1]}
])";

// Belongs to troop 100 at level 3; the row id equals 100 * 100 + 3. The other troops have no level
// rows.
inline const char* const kTroopLevels = R"([
  {"Id": 10003, "TroopId": 100, "Level": 3, "PlusStrength": 20}
])";

// The flag differs from the country id, so a builder that mixed up the two would show it.
inline const char* const kCountries = R"([{"Id": 1, "Flag": 999}])";

}  // namespace builder_tables

// The harness with the fixture tables and a fake player.
class BuilderTest : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CFakePlayer* player = nullptr;
    // Extra kernel systems, set before SetUp.
    std::function<void(CEntityFactory&)> creators;

    // Runs without a device. A fixture that needs drawn frames can override this and call
    // Start(true).
    void SetUp() override { Start(false); }

    void Start(bool withDevice) {
        // The old harness is destroyed first. Assigning alone would build the new one while the
        // old kernel was still alive.
        harness.reset();
        harness = std::make_unique<CSceneHarness>(creators, withDevice);
        kernel = harness->GetKernel();
        ASSERT_NE(kernel, nullptr);
        ASSERT_NE(kernel->GetDataSystem(), nullptr);
        // The kernel takes ownership, and the raw pointer is kept so that tests can fill the banks
        // and read the shown bags.
        player = static_cast<CFakePlayer*>(kernel->AddEntity("Multiplayer", std::make_unique<CFakePlayer>()));
        // Looks the player up by name and interface, so that a wrong name or a lost base class
        // fails here and not inside a builder.
        ASSERT_NE(dynamic_cast<IPlayerBanks*>(kernel->GetEntity("Multiplayer")), nullptr);
        LoadFixtureTables();
    }

    void LoadFixtureTables() {
        using namespace builder_tables;
        LoadTables({{"Item", kItems},
                    {"General", kGenerals},
                    {"GeneralLevel", kGeneralLevels},
                    {"GeneralTitle", kGeneralTitles},
                    {"Troop", kTroops},
                    {"TroopLevel", kTroopLevels},
                    {"Country", kCountries}});
    }

    // Replaces the named tables by the texts, then points the files back at the packed bundle.
    void LoadTables(const std::vector<std::pair<std::string, std::string>>& tables) {
        CDataSystem& data = *kernel->GetDataSystem();
        {
            CSealedBundle bundle("mf_builders");
            // All the tables are written before the first is reloaded, and linking waits until
            // every one is in, since rows refer to rows of other tables.
            for (const auto& [table, json] : tables) bundle.WriteTable(table, json);
            for (const auto& [table, json] : tables) ASSERT_TRUE(ReloadTable(data, table)) << table;
            data.LinkTables();
        }
        // Comes after the inner scope, when the temporary bundle is already destroyed, so that
        // later file reads find the packed one.
        CPackedBundle::Use(CPackedBundle::GetRoot());
    }

    CSceneBase* OpenForm(const std::string& form) {
        CVarSet arguments;
        CVarSet::AddString(arguments, form.c_str());
        return harness->Open(CSceneTestHost::kName, arguments);
    }

    void SetString(const char* key, const char* text) {
        kernel->GetTextSystem()->GetStringTable().SetString(key, text);
    }

    // Adds straight to the fake player's bank, which takes over the object; the returned pointer
    // is for changing it further.
    CBankGeneralInfo* Own(int id) {
        return player->generals.AddGeneral(std::make_unique<CBankGeneralInfo>(*kernel->GetDataSystem(), id));
    }
};
