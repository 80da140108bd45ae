#pragma once

#include "Game.pb.h"
#include "buff/IBuffableObject.h"

class CBattleLegionInfo;
struct STroopSetting;

// One troop of a legion: its setting and its record (level, experience).
class CBattleTroopInfo final : public IBuffableObject {
    CBattleLegionInfo& m_legion;
    const STroopSetting* m_setting = nullptr;
    Game::ProtoBuf::BattleTroopArgs m_args;

public:
    CBattleTroopInfo(CBattleLegionInfo& legion, int troopId);
    ~CBattleTroopInfo();
    CBattleTroopInfo(const CBattleTroopInfo&) = delete;
    CBattleTroopInfo& operator=(const CBattleTroopInfo&) = delete;

    int GetId() const override { return m_args.id(); }
    int GetObjType() const override { return kObjTroop; }
    int GetFactionId() const override;
    CBattleAreaInfo* GetArea() override;
    CBattleInfo& GetBattle() const override;
    void ResetBuffState() override { ClearBuffState(); }
    void Refresh() override {}

    void LoadFromArgs(const Game::ProtoBuf::BattleTroopArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleTroopArgs* args) const { *args = m_args; }
    const STroopSetting* GetSetting() const { return m_setting; }
    int GetLevel() const { return m_args.level(); }
    void SetLevel(int level) { m_args.set_level(level); }
    // Food per round: the setting's meal (of a conquest in game mode 1) times
    // the legion's size; none in game mode 4.
    int GetFoodUpkeep() const;
};
