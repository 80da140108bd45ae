#pragma once

#include <memory>
#include <string>

#include "Game.pb.h"
#include "buff/CBattleInstanceBuffs.h"
#include "model/IBattleObject.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleInfo;
class CBattleTroopInfo;

// A legion: up to two troops (the land troop and the ship), a general and
// the legion's own values. The battle holds the legions on the map and the
// aid legions; an area holds the legions waiting in it (sub-legions). The
// legion rules read and change its record; this class holds the record, the
// troops and the link with the area the legion stands on.
class CBattleLegionInfo final : public IBattleObject, public CBattleInstanceBuffs {
public:
    static constexpr int kMaxTroops = 2;
    static constexpr int kShipTroop = 41101;
    static constexpr int kGarrisonCategory = 3;

private:
    CBattleInfo& m_battle;
    int m_id = 0;
    bool m_isAid = false;
    CBattleAreaInfo* m_area = nullptr;
    bool m_groupMode = false;
    int m_groupAIStrategy = 0;
    // The land slot (troop categories 1 and 3), then the ship slot (category 2).
    std::unique_ptr<CBattleTroopInfo> m_troops[kMaxTroops];
    // The record without Id, AreaId and Troops, which the links above hold.
    Game::ProtoBuf::BattleLegionArgs m_args;

public:
    // An id of 0 or less takes a new one (CBattleInfo::TakeNewLegionId).
    CBattleLegionInfo(CBattleInfo& battle, int id, bool isAid);
    ~CBattleLegionInfo();
    CBattleLegionInfo(const CBattleLegionInfo&) = delete;
    CBattleLegionInfo& operator=(const CBattleLegionInfo&) = delete;

    // A legion of the map (or an aid legion), registered with the battle.
    static CBattleLegionInfo* Create(CBattleInfo& battle, int id, bool isAid);
    // A legion waiting in an area, held by the area.
    static CBattleLegionInfo* CreateSubLegion(CBattleAreaInfo& area, int id);

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override;
    void Refresh() override {}
    int GetId() const override { return m_id; }
    int GetObjType() const override { return kObjLegion; }
    int GetFactionId() const override { return m_args.factionid(); }
    CBattleAreaInfo* GetArea() override { return m_area; }
    CBattleInfo& GetBattle() const override { return m_battle; }

    // False for a legion of the map whose area is missing: the caller removes it.
    bool LoadFromArgs(const Game::ProtoBuf::BattleLegionArgs& args, bool isAid);
    void SaveToArgs(Game::ProtoBuf::BattleLegionArgs* args) const;
    // The second-phase set-up of play.
    void EnsureInited() {}

    bool IsAid() const { return m_isAid; }
    CBattleAreaInfo* GetAreaLink() const { return m_area; }
    // Links legion and area both ways; the old area and the area's old legion lose theirs.
    void SetArea(CBattleAreaInfo* area);
    void SetFactionId(int id) { m_args.set_factionid(id); }
    CBattleFactionInfo* GetFaction() const;
    int GetStrength() const { return m_args.strength(); }
    int GetSize() const { return m_args.size(); }
    void SetStrength(int strength) { m_args.set_strength(strength); }
    int GetGeneralId() const { return m_args.has_general() ? m_args.general().id() : 0; }
    void SetSize(int size) { m_args.set_size(size); }
    int GetDir() const { return m_args.dir(); }
    void SetDir(int dir) { m_args.set_dir(dir); }
    bool IsKey() const { return m_args.iskey(); }
    void SetKey(bool key) { m_args.set_iskey(key); }

    // ---- AI orders ----
    int GetAIStrategy() const { return m_args.aistrategy(); }
    bool IsAIFromBuilding() const { return m_args.aifrombuilding(); }
    void SetAIStrategy(int strategy, bool fromBuilding);
    CBattleAreaInfo* GetTargetArea() const;
    void SetTargetArea(CBattleAreaInfo* area);
    // The legion follows its group's plan while the group mode is set.
    bool IsGroupMode() const { return m_groupMode; }
    void SetGroupMode(bool mode) { m_groupMode = mode; }
    int GetGroupAIStrategy() const { return m_groupAIStrategy; }
    void SetGroupAIStrategy(int strategy) { m_groupAIStrategy = strategy; }

    int GetTroopCount() const;
    // Slot 0 the land troop, 1 the ship; null when empty.
    CBattleTroopInfo* GetTroop(int slot) const;
    // Into the slot of the troop's category; null when the legion has two
    // troops, the slot is taken or the troop's category fits neither slot.
    CBattleTroopInfo* AddTroop(int troopId);
    void RemoveAllTroops();
    // The first troop's setting has Category 3.
    bool IsGarrison() const;
    void MarkBuffsDirty();
    // Configures the legion from a preset text of integers joined by "|".
    void ApplyPreset(const std::string& preset);
    const Game::ProtoBuf::BattleLegionArgs& GetArgs() const { return m_args; }
};
