/*
 * Carries out the orders that put legions on the map, move them, change them or take them off:
 * placing or recruiting a bank general's legion, recall, exchange, supply, dismissal, ship change
 * and aid. CanExecute tests area, faction, general and stock; OnStart then relies on that result
 * and dereferences without asking again. Orders that cost something work out the price in the
 * constructor, so the sum checked is the sum paid. New legions get troops, size and facing before
 * the controller is told of them. The helpers that find a command's general and voice a troop
 * mismatch are shared with the general commands.
 */
#include "command/BattleLegionCommands.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "command/BattleCommandMovies.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/BattleSpeech.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace {

constexpr int kRecruitFacility = 12;
constexpr int kLandCategory = 1;
constexpr int kShipCategory = 2;
constexpr int kShipSlot = 1;
constexpr int kAidBuffType = 120;
constexpr int kAidSize = 2;
constexpr int kMaxTroopLevel = 30;
constexpr int kRogueMoraleDrop = 20;
constexpr int kEquipmentSlots = 5;
constexpr int kTopQuality = 5;
constexpr int kDesignatedStrengthPercent = 160;
constexpr int kDesignatedDamagePercent = 120;

// Also builds the per-troop action names, so its output serves as a counter key and not just as
// log text. Unused numbers default to 0 and are ignored by the pattern.
std::string Format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b, c);
    return text;
}

int AreaId(const CBattleAreaInfo* area) { return area != nullptr ? area->GetId() : 0; }

// Null stands for missing data as well as an unknown troop id; commands built with such an id are
// refused by their CanExecute.
const STroopSetting* FindTroop(const CBattleGameController& controller, int troopId) {
    if (controller.GetData() == nullptr) return nullptr;
    const auto& troops = GetDataTable<STroopTable>(*controller.GetData()).Map;
    const auto found = troops.find(troopId);
    return found != troops.end() ? found->second : nullptr;
}

// The food flag must be the same here and in Pay. With enough coin and tech but 10 food too few,
// the answer is false with the flag and true without it, and paying food after a check without it
// could take the store below zero.
bool Covers(const CBattleFactionInfo& faction, const SRecruitCost& cost, bool food) {
    return faction.GetCoin() >= cost.coin && faction.GetTech() >= cost.tech &&
           (!food || faction.GetFood() >= cost.food);
}

// Subtracts without testing, so a successful Covers with the same cost and flag has to come first.
void Pay(CBattleFactionInfo& faction, const SRecruitCost& cost, bool food) {
    faction.SetCoin(faction.GetCoin() - cost.coin);
    faction.SetTech(faction.GetTech() - cost.tech);
    if (food) faction.SetFood(faction.GetFood() - cost.food);
}

// Compares faction ids and accepts nulls. A true result also proves that both pointers can be
// used, which lets callers dereference the faction in the later terms of the same condition.
bool OwnsArea(const CBattleAreaInfo* area, const CBattleFactionInfo* faction) {
    return area != nullptr && faction != nullptr && area->GetFactionId() == faction->GetId();
}

// The legion of a bank general shared by embattling and recruiting: one
// troop per troop id of the general (two at most), full size, the area's
// facing, announced to the controller.
CBattleLegionInfo* BuildGeneralLegion(CBattleGameController& controller, CBattleAreaInfo& area,
                                      const CBattleFactionInfo& faction,
                                      const CBattleFactionInfo::SGeneral& general, bool takeTeam) {
    // Level, strength and general are left to the caller, because embattling and recruiting set
    // them by different rules and in a different order.
    CBattleLegionInfo* legion = CBattleLegionInfo::Create(*controller.GetBattle(), 0, false);
    legion->SetArea(&area);
    legion->SetFactionId(faction.GetId());
    for (int troopId : general.Args.troopids()) legion->AddTroop(troopId);
    // The size goes in before EnsureInited, as in the supply and aid orders.
    legion->SetSize(3);
    legion->EnsureInited();
    legion->SetDir(area.GetLegionDir());
    // Embattling passes true and takes over the area's team; recruiting passes false and leaves
    // the team as created.
    if (takeTeam) legion->SetTeamId(area.GetTeamId());
    controller.OnLegionAdded(*legion);
    return legion;
}

