#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CBattleSideMaps.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "ProfileFixtures.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "battle/CSceneBattleFame.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleController.h"
#include "controller/CBattleGameController.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "data/TroopTables.h"
#include "displays/CBattleLegionDisplay.h"
#include "empire/CEntityFamousFamily.h"
#include "empire/CSceneFamousFamily.h"
#include "image/CImageResource.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IProgress.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "support/SkipOrFail.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

namespace {

// The demo families: country 1 (Westmark) has chapters 701 (nodes 70101 ->
// 70102 -> 70103 on areas 104, 203, 201) and 702 (70201 on 303); country 2
// (Northreach) chapter 711 (71101 -> 71102 on 104, 303). Every node's stage is fought on
// "battle/famous1.btlx", which is also the map of every chapter.
constexpr int kWestmark = 1;
constexpr int kNorthreach = 2;
constexpr const char* kFamilyBattle = "battle/famous1.btlx";

// The game's own screens, entities and demo tables on a writable folder of
// the test's own, so that the player's records go through the saves.
class FamousFamilyTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CSceneHarness> m_game;

    void SetUp() override { Start(); }
    void TearDown() override {
        m_game.reset();
        ForgetTableScreens(Screens());
    }
    static std::vector<std::string> Screens() {
        std::vector<std::string> names = BattleScreenNames();
        names.push_back("SceneBattleGame");
        return names;
    }
    // A new start of the game on the same folder.
    void Start() {
        m_game.reset();
        UseTableScreens(Screens());
        // On the headless device: the map's camera frames the screen the player touches.
        m_game =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    }
    CKernel* Kernel() const { return m_game->GetKernel(); }
    CEntityFamousFamily& Family() const {
        return *dynamic_cast<CEntityFamousFamily*>(Kernel()->GetEntity(CEntityFamousFamily::kName));
    }
    // The text of a key in the game's language.
    std::string Text(const std::string& key) const { return PublicMethod::Localise(Kernel(), key); }
    IProgress& Progress() const { return *dynamic_cast<IProgress*>(Kernel()->GetEntity("Progress")); }
    std::string TopName() const { return m_game->Top() != nullptr ? m_game->Top()->GetName() : ""; }
    // A round notice or a talk on top is closed as a player does: a tap, then OK.
    bool DismissNotice(const std::string& top) {
        if (top != "SceneBattleRound" && top != "SceneBattleTalk") return false;
        m_game->Wait(0.3f);
        m_game->Touch(1, kTouchBegan, 667.0f, 375.0f);
        m_game->Touch(1, kTouchEnded, 667.0f, 375.0f);
        m_game->Raise(SGuiEventRecord::kEventClick, "btn_ok");
        return true;
    }
    bool Settled(const std::string& name) {
        return m_game->StepUntil(
            [this, name] { return m_game->GetManager()->GetModalScene() == nullptr && TopName() == name; },
            1200);
    }
    bool Go(const std::string& name, const CVarSet& arguments, int mode = 0) {
        m_game->Change(name, arguments, mode);
        return Settled(name);
    }
    CSceneBattleFame* OpenFame(std::vector<int> values) {
        CVarSet arguments;
        for (int value : values) CVarSet::AddInt(arguments, value);
        if (!Go(CSceneBattleFame::kName, arguments)) return nullptr;
        m_game->Wait(0.3f);
        return dynamic_cast<CSceneBattleFame*>(m_game->GetManager()->FindScene(CSceneBattleFame::kName));
    }
    CSceneFamousFamily* OpenList() {
        auto* list = dynamic_cast<CSceneFamousFamily*>(m_game->Open(CSceneFamousFamily::kName));
        m_game->Wait(0.3f);
        return list;
    }
    CElement* Card(int index) const {
        auto* cards = dynamic_cast<CRepeater*>(m_game->Find("rpt_country"));
        return cards != nullptr ? cards->GetItem(index) : nullptr;
    }
    static bool ShownIn(const CElement* root, const char* name) {
        const CElement* element = root != nullptr ? root->FindElement(name) : nullptr;
        return element != nullptr && element->IsVisible();
    }
    bool Shown(const std::string& path) const {
        const CElement* element = m_game->Find(path);
        return element != nullptr && element->IsVisible();
    }
    // A tap of the player's finger on the area's cell nearest the middle of the view.
    void TapArea(const CSceneBattleFame& fame, int areaId) {
        CBattleFameMap* map = fame.GetMap();
        ASSERT_NE(map, nullptr);
        const CBattleAreaInfo* area = map->GetBattle()->GetArea(areaId);
        ASSERT_NE(area, nullptr) << areaId;
        auto* camera = dynamic_cast<CEntityCamera*>(Kernel()->GetCamera());
        ASSERT_NE(camera, nullptr);
        const float midX = camera->GetViewWidth() * 0.5f;
        const float midY = camera->GetViewHeight() * 0.5f;
        float bestX = -1.0f;
        float bestY = -1.0f;
        for (const CBattleGridInfo* cell : area->GetCells()) {
            SBattlePointF point = cell->GetCenter();
            camera->WorldToScreen(point.X, point.Y);
            if (bestX < 0.0f ||
                std::hypot(point.X - midX, point.Y - midY) < std::hypot(bestX - midX, bestY - midY)) {
                bestX = point.X;
                bestY = point.Y;
            }
        }
        m_game->Touch(1, kTouchBegan, bestX, bestY);
        m_game->Touch(1, kTouchEnded, bestX, bestY);
        m_game->Step();
    }
    void PassChapter(int chapterId) {
        std::vector<const SFamousFamilyNodeSetting*> nodes;
        Kernel()->GetDataSystem()->GetFamousFamilyNodes(chapterId, nodes);
        for (const SFamousFamilyNodeSetting* node : nodes) Family().PassNode(node->Id);
    }
    CBattleGameController* Controller() const {
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
    // Once the battle screen's battle has begun (its round notice may be over it).
    bool BattleStarted() {
        return m_game->StepUntil(
            [this] {
                return Controller() != nullptr && Controller()->GetBattle() != nullptr &&
                       Controller()->IsStarted();
            },
            1200);
    }
    // The family battle as the fame screen's fight starts it.
    CBattleInfo* StartFamilyBattle(int stage, int node) {
        CVarSet arguments;
        CVarSet::AddString(arguments, kFamilyBattle);
        CVarSet::AddInt(arguments, stage);
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddBool(arguments, false);
        CVarSet::AddInt(arguments, node);
        m_game->Change("SceneBattleGame", arguments, 2);
        return BattleStarted() ? Controller()->GetBattle() : nullptr;
    }
    static std::vector<int> Ints(const IVarSet& arguments) {
        std::vector<int> values;
        for (int i = 0; i < arguments.GetCount(); ++i) values.push_back(arguments.GetInt(i));
        return values;
    }
};

// The list: the country whose first chapter is the latest first, each card
// naming its country and its picture, both new on a fresh profile.
TEST_F(FamousFamilyTest, TheCountriesAreListedByTheirFirstChapterLatestFirst) {
    EXPECT_EQ(CSceneFamousFamily::ListCountries(*Kernel()->GetDataSystem()),
              std::vector<int>({kNorthreach, kWestmark}));
    CSceneFamousFamily* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCountries(), std::vector<int>({kNorthreach, kWestmark}));
    const int countries[] = {kNorthreach, kWestmark};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CElement* card = Card(i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->FindElement("btn_famous_family")->GetTag(), countries[i]);
        EXPECT_EQ(card->FindElement("lbl_country")->GetText(),
                  Text("country_" + std::to_string(countries[i])));
        EXPECT_TRUE(ShownIn(card, "img_new"));
        EXPECT_FALSE(ShownIn(card, "img_red_dot"));
    }
    EXPECT_EQ(Card(2), nullptr);
    // Two cards: the list is as wide as they are.
    const CElement* view = m_game->Find("sclv_country");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->GetWidth(), 2 * 250.0f);
}

