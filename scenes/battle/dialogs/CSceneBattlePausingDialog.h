#pragma once

#include "CSceneBase.h"
#include "battle/BattleDialogTools.h"

// An in-battle dialog that pauses the battle while it is open.
class CSceneBattlePausingDialog : public CSceneBase {
protected:
    // Loads the form and pauses the battle; false without the form.
    bool LoadPausing(const char* form);

public:
    bool Exit(CKernel* kernel) override;
    // Unloads the form and resumes the battle this dialog paused.
    void OnExit() override;

private:
    BattleDialogs::CDialogPause m_pause;
};
