#pragma once

#include <vector>

#include "CSceneBase.h"

// "SceneExpeditionEventResult" (form "form_expedition_event_result"): what
// an event's option came to and the buffs it gave. Arguments: int event id,
// int option number, int outcome number (0 for none), then one int per
// buff gained. Main thread only.
class CSceneExpeditionEventResult : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionEventResult";
    static constexpr const char* kForm = "form_expedition_event_result";

private:
    std::vector<int> m_buffs;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    const std::vector<int>& GetBuffs() const { return m_buffs; }
};