// The lowest active-troop level among the player's other legions, at most 30.
int LowestOtherLevel(const CBattleFactionInfo& faction, const CBattleLegionInfo& placed) {
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    // The starting value is both the cap and the answer when there is nothing to compare: levels
    // 12 and 17 give 12, a lone 35 gives 30, and no other legion gives 30.
    int lowest = kMaxTroopLevel;
    for (const CBattleLegionInfo* legion : legions) {
        // The new legion already belongs to the faction and is in this list; counting it would let
        // its own starting level pull the result down.
        if (legion == &placed) continue;
        if (const CBattleTroopInfo* troop = legion->GetActiveTroop(); troop != nullptr)
            lowest = std::min(lowest, troop->GetLevel());
    }
    return lowest;
}

// The stage's designated general wears the quality-5 pieces of its sets in the
// first four slots and nothing in the fifth, at 160 strength and 120 damage
// per cent; any other general enters a rogue battle without equipment.
void EquipRogueGeneral(const CBattleGameController& controller, CBattleLegionInfo& legion) {
    // The legion must have its general by now, so this can run only after SetGeneral.
    CBattleGeneralInfo& general = *legion.GetGeneralInfo();
    const IBattleGameKernel* kernel = controller.GetKernel();
    const int designated =
        kernel != nullptr ? kernel->GetRogueDesignatedGeneral(legion.GetBattle().GetRefStageId()) : 0;
    // A designated id of 0 means no general is designated, or there is no kernel to ask; in both
    // cases all five slots are emptied.
    if (designated == 0 || designated != general.GetGeneralId()) {
        for (int slot = 0; slot < kEquipmentSlots; ++slot) general.ClearEquipment(slot);
        general.UpdateProperties();
        return;
    }
    const CDataSystem& data = general.GetData();
    // Stops one short of the slot count, so slots 0 to 3 are upgraded and slot 4 is left to the
    // clearing below.
    for (int slot = 0; slot + 1 < kEquipmentSlots; ++slot) {
        const CEquipmentInfo* worn = general.GetEquipment(slot);
        const SEquipmentSetting* setting = worn != nullptr ? worn->GetEquipmentSetting() : nullptr;
        // A slot without a piece stays empty, since the set to upgrade within is known only from
        // what is worn.
        if (setting == nullptr) continue;
        for (const SEquipmentSetting* row : GetDataTable<SEquipmentTable>(data).List) {
            // The first row with the same TeamId, the same Pos and top quality wins. If no row
            // matches, the worn piece is kept.
            if (row->TeamId == setting->TeamId && row->Pos == setting->Pos && row->Item != nullptr &&
                row->Item->Quality == kTopQuality) {
                // This replaces the piece that worn points to, so the loop is left at once and
                // neither worn nor setting is used again for this slot.
                general.EquipItem(std::make_unique<CEquipmentInfo>(data, row->Id));
                break;
            }
        }
    }
    general.ClearEquipment(kEquipmentSlots - 1);
    // Recomputed once after all slot changes, and before the caller reads the maximum strength.
    general.UpdateProperties();
    legion.SetDefStrengthPercent(kDesignatedStrengthPercent);
    legion.SetDefDamagePercent(kDesignatedDamagePercent);
}

}  // namespace

// Null means either no acting faction or no such general in it. Commands rely on this: once the
// general is known to be non-null, they use the faction without testing it.
CBattleFactionInfo::SGeneral* FindCommandGeneral(const IBattleGeneralCommand& command) {
    const CBattleFactionInfo* faction = command.GetActingFaction();
    return faction != nullptr ? faction->FindGeneral(command.GetGeneralId()) : nullptr;
}

// This only adds a speech and never stops the order. A troop with a GeneralMask of 0 suits every
// general and stays silent. Otherwise the masks must share a bit: 6 against 4 share one and
// nothing is said, while 6 against 1 share none and the general speaks.
void SpeakIfTroopMismatched(CBattleGameController& controller, CBattleLegionInfo& legion,
                            const CBattleFactionInfo::SGeneral& general) {
    const CBattleTroopInfo* land = legion.GetTroop(0);
    const STroopSetting* troop = land != nullptr ? land->GetSetting() : nullptr;
    if (troop == nullptr || troop->GeneralMask == 0 || controller.GetData() == nullptr) return;
    const auto& generals = GetDataTable<SGeneralTable>(*controller.GetData()).Map;
    const auto found = generals.find(general.Args.id());
    // A general without a table row counts as mask 0, which matches no restricted troop and so
    // triggers the speech.
    const int mask = found != generals.end() && found->second != nullptr ? found->second->TroopTypeMask : 0;
    if ((troop->GeneralMask & mask) == 0) controller.ShowGeneralSpeech(legion, BattleSpeech::kTroopMismatched);
}

