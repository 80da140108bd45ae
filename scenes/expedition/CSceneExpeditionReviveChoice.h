#pragma once

#include <cstdint>

#include "CSceneBase.h"

class CEntityExpedition;
class CExpedition;
struct CExpeditionGeneral;
struct SExpeditionSetting;

// "SceneExpeditionReviveChoice" (form "form_expedition_revive_choice"): a
// camp node's choice between reviving one general in full (through
// "SceneExpeditionRevive") and tending every living general a little; either
// passes the node. Opened by the board with the node's row. Main thread only.
class CSceneExpeditionReviveChoice : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionReviveChoice";
    static constexpr const char* kForm = "form_expedition_revive_choice";
    static constexpr const char* kReviveEvent = "SceneEvent_Revive_General";
    static constexpr int kReviveOne = 1;
    static constexpr int kTendAll = 2;
    static constexpr float kTendRise = 0.1f;
    static constexpr uint32_t kChosenColour = 0xFF42D5FFu;
    static constexpr uint32_t kPlainColour = 0xFF554C3Au;

private:
    CEntityExpedition* m_entity = nullptr;
    const SExpeditionSetting* m_row = nullptr;
    int m_choice = kReviveOne;

    static void OnChoiceClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSelectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnReviveGeneral(CKernel* kernel, const char* name, void* data, void* userData);
    CExpedition* Expedition() const;
    void RefreshHighlight();
    // Passes the node, tells the board and closes.
    void Finish();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    void SetChoice(int choice);
    int GetChoice() const { return m_choice; }
    // The chosen way: the revive list, or every living general tended.
    void Apply();
    // The general picked on the revive list returns at full strength.
    void Revive(CExpeditionGeneral* general);
};
