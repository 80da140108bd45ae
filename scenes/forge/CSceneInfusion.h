#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

class CCorps;
class CEquipmentInfo;
class CItemBank;
class CItemStorage;

// "SceneInfusion" (form "form_infusion"): the re-infusion of one piece. The
// piece offers two candidates (its current infusion first), kept on the piece
// until the player confirms one for two infusion stones (item 215). Opened
// over the forge with (pointer piece). Main thread only.
class CSceneInfusion : public CSceneBase {
public:
    static constexpr const char* kName = "SceneInfusion";
    static constexpr const char* kForm = "form_infusion";
    static constexpr int kItemMissingBox = 20;

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_itemStorage = nullptr;
    CEquipmentInfo* m_piece = nullptr;
    int m_selection = -1;

    void Refresh();
    // The candidate's buff names; its quality mark beside them.
    std::string CandidateText(int infusionId) const;
    void ShowQuality(const char* image, int infusionId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    void Select(int selection);
    void Confirm();

    CEquipmentInfo* GetPiece() const { return m_piece; }
    int GetSelection() const { return m_selection; }
};
