#include <set>

#include "CScenePlaceholder.h"
#include "RegisterScenes.h"
#include "SceneEvent.h"
#include "SceneTestScenes.h"

namespace {

using Strings = std::vector<std::string>;

// The screens that are still placeholders; each screen's own work strikes its name.
const Strings kStillPlaceholders = {
    "SceneData",
    "SceneLogo",
    "SceneMain",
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
    "SceneBattlePause",
    "SceneBattleRound",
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
    "SceneTroopInfo",
    "SceneGeneralTroopBattleSelect",
    "SceneGeneralBattleSelect",
    "SceneGeneralBattleInfo",
    "SceneGeneralDetails",
    "SceneGeneralExpItem",
    "SceneFetters",
    "SceneGeneralSkinSelect",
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
    "SceneBattleReport",
    "SceneChallConquestBuffSelect",
    "SceneBattleReportRogue",
    "SceneAchievement",
    "SceneAchievementChildren",
    "SceneChallConquestTotalReward",
    "SceneLoading",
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
    "SceneServerReward",
    "SceneAccountDeleteConfirm",
    "SceneAccountDeleteCancel",
};

CSceneBase* Make(CSceneManager& manager, const std::string& name) {
    return static_cast<CSceneBase*>(manager.GetRegistry().Create(name.c_str()));
}

}  // namespace

TEST_F(SceneStackFixture, EveryScreenNameMakesAScreenOfThatName) {
    const Strings& names = GetScreenNames();
    EXPECT_EQ(names.size(), 168u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    Strings placeholders;
    for (const std::string& name : names) {
        CSceneBase* scene = Make(m_manager, name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->GetName(), name);
        if (dynamic_cast<CScenePlaceholder*>(scene) != nullptr) placeholders.push_back(name);
        delete scene;
    }
    EXPECT_EQ(placeholders, kStillPlaceholders);
}

TEST_F(SceneStackFixture, TheSecondConfirmationIsNotFoundAsTheFirst) {
    CVarSet none;
    IScene* sp = m_manager.OpenScene("SceneConfirmSP", none);
    EXPECT_EQ(m_manager.FindScene("SceneConfirm"), nullptr);
    IScene* plain = m_manager.OpenScene("SceneConfirm", none);
    Step(0.016f);
    EXPECT_EQ(m_manager.FindScene("SceneConfirm"), plain);
    EXPECT_EQ(m_manager.FindScene("SceneConfirmSP"), sp);
    EXPECT_EQ(m_manager.GetStack().size(), 2u);
}

TEST(ScreenFlags, ScreensAnswerTheFlagQueriesTheirOwnWay) {
    struct Row {
        const char* name;
        bool touchThrough, blocks, reserved, ignoresBack, keepsOnTap;
    };
    const Row rows[] = {
        {"SceneMain", false, true, false, false, false},
        {"SceneTip", true, true, false, false, false},
        {"SceneEmpireMapLegend", true, true, false, false, false},
        {"SceneEmpireStats", true, true, false, false, false},
        {"SceneRetryConn", false, false, false, true, false},
        {"SceneBattleTalk", false, true, true, false, false},
        {"SceneGeneralLuckyDraw", false, true, false, false, false},
        {"SceneLogo", false, true, false, true, false},
        {"SceneLoading", false, true, false, true, false},
        {"SceneConfirm", false, true, false, true, false},
        {"SceneConfirmSP", false, true, false, false, false},
        {"SceneBattleVictoryRogue", false, true, false, true, false},
        {"ScenePlayAnimation", false, true, false, true, false},
        {"SceneExpeditionEvent", false, true, false, false, true},
        {"SceneExpeditionSelectBuff", false, true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScenePlaceholder scene(row.name);
        EXPECT_EQ(scene.IsTouchThrough(), row.touchThrough);
        EXPECT_EQ(scene.BlocksGuiWhileRequesting(), row.blocks);
        EXPECT_EQ(scene.IsSecondReservedQuery(), row.reserved);
        EXPECT_EQ(scene.GetFlags().ignoresBack, row.ignoresBack);
        EXPECT_EQ(scene.GetFlags().keepsOnTapOutside, row.keepsOnTap);
    }
}

TEST_F(SceneStackFixture, BackAndATapOutsideCloseAPlaceholderUnlessItsScreenSaysNo) {
    struct Case {
        const char* name;
        bool back;  // else a tap outside the window
        bool closes;
    };
    const Case cases[] = {
        {"SceneMain", true, true},
        {"SceneLogo", true, false},
        {"SceneConnect", true, false},
        {"SceneMain", false, true},
        {"SceneExpeditionEvent", false, false},
        {"SceneEmpireMapLegend", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.back ? " back" : " tap"));
        Build({"A", c.name});
        auto* scene = static_cast<CSceneBase*>(m_manager.GetStack().back());
        ASSERT_NE(scene->GetForm(), nullptr);
        CGuiManager::GetInstance()->LayoutForms(1334.0f, 750.0f);
        if (c.back) {
            scene->OnBack(nullptr);
        } else {
            float x = 5.0f, y = 5.0f;
            EXPECT_FALSE(scene->HitTest(x, y));
            scene->OnTouchDown(nullptr, false, x, y);
        }
        for (int i = 0; i < 10; ++i) Step(0.03f);
        EXPECT_EQ(Stack().back(), c.closes ? "A" : c.name);
        m_manager.CloseAllScenes(nullptr);
    }
}

TEST_F(SceneStackFixture, APlaceholderShowsItsNameAndClosesOnItsButton) {
    Build({"A", "SceneMain"});
    auto* scene = static_cast<CSceneBase*>(m_manager.GetStack().back());
    ASSERT_NE(scene->FindElement("lbl_name"), nullptr);
    CElement* button = scene->FindElement("btn_close");
    ASSERT_NE(button, nullptr);
    scene->OnGuiEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button));
    for (int i = 0; i < 10; ++i) Step(0.03f);
    EXPECT_EQ(Stack(), Strings{"A"});
}
