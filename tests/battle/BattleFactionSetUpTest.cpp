// The faction's set-up when play begins and the building orders its legions
// take at the full refresh, through the game controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleLegionCommands.h"
#include "controller/IBattleProfile.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/SFactionGeneral.h"

namespace battletest {
namespace {

// A profile whose bank holds the given generals.
class CBankProfile final : public IBattleProfile {
public:
    std::vector<pb::BankGeneralArgs> generals;
    // Mutable because the query is const; it shows both how often and with which mode the bank was
    // asked.
    mutable std::vector<int> askedModes;

    void GetSourceGenerals(int gameMode, std::vector<pb::BankGeneralArgs>& out) const override {
        askedModes.push_back(gameMode);
        // Appends, so generals that are already in the caller's vector stay in front.
        out.insert(out.end(), generals.begin(), generals.end());
    }
};

class BattleFactionSetUpTest : public CommandTest {
protected:
    CBankProfile m_profile;

    // The profile is attached with each new controller, before a test starts its battle, since the
    // generals are taken during the start.
    void NewController() override {
        CommandTest::NewController();
        m_controller->SetProfile(&m_profile);
    }
    void SetUp() override {
        CommandTest::SetUp();
        // This reference must not be used after the next emplace_back, which may move the vector's
        // elements; the veteran is therefore filled completely first.
        pb::BankGeneralArgs& veteran = m_profile.generals.emplace_back();
        veteran.set_id(501);
        veteran.set_level(4);
        veteran.set_totalexp(120);
        veteran.set_titleid(2);
        veteran.add_troopids(11201);
        veteran.set_locked(true);  // in service in the bank, free in this battle
        pb::BankGeneralArgs& unknown = m_profile.generals.emplace_back();
        unknown.set_id(999);  // no setting row: left out, as a save would drop it
        unknown.set_level(2);
    }
    // Keeps the order of the list, so comparisons also check that the record's own generals come
    // before the bank's.
    static std::vector<int> GeneralIds(const CBattleFactionInfo& faction) {
        std::vector<int> ids;
        for (const auto& general : faction.GetGeneralList()) ids.push_back(general->Args.id());
        return ids;
    }
    // Returns null for a general the faction lacks. The pointer belongs to the faction's list and
    // must not be kept across a reload or a new controller.
    static const CBattleFactionInfo::SGeneral* FindGeneral(const CBattleFactionInfo& faction, int id) {
        for (const auto& general : faction.GetGeneralList()) {
            if (general->Args.id() == id) return general.get();
        }
        return nullptr;
    }
};

TEST_F(BattleFactionSetUpTest, ThePlayerTakesTheProfilesGeneralsInEveryModeButTheTrial) {
    struct SCase {
        const char* name;
        int mode;
        int stage;
        std::vector<int> playerGenerals;
    };
    // The record brings 502 and the bank offers 501 and the unknown 999. A plain battle gives 502
    // then 501, mode 1 gives 501 alone, and stage 6000001 gives 502 alone.
    const SCase cases[] = {
        {"a plain battle adds the bank's after the record's own", 0, 0, {502, 501}},
        {"the conquest drops the record's own first", 1, 0, {501}},
        {"the expedition asks for its mode", 5, 0, {502, 501}},
        {"the trial stage keeps only the record's own", 0, 6000001, {502}},
    };
    for (const SCase& c : cases) {
        // The profile outlives the controllers of the loop, so modes asked in an earlier case
        // would otherwise still be listed.
        m_profile.askedModes.clear();
        pb::BattleArgs args = Row(4, c.mode);
        FactionArgs(args, 1)->add_defgeneralids(502);
        FactionArgs(args, 2)->add_defgeneralids(503);
        Soldiers(args, 5, 1, 1);
        Soldiers(args, 6, 4, 2);
        NewController();
        Start(args, c.stage);
        EXPECT_EQ(GeneralIds(Player()), c.playerGenerals) << c.name;
        EXPECT_EQ(GeneralIds(*Faction(2)), std::vector<int>{503}) << c.name << ": the computer takes none";
        if (c.stage != 6000001) {
            // One entry means the bank was asked exactly once, and with the battle's own mode.
            EXPECT_EQ(m_profile.askedModes, std::vector<int>{c.mode}) << c.name;
        }
        const CBattleFactionInfo::SGeneral* veteran = FindGeneral(Player(), 501);
        // The trial stage has no general 501, so there are no bank values to compare.
        if (veteran == nullptr) continue;
        EXPECT_EQ(veteran->Level, 4) << c.name;
        EXPECT_EQ(veteran->Args.totalexp(), 120) << c.name;
        EXPECT_EQ(veteran->Args.titleid(), 2) << c.name;
        EXPECT_EQ(std::vector<int>(veteran->Args.troopids().begin(), veteran->Args.troopids().end()),
                  std::vector<int>{11201})
            << c.name;
        // The bank's lock is not carried over: no legion here is led by 501, so the general is
        // free.
        EXPECT_FALSE(veteran->Locked) << c.name;
    }
}

TEST_F(BattleFactionSetUpTest, TheProfilesGeneralsAreTakenOnceAndSurviveAReload) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 5, 1, 1);
    Soldiers(args, 6, 4, 2);
    Start(args);
    ASSERT_EQ(GeneralIds(Player()), std::vector<int>{501});
    Reload();
    // The bank still offers 501 at this point; taking it again would show as a second 501 in the
    // list.
    EXPECT_EQ(GeneralIds(Player()), std::vector<int>{501}) << "a resumed battle adds none again";
    ASSERT_NE(FindGeneral(Player(), 501), nullptr);
    EXPECT_EQ(FindGeneral(Player(), 501)->Level, 4);
}

