#pragma once

#include "CSceneBase.h"

class CBattleAreaInfo;

// The aid legion offered in an area ("SceneSupport", form "form_support"):
// its troop card; OK queues the aid command and closes. Argument 0 is the area.
class CSceneSupport : public CSceneBase {
public:
    static constexpr const char* kName = "SceneSupport";

private:
    CBattleAreaInfo* m_area = nullptr;

    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
};
