#pragma once

#include <memory>
#include <vector>

#include "CSceneBase.h"
#include "IGeneralRecordLender.h"

class CBankGeneralInfo;

// The boss generals of the arena's season stage, each with its troops, as
// records of their own that live while the list shows them. Main thread only.
class CSceneBossInfos : public CSceneBase, public IGeneralRecordLender {
public:
    static constexpr const char* kName = "SceneBossInfos";
    static constexpr const char* kForm = "form_boss_infos";

private:
    std::vector<std::unique_ptr<CBankGeneralInfo>> m_generals;

    static void OnGeneralInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBossInfos();
    ~CSceneBossInfos() override;
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    size_t GetGeneralCount() const { return m_generals.size(); }
    CBankGeneralInfo* FindLentGeneral(const void* pointer) const override;
};
