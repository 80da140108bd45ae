#pragma once

#include <vector>

#include "CSceneBase.h"

class CItemBank;
class CItemStorage;
struct SItemSetting;

// "SceneOpGemStone" (window "form_op_gemstone"): the gem stones of one
// equipment piece, handed over as its item setting (a pointer): the piece's
// card, its own and its stones' bonuses, and the gem actions. A piece keeps
// no inserted stones, so no gem cell is shown and the actions that would
// change them stay disabled. Opens the stone picker and the formula
// handbook. Main thread only.
class CSceneOpGemStone : public CSceneBase {
public:
    static constexpr const char* kName = "SceneOpGemStone";
    static constexpr const char* kForm = "form_op_gemstone";
    static constexpr uint32_t kFormulaColour = 0xff164f13u;

private:
    const SItemSetting* m_item = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_bag = nullptr;
    int m_selectedSlot = -1;
    // The stones set in the piece: none, as the profile keeps none.
    std::vector<int> m_inserted;

    void FillLeft();
    void FillRight();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // The card, the gem cells, the two panels and the action buttons.
    void Rebuild();
    // The selected cell's mark; "btn_take_down" only with a selected cell.
    void RefreshMarks();
    void SelectSlot(int slot);
    void OpenPicker(int slot);

    const SItemSetting* GetItem() const { return m_item; }
    int GetSelectedSlot() const { return m_selectedSlot; }
};
