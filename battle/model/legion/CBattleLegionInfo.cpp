/*
 * Holds the state of one legion in a battle: a land troop, a ship, a general, the area it stands
 * on, its strength, morale, mobility and AI orders. A new legion is handed to the battle or to an
 * area, filled from a record, a preset or single calls, and brought to its starting values by
 * EnsureInited, which deals with troops and general before the legion itself. Maximum strength is
 * derived from troop, size, faction and general at each call, while the current strength is stored
 * and clamped to it. Bonuses live in m_props, which ResetBuffState returns to its base and which
 * the morale and movement code reads. Many setters return early on an equal value, and then mark
 * the props changed or notify the host's observers.
 */
#include "model/legion/CBattleLegionInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "controller/EBattleEvent.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/BattleDebugText.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CBankGeneralInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// How many equipment ids a preset holds for its general.
constexpr int kGeneralSlots = 5;
// The host's editor mode in which GetMoveCost gives no agreement discount.
constexpr int kEditorMode = 1;
// The reason SetStrength passes to TriggerEvent when the strength falls to 0.
constexpr int kStrengthFellReason = 30;
constexpr const char* kSeparator = "\n----------------------------------------\n";

// The slot of a troop category: land 0, ship 1, -1 for neither.
int SlotOfCategory(int category) {
    if (category == 1 || category == 3) return 0;
    if (category == 2) return 1;
    return -1;
}

// Integers separated by "|"; a part that is no number counts 0.
std::vector<int> ParsePreset(const std::string& text) {
    std::vector<int> values;
    std::size_t start = 0;
    // The bound includes the end of the text, so a trailing separator still yields a last 0:
    // "5||7|" becomes 5, 0, 7, 0.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        int value = 0;
        std::from_chars(text.data() + start, text.data() + end, value);
        values.push_back(value);
        start = end + 1;
    }
    return values;
}

// Products and sums are formed in 64 bits and narrowed here, so a large value stops at the int
// limits instead of wrapping.
int ClampInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The general's bonus to MaxMorale: (ability 1 - 30) / 4 above 30.
int MoraleBonus(const CBattleGeneralInfo* general) {
    const int ability = general != nullptr ? general->GetAbility(1) : 0;
    // Integer division drops the rest: ability 75 gives 45 / 4 = 11.
    return ability > 30 ? static_cast<int>((static_cast<int64_t>(ability) - 30) / 4) : 0;
}

// A legion without a faction is nobody's enemy.
bool AreEnemies(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

}  // namespace

CBattleLegionInfo::CBattleLegionInfo(CBattleInfo& battle, int id, bool isAid)
    : m_battle(battle), m_isAidLegion(isAid) {
    m_id = AssignId(id);
    // No general is linked yet, so this is the plain base; ResetBuffState adds the general's bonus
    // later.
    m_props.MaxMorale = 100;
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateLegionDisplay(*this);
    }
}

void CBattleLegionInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->Refresh();
    }
}

CBattleLegionInfo::~CBattleLegionInfo() {
    // The area lets go first so that it keeps no pointer to a dead legion. Troops and general are
    // released while the legion's members still exist, because the general's destructor calls back
    // into the legion. The last step keeps the battle's dirty list from pointing here.
    SetArea(nullptr);
    for (auto& troop : m_troops) troop.reset();
    m_generalOwned.reset();
    m_battle.RemoveDirtyObject(this);
}

int CBattleLegionInfo::AssignId(int requested) const {
    // From kFirstFreeId upwards an id already in use is swapped for a new one. A positive id below
    // that is taken as it stands, without a look for duplicates, and zero or a negative id asks
    // for a new one.
    if (requested >= kFirstFreeId) {
        return m_battle.GetLegion(requested) != nullptr ? m_battle.TakeNewLegionId() : requested;
    }
    return requested > 0 ? requested : m_battle.TakeNewLegionId();
}

CBattleLegionInfo* CBattleLegionInfo::Create(CBattleInfo& battle, int id, bool isAid) {
    auto legion = std::make_unique<CBattleLegionInfo>(battle, id, isAid);
    // Ownership moves to the battle; the returned pointer is the one the battle hands back.
    return isAid ? battle.AddAidLegion(std::move(legion)) : battle.AddLegion(std::move(legion));
}

CBattleLegionInfo* CBattleLegionInfo::CreateSubLegion(CBattleAreaInfo& area, int id) {
    auto legion = std::make_unique<CBattleLegionInfo>(area.GetBattle(), id, true);
    // The raw pointer is taken before the move, since the area owns the legion afterwards. A
    // sub-legion is made as an aid legion.
    CBattleLegionInfo* held = legion.get();
    area.AddSubLegion(std::move(legion));
    return held;
}

// ---- Set-up ----

