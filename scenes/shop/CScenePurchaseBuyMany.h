#pragma once

#include "CSceneBase.h"

class CCorps;
class CEntityPurchase;
class CScenePurchase;
struct SPaySetting;

// "ScenePurchaseBuyMany" (window "form_purchase_buy_many"): buys a chosen
// count of one store product of Type 2, 3, 5, 6 or 7, handed over as its pay
// row (a pointer). The open store performs the purchase. The count steps by
// clicks and, held, every tenth of a second after half a second. Main
// thread only.
class CScenePurchaseBuyMany : public CSceneBase {
public:
    static constexpr const char* kName = "ScenePurchaseBuyMany";
    static constexpr const char* kForm = "form_purchase_buy_many";
    static constexpr int kConfirmBox = 52;
    static constexpr int kMaxCount = 100;
    static constexpr int kMedalCap = 9999999;
    static constexpr int kStackCap = 99999;
    static constexpr float kHoldDelay = 0.5f;
    static constexpr float kRepeatStep = 0.1f;

private:
    const SPaySetting* m_row = nullptr;
    CCorps* m_corps = nullptr;
    CEntityPurchase* m_purchase = nullptr;
    int m_count = 1;
    int m_max = kMaxCount;
    bool m_amountShown = false;
    // The button held down and how long; the next held step's time.
    CElement* m_held = nullptr;
    float m_heldTime = 0.0f;
    float m_nextStep = kHoldDelay;
    bool m_timerShown = false;

    CScenePurchase* Store() const;
    void FillProduct();
    void FillPriceTag();
    void OnStepClick(CElement* sender, int delta);
    void OnBuy();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Steps the count within 1..100 with the click sound; false when it stayed.
    bool Step(int delta);
    // The amount row: the owned count, the maximum, the buttons and the price.
    void RefreshAmount();
    int GetCount() const { return m_count; }
    int GetMaxCount() const { return m_max; }
    const SPaySetting* GetRow() const { return m_row; }
};
