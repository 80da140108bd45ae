#pragma once

#include "CSceneBase.h"

class CEquipmentInfo;
class CItemBank;
class CProgressBar;
class CSlider;

// "SceneSplitCount" (form "form_split_count"): the count picker of one item.
// Opened with (int mode, int item id, int maximum): mode 0 split, 1 sell the
// item, 2 sell a piece, 3 exchange. Its OK acts in the sell-item mode only,
// selling the picked count through the corps and telling the bag
// ("SceneEvent_PACK"). Main thread only.
class CSceneSplitCount : public CSceneBase {
public:
    static constexpr const char* kName = "SceneSplitCount";
    static constexpr const char* kForm = "form_split_count";
    static constexpr int kSellBox = 13;

    enum EMode { kSplit = 0, kSellItem = 1, kSellEquipment = 2, kExchange = 3 };

private:
    CProgressBar* m_progress = nullptr;
    CSlider* m_slider = nullptr;
    CElement* m_countLabel = nullptr;
    CElement* m_tipsLabel = nullptr;
    CElement* m_okButton = nullptr;
    CItemBank* m_itemBank = nullptr;
    int m_mode = -1;
    int m_itemId = 0;
    const CEquipmentInfo* m_piece = nullptr;
    int m_max = 0;
    int m_count = 0;

    int Price() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The slider's value 0..100.
    void SetValue(float value);
    void OnOkClicked();
    bool Sell();

    // n = trunc(value / 100 x maximum).
    static int CountForValue(float value, int maximum);

    int GetMode() const { return m_mode; }
    int GetCount() const { return m_count; }
    int GetMaximum() const { return m_max; }
};