TEST_F(BattleFactionSetUpTest, TheTrialStagesGeneralsGetTheirJoiningTroopsAndTheLegionsOnesServe) {
    pb::BattleArgs args = Row(4);
    FactionArgs(args, 1)->add_defgeneralids(501);
    FactionArgs(args, 1)->add_defgeneralids(502);
    Soldiers(args, 5, 1, 1)->mutable_general()->set_id(501);
    Soldiers(args, 6, 4, 2);
    Start(args, 6000001);
    ASSERT_NE(FindGeneral(Player(), 501), nullptr);
    ASSERT_NE(FindGeneral(Player(), 502), nullptr);
    for (int id : {501, 502}) {
        const auto& troops = FindGeneral(Player(), id)->Args.troopids();
        // Troop 11101 differs from the 11201 that the bank holds for general 501, so the troops
        // cannot have come from the profile.
        EXPECT_EQ(std::vector<int>(troops.begin(), troops.end()), std::vector<int>{11101}) << id;
    }
    // Legion 5 is led by 501, which locks that general; 502 leads nobody and stays free.
    EXPECT_TRUE(FindGeneral(Player(), 501)->Locked) << "its legion's general";
    EXPECT_FALSE(FindGeneral(Player(), 502)->Locked);
}

TEST_F(BattleFactionSetUpTest, ALegionThatMarchesIntoABuildingTakesItsGuardOrder) {
    struct SCase {
        const char* name;
        bool building;
        int order;
        int strategy;
        bool fromBuilding;
        int strategyAfter;
        bool fromBuildingAfter;
        bool guardsIt;
    };
    // Order 1 turns strategy 0 into 3, marks it as coming from the building and aims the legion at
    // area 2. Order 0 clears strategy 3 only if that mark is set; a legion given strategy 3 in
    // another way keeps it.
    const SCase cases[] = {
        {"order 1 binds a legion with no strategy", true, 1, 0, false, 3, true, true},
        {"order 1 leaves a legion's own strategy", true, 1, 2, false, 2, false, false},
        {"order 0 frees a legion a building bound", true, 0, 3, true, 0, false, false},
        {"order 0 leaves a guard the building did not set", true, 0, 3, false, 3, false, false},
        {"no building, no order", false, 1, 0, false, 0, false, false},
    };
    for (const SCase& c : cases) {
        pb::BattleArgs args = Row(6);
        // The building stands on area 2, where the march ends, and not on area 1, where the legion
        // starts.
        if (c.building) Build(args, 2, 1050100)->set_aiorder(c.order);
        pb::BattleLegionArgs* marcher = Soldiers(args, 5, 1, 1);
        marcher->set_aistrategy(c.strategy);
        marcher->set_aifrombuilding(c.fromBuilding);
        Soldiers(args, 6, 6, 2);
        NewController();
        Start(args);
        // Checked before the march, so that a changed strategy afterwards can only be the work of
        // entering area 2.
        ASSERT_EQ(Legion(5)->GetAIStrategy(), c.strategy) << c.name << ": nothing binds it on its own area";
        ASSERT_TRUE(Run(std::make_unique<CBattleMarchCommand>(*m_controller, Area(1), Area(2), Legion(5))))
            << c.name;
        EXPECT_EQ(Legion(5)->GetAIStrategy(), c.strategyAfter) << c.name;
        EXPECT_EQ(Legion(5)->IsAIFromBuilding(), c.fromBuildingAfter) << c.name;
        EXPECT_EQ(Legion(5)->GetTargetArea() == Area(2), c.guardsIt) << c.name;
    }
}

}  // namespace
}  // namespace battletest