// A first click records the country's tip, kept across a restart, and opens
// its map; the other country stays new.
TEST_F(FamousFamilyTest, AFirstClickMarksTheCountrySeenForGoodAndOpensItsMap) {
    ASSERT_NE(OpenList(), nullptr);
    CElement* westmark = Card(1);
    ASSERT_NE(westmark, nullptr);
    CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(
        SGuiEventRecord::kEventClick, westmark->FindElement("btn_famous_family"), 0));
    m_game->Step();
    EXPECT_TRUE(Progress().HasProgressTip("FamousFamilyClick1"));
    EXPECT_FALSE(Progress().HasProgressTip("FamousFamilyClick2"));
    EXPECT_EQ(m_game->GetManager()->GetChangeTarget(), CSceneBattleFame::kName);
    EXPECT_EQ(Ints(m_game->GetManager()->GetChangeArguments()), std::vector<int>({kWestmark}));
    ASSERT_TRUE(Settled(CSceneBattleFame::kName)) << TopName();

    Start();
    EXPECT_TRUE(Progress().HasProgressTip("FamousFamilyClick1"));
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_TRUE(ShownIn(Card(0), "img_new"));
    EXPECT_FALSE(ShownIn(Card(1), "img_new"));
}

// A country's card shows the red dot while one of its chapters waits for its reward.
TEST_F(FamousFamilyTest, ACardShowsItsDotWhileAChapterRewardWaits) {
    PassChapter(711);
    ASSERT_EQ(Family().GetChapterRewardState(711), CEntityFamousFamily::kRewardReady);
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_TRUE(ShownIn(Card(0), "img_red_dot"));
    EXPECT_FALSE(ShownIn(Card(1), "img_red_dot"));
}

