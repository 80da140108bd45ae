#pragma once

#include "CSceneBase.h"

class CEntityEmpire;
struct SEmpireBuildingSetting;

// "SceneEmpireConstructBuilding" (form "form_empire_construct_building"):
// builds a castle building at its first level, or upgrades the castle
// (type 1) with what the next level brings. Opened by the castle with the
// building type. Main thread only.
class CSceneEmpireConstructBuilding : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireConstructBuilding";
    static constexpr const char* kForm = "form_empire_construct_building";
    static constexpr int kCastle = 1;
    // The rise of a value (packed ABGR).
    static constexpr uint32_t kRiseColour = 0xFF40D860u;

private:
    CEntityEmpire* m_empire = nullptr;
    const SEmpireBuildingSetting* m_owned = nullptr;
    const SEmpireBuildingSetting* m_target = nullptr;
    int m_type = 0;

    static void OnBuildClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillUpgrades();
    void FillAction();
    // One row of the upgrade panel; hidden when both values are 0.
    void FillUpgradeRow(const char* group, int current, int next, bool withNext);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // Builds the target when the empire may; true when it was built.
    bool Build();
    const SEmpireBuildingSetting* GetTarget() const { return m_target; }
};
