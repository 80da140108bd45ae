/*
 * Gathers the game's screens into one constant table and hands it out as a view, which
 * RegisterCreators passes to InstallScreenTable at start-up. A row is normally written from the
 * class alone, and MF_SCREEN_AS gives a class a second row under another name, as CSceneConfirm
 * has for "SceneConfirmSP". Each class named in a row must be declared by one of the headers
 * above, though a header may declare more than one: CSceneMessageBoxWithItems and
 * CSceneAccountDeleteCancel have no include of their own name. The include order has no bearing on
 * the order of the rows.
 */
#include "ScreenTable.h"

#include "battle/CSceneBattleAutoOption.h"
#include "battle/CSceneBattleChoice.h"
#include "battle/CSceneBattleFailure.h"
#include "battle/CSceneBattleFailureConquest.h"
#include "battle/CSceneBattleFame.h"
#include "battle/CSceneBattleField.h"
#include "battle/CSceneBattleNotice.h"
#include "battle/CSceneBattlePause.h"
#include "battle/CSceneBattleReport.h"
#include "battle/CSceneBattleReportRogue.h"
#include "battle/CSceneBattleRound.h"
#include "battle/CSceneBattleTalk.h"
#include "battle/CSceneBattleVictory.h"
#include "battle/CSceneBattleVictoryConquest.h"
#include "battle/CSceneBattleVictoryRogue.h"
#include "battle/dialogs/CSceneBattleArrogance.h"
#include "battle/dialogs/CSceneBattleCreateBuilding.h"
#include "battle/dialogs/CSceneBattleMilitaryMerit.h"
#include "battle/dialogs/CSceneBattlePack.h"
#include "battle/dialogs/CSceneBattlePopularSupport.h"
#include "battle/dialogs/CSceneBattleTrade.h"
#include "battle/dialogs/CSceneChangeCapital.h"
#include "battle/dialogs/CSceneCity.h"
#include "battle/dialogs/CSceneCure.h"
#include "battle/dialogs/CSceneExchangeRes.h"
#include "battle/dialogs/CSceneFamousBuilding.h"
#include "battle/dialogs/CSceneGeneralBattleInfo.h"
#include "battle/dialogs/CSceneGeneralBattleSelect.h"
#include "battle/dialogs/CSceneGeneralTroopBattleSelect.h"
#include "battle/dialogs/CSceneLegionInfo.h"
#include "battle/dialogs/CSceneLegionMercenary.h"
#include "battle/dialogs/CSceneSupport.h"
#include "battle/dialogs/CSceneTactic.h"
#include "battle/dialogs/CSceneTown.h"
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/diplomacy/CSceneDiplomacyInvite.h"
#include "battle/diplomacy/CSceneDiplomacyJoinBattle.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "battle/diplomacy/CSceneDiplomacyOperation.h"
#include "battle/diplomacy/CSceneDiplomacySlaveOrderAttackEnemy.h"
#include "battle/diplomacy/CSceneDominanceGrade.h"
#include "battle/diplomacy/CSceneDominanceGradeOption.h"
#include "battle/diplomacy/CSceneDominanceJob.h"
#include "battle/diplomacy/CSceneProvinceBuff.h"
#include "battle/hud/CSceneBattleGame.h"
#include "campaign/CSceneCampaignBranchInfo.h"
#include "campaign/CSceneCampaignChapter.h"
#include "campaign/CSceneCampaignEnding.h"
#include "campaign/CSceneCampaignMain.h"
#include "campaign/CSceneCampaignMainInfo.h"
#include "common/CSceneForm.h"
#include "common/CSceneHelp.h"
#include "conquest/CSceneArena.h"
#include "conquest/CSceneBossInfos.h"
#include "conquest/CSceneChallConquestBuffSelect.h"
#include "conquest/CSceneChallConquestTotalReward.h"
#include "conquest/CSceneConquestMain.h"
#include "conquest/CSceneConquestRanking.h"
#include "conquest/CSceneThreeKingdomsMain.h"
#include "common/CScenePicText.h"
#include "common/CScenePlayAnimation.h"
#include "dev/CSceneSpine.h"
#include "dev/CSceneTestSound.h"
#include "dev/CSceneTestText.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "empire/CSceneCollectionRoom.h"
#include "empire/CSceneEmpireCastle.h"
#include "empire/CSceneEmpireCityTask.h"
#include "empire/CSceneEmpireConstructBuilding.h"
#include "empire/CSceneEmpireGame.h"
#include "empire/CSceneEmpireMapLegend.h"
#include "empire/CSceneEmpireStats.h"
#include "empire/CSceneEmpireTroopTrain.h"
#include "empire/CSceneEmpireUnlockCity.h"
#include "empire/CSceneFamousFamily.h"
#include "empire/CSceneGift.h"
#include "empire/CScenePrincess.h"
#include "empire/CSceneInvasionScoreInfo.h"
#include "expedition/CSceneExpedition.h"
#include "expedition/CSceneExpeditionBuff.h"
#include "expedition/CSceneExpeditionEvent.h"
#include "expedition/CSceneExpeditionEventResult.h"
#include "expedition/CSceneExpeditionGetFastReward.h"
#include "expedition/CSceneExpeditionRevive.h"
#include "expedition/CSceneExpeditionReviveChoice.h"
#include "expedition/CSceneExpeditionSelectBuff.h"
#include "empire/CSceneGeneralLegend.h"
#include "empire/CSceneLibrary.h"
#include "empire/CSceneLibraryMain.h"
#include "empire/CSceneSweep.h"
#include "forge/CSceneAddGemStoneSlot.h"
#include "forge/CSceneEquip.h"
#include "forge/CSceneEquipInfo.h"
#include "forge/CSceneForge.h"
#include "forge/CSceneGemStoneEffect.h"
#include "forge/CSceneGemStoneSelect.h"
#include "forge/CSceneInfusion.h"
#include "forge/CSceneInfusionPropInfo.h"
#include "forge/CSceneItemExchange.h"
#include "forge/CSceneItemExchangeCount.h"
#include "forge/CSceneOpGemStone.h"
#include "forge/CScenePack.h"
#include "forge/CSceneSplitCount.h"
#include "front/CSceneAgreement.h"
#include "front/CSceneContact.h"
#include "front/CSceneDailyGift.h"
#include "front/CSceneLanguage.h"
#include "front/CSceneMain.h"
#include "front/CSceneOption.h"
#include "front/CSceneReview.h"
#include "front/CSceneWeChat.h"
#include "generals/CSceneBarracks.h"
#include "generals/CSceneExchangeSomeItem.h"
#include "generals/CSceneGeneralDetails.h"
#include "generals/CSceneGeneralExpItem.h"
#include "generals/CSceneFetters.h"
#include "generals/CSceneGeneralFragmentExchange.h"
#include "generals/CSceneGeneralHandbook.h"
#include "generals/CSceneGeneralItemShop.h"
#include "generals/CSceneGeneralLuckyDraw.h"
#include "generals/CSceneGeneralLuckyDrawDesc.h"
#include "generals/CSceneGeneralSkinSelect.h"
#include "generals/CSceneGeneralTitleUpgrade.h"
#include "online/CSceneAccountDeleteConfirm.h"
#include "online/CSceneAccountDisabled.h"
#include "online/CSceneAccountWarning.h"
#include "online/CSceneCloudStorage.h"
#include "online/CSceneConnect.h"
#include "online/CSceneData.h"
#include "online/CSceneHomePage.h"
#include "online/CSceneKey.h"
#include "online/CSceneLinkEmail.h"
#include "online/CSceneLoading.h"
#include "online/CSceneLogo.h"
#include "online/CSceneOpenBizGift.h"
#include "online/CSceneRedeem.h"
#include "online/CSceneRetryConn.h"
#include "online/CSceneServerReward.h"
#include "rogue/CSceneRogue.h"
#include "rogue/CSceneRogueHandbook.h"
#include "rogue/CSceneRogueRelicSelect.h"
#include "progress/CSceneAchievement.h"
#include "progress/CSceneAchievementChildren.h"
#include "progress/CSceneActivity.h"
#include "progress/CSceneRewardInfo.h"
#include "progress/CSceneDailyTask.h"
#include "progress/CSceneDailyTaskSelectGeneral.h"
#include "progress/CSceneRewardUnlockStage.h"
#include "progress/CSceneRewardedVideo.h"
#include "progress/CSceneStageReward.h"
#include "progress/CSceneTaskReward.h"
#include "shop/CSceneItemShop.h"
#include "shop/CSceneLimitTimeGift.h"
#include "shop/CScenePrivilegeInfo.h"
#include "shop/CScenePurchase.h"
#include "shop/CScenePurchaseBuyMany.h"
#include "shop/CSceneTradeItemShop.h"
#include "shop/CSceneTradeItemShopCount.h"
#include "troops/CSceneHintNewHead.h"
#include "troops/CSceneTroopInfo.h"
#include "troops/CSceneTroopMain.h"
#include "troops/CSceneTroopSelect.h"
#include "troops/CSceneTroopUpgradeDetails.h"

