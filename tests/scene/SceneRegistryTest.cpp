#include <set>

#include "CScenePlaceholder.h"
#include "RegisterScenes.h"
#include "SceneEvent.h"
#include "ScreenTable.h"
#include "scene/SceneTestScenes.h"

namespace {

using Strings = std::vector<std::string>;

// The names every screen opens others by, in registration order.
const Strings kRegisteredNames = {
    "SceneData",
    "SceneLogo",
    "SceneMain",
    "SceneForm",
    "SceneConfirm",
    "SceneConfirmSP",
    "SceneCampaignChapter",
    "SceneCampaignMain",
    "SceneCampaignBranchInfo",
    "SceneCampaignMainInfo",
    "SceneCampaignEnding",
    "SceneEmpireGame",
    "SceneEmpireCastle",
    "SceneEmpireUnlockCity",
    "SceneEmpireConstructBuilding",
    "SceneEmpireCityTask",
    "ScenePrincess",
    "SceneGift",
    "SceneEmpireMapLegend",
    "SceneEmpireStats",
    "SceneInvasionScoreInfo",
    "SceneTradeItemShop",
    "SceneTradeItemShopCount",
    "SceneEmpireTroopTrain",
    "SceneThreeKingdomsMain",
    "SceneBattleGame",
    "SceneBattleFame",
    "ScenePicText",
    "SceneBattlePause",
    "SceneBattleRound",
    "SceneBattleCreateBuilding",
    "SceneBattleAutoOption",
    "SceneBattleNotice",
    "SceneBattleVictory",
    "SceneBattleFailure",
    "SceneBattleVictoryConquest",
    "SceneBattleFailureConquest",
    "SceneBattleVictoryRogue",
    "SceneBattleTalk",
    "SceneBattleChoice",
    "SceneBattleField",
    "SceneBattlePack",
    "SceneTroopInfo",
    "SceneLegionInfo",
    "SceneLegionMercenary",
    "SceneChangeCapital",
    "SceneSupport",
    "SceneBattleMilitaryMerit",
    "SceneBattlePopularSupport",
    "SceneBattleArrogance",
    "SceneBattleTrade",
    "SceneCity",
    "SceneTown",
    "SceneFamousBuilding",
    "SceneGeneralTroopBattleSelect",
    "SceneGeneralBattleSelect",
    "SceneGeneralBattleInfo",
    "SceneGeneralDetails",
    "SceneGeneralExpItem",
    "SceneFetters",
    "SceneGeneralSkinSelect",
    "SceneCure",
    "SceneTroopSelect",
    "SceneHintNewHead",
    "SceneLanguage",
    "SceneOption",
    "SceneSplitCount",
    "SceneItemExchangeCount",
    "SceneGeneralFragmentExchange",
    "SceneBarracks",
    "SceneGeneralTitleUpgrade",
    "SceneExchangeSomeItem",
    "SceneGeneralItemShop",
    "SceneGeneralLuckyDraw",
    "SceneGeneralLuckyDrawDesc",
    "SceneGeneralHandbook",
    "ScenePack",
    "SceneItemShop",
    "SceneEquip",
    "SceneEquipInfo",
    "SceneForge",
    "SceneInfusion",
    "SceneInfusionPropInfo",
    "SceneCollectionRoom",
    "SceneArena",
    "SceneBossInfos",
    "SceneRogue",
    "SceneRogueHandbook",
    "SceneRogueRelicSelect",
    "ScenePrivilegeInfo",
    "SceneRewardInfo",
    "SceneAddGemStoneSlot",
    "SceneOpGemStone",
    "SceneGemStoneSelect",
    "SceneGemStoneEffect",
    "SceneTroopMain",
    "SceneTroopUpgradeDetails",
    "SceneConquestMain",
    "SceneConquestRanking",
    "SceneDiplomacyMain",
    "SceneDiplomacyOperation",
    "SceneDiplomacyBeRequest",
    "SceneDiplomacyJoinBattle",
    "SceneDiplomacyInvite",
    "SceneDiplomacySlaveOrderAttackEnemy",
    "SceneDominanceGrade",
    "SceneDominanceGradeOption",
    "SceneDominanceJob",
    "SceneProvinceBuff",
    "SceneTactic",
    "SceneBattleReport",
    "SceneExchangeRes",
    "SceneChallConquestBuffSelect",
    "SceneBattleReportRogue",
    "SceneAchievement",
    "SceneAchievementChildren",
    "SceneChallConquestTotalReward",
    "SceneLoading",
    "SceneMessageBox",
    "SceneMessageBoxWithItems",
    "SceneTip",
    "SceneConnect",
    "SceneRetryConn",
    "ScenePurchase",
    "ScenePurchaseBuyMany",
    "SceneDailyGift",
    "SceneDailyTask",
    "SceneDailyTaskSelectGeneral",
    "SceneStageReward",
    "SceneKey",
    "SceneRedeem",
    "SceneReview",
    "SceneHelp",
    "SceneTaskReward",
    "SceneRewardUnlockStage",
    "SceneCloudStorage",
    "SceneAccountWarning",
    "SceneAccountDisabled",
    "SceneContact",
    "SceneWeChat",
    "SceneRewardedVideo",
    "SceneSpine",
    "SceneItemExchange",
    "SceneSweep",
    "SceneActivity",
    "SceneHomePage",
    "SceneTestSound",
    "SceneTestText",
    "SceneLinkEmail",
    "SceneOpenBizGift",
    "SceneAgreement",
    "SceneExpedition",
    "SceneExpeditionBuff",
    "SceneExpeditionSelectBuff",
    "SceneExpeditionEvent",
    "SceneExpeditionEventResult",
    "SceneExpeditionRevive",
    "SceneExpeditionReviveChoice",
    "SceneExpeditionGetFastReward",
    "SceneLibraryMain",
    "SceneFamousFamily",
    "SceneLimitTimeGift",
    "SceneLibrary",
    "SceneGeneralLegend",
    "ScenePlayAnimation",
    "SceneServerReward",
    "SceneAccountDeleteConfirm",
    "SceneAccountDeleteCancel",
};

// The game's own table, for one test; the harness's screens afterwards.
struct SGameScreens {
    // Must run before RegisterScenes, which would otherwise fill the registry from whichever table
    // was installed earlier.
    SGameScreens() { InstallScreenTable(GetGameScreens()); }
    // Done in the destructor so that a failed ASSERT, which returns early, still puts the
    // harness's table back for later tests.
    ~SGameScreens() { UseHarnessScreens(); }
};

}  // namespace

