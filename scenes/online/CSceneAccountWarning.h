#pragma once

#include "CSceneBase.h"

// "SceneAccountWarning": the signed-in platform account belongs to another
// device's save (keep mode: take that save) or has none (switch mode: start
// afresh under a new identity). Cancel and back discard the change.
class CSceneAccountWarning : public CSceneBase {
    bool m_switchMode = false;

    static void OnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLoadRecordReply(CKernel* kernel, int command, const void* body, size_t length,
                                  CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneAccountWarning";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* kernel) override;
    bool IsSwitchMode() const { return m_switchMode; }
};
