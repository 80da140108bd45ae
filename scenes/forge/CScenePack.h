#pragma once

#include <vector>

#include "CSceneBase.h"
#include "forge/EquipSlotRules.h"

class CCorps;
class CGeneralBank;
class CItemBank;
class CItemStorage;

// "ScenePack" (form "form_pack"): everything the player owns in three tabs,
// items (0), equipment pieces (1) and runes (2), with the sale of items and
// pieces for gold, the unequip of worn pieces, the way to the forge and to
// the item shop. Opened without arguments from the mode screens' bag button.
// Every change is saved through the profile at once. Main thread only.
class CScenePack : public CSceneBase {
public:
    static constexpr const char* kName = "ScenePack";
    static constexpr const char* kForm = "form_pack";
    static constexpr int kTabs = 3;
    static constexpr int kSellBox = 13;

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_itemStorage = nullptr;
    CGeneralBank* m_generalBank = nullptr;
    int m_tab = -1;
    int m_selection = -1;
    std::vector<SBagGridEntry> m_entries;

    void BuildTabBar();
    void BuildList();
    void FillGrid();
    void RefreshMarks();
    void RefreshInfoPanel();
    void RefreshTabDots();
    // After a change: the tab anew, the selection kept within the list.
    void Rebuild();
    void AskSale(int price);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    void SwitchTab(int tab);
    void Select(int index);
    void OnSellItemClicked();
    void OnSellEquipClicked();
    // Box 13's OK: the selected entry sold.
    bool SellSelected();
    void OnUnequipClicked();
    void OnUpgradeClicked(CElement* button);
    void OnClickBtnItemGotoClick();

    // The entries of a tab, as the list shows them.
    static std::vector<SBagGridEntry> BuildItemTab(const CItemStorage& bag);
    static std::vector<SBagGridEntry> BuildEquipmentTab(const CItemStorage& bag, const CGeneralBank* bank);
    static std::vector<SBagGridEntry> BuildRuneTab(const CItemStorage& bag, const CGeneralBank* bank);
    // Empty cells after the tab's entries.
    static int GetPadding(int tab, int count);

    int GetTab() const { return m_tab; }
    int GetSelection() const { return m_selection; }
    const std::vector<SBagGridEntry>& GetEntries() const { return m_entries; }
    const SBagGridEntry* GetSelected() const;
};
