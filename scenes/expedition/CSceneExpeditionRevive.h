#pragma once

#include <cstdint>
#include <vector>

#include "CSceneBase.h"

struct CExpeditionGeneral;
struct SExpeditionSetting;

// "SceneExpeditionRevive" (form "form_expedition_revive"): the generals of
// the camp node's expedition, weakest first; the one confirmed is handed to
// the revive choice below ("SceneEvent_Revive_General"). Opened by the
// choice with the node's row. Main thread only.
class CSceneExpeditionRevive : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionRevive";
    static constexpr const char* kForm = "form_expedition_revive";
    static constexpr uint32_t kChosenColour = 0xFF49CBFEu;
    static constexpr uint32_t kPlainColour = 0xFFCFE9F1u;

private:
    const SExpeditionSetting* m_row = nullptr;
    std::vector<CExpeditionGeneral*> m_generals;
    int m_selected = 0;

    static void OnHeadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RefreshHighlight();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    void Select(int index);
    // Hands the selected general on and closes; nothing without one.
    bool Confirm();
    const std::vector<CExpeditionGeneral*>& GetGenerals() const { return m_generals; }
    int GetSelected() const { return m_selected; }
    // Weakest first, then by general id.
    static void SortGenerals(std::vector<CExpeditionGeneral*>& generals);
};
