#pragma once

#include <vector>

#include "CSceneBase.h"
#include "builders/GridBuilders.h"

class CCorps;
class CGeneralBank;
class CItemBank;
class CItemStorage;
struct SItemSetting;

// "SceneItemExchange" (window "form_item_exchange"): the items that can be
// had for exchange seals (item 21), in two tabs: tab 0 the troop pieces
// (Category 2), tab 1 every item of Level 0. A troop piece may be exchanged
// once its chapter is open or its troop is unlocked. Opened with an optional
// int: 22 opens tab 1. Main thread only.
class CSceneItemExchange : public CSceneBase {
public:
    static constexpr const char* kName = "SceneItemExchange";
    static constexpr const char* kForm = "form_item_exchange";
    static constexpr int kTroopItemCategory = 2;
    static constexpr int kSealItem = 21;
    static constexpr int kSecondTabArgument = 22;
    static constexpr int kGrantBox = 59;

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_bag = nullptr;
    CGeneralBank* m_generals = nullptr;
    int m_tab = 0;
    int m_selected = -1;
    std::vector<PublicMethod::SItemGridEntry> m_entries;

    void RefreshTabs();
    void FillList();
    void RefreshMarks();
    void RefreshPanel();
    void Grant();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    static bool CanExchange(CKernel* kernel, const SItemSetting* item);
    // Seals one unit costs, from the item's TradeCostNums; 0 without a seal price.
    static int SealPrice(const SItemSetting* item);
    // The cells of a tab's list of n entries.
    static int CellCount(int tab, int entries);

    void SelectTab(int tab);
    void Select(int index);
    void OpenCount();

    int GetTab() const { return m_tab; }
    int GetSelected() const { return m_selected; }
    const std::vector<PublicMethod::SItemGridEntry>& GetEntries() const { return m_entries; }
};
