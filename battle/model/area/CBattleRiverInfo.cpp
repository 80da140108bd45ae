/*
 * Places a river image in a battle: a number is resolved to a setting row, the battle takes
 * ownership of the new item, and the position set afterwards decides whether its box misses the
 * battle's part of the map.
 */
#include "model/area/CBattleRiverInfo.h"

#include "defs/CRiverDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"

CBattleRiverInfo::CBattleRiverInfo(CBattleInfo& battle, const SRiverSetting& setting)
    : m_battle(battle), m_setting(&setting) {
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateRiverDisplay(*this);
    }
}

CBattleRiverInfo::~CBattleRiverInfo() = default;

const SRiverSetting* CBattleRiverInfo::FindSetting(const CBattleInfo& battle, int number) {
    // 1000 itself passes unchanged, 2003 becomes 3 and 2000 becomes 0.
    return battle.GetHost().FindRiverSetting(number <= 1000 ? number : number % 1000);
}

CBattleRiverInfo* CBattleRiverInfo::Create(CBattleInfo& battle, int number) {
    const SRiverSetting* setting = FindSetting(battle, number);
    if (setting == nullptr) {
        return nullptr;
    }
    return battle.AddRiver(std::make_unique<CBattleRiverInfo>(battle, *setting));
}

void CBattleRiverInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

int CBattleRiverInfo::GetId() const { return m_setting->Id; }

bool CBattleRiverInfo::IsOutsideBattle() const {
    // The position is the centre of the box: X 100 with Width 40 spans 80 to 120.
    const double left = static_cast<double>(m_position.X) - m_setting->Width / 2;
    const double top = static_cast<double>(m_position.Y) - m_setting->Height / 2;
    return m_battle.GetPixelRect().IsOutside(left, top, left + m_setting->Width, top + m_setting->Height);
}
