#include "RegisterScenes.h"

#include <algorithm>
#include <map>

#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "RegisterBuiltScreens.h"

namespace {

std::map<std::string, ScreenCreatorFactory>& ScreenCreators() {
    static std::map<std::string, ScreenCreatorFactory> creators;
    return creators;
}

// A screen still to be built: a placeholder that bears the name.
class CPlaceholderCreator final : public ICreator {
    std::string m_name;

public:
    explicit CPlaceholderCreator(std::string name) : m_name(std::move(name)) {}
    void* Create() override { return static_cast<CSceneBase*>(new CScenePlaceholder(m_name)); }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

}  // namespace

const std::vector<std::string>& GetScreenNames() {
    static const std::vector<std::string> names = {
    "SceneData", "SceneLogo", "SceneMain", "SceneForm", "SceneConfirm", "SceneConfirmSP",
    "SceneCampaignChapter", "SceneCampaignMain", "SceneCampaignBranchInfo", "SceneCampaignMainInfo",
    "SceneCampaignEnding", "SceneEmpireGame", "SceneEmpireCastle", "SceneEmpireUnlockCity",
    "SceneEmpireConstructBuilding", "SceneEmpireCityTask", "ScenePrincess", "SceneGift",
    "SceneEmpireMapLegend", "SceneEmpireStats", "SceneInvasionScoreInfo", "SceneTradeItemShop",
    "SceneTradeItemShopCount", "SceneEmpireTroopTrain", "SceneThreeKingdomsMain", "SceneBattleGame",
    "SceneBattleFame", "ScenePicText", "SceneBattlePause", "SceneBattleRound", "SceneBattleCreateBuilding",
    "SceneBattleAutoOption", "SceneBattleNotice", "SceneBattleVictory", "SceneBattleFailure",
    "SceneBattleVictoryConquest", "SceneBattleFailureConquest", "SceneBattleVictoryRogue", "SceneBattleTalk",
    "SceneBattleChoice", "SceneBattleField", "SceneBattlePack", "SceneTroopInfo", "SceneLegionInfo",
    "SceneLegionMercenary", "SceneChangeCapital", "SceneSupport", "SceneBattleMilitaryMerit",
    "SceneBattlePopularSupport", "SceneBattleArrogance", "SceneBattleTrade", "SceneCity", "SceneTown",
    "SceneFamousBuilding", "SceneGeneralTroopBattleSelect", "SceneGeneralBattleSelect",
    "SceneGeneralBattleInfo", "SceneGeneralDetails", "SceneGeneralExpItem", "SceneFetters",
    "SceneGeneralSkinSelect", "SceneCure", "SceneTroopSelect", "SceneHintNewHead", "SceneLanguage",
    "SceneOption", "SceneSplitCount", "SceneItemExchangeCount", "SceneGeneralFragmentExchange",
    "SceneBarracks", "SceneGeneralTitleUpgrade", "SceneExchangeSomeItem", "SceneGeneralItemShop",
    "SceneGeneralLuckyDraw", "SceneGeneralLuckyDrawDesc", "SceneGeneralHandbook", "ScenePack", "SceneItemShop",
    "SceneEquip", "SceneEquipInfo", "SceneForge", "SceneInfusion", "SceneInfusionPropInfo",
    "SceneCollectionRoom", "SceneArena", "SceneBossInfos", "SceneRogue", "SceneRogueHandbook",
    "SceneRogueRelicSelect", "ScenePrivilegeInfo", "SceneRewardInfo", "SceneAddGemStoneSlot",
    "SceneOpGemStone", "SceneGemStoneSelect", "SceneGemStoneEffect", "SceneTroopMain",
    "SceneTroopUpgradeDetails", "SceneConquestMain", "SceneConquestRanking", "SceneDiplomacyMain",
    "SceneDiplomacyOperation", "SceneDiplomacyBeRequest", "SceneDiplomacyJoinBattle", "SceneDiplomacyInvite",
    "SceneDiplomacySlaveOrderAttackEnemy", "SceneDominanceGrade", "SceneDominanceGradeOption",
    "SceneDominanceJob", "SceneProvinceBuff", "SceneTactic", "SceneBattleReport", "SceneExchangeRes",
    "SceneChallConquestBuffSelect", "SceneBattleReportRogue", "SceneAchievement", "SceneAchievementChildren",
    "SceneChallConquestTotalReward", "SceneLoading", "SceneMessageBox", "SceneMessageBoxWithItems", "SceneTip",
    "SceneConnect", "SceneRetryConn", "ScenePurchase", "ScenePurchaseBuyMany", "SceneDailyGift",
    "SceneDailyTask", "SceneDailyTaskSelectGeneral", "SceneStageReward", "SceneKey", "SceneRedeem",
    "SceneReview", "SceneHelp", "SceneTaskReward", "SceneRewardUnlockStage", "SceneCloudStorage",
    "SceneAccountWarning", "SceneAccountDisabled", "SceneContact", "SceneWeChat", "SceneRewardedVideo",
    "SceneSpine", "SceneItemExchange", "SceneSweep", "SceneActivity", "SceneHomePage", "SceneTestSound",
    "SceneTestText", "SceneLinkEmail", "SceneOpenBizGift", "SceneAgreement", "SceneExpedition",
    "SceneExpeditionBuff", "SceneExpeditionSelectBuff", "SceneExpeditionEvent", "SceneExpeditionEventResult",
    "SceneExpeditionRevive", "SceneExpeditionReviveChoice", "SceneExpeditionGetFastReward", "SceneLibraryMain",
    "SceneFamousFamily", "SceneLimitTimeGift", "SceneLibrary", "SceneGeneralLegend", "ScenePlayAnimation",
    "SceneServerReward", "SceneAccountDeleteConfirm", "SceneAccountDeleteCancel",
    };
    return names;
}

bool SetScreenCreator(const std::string& name, ScreenCreatorFactory factory) {
    const std::vector<std::string>& names = GetScreenNames();
    if (factory == nullptr || std::find(names.begin(), names.end(), name) == names.end()) return false;
    ScreenCreators()[name] = factory;
    return true;
}

void ForgetScreenCreator(const std::string& name) { ScreenCreators().erase(name); }

bool IsScreenBuilt(const std::string& name) {
    RegisterBuiltScreens();
    return ScreenCreators().count(name) != 0;
}

void RegisterScenes(CSceneManager& manager) {
    RegisterBuiltScreens();
    const std::map<std::string, ScreenCreatorFactory>& built = ScreenCreators();
    for (const std::string& name : GetScreenNames()) {
        const auto found = built.find(name);
        std::unique_ptr<ICreator> creator =
            found != built.end() ? found->second() : std::make_unique<CPlaceholderCreator>(name);
        manager.GetRegistry().Register(name.c_str(), std::move(creator));
    }
}
