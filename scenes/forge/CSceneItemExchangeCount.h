#pragma once

#include "CSceneBase.h"

class CCorps;
class CItemStorage;
class CProgressBar;
class CSlider;
struct SItemSetting;

// "SceneItemExchangeCount" (window "form_item_exchange_count"): exchanges
// seals (item 21) for a troop piece, opened with (int item id). One piece
// costs the seals its TradeCostNums names; the slider chooses how many of
// what the seals and the piece's stack allow. Main thread only.
class CSceneItemExchangeCount : public CSceneBase {
public:
    static constexpr const char* kName = "SceneItemExchangeCount";
    static constexpr const char* kForm = "form_item_exchange_count";

private:
    CCorps* m_corps = nullptr;
    CItemStorage* m_bag = nullptr;
    CProgressBar* m_bar = nullptr;
    CSlider* m_slider = nullptr;
    CElement* m_ok = nullptr;
    const SItemSetting* m_item = nullptr;
    int m_itemId = 0;
    int m_count = 1;

    void FillCell(const char* box, const SItemSetting* item, int count);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // Seals one piece costs; 0 when the piece has no seal price.
    int UnitPrice() const;
    // The most pieces the held seals pay for and the stack still takes.
    int MaxCount() const;
    // The count from the slider's value (0..100): at least 1, at most MaxCount.
    void SetSliderValue(float value);
    void Refresh();
    // Pays count x the price in seals and adds count pieces; the window closes.
    bool Exchange();

    int GetCount() const { return m_count; }
};