// ---- Embattle ----

std::string CBattleEmbattleLegionCommand::ToString() const {
    return Format("BattleEmbattleLegionCommand(%d, %d)", AreaId(m_area), m_generalId);
}

// The general is tested first because that also covers a missing faction, which the later terms
// dereference. At least one troop id is needed, or the legion would be built without troops.
bool CBattleEmbattleLegionCommand::CanExecute() {
    const CBattleFactionInfo::SGeneral* general = FindCommandGeneral(*this);
    const CBattleFactionInfo* faction = GetActingFaction();
    // The new legion would push a standing one off its area.
    return general != nullptr && general->Args.troopids_size() > 0 && m_area != nullptr &&
           m_area->GetLegion() == nullptr && faction->IsPlayer() && !faction->IsGeneralCountFull() &&
           !general->Locked && GetController().CanEmbattleArea(*m_area);
}

// Builds the legion, binds the general, then applies the rules of the game mode. The movie and the
// mismatch speech come last, when troops, level and strength are final.
void CBattleEmbattleLegionCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleFactionInfo::SGeneral& general = *FindCommandGeneral(*this);
    CBattleLegionInfo* legion = BuildGeneralLegion(controller, *m_area, faction, general, true);
    legion->SetGeneral(general);
    const EGameMode mode = battle.GetMode();
    // The host supplies the troop level here; a negative answer keeps the level the legion was
    // created with. The strength is refilled in either case, after the level is set.
    if (mode == EGameMode::kExpedition) {
        const int level = battle.GetHost().GetExpeditionTroopLevel(general.Args.id());
        if (level >= 0) legion->SetLevel(level);
        legion->SetStrength(legion->GetMaxStrength());
    }
    const bool deploying = controller.IsDeployPhase();
    // Campaign and conquest reset the area's privilege at any time, the four modes below only
    // outside the deploy phase. Both groups count the action in either phase; other modes,
    // expedition among them, do neither.
    const bool always = mode == EGameMode::kCampaign || mode == EGameMode::kConquest;
    const bool outsideDeploy =
        IsGameModeIn(mode, {EGameMode::kChallenge, EGameMode::kRogue, EGameMode::kArena, EGameMode::kFamily});
    if (always) {
        m_area->SetEmbattlePrivilege(-1);
    } else if (outsideDeploy) {
        if (!deploying) m_area->SetEmbattlePrivilege(-1);
    }
    if (always || outsideDeploy) faction.IncreaseActionCount("EmbattleLegion");
    if (mode == EGameMode::kRogue) {
        EquipRogueGeneral(controller, *legion);
        // Replaces the size of 3 given by BuildGeneralLegion. Size and level both come before the
        // strength, so the maximum read below is that of the small legion.
        legion->SetSize(1);
        // Legions placed in the deploy phase start at level 1. A later one joins at the level of
        // the weakest other legion, so a late arrival is not ahead of the rest.
        legion->SetTroopLevel(deploying ? 1 : LowestOtherLevel(faction, *legion));
        legion->SetStrength(legion->GetMaxStrength());
        legion->ResetBuffState();
        // Starts below the maximum, which is read after the buff state is reset: a maximum of 100
        // gives 80.
        legion->SetMorale(legion->GetProps().MaxMorale - kRogueMoraleDrop, false);
    }
    PlayEnlistMovie(*this, *legion, *m_area);
    SpeakIfTroopMismatched(controller, *legion, general);
    SetState(kStateFinishing);
}

// ---- Recruit ----

CBattleRecruitLegionCommand::CBattleRecruitLegionCommand(CBattleGameController& controller,
                                                         CBattleAreaInfo* area, int generalId)
    : IBattleGeneralCommand(controller, area, generalId) {
    // Without a general no price is worked out, which does no harm because CanExecute refuses the
    // order in that case.
    if (const CBattleFactionInfo::SGeneral* general = FindCommandGeneral(*this); general != nullptr)
        controller.GetGeneralRecruitCost(area, *general, m_cost);
}

std::string CBattleRecruitLegionCommand::ToString() const {
    return Format("BattleRecruitLegionCommand(%d, %d)", AreaId(m_area), m_generalId);
}

