#pragma once

#include <map>
#include <vector>

#include "CSceneBase.h"
#include "data/SBag.h"

class CBattleFactionInfo;
class CCorps;
class CRepeater;
struct SChallConquestBuffSetting;
struct SChallConquestRewardSetting;
struct SConquestCountrySetting;

// The challenge options before a challenge-conquest battle: a grid of
// option groups (at most one option of a group chosen, Score-0 options the
// defaults), the score they add up to against the faction's reward rows,
// the paid reset of the recorded score and the start of the battle with
// the chosen options. Opened over the battle screen. Main thread only.
class CSceneChallConquestBuffSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneChallConquestBuffSelect";
    static constexpr const char* kForm = "form_challconquest_buff_select";
    static constexpr int kResetBoxId = 35;
    static constexpr float kCellWidth = 118.0f;
    static constexpr float kCellHeight = 117.0f;
    static constexpr float kScrollSlack = 400.0f;
    static constexpr float kScrollSpeed = 500.0f;
    static constexpr float kViewWidth = 1020.0f;

    using TSelection = std::map<int, int>;

private:
    CCorps* m_corps = nullptr;
    CBattleFactionInfo* m_faction = nullptr;
    int m_conquestId = 0;
    int m_countryId = 0;
    std::vector<const SChallConquestBuffSetting*> m_options;
    TSelection m_defaults;
    TSelection m_selection;
    std::map<int, std::vector<CElement*>> m_groups;
    const SConquestCountrySetting* m_country = nullptr;
    std::vector<const SChallConquestRewardSetting*> m_rewards;
    // The reward list's scroll: the score last shown, the offset it heads for.
    int m_shownScore = -1;
    float m_scrollTarget = 0.0f;
    bool m_scrolling = false;

    static void OnOptionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnClearClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnChallengeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnResetClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnResetAnswer(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const SChallConquestBuffSetting* FindOption(int id) const;
    void RefreshAll();
    void RefreshMarks();
    void RefreshRewards();
    void RefreshReset();
    void RefreshChallengeButton();
    void RebuildDescriptions();
    void SetDescription(CElement* row, const SChallConquestBuffSetting& option, bool keepOld);
    CElement* FindDescription(int group) const;
    void Start();

public:
    CSceneChallConquestBuffSelect() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // The toggle of an option: another of its group replaces the chosen one;
    // the chosen one again gives the group back its default, or drops it.
    // 0 selected, 1 replaced, 2 restored to the default, 3 dropped.
    static int Toggle(TSelection& selection, const TSelection& defaults, int group, int option);
    static int SumScores(const TSelection& selection,
                         const std::vector<const SChallConquestBuffSetting*>& options);
    // The challenge needs a score reaching the first reward row's.
    static bool CanChallenge(int score, bool battle, bool country,
                             const std::vector<const SChallConquestRewardSetting*>& rewards);

    bool ToggleOption(int optionId);
    void ClearSelection();
    bool ConfirmReset();
    int GetScore() const;
    const TSelection& GetSelection() const { return m_selection; }
};
