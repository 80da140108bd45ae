#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

// "SceneInfusionPropInfo" (form "form_infusion_prop_info"): every infusion a
// piece of one infusion type can receive, in table order. Opened from the
// forge with (int infusion type). Main thread only.
class CSceneInfusionPropInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneInfusionPropInfo";
    static constexpr const char* kForm = "form_infusion_prop_info";

private:
    std::vector<int> m_rows;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    // The infusion row ids listed.
    const std::vector<int>& GetRows() const { return m_rows; }
};
