#pragma once

#include <vector>

#include "CSceneBase.h"
#include "forge/EquipSlotRules.h"

class CCorps;
class CGeneralBank;
class CGeneralInfo;
class CItemStorage;

// "SceneEquip" (form "form_equip"): every candidate piece for one slot of one
// general, and the one chosen put on. Opened with (pointer general, int slot
// 0..4) from the general's details or its battle information; slot 4 is the
// rune. Outside battles the profile changes and is saved at once; in a rogue
// battle the battle's pack and its take-on command are used. Main thread only.
class CSceneEquip : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEquip";
    static constexpr const char* kForm = "form_equip";

private:
    CCorps* m_corps = nullptr;
    CItemStorage* m_itemStorage = nullptr;
    CGeneralBank* m_generalBank = nullptr;
    EquipSlots::SPlace m_place;
    CGeneralInfo* m_general = nullptr;
    int m_slot = -1;
    int m_selection = -1;
    std::vector<SBagGridEntry> m_candidates;

    void BuildList();
    void FillGrid();
    void RefreshMarks();
    void RefreshInfoPanel();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    void Select(int index);
    void OnEquipClicked();
    void OnReplaceClicked();

    CGeneralInfo* GetGeneral() const { return m_general; }
    int GetSlot() const { return m_slot; }
    int GetSelection() const { return m_selection; }
    const std::vector<SBagGridEntry>& GetCandidates() const { return m_candidates; }
    const SBagGridEntry* GetSelected() const;
};