// The chapter's states: ready only when every node is passed; claimed once.
TEST_F(FamousFamilyTest, AChapterIsReadyWhenEveryNodeIsPassedAndClaimedOnce) {
    struct SRow {
        const char* name;
        std::vector<int> passed;
        int chapter;
        int state;
    };
    const SRow rows[] = {
        {"nothing passed", {}, 701, 0},
        {"two of three", {70101, 70102}, 701, 0},
        {"all three", {70101, 70102, 70103}, 701, CEntityFamousFamily::kRewardReady},
        {"another chapter's nodes", {71101, 71102}, 701, 0},
        {"a chapter without nodes", {70101, 70102, 70103}, 999, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Family().Load(Game::ProtoBuf::ProgressArgs());
        for (int node : row.passed) Family().PassNode(node);
        EXPECT_EQ(Family().GetChapterRewardState(row.chapter), row.state);
        EXPECT_EQ(Family().ClaimChapterReward(row.chapter), row.state == CEntityFamousFamily::kRewardReady);
        if (row.state == CEntityFamousFamily::kRewardReady) {
            EXPECT_EQ(Family().GetChapterRewardState(row.chapter), CEntityFamousFamily::kRewardClaimed);
            EXPECT_FALSE(Family().ClaimChapterReward(row.chapter));
        }
    }
    // A node opens when the one before it is passed; a won battle passes its node once.
    Family().Load(Game::ProtoBuf::ProgressArgs());
    EXPECT_TRUE(Family().IsNodeOpen(70101));
    EXPECT_FALSE(Family().IsNodeOpen(70102));
    Family().AddWonBattle(70101);
    Family().AddWonBattle(70101);
    EXPECT_TRUE(Family().IsNodeOpen(70102));
    Game::ProtoBuf::ProgressArgs saved;
    Family().Save(&saved);
    EXPECT_EQ(saved.famouspassnodes_size(), 1);
}

// The map: the kernel entity "BattleFameMap" over the chapter's map, its zoom
// locked; a tap on an area shows the node there, or none.
TEST_F(FamousFamilyTest, ATapOnTheMapShowsTheBattleOfItsArea) {
    CSceneBattleFame* fame = OpenFame({kWestmark});
    ASSERT_NE(fame, nullptr);
    ASSERT_NE(fame->GetChapter(), nullptr);
    EXPECT_EQ(fame->GetChapter()->Id, 701);
    ASSERT_NE(fame->GetMap(), nullptr);
    EXPECT_EQ(Kernel()->GetEntity("BattleFameMap"), fame->GetMap());
    auto* camera = dynamic_cast<CEntityCamera*>(Kernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetMinZoom(), camera->GetMaxZoom());
    // The open battle is marked on its area, a locked one not.
    CBattleInfo* map = fame->GetMap()->GetBattle();
    const auto markOf = [map](int areaId) -> std::string {
        for (const CBattleGridInfo* cell : map->GetArea(areaId)->GetCells()) {
            if (const CBattleAnnotationInfo* mark = map->GetAnnotation(cell->GetId()))
                return mark->GetBackIcon();
        }
        return "";
    };
    EXPECT_EQ(markOf(104), CSceneBattleFame::kOpenMark);
    EXPECT_EQ(markOf(203), CSceneBattleFame::kLockedMark);
    EXPECT_EQ(markOf(302), "");
    EXPECT_TRUE(Shown("gbox_hint"));
    EXPECT_FALSE(Shown("gbox_node"));
    struct SRow {
        int area;
        int node;
        bool fight;
        const char* state;
    };
    const SRow rows[] = {
        {104, 70101, true, "famous_node_open"},
        {203, 70102, false, "famous_node_locked"},
        {302, 0, false, ""},
        {201, 70103, false, "famous_node_locked"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.area);
        TapArea(*fame, row.area);
        const SFamousFamilyNodeSetting* node = fame->GetSelectedNode();
        EXPECT_EQ(node != nullptr ? node->Id : 0, row.node);
        EXPECT_EQ(Shown("gbox_node"), row.node != 0);
        EXPECT_EQ(Shown("gbox_hint"), row.node == 0);
        if (row.node == 0) continue;
        EXPECT_EQ(Shown("btn_fight"), row.fight);
        EXPECT_EQ(m_game->Find("lbl_node_state")->GetText(), Text(row.state));
        EXPECT_EQ(m_game->Find("lbl_node_name")->GetText(), Text("famous_node_" + std::to_string(row.node)));
    }
    // A locked battle cannot be fought.
    ASSERT_TRUE(fame->SelectNode(70102));
    EXPECT_FALSE(fame->Fight());
}

// Fight on the open battle: the family battle through the loading screen
// with its stage and node; won, its node is passed; its result screen leads
// back to the country's map on that node, the next battle open, and the
// pass is kept across a restart.
TEST_F(FamousFamilyTest, AFamilyBattleWonPassesItsNodeAndLeadsBackToItsMap) {
    CSceneBattleFame* fame = OpenFame({kWestmark});
    ASSERT_NE(fame, nullptr);
    TapArea(*fame, 104);
    ASSERT_NE(fame->GetSelectedNode(), nullptr);
    ASSERT_TRUE(m_game->Click("btn_fight"));
    EXPECT_EQ(m_game->GetManager()->GetChangeTarget(), "SceneBattleGame");
    EXPECT_EQ(m_game->GetManager()->GetChangeMode(), 2);
    const IVarSet& arguments = m_game->GetManager()->GetChangeArguments();
    ASSERT_EQ(arguments.GetCount(), 5);
    EXPECT_STREQ(arguments.GetString(0), kFamilyBattle);
    EXPECT_EQ(arguments.GetInt(1), 7001);
    EXPECT_EQ(arguments.GetInt(2), 0);
    EXPECT_FALSE(arguments.GetBool(3));
    EXPECT_EQ(arguments.GetInt(4), 70101);
    ASSERT_TRUE(BattleStarted()) << TopName();
    CBattleGameController* controller = Controller();
    CBattleInfo* battle = controller->GetBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetGameMode(), 7);
    EXPECT_EQ(battle->GetRefStageId(), 7001);
    EXPECT_EQ(battle->GetFamousFamilyId(), 70101);
    // The talks and notices over the battle are answered as a player would;
    // once the player may act, the key areas are the player's and the turn ends.
    bool ended = false;
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            const std::string top = TopName();
            if (DismissNotice(top)) return false;
            if (top == "SceneConfirm") {
                m_game->Wait(0.3f);
                m_game->Click("btn_apply");
            } else if (!ended && top == "SceneBattleGame" && battle->GetPlayerFaction() != nullptr &&
                       battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                       controller->GetCurrentCommand() == nullptr && controller->GetPendingCount() == 0 &&
                       !controller->IsInputBlocked()) {
                for (CBattleAreaInfo* area : battle->GetAreaList()) {
                    if (area != nullptr && area->IsKey())
                        area->SetFactionId(battle->GetPlayerFaction()->GetId());
                }
                m_game->Wait(0.3f);
                ended = m_game->Click("btn_end");
            }
            return top == "SceneBattleVictory";
        },
        3000))
        << TopName();
    EXPECT_TRUE(Family().IsNodePassed(70101));
    EXPECT_TRUE(Family().HasWonBattle(70101));
    m_game->Wait(1.0f);
    ASSERT_TRUE(m_game->Click("btn_close"));
    EXPECT_EQ(m_game->GetManager()->GetChangeTarget(), CSceneBattleFame::kName);
    EXPECT_EQ(Ints(m_game->GetManager()->GetChangeArguments()), std::vector<int>({kWestmark, 70101}));
    ASSERT_TRUE(Settled(CSceneBattleFame::kName)) << TopName();
    fame = dynamic_cast<CSceneBattleFame*>(m_game->Top());
    ASSERT_NE(fame, nullptr);
    EXPECT_EQ(fame->GetChapter()->Id, 701);
    ASSERT_NE(fame->GetSelectedNode(), nullptr);
    EXPECT_EQ(fame->GetSelectedNode()->Id, 70101);
    EXPECT_EQ(m_game->Find("lbl_node_state")->GetText(), Text("famous_node_passed"));
    TapArea(*fame, 203);
    ASSERT_NE(fame->GetSelectedNode(), nullptr);
    EXPECT_EQ(fame->GetSelectedNode()->Id, 70102);
    EXPECT_TRUE(Shown("btn_fight"));

    Start();
    EXPECT_TRUE(Family().IsNodePassed(70101));
    EXPECT_FALSE(Family().IsNodePassed(70102));
}

