#pragma once

#include "CSceneBase.h"

class CItemBank;
class CItemStorage;
struct SItemSetting;

// "SceneAddGemStoneSlot" (window "form_add_gemstone_slot"): the dialog that
// adds a gem slot to a piece, opened with (int flag). No screen hands it a
// piece, so its OK stays disabled. Main thread only.
class CSceneAddGemStoneSlot : public CSceneBase {
public:
    static constexpr const char* kName = "SceneAddGemStoneSlot";
    static constexpr const char* kForm = "form_add_gemstone_slot";
    static constexpr int kSlotBox = 17;
    static constexpr int kQuietBox = 19;

private:
    const SItemSetting* m_item = nullptr;
    CItemBank* m_itemBank = nullptr;
    CItemStorage* m_bag = nullptr;
    int m_flag = 0;

    void OnBoxAnswer(int boxId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    bool Confirm();
    int GetFlag() const { return m_flag; }
};
