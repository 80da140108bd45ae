#pragma once

#include <vector>

#include "CSceneBase.h"
#include "builders/GridBuilders.h"

class CCorps;
class CItemBank;
class CItemStorage;
struct SItemSetting;

// "SceneGemStoneSelect" (window "form_gemstone_select"): picks a held gem
// stone for one gem slot of a piece, opened with (pointer item setting, int
// slot). Five cells a row, 25 at least. Main thread only.
class CSceneGemStoneSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGemStoneSelect";
    static constexpr const char* kForm = "form_gemstone_select";

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_bag = nullptr;
    const SItemSetting* m_item = nullptr;
    int m_slot = -1;
    int m_selected = -1;
    std::vector<PublicMethod::SItemGridEntry> m_entries;

    void FillGrid();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // Moves the mark and fills the stone's panel; negative indices are ignored.
    void Select(int index);
    // With a selected stone: the events, the sound and the picker closes.
    bool Confirm();

    int GetSlot() const { return m_slot; }
    int GetSelected() const { return m_selected; }
    const std::vector<PublicMethod::SItemGridEntry>& GetEntries() const { return m_entries; }
};
