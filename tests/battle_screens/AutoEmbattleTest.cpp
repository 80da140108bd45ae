#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_screens/AllScreensFixture.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "util/CVarSet.h"

namespace {

// The profile's answers the automatic embattle reads: the rogue stage's hero
// and the expedition's generals still fit to fight.
class CEmbattleProfile final : public IBattleProfile {
public:
    int hero = 0;
    std::vector<int> fit;
    int GetRogueDesignatedGeneral(int /*stageId*/) const override { return hero; }
    bool GetExpeditionGenerals(std::vector<int>* generalIds) const override {
        if (generalIds != nullptr) *generalIds = fit;
        return true;
    }
};

// The rogue demo in its deploy phase with two generals with troops waiting
// (and one without), and free embattle areas opened for them; the button is
// tapped as a player taps it.
class AutoEmbattle : public AllScreensFixture {
protected:
    CEmbattleProfile m_profile;
    IBattleProfile* m_gameProfile = nullptr;

    void TearDown() override {
        if (Controller() != nullptr) Controller()->SetProfile(m_gameProfile);
        AllScreensFixture::TearDown();
    }

    void Start(int openAreas) {
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle3.btlx");
        StartWithAllScreens(arguments);
        ASSERT_TRUE(Controller()->IsEmbattlePhase());
        ASSERT_TRUE(BackToHud());
        m_gameProfile = Controller()->GetProfile();
        Controller()->SetProfile(&m_profile);
        CBattleFactionInfo* player = Battle()->GetPlayerFaction();
        ASSERT_NE(player, nullptr);
        for (const int id : {1003, 1004, 2001}) {
            CBattleFactionInfo::SGeneral* general = player->AddGeneral(id);
            ASSERT_NE(general, nullptr) << id;
            general->Args.set_id(id);
            general->Args.clear_troopids();
            general->Locked = false;
            if (id != 2001) general->Args.add_troopids(11101);
        }
        // Key areas stay shut: a legion placed on one holds it, which wins the
        // demo's goal before the deployment is through.
        int opened = 0;
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            if (opened == openAreas || area == nullptr || area->GetLegion() != nullptr ||
                area->GetStatus() != 0 || area->IsKey())
                continue;
            area->SetEmbattlePrivilege(0);
            ++opened;
        }
        ASSERT_EQ(opened, openAreas);
        // The HUD hears of it as of any change of the turn buttons.
        Controller()->NotifyObservers(BattleEvent::kAutoModeChanged, nullptr);
        m_harness->Wait(1.0f);
    }

    // The generals on the field, by id.
    std::vector<int> Placed() const {
        std::vector<CBattleLegionInfo*> legions;
        Battle()->GetPlayerFaction()->GetGeneralLegions(&legions);
        std::vector<int> ids;
        for (const CBattleLegionInfo* legion : legions) ids.push_back(legion->GetGeneralId());
        return ids;
    }
    static bool Holds(const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Taps the button and waits for the queue to run dry.
    void TapAutoEmbattle() {
        ASSERT_TRUE(m_harness->Click("btn_challenge_auto_embattle"));
        ASSERT_TRUE(m_harness->StepUntil(
            [this] {
                return Controller()->GetPendingCount() == 0 && Controller()->GetCurrentCommand() == nullptr;
            },
            600));
        m_harness->Wait(0.3f);
    }
};

// The stage's hero takes the one free area, whichever of the two it is.
class AutoEmbattleHero : public AutoEmbattle, public testing::WithParamInterface<int> {};

TEST_P(AutoEmbattleHero, TheRogueStagesHeroGoesFirst) {
    const int hero = GetParam();
    Start(1);
    m_profile.hero = hero;
    const std::vector<int> before = Placed();
    ASSERT_FALSE(Holds(before, 1003));
    ASSERT_FALSE(Holds(before, 1004));
    TapAutoEmbattle();
    const std::vector<int> after = Placed();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(Holds(after, hero));
}

INSTANTIATE_TEST_SUITE_P(EitherGeneral, AutoEmbattleHero, testing::Values(1003, 1004));

// Two free areas take both generals with troops, never the one without,
// and the deployment goes on.
TEST_F(AutoEmbattle, TwoFreeAreasTakeBothReadyGenerals) {
    Start(2);
    const std::vector<int> before = Placed();
    TapAutoEmbattle();
    const std::vector<int> after = Placed();
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(Holds(after, 1003));
    EXPECT_TRUE(Holds(after, 1004));
    EXPECT_FALSE(Holds(after, 2001));
    EXPECT_TRUE(Controller()->IsEmbattlePhase());
    EXPECT_EQ(Battle()->GetStatus(), CBattleGameController::kStatusPlaying);
}

// In an expedition only the generals the expedition still finds fit are
// sent, one to each free area.
TEST_F(AutoEmbattle, AnExpeditionSendsOnlyItsFitGenerals) {
    Start(2);
    Battle()->SetGameMode(5);
    m_profile.fit = {1004};
    const std::vector<int> before = Placed();
    TapAutoEmbattle();
    const std::vector<int> after = Placed();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(Holds(after, 1004));
    EXPECT_FALSE(Holds(after, 1003));
}

}  // namespace