void CBattleLegionInfo::SetInited(bool inited) {
    m_inited = inited;
    // The troops follow the flag; the general keeps its own.
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->SetInited(inited);
    }
}

void CBattleLegionInfo::EnsureInited() {
    // Troops and general come first because OnInit derives the strength from their levels and
    // abilities.
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->EnsureInited();
    }
    if (m_general != nullptr) m_general->EnsureInited();
    if (!m_inited) {
        OnInit();
        m_inited = true;
    }
}

void CBattleLegionInfo::OnInit() {
    CBattleFactionInfo* faction = GetFaction();
    const EGameMode mode = m_battle.GetMode();
    const bool player = faction != nullptr && faction->IsPlayer();
    // In family mode, and in challenge mode when the host uses bank generals, the player's legion
    // takes over the data its faction holds for this general.
    if (player && ((mode == EGameMode::kChallenge && m_battle.GetHost().UsesBankGenerals()) ||
                   mode == EGameMode::kFamily)) {
        CBattleFactionInfo::SGeneral* held = faction->FindGeneral(GetGeneralId());
        // Locked lets the held data be used once, so a second legion with the same general does
        // not take it again. Challenge mode also wants troops in the held record; family mode
        // copies the general even without them.
        if (held != nullptr && m_general != nullptr && !held->Locked &&
            (mode != EGameMode::kChallenge || held->Args.troopids_size() > 0)) {
            held->Locked = true;
            CBankGeneralInfo bank(m_battle.GetData(), held->Args.id());
            bank.LoadBankGeneral(held->Args);
            m_general->CopyFromBankGeneral(bank);
            m_general->SetFromBank(true);
            // A bank general without troops leaves the legion its present ones.
            if (!bank.GetTroopIds().empty()) {
                ClearTroops();
                for (int id : bank.GetTroopIds()) {
                    // These troops arrive after EnsureInited has gone through the slots, so they
                    // are inited here.
                    if (CBattleTroopInfo* troop = AddTroop(id); troop != nullptr) troop->EnsureInited();
                }
            }
        }
    }
    // Placed after the troops may have been replaced, as the maximum depends on them: 75 percent
    // of a maximum of 2000 starts at 1500.
    SetStrength(ClampInt(static_cast<int64_t>(m_curStrengthPercent) * GetMaxStrength() / 100));
    m_mobility = 0;
    m_canAttack = false;
    // Only the player's legions drop their target area at the start; others keep the one they were
    // given.
    if (m_targetArea != nullptr && player) SetTargetArea(nullptr);
    if (m_general != nullptr) {
        // A morale of 0 gets no bonus. The call is not forced, so the sum is cut at MaxMorale and
        // morale locks apply.
        if (m_morale > 0) SetMorale(ClampInt(static_cast<int64_t>(m_morale) + MoraleBonus(m_general)), false);
        if (m_battle.HasChallengeOptions() && faction != nullptr) {
            if (const CBattleFactionInfo::SGeneral* held = faction->FindGeneral(GetGeneralId());
                held != nullptr) {
                // The level held by the faction replaces the general's, and the derived values are
                // updated after it.
                m_general->SetLevel(held->Level);
                m_general->UpdateProperties();
            }
        }
    }
}

// ---- Buff faces ----

std::size_t CBattleLegionInfo::GetMemorySize() const {
    std::size_t size = sizeof(*this);
    for (const auto& troop : m_troops) size += troop != nullptr ? troop->GetMemorySize() : 0;
    return size;
}

const IBuffGeneral* CBattleLegionInfo::GetGeneral() const { return m_general; }

IBuffableObject* CBattleLegionInfo::GetContrast() { return m_contrastArea; }

void CBattleLegionInfo::SetContrast(IBuffableObject* other) {
    if (other == nullptr || (other->GetObjType() != kObjLegion && other->GetObjType() != kObjArea)) {
        return;
    }
    // What is kept is the other object's area, even when that object is a legion. The legion's own
    // area is ignored and the earlier contrast stays.
    CBattleAreaInfo* area = other->GetArea();
    if (area != m_area) m_contrastArea = area;
}

void CBattleLegionInfo::ResetBuffState() {
    CBattleInstanceBuffs::ResetBuffState();
    m_namedValues.clear();
    // Everything in the props goes back to its default, so MaxMorale must be set again, now with
    // the general's bonus. The current morale is not touched.
    m_props = LegionProps();
    m_props.MaxMorale = 100 + MoraleBonus(m_general);
}

bool CBattleLegionInfo::CheckBuffConditions(const SBuffSetting& setting, IBuffableObject* other,
                                            bool preview) {
    // A land garrison fails before the setting is looked at.
    if (IsLandGarrison()) {
        return false;
    }
    return IBuffableObject::CheckBuffConditions(setting, other, preview);
}

void CBattleLegionInfo::OnBuffAdded(int /*id*/) {}