// Needs a building with a recruiting facility on an area without a legion, and a player who can
// pay in coin, tech and food. The general's test stands before every use of the faction, since it
// covers a missing one.
bool CBattleRecruitLegionCommand::CanExecute() {
    const CBattleBuildingInfo* building = m_area != nullptr ? m_area->GetBuilding() : nullptr;
    const CBattleFactionInfo::SGeneral* general = FindCommandGeneral(*this);
    const CBattleFactionInfo* faction = GetActingFaction();
    // A legion standing on the area would lose its place to the recruit.
    return building != nullptr && building->FindFacilityOfType(kRecruitFacility) != nullptr &&
           general != nullptr && m_area->GetLegion() == nullptr && general->Args.troopids_size() > 0 &&
           faction->IsPlayer() && !faction->IsGeneralCountFull() && !general->Locked &&
           Covers(*faction, m_cost, true);
}

void CBattleRecruitLegionCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleFactionInfo::SGeneral& general = *FindCommandGeneral(*this);
    CBattleLegionInfo* legion = BuildGeneralLegion(controller, *m_area, faction, general, false);
    // The player's own upgraded level of the land troop; 0 when the player has none.
    const CBattleTroopInfo* land = legion->GetTroop(0);
    // Negative answers from the host are raised to 0, as is a legion with nothing in slot 0.
    legion->SetLevel(land != nullptr ? std::max(0, GetBattle()->GetHost().GetPlayerTroopLevel(land->GetId()))
                                     : 0);
    // Follows the level so that the maximum is the one for that level; here the general is bound
    // only after the strength is filled.
    legion->SetStrength(legion->GetMaxStrength());
    legion->SetGeneral(general);
    faction.IncreaseActionCount("AssignGeneral");
    // Food is included, matching the Covers call in CanExecute. The order counts as an assignment
    // and as a recruitment.
    Pay(faction, m_cost, true);
    faction.IncreaseActionCount("RecruitLegion");
    PlayEnlistMovie(*this, *legion, *m_area);
    SpeakIfTroopMismatched(controller, *legion, general);
    SetState(kStateFinishing);
}

// ---- Recall ----

std::string CBattleRecallLegionCommand::ToString() const {
    return Format("BattleRecallLegionCommand(%d)", AreaId(m_area));
}

bool CBattleRecallLegionCommand::CanExecute() { return GetController().CanRecallLegion(m_area); }

