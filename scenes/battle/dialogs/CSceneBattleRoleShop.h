#pragma once

#include <cstdint>

#include "CSceneBase.h"

// A conquest role's shop dialog: a mission tab and a tab of offers, each
// bought through the trade command. The battle goes on while it is open.
class CSceneBattleRoleShop : public CSceneBase {
public:
    static constexpr uint32_t kSelectedColour = 0xfffdfdfdu;
    static constexpr uint32_t kUnselectedColour = 0xff040404u;

protected:
    int m_tab = 0;
    // The offer just bought, lit while its row is refreshed.
    int m_justBought = 0;

    // The kind names the tab icons and texts ("<kind>_tab_<n>").
    explicit CSceneBattleRoleShop(const char* kind) : m_kind(kind) {}
    // Loads the form and adds the two tabs; false without the form.
    bool LoadShop(const char* form);
    void MarkTabs();
    // Hides the mission box and the offer box, then fills the mission tab or
    // shows the offer box; true when the offer tab is the one shown.
    bool ShowMissionOr(const char* offerBox);
    virtual void ShowTab() = 0;
    // The offer rows' costs and states after a purchase.
    virtual void RefreshOffers() = 0;
    static void OnTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Buys the offer tagged on the sender.
    static void OnBuyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    bool Exit(CKernel* kernel) override;
    void OnExit() override;
    int GetTab() const { return m_tab; }

private:
    const char* m_kind;
};
