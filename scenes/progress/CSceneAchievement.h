#pragma once

#include <vector>

#include "CSceneBase.h"
#include "daily/CEntityAchievement.h"

// "SceneAchievement" (form "form_Achievement"): one row per achievement
// chain at its current level, claimable ones first, then those in progress,
// then the finished ones. Arguments: int opener, then optionally the running
// battle's game mode and stage id; in a conquest battle (mode 1) only the
// conquest chains of that stage are listed. Main thread only.
class CSceneAchievement : public CSceneBase {
public:
    static constexpr const char* kName = "SceneAchievement";
    static constexpr const char* kForm = "form_Achievement";
    static constexpr int kNormalClass = 1;
    static constexpr int kConquestClass = 2;

private:
    CEntityAchievement* m_entity = nullptr;
    int m_class = kNormalClass;
    // The conquest stage whose chains are listed; 0 outside a conquest battle.
    int m_stageId = 0;
    // Row i shows chain i.
    std::vector<const CEntityAchievement::SChain*> m_shown;

    void BuildList();
    void FillRow(int index);
    void Claim(int index);
    int RowOf(const CElement* sender) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    const std::vector<const CEntityAchievement::SChain*>& GetShown() const { return m_shown; }
};