// Comparing whole lists makes a missing, doubled or moved row fail, so a new screen has to be
// added to the list above at the same place.
TEST(ScreenTable, RegistersEveryNameOnceInOrder) {
    SGameScreens game;
    EXPECT_EQ(GetScreenNames(), kRegisteredNames);
}

// A placeholder is what the table leaves without a class, and nothing else:
// a row whose name a class does not bear would show here.
TEST(ScreenTable, EveryNameMakesAScreenOfThatNameAndPlaceholdersOnlyWhereTheTableHasNoClass) {
    // Declared before the manager, so it is destroyed after it and the game's table stays
    // installed as long as the manager lives.
    SGameScreens game;
    CSceneManager manager;
    RegisterScenes(manager);
    int built = 0;
    for (const SScreenRow& row : GetScreenTable()) {
        SCOPED_TRACE(row.name);
        // Create hands over a raw pointer that this loop owns and deletes at its end.
        auto* scene = static_cast<CSceneBase*>(manager.GetRegistry().Create(row.name));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetName(), row.name);
        const bool placeholder = dynamic_cast<CScenePlaceholder*>(scene) != nullptr;
        // A row with a null factory has to give a placeholder, and a row with a factory must not
        // give one. IsScreenBuilt has to agree with the same field.
        EXPECT_EQ(placeholder, row.factory == nullptr);
        EXPECT_EQ(IsScreenBuilt(row.name), row.factory != nullptr);
        if (!placeholder) ++built;
        delete scene;
    }
    // Without this, a table with no rows or with placeholders alone would pass the loop.
    EXPECT_GT(built, 0);
    manager.GetRegistry().Clear();
}

