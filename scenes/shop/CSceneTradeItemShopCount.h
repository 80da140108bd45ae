#pragma once

#include "CSceneBase.h"

class CCorps;
class CElement;
struct SItemSetting;
struct STradeShopItemSetting;

// "SceneTradeItemShopCount" (window "form_trade_item_shop_count"): how many
// units of one trade shop row to buy, opened by the trade shop with (int row
// id). The count steps by clicks and, held, every tenth of a second after
// half a second; it never passes the count left today or the goods' stack
// size. Main thread only.
class CSceneTradeItemShopCount : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTradeItemShopCount";
    static constexpr const char* kForm = "form_trade_item_shop_count";
    static constexpr float kHoldDelay = 0.5f;
    static constexpr float kRepeatStep = 0.1f;

private:
    CCorps* m_corps = nullptr;
    const STradeShopItemSetting* m_row = nullptr;
    const SItemSetting* m_goods = nullptr;
    CElement* m_inc = nullptr;
    CElement* m_dec = nullptr;
    CElement* m_buy = nullptr;
    // The button held down, how long, and whether the hold has stepped.
    CElement* m_held = nullptr;
    float m_heldTime = 0.0f;
    bool m_repeated = false;
    int m_count = 1;

    int Left() const;
    int Owned() const;
    void OnStepClick(CElement* sender, int delta);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // The owned count, the count, the buttons and the price.
    void Refresh();
    // Owned goods plus the count stay below the stack size and the count below what is left.
    bool CanIncrease() const;
    // Steps the count with the click sound; false when it stayed.
    bool Step(int delta);
    // Buys the count; the window closes on success.
    bool Buy();

    int GetCount() const { return m_count; }
    const STradeShopItemSetting* GetRow() const { return m_row; }
};
