#pragma once

#include "CSceneBase.h"

class CBattleAreaInfo;

// Healing items on an area ("SceneCure", form "form_cure"): the two cure
// items with the counts held; OK uses the selected one on the area and
// closes, or, with none held, asks to go to the shop (box 19). Argument 0
// is the area.
class CSceneCure : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCure";
    static constexpr int kCureItems[] = {501, 502};
    static constexpr int kShopBox = 19;

private:
    CBattleAreaInfo* m_area = nullptr;
    int m_selectedItemId = 0;

    static void GuiEvent_OnBtnGridClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMessageBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillGrid();
    void ShowSelection();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& name) override;

    // The player's count of the item: the battle's pack in game mode 4, else the bag.
    int GetHeldCount(int itemId) const;
    int GetSelectedItemId() const { return m_selectedItemId; }
};
