#pragma once

#include <cstdint>

#include <string>

namespace Game::ProtoBuf {
class BattleGoalArgs;
}

class CBattleEventInfo;
class CBattleInfo;

// A stage goal of the battle. Set up once, it writes its test as scripted
// events (a main event that reaches it, lose events that take it back); for
// the screens it measures its current value and gives its text. The battle
// owns it in its goal map; main thread only.
class CBattleGoalInfo {
public:
    static constexpr int kCategoryMaster = 0;
    static constexpr int kCategoryBranch = 1;
    static constexpr int kCategoryFailure = 2;
    static constexpr int kCategoryMission = 10;

private:
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_orderIndex = -1;
    int m_tag = 0;
    bool m_exclusive = false;
    int m_category = 0;
    int m_group = 0;
    int m_difficulty = 0;
    int m_condition = 0;
    int m_parameterX = 0;
    int m_parameterY = 0;
    int m_step = 0;
    int m_rewardCoin = 0;
    int m_rewardTech = 0;
    int m_rewardFood = 0;
    int m_rewardMana = 0;
    int m_rewardFeat = 0;
    int m_minRound = 0;
    int m_maxRound = 0;
    bool m_once = false;
    bool m_disabled = false;
    bool m_inited = false;
    bool m_finished = false;

    // Builds the goal's events.
    void OnInit();
    CBattleEventInfo* NewGoalEvent(int id);
    // The current value of the goal's kind; false for kinds without one.
    bool ComputeCurrentValue(int* value) const;

public:
    CBattleGoalInfo(CBattleInfo& battle, int id);
    ~CBattleGoalInfo();
    CBattleGoalInfo(const CBattleGoalInfo&) = delete;
    CBattleGoalInfo& operator=(const CBattleGoalInfo&) = delete;

    void LoadFromArgs(const Game::ProtoBuf::BattleGoalArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleGoalArgs* args) const;

    // ---- Second-phase set-up ----
    void SetInited(bool inited) { m_inited = inited; }
    bool IsInited() const { return m_inited; }
    // Runs the set-up once; it waits for the battle's player faction.
    void EnsureInited();

    // Step becomes the current value of the goal's kind (others keep theirs).
    void UpdateCurrentValue();
    // The localised goal text.
    std::string GetText() const;

    // 0 (no event) for a goal id whose event id would not fit.
    static int GetMainEventId(int goalId) { return EventIdOf(goalId, 10000); }
    static int GetLoseEventId(int goalId) { return EventIdOf(goalId, 10001); }
    static int EventIdOf(int goalId, int base) {
        const int64_t id = base + 10 * static_cast<int64_t>(goalId);
        return id >= INT32_MIN && id <= INT32_MAX ? static_cast<int>(id) : 0;
    }

    CBattleInfo& GetBattle() const { return m_battle; }
    int GetId() const { return m_id; }
    int GetOrderIndex() const { return m_orderIndex; }
    void SetOrderIndex(int index) { m_orderIndex = index; }
    int GetTag() const { return m_tag; }
    bool IsExclusive() const { return m_exclusive; }
    int GetCategory() const { return m_category; }
    void SetCategory(int category) { m_category = category; }
    int GetGroup() const { return m_group; }
    int GetCondition() const { return m_condition; }
    void SetCondition(int condition) { m_condition = condition; }
    int GetParameterX() const { return m_parameterX; }
    void SetParameterX(int x) { m_parameterX = x; }
    int GetParameterY() const { return m_parameterY; }
    int GetStep() const { return m_step; }
    int GetRewardCoin() const { return m_rewardCoin; }
    int GetRewardTech() const { return m_rewardTech; }
    int GetRewardFood() const { return m_rewardFood; }
    int GetRewardMana() const { return m_rewardMana; }
    int GetRewardFeat() const { return m_rewardFeat; }
    int GetMinRound() const { return m_minRound; }
    int GetMaxRound() const { return m_maxRound; }
    bool IsOnce() const { return m_once; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }
    // Difficulty selector: the battle's lists read it as a value, the
    // challenge options' trimming as a mask; 0 stands for every one.
    int GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int difficulty) { m_difficulty = difficulty; }
};
