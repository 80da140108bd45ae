#pragma once

#include "CSceneBase.h"

class CCorps;
class CSlider;
struct SItemSetting;

// "SceneExchangeSomeItem" (window "form_exchange_some_item"): buys a chosen
// count of one general fragment with soul points (item 1004), opened with
// the fragment's item id. The most the souls pay for is the maximum; the
// count is the slider's whole part. The corps is the current player's; main
// thread only.
class CSceneExchangeSomeItem : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExchangeSomeItem";
    static constexpr const char* kForm = "form_exchange_some_item";
    static constexpr int kSoulItem = 1004;
    // The purchase in the cost statistics: cost type and what was done.
    static constexpr int kCostType = 7;
    static constexpr int kCostDo = 1;

    // floor(souls / price), never below 0; 0 for a price of 0 or less.
    static int MaxCount(int souls, int price);

private:
    CCorps* m_corps = nullptr;
    CSlider* m_slider = nullptr;
    const SItemSetting* m_item = nullptr;
    int m_itemId = 0;
    int m_price = 0;
    int m_max = 0;

    int Souls() const;
    void FillGeneral();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    int GetMaxCount() const { return m_max; }
    int GetPrice() const { return m_price; }
    // The count the slider stands at.
    int GetCount() const;
    void SetCount(int count);
    void Step(int delta);
    void Refresh();
    // Pays n x price souls for n fragments and closes; false (nothing done)
    // when the count or the souls do not allow it.
    bool Buy();
};
