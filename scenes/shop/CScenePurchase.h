#pragma once

#include <vector>

#include "CSceneTmpForm.h"

class CCorps;
class CEntityPurchase;
class CRepeater;
struct SPaySetting;

// "ScenePurchase" (form "form_purchase"): the store. Type tabs on the left
// (medal packs, general packs, gift bags, items) with top tabs for the item
// types; each shows the pay table's rows of its Type offered now in one of
// three bodies, with their prices, limits, discounts and contents. Money
// products go through BeginRecharge and the platform's store, medal-priced
// ones through the Purchase entity at once. Opened with one int: 0 or 1001
// for the medal tab, a general for the tab that sells it, an item for its
// pack. Each shown product is kept with its element and row; its buttons
// carry the product's index as their tag. Main thread only.
class CScenePurchase : public CSceneTmpForm {
public:
    static constexpr const char* kName = "ScenePurchase";
    static constexpr const char* kForm = "form_purchase";
    static constexpr const char* kBuyMany = "ScenePurchaseBuyMany";
    static constexpr int kConfirmBox = 1000;
    static constexpr int kNoMedalBox = 1001;
    static constexpr int kTypeTabs = 4;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kFirstPurchaseProduct = 201;
    static constexpr int kTicketItem = 1003;
    static constexpr int kCommandAccountInfo = 7;
    static constexpr int kCommandBeginRecharge = 4;
    static constexpr int kCommandIncompleteOrders = 16;
    // The arrow's lit state fades this long each way.
    static constexpr float kArrowBlendTime = 0.5f;

    // A shown product: its element, its row and the Type it was filled for.
    struct SProduct {
        CElement* element = nullptr;
        const SPaySetting* row = nullptr;
    };

private:
    CCorps* m_corps = nullptr;
    CEntityPurchase* m_purchase = nullptr;
    int m_typeTab = -1;
    int m_topTab = -1;
    int m_argument = 0;
    int m_scrollIndex = 0;
    int m_type = 0;
    CElement* m_body = nullptr;
    const SPaySetting* m_selected = nullptr;
    const SPaySetting* m_pending = nullptr;
    std::vector<SProduct> m_products;

    void ChooseTabs(int argument);
    void LayoutTypeTabs();
    void LayoutTopTabs();
    void FillBody1(CElement* body, const std::vector<const SPaySetting*>& rows);
    void FillBody2(CElement* body, const std::vector<const SPaySetting*>& rows);
    void FillBody3(CElement* body, const std::vector<const SPaySetting*>& rows);
    void ShowDiscount(CElement* element, const SPaySetting* row) const;
    void AddProduct(CElement* element, const SPaySetting* row);
    void ScrollToRow(int index, float rowHeight, bool halfBack);
    void FillMedalTab(CElement* body);
    // Starts each body's arrow pulsing: its lit state fades out and in.
    void StartArrows();
    // Shows a body's arrow while more of its rows lie below the view.
    void RefreshArrow(CElement* body) const;
    // Whether the row's troop or general is owned already.
    bool IsOwnedReward(const SPaySetting* row) const;
    void OnBuyTapped(CElement* sender);
    void OnInfoTapped(CElement* sender);
    void OnConfirmAnswer(int boxId);
    void Restore();
    const SPaySetting* RowOfButton(const CElement* sender) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Rebuilds the tabs and the body of the current tabs.
    void Rebuild();
    void SelectTypeTab(int tab);
    void SelectTopTab(int tab);
    // The product state of one element: bought out, timer, limits, marks.
    void RefreshProductState(const SProduct& product);
    // Buys one or more of the row: a money product through BeginRecharge,
    // product 201 and medal-priced ones through the medal purchase.
    void BuyProduct(const SPaySetting* row, int count);
    // Bought out: the limits are used up, or its troop or general is owned.
    bool IsBoughtOut(const SPaySetting* row) const;
    // The PaySettings Type of the tabs.
    static int TypeOfTabs(int typeTab, int topTab);
    // Whether a Type 7 row is offered now (the fourth top tab).
    bool HasSkinTab() const;

    int GetTypeTab() const { return m_typeTab; }
    int GetTopTab() const { return m_topTab; }
    int GetCurrentType() const { return m_type; }
    int GetScrollIndex() const { return m_scrollIndex; }
    const std::vector<SProduct>& GetProducts() const { return m_products; }
    // The shown element of the product id; null when none.
    CElement* FindProductElement(int productId) const;
};
