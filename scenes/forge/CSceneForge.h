#pragma once

#include <set>
#include <string>
#include <vector>

#include "CSceneTmpForm.h"
#include "data/SBag.h"

class CBankGeneralInfo;
class CCorps;
class CEquipmentInfo;
class CGeneralBank;
class CItemBank;
class CItemStorage;
struct SEquipmentSetting;
struct SItemSetting;

// "SceneForge" (form "form_forge"): the workshop of the player's equipment in
// four tabs: forging pieces from held blueprints (0), splitting bag pieces
// into materials (1), upgrading pieces and runes by levels (2) and opening
// the infusion of a piece (3). Opened without arguments from the smithy, or
// with (int mode, pointer piece) on a piece. Every change is saved through
// the profile at once. Main thread only.
class CSceneForge : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneForge";
    static constexpr const char* kForm = "form_forge";
    static constexpr int kModes = 4;
    static constexpr int kSplitBox = 58;
    static constexpr int kMedalCoverBox = 17;
    static constexpr int kMaxSplitSelection = 99;

    enum EMode { kBlueprints = 0, kSplit = 1, kUpgrade = 2, kInfusion = 3 };

    // One grid cell: the piece and, for a worn piece, its general.
    struct SGridEntry {
        CBankGeneralInfo* general = nullptr;
        CEquipmentInfo* piece = nullptr;
    };

private:
    CCorps* m_corps = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_itemStorage = nullptr;
    CGeneralBank* m_generalBank = nullptr;

    // ---- Selection ----
    int m_mode = kBlueprints;
    int m_position = 0;
    int m_blueprintId = 0;
    int m_gridIndex = -1;
    int m_targetLevel = 0;
    // Set while the upgrade panel fades; the action buttons wait for it.
    bool m_busy = false;
    std::vector<SGridEntry> m_gridEntries;
    std::vector<int> m_blueprints;
    std::set<int> m_splitSelection;

    void BuildTabBar();
    void BuildPositionBar();
    void RefreshPositionHighlight();
    void BuildList();
    void BuildBlueprintList();
    void BuildSplitList();
    void BuildUpgradeList();
    void BuildInfusionList();
    void FillGrid();
    void SelectDefault();
    void RefreshMarks();
    void RefreshPanel();
    void RefreshBlueprintStates(bool withMasks);
    void ShowCreatePanel();
    void ShowSplitPanel();
    void ShowUpgradePanel();
    void ShowInfusionPanel();
    void FillUpgradeHeader(CElement* panel, const SItemSetting& item, const SItemSetting& target);
    void FillEquipmentUpgradeInfo(CElement* panel, const CEquipmentInfo& piece,
                                  const SEquipmentSetting* target);
    void FillRuneUpgradeInfo(CElement* panel, const CEquipmentInfo& piece, const SEquipmentSetting* target);
    void FillInfusionInfo(CElement* panel, const CEquipmentInfo& piece);
    void ShowCost(CElement* panel, const SBag& cost);
    void PlayLight(const char* name);
    void PlayLevelChangeFade();
    void FinishUpgrade(CEquipmentInfo* piece);
    void OnBoxAnswer(int boxId);
    void ShowRandomItemsTip(CElement* element);
    void Save();
    const SGridEntry* SelectedEntry() const;
    const SItemSetting* Product(int blueprintId) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    // ---- What a touch does ----
    void SwitchTab(int mode);
    void SwitchPosition(int position);
    void SelectGridEntry(int index);
    void SelectBlueprint(int blueprintId);
    // The create button: checks the price (prompting when short), then forges.
    void OnCreate();
    // Pays and makes one product of the selected blueprint; true when made.
    bool ForgeEquipment();
    void OnUpgrade();
    // Pays and raises the piece to the target level; true when raised.
    bool UpgradeEquipment(CEquipmentInfo* piece, int targetLevel);
    void AskSplit();
    void SplitSelection();
    void OpenInfusion();
    // The gem stones of the selected piece.
    void OpenGemStones();
    void OpenInfusionPropInfo();
    void LowerTarget();
    void RaiseTarget();
    // The infusion dialog chose: the sound, the panel and the light.
    void OnInfused();

    // ---- Rules ----
    // The positions the position bar offers in the mode.
    static std::vector<int> GetOfferedPositions(int mode);
    // 0 forgeable, 1 too dear, 2 not held (or rows missing), 3 at the ownership limit.
    int GetBlueprintState(int blueprintId) const;
    // The equipment row of the piece's line at the level; null when none.
    const SEquipmentSetting* FindEquipmentAtLevel(const CEquipmentInfo& piece, int level) const;
    // The gold and items of every level above the piece's up to the target.
    SBag SumUpgradeCost(const CEquipmentInfo& piece, int targetLevel) const;

    int GetMode() const { return m_mode; }
    int GetPosition() const { return m_position; }
    int GetBlueprintId() const { return m_blueprintId; }
    int GetGridIndex() const { return m_gridIndex; }
    int GetTargetLevel() const { return m_targetLevel; }
    bool IsBusy() const { return m_busy; }
    const std::vector<SGridEntry>& GetGridEntries() const { return m_gridEntries; }
    const std::vector<int>& GetBlueprints() const { return m_blueprints; }
    const std::set<int>& GetSplitSelection() const { return m_splitSelection; }
    // The guaranteed split rewards of the selection, and its possible random items.
    SBag GetSplitPreview() const;
    std::vector<int> GetSplitRandomItems() const;
};