// Where a family battle leaves for: its country's map on its node, or the
// main screen for a family no table knows; a restart keeps the family.
TEST_F(FamousFamilyTest, TheExitOfAFamilyBattleNamesItsCountryAndNode) {
    CBattleInfo* battle = StartFamilyBattle(7011, 71101);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetFamousFamilyId(), 71101);
    struct SRow {
        int family;
        const char* screen;
        std::vector<int> values;
    };
    const SRow rows[] = {
        {70101, CSceneBattleFame::kName, {kWestmark, 70101}},
        {71102, CSceneBattleFame::kName, {kNorthreach, 71102}},
        {0, "SceneMain", {}},
        {424242, "SceneMain", {}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.family);
        battle->SetFamousFamilyId(row.family);
        Controller()->ExitBattle(0);
        EXPECT_EQ(m_game->GetManager()->GetChangeTarget(), row.screen);
        EXPECT_EQ(Ints(m_game->GetManager()->GetChangeArguments()), row.values);
    }
    battle->SetFamousFamilyId(71101);
    Controller()->RestartBattle();
    EXPECT_EQ(m_game->GetManager()->GetChangeTarget(), "SceneBattleGame");
    const IVarSet& restart = m_game->GetManager()->GetChangeArguments();
    ASSERT_EQ(restart.GetCount(), 5);
    EXPECT_STREQ(restart.GetString(0), kFamilyBattle);
    EXPECT_EQ(restart.GetInt(1), 7011);
    EXPECT_EQ(restart.GetInt(2), 0);
    EXPECT_EQ(restart.GetType(3), IVarSet::kTypeBool);
    EXPECT_FALSE(restart.GetBool(3));
    EXPECT_EQ(restart.GetInt(4), 71101);
}

