#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;
class CBattleInfo;
class CSlider;

// Coin for food and food for coin at the battle's rates ("SceneExchangeRes",
// form "form_exchange_res"): one slider a direction, one direction at a time;
// OK runs the trade at once and closes.
class CSceneExchangeRes : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExchangeRes";

    // What a slider at a percentage of the held amount trades.
    struct STrade {
        int paid = 0;
        int received = 0;
        bool valid = false;
    };
    static STrade ComputeTrade(float percent, int held, float rate);

private:
    CBattleFactionInfo* m_faction = nullptr;
    CBattleInfo* m_battle = nullptr;
    CSlider* m_coinSlider = nullptr;
    CSlider* m_foodSlider = nullptr;

    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnSliderChanged(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Fills one direction; true when it would trade.
    bool FillDirection(CElement* panel, CSlider* slider, int held, int heldOther, float rate,
                       const char* icon, const char* otherIcon);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void Refresh();
};
