#pragma once

#include <vector>

#include "CSceneBase.h"

class CBattleFactionInfo;

// The order to a vassal to attack one of the player's enemies
// ("SceneDiplomacySlaveOrderAttackEnemy"; item 0 the vassal); confirmed
// through box 32, it pushes the order.
class CSceneDiplomacySlaveOrderAttackEnemy : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDiplomacySlaveOrderAttackEnemy";
    static constexpr const char* kForm = "form_slave_order_attack_enemy";
    static constexpr int kBoxConfirm = 32;

private:
    CBattleFactionInfo* m_vassal = nullptr;
    CBattleFactionInfo* m_player = nullptr;
    std::vector<CBattleFactionInfo*> m_targets;
    CBattleFactionInfo* m_target = nullptr;

    void RefreshRows();
    static void GuiEvent_OnBtnTargetClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDiplomacySlaveOrderAttackEnemy();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    CBattleFactionInfo* GetTarget() const { return m_target; }
};
