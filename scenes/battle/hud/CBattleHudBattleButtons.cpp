/*
 * Handles the battle screen's pause, close, report and load clicks, the OK of its message boxes
 * and the reply to the gift command. Bind registers static functions for them, so each handler
 * gets the screen from the scene it is passed and stops if that is no battle screen. The message
 * boxes share one OK handler, which reads an id from the kernel's settings to choose what to do.
 */
#include "battle/hud/CBattleHudBattleButtons.h"

#include <cstdio>
#include <memory>
#include <string>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "Protocol.pb.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleBuildingCommands.h"
#include "controller/CBattleGameController.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

CSceneBattleGame* HudOf(CSceneBase* scene) { return dynamic_cast<CSceneBattleGame*>(scene); }

}  // namespace

void CBattleHudBattleButtons::Bind() {
    using Handler = void (*)(CKernel*, CElement*, CSceneBase*);
    struct SRow {
        const char* name;
        Handler handler;
    };
    static const SRow kRows[] = {
        {"btn_pause", &GuiEvent_OnBtnPauseClick},
        {"btn_close", &GuiEvent_OnBtnCloseClick},
        {"btn_accuse", &GuiEvent_OnBtnAccuseClick},
        {"btn_load", &GuiEvent_OnBtnLoadClick},
    };
    for (const SRow& row : kRows) m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name, row.handler);
    // The answer's number, as text, takes the place of a button name. It says only that OK was
    // pressed, so GuiEvent_OnMsgBoxOk has to find out which box it was.
    m_hud.RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                           &GuiEvent_OnMsgBoxOk);
    m_hud.RegisterReplyHandler(CSceneBattleGame::kCommandSendGift, &OnSendGiftReply);
}

void CBattleHudBattleButtons::GuiEvent_OnBtnPauseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                       CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    // The skill tool and the panels are put away even when no dialog follows, as when the battle
    // has no player faction.
    hud->LeaveSkillTool();
    hud->HidePanels();
    CBattleInfo* battle = hud->GetBattle();
    if (battle != nullptr && battle->GetPlayerFaction() != nullptr)
        hud->OpenBattleDialog("SceneBattlePause", CVarSet());
}

void CBattleHudBattleButtons::GuiEvent_OnBtnCloseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                       CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    // This leaves at once; an exit that was asked about first comes through kMsgBoxExitBattle in
    // GuiEvent_OnMsgBoxOk.
    if (CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr)
        controller->ExitBattle(0);
}

// The report's confirmation; the answer does nothing further.
void CBattleHudBattleButtons::GuiEvent_OnBtnAccuseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                        CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    CVarSet arguments;
    CVarSet::AddBool(arguments, false);
    // The dialog has to be open before its text can be set, as the label is reached through it. If
    // it does not open, nothing more happens.
    auto* confirm = dynamic_cast<CSceneConfirm*>(hud->OpenBattleDialog("SceneConfirm", arguments));
    if (confirm == nullptr) return;
    if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("accuse_confirm");
}

void CBattleHudBattleButtons::GuiEvent_OnBtnLoadClick(CKernel* kernel, CElement* /*sender*/,
                                                      CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleInfo* battle = hud != nullptr ? hud->GetBattle() : nullptr;
    // A battle that is not null proves that hud is not null either, so hud can be used here
    // without a test. Other modes than conquest ignore the click.
    if (battle == nullptr || kernel == nullptr || !hud->InputGate() ||
        battle->GetMode() != EGameMode::kConquest)
        return;
    const int stageId = battle->GetRefStageId();
    // A usable save is resumed; only a save that cannot be used is removed.
    if (!PublicMethod::IsConquestSaveUnusable(kernel, GameModeToInt(EGameMode::kConquest), stageId)) {
        if (auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)))
            stage->LoadBattleSave(GameModeToInt(EGameMode::kConquest), stageId);
        // Returns even when the stage entity is not found, so that a usable save never reaches the
        // removal below.
        return;
    }
    const std::string name = PublicMethod::GetBattleSaveName(GameModeToInt(EGameMode::kConquest), stageId);
    knFileUtils* files = knFileUtils::GetInstance();
    // An empty name is passed over, since the path would then not name a save file.
    if (files != nullptr && !name.empty()) std::remove(files->GetWritablePath(name).c_str());
    // Comes after the removal, so that the load box is not filled again from the file just given
    // up.
    PublicMethod::ShowSavedGameInfo(kernel, hud->Find("gbox_load_info"), GameModeToInt(EGameMode::kConquest),
                                    stageId);
    ShowMessageBox(hud, CSceneBattleGame::kMsgBoxSaveError, "remind", "save_data_file_error", true, true);
}

void CBattleHudBattleButtons::GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
    if (controller == nullptr || kernel == nullptr) return;
    // An id other than the two below, such as kMsgBoxSaveError, needs no action, and its OK ends
    // here.
    const int box = kernel->GetSettings().GetInt("MsgBoxId");
    if (box == CSceneBattleGame::kMsgBoxExitBattle) {
        controller->ExitBattle(0);
    } else if (box == CSceneBattleGame::kMsgBoxRemoveBuilding) {
        CBattleGameMap* map = hud->GetMap();
        // The area is the one selected when OK is pressed; with none selected no command is
        // pushed. Ownership of the command passes to the controller.
        CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
        if (area != nullptr)
            controller->PushCommand(std::make_unique<CBattleRemoveBuildingCommand>(*controller, area));
    }
}

void CBattleHudBattleButtons::OnSendGiftReply(CKernel* /*kernel*/, int /*command*/, const void* body,
                                              size_t length, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOf(scene);
    if (hud == nullptr) return;
    Game::ProtoBuf::StringRtArgs reply;
    // Protobuf takes the size as an int, hence the cast.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) {
        KN_LOG_WARNING("SceneBattleGame: the gift reply does not parse; nothing changes");
        return;
    }
    // Any other code ends without a message and leaves "btn_accuse" as it was; only an accepted
    // reply hides the button and shows the thanks box.
    if (reply.code() != CSceneBase::kCodeOk) return;
    CSceneBattleGame::SetShown(hud->Find("btn_accuse"), false);
    ShowMessageBox(hud, CSceneBattleGame::kMsgBoxAccuseOk, "remind", "accuse_ok", true, true);
}