void CBattleLegionInfo::OnBuffRemoved(int /*id*/) {}

// ---- Records ----

bool CBattleLegionInfo::LoadFromArgs(const pb::BattleLegionArgs& args, bool isAid) {
    m_isAidLegion = isAid;
    // An aid legion only remembers the area's id and does not occupy it. Any other legion must
    // find its area, or loading stops here with the fields below unread.
    if (isAid) {
        m_aidAreaId = args.areaid();
    } else {
        SetAreaId(args.areaid());
        if (m_area == nullptr) {
            return false;
        }
    }
    m_factionId = args.factionid();
    m_teamId = args.teamid();
    m_dir = args.dir();
    m_aiInterest = args.aiinterest();
    m_aiAttitude = args.aiattitude();
    m_aiStrategy = args.aistrategy();
    m_warningRange = args.warningrange();
    m_curStrengthPercent = args.curstrengthpercent();
    m_defStrengthPercent = args.defstrengthpercent();
    m_defDamagePercent = args.defdamagepercent();
    m_symbol = args.symbol();
    m_isKey = args.iskey();
    m_isAid = args.isaid();
    m_aiFromBuilding = args.aifrombuilding();
    m_extraBuffId = args.extrabuffid();

    ClearTroops();
    const CDataSystem& data = m_battle.GetData();
    // Entries past kMaxTroops are not read. AddTroop also turns down an unknown id and a second
    // troop for a taken slot, and such a record is passed over.
    const int troopEntries = std::min(args.troops_size(), kMaxTroops);
    for (int i = 0; i < troopEntries; ++i) {
        const pb::BattleTroopArgs& record = args.troops(i);
        if (CBattleTroopInfo* troop = AddTroop(record.id()); troop != nullptr) troop->LoadFromArgs(record);
    }
    RemoveGeneral();
    // The row is checked first because CreateGeneral returns null for an unknown id and its result
    // is used at once.
    if (args.has_general() && GetDataTable<SGeneralTable>(data).Map.contains(args.general().id())) {
        CreateGeneral(args.general().id())->LoadFromArgs(args.general());
    }

    m_generalSkillCD = args.generalskillcd();
    m_givenSkillCD = args.givenskillcd();
    // The target and the values below are assigned directly rather than through their setters, so
    // loading notifies no observer, clamps nothing and raises no strength event.
    m_targetArea = m_battle.GetArea(args.targetareaid());
    m_targetLegionId = args.targetlegionid();
    m_targetTeamId = args.targetteamid();
    m_joinRound = args.joinround();
    m_joinRange = args.joinrange();
    m_joinFilter = args.joinfilter();
    m_inited = args.inited();
    m_strength = args.strength();
    m_morale = args.morale();
    m_marchDistance = args.marchdistance();
    m_mobility = args.mobility();
    m_canAttack = args.canattack();
    m_tag = args.tag();
    m_size = args.size();
    m_score = args.score();

    // Old buffs go before the record's are loaded. The patches follow, and the reset comes last so
    // that it starts from the patched legion.
    m_buffs.clear();
    LoadBuffs(args.buffs());
    CBattlePatchList::ApplyLegion(m_battle, *this);
    ResetBuffState();
    // The troops were reset before the general joined; their attacks take its bonus now.
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->ResetBuffState();
    }
    return true;
}

