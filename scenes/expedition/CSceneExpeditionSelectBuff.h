#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "CSceneBase.h"

class CEntityExpedition;
struct SExpeditionSetting;

// "SceneExpeditionSelectBuff" (form "form_expedition_select_buff"): the buffs
// a node offers; the player keeps one (two with privilege 9 after a battle),
// then the node is passed. Opened with the node's row. Main thread only.
class CSceneExpeditionSelectBuff : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionSelectBuff";
    static constexpr const char* kForm = "form_expedition_select_buff";
    static constexpr int kTwoPicksPrivilege = 9;
    static constexpr uint32_t kChosenColour = 0xFF39BCE7u;
    static constexpr uint32_t kPlainColour = 0xFF554C3Au;

private:
    CEntityExpedition* m_entity = nullptr;
    const SExpeditionSetting* m_row = nullptr;
    std::vector<int> m_offers;
    // Selected item indices, oldest first.
    std::deque<int> m_selected;
    int m_picks = 1;

    static void OnSelectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnConfirmClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RefreshHighlight();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // Selects the item; the oldest selection gives way when m are chosen.
    void Select(int index);
    // Takes the selected buffs and passes the node; false when nothing is offered.
    bool Confirm();
    int GetPicks() const { return m_picks; }
    const std::deque<int>& GetSelected() const { return m_selected; }
    const std::vector<int>& GetOffers() const { return m_offers; }
    // How many buffs a node of the type lets the player keep.
    static int PicksFor(bool hasPrivilege, int nodeType) { return hasPrivilege && nodeType != 2 ? 2 : 1; }
};
