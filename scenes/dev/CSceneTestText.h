#pragma once

#include <string>

#include "CSceneBase.h"

class CRepeater;

// A developer screen listing the text lines its opener adds, one a row
// ("form_test_text"); the back key leaves it.
class CSceneTestText : public CSceneBase {
    CRepeater* m_texts = nullptr;

public:
    static constexpr const char* kName = "SceneTestText";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // The arguments are not read.
    bool OnEntry(const IVarSet& arguments) override;
    // Appends one row; nothing before the form has loaded.
    void AddLine(const std::string& text);
    CRepeater* GetTexts() const { return m_texts; }
};