void CBattleLegionInfo::SaveToArgs(pb::BattleLegionArgs* args) const {
    // Values equal to the fallback are not written. The fallback must therefore match what the
    // record gives for an absent field, or the value would come back changed.
    const auto setIf = [](int value, int fallback, auto set) {
        if (value != fallback) set(value);
    };
    setIf(m_id, 0, [&](int v) { args->set_id(v); });
    // The area the legion stands on goes before the remembered one of an aid legion.
    if (m_area != nullptr) {
        args->set_areaid(m_area->GetId());
    } else if (m_isAidLegion && m_aidAreaId != 0) {
        args->set_areaid(m_aidAreaId);
    }
    setIf(m_factionId, 0, [&](int v) { args->set_factionid(v); });
    setIf(m_teamId, 0, [&](int v) { args->set_teamid(v); });
    setIf(m_dir, 0, [&](int v) { args->set_dir(v); });
    setIf(m_curStrengthPercent, 100, [&](int v) { args->set_curstrengthpercent(v); });
    setIf(m_defStrengthPercent, 100, [&](int v) { args->set_defstrengthpercent(v); });
    setIf(m_defDamagePercent, 100, [&](int v) { args->set_defdamagepercent(v); });
    setIf(m_symbol, 0, [&](int v) { args->set_symbol(v); });
    if (m_isKey) args->set_iskey(true);
    if (m_isAid) args->set_isaid(true);
    setIf(m_extraBuffId, 0, [&](int v) { args->set_extrabuffid(v); });
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->SaveToArgs(args->add_troops());
    }
    // Asking for the mutable record creates it, so this is done only with a general; LoadFromArgs
    // tests for its presence.
    if (m_general != nullptr) m_general->SaveToArgs(args->mutable_general());
    setIf(m_generalSkillCD, 0, [&](int v) { args->set_generalskillcd(v); });
    setIf(m_givenSkillCD, 0, [&](int v) { args->set_givenskillcd(v); });
    setIf(m_score, 0, [&](int v) { args->set_score(v); });
    if (m_aiFromBuilding) args->set_aifrombuilding(true);
    setIf(m_aiInterest, 0, [&](int v) { args->set_aiinterest(v); });
    setIf(m_aiAttitude, 0, [&](int v) { args->set_aiattitude(v); });
    setIf(m_aiStrategy, 0, [&](int v) { args->set_aistrategy(v); });
    setIf(m_warningRange, 0, [&](int v) { args->set_warningrange(v); });
    if (m_targetArea != nullptr) args->set_targetareaid(m_targetArea->GetId());
    setIf(m_targetLegionId, 0, [&](int v) { args->set_targetlegionid(v); });
    setIf(m_targetTeamId, 0, [&](int v) { args->set_targetteamid(v); });
    setIf(m_joinRound, 0, [&](int v) { args->set_joinround(v); });
    setIf(m_joinRange, 0, [&](int v) { args->set_joinrange(v); });
    setIf(m_joinFilter, 0, [&](int v) { args->set_joinfilter(v); });
    if (m_inited) args->set_inited(true);
    setIf(m_mobility, 0, [&](int v) { args->set_mobility(v); });
    if (m_canAttack) args->set_canattack(true);
    setIf(m_marchDistance, 0, [&](int v) { args->set_marchdistance(v); });
    setIf(m_strength, 0, [&](int v) { args->set_strength(v); });
    setIf(m_morale, kDefaultMorale, [&](int v) { args->set_morale(v); });
    setIf(m_tag, 0, [&](int v) { args->set_tag(v); });
    if (m_size > 1) args->set_size(m_size);
    SaveBuffs(args->mutable_buffs());
}

// ---- Area, faction and links ----

void CBattleLegionInfo::SetArea(CBattleAreaInfo* area) {
    if (area == m_area) {
        return;
    }
    // Legion and area point at each other, and both sides are changed together here. The old area
    // is cleared only if it still names this legion.
    if (m_area != nullptr && m_area->GetLegion() == this) m_area->SetLegionLink(nullptr);
    if (area != nullptr) {
        // A legion already standing there is left without an area, not destroyed, so an area is
        // linked to one legion at a time.
        if (CBattleLegionInfo* old = area->GetLegion(); old != nullptr && old != this) old->m_area = nullptr;
        area->SetLegionLink(this);
    }
    m_area = area;
}

void CBattleLegionInfo::SetAreaId(int areaId) { SetArea(areaId != 0 ? m_battle.GetArea(areaId) : nullptr); }

// Only the id is stored and the faction is looked up at each call, so callers must be ready for
// null.
CBattleFactionInfo* CBattleLegionInfo::GetFaction() const { return m_battle.GetFaction(m_factionId); }

CBattleLegionInfo* CBattleLegionInfo::GetLastOpponent() const { return m_battle.GetLegion(m_lastOpponent); }

// ---- Troops ----

int CBattleLegionInfo::GetTroopCount() const {
    int count = 0;
    for (const auto& troop : m_troops) count += troop != nullptr ? 1 : 0;
    return count;
}

CBattleTroopInfo* CBattleLegionInfo::GetTroop(int slot) const {
    return slot >= 0 && slot < kMaxTroops ? m_troops[slot].get() : nullptr;
}

CBattleTroopInfo* CBattleLegionInfo::GetActiveTroop() const {
    // Slot 1 fights at sea and slot 0 elsewhere, including off the map. There is no fallback to
    // the other slot: a legion with only a ship has no active troop on land.
    const bool atSea = m_area != nullptr && m_area->HasTerrainType(CBattleAreaInfo::kSeaType);
    return m_troops[atSea ? 1 : 0].get();
}

CBattleTroopInfo* CBattleLegionInfo::AddTroop(int troopId) {
    if (GetTroopCount() >= kMaxTroops ||
        !GetDataTable<STroopTable>(m_battle.GetData()).Map.contains(troopId)) {
        return nullptr;
    }
    auto troop = std::make_unique<CBattleTroopInfo>(*this, troopId);
    CBattleTroopInfo* added = troop.get();
    // Null also when AttachTroop refuses; the new troop has then been destroyed along with the
    // argument.
    return AttachTroop(std::move(troop)) ? added : nullptr;
}