TEST(ScreenTable, AStandInTakesANameOverUntilItIsForgotten) {
    SGameScreens game;
    EXPECT_FALSE(SetScreenCreator("SceneNoSuchScreen", [] { return std::unique_ptr<ICreator>(); }));
    const char* name = "SceneBattlePause";
    ASSERT_TRUE(IsScreenBuilt(name));
    // A function that makes creators is passed, not one creator, because every registry filled
    // later needs a creator of its own. The captured name points to a string literal, so it stays
    // valid after the test.
    ASSERT_TRUE(SetScreenCreator(name, [name] {
        return std::unique_ptr<ICreator>(std::make_unique<CScreenCreator<CLogScene>>(name));
    }));
    EXPECT_TRUE(IsScreenBuilt(name));
    const auto make = [name] {
        CSceneManager manager;
        RegisterScenes(manager);
        auto* scene = static_cast<CSceneBase*>(manager.GetRegistry().Create(name));
        // The type is tested before the scene is deleted; only the answer leaves the lambda.
        const bool standIn = dynamic_cast<CLogScene*>(scene) != nullptr;
        delete scene;
        manager.GetRegistry().Clear();
        return standIn;
    };
    EXPECT_TRUE(make());
    ForgetScreenCreator(name);
    EXPECT_TRUE(IsScreenBuilt(name));
    EXPECT_FALSE(make()) << "the table's own class again";
}

// "SceneConfirm" is the beginning of "SceneConfirmSP", so a lookup that compared only the shorter
// length would mix them up. The longer name is opened alone first, when a hit for the shorter one
// can only be wrong.
TEST_F(SceneStackFixture, TheSecondConfirmationIsNotFoundAsTheFirst) {
    CVarSet none;
    IScene* sp = m_manager.OpenScene("SceneConfirmSP", none);
    EXPECT_EQ(m_manager.FindScene("SceneConfirm"), nullptr);
    IScene* plain = m_manager.OpenScene("SceneConfirm", none);
    Step(0.016f);
    EXPECT_EQ(m_manager.FindScene("SceneConfirm"), plain);
    EXPECT_EQ(m_manager.FindScene("SceneConfirmSP"), sp);
    // Opening the second one neither reused nor replaced the first.
    EXPECT_EQ(m_manager.GetStack().size(), 2u);
}

// Built screens and placeholders alike, as the registry makes them.
TEST(ScreenFlags, ScreensAnswerTheFlagQueriesAndBackTheirOwnWay) {
    SGameScreens game;
    struct Row {
        const char* name;
        // The first three are the expected answers of the scene's queries. The last says that
        // OnBack asks the manager to close nothing.
        bool touchThrough, blocks, reserved, ignoresBack;
    };
    // Each flag is true in some rows and false in others, so a query that gave one fixed answer
    // for all screens would fail. For example, only "SceneRetryConn" does not block the GUI and
    // only "SceneBattleTalk" has the reserved flag.
    const Row rows[] = {
        {"SceneItemExchange", false, true, false, false},
        {"SceneTip", true, true, false, false},
        {"SceneEmpireMapLegend", true, true, false, false},
        {"SceneEmpireStats", true, true, false, false},
        {"SceneRetryConn", false, false, false, true},
        {"SceneConnect", false, true, false, true},
        {"SceneBattleTalk", false, true, true, false},
        {"SceneGeneralLuckyDraw", false, true, false, false},
        {"SceneLogo", false, true, false, true},
        {"SceneLoading", false, true, false, true},
        {"SceneConfirm", false, true, false, true},
        {"SceneConfirmSP", false, true, false, true},
        {"SceneBattleVictory", false, true, false, true},
        {"SceneBattleVictoryConquest", false, true, false, true},
        {"SceneBattleVictoryRogue", false, true, false, true},
        {"SceneBattleFailure", false, true, false, true},
        {"SceneBattleFailureConquest", false, true, false, true},
        {"SceneBattleChoice", false, true, false, true},
        {"ScenePicText", false, true, false, true},
        {"ScenePlayAnimation", false, true, false, true},
        {"SceneAccountDeleteCancel", false, true, false, true},
        {"SceneMessageBox", false, true, false, false},
        {"SceneExpeditionEvent", false, true, false, false},
    };
    // Notes the screens that back asks to close.
    struct CCloseLog final : CSceneManager {
        std::vector<std::string> closed;
        // Records the request without closing anything. The scenes here are created straight from
        // the registry and never put on the stack, so the test keeps ownership of them.
        IScene* CloseScene(const std::string& name) override {
            closed.push_back(name);
            return nullptr;
        }
    } manager;
    RegisterScenes(manager);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CSceneBase> scene(static_cast<CSceneBase*>(manager.GetRegistry().Create(row.name)));
        ASSERT_NE(scene, nullptr);
        // Back reaches the log through this manager, so it has to be set before OnBack is called.
        scene->SetSceneManager(&manager);
        EXPECT_EQ(scene->IsTouchThrough(), row.touchThrough);
        EXPECT_EQ(scene->BlocksGuiWhileRequesting(), row.blocks);
        EXPECT_EQ(scene->IsSecondReservedQuery(), row.reserved);
        // Cleared for each row so that the comparison sees only what this OnBack asks for.
        manager.closed.clear();
        scene->OnBack(nullptr);
        // A screen that reacts to back must ask once, and with its own name.
        EXPECT_EQ(manager.closed, row.ignoresBack ? Strings{} : Strings{row.name});
    }
    manager.GetRegistry().Clear();
}