// Frees the general in the bank and takes the legion off the map. CanRecallLegion must have
// approved the area, since its legion is used here untested.
void CBattleRecallLegionCommand::OnStart() {
    CBattleLegionInfo* legion = m_area->GetLegion();
    // Done while the legion still exists, because its general id is needed. Unless the lock is
    // lifted, the general would be refused by the assign, embattle and recruit checks. A general
    // not in the faction's bank is passed over.
    if (CBattleFactionInfo::SGeneral* bank = GetActingFaction()->FindGeneral(legion->GetGeneralId());
        bank != nullptr)
        bank->Locked = false;
    // The legion pointer is not used past this call; only the area is marked afterwards.
    GetBattle()->RemoveLegion(legion->GetId(), false);
    m_area->MarkBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Exchange ----

std::string CBattleExchangeLegionCommand::ToString() const {
    return Format("BattleExchangeLegionCommand(%d)", AreaId(m_area));
}

// The source must hold a recallable legion. The target must be another area that either holds a
// recallable legion too, giving a swap, or is empty and open to embattling, giving a plain move.
bool CBattleExchangeLegionCommand::CanExecute() {
    CBattleGameController& controller = GetController();
    // Only a free area or one of the player's own recallable legions takes the legion's place.
    return m_dest != nullptr && m_dest != m_area && controller.CanRecallLegion(m_area) &&
           (controller.CanRecallLegion(m_dest) ||
            (m_dest->GetLegion() == nullptr && controller.CanEmbattleArea(*m_dest)));
}

// Both legions are fetched before anything moves, because GetLegion would give other answers once
// the areas change hands.
void CBattleExchangeLegionCommand::OnStart() {
    CBattleLegionInfo* moving = m_area->GetLegion();
    CBattleLegionInfo* other = m_dest->GetLegion();
    // The first legion steps off the map so that no area has to hold two. With A on area 5 and B
    // on area 9, A goes nowhere, B goes to 5, then A goes to 9.
    moving->SetArea(nullptr);
    if (other != nullptr) other->SetArea(m_area);
    moving->SetArea(m_dest);
    GetController().PlayBattleSound("sfx_draft.wav", false, 0.0f);
    m_area->MarkBuffsDirty();
    m_dest->MarkBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Create (supply) ----

CBattleCreateLegionCommand::CBattleCreateLegionCommand(CBattleGameController& controller,
                                                       CBattleAreaInfo* area, int troopId, int size,
                                                       int stockUnits)
    : IBattleAreaCommand(controller, area), m_troopId(troopId), m_size(size), m_stockUnits(stockUnits) {
    m_troop = FindTroop(controller, troopId);
    // An unknown troop has no price worked out; CanExecute turns such a command down before
    // looking at the cost.
    if (m_troop != nullptr) controller.GetRecruitCost(area, *m_troop, size, m_cost);
}

std::string CBattleCreateLegionCommand::ToString() const {
    return Format("BattleCreateLegionCommand(%d, %d, %d)", AreaId(m_area), m_troopId, m_size);
}

bool CBattleCreateLegionCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    // The order of terms matters: OwnsArea rules out a missing faction before Covers dereferences
    // it.
    if (m_area == nullptr || m_troop == nullptr || m_area->GetStatus() != 0 || !OwnsArea(m_area, faction) ||
        m_area->GetLegion() != nullptr || !Covers(*faction, m_cost, true)) {
        return false;
    }
    // A troop missing from the stock counts as 0 units. With 3 held, a request for 5 fails, while
    // an order that takes 0 units passes without any stock entry.
    const auto& stock = faction->GetMercenaries();
    const auto held = stock.find(m_troopId);
    const int units = held != stock.end() ? held->second : 0;
    return units >= m_stockUnits && m_troop->Category == kLandCategory &&
           GetController().IsTroopRecruitable(m_area, m_troop, m_size);
}

// Creates the legion first and charges for it later, so a failed creation costs neither resources
// nor stock.
void CBattleCreateLegionCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleLegionInfo* legion = m_area->CreateLegion(m_troopId);
    if (legion == nullptr) {
        SetState(kStateDone);
        return;
    }
    legion->SetSize(std::clamp(m_size, 1, 3));
    legion->EnsureInited();
    legion->SetDir(m_area->GetLegionDir());
    // Only a computer faction's legion inherits the building's orders: interest, attitude,
    // strategy, warning range and targets. A player's legion, or one on an area without a
    // building, keeps its defaults.
    if (const CBattleBuildingInfo* building = m_area->GetBuilding();
        building != nullptr && controller.IsComputerFaction(&faction)) {
        legion->SetAIInterest(building->GetAIInterest());
        legion->SetAIAttitude(building->GetAIAttitude());
        legion->SetAIStrategy(building->GetAIStrategy(), true);
        legion->SetWarningRange(building->GetWarningRange());
        legion->SetTargetArea(building->GetTargetArea());
        legion->SetTargetLegionId(building->GetTargetLegionId());
    }
    Pay(faction, m_cost, true);
    faction.ConsumeTroopStock(m_troopId, m_stockUnits);
    faction.IncreaseActionCount("SupplyTroop");
    const CBattleTroopInfo* land = legion->GetTroop(0);
    // A second counter is kept per troop, named after the id in slot 0: id 101 raises
    // SupplyTroop101. The ordered id stands in if that slot is empty.
    faction.IncreaseActionCount(Format("SupplyTroop%d", land != nullptr ? land->GetId() : m_troopId));
    // Announced only after size, facing and AI orders are set, so listeners see the finished
    // legion.
    controller.OnLegionAdded(*legion);
    m_area->MarkNearbyBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Dismiss ----

std::string CBattleDismissLegionCommand::ToString() const {
    return Format("BattleDismissLegionCommand(%d)", AreaId(m_area));
}

// Legions with a general, key legions, those of other factions and those whose slot 0 is not a
// land troop cannot be dismissed.
bool CBattleDismissLegionCommand::CanExecute() {
    const CBattleLegionInfo* legion = m_area != nullptr ? m_area->GetLegion() : nullptr;
    if (legion == nullptr || m_area->GetStatus() != 0 || legion->GetGeneralInfo() != nullptr ||
        legion->IsKey())
        return false;
    const CBattleTroopInfo* land = legion->GetTroop(0);
    return land != nullptr && land->GetSetting() != nullptr &&
           land->GetSetting()->Category == kLandCategory &&
           legion->GetFactionId() == GetActingFaction()->GetId();
}

void CBattleDismissLegionCommand::OnStart() {
    // Dismissal works by taking the strength to 0, not by calling RemoveLegion as recall does;
    // there is no refund and nothing goes back to stock.
    m_area->GetLegion()->SetStrength(0);
    GetController().PlayBattleSound("sfx_miss.wav", false, 0.0f);
    m_area->MarkNearbyBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Change ship ----

CBattleChangeShipCommand::CBattleChangeShipCommand(CBattleGameController& controller, CBattleAreaInfo* area,
                                                   int troopId, int stockUnits)
    : IBattleAreaCommand(controller, area), m_troopId(troopId), m_stockUnits(stockUnits) {
    m_troop = FindTroop(controller, troopId);
    // The price is always that of size 1, whatever the size of the legion that gets the ship, and
    // CanExecute asks for size 1 as well.
    if (m_troop != nullptr) controller.GetRecruitCost(area, *m_troop, 1, m_cost);
}

std::string CBattleChangeShipCommand::ToString() const {
    return Format("BattleChangeShipCommand(%d, %d)", AreaId(m_area), m_troopId);
}

// Unlike supply, this needs a legion already on the area. Food is left out of the check, and
// OnStart leaves it out of the payment in the same way.
bool CBattleChangeShipCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    if (m_area == nullptr || m_troop == nullptr || m_area->GetStatus() != 0 || !OwnsArea(m_area, faction) ||
        m_area->GetLegion() == nullptr || !Covers(*faction, m_cost, false)) {
        return false;
    }
    const auto& stock = faction->GetMercenaries();
    const auto held = stock.find(m_troopId);
    const int units = held != stock.end() ? held->second : 0;
    return units >= m_stockUnits && m_troop->Category == kShipCategory &&
           GetController().IsTroopRecruitable(m_area, m_troop, 1);
}

// Only the ship slot is touched; the land troop and the general stay as they are.
void CBattleChangeShipCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    CBattleLegionInfo* legion = m_area->GetLegion();
    CBattleTroopInfo* ship = legion->GetTroop(kShipSlot);
    // An existing ship changes its troop id in place, and a legion without one gets a new troop.
    if (ship != nullptr) {
        ship->SetTroopId(m_troopId);
    } else {
        ship = legion->AddTroop(m_troopId);
    }
    if (ship != nullptr) {
        // Set for a replaced ship too, so the level of the old one does not carry over to the new
        // type.
        ship->SetLevel(m_troop->DefaultLevel);
        ship->EnsureInited();
    }
    Pay(faction, m_cost, false);
    faction.ConsumeTroopStock(m_troopId, m_stockUnits);
    m_area->MarkBuffsDirty();
    legion->MarkBuffsDirty();
    GetController().PlayBattleSound("sfx_occupy.wav", false, 0.0f);
    SetState(kStateFinishing);
}

