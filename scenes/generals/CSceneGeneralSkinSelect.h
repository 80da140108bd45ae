#pragma once

#include <vector>

#include "CSceneBase.h"

class CBankGeneralInfo;
struct SGeneralSetting;

// "SceneGeneralSkinSelect" (form "form_general_skin_select"): a strip of head
// portraits from which the player puts a look on an owned general, or, in
// preview mode, tries the looks of a general's row. Opened by the details
// screen with (int 0, pointer the bank general) and by the battle info with
// (int 1, pointer the general row). The general belongs to the bank and the
// rows to the data system. Main thread only.
class CSceneGeneralSkinSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralSkinSelect";
    static constexpr const char* kForm = "form_general_skin_select";
    static constexpr int kPreviewMode = 1;
    static constexpr float kNarrowWidth = 500.0f;
    static constexpr int kNarrowCells = 5;
    static constexpr float kSideRoom = 50.0f;
    static constexpr float kTipWidth = 240.0f;

private:
    CBankGeneralInfo* m_general = nullptr;
    int m_mode = 0;
    const SGeneralSetting* m_previewed = nullptr;
    // The rows of the cells, in strip order.
    std::vector<const SGeneralSetting*> m_rows;

    void FillStrip();
    void MarkWorn();
    void Choose(CElement* sender);
    void ChooseOwn(CElement* sender, int lookId);
    void ChoosePreview(int lookId);
    void ShowSourceTip(CElement* sender, const SGeneralSetting& skin);
    bool IsWorn(const SGeneralSetting& row) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    const std::vector<const SGeneralSetting*>& GetRows() const { return m_rows; }
    const SGeneralSetting* GetPreviewed() const { return m_previewed; }
};