bool CBattleLegionInfo::AttachTroop(std::unique_ptr<CBattleTroopInfo> troop) {
    if (troop == nullptr || troop->GetSetting() == nullptr || GetTroopCount() >= kMaxTroops) {
        return false;
    }
    // The slot follows from the category, not from the order of adding. Categories 1 and 3 share
    // slot 0, and a taken slot refuses the newcomer instead of replacing the troop.
    const int slot = SlotOfCategory(troop->GetSetting()->Category);
    if (slot < 0 || m_troops[slot] != nullptr) {
        return false;
    }
    m_troops[slot] = std::move(troop);
    return true;
}

void CBattleLegionInfo::ClearTroops() {
    for (auto& troop : m_troops) troop.reset();
}

bool CBattleLegionInfo::HasTroop(int troopId) const {
    return std::any_of(std::begin(m_troops), std::end(m_troops), [troopId](const auto& troop) {
        return troop != nullptr && troop->GetId() == troopId;
    });
}

bool CBattleLegionInfo::IsGarrison() const {
    // The land troop decides; the ship is looked at only when there is none.
    const CBattleTroopInfo* first = m_troops[0] != nullptr ? m_troops[0].get() : m_troops[1].get();
    return first != nullptr && first->GetSetting() != nullptr &&
           first->GetSetting()->Category == kGarrisonCategory;
}

// ---- General ----

CBattleGeneralInfo* CBattleLegionInfo::CreateGeneral(int generalId) {
    // The old general goes even when the new id turns out unknown and null is returned. For a
    // known id, the new general's constructor sets m_general through SetGeneralLink.
    RemoveGeneral();
    if (!GetDataTable<SGeneralTable>(m_battle.GetData()).Map.contains(generalId)) {
        return nullptr;
    }
    m_generalOwned = std::make_unique<CBattleGeneralInfo>(*this, generalId);
    return m_generalOwned.get();
}

void CBattleLegionInfo::RemoveGeneral() {
    m_generalOwned.reset();
    // Releasing the owned general clears its own link; this also covers a link to a general the
    // legion does not own.
    m_general = nullptr;
}

void CBattleLegionInfo::SetGeneralLink(CBattleGeneralInfo* general) { m_general = general; }

int CBattleLegionInfo::GetGeneralId() const { return m_general != nullptr ? m_general->GetGeneralId() : 0; }

// ---- Strength, morale, mobility ----

int CBattleLegionInfo::GetMaxStrength() const {
    // A legion with only its ship (valid in the record) takes the ship's strength.
    const CBattleTroopInfo* troop = m_troops[0] != nullptr ? m_troops[0].get() : m_troops[1].get();
    if (troop == nullptr || troop->GetSetting() == nullptr) {
        return 0;
    }
    // The level bonus joins the base before scaling: 1000 plus 200 at size 3 and 100 percent gives
    // 24 x 1200 x 100 / 1000 = 2880.
    int64_t base = troop->GetSetting()->Strength;
    if (const STroopLevelSetting* level = troop->GetLevelSetting(); level != nullptr)
        base += level->PlusStrength;
    // The size factor 0.7 x Size + 0.3 in tenths: in floating point a size of 3
    // (2.4) comes out just below and takes a point off a round strength.
    const long double scaled =
        static_cast<long double>(7 * static_cast<int64_t>(m_size) + 3) * base * m_defStrengthPercent / 1000;
    int64_t max = static_cast<int64_t>(std::clamp<long double>(scaled, INT32_MIN, INT32_MAX));
    if (const CBattleFactionInfo* faction = GetFaction(); faction != nullptr) {
        // The faction's percent comes next: 2880 at 110 percent becomes 3168.
        max = max * faction->GetStrengthPercent() / 100;
    }
    if (m_general != nullptr) {
        // Each ability point above 30 adds 1/400 of the strength reached so far, and 30 or less
        // adds nothing. Ability 70 gives a share of 0.1, so 3168 grows by 316 to 3484.
        const float share = std::max(0.0f, static_cast<float>(m_general->GetAbility(1) - 30) / 400.0f);
        max +=
            static_cast<int64_t>(std::clamp(share * static_cast<float>(max), -2147483520.0f, 2147483520.0f));
    }
    return ClampInt(max);
}

void CBattleLegionInfo::SetDefStrengthPercent(int percent) {
    // Must be read before the percent changes, since GetMaxStrength uses it.
    const int oldMax = GetMaxStrength();
    m_defStrengthPercent = percent;
    const int newMax = GetMaxStrength();
    // The current strength keeps its share of the maximum: 600 of 1000 becomes 900 when the
    // maximum rises to 1500. The test avoids a division by zero and leaves a legion at 0 where it
    // is.
    if (oldMax > 0 && m_strength > 0) {
        SetStrength(static_cast<int>(static_cast<double>(m_strength) * newMax / oldMax));
    }
    m_props.Changed = true;
}