// A chapter whose battles are all won gives its reward once, kept across a
// restart; the country's map then shows its next chapter.
TEST_F(FamousFamilyTest, TheChapterRewardIsClaimedOnceAndTheNextChapterFollows) {
    PassChapter(701);
    CSceneBattleFame* fame = OpenFame({kWestmark});
    ASSERT_NE(fame, nullptr);
    EXPECT_EQ(fame->GetChapter()->Id, 701);
    EXPECT_TRUE(Shown("img_reward_dot"));
    const CElement* button = m_game->Find("btn_chapter_reward");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    CCorps* corps = GetCurrentCorps(Kernel());
    ASSERT_NE(corps, nullptr);
    const int gold = corps->GetGold();
    ASSERT_TRUE(m_game->Click("btn_chapter_reward"));
    m_game->Wait(0.5f);
    EXPECT_EQ(corps->GetGold(), gold + 500);
    EXPECT_EQ(Family().GetChapterRewardState(701), CEntityFamousFamily::kRewardClaimed);
    EXPECT_FALSE(fame->ClaimReward());
    EXPECT_EQ(corps->GetGold(), gold + 500);

    Start();
    EXPECT_EQ(Family().GetChapterRewardState(701), CEntityFamousFamily::kRewardClaimed);
    EXPECT_EQ(GetCurrentCorps(Kernel())->GetGold(), gold + 500);
    fame = OpenFame({kWestmark});
    ASSERT_NE(fame, nullptr);
    EXPECT_EQ(fame->GetChapter()->Id, 702);
    EXPECT_FALSE(m_game->Find("btn_chapter_reward")->IsEnabled());
}

