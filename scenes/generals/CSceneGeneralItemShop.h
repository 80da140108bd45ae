#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CSceneBase.h"

class CDataSystem;
class CGeneralBank;
class CItemBank;
struct SGeneralSetting;

// "SceneGeneralItemShop" (window "form_general_item_shop"): general fragments
// sold for soul points (item 1004). The player picks a general of the grid,
// sees its fragment's soul price against the souls held and buys through
// "SceneExchangeSomeItem". Opened by the lucky draw without arguments. The
// banks are the corps'; main thread only.
class CSceneGeneralItemShop : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralItemShop";
    static constexpr const char* kForm = "form_general_item_shop";
    static constexpr int kSoulItem = 1004;
    static constexpr int kFragmentCategory = 3;
    // Label colours (0xAABBGGRR).
    static constexpr uint32_t kSelectedName = 0xff47c2f4u;
    static constexpr uint32_t kOtherName = 0xffdaf7feu;
    static constexpr uint32_t kSoulsShort = 0xff3c3cffu;
    static constexpr uint32_t kSoulsEnough = 0xffc0d5ddu;

    using TOwned = std::function<bool(int generalId)>;
    // The fragments on sale: items of category 3 with a soul price that a
    // lucky-draw row names, whose needed general (if any) is owned, as the
    // general rows of their ids, highest quality first.
    static std::vector<const SGeneralSetting*> BuildGoods(const CDataSystem& data, const TOwned& owned);

private:
    CGeneralBank* m_bank = nullptr;
    CItemBank* m_itemBank = nullptr;
    std::vector<const SGeneralSetting*> m_goods;
    int m_selected = 0;

    bool Owns(int generalId) const;
    int Souls() const;
    void FillGrid();
    void RefreshMarks();
    void RefreshCost();
    void RefreshSouls();
    void OpenPurchase();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    const std::vector<const SGeneralSetting*>& GetGoods() const { return m_goods; }
    int GetSelected() const { return m_selected; }
    void Select(int generalId);
};
