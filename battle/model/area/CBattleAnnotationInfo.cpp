/*
 * Copies an annotation between its stored record and the fields a display draws from. Create hands
 * the new object to the battle, LoadFromArgs then fills it and asks for a redraw, and SaveToArgs
 * writes the fields back. The display is optional, so an annotation loads and saves the same way
 * in a battle that has no display factory.
 */
#include "model/area/CBattleAnnotationInfo.h"

#include <algorithm>

#include "Game.pb.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleGridInfo.h"

namespace pb = Game::ProtoBuf;

CBattleAnnotationInfo::CBattleAnnotationInfo(CBattleInfo& battle, CBattleGridInfo& cell)
    : m_battle(battle), m_cell(cell) {
    // The display gets a reference to an object still under construction; both links and the field
    // defaults are already set by then.
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateAnnotationDisplay(*this);
    }
}

// Defined here because the header only forward-declares IBattleDisplay, and the unique_ptr needs
// the full type to delete it.
CBattleAnnotationInfo::~CBattleAnnotationInfo() = default;

CBattleAnnotationInfo* CBattleAnnotationInfo::Create(CBattleInfo& battle, CBattleGridInfo& cell) {
    return battle.AddAnnotation(std::make_unique<CBattleAnnotationInfo>(battle, cell));
}

void CBattleAnnotationInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

void CBattleAnnotationInfo::LoadFromArgs(const pb::BattleAnnotationArgs& args) {
    m_cameraMode = args.cameramode();
    m_backIcon = args.backicon();
    m_foreIcon = args.foreicon();
    m_backColor = args.backcolor();
    m_foreColor = args.forecolor();
    m_castSkeleton =
        args.castskel().empty() ? nullptr : FindSkeletonSetting(m_battle.GetData(), args.castskel());
    m_castSkin = args.castskin();
    m_castMinTime = args.castmintime();
    m_castMaxTime = args.castmaxtime();
    // An offset of 40 is stored as 32, and -50 as -32; a later save writes the clamped value.
    m_offsetX = std::clamp(args.offsetx(), -kMaxOffset, kMaxOffset);
    m_offsetY = std::clamp(args.offsety(), -kMaxOffset, kMaxOffset);
    m_zorder = args.zorder();
    m_scale = args.scale();
    m_rotation = args.rotation();
    m_curvature = args.curvature();
    m_forePosX = args.foreposx();
    m_forePosY = args.foreposy();
    Refresh();
}

// A skipped field reads back as the record's own default, so each value skipped here has to match
// that default to survive a round trip. The cell id is written every time, although LoadFromArgs
// takes the cell from the constructor.
void CBattleAnnotationInfo::SaveToArgs(pb::BattleAnnotationArgs* args) const {
    args->set_gridid(m_cell.GetId());
    if (m_cameraMode != 0) args->set_cameramode(m_cameraMode);
    if (m_backColor != -1) args->set_backcolor(m_backColor);
    if (m_foreColor != -1) args->set_forecolor(m_foreColor);
    if (!m_backIcon.empty()) args->set_backicon(m_backIcon);
    if (!m_foreIcon.empty()) args->set_foreicon(m_foreIcon);
    if (m_castSkeleton != nullptr) args->set_castskel(m_castSkeleton->Name);
    if (!m_castSkin.empty()) args->set_castskin(m_castSkin);
    if (m_castMinTime >= 0.0f) args->set_castmintime(m_castMinTime);
    if (m_castMaxTime >= 0.0f) args->set_castmaxtime(m_castMaxTime);
    if (m_offsetX != 0) args->set_offsetx(m_offsetX);
    if (m_offsetY != 0) args->set_offsety(m_offsetY);
    if (m_zorder != 0) args->set_zorder(m_zorder);
    if (m_scale != 1.0f) args->set_scale(m_scale);
    if (m_rotation != 0) args->set_rotation(m_rotation);
    if (m_curvature != 0) args->set_curvature(m_curvature);
    if (m_forePosX != 0) args->set_foreposx(m_forePosX);
    if (m_forePosY != 0) args->set_foreposy(m_forePosY);
}

bool CBattleAnnotationInfo::HasContent() const {
    return !m_backIcon.empty() || !m_foreIcon.empty() || m_castSkeleton != nullptr;
}
