#include <algorithm>
#include <filesystem>
#include <functional>

#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "empire/CSceneCollectionRoom.h"
#include "empire/CSceneEmpireCastle.h"
#include "empire/EmpireCastleFixture.h"
#include "input/knTouchTracker.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "runtime/CEntityScheduler.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// The demo sets: the wardens' (set 1, tab 0) gives a bonus at 2 pieces and
// 500 gold and 20 medals at all 4; the outriders' (set 2, tab 1) 300 gold
// and two experience items at 2; the heralds' (set 3, tab 0) is never shown.
constexpr int kWardens = 1;
constexpr int kOutriders = 2;
constexpr int kWardenPieces[] = {5301, 5311, 5321, 5331};

class EmpireCollectionRoomTest : public EmpireCastleTest {
protected:
    void SetUp() override { Restart(); }
    // The game (again) on the case's folder, with the scheduler that times the claim's light.
    void Restart() {
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
    }
    // A new player again: the last case's save goes with the game.
    void NewPlayer() {
        m_game.reset();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            std::filesystem::remove_all(entry.path(), ignored);
        Restart();
    }
    CItemBank& Items() const { return Corps().GetItemBank(); }
    CSceneCollectionRoom* OpenRoom() { return OpenScreen<CSceneCollectionRoom>(CSceneCollectionRoom::kName); }
    void Give(std::initializer_list<int> pieces) {
        for (int id : pieces) ASSERT_NE(Items().CreateEquipment(id), nullptr) << id;
    }
    CElement* Card(int teamId) const {
        auto* cards = dynamic_cast<CRepeater*>(Game()->Find("rpt_equip_team"));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
            if (cards->GetItem(i) != nullptr && cards->GetItem(i)->GetTag() == teamId)
                return cards->GetItem(i);
        }
        return nullptr;
    }
    std::vector<int> Cards() const {
        std::vector<int> ids;
        auto* cards = dynamic_cast<CRepeater*>(Game()->Find("rpt_equip_team"));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i)
            ids.push_back(cards->GetItem(i)->GetTag());
        return ids;
    }
    bool CardShows(int teamId, const char* name) const {
        const CElement* element = PublicMethod::FindChild(Card(teamId), name);
        return element != nullptr && element->IsVisible();
    }
    std::string CardText(int teamId, const char* name) const {
        const CElement* element = PublicMethod::FindChild(Card(teamId), name);
        return element != nullptr ? element->GetText() : "(none)";
    }
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        Game()->Step();
    }
    void TapClaim(int teamId) { Tap(PublicMethod::FindChild(Card(teamId), "btn_get_reward")); }
};

// One card per shown set of the tab, counting filled slots against the set's
// top step; a second piece in a filled slot adds nothing.
TEST_F(EmpireCollectionRoomTest, EachShownSetOfTheTabCountsItsFilledSlotsAgainstItsTopStep) {
    struct SCase {
        const char* name;
        std::vector<int> pieces;
        int tab;
        std::vector<int> cards;
        int team;
        const char* count;
        bool mask, light;
    };
    const SCase cases[] = {
        {"nothing collected", {}, 0, {kWardens}, kWardens, "(0/4)", true, false},
        {"two wardens' pieces", {5301, 5311}, 0, {kWardens}, kWardens, "(2/4)", true, false},
        {"one slot twice", {5301, 5301, 5311}, 0, {kWardens}, kWardens, "(2/4)", true, false},
        {"all four", {5301, 5311, 5321, 5331}, 0, {kWardens}, kWardens, "(4/4)", false, true},
        {"three, and the saddle worn by a general",
         {5301, 5311, 5331, -5321},
         0,
         {kWardens},
         kWardens,
         "(4/4)",
         false,
         true},
        {"the outriders' tab", {5341}, 1, {kOutriders}, kOutriders, "(1/2)", true, false},
        {"the outriders' pair", {5341, 5351}, 1, {kOutriders}, kOutriders, "(2/2)", false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewPlayer();
        // A negative id: the piece worn by the first general.
        for (int id : c.pieces) {
            if (id > 0) {
                Give({id});
            } else {
                CBankGeneralInfo* general = Corps().GetBanks().GetGeneralBank().GetGeneral(1001);
                ASSERT_NE(general, nullptr);
                ASSERT_TRUE(
                    general->EquipItem(std::make_unique<CEquipmentInfo>(*Kernel()->GetDataSystem(), -id)));
            }
        }
        CSceneCollectionRoom* room = OpenRoom();
        ASSERT_NE(room, nullptr);
        room->SelectTab(c.tab);
        EXPECT_EQ(Cards(), c.cards);
        EXPECT_EQ(CardText(c.team, "lbl_count"), c.count);
        EXPECT_EQ(CardShows(c.team, "img_mask"), c.mask);
        EXPECT_EQ(CardShows(c.team, "skel_anim_light"), c.light);
        EXPECT_EQ(Game().TextOf("lbl_name"), Game().Local(PublicMethod::Format("equip_team_%d", c.team)));
    }
}

// A claim grants the top step's reward once and records (set, NeedCount);
// a tap during the light's Cast does nothing; the pop-up follows the light;
// the record is there after a restart and the card then shows neither mask
// nor light.
TEST_F(EmpireCollectionRoomTest, AClaimGrantsTheRewardOnceAndIsKeptAcrossARestart) {
    for (int id : kWardenPieces) Give({id});
    CSceneCollectionRoom* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    const int gold = Corps().GetGold();
    const int medals = Corps().GetMedal();
    TapClaim(kWardens);
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    EXPECT_EQ(Corps().GetMedal(), medals + 20);
    EXPECT_TRUE(Items().HasTakenEquipTeamReward(kWardens, 4));
    EXPECT_FALSE(Items().HasTakenEquipTeamReward(kWardens, 2));
    EXPECT_TRUE(room->IsBusy());
    const auto* light =
        dynamic_cast<const CSkeletonAnimation*>(PublicMethod::FindChild(Card(kWardens), "skel_anim_light"));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->IsVisible());
    EXPECT_NE(std::find(Game()->GetSounds().begin(), Game()->GetSounds().end(), "audio/sfx_unlock.wav"),
              Game()->GetSounds().end());

    // During the Cast: the room's own handler ignores the tap.
    room->OnClickBtnGetRewardClick(kWardens);
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    EXPECT_FALSE(Game().IsOpen("SceneTaskReward"));
    ASSERT_TRUE(Game()->StepUntil([room] { return !room->IsBusy(); }, 300));
    Game()->Wait(0.3f);
    EXPECT_TRUE(Game().IsOpen("SceneTaskReward"));
    Game()->GetManager()->CloseScene("SceneTaskReward");
    Game()->Wait(0.5f);
    room->OnClickBtnGetRewardClick(kWardens);
    EXPECT_EQ(Corps().GetGold(), gold + 500);

    Restart();
    EXPECT_TRUE(Items().HasTakenEquipTeamReward(kWardens, 4));
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    ASSERT_NE(OpenRoom(), nullptr);
    EXPECT_EQ(CardText(kWardens, "lbl_count"), "(4/4)");
    EXPECT_FALSE(CardShows(kWardens, "img_mask"));
    EXPECT_FALSE(CardShows(kWardens, "skel_anim_light"));
    EXPECT_FALSE(Enabled("btn_get_reward"));
}

