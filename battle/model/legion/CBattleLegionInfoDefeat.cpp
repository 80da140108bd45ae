// What a fight leaves on an area: a fortification without strength goes, its
// garrison follows its strength, and a legion without strength is defeated
// with its score, its general's lock and, in rogue battles, its drops and the
// experience of the player's legions nearby.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controller/EBattleEvent.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/BattleSpeech.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// Only buildings whose type row has this Func lend their strength to the garrison and are removed
// at zero; ResolveCasualties leaves the others standing.
constexpr int kFortificationFunc = 3;
constexpr int kEquipmentCategory = 1;

const SItemSetting* FindItem(const CDataSystem& data, int id) {
    const auto& items = GetDataTable<SItemTable>(data).Map;
    const auto found = items.find(id);
    return found != items.end() ? found->second : nullptr;
}

// Saturates at the limits of int, so an oversized score, chance or experience never wraps round to
// the opposite sign.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int LevelOf(const CBattleTroopInfo* troop) { return troop != nullptr ? troop->GetLevel() : 0; }

}  // namespace

// Settles the building before the legion, because a garrison takes its strength from the
// fortification: when that falls to zero, the last step defeats the garrison in the same call.
// Defeat destroys the legion, so nothing may use m_legion's old value after it.
void CBattleAreaInfo::ResolveCasualties() {
    CBattleBuildingInfo* building = m_building;
    // Only a building with a garrison or without strength can change; the others skip the type lookup.
    const bool changes = building != nullptr && (m_legion != nullptr || building->GetStrength() <= 0);
    const STerrainTypeSetting* type = changes ? building->GetSetting() : nullptr;
    if (type != nullptr && type->Func == kFortificationFunc) {
        // Copied before the removal below, after which the building is not touched again.
        if (m_legion != nullptr) m_legion->SetStrength(building->GetStrength());
        if (building->GetStrength() <= 0) {
            m_battle.RemoveBuilding(building->GetCell().GetId());
            RefreshTerrainTypes();
        }
    }
    if (m_legion != nullptr && m_legion->GetStrength() <= 0) m_legion->Defeat();
}

// A legion of the player is only removed; one of another faction, or of none, first pays out its
// score, general lock and rewards. The removal comes last because those steps still read this
// legion's members, and callers must not use the legion once this returns.
void CBattleLegionInfo::Defeat() {
    CBattleFactionInfo* faction = GetFaction();
    if (faction == nullptr || !faction->IsPlayer()) {
        if (m_score >= 1) {
            m_battle.SetScore(ClampToInt(static_cast<int64_t>(m_battle.GetScore()) + m_score));
        }
        if (m_general != nullptr) {
            if (faction != nullptr) {
                // A general that is not in the faction's own list has no entry to lock, yet its
                // rogue rewards are still given.
                if (CBattleFactionInfo::SGeneral* held = faction->FindGeneral(GetGeneralId());
                    held != nullptr) {
                    held->Locked = true;
                    held->Args.set_lastlockedround(m_battle.GetCurrentRound());
                }
            }
            if (m_battle.GetMode() == EGameMode::kRogue) GiveRogueRewards();
        }
    }
    // Destroys this legion.
    m_battle.RemoveLegion(m_id);
}