void CBattleLegionInfo::SetLevel(int level) {
    for (int slot = 0; slot < 2; ++slot) {
        if (CBattleTroopInfo* troop = GetTroop(slot)) troop->SetLevel(level);
    }
    m_props.Changed = true;
}

void CBattleLegionInfo::SetStrength(int strength) {
    if (strength == m_strength) {
        return;
    }
    const int previous = m_strength;
    // The inner max keeps the upper bound from going below 0, as std::clamp needs its bounds in
    // order.
    m_strength = std::clamp(strength, 0, std::max(0, GetMaxStrength()));
    m_props.Changed = true;
    // Raised only on the step from above 0 to 0, after the new value is stored, so a handler reads
    // 0.
    if (previous > 0 && m_strength == 0) TriggerEvent(kStrengthFellReason, nullptr);
}

bool CBattleLegionInfo::SetMorale(int morale, bool forced) {
    // Forced morale skips both the limits here and the locks below.
    const int value = forced ? morale : std::clamp(morale, 0, std::max(0, m_props.MaxMorale));
    if (value == m_morale) {
        return false;
    }
    // MoraleLocked holds the value both ways; the other two flags block one direction each.
    if (!forced && (m_props.MoraleLocked || (value > m_morale && m_props.MoraleUpDisabled) ||
                    (value < m_morale && m_props.MoraleDownDisabled))) {
        return false;
    }
    m_morale = value;
    m_props.Changed = true;
    // Full or broken morale is heard when the legion's display next shows it.
    if (m_display != nullptr && IsInited() && m_battle.GetHost().HasGameController() &&
        (value == m_props.MaxMorale || value == 0)) {
        // The queued action captures the battle instead of the legion, so it does not depend on
        // the legion when it runs.
        CBattleInfo* battle = &m_battle;
        const char* sound = value == 0 ? "sfx_down.wav" : "sfx_up.wav";
        m_display->QueueAction([battle, sound] { battle->GetHost().PlayBattleSound(sound, false, 0.0f); });
    }
    return true;
}

void CBattleLegionInfo::SetMobility(int mobility) {
    const int value = std::clamp(mobility, 0, kMaxMobility);
    if (value == m_mobility) {
        return;
    }
    m_mobility = value;
    m_props.Changed = true;
    // Observers hear of any new value above 0; running out of mobility is silent.
    if (value > 0) Notify(BattleEvent::kLegionMobilityChanged);
}

void CBattleLegionInfo::SetCanAttack(bool canAttack) {
    if (canAttack == m_canAttack) {
        return;
    }
    m_canAttack = canAttack;
    m_props.Changed = true;
    // Gaining the attack uses the same event as mobility; losing it sends none.
    if (canAttack) Notify(BattleEvent::kLegionMobilityChanged);
}

void CBattleLegionInfo::SnapshotProps() {
    // There is room for one snapshot: a second call before RestoreProps overwrites the first.
    m_propsSnapshot = m_props;
    for (int slot = 0; slot < kMaxTroops; ++slot) {
        if (m_troops[slot] != nullptr) m_troopSnapshot[slot] = m_troops[slot]->GetValues();
    }
    m_snapshotTaken = true;
}

void CBattleLegionInfo::RestoreProps() {
    if (!m_snapshotTaken) {
        return;
    }
    // The whole props come back, the Changed flag included, so changes made since the snapshot are
    // undone.
    m_props = m_propsSnapshot;
    for (int slot = 0; slot < kMaxTroops; ++slot) {
        if (m_troops[slot] != nullptr) m_troops[slot]->SetValues(m_troopSnapshot[slot]);
    }
    // Each snapshot is restored once; a further call does nothing until a new one is taken.
    m_snapshotTaken = false;
}

// ---- Movement ----

