#pragma once

#include <cstddef>

#include "battle/hud/CBattleHudPart.h"

class CElement;
class CKernel;
class CSceneBase;

// The buttons of the battle itself: pause, close, the report of a cheating
// side with the server's answer, a conquest save's load, and the answers to
// the screen's message boxes (leave the battle, remove the building).
class CBattleHudBattleButtons : public CBattleHudPart {
public:
    explicit CBattleHudBattleButtons(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Registers the buttons, the message box answers and the report's reply with the screen.
    void Bind();

private:
    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAccuseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSendGiftReply(CKernel* kernel, int command, const void* body, size_t length,
                                CSceneBase* scene);
};