// Needs a general, which Defeat has checked. Each piece that passes its roll lands on the area and
// may also raise what the last opponent wears in that slot. The treasure is then picked up, and
// experience goes to the player's legions.
void CBattleLegionInfo::GiveRogueRewards() {
    const CDataSystem& data = m_battle.GetData();
    CRandom& random = m_battle.GetRandom();
    CBattleFactionInfo* player = m_battle.GetPlayerFaction();
    CBattleLegionInfo* opponent = GetLastOpponent();
    CBattleGeneralInfo* rival = opponent != nullptr ? opponent->m_general : nullptr;
    // The test on player matters when there is none: an opponent without a faction would otherwise
    // compare equal to it.
    const bool rivalIsPlayers = rival != nullptr && opponent->GetFaction() == player && player != nullptr;

    const int64_t find = player != nullptr ? player->GetProps().ExtraFindEquipmentPercent : 0;
    // The faction's bonus scales a base of 30, or 10 for an invisible legion. With a bonus of 50
    // that gives 150 * 30 / 100 = 45, or 15 when invisible.
    const int chance = ClampToInt((find + 100) * (m_props.Invisible ? 10 : 30) / 100);
    std::vector<const CEquipmentInfo*> pieces;
    m_general->GetEquipments(pieces);
    std::vector<int> dropped;
    bool upgraded = false;
    for (const CEquipmentInfo* piece : pieces) {
        if (!random.Chance(chance)) continue;
        const SItemSetting* item = FindItem(data, piece->GetEquipmentId());
        if (item == nullptr) continue;
        dropped.push_back(item->Id);
        if (m_area != nullptr) m_area->AddTreasureItem(item);
        const int slot = piece->GetSlot();
        // The piece already lies on the area at this point, so leaving the loop here skips only
        // the upgrade.
        if (!rivalIsPlayers || slot < 0 || slot >= CGeneralInfo::kSlots) continue;
        const CEquipmentInfo* worn = rival->GetEquipment(slot);
        const SItemSetting* wornItem = worn != nullptr ? FindItem(data, worn->GetEquipmentId()) : nullptr;
        if (wornItem == nullptr) continue;
        // Each level the dropped item has over the worn one adds 20 to the chance: level 5 against
        // level 3 gives 40. An equal or lower item never upgrades.
        const int64_t upgrade = (static_cast<int64_t>(item->Level) - wornItem->Level) * 20;
        if (upgrade <= 0 || !random.Chance(ClampToInt(upgrade))) continue;
        // Looked up before the slot is cleared, so a worn item without a successor stays on. The
        // rival gets the successor of its own item, not the dropped piece.
        if (!GetDataTable<SEquipmentTable>(data).Map.contains(wornItem->NextId)) continue;
        rival->ClearEquipment(slot);
        rival->AddDefaultEquipment(wornItem->NextId);
        rival->UpdateProperties();
        upgraded = true;
    }
    // One speech covers all upgrades of this defeat. The opponent cannot be null here, since an
    // upgrade needs a rival.
    if (upgraded) m_battle.GetHost().ShowGeneralSpeech(*opponent, BattleSpeech::kUpgradeEquipments);
    if (m_area != nullptr && player != nullptr) PickUpTreasure(*m_area);

    // Experience for the player's legions of the same city.
    const STroopLevelSetting* level =
        GetActiveTroop() != nullptr ? GetActiveTroop()->GetLevelSetting() : nullptr;
    const int defeatedLevel = level != nullptr ? level->Level : 0;
    const int64_t needExp = level != nullptr ? level->NeedExp : 0;
    const SCitySetting* city = m_area != nullptr ? m_area->GetCity() : nullptr;
    std::vector<CBattleLegionInfo*> gainers;
    // The gainers are collected first, so the calls that grant experience run outside the walk
    // over the legion map.
    for (const auto& [id, legion] : m_battle.GetLegionMap()) {
        if (legion.get() == this || legion->m_area == nullptr || player == nullptr ||
            legion->GetFaction() != player || legion->m_area->GetCity() != city)
            continue;
        gainers.push_back(legion.get());
    }
    for (CBattleLegionInfo* legion : gainers) {
        // Levels are compared in bands of five. A defeated level 12 against a legion of level 4
        // gives 2 - 0 = 2, and with needExp 350 the gain is 400 / 4 * 3 = 300. A legion in a
        // higher band gets 1, or nothing if the defeated one was invisible.
        const int64_t gap = defeatedLevel / 5 - LevelOf(legion->GetActiveTroop()) / 5;
        if (gap < 0 && m_props.Invisible) continue;
        const int64_t exp = gap >= 0 ? (needExp + 50) / 4 * (gap + 1) : 1;
        if (legion->AddExp(ClampToInt(exp)) && legion->m_general != nullptr)
            m_battle.GetHost().ShowGeneralSpeech(*legion, BattleSpeech::kUpgradeLevel);
    }
}

// Moves everything lying on the area into the pack. An empty area returns early, so it neither
// clears the march undo nor notifies the observers.
void CBattleLegionInfo::PickUpTreasure(CBattleAreaInfo& area) {
    const CDataSystem& data = m_battle.GetData();
    CItemStorage& pack = m_battle.GetPack();
    if (area.GetTreasureItems().empty()) {
        return;
    }
    for (const SItemSetting* item : area.GetTreasureItems()) {
        if (item->Category == kEquipmentCategory) {
            // A piece comes with its first infusion, as one loaded into the pack does.
            if (CEquipmentInfo* piece = pack.CreateEquipment(data, item->Id))
                piece->RollFirstInfusion(nullptr);
        } else {
            pack.AddItem(item, 1);
        }
    }
    m_battle.GetHost().ClearMarchUndo();
    // Observers are told while the items are still on the area, so they can read what was taken;
    // the list is cleared only afterwards.
    m_battle.GetHost().NotifyObservers(BattleEvent::kTreasureTaken, &area);
    area.ClearTreasureItems();
    area.Refresh(false);
}
