#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "CSceneTmpForm.h"

class CCorps;
class CItemBank;
struct STradeShopItemSetting;

// "SceneTradeItemShop" (form "form_trade_item_shop"): the empire's trade
// shop. The item bank holds the day's stock (rows of TradeShopItemSettings,
// each with the count left), drawn again at every new UTC day; the two tabs
// are the rows' Type. Buying opens "SceneTradeItemShopCount". Opened from the
// empire map's trade city with no arguments. Main thread only.
class CSceneTradeItemShop : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneTradeItemShop";
    static constexpr const char* kForm = "form_trade_item_shop";
    static constexpr int kTabs = 2;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kRefreshBox = 12;

    // A cell: the row and its count left today.
    struct SEntry {
        const STradeShopItemSetting* row = nullptr;
        int left = 0;
    };

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    int m_tab = 0;
    int m_selectedRow = 0;
    // The day start of the stock the grid shows.
    int64_t m_shownDay = -1;
    std::vector<SEntry> m_entries;

    int64_t Now() const;
    void RefreshTabs();
    void RefreshClock();
    void FillGrid();
    void RefreshMarks();
    void RefreshDetail();
    void OnBoxAnswer(int boxId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    void SelectTab(int tab);
    void SelectRow(int rowId);
    // Clock, grid, marks and detail; the grid scrolled to its start.
    void RefreshContent();
    void OpenCount();
    // Filler cells: up to the visible rows of four, else the last row completed.
    static int CellCount(int entries, int visibleRows);

    int GetTab() const { return m_tab; }
    int GetSelectedRow() const { return m_selectedRow; }
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
};
