// The rogue hero of the battle lists: the player's legion whose general the
// "Rogue" entity names for the battle's stage.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SealedBundle.h"
#include "builders/GeneralSort.h"
#include "profile/CEntityRogue.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr int kDemoGeneral = 1001;

// The demo battle played as a rogue battle, its stage's chapter made a rogue chapter.
class RogueHeroTest : public BattleDialogTest {
protected:
    // Made after the harness, whose start points the file reads at the game's data.
    std::unique_ptr<CSealedBundle> bundle;
    CEntityRogue* rogue = nullptr;

    void SetUp() override {
        BattleDialogTest::SetUp();
        if (HasFatalFailure()) return;
        battle->SetGameMode(4);
        bundle = std::make_unique<CSealedBundle>("mf_rogue_hero");
        bundle->WriteTable("Chapter", R"([{"Id": 1, "Type": 9}])");
        ASSERT_TRUE(ReloadTable(*kernel->GetDataSystem(), "Chapter"));
        rogue = static_cast<CEntityRogue*>(
            kernel->AddEntity(CEntityRogue::kName, std::make_unique<CEntityRogue>()));
        ASSERT_NE(rogue, nullptr);
        // A load makes the bonus records of the tables as they are now.
        rogue->Load(pb::ProgressArgs());
        ASSERT_NE(rogue->FindBonus(1), nullptr);
    }

    void OfferHero(int generalId) {
        pb::ProgressArgs progress;
        pb::RogueBonusArgs* bonus = progress.add_roguebonuses();
        bonus->set_stageid(1);
        bonus->set_itemid(generalId);
        rogue->Load(progress);
    }
};

TEST_F(RogueHeroTest, TheStagesOfferedGeneralLeadsTheList) {
    std::vector<CBattleLegionInfo*> legions;
    player->GetLegions(&legions);
    // The last of the player's legions with troops gets a general of the demo.
    CBattleLegionInfo* led = nullptr;
    for (CBattleLegionInfo* legion : legions) {
        if (legion->GetTroopCount() > 0) led = legion;
    }
    ASSERT_NE(led, nullptr);
    if (led->GetGeneralId() == 0) {
        CBattleFactionInfo::SGeneral* general = player->AddGeneral(kDemoGeneral);
        ASSERT_NE(general, nullptr);
        ASSERT_NE(led->SetGeneral(*general), nullptr);
    }
    ASSERT_NE(led->GetGeneralId(), 0);
    struct SCase {
        int hero;
        CBattleLegionInfo* found;
    };
    const SCase cases[] = {{led->GetGeneralId(), led}, {0, nullptr}, {987654, nullptr}};
    for (const SCase& c : cases) {
        OfferHero(c.hero);
        EXPECT_EQ(PublicMethod::FindRogueHeroGeneral(kernel, battle), c.found) << c.hero;
    }
    EXPECT_EQ(PublicMethod::FindRogueHeroGeneral(kernel, nullptr), nullptr);
    // Outside a rogue battle no legion is the hero.
    OfferHero(led->GetGeneralId());
    battle->SetGameMode(0);
    EXPECT_EQ(PublicMethod::FindRogueHeroGeneral(kernel, battle), nullptr);
    battle->SetGameMode(4);
}

}  // namespace
