#pragma once

#include <vector>

#include "CSceneBase.h"
#include "empire/EmpireCastleRules.h"

class CEntityEmpire;
class CItemInfo;
struct SPrincessSetting;

// "SceneGift" (form "form_gift"): one kind of gift item (ids 600..699) and a
// count, presented to the princess of the argument (pointer to her row).
// Opened by the princess screen; presenting closes it. Main thread only.
class CSceneGift : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGift";
    static constexpr const char* kForm = "form_gift";

private:
    CEntityEmpire* m_empire = nullptr;
    std::vector<const CItemInfo*> m_items;
    const SPrincessSetting* m_princess = nullptr;
    const CItemInfo* m_selected = nullptr;
    CElement* m_selectedCell = nullptr;
    int m_count = 0;
    CGiftHold m_hold;
    CElement* m_heldButton = nullptr;

    void Close();
    void CollectItems();
    void FillGrid();
    void ShowCount();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // The cell's item, or none (null).
    void Select(CElement* cell, const CItemInfo* item);
    void ChangeCount(int delta);
    // Hands the choice to the empire, then closes; false when it refused.
    bool Present();
    const std::vector<const CItemInfo*>& GetItems() const { return m_items; }
    const CItemInfo* GetSelected() const { return m_selected; }
    int GetCount() const { return m_count; }
    const CGiftHold& GetHold() const { return m_hold; }
};
