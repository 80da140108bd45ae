#pragma once

#include <vector>

#include "battle/dialogs/CSceneBattlePausingDialog.h"

class CBattleAreaInfo;

// The battle's own pack in game mode 4 ("SceneBattlePack", form
// "form_battle_pack"): its items with their counts; "btn_use" casts the
// selected item on the area through the item command and closes. The battle
// pauses while it is open. Argument 0, when given, is the area; else the
// controller's focus area.
class CSceneBattlePack : public CSceneBattlePausingDialog {
public:
    static constexpr const char* kName = "SceneBattlePack";

private:
    CBattleAreaInfo* m_area = nullptr;
    std::vector<int> m_itemIds;
    int m_selectedItemId = 0;

    static void GuiEvent_OnBtnGridClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillGrid();
    void ShowSelection();

public:
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    const std::vector<int>& GetItemIds() const { return m_itemIds; }
    int GetSelectedItemId() const { return m_selectedItemId; }
};
