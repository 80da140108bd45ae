#pragma once

#include "CSceneBase.h"

class CBattleLegionInfo;
class CBattleTroopInfo;

// The legion on an area ("SceneLegionInfo", form "form_legion_info_general"):
// its general, its two troops (a tap swaps the cards and the properties
// shown), its country, and its dismissal behind a message box. Argument 0 is
// the legion (a pointer the battle owns).
class CSceneLegionInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLegionInfo";
    static constexpr int kDismissBox = 8;
    static constexpr int kWaterType = 10100;
    static constexpr int kFixedCategory = 3;
    static constexpr float kSwapSeconds = 0.2f;
    // Where the two troop cards stand: the shown troop's first.
    static constexpr float kFirstCardX = 14.0f;
    static constexpr float kSecondCardX = 194.0f;
    static constexpr float kCardY = 0.0f;

private:
    CBattleLegionInfo* m_legion = nullptr;
    // 1: the properties show the active troop; 0: the other one.
    bool m_showActiveTroop = true;
    bool m_swapping = false;

    static void GuiEvent_OnBtnDismissClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneralInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTroopClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAttrClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFlagClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMessageBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

    bool OnWater() const;
    bool IsFixed() const;
    CBattleTroopInfo* GetShownTroop() const;
    void FillProperties();
    void FillTroopCards();
    void Swap();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    bool IsShowingActiveTroop() const { return m_showActiveTroop; }
    bool IsSwapping() const { return m_swapping; }
};
