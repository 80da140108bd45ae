#pragma once

#include <cstdint>
#include <vector>

#include "CSceneTmpForm.h"

class CCorps;
struct SItemSetting;
struct STimeGiveShopItemSetting;

// "SceneItemShop" (form "form_item_shop"): the item shop. The corps' current
// offer sells for gold (tab 0), medals (tab 1) or trade items 101 and 203
// (tabs 2 and 3, with the weekly items bought with them). The offer is drawn
// again every 6 hours for free, or at once for 50 medals. Opened with an
// optional item id: 101 opens tab 2, 203 tab 3. Main thread only.
class CSceneItemShop : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneItemShop";
    static constexpr const char* kForm = "form_item_shop";
    static constexpr int kTabs = 4;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kMeritItem = 101;
    static constexpr int kHonourItem = 203;
    static constexpr int kRefreshBox = 12;
    static constexpr int kConfirmBox = 14;
    static constexpr int kLimitBox = 15;
    static constexpr int kGoldShortBox = 17;

    // A grid cell: an offered item (kind 0) or a weekly row (kind 1).
    struct SEntry {
        const SItemSetting* item = nullptr;
        int count = 0;
        int kind = 0;
        const STimeGiveShopItemSetting* weekly = nullptr;
    };

private:
    CCorps* m_corps = nullptr;
    int m_tab = 0;
    int m_selected = -1;
    std::vector<SEntry> m_entries;

    int64_t Now() const;
    bool IsWeeklyTaken(const STimeGiveShopItemSetting* row) const;
    bool EntryOnTab(const SItemSetting* item) const;
    void RefreshTabs();
    void ShowOtherCost();
    void FillGrid();
    void RefreshDetail();
    void OnBuyClicked();
    void ShowConfirmation();
    void BuySelected();
    void OnBoxAnswer(int boxId);
    void RefreshClock();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    void SelectTab(int tab);
    void Select(int index);
    // The clock, the grid and the detail panel.
    void RefreshContent();
    // Filler cells: up to the visible rows of four, else the last row completed.
    static int CellCount(int entries, int visibleRows);

    int GetTab() const { return m_tab; }
    int GetSelected() const { return m_selected; }
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
};
