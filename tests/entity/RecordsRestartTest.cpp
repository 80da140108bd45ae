/*
 * Runs the full game, quits it and starts it again to check that expedition, empire and corps
 * records come back as they were. Each test starts a harness, drives the entities through the
 * kernel or through the IBattleProfile side of Progress, and in the restart tests destroys the
 * harness and builds another. The writable folder is the link between the two runs. References and
 * pointers into a game end with it, so values to compare later are copied out first and entities
 * are fetched again after each start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CKernelRecordsHost.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CCorps.h"
#include "corps/CEntityHeadquarters.h"
#include "empire/CEntityEmpire.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"
#include "save/CSaveWriter.h"

namespace pb = Game::ProtoBuf;

// The game started and quit on one writable folder with the demo tables: an
// expedition and an empire go through the battle feed, the saves and a restart.
class RecordsRestartTest : public ::testing::Test {
protected:
    // Belongs to the fixture and not to the game, so it outlasts m_game and a second Start finds
    // what the first run left there.
    CWritableFolder m_folder;
    std::unique_ptr<CSceneHarness> m_game;

    void TearDown() override { m_game.reset(); }
    void Start() {
        // The old game must be gone before the new one is built. Assignment alone would construct
        // the second harness while the first still lived on the same folder.
        m_game.reset();
        m_game =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    }
    CKernel* Kernel() const { return m_game->GetKernel(); }
    // The cast result is dereferenced unchecked, so this and the accessors below need a started
    // game with the entity registered. Call them again after a restart instead of keeping the
    // reference.
    CEntityExpedition& Expedition() const {
        return *dynamic_cast<CEntityExpedition*>(Kernel()->GetEntity(CEntityExpedition::kName));
    }
    CEntityEmpire& Empire() const {
        return *dynamic_cast<CEntityEmpire*>(Kernel()->GetEntity(CEntityEmpire::kName));
    }
    CEntityProgress& Progress() const {
        return *dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    }
    // Asks the headquarters to fill a record in memory and returns a copy of its progress part,
    // which therefore stays valid after the game is destroyed.
    pb::ProgressArgs Saved() const {
        pb::HeadquarterArgs record;
        dynamic_cast<CEntityHeadquarters*>(Kernel()->GetEntity("Headquarters"))->FillProfile(&record);
        return record.progress();
    }
};

TEST_F(RecordsRestartTest, AnExpeditionAndAnEmpireSurviveARestart) {
    Start();
    // The demo's first expedition city; the home city is known from the start.
    ASSERT_TRUE(Empire().IsUnlocked(CEntityEmpire::kFirstCity));
    ASSERT_TRUE(Empire().IsKnown(1004));
    IBattleProfile& profile = Progress();
    profile.RecordEmpireStage(1, true);
    ASSERT_TRUE(Empire().IsUnlocked(1004)) << "winning its unlock stage unlocks the city";
    ASSERT_TRUE(Empire().BuyCity(1002));
    EXPECT_EQ(Empire().GetTasks().count(1002), 1u);

    // The order matters: the expedition is opened, its node entered, and then the battle started,
    // which returns the stage to fight and makes 1004 the current expedition that UpdateExpedition
    // acts on.
    ASSERT_NE(Expedition().OpenExpedition(1004), nullptr);
    ASSERT_TRUE(Expedition().EnterNode(1004, 101));
    ASSERT_EQ(Expedition().StartNodeBattle(1004, 101), 3001);
    EXPECT_EQ(profile.GetCurrentExpeditionId(), 1004);
    std::vector<pb::BankGeneralArgs> sources;
    profile.GetSourceGenerals(5, sources);
    EXPECT_EQ(sources.size(), 3u) << "the expedition's generals fight";
    // The battle's result, as the game controller hands it over.
    profile.UpdateExpedition({{1001, 0.5f, 65}, {1002, 0.0f, -1}}, true);
    const CExpedition* expedition = Expedition().GetExpedition(1004);
    EXPECT_FLOAT_EQ(expedition->FindGeneral(1001)->strengthRate, 0.5f);
    EXPECT_FLOAT_EQ(expedition->FindGeneral(1002)->strengthRate, 0.0f);
    EXPECT_GT(expedition->FindNode(101)->listbuff_size(), 0) << "the won battle offers its buffs";
    const int offered = expedition->FindNode(101)->listbuff(0);
    ASSERT_TRUE(Expedition().ChooseOfferedBuff(1004, 101, offered));
    // The offer may be the strength rest, which raises the living.
    const float rate = expedition->FindGeneral(1001)->strengthRate;
    // Taken after the buff is chosen, so it holds the final state of the first run. The serialized
    // comparison below then covers all the fields of these records, not just the ones named in the
    // checks.
    const pb::ProgressArgs before = Saved();
    m_game.reset();

    Start();
    const pb::ProgressArgs after = Saved();
    EXPECT_EQ(after.empire().SerializeAsString(), before.empire().SerializeAsString());
    ASSERT_EQ(after.expeditions_size(), before.expeditions_size());
    for (int i = 0; i < after.expeditions_size(); ++i)
        EXPECT_EQ(after.expeditions(i).SerializeAsString(), before.expeditions(i).SerializeAsString());
    EXPECT_TRUE(Empire().IsUnlocked(1002));
    // Looked up anew because the earlier expedition pointer belonged to the destroyed game.
    const CExpedition* restored = Expedition().GetExpedition(1004);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->FindNode(101)->finished());
    // Node 102 was never entered; it is open because node 101 is finished.
    EXPECT_EQ(Expedition().GetNodeStatus(*restored, 102), CEntityExpedition::kOpen);
    EXPECT_FLOAT_EQ(restored->FindGeneral(1001)->strengthRate, rate);
    EXPECT_EQ(restored->FindGeneral(1001)->morale, 65);
}

TEST_F(RecordsRestartTest, TheExpeditionWeekIsKeptWithTheCorpsAcrossARestart) {
    // A Wednesday noon; the next week begins on the following Monday.
    const int64_t wednesday =
        CEntityExpedition::kWeekOrigin + 2000 * CEntityExpedition::kWeekLength + 2 * 86400;
    const int week = CEntityExpedition::WeekNumber(wednesday);
    Start();
    Kernel()->SetServerTime(wednesday);
    ASSERT_NE(GetCurrentCorps(Kernel()), nullptr);
    EXPECT_EQ(GetCurrentCorps(Kernel())->GetExpeditionSerial(), week);
    ASSERT_NE(Expedition().OpenExpedition(1004), nullptr);
    ASSERT_TRUE(Expedition().EnterNode(1004, 101));
    m_game.reset();

    Start();
    // Read before this run is given a server time, so the number comes from the saved record.
    EXPECT_EQ(GetCurrentCorps(Kernel())->GetExpeditionSerial(), week) << "the corps record keeps the week";
    // The same week again leaves the expedition as it was.
    Kernel()->SetServerTime(wednesday + 3600);
    // This pointer is used again after the week changes, which relies on the reset working on the
    // same CExpedition object.
    const CExpedition* expedition = Expedition().GetExpedition(1004);
    ASSERT_NE(expedition, nullptr);
    EXPECT_EQ(Expedition().GetNodeStatus(*expedition, 101), CEntityExpedition::kEntered);
    // A new week resets it.
    Kernel()->SetServerTime(wednesday + CEntityExpedition::kWeekLength);
    EXPECT_EQ(GetCurrentCorps(Kernel())->GetExpeditionSerial(), week + 1);
    EXPECT_NE(Expedition().GetNodeStatus(*expedition, 101), CEntityExpedition::kEntered);
}

TEST_F(RecordsRestartTest, TheEmpireDayDrawsTheItemBanksTradeOfferKeptWithTheCorps) {
    const int64_t noon = 86400 * 20000 + 43200;
    Start();
    const CItemBank& bank = GetCurrentCorps(Kernel())->GetItemBank();
    ASSERT_TRUE(bank.IsEmpireTradeDue(noon));
    Kernel()->SetServerTime(noon);
    // The refresh time is the start of the day, 1728000000, and not the noon at which the draw
    // happened.
    EXPECT_EQ(bank.GetEmpireTradeRefreshTime(), 86400 * 20000);
    // A copy, since bank refers into a game that is about to be destroyed.
    const auto offer = bank.GetEmpireTradeOffer();
    EXPECT_FALSE(offer.empty()) << "the demo's trade groups offer rows";
    m_game.reset();

    Start();
    const CItemBank& restored = GetCurrentCorps(Kernel())->GetItemBank();
    EXPECT_EQ(restored.GetEmpireTradeOffer(), offer);
    Kernel()->SetServerTime(noon + 3600);
    EXPECT_EQ(restored.GetEmpireTradeOffer(), offer) << "one draw a day";
    Kernel()->SetServerTime(noon + 86400);
    EXPECT_EQ(restored.GetEmpireTradeRefreshTime(), 86400 * 20001);
}

// The records read the corps through the kernel: the invasion score that
// picks the invasion battle's buffs is the corps' ScoreC.
TEST_F(RecordsRestartTest, TheRecordsHostReadsTheCorpsInvasionScore) {
    Start();
    CKernelRecordsHost host(Kernel());
    const int before = GetCurrentCorps(Kernel())->GetScoreC();
    EXPECT_EQ(host.GetInvasionScore(), before);
    // The host was built before the score rose, so seeing the 250 extra points shows that it reads
    // the corps on each call and keeps no copy.
    GetCurrentCorps(Kernel())->AddScoreC(250);
    EXPECT_EQ(host.GetInvasionScore(), before + 250);
}

TEST_F(RecordsRestartTest, TheBattleReadsTheExpeditionsBlessingsGeneralsAndFormation) {
    Start();
    IBattleProfile& profile = Progress();
    std::vector<IBattleProfile::SBlessing> blessings;
    std::vector<int> ids;
    EXPECT_FALSE(profile.GetExpeditionBlessings(&blessings)) << "no expedition is being played";
    EXPECT_FALSE(profile.GetExpeditionGenerals(&ids));
    EXPECT_FALSE(profile.HasExpeditionGeneralToPlace());
    // The return value tells whether there is an answer and the list holds it, so true with no ids
    // is a valid result.
    EXPECT_TRUE(profile.GetEmpireBattleBuffIds(1, &ids)) << "the empire answers";
    EXPECT_TRUE(ids.empty()) << "the demo's wonder gives no buffs";

    ASSERT_NE(Expedition().OpenExpedition(1004), nullptr);
    ASSERT_TRUE(Expedition().EnterNode(1004, 101));
    ASSERT_EQ(Expedition().StartNodeBattle(1004, 101), 3001);
    CExpedition& expedition = *Expedition().GetExpedition(1004);
    ASSERT_TRUE(profile.GetExpeditionGenerals(&ids));
    ASSERT_EQ(ids.size(), 3u);
    const int third = ids.back();
    EXPECT_TRUE(profile.HasExpeditionGeneralToPlace());

    // The 0 is a place without a general and is dropped: {1002, 0, 1001} is kept as {1002, 1001}.
    EXPECT_TRUE(profile.StoreExpeditionFormation({1002, 0, 1001}));
    EXPECT_EQ(Expedition().GetEmbattled(), (std::vector<int>{1002, 1001}));
    // The vector still holds three ids from the call above, so the exact match also shows that the
    // getter replaces its contents.
    ASSERT_TRUE(profile.GetExpeditionGenerals(&ids));
    EXPECT_EQ(ids, (std::vector<int>{1002, 1001, third})) << "the last line-up comes first";
    // A lost battle still writes its results back: 1002 drops out although it led the stored
    // line-up.
    profile.UpdateExpedition({{1002, 0.0f, -1}, {1001, 0.5f, 65}}, false);
    ASSERT_TRUE(profile.GetExpeditionGenerals(&ids));
    EXPECT_EQ(ids, (std::vector<int>{1001, third})) << "a fallen general no longer fights";

    // True with an empty list, unlike the false at the start of the test: an expedition is now
    // being played but has gained no buffs.
    ASSERT_TRUE(profile.GetExpeditionBlessings(&blessings));
    EXPECT_TRUE(blessings.empty());
    ASSERT_TRUE(Expedition().GainBuff(expedition, 1));
    ASSERT_TRUE(Expedition().GainBuff(expedition, 4));
    ASSERT_TRUE(profile.GetExpeditionBlessings(&blessings));
    ASSERT_EQ(blessings.size(), 2u);
    EXPECT_EQ(blessings[0].targetKind, 1);
    EXPECT_EQ(blessings[0].buffIds, std::vector<int>{11001});
    EXPECT_EQ(blessings[1].buffIds, std::vector<int>{11003});
}
