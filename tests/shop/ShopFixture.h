#pragma once

#include <gtest/gtest.h>

#include <string>

#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "input/knTouchTracker.h"
#include "purchase/CEntityPurchase.h"
#include "scenes/FrontFixture.h"
#include "shop/CScenePurchase.h"
#include "shop/CScenePurchaseBuyMany.h"
#include "widgets/CButton.h"

// The store screens over the demo profile of a new player, in a writable
// folder of the test's own, with the server's time known.
class CShopTest : public CFrontTest {
    float m_x = 0.0f;
    float m_y = 0.0f;

protected:
    void SetUp() override {
        CFrontTest::SetUp();
        Kernel()->SetServerTime(CFrontHarness::kNoon);
    }
    CDataSystem& Data() const { return *Kernel()->GetDataSystem(); }
    CCorps& Corps() const { return *m_game->Corps(); }
    CEntityPurchase& Purchase() const { return *m_game->Entity<CEntityPurchase>("Purchase"); }
    const SPaySetting* Row(int id) const {
        for (const SPaySetting* row : GetDataTable<SPayTable>(Data()).List)
            if (row->Id == id) return row;
        return nullptr;
    }
    void SetItem(int itemId, int count) {
        Corps().GetItemStorage().SetItemCount(Data().GetItemSetting(itemId), count);
    }

    template <class T>
    T* OpenScreen(const char* name, const CVarSet& arguments = CVarSet()) {
        auto* screen = dynamic_cast<T*>((*m_game)->Open(name, arguments));
        (*m_game)->Wait(0.4f);
        return screen;
    }
    CScenePurchase* OpenStore(int argument) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, argument);
        return OpenScreen<CScenePurchase>(CScenePurchase::kName, arguments);
    }
    // Taps the product's buy button through the touch path.
    bool TapBuy(CScenePurchase* store, int productId) {
        CElement* product = store != nullptr ? store->FindProductElement(productId) : nullptr;
        CElement* button = product != nullptr ? product->FindElement("btn_buy_item") : nullptr;
        return button != nullptr && Tap(button);
    }
    // A touch began on the element's centre (through the tracker and the kernel).
    void Press(CElement* element) {
        const SGuiRect& box = element->GetScreenBounds();
        m_x = box.x + box.w * 0.5f;
        m_y = box.y + box.h * 0.5f;
        Kernel()->OnTouchBegan(knTouchTracker::GetInstance().TouchBegan(m_x, m_y), m_x, m_y);
    }
    void Release() { Kernel()->OnTouchEnded(knTouchTracker::GetInstance().TouchEnded(m_x, m_y), m_x, m_y); }
    // A touch began and ended on the element's centre, then time for the click lock.
    bool Tap(CElement* element) {
        if (element == nullptr) return false;
        Press(element);
        Release();
        (*m_game)->Wait(0.5f);
        return true;
    }
    std::string TopName() const {
        return (*m_game)->Top() != nullptr ? (*m_game)->Top()->GetName() : std::string();
    }
    int BoxId() const { return Kernel()->GetSettings().GetInt("MsgBoxId"); }
    // The OK of the message box on top.
    bool AnswerOk() {
        if (TopName() != "SceneMessageBox") return false;
        return m_game->Press("btn_ok");
    }
};
