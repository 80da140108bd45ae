/*
 * Keeps an annotation's record as it was loaded and copies it back on saving, with the linked cell
 * as the source of the grid id.
 */
#include "model/CBattleAnnotationInfo.h"

#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"

CBattleAnnotationInfo::CBattleAnnotationInfo(CBattleInfo& battle, CBattleGridInfo& cell)
    : m_battle(battle), m_cell(cell) {}

CBattleAnnotationInfo::~CBattleAnnotationInfo() = default;

CBattleAnnotationInfo* CBattleAnnotationInfo::Create(CBattleInfo& battle, CBattleGridInfo& cell) {
    // The battle takes ownership; the returned pointer only refers to the object.
    return battle.AddAnnotation(std::make_unique<CBattleAnnotationInfo>(battle, cell));
}

void CBattleAnnotationInfo::LoadFromArgs(const Game::ProtoBuf::BattleAnnotationArgs& args) { m_args = args; }

void CBattleAnnotationInfo::SaveToArgs(Game::ProtoBuf::BattleAnnotationArgs* args) const {
    *args = m_args;
    // Overrides the copied id, so the loaded one is not written back; a cell id of 0 leaves the
    // field unset.
    if (m_cell.GetId() != 0) {
        args->set_gridid(m_cell.GetId());
    } else {
        args->clear_gridid();
    }
}

bool CBattleAnnotationInfo::HasContent() const {
    return !m_args.backicon().empty() || !m_args.foreicon().empty() || !m_args.castskel().empty();
}
