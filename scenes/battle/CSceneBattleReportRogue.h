#pragma once

#include "CSceneBase.h"

class CEntityConquest;
class CEntityRogue;

// The rogue run logs: one row per log with its time; the summary shows the last.
class CSceneBattleReportRogue : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleReportRogue";

private:
    const CEntityRogue* m_rogue = nullptr;

public:
    CSceneBattleReportRogue() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
};
