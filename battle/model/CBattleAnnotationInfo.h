#pragma once

#include <string>

#include "Game.pb.h"
#include "model/IBattleObject.h"

class CBattleGridInfo;
class CBattleInfo;

// A note on the map: icons, a cast skeleton and their placement on one cell.
// This class holds the record and the cell link.
class CBattleAnnotationInfo final : public IBattleObject {
    CBattleInfo& m_battle;
    CBattleGridInfo& m_cell;
    Game::ProtoBuf::BattleAnnotationArgs m_args;

public:
    CBattleAnnotationInfo(CBattleInfo& battle, CBattleGridInfo& cell);
    ~CBattleAnnotationInfo();
    CBattleAnnotationInfo(const CBattleAnnotationInfo&) = delete;
    CBattleAnnotationInfo& operator=(const CBattleAnnotationInfo&) = delete;

    // Builds an annotation on the cell and registers it (replacing the cell's).
    static CBattleAnnotationInfo* Create(CBattleInfo& battle, CBattleGridInfo& cell);

    std::size_t GetMemorySize() const override { return sizeof(*this) + m_args.SpaceUsedLong(); }
    void Refresh() override {}

    void LoadFromArgs(const Game::ProtoBuf::BattleAnnotationArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleAnnotationArgs* args) const;
    // Only an annotation with an icon or a cast skeleton is saved.
    bool HasContent() const;
    void EnsureInited() {}

    CBattleInfo& GetBattle() const { return m_battle; }
    CBattleGridInfo& GetCell() const { return m_cell; }
    const std::string& GetBackIcon() const { return m_args.backicon(); }
    int GetOffsetX() const { return m_args.offsetx(); }
    int GetOffsetY() const { return m_args.offsety(); }
};
