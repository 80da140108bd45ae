#pragma once

#include <array>
#include <memory>
#include <string>

#include "buff/IBuffableObject.h"
#include "model/CBattleAttrableInfo.h"
#include "model/CBattleInitableInfo.h"

namespace Game::ProtoBuf {
class BattleTroopArgs;
}

class CBattleGeneralInfo;
class CBattleLegionInfo;
class IBattleDisplay;
struct STroopLevelSetting;
struct STroopSetting;

// One troop of a legion: its type row, its level row, its experience and the
// fighting values as they stand after buffs. The legion owns it; buffs reach
// it through the legion (it holds no instances), and its own vocabulary
// adjusts the fighting values. Main thread only.
class CBattleTroopInfo final : public CBattleInitableInfo,
                               public CBattleAttrableInfo,
                               public IBuffableObject {
public:
    // The grade values of the general bonus, by grade 0..5.
    static constexpr int kGradeValues[6] = {0, 5, 12, 22, 35, 50};

private:
    CBattleLegionInfo& m_legion;
    std::unique_ptr<IBattleDisplay> m_display;
    const STroopSetting* m_setting = nullptr;
    const STroopLevelSetting* m_level = nullptr;
    int m_experience = 0;
    int m_index = 0;

    // ---- Fighting values, rebuilt by ResetBuffState ----
    int m_mobility = 0;
    int m_minAttack = 0;
    int m_maxAttack = 0;
    int m_defence = 0;
    int m_minRange = 0;
    int m_maxRange = 0;
    int m_criticalPercent = 0;
    int m_counterPercent = 0;
    int m_causedDamagePercent = 100;
    int m_sufferedDamagePercent = 100;
    int m_criticalDamagePercent = 120;
    int m_generalBonusPercent = 0;

public:
    // The type row of the id (callers pass known ids), level 0.
    CBattleTroopInfo(CBattleLegionInfo& legion, int troopId);
    ~CBattleTroopInfo() override;
    CBattleTroopInfo(const CBattleTroopInfo&) = delete;
    CBattleTroopInfo& operator=(const CBattleTroopInfo&) = delete;

    // ---- IBuffableObject ----
    int GetId() const override;
    int GetObjType() const override { return kObjTroop; }
    int GetFactionId() const override;
    CBattleAreaInfo* GetArea() override;
    CBattleInfo& GetBattle() const override;
    const IBuffGeneral* GetGeneral() const override;
    void ResetBuffState() override;
    // Queues the display for one redraw.
    void Refresh() override;
    bool CheckCondition(const SBuffCondition& condition) override;
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override;
    SBuffCondition BoostCondition(const SBuffCondition& condition, IBuffableObject* other) override;
    SBuffResult BoostResult(const SBuffResult& result, IBuffableObject* other) override;
    void OnInit() override;
    std::size_t GetMemorySize() const { return sizeof(*this); }

    // ---- Records ----
    void LoadFromArgs(const Game::ProtoBuf::BattleTroopArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleTroopArgs* args) const;

    CBattleLegionInfo& GetLegion() const { return m_legion; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    const STroopSetting* GetSetting() const { return m_setting; }
    const STroopLevelSetting* GetLevelSetting() const { return m_level; }
    // The bound level row's Level; 0 without one.
    int GetLevel() const;
    // Clamps to 0..30 and binds that level's row (else the highest row).
    void SetLevel(int level);
    // Rebinds the troop to another type, keeping its level.
    void SetTroopId(int troopId);
    int GetExperience() const { return m_experience; }
    // Climbs the level rows the experience pays for; true when the row changed.
    bool SetExperience(int experience);
    int GetIndex() const { return m_index; }
    // Food per round; 0 in game mode 4, never below 0.
    int GetFoodUpkeep() const;
    // Percent added to the attacks by the general's grades for the troop's types.
    static int GetGeneralBonus(const CBattleGeneralInfo* general, const STroopSetting& setting);
    // Re-rates both attacks when the general's bonus changed since the reset.
    void RerateForGeneral();
    std::string GetDebugText();
    // The fighting values as a block, for the props snapshot of the area.
    using TValues = std::array<int, 12>;
    TValues GetValues() const;
    void SetValues(const TValues& values);

    // ---- Fighting values ----
    int GetMobility() const { return m_mobility; }
    int GetMinAttack() const { return m_minAttack; }
    int GetMaxAttack() const { return m_maxAttack; }
    int GetDefence() const { return m_defence; }
    int GetMinRange() const { return m_minRange; }
    int GetMaxRange() const { return m_maxRange; }
    int GetCriticalPercent() const { return m_criticalPercent; }
    int GetCounterPercent() const { return m_counterPercent; }
    int GetCausedDamagePercent() const { return m_causedDamagePercent; }
    int GetSufferedDamagePercent() const { return m_sufferedDamagePercent; }
    int GetCriticalDamagePercent() const { return m_criticalDamagePercent; }
    int GetGeneralBonusPercent() const { return m_generalBonusPercent; }
};
