#pragma once

#include <set>
#include <vector>

#include "CSceneBase.h"

class CEntityRogue;

// "SceneRogueRelicSelect" (form "form_rogue_relic_select"): at the start of
// a rogue battle the player takes up to the shrine's count of the relics he
// owns; the fight, and the back too, hand the choice to the battle as its
// commands and start it. Opened by the battle screen without arguments.
// Main thread only.
class CSceneRogueRelicSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneRogueRelicSelect";
    static constexpr const char* kForm = "form_rogue_relic_select";
    // From this many rows on the list scrolls to its end.
    static constexpr int kScrollRows = 5;

private:
    CEntityRogue* m_rogue = nullptr;
    // Relic types in the order they were chosen.
    std::vector<int> m_selected;
    int m_maxCount = 0;
    bool m_dirty = false;
    bool m_started = false;

    static void OnGridClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnDeleteClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void RefreshList();
    void RefreshMarks();
    // The choice and the start of the battle go to the battle, once.
    void StartBattle();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // A chosen relic goes; another comes while the list has room.
    void Toggle(int type);
    void Remove(int type);
    const std::vector<int>& GetSelected() const { return m_selected; }
    int GetMaxCount() const { return m_maxCount; }
    // The relic types the battle takes.
    std::set<int> GetChosenTypes() const;
};