// Back from a country's map: the castle with the library and the family list over it.
TEST_F(FamousFamilyTest, BackFromTheMapLeadsToTheFamilyListInTheCastle) {
    ASSERT_NE(OpenFame({kWestmark}), nullptr);
    Kernel()->OnBackKey();
    ASSERT_TRUE(Settled(CSceneFamousFamily::kName)) << TopName();
    const std::vector<std::string> stack = m_game->Stack();
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack[stack.size() - 3], "SceneEmpireCastle");
    EXPECT_EQ(stack[stack.size() - 2], "SceneLibraryMain");
    EXPECT_EQ(Kernel()->GetEntity("BattleFameMap"), nullptr);
}

// A country without families (the developer's button hands 0) shows the
// first listed country instead.
TEST_F(FamousFamilyTest, ACountryWithoutFamiliesShowsTheFirstListedOne) {
    for (int country : {0, 99}) {
        SCOPED_TRACE(country);
        CSceneBattleFame* fame = OpenFame({country});
        ASSERT_NE(fame, nullptr);
        EXPECT_EQ(fame->GetCountryId(), kNorthreach);
        ASSERT_NE(fame->GetChapter(), nullptr);
        EXPECT_EQ(fame->GetChapter()->Id, 711);
    }
}

// A look worn in the bank is the look its general leads with in battle: worn,
// saved and the game started again, the family battle (which fields the
// bank's generals) shows the look's portrait over the general's legion and
// its head in the legion's dialog.
TEST_F(FamousFamilyTest, AWornLookLeadsItsGeneralsLegionInTheFamilyBattleAfterARestart) {
    if (!m_game->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_game->GetDeviceError());
    constexpr int kGeneral = 1001;
    constexpr int kLook = 10011;
    ASSERT_TRUE(GetCurrentCorps(Kernel())->GetBanks().GetGeneralBank().SetSkin(*Kernel()->GetDataSystem(),
                                                                               kGeneral, kLook));
    Kernel()->GetDataSystem()->SaveAll();
    Start();
    const CBankGeneralInfo* owned =
        GetCurrentCorps(Kernel())->GetBanks().GetGeneralBank().GetGeneral(kGeneral);
    ASSERT_NE(owned, nullptr);
    ASSERT_EQ(owned->GetSkin(), kLook);

    CSceneBattleFame* fame = OpenFame({kWestmark});
    ASSERT_NE(fame, nullptr);
    TapArea(*fame, 104);
    ASSERT_TRUE(m_game->Click("btn_fight"));
    ASSERT_TRUE(BattleStarted()) << TopName();
    CBattleInfo* battle = Controller()->GetBattle();
    std::vector<CBattleLegionInfo*> legions;
    battle->GetPlayerFaction()->GetLegions(&legions);
    CBattleLegionInfo* led = nullptr;
    for (CBattleLegionInfo* legion : legions) {
        if (legion->GetGeneralId() == kGeneral) led = legion;
    }
    ASSERT_NE(led, nullptr);
    const CBattleGeneralInfo* general = led->GetGeneralInfo();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetSkin(), kLook);
    ASSERT_NE(general->GetDisplaySetting(), nullptr);
    EXPECT_EQ(general->GetDisplaySetting()->Id, kLook);

    // The map's legion layer draws the portrait the general's display names.
    auto* portrait = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay());
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetPortraitName(false), "general_10011.png");
    EXPECT_EQ(portrait->GetPortraitName(true), "[mini]general_10011.png");
    auto* res = dynamic_cast<CCommonRes*>(Kernel()->GetResource());
    ASSERT_NE(res, nullptr);
    EXPECT_NE(res->GetImage(portrait->GetPortraitName(false)), nullptr) << "no picture of the look in battle";
    // Every general and every look has its map portrait and its dialogs' battle head.
    for (const auto& [id, row] : GetDataTable<SGeneralTable>(*Kernel()->GetDataSystem()).Map) {
        SCOPED_TRACE(id);
        EXPECT_NE(res->GetImage(PublicMethod::WithPngSuffix(row->Icon)), nullptr);
        EXPECT_TRUE(
            CImageResource::GetInstance()->HasImage("battlegen." + PublicMethod::WithPngSuffix(row->Icon)));
    }

    // The legion's dialog, by the bar's button over the selected legion.
    auto* hud = dynamic_cast<CSceneBattleGame*>(m_game->GetManager()->FindScene(CSceneBattleGame::kName));
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            const std::string top = TopName();
            DismissNotice(top);
            return top == CSceneBattleGame::kName &&
                   battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                   !Controller()->IsInputBlocked();
        },
        3000))
        << TopName();
    // A tap on the legion's area, brought into view first.
    auto* camera = dynamic_cast<CEntityCamera*>(Kernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    const SBattlePointF centre = led->GetArea()->GetCells().front()->GetCenter();
    camera->LookAt(false, centre.X, centre.Y);
    float x = centre.X;
    float y = centre.Y;
    camera->WorldToScreen(x, y);
    m_game->Touch(1, kTouchBegan, x, y);
    m_game->Touch(1, kTouchEnded, x, y);
    m_game->Wait(0.3f);
    ASSERT_EQ(hud->GetMap()->GetSelectedArea(), led->GetArea());
    ASSERT_TRUE(m_game->Click("btn_func_12"));
    m_game->Wait(0.4f);
    ASSERT_EQ(TopName(), "SceneLegionInfo");
    const auto* head = dynamic_cast<const CImage*>(m_game->Find("img_head_photo"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetSourceName(), "battlegen.general_10011.png");
    EXPECT_TRUE(m_game->StepUntil([head] { return head->GetSprite() != nullptr; }, 30))
        << "an empty head frame";
}

}  // namespace