namespace {

// Every screen, in registration order: a built screen's row names its class,
// a placeholder's its name. Adding a screen is its class, its row, its form
// and its strings.
const SScreenRow kScreens[] = {
    MF_SCREEN(CSceneData),
    MF_SCREEN(CSceneLogo),
    MF_SCREEN(CSceneMain),
    MF_SCREEN(CSceneForm),
    MF_SCREEN(CSceneConfirm),
    MF_SCREEN_AS("SceneConfirmSP", CSceneConfirm),
    MF_SCREEN(CSceneCampaignChapter),
    MF_SCREEN(CSceneCampaignMain),
    MF_SCREEN(CSceneCampaignBranchInfo),
    MF_SCREEN(CSceneCampaignMainInfo),
    MF_SCREEN(CSceneCampaignEnding),
    MF_SCREEN(CSceneEmpireGame),
    MF_SCREEN(CSceneEmpireCastle),
    MF_SCREEN(CSceneEmpireUnlockCity),
    MF_SCREEN(CSceneEmpireConstructBuilding),
    MF_SCREEN(CSceneEmpireCityTask),
    MF_SCREEN(CScenePrincess),
    MF_SCREEN(CSceneGift),
    MF_SCREEN(CSceneEmpireMapLegend),
    MF_SCREEN(CSceneEmpireStats),
    MF_SCREEN(CSceneInvasionScoreInfo),
    MF_SCREEN(CSceneTradeItemShop),
    MF_SCREEN(CSceneTradeItemShopCount),
    MF_SCREEN(CSceneEmpireTroopTrain),
    MF_SCREEN(CSceneThreeKingdomsMain),
    MF_SCREEN(CSceneBattleGame),
    MF_SCREEN(CSceneBattleFame),
    MF_SCREEN(CScenePicText),
    MF_SCREEN(CSceneBattlePause),
    MF_SCREEN(CSceneBattleRound),
    MF_SCREEN(CSceneBattleCreateBuilding),
    MF_SCREEN(CSceneBattleAutoOption),
    MF_SCREEN(CSceneBattleNotice),
    MF_SCREEN(CSceneBattleVictory),
    MF_SCREEN(CSceneBattleFailure),
    MF_SCREEN(CSceneBattleVictoryConquest),
    MF_SCREEN(CSceneBattleFailureConquest),
    MF_SCREEN(CSceneBattleVictoryRogue),
    MF_SCREEN(CSceneBattleTalk),
    MF_SCREEN(CSceneBattleChoice),
    MF_SCREEN(CSceneBattleField),
    MF_SCREEN(CSceneBattlePack),
    MF_SCREEN(CSceneTroopInfo),
    MF_SCREEN(CSceneLegionInfo),
    MF_SCREEN(CSceneLegionMercenary),
    MF_SCREEN(CSceneChangeCapital),
    MF_SCREEN(CSceneSupport),
    MF_SCREEN(CSceneBattleMilitaryMerit),
    MF_SCREEN(CSceneBattlePopularSupport),
    MF_SCREEN(CSceneBattleArrogance),
    MF_SCREEN(CSceneBattleTrade),
    MF_SCREEN(CSceneCity),
    MF_SCREEN(CSceneTown),
    MF_SCREEN(CSceneFamousBuilding),
    MF_SCREEN(CSceneGeneralTroopBattleSelect),
    MF_SCREEN(CSceneGeneralBattleSelect),
    MF_SCREEN(CSceneGeneralBattleInfo),
    MF_SCREEN(CSceneGeneralDetails),
    MF_SCREEN(CSceneGeneralExpItem),
    MF_SCREEN(CSceneFetters),
    MF_SCREEN(CSceneGeneralSkinSelect),
    MF_SCREEN(CSceneCure),
    MF_SCREEN(CSceneTroopSelect),
    MF_SCREEN(CSceneHintNewHead),
    MF_SCREEN(CSceneLanguage),
    MF_SCREEN(CSceneOption),
    MF_SCREEN(CSceneSplitCount),
    MF_SCREEN(CSceneItemExchangeCount),
    MF_SCREEN(CSceneGeneralFragmentExchange),
    MF_SCREEN(CSceneBarracks),
    MF_SCREEN(CSceneGeneralTitleUpgrade),
    MF_SCREEN(CSceneExchangeSomeItem),
    MF_SCREEN(CSceneGeneralItemShop),
    MF_SCREEN(CSceneGeneralLuckyDraw),
    MF_SCREEN(CSceneGeneralLuckyDrawDesc),
    MF_SCREEN(CSceneGeneralHandbook),
    MF_SCREEN(CScenePack),
    MF_SCREEN(CSceneItemShop),
    MF_SCREEN(CSceneEquip),
    MF_SCREEN(CSceneEquipInfo),
    MF_SCREEN(CSceneForge),
    MF_SCREEN(CSceneInfusion),
    MF_SCREEN(CSceneInfusionPropInfo),
    MF_SCREEN(CSceneCollectionRoom),
    MF_SCREEN(CSceneArena),
    MF_SCREEN(CSceneBossInfos),
    MF_SCREEN(CSceneRogue),
    MF_SCREEN(CSceneRogueHandbook),
    MF_SCREEN(CSceneRogueRelicSelect),
    MF_SCREEN(CScenePrivilegeInfo),
    MF_SCREEN(CSceneRewardInfo),
    MF_SCREEN(CSceneAddGemStoneSlot),
    MF_SCREEN(CSceneOpGemStone),
    MF_SCREEN(CSceneGemStoneSelect),
    MF_SCREEN(CSceneGemStoneEffect),
    MF_SCREEN(CSceneTroopMain),
    MF_SCREEN(CSceneTroopUpgradeDetails),
    MF_SCREEN(CSceneConquestMain),
    MF_SCREEN(CSceneConquestRanking),
    MF_SCREEN(CSceneDiplomacyMain),
    MF_SCREEN(CSceneDiplomacyOperation),
    MF_SCREEN(CSceneDiplomacyBeRequest),
    MF_SCREEN(CSceneDiplomacyJoinBattle),
    MF_SCREEN(CSceneDiplomacyInvite),
    MF_SCREEN(CSceneDiplomacySlaveOrderAttackEnemy),
    MF_SCREEN(CSceneDominanceGrade),
    MF_SCREEN(CSceneDominanceGradeOption),
    MF_SCREEN(CSceneDominanceJob),
    MF_SCREEN(CSceneProvinceBuff),
    MF_SCREEN(CSceneTactic),
    MF_SCREEN(CSceneBattleReport),
    MF_SCREEN(CSceneExchangeRes),
    MF_SCREEN(CSceneChallConquestBuffSelect),
    MF_SCREEN(CSceneBattleReportRogue),
    MF_SCREEN(CSceneAchievement),
    MF_SCREEN(CSceneAchievementChildren),
    MF_SCREEN(CSceneChallConquestTotalReward),
    MF_SCREEN(CSceneLoading),
    MF_SCREEN(CSceneMessageBox),
    MF_SCREEN(CSceneMessageBoxWithItems),
    MF_SCREEN(CSceneTip),
    MF_SCREEN(CSceneConnect),
    MF_SCREEN(CSceneRetryConn),
    MF_SCREEN(CScenePurchase),
    MF_SCREEN(CScenePurchaseBuyMany),
    MF_SCREEN(CSceneDailyGift),
    MF_SCREEN(CSceneDailyTask),
    MF_SCREEN(CSceneDailyTaskSelectGeneral),
    MF_SCREEN(CSceneStageReward),
    MF_SCREEN(CSceneKey),
    MF_SCREEN(CSceneRedeem),
    MF_SCREEN(CSceneReview),
    MF_SCREEN(CSceneHelp),
    MF_SCREEN(CSceneTaskReward),
    MF_SCREEN(CSceneRewardUnlockStage),
    MF_SCREEN(CSceneCloudStorage),
    MF_SCREEN(CSceneAccountWarning),
    MF_SCREEN(CSceneAccountDisabled),
    MF_SCREEN(CSceneContact),
    MF_SCREEN(CSceneWeChat),
    MF_SCREEN(CSceneRewardedVideo),
    MF_SCREEN(CSceneSpine),
    MF_SCREEN(CSceneItemExchange),
    MF_SCREEN(CSceneSweep),
    MF_SCREEN(CSceneActivity),
    MF_SCREEN(CSceneHomePage),
    MF_SCREEN(CSceneTestSound),
    MF_SCREEN(CSceneTestText),
    MF_SCREEN(CSceneLinkEmail),
    MF_SCREEN(CSceneOpenBizGift),
    MF_SCREEN(CSceneAgreement),
    MF_SCREEN(CSceneExpedition),
    MF_SCREEN(CSceneExpeditionBuff),
    MF_SCREEN(CSceneExpeditionSelectBuff),
    MF_SCREEN(CSceneExpeditionEvent),
    MF_SCREEN(CSceneExpeditionEventResult),
    MF_SCREEN(CSceneExpeditionRevive),
    MF_SCREEN(CSceneExpeditionReviveChoice),
    MF_SCREEN(CSceneExpeditionGetFastReward),
    MF_SCREEN(CSceneLibraryMain),
    MF_SCREEN(CSceneFamousFamily),
    MF_SCREEN(CSceneLimitTimeGift),
    MF_SCREEN(CSceneLibrary),
    MF_SCREEN(CSceneGeneralLegend),
    MF_SCREEN(CScenePlayAnimation),
    MF_SCREEN(CSceneServerReward),
    MF_SCREEN(CSceneAccountDeleteConfirm),
    MF_SCREEN(CSceneAccountDeleteCancel),
};

}  // namespace

// The span points straight at the table and copies nothing. The table has static storage, so the
// view stays usable for the whole run, and its rows are const, so a caller cannot change them. The
// length comes from the array itself: a row added or removed above changes the span with no count
// to keep in step. Call it once the program has started and not from another file's static
// initialiser, because the language does not fix the order in which files set up their globals,
// and rows that need set-up at run time might not be filled yet.
std::span<const SScreenRow> GetGameScreens() { return kScreens; }