int CBattleLegionInfo::GetMoveCost(CBattleAreaInfo& from, CBattleAreaInfo& to) {
    // The dearest terrain type of the target counts, and one the legion is fond of counts 0. The
    // start of -1 remains when the area has no terrain type.
    int64_t terrain = -1;
    for (const STerrainTypeSetting* type : to.GetTerrainTypes()) {
        if (type == nullptr) continue;
        terrain = std::max<int64_t>(terrain,
                                    m_props.FondTerrainType.contains(type->Id) ? 0 : type->ExtraCostMobility);
    }
    // Without other extras, a terrain cost of 2 makes 3 + 2 = 5, and an area without terrain types
    // costs 3 - 1 = 2.
    int64_t cost = static_cast<int64_t>(m_props.ExtraMarchCostMobility) +
                   to.GetProps().ExtraMarchCostMobility + 3 + terrain;
    // These extras belong to the target area but depend on the terrain being left.
    for (const auto& [typeId, extra] : to.GetProps().ExtraPathCostMobilities) {
        if (from.HasTerrainType(typeId)) cost += extra;
    }
    const CBattleFactionInfo* own = GetFaction();
    // In conquest mode, outside that editor mode, an agreement above 1 between the two master
    // factions makes the step one point cheaper.
    if (m_battle.GetMode() == EGameMode::kConquest && m_battle.GetHost().GetEditorMode() != kEditorMode) {
        const CBattleFactionInfo* owner = to.GetFaction();
        if (own != nullptr && owner != nullptr) {
            const CBattleFactionInfo* a = own->GetMasterFaction();
            const CBattleFactionInfo* b = owner->GetMasterFaction();
            if (a != nullptr && b != nullptr) {
                const SBattleRelation* relation = m_battle.GetRelation(a->GetId(), b->GetId());
                if (relation != nullptr && relation->Agreement > 1) cost -= 1;
            }
        }
    }
    // What is left after the path so far. Raising the cost to this amount makes a step use up the
    // remaining mobility: with 10 points and 4 spent, a step of 4 costs 6.
    const int64_t remaining = static_cast<int64_t>(m_mobility) - m_battle.GetPathSpentCost();
    if (!m_props.IgnoreZoc) {
        const CBattleLegionInfo* standing = to.GetLegion();
        // An empty target or one held by an enemy is open to zone control; one held by a legion
        // that is no enemy is not.
        if (standing == nullptr || AreEnemies(own, standing->GetFaction())) {
            for (CBattleAreaInfo* near : to.GetNeighborAreas()) {
                const CBattleLegionInfo* guard = near->GetLegion();
                if (near->GetStatus() != 0 || guard == nullptr || guard->m_props.DevoidZoc ||
                    !AreEnemies(own, guard->GetFaction()))
                    continue;
                cost = std::max(cost, remaining);
                // One guard is enough, as a second would raise the cost to the same amount.
                break;
            }
        }
    }
    // Crossing between land and sea also takes the remaining mobility, unless either area ignores
    // it.
    if (!from.GetProps().IgnoreCoc && !to.GetProps().IgnoreCoc &&
        from.HasTerrainType(CBattleAreaInfo::kSeaType) != to.HasTerrainType(CBattleAreaInfo::kSeaType)) {
        cost = std::max(cost, remaining);
    }
    // Discounts and negative extras cannot make a step free.
    return ClampInt(std::max<int64_t>(cost, 1));
}

// ---- AI ----

void CBattleLegionInfo::Notify(int event) { m_battle.GetHost().NotifyObservers(event, this); }

void CBattleLegionInfo::SetAIStrategy(int strategy, bool fromBuilding) {
    // Stored before the early return, so the source is updated even when the strategy stays the
    // same.
    m_aiFromBuilding = fromBuilding;
    if (strategy == m_aiStrategy) {
        return;
    }
    m_aiStrategy = strategy;
    Notify(BattleEvent::kLegionStrategyChanged);
    if (strategy > 0) m_battle.GetHost().RemoveFromStrategyPlans(*this);
}

void CBattleLegionInfo::SetTargetArea(CBattleAreaInfo* area) {
    if (area == m_targetArea) {
        return;
    }
    m_targetArea = area;
    Notify(BattleEvent::kLegionTargetAreaChanged);
}

void CBattleLegionInfo::SetTargetAreaId(int areaId) { SetTargetArea(m_battle.GetArea(areaId)); }

void CBattleLegionInfo::SetTargetLegionId(int id) {
    if (id == m_targetLegionId) {
        return;
    }
    if (id == 0 || m_battle.GetLegion(id) != nullptr) m_targetLegionId = id;
    Notify(BattleEvent::kLegionTargetLegionChanged);
}

void CBattleLegionInfo::SetGroupAIAttitude(int attitude) {
    if (attitude == m_groupAIAttitude) {
        return;
    }
    m_groupAIAttitude = attitude;
    Notify(BattleEvent::kLegionAttitudeChanged);
}

void CBattleLegionInfo::SetGroupAIStrategy(int strategy) {
    if (strategy == m_groupAIStrategy) {
        return;
    }
    m_groupAIStrategy = strategy;
    // A group strategy takes over from the legion's own orders. They are cleared directly, so
    // observers get the single strategy event below instead of one for each field. Strategy 0
    // leaves them alone.
    if (strategy > 0) {
        m_aiFromBuilding = false;
        m_aiAttitude = 0;
        m_aiStrategy = 0;
        m_warningRange = 0;
        m_targetArea = nullptr;
        m_targetLegionId = 0;
    }
    Notify(BattleEvent::kLegionStrategyChanged);
}

void CBattleLegionInfo::SetGroupWarningRange(int range) {
    if (range == m_groupWarningRange) {
        return;
    }
    m_groupWarningRange = range;
    Notify(BattleEvent::kLegionWarningRangeChanged);
}

