#pragma once

#include "CSceneBase.h"
#include "forge/EquipSlotRules.h"

class CGeneralInfo;

// "SceneEquipInfo" (form "form_equip_info"): the piece a general wears in one
// slot, with Upgrade (the forge), Replace ("SceneEquip") and Unequip. Opened
// with (pointer general, int slot 0..4) from the general's details or its
// battle information. In a rogue battle the take-off command is used and
// Upgrade stays hidden. Main thread only.
class CSceneEquipInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEquipInfo";
    static constexpr const char* kForm = "form_equip_info";

private:
    EquipSlots::SPlace m_place;
    CGeneralInfo* m_general = nullptr;
    int m_slot = -1;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    void Refresh();
    void OnUpgradeClicked(CElement* button);
    void OnReplaceClicked();
    void OnUnequipClicked();

    CGeneralInfo* GetGeneral() const { return m_general; }
    int GetSlot() const { return m_slot; }
};