// ---- Accept aid ----

std::string CBattleAcceptAidCommand::ToString() const {
    return Format("BattleAcceptAidCommand(%d)", AreaId(m_area));
}

// Aid needs an owned, empty area and a positive AidTroopId in the faction's properties. Whether
// that id names a real troop is found out only in OnStart.
bool CBattleAcceptAidCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return m_area != nullptr && m_area->GetStatus() == 0 && OwnsArea(m_area, faction) &&
           m_area->GetLegion() == nullptr && faction->GetProps().AidTroopId > 0;
}

void CBattleAcceptAidCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleFactionInfo& faction = *GetActingFaction();
    const STroopSetting* troop = FindTroop(controller, faction.GetProps().AidTroopId);
    CBattleLegionInfo* legion = troop != nullptr ? m_area->CreateLegion(troop->Id) : nullptr;
    // Covers both an id without a troop row and a failed creation. The command ends here with the
    // aid buffs still in place.
    if (legion == nullptr) {
        SetState(kStateDone);
        return;
    }
    legion->SetSize(kAidSize);
    legion->EnsureInited();
    legion->SetDir(m_area->GetLegionDir());
    controller.OnLegionAdded(*legion);
    controller.PlayBattleSound(troop->MoveSound, false, 0.0f);
    // The aid buffs are used up only once the legion stands on the map, so one grant is spent on
    // one arrival.
    faction.ClearTypeBuffs(kAidBuffType);
    m_area->MarkNearbyBuffsDirty();
    SetState(kStateFinishing);
}