// Nothing is granted before the top step is reached.
TEST_F(EmpireCollectionRoomTest, ASetShortOfItsTopStepGrantsNothing) {
    Give({5301, 5311, 5321});
    CSceneCollectionRoom* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    const int gold = Corps().GetGold();
    room->OnClickBtnGetRewardClick(kWardens);
    room->OnClickBtnGetRewardClick(3);
    EXPECT_EQ(Corps().GetGold(), gold);
    EXPECT_FALSE(Items().HasTakenEquipTeamReward(kWardens, 4));
    EXPECT_FALSE(room->IsBusy());
}

// The set's tip: its bonuses lit up to the pieces held, every piece with the
// missing ones' sources, and one grid cell per piece.
TEST_F(EmpireCollectionRoomTest, TheSetTipListsBonusesAndPiecesWithTheMissingOnesSources) {
    Give({5301, 5311});
    ASSERT_NE(OpenRoom(), nullptr);
    Tap(PublicMethod::FindChild(Card(kWardens), "btn_info"));
    Game()->Wait(0.3f);
    ASSERT_TRUE(Game().IsOpen("SceneTip"));
    CElement* rows = Game()->Find("rpt_prop");
    ASSERT_NE(rows, nullptr);
    std::vector<std::string> texts;
    std::function<void(const CElement*)> walk = [&](const CElement* element) {
        if (element == nullptr) return;
        if (element->IsVisible() && !element->GetText().empty()) texts.push_back(element->GetText());
        for (const auto& child : element->GetChildren()) walk(child.get());
    };
    walk(rows);
    const auto has = [&](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    const std::string two =
        PublicMethod::FillLocal(Kernel(), "equip_team_effect", {"2", Game().Local("buff_name_22002")});
    const std::string four =
        PublicMethod::FillLocal(Kernel(), "equip_team_effect", {"4", Game().Local("buff_name_22001")});
    EXPECT_TRUE(has("[#CDDBDE#" + two)) << ::testing::PrintToString(texts);
    EXPECT_TRUE(has("[#787878#" + four)) << ::testing::PrintToString(texts);
    EXPECT_TRUE(has(Game().Local("item_src_5321")));
    EXPECT_TRUE(has(Game().Local("item_src_5331")));
    EXPECT_FALSE(has(Game().Local("item_src_5301")));
    auto* grids = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(grids->GetItemCount(), 4);
}

}  // namespace

namespace {

// The castle's collection building: built from a new player's gold, it
// opens the room; its dot waits for a collected set's reward.
TEST_F(EmpireCollectionRoomTest, TheCastlesCollectionBuildingLeadsToTheRoomAndDotsAWaitingReward) {
    ASSERT_TRUE(Empire().CanBuild(CSceneEmpireCastle::kCollection, 1));
    ASSERT_TRUE(Empire().Build(CSceneEmpireCastle::kCollection, 1));
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    EXPECT_FALSE(Shown("btn_lbl_collection/img_red_point"));
    ASSERT_TRUE(Game().Press("btn_img_collection"));
    ASSERT_TRUE(Game().IsOpen(CSceneCollectionRoom::kName));
    CloseAll();
    for (int id : kWardenPieces) Give({id});
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    EXPECT_TRUE(Shown("btn_lbl_collection/img_red_point"));
    ASSERT_TRUE(Game().Press("btn_img_collection"));
    TapClaim(kWardens);
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen("SceneTaskReward"); }, 300));
    Game()->GetManager()->CloseScene("SceneTaskReward");
    Game()->GetManager()->CloseScene(CSceneCollectionRoom::kName);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Shown("btn_lbl_collection/img_red_point"));
}

}  // namespace
