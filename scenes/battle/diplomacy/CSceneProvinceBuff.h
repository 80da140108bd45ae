#pragma once

#include <string>

#include "CSceneBase.h"

class CBattleFactionInfo;
class CElement;
struct SProvinceSetting;

// The provinces of the conquest ("SceneProvinceBuff"): their buffs, their
// cities (held ones told apart by colour), who manages them, and for one the
// player holds whole its price and the button that buys it (box 46). The
// list keeps the order it was built in while open.
class CSceneProvinceBuff : public CSceneBase {
public:
    static constexpr const char* kName = "SceneProvinceBuff";
    static constexpr const char* kForm = "form_province_buff";
    static constexpr int kBoxManage = 46;
    static constexpr float kGoalHeight = 24.0f;
    static constexpr float kGoalWidth = 100.0f;
    // The states in list order.
    enum EState { kCanManage = 1, kManagedBySelf = 2, kPartlyHeld = 3, kNotHeld = 4, kManagedByOther = 5 };

private:
    CBattleFactionInfo* m_faction = nullptr;
    int m_selected = 0;

    int HeldCount(const SProvinceSetting& province) const;
    void AddGoal(CElement* goals, const std::string& text, int cityId, uint32_t colour, bool clickable,
                 bool comma);
    void FlowGoals(CElement* goals);
    static void GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGoalClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneProvinceBuff();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void RefreshItems();
    EState GetState(const SProvinceSetting& province) const;
};