void CBattleLegionInfo::SetGroupTargetArea(CBattleAreaInfo* area) {
    if (area == m_groupTargetArea) {
        return;
    }
    m_groupTargetArea = area;
    Notify(BattleEvent::kLegionTargetAreaChanged);
    Refresh();
}

void CBattleLegionInfo::SetGroupTargetLegionId(int id) {
    // 0 clears the target; an id without a legion is refused without an event.
    if (id == m_groupTargetLegionId || (id != 0 && m_battle.GetLegion(id) == nullptr)) {
        return;
    }
    m_groupTargetLegionId = id;
    Notify(BattleEvent::kLegionTargetLegionChanged);
    Refresh();
}

void CBattleLegionInfo::MarkBuffsDirty() {
    // The troops and the faction are entries of their own in the dirty list, so marking the legion
    // alone would not include them.
    m_battle.AddDirtyObject(this);
    for (const auto& troop : m_troops) {
        if (troop != nullptr) m_battle.AddDirtyObject(troop.get());
    }
    m_battle.AddDirtyObject(GetFaction());
}

void CBattleLegionInfo::ApplyPreset(const std::string& preset) {
    const std::vector<int> values = ParsePreset(preset);
    // A preset may be shorter than its full layout; missing values read as 0.
    const auto at = [&values](std::size_t index) { return index < values.size() ? values[index] : 0; };
    std::size_t base = 0;
    // The first value tells the two layouts apart: from 100 upwards it is already the first troop
    // id. "101|3|0|0|205" means troop 101 at level 3, no second troop entry and general 205.
    if (!values.empty() && values[0] < 100) {
        // The sixteen legion values a preset may open with, in order.
        int* const fields[] = {
            &m_aiInterest,         &m_aiAttitude,       &m_aiStrategy, &m_warningRange, &m_curStrengthPercent,
            &m_defStrengthPercent, &m_defDamagePercent, &m_size,       &m_morale,       &m_score};
        // The index moves with each value read, so the order of these statements is the order in
        // the text. Ten fields and six single values bring base to 16.
        std::size_t i = 0;
        for (int* field : fields) *field = at(i++);
        m_isKey = at(i++) != 0;
        m_isAid = at(i++) != 0;
        m_targetArea = m_battle.GetArea(at(i++));
        m_targetLegionId = at(i++);
        m_targetTeamId = at(i++);
        m_extraBuffId = at(i++);
        base = i;
    }
    const CDataSystem& data = m_battle.GetData();
    // The slots must be empty first, because AddTroop refuses a taken one.
    ClearTroops();
    for (std::size_t slot = 0; slot < 2; ++slot) {
        // Each pair is a troop id and its level. Its place in the text does not choose the slot;
        // the troop's category does.
        if (CBattleTroopInfo* troop = AddTroop(at(base + slot * 2)); troop != nullptr)
            troop->SetLevel(at(base + slot * 2 + 1));
    }
    RemoveGeneral();
    CBattleGeneralInfo* general = CreateGeneral(at(base + 4));
    // Without a general row for the id, the values after it are not used.
    if (general == nullptr) {
        return;
    }
    // This flag marks the general as inited with the level, title and rank that follow; otherwise
    // they are not read and OnInit can take them from the setting.
    if (at(base + 5) != 0) {
        general->SetInited(true);
        general->SetLevel(at(base + 6));
        general->SetTitleId(at(base + 7));
        general->SetRankId(at(base + 8));
    }
    for (std::size_t i = 0; i < kGeneralSlots; ++i) {
        // Ids without an equipment row are skipped. After the sixteen legion values, the five ids
        // stand at indexes 25 to 29.
        if (GetDataTable<SEquipmentTable>(data).Map.contains(at(base + 9 + i)))
            general->AddDefaultEquipment(at(base + 9 + i));
    }
}

std::string CBattleLegionInfo::GetDebugText() {
    std::string text = "[Legion] " + std::to_string(m_id);
    if (const CBattleFactionInfo* faction = GetFaction(); faction != nullptr) {
        text += "\n  Faction=" + std::to_string(faction->GetId()) +
                ", Group=" + std::to_string(faction->GetGroupId());
    }
    // The percent sign is literal text, never a format.
    text += "\n  Strength=" + std::to_string(m_strength) + "%, Morale=" + std::to_string(m_morale);
    text += FormatBuffState(*this);
    text += "\n  Props=LegionProps";
    text += FormatActiveBuffs(*this, this);
    for (const auto& troop : m_troops) {
        if (troop != nullptr) text += kSeparator + troop->GetDebugText();
    }
    // The separator is made a std::string first, because two plain character arrays cannot be
    // joined with a plus.
    if (m_general != nullptr) text += std::string(kSeparator) + "[General] " + std::to_string(GetGeneralId());
    return text;
}
