#pragma once

class CBattleLegionInfo;
class CBattleTroopInfo;

// What the empire adjustments read of the "Empire" entity.
class IBattleEmpire {
public:
    virtual ~IBattleEmpire() = default;
    // The number of the empire's city records whose unlocked flag is set.
    virtual int GetUnlockedCityCount() const = 0;
    // The boss level of the current invasion; 0 without a valid invasion stage.
    virtual int GetInvasionBossLevel() const = 0;
};

// A rule that strengthens the legions and troops outside the player's group;
// the game controller keeps one of each key.
class IBattleAdjustment {
public:
    virtual ~IBattleAdjustment() = default;
    virtual int GetKey() const = 0;
    virtual void AdjustLegion(CBattleLegionInfo& legion) = 0;
    virtual void AdjustTroop(CBattleTroopInfo& troop) = 0;
};

// The computer's armies grow with the player's empire: generals gain levels,
// titles, ranks and better equipment, troops gain levels.
class CBattleAdjustmentEmpire : public IBattleAdjustment {
protected:
    // Borrowed; null: no empire (n = 0).
    const IBattleEmpire* m_empire = nullptr;
    int GetUnlockedCities() const;

public:
    static constexpr int kKey = 1;
    explicit CBattleAdjustmentEmpire(const IBattleEmpire* empire) : m_empire(empire) {}
    int GetKey() const override { return kKey; }
    void AdjustLegion(CBattleLegionInfo& legion) override;
    void AdjustTroop(CBattleTroopInfo& troop) override;
};

// The invasion's boss also multiplies strength and damage by (level + 1) ^ 0.3.
class CBattleAdjustmentEmpireBoss final : public CBattleAdjustmentEmpire {
public:
    static constexpr int kKey = 2;
    explicit CBattleAdjustmentEmpireBoss(const IBattleEmpire* empire) : CBattleAdjustmentEmpire(empire) {}
    int GetKey() const override { return kKey; }
    void AdjustLegion(CBattleLegionInfo& legion) override;
};

// The legion's faction shares the group of the battle's player faction.
bool IsInPlayerGroup(const CBattleLegionInfo& legion);