// Each case puts the screen above "A", so the top of the stack shows whether it closed.
// "SceneBattlePause" is tried both ways, while "SceneLogo" and "SceneConnect" must stay when back
// is pressed.
TEST_F(SceneStackFixture, BackAndATapOutsideCloseAPlaceholderUnlessItsScreenSaysNo) {
    struct Case {
        const char* name;
        bool back;  // else a tap outside the window
        bool closes;
    };
    const Case cases[] = {
        {"SceneBattlePause", true, true},  {"SceneLogo", true, false},
        {"SceneConnect", true, false},     {"SceneBattlePause", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.back ? " back" : " tap"));
        Build({"A", c.name});
        auto* scene = static_cast<CSceneBase*>(m_manager.GetStack().back());
        ASSERT_NE(scene->GetForm(), nullptr);
        // Lays the forms out on a 1334 by 750 screen first, because the tap case depends on where
        // the window lies.
        CGuiManager::GetInstance()->LayoutForms(1334.0f, 750.0f);
        if (c.back) {
            scene->OnBack(nullptr);
        } else {
            float x = 5.0f, y = 5.0f;
            // Confirms that the corner point 5, 5 really misses the window; otherwise the case
            // would not be testing a tap outside.
            EXPECT_FALSE(scene->HitTest(x, y));
            scene->OnTouchDown(nullptr, false, x, y);
        }
        // Ten steps of 0.03 make 0.3 seconds, time for a close that takes several frames. For
        // screens that must stay, the same wait would show a late close.
        for (int i = 0; i < 10; ++i) Step(0.03f);
        EXPECT_EQ(Stack().back(), c.closes ? "A" : c.name);
        // Empties the stack so that the next case starts without this one's scenes.
        m_manager.CloseAllScenes(nullptr);
    }
}

TEST_F(SceneStackFixture, APlaceholderShowsItsNameAndClosesOnItsButton) {
    Build({"A", "SceneBattlePause"});
    auto* scene = static_cast<CSceneBase*>(m_manager.GetStack().back());
    ASSERT_NE(scene->FindElement("lbl_name"), nullptr);
    CElement* button = scene->FindElement("btn_close");
    ASSERT_NE(button, nullptr);
    // The click record goes straight to the scene, so the button's position and the touch path
    // play no part.
    scene->OnGuiEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button));
    // The close is given the same 0.3 seconds, after which only the scene below may be left.
    for (int i = 0; i < 10; ++i) Step(0.03f);
    EXPECT_EQ(Stack(), Strings{"A"});
}
