#pragma once

#include <map>
#include <string>
#include <vector>

#include "CSceneBase.h"

class CEntityStage;
class CSkeletonAnimation;
class CTroopBank;
struct STroopSetting;

// "SceneEmpireTroopTrain" (form "form_empire_troop_train"): the training
// ground's battles by troop type tab. A troop card trains a troop the player
// owns; a stage card opens once the trainings before it are cleared. The
// selected card's battle starts through the Stage entity, or its chapter is
// swept once completed. Opened without arguments by the empire map's
// training city. The troop store and the Stage entity are borrowed; the
// entries point into the data system's rows. Main thread only.
class CSceneEmpireTroopTrain : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireTroopTrain";
    static constexpr const char* kForm = "form_empire_troop_train";
    static constexpr int kTrainingChapterType = 5;
    static constexpr int kTabTypes[] = {1, 2, 4, 5, 6};

    // A troop entry carries its row and its training stage; a stage entry
    // only the stage and its place among its type's stage entries.
    struct SEntry {
        const STroopSetting* troop = nullptr;
        int stageId = 0;
        int index = 0;
    };

private:
    CElement* m_list = nullptr;
    CSkeletonAnimation* m_animated = nullptr;
    CTroopBank* m_store = nullptr;
    CEntityStage* m_stage = nullptr;
    float m_attackLeft = 0.0f;
    int m_type = -1;
    int m_selected = 0;
    std::map<int, std::vector<SEntry>> m_lists;
    std::map<int, SEntry> m_entries;

    void BuildLists();
    void FillTabs();
    void FillCards();
    void RefreshMarks();
    void RefreshButtons();
    void RefreshTroops();
    void RestAnimated();
    void ShowLockTip(const CElement* button);
    const CDataSystem* Data() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    void SelectType(int type);
    // The button is the tapped card's, where a lock tip points.
    void SelectCard(int stageId, const CElement* button);
    void Train();
    void Sweep();

    bool IsUnlocked(const SEntry& entry) const;
    int GetCurrentType() const { return m_type; }
    int GetSelectedId() const { return m_selected; }
    // The cards of a type tab in their shown order; empty for a type without one.
    const std::vector<SEntry>& GetCards(int type) const;
    // The lock explanation of a stage, "" when none opens.
    std::string GetLockText(int stageId) const;
};
