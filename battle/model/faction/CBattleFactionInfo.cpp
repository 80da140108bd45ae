/*
 * Keeps the state of one battle faction and answers questions about its areas, legions and
 * neighbours. A record comes in through LoadFromArgs and goes out through SaveToArgs, which omits
 * many values that equal a default; EnsureInited does the one-time start work, and its flag is
 * saved so a resumed battle does not repeat it. Country, idea and grade are held as pointers to
 * table rows, while other factions are held as ids and looked up in the battle when needed. The
 * collection queries walk the battle's own lists with a test, return the count and fill a vector
 * only when one is passed.
 */
#include "model/faction/CBattleFactionInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/knLog.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/BattleActionNames.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// Levels from a record, from the host or raised by props are clamped into this range, so a record
// with level 0 gives a general of level 1 and one with 45 gives level 30.
constexpr int kMinGeneralLevel = 1;
constexpr int kMaxGeneralLevel = 30;
// The trial stage plays the generals its battle names, not the profile's.
constexpr int kTrialStage = 6000001;
// The country of an expedition's enemies that takes the element of the node.
constexpr int kElementCountry = 150;

// Gives null for an id without a row, so callers can store the result as it is and treat null as
// "no such row" instead of failing on unknown ids.
template <class Row>
const Row* FindRow(const std::unordered_map<int, Row*>& map, int id) {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// Looks an id up in a text list joined by plus signs. Both the list and the id are framed with the
// sign so that only whole numbers match: in "12+3", framed as "+12+3+", the id 3 is found but 2 is
// not, since "+2+" does not occur.
bool ListHolds(const std::string& list, int id) {
    if (list.empty()) return false;
    const std::string framed = "+" + list + "+";
    const std::string needle = "+" + std::to_string(id) + "+";
    return framed.find(needle) != std::string::npos;
}

// Entries with id 0 or count 0 are left out, so a count that was set to zero is gone from its map
// after a save and a load. Negative counts are written.
void SaveCounts(const std::map<int, int>& counts, google::protobuf::RepeatedPtrField<pb::ItemArgs>* out) {
    for (const auto& [id, count] : counts) {
        if (id == 0 || count == 0) continue;
        pb::ItemArgs* entry = out->Add();
        entry->set_id(id);
        entry->set_count(count);
    }
}

}  // namespace

// A new faction starts on grade row 1, or on none if the table lacks it; LoadFromArgs replaces
// this. The display is made while the faction has no country or record yet, and m_display stays
// null when the battle has no display factory, which is why Refresh tests it.
CBattleFactionInfo::CBattleFactionInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {
    m_grade = FindRow(GetDataTable<SDominanceGradeTable>(battle.GetData()).Map, 1);
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateFactionDisplay(*this);
    }
}

void CBattleFactionInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

// The battle is told to forget this object as it dies, so that it is not left with a pointer to
// freed memory. The battle must therefore still be usable whenever a faction is destroyed.
CBattleFactionInfo::~CBattleFactionInfo() { m_battle.RemoveDirtyObject(this); }

// Ownership passes to the battle with the unique_ptr; the pointer returned is only a view of it
// and must not be deleted by the caller.
CBattleFactionInfo* CBattleFactionInfo::Create(CBattleInfo& battle, int id) {
    return battle.AddFaction(std::make_unique<CBattleFactionInfo>(battle, id));
}

void CBattleFactionInfo::Notify(int event) { m_battle.GetHost().NotifyObservers(event, this); }

bool CBattleFactionInfo::IsConquest() const { return m_battle.GetMode() == EGameMode::kConquest; }

// ---- Record ----

void CBattleFactionInfo::LoadFromArgs(const pb::BattleFactionArgs& args) {
    // Expects a freshly made faction. The vectors and the generals are appended to and the sets
    // merged, not replaced, so loading twice into one object would double the buff ids and the
    // generals.
    const CDataSystem& data = m_battle.GetData();
    m_color = args.color();
    m_capitalId = args.capitalid();
    SetCountryId(args.countryid());
    m_groupId = args.groupid();
    m_isPlayer = args.isplayer();
    m_strengthPercent = args.strengthpercent();
    m_incomePercent = args.incomepercent();
    m_troopExtraLevel = args.troopextralevel();
    m_failingCondition = args.failingcondition();
    m_failed = args.failed();
    m_onTurn = args.onturn();
    m_defGeneralIds.insert(args.defgeneralids().begin(), args.defgeneralids().end());
    m_claimIds.insert(args.claimids().begin(), args.claimids().end());
    m_exclusiveEventIds = args.exclusiveeventids();
    m_exclusiveGoalIds = args.exclusivegoalids();
    // Carrying this flag over is what keeps EnsureInited from running again on a resumed battle,
    // where it would multiply the resources and raise the generals' levels a second time.
    m_inited = args.inited();
    m_leaderId = args.leaderid();
    // An id without a row leaves the pointer null, even though the constructor had set row 1.
    m_grade = FindRow(GetDataTable<SDominanceGradeTable>(data).Map, args.dominancegrade());
    m_dominanceOptions.insert(m_dominanceOptions.end(), args.dominanceoptions().begin(),
                              args.dominanceoptions().end());
    for (const pb::BattleDominanceJobArgs& record : args.dominancejobs()) {
        SDominanceJob* job = AddDominanceJob(record.id());
        job->GeneralId = record.generalid();
        job->Enabled = record.enabled();
    }
    m_tempBuffIds.insert(m_tempBuffIds.end(), args.tempbuffids().begin(), args.tempbuffids().end());
    m_legionBuffIds.insert(m_legionBuffIds.end(), args.legionbuffids().begin(), args.legionbuffids().end());
    m_troopBuffIds.insert(m_troopBuffIds.end(), args.troopbuffids().begin(), args.troopbuffids().end());
    // Set on the field directly; SetCountryId above has already marked the cached attribute
    // selection as stale, and that selection is built from these bits.
    m_attributes = args.attributes();
    m_tag = args.tag();
    m_ambition = args.ambition();
    // The resources bypass their setters, so loading tells no observer and applies no cap, not
    // even the mana and feat caps that come from m_props.
    m_coin = args.coin();
    m_tech = args.tech();
    m_food = args.food();
    m_mana = args.mana();
    m_feat = args.feat();
    m_credit = args.credit();
    // An id of 0 or one without a row is ignored here, which leaves a fresh faction without an
    // idea.
    SetIdea(args.ideaid());
    m_baseDominancePower = args.basedominancepower();
    m_baseIncome[0] = args.baseincomecoin();
    m_baseIncome[1] = args.baseincometech();
    m_baseIncome[2] = args.baseincomefood();
    m_baseIncome[3] = args.baseincomemana();
    m_foodLackPercent = args.foodlackpercent();
    m_keyKilling = args.keykilling();
    m_slaveOrder = args.slaveorder();
    // Kept only if the battle already has that faction at this moment, otherwise 0. The slave
    // target on the next line is stored unchecked and looked up when it is used.
    m_targetFactionId = m_battle.GetFaction(args.targetfactionid()) != nullptr ? args.targetfactionid() : 0;
    m_slaveTargetFactionId = args.slavetargetfactionid();
    m_aiProfileId = args.aiprofileid();
    const auto& generals = GetDataTable<SGeneralTable>(data).Map;
    for (const pb::BankGeneralArgs& record : args.generals()) {
        // A general without a setting row is dropped, so later code can count on loaded generals
        // having had an entry in the table.
        if (!generals.contains(record.id())) continue;
        SGeneral* general = AddGeneral(record.id());
        general->Args = record;
        // From here on Level holds the level and Locked the lock. The level is cleared in the
        // copied record so that there is a single place to read it; SaveToArgs writes both back
        // over the copy.
        general->Args.clear_level();
        general->Level = std::clamp(record.level(), kMinGeneralLevel, kMaxGeneralLevel);
        general->Locked = record.locked();
    }
    LoadBuffs(args.buffs());
    m_provinceManagers.insert(args.provincemanagers().begin(), args.provincemanagers().end());
    m_conquerCountryIds.insert(m_conquerCountryIds.end(), args.conquercountryids().begin(),
                               args.conquercountryids().end());
    // Devices and mercenaries go through setters that drop ids unknown to their tables. Trade
    // records are taken as they are, without such a test.
    for (const pb::ItemArgs& entry : args.devices()) SetDeviceCount(entry.id(), entry.count());
    for (const pb::ItemArgs& entry : args.mercenaries()) SetMercenaryCount(entry.id(), entry.count());
    for (const pb::ItemArgs& entry : args.traderecords()) m_tradeRecords[entry.id()] = entry.count();
    m_tradeValue = m_tradeLevel = -1;
    for (const pb::BattleRequirementArgs& record : args.requirements()) {
        // AddRequirement resets the request first, and the Asked flag is not part of the record,
        // so after a load it stands at its default whatever it was when the battle was saved.
        SBattleRequirement* request = AddRequirement(record.srcfactionid());
        request->AimFactionId = record.aimfactionid();
        request->NewAgreement = record.newagreement();
        request->NeedCoin = record.needcoin();
        request->NeedFood = record.needfood();
        request->SendTime = record.sendtime();
        request->SendCoin = record.sendcoin();
        request->SendFood = record.sendfood();
    }
    for (const pb::ActionRecordArgs& entry : args.actionrecords()) {
        // Negative counts are read as 0. If a name occurs twice, the last entry wins.
        m_actionRecords[entry.name()] = std::max(entry.count(), 0);
    }
    // Runs last so that the patch works on the fully loaded faction; a field read after this point
    // would overwrite what the patch had changed.
    CBattlePatchList::ApplyFaction(m_battle, *this);
}

void CBattleFactionInfo::SaveToArgs(pb::BattleFactionArgs* args) const {
    // Scalar fields at their default are skipped and lists are appended, so args has to be empty
    // on entry: an old value would otherwise survive a skipped field, and old list entries would
    // stay in front of the new ones.
    const auto setIf = [](bool write, auto setter) {
        if (write) setter();
    };
    setIf(m_id != 0, [&] { args->set_id(m_id); });
    setIf(m_color != 0, [&] { args->set_color(m_color); });
    setIf(m_capitalId != 0, [&] { args->set_capitalid(m_capitalId); });
    setIf(m_country != nullptr, [&] { args->set_countryid(GetCountryId()); });
    setIf(m_groupId != 0, [&] { args->set_groupid(m_groupId); });
    setIf(m_isPlayer, [&] { args->set_isplayer(true); });
    args->mutable_tempbuffids()->Add(m_tempBuffIds.begin(), m_tempBuffIds.end());
    args->mutable_legionbuffids()->Add(m_legionBuffIds.begin(), m_legionBuffIds.end());
    args->mutable_troopbuffids()->Add(m_troopBuffIds.begin(), m_troopBuffIds.end());
    // A skipped value is read back as whatever the message gives for an unset field. The two 100s
    // here and the 3 of the failing condition therefore have to agree with the message's own
    // defaults, or a faction would change over a save and a load.
    setIf(m_strengthPercent != 100, [&] { args->set_strengthpercent(m_strengthPercent); });
    setIf(m_incomePercent != 100, [&] { args->set_incomepercent(m_incomePercent); });
    setIf(m_troopExtraLevel != 0, [&] { args->set_troopextralevel(m_troopExtraLevel); });
    setIf(m_failingCondition != 3, [&] { args->set_failingcondition(m_failingCondition); });
    setIf(!m_exclusiveEventIds.empty(), [&] { args->set_exclusiveeventids(m_exclusiveEventIds); });
    setIf(!m_exclusiveGoalIds.empty(), [&] { args->set_exclusivegoalids(m_exclusiveGoalIds); });
    args->mutable_claimids()->Add(m_claimIds.begin(), m_claimIds.end());
    args->mutable_defgeneralids()->Add(m_defGeneralIds.begin(), m_defGeneralIds.end());
    setIf(m_failed, [&] { args->set_failed(true); });
    setIf(m_onTurn, [&] { args->set_onturn(true); });
    setIf(m_inited, [&] { args->set_inited(true); });
    setIf(m_leaderId != 0, [&] { args->set_leaderid(m_leaderId); });
    // Written whenever a reader would not rebuild the grade: the row's id when
    // there is one (1 included), 0 for a faction left without a row.
    if (m_grade != nullptr) {
        args->set_dominancegrade(m_grade->Id);
    } else if (FindRow(GetDataTable<SDominanceGradeTable>(m_battle.GetData()).Map, 1) != nullptr) {
        args->set_dominancegrade(0);
    }
    for (const auto& [id, job] : m_jobs) {
        pb::BattleDominanceJobArgs* record = args->add_dominancejobs();
        record->set_id(job.Id);
        record->set_generalid(job.GeneralId);
        record->set_enabled(job.Enabled);
    }
    args->mutable_dominanceoptions()->Add(m_dominanceOptions.begin(), m_dominanceOptions.end());
    SaveBuffs(args->mutable_buffs());
    setIf(m_attributes != 0, [&] { args->set_attributes(m_attributes); });
    setIf(m_tag != 0, [&] { args->set_tag(m_tag); });
    setIf(m_ambition != 0, [&] { args->set_ambition(m_ambition); });
    setIf(m_coin != 0, [&] { args->set_coin(m_coin); });
    setIf(m_tech != 0, [&] { args->set_tech(m_tech); });
    setIf(m_food != 0, [&] { args->set_food(m_food); });
    setIf(m_mana != 0, [&] { args->set_mana(m_mana); });
    setIf(m_feat != 0, [&] { args->set_feat(m_feat); });
    setIf(m_credit != 0, [&] { args->set_credit(m_credit); });
    setIf(m_idea != nullptr, [&] { args->set_ideaid(m_idea->Id); });
    setIf(m_baseDominancePower != 0, [&] { args->set_basedominancepower(m_baseDominancePower); });
    setIf(m_baseIncome[0] != 0, [&] { args->set_baseincomecoin(m_baseIncome[0]); });
    setIf(m_baseIncome[1] != 0, [&] { args->set_baseincometech(m_baseIncome[1]); });
    setIf(m_baseIncome[2] != 0, [&] { args->set_baseincomefood(m_baseIncome[2]); });
    setIf(m_baseIncome[3] != 0, [&] { args->set_baseincomemana(m_baseIncome[3]); });
    setIf(m_foodLackPercent != 0, [&] { args->set_foodlackpercent(m_foodLackPercent); });
    setIf(m_keyKilling != 0, [&] { args->set_keykilling(m_keyKilling); });
    // Tests the looked-up faction and not just the id, so a target that is no longer in the battle
    // is not written.
    setIf(GetTargetFaction() != nullptr, [&] { args->set_targetfactionid(m_targetFactionId); });
    setIf(m_slaveOrder != 0, [&] { args->set_slaveorder(m_slaveOrder); });
    // Leaves out the -1 that ValidateSlaveOrder stores for "no target", as well as 0. Readers of
    // the id treat every value below 1 alike.
    setIf(m_slaveTargetFactionId > 0, [&] { args->set_slavetargetfactionid(m_slaveTargetFactionId); });
    setIf(m_aiProfileId > 0, [&] { args->set_aiprofileid(m_aiProfileId); });
    args->mutable_provincemanagers()->Add(m_provinceManagers.begin(), m_provinceManagers.end());
    args->mutable_conquercountryids()->Add(m_conquerCountryIds.begin(), m_conquerCountryIds.end());
    SaveCounts(m_devices, args->mutable_devices());
    SaveCounts(m_mercenaries, args->mutable_mercenaries());
    SaveCounts(m_tradeRecords, args->mutable_traderecords());
    for (const auto& entry : m_requirements) {
        const auto& request = entry.second;
        pb::BattleRequirementArgs* record = args->add_requirements();
        setIf(request.SrcFactionId != 0, [&] { record->set_srcfactionid(request.SrcFactionId); });
        setIf(request.AimFactionId != 0, [&] { record->set_aimfactionid(request.AimFactionId); });
        setIf(request.NewAgreement != 0, [&] { record->set_newagreement(request.NewAgreement); });
        setIf(request.NeedCoin != 0, [&] { record->set_needcoin(request.NeedCoin); });
        setIf(request.NeedFood != 0, [&] { record->set_needfood(request.NeedFood); });
        setIf(request.SendTime != 0, [&] { record->set_sendtime(request.SendTime); });
        setIf(request.SendCoin != 0, [&] { record->set_sendcoin(request.SendCoin); });
        setIf(request.SendFood != 0, [&] { record->set_sendfood(request.SendFood); });
    }
    for (const auto& [name, count] : m_actionRecords) {
        pb::ActionRecordArgs* record = args->add_actionrecords();
        record->set_name(name);
        record->set_count(count);
    }
    for (const auto& general : m_generals) {
        pb::BankGeneralArgs* record = args->add_generals();
        *record = general->Args;
        record->set_level(general->Level);
        if (general->Locked) {
            record->set_locked(true);
        } else {
            // The copied record can still carry the lock it was loaded with. Without this line a
            // general unlocked during the battle would be locked again after the next load.
            record->clear_locked();
        }
    }
}

// Gives each general the joining troops of its setting row and locks those already leading a
// legion. The troop ids are appended, so a second run would list them twice; it is called only
// from the one-time set-up, after the default generals have been added.
void CBattleFactionInfo::PrepareTrialGenerals() {
    const auto& settings = GetDataTable<SGeneralTable>(m_battle.GetData()).Map;
    std::set<int> serving;
    std::vector<CBattleLegionInfo*> legions;
    GetLegions(&legions);
    for (const CBattleLegionInfo* legion : legions) {
        if (legion->GetGeneralId() > 0) serving.insert(legion->GetGeneralId());
    }
    for (const auto& general : m_generals) {
        const auto found = settings.find(general->Args.id());
        if (found != settings.end() && found->second != nullptr) {
            for (int troopId : found->second->JoinTroopIds) general->Args.add_troopids(troopId);
        }
        // The lock is only ever set here. A general who leads no legion keeps the state it came
        // with.
        if (serving.contains(general->Args.id())) general->Locked = true;
    }
}

// Adds the generals that the host offers for this game mode as copies, so changes made during the
// battle stay in the faction's own records and do not reach the list the host filled.
void CBattleFactionInfo::TakeSourceGenerals() {
    std::vector<pb::BankGeneralArgs> sources;
    m_battle.GetHost().GetSourceGenerals(m_battle.GetGameMode(), sources);
    const auto& settings = GetDataTable<SGeneralTable>(m_battle.GetData()).Map;
    for (const pb::BankGeneralArgs& source : sources) {
        // One without a setting row would not come back from a save.
        if (!settings.contains(source.id())) continue;
        SGeneral* general = AddGeneral(source.id());
        general->Args = source;
        // Lock and lock round belong to the source's situation, not to this battle, so they are
        // dropped from the copy. The level left in it does not matter, as SaveToArgs overwrites it
        // with Level.
        general->Args.clear_locked();
        general->Args.clear_lastlockedround();
        general->Level = std::clamp(source.level(), kMinGeneralLevel, kMaxGeneralLevel);
    }
}

// Runs the start work once in the life of a battle. The flag is set before anything else, so if
// the work below leads back to this method, the inner call returns at once instead of starting
// over.
void CBattleFactionInfo::EnsureInited() {
    if (m_inited) return;
    m_inited = true;
    for (int id : m_defGeneralIds) AddGeneral(id);
    if (m_isPlayer) {
        m_credit = 70;
        // In conquest the player's default generals give way to those of the source. The trial
        // stage is exempt because it plays exactly the generals just added from m_defGeneralIds,
        // which PrepareTrialGenerals then fits out.
        if (IsConquest() && m_battle.GetRefStageId() != kTrialStage) ClearGenerals();
        if (m_battle.GetRefStageId() == kTrialStage) {
            PrepareTrialGenerals();
        } else {
            TakeSourceGenerals();
        }
        // Scales only coin, tech and food; mana and feat keep their recorded values. With a
        // multiplier of 2, a start of 300 coin becomes 600. The fields are written directly, so no
        // cap is applied and no observer is told.
        const int multiplier = m_battle.GetHost().GetResourceMultiplier();
        m_coin *= multiplier;
        m_tech *= multiplier;
        m_food *= multiplier;
        m_ambition = 100;
        // A conquest player plays at neutral strength: whatever percentages and extra troop level
        // the record held are replaced.
        if (IsConquest()) {
            m_strengthPercent = 100;
            m_incomePercent = 100;
            m_troopExtraLevel = 0;
        }
    } else if (m_battle.GetMode() == EGameMode::kExpedition && GetCountryId() == kElementCountry) {
        // The element is added to the base country, so element 3 turns country 150 into 153.
        // Element 0 keeps 150. A sum without a country row would leave the faction without a
        // country, as SetCountryId stores null for it.
        if (const int element = m_battle.GetHost().GetExpeditionNodeElement(); element != 0) {
            SetCountryId(kElementCountry + element);
        }
    } else if (IsConquest()) {
        // Reached only by conquest factions that are not the player's; their generals all start
        // locked.
        for (const auto& general : m_generals) general->Locked = true;
    }
    if (!IsConquest()) {
        // Outside conquest three exact colours are exchanged for others. The comparison is
        // unsigned because m_color is a signed int and these constants have the top bit set. None
        // of the replacements is itself in the left column, so a colour is changed at most once.
        static constexpr uint32_t kColors[][2] = {
            {0xFF3232C8u, 0xFF1616ADu}, {0xFFDC5000u, 0xFFC0801Eu}, {0xFF966437u, 0xFF378241u}};
        for (const auto& [from, to] : kColors) {
            if (static_cast<uint32_t>(m_color) == from) m_color = static_cast<int>(to);
        }
    }
    TriggerEvent(10, nullptr);
    // Read after the event above, so a bonus that the event puts into m_props is already counted.
    // A general of level 29 with a bonus of 3 ends at 30. The raised level is what gets saved,
    // which is one more reason this must not run twice.
    if (m_props.ExtraGeneralLevel != 0) {
        for (const auto& general : m_generals) {
            general->Level =
                std::clamp(general->Level + m_props.ExtraGeneralLevel, kMinGeneralLevel, kMaxGeneralLevel);
        }
    }
}

// ---- Identity ----

int CBattleFactionInfo::GetCountryId() const { return m_country != nullptr ? m_country->Id : 0; }

// An unknown id clears the country, after which GetCountryId returns 0. The cached selection is
// dropped as well, since it holds attribute ids of the previous country.
void CBattleFactionInfo::SetCountryId(int country) {
    m_country = FindRow(GetDataTable<SCountryTable>(m_battle.GetData()).Map, country);
    m_selectedCount = -1;
}

// Ids of 0 or less and ids without a row leave the current idea in place, so this method can
// replace an idea but not remove it.
void CBattleFactionInfo::SetIdea(int id) {
    if (id <= 0) return;
    if (const SIdeaSetting* idea = FindRow(GetDataTable<SIdeaTable>(m_battle.GetData()).Map, id);
        idea != nullptr) {
        m_idea = idea;
    }
}

// Bit i of m_attributes selects entry i of the country's attribute ids: with ids 10, 20, 30 and
// bits 5 (binary 101) the result is 10 and 30. The list is built on first use and kept; a count
// below 0 means stale, while 0 is a valid empty result. Code that changes the bits or the country
// has to set the count back to -1.
const std::vector<int>& CBattleFactionInfo::GetSelectedAttributes() const {
    if (m_selectedCount >= 0) return m_selectedAttributes;
    m_selectedAttributes.clear();
    if (m_country != nullptr) {
        const std::vector<int>& ids = m_country->AttrIds;
        // Stops after bit 30, so the shift stays within a 32-bit int and clear of its sign bit.
        // Attributes beyond the 31st entry cannot be selected.
        for (std::size_t i = 0; i < ids.size() && i < 31; ++i) {
            if ((m_attributes >> i & 1) != 0) m_selectedAttributes.push_back(ids[i]);
        }
    }
    m_selectedCount = static_cast<int>(m_selectedAttributes.size());
    return m_selectedAttributes;
}

void CBattleFactionInfo::SetTargetFactionId(int id) {
    m_targetFactionId = m_battle.GetFaction(id) != nullptr ? id : 0;
}

bool CBattleFactionInfo::HasExclusiveEvent(int id) const { return ListHolds(m_exclusiveEventIds, id); }

bool CBattleFactionInfo::HasExclusiveGoal(int id) const { return ListHolds(m_exclusiveGoalIds, id); }

// ---- Resources ----

bool CBattleFactionInfo::SetResource(int& slot, int value, int low, int high, int event) {
    if (value == slot) return false;
    // The upper bound is raised to the lower one if needed, because std::clamp is undefined when
    // its bounds are reversed. A negative mana or feat cap from m_props thus works like a cap of
    // 0.
    slot = std::clamp(value, low, std::max(low, high));
    Notify(event);
    return true;
}

void CBattleFactionInfo::SetCoin(int coin) {
    SetResource(m_coin, coin, 0, kMaxResource, BattleEvent::kCoinChanged);
}
void CBattleFactionInfo::SetTech(int tech) {
    SetResource(m_tech, tech, 0, kMaxResource, BattleEvent::kTechChanged);
}
void CBattleFactionInfo::SetFood(int food) {
    SetResource(m_food, food, 0, kMaxResource, BattleEvent::kFoodChanged);
}
void CBattleFactionInfo::SetMana(int mana) {
    SetResource(m_mana, mana, 0, m_props.MaxMana, BattleEvent::kManaChanged);
}
void CBattleFactionInfo::SetFeat(int feat) {
    SetResource(m_feat, feat, 0, m_props.MaxFeat, BattleEvent::kFeatChanged);
}

// Stores the value without limits. For a vassal under an order, GetAmbition may still report
// another number than the one stored here.
void CBattleFactionInfo::SetAmbition(int ambition) {
    if (ambition == m_ambition) return;
    m_ambition = ambition;
    Notify(BattleEvent::kAmbitionChanged);
}

int CBattleFactionInfo::GetAmbition() const {
    // A computer-led vassal acts on its master's order instead of its own ambition: orders 0, 1
    // and 2 give 10, 20 and 30. With any other order, and for the player, the stored value counts.
    if (IsVassal() && !m_isPlayer && m_slaveOrder >= 0 && m_slaveOrder <= 2) return m_slaveOrder * 10 + 10;
    return m_ambition;
}

// ---- Counters, devices, mercenaries ----

void CBattleFactionInfo::IncreaseActionCount(const std::string& name) {
    // An unknown name is only logged; it is counted and saved like the others.
    if (!IsBattleActionName(name)) KN_LOG_WARNING("Battle: \"%s\" is not a counted action", name.c_str());
    int& count = m_actionRecords[name];
    // Stops at the largest int instead of overflowing, and lifts a negative count to at least 0.
    count = count < std::numeric_limits<int>::max() ? std::max(count + 1, 0) : count;
}

// Searches instead of indexing, so asking about an action never creates an entry, which SaveToArgs
// would then write out with count 0.
int CBattleFactionInfo::GetActionCount(const std::string& name) const {
    const auto found = m_actionRecords.find(name);
    return found != m_actionRecords.end() ? found->second : 0;
}

// Replaces the count instead of adding to it, and ignores ids that the item table does not know.
void CBattleFactionInfo::SetDeviceCount(int itemId, int count) {
    if (GetDataTable<SItemTable>(m_battle.GetData()).Map.contains(itemId)) m_devices[itemId] = count;
}

void CBattleFactionInfo::SetMercenaryCount(int troopId, int count) {
    if (GetDataTable<STroopTable>(m_battle.GetData()).Map.contains(troopId)) m_mercenaries[troopId] = count;
}

// Adds to what is held, with a missing entry read as 0, so 3 held and a count of -1 leave 2. The
// sum is not limited at zero; callers that take troops away have to check the stock first.
void CBattleFactionInfo::AddMercenary(int troopId, int count) {
    const auto found = m_mercenaries.find(troopId);
    SetMercenaryCount(troopId, (found != m_mercenaries.end() ? found->second : 0) + count);
}

// ---- Generals ----

CBattleFactionInfo::SGeneral* CBattleFactionInfo::AddGeneral(int generalId) {
    // No search for an existing entry is made: a repeated id gives a second entry in the list, and
    // the index then points to the newer one. Each general sits in its own allocation, so pointers
    // in the index and with callers stay valid while the list grows.
    auto general = std::make_unique<SGeneral>();
    general->Args.set_id(generalId);
    m_generals.push_back(std::move(general));
    m_generalIndex[generalId] = m_generals.back().get();
    return m_generals.back().get();
}

bool CBattleFactionInfo::RemoveGeneral(int generalId) {
    const auto found = m_generalIndex.find(generalId);
    if (found == m_generalIndex.end()) return false;
    // The pointer is copied out before the index entry is erased, since found is invalid
    // afterwards. The list is then matched by address, which removes exactly the entry that was
    // indexed. Pointers from FindGeneral to this general are dead after the call.
    const SGeneral* general = found->second;
    m_generalIndex.erase(found);
    std::erase_if(m_generals, [general](const auto& held) { return held.get() == general; });
    return true;
}

void CBattleFactionInfo::ClearGenerals() {
    m_generalIndex.clear();
    m_generals.clear();
}

CBattleFactionInfo::SGeneral* CBattleFactionInfo::FindGeneral(int generalId) const {
    const auto found = m_generalIndex.find(generalId);
    return found != m_generalIndex.end() ? found->second : nullptr;
}

// ---- Groups and relations ----

bool CBattleFactionInfo::IsVassal() const {
    // The group id is the faction id of the group's leader, so a faction whose group id is its own
    // leads itself. One whose group id names no faction in the battle does not count as a vassal
    // either.
    return m_groupId != m_id && m_battle.GetFaction(m_groupId) != nullptr;
}

// Goes up one step only and never returns null: a leader, or a faction whose leader is not in the
// battle, gets itself.
CBattleFactionInfo* CBattleFactionInfo::GetMasterFaction() const {
    CBattleFactionInfo* leader = m_groupId != m_id ? m_battle.GetFaction(m_groupId) : nullptr;
    return leader != nullptr ? leader : const_cast<CBattleFactionInfo*>(this);
}

// War and peace are settled between the masters. If faction 5 follows 2 and faction 7 follows 3,
// the relation of 2 and 3 decides. Members of one group are never enemies, and masters without any
// relation are, so peace needs a relation with a positive agreement.
bool CBattleFactionInfo::IsEnemyOf(const CBattleFactionInfo& other) const {
    if (other.m_groupId == m_groupId) return false;
    const CBattleFactionInfo* mine = GetMasterFaction();
    const CBattleFactionInfo* theirs = other.GetMasterFaction();
    const SBattleRelation* relation = m_battle.GetRelation(mine->GetId(), theirs->GetId());
    return relation == nullptr || relation->Agreement <= 0;
}

CBattleFactionInfo* CBattleFactionInfo::GetSlaveTargetFaction() const {
    return m_slaveTargetFactionId > 0 ? m_battle.GetFaction(m_slaveTargetFactionId) : nullptr;
}

CBattleFactionInfo* CBattleFactionInfo::GetTargetFaction() const {
    return m_targetFactionId != 0 ? m_battle.GetFaction(m_targetFactionId) : nullptr;
}

// Applies only to a vassal with order 2 and a named target. When that target has left the battle,
// has failed or is no longer an enemy, the order falls back to 0 and the target to -1; otherwise
// nothing changes.
void CBattleFactionInfo::ValidateSlaveOrder() {
    if (!IsVassal() || m_slaveOrder != 2 || m_slaveTargetFactionId < 1) return;
    const CBattleFactionInfo* target = GetSlaveTargetFaction();
    if (target != nullptr && !target->IsFailed() && IsEnemyOf(*target)) return;
    m_slaveOrder = 0;
    m_slaveTargetFactionId = -1;
}

// Rounds since the relation was made: made in round 9, it gives 3 in round 12. A result of -1
// means there is no other faction or no relation, so 0 stands for one made this round. It uses the
// factions' own ids, not those of their masters.
int CBattleFactionInfo::GetRelationElapsedRound(const CBattleFactionInfo* other) const {
    if (other == nullptr) return -1;
    const SBattleRelation* relation = m_battle.GetRelation(m_id, other->GetId());
    return relation != nullptr ? m_battle.GetCurrentRound() - relation->MadeRound : -1;
}

// ---- Requests ----

SBattleRequirement* CBattleFactionInfo::AddRequirement(int srcFactionId) {
    // There is one request per sender; a new one replaces the old and resets its fields. The
    // player's observers are told while only the sender is set, and the caller fills in the rest
    // through the returned pointer. That pointer leads into the map and is dead once the request
    // is removed or the requests are cleared.
    SBattleRequirement& request = m_requirements[srcFactionId];
    request = SBattleRequirement();
    request.SrcFactionId = srcFactionId;
    if (m_isPlayer) Notify(BattleEvent::kDiplomacyChanged);
    return &request;
}

void CBattleFactionInfo::ClearRequirements() {
    m_requirements.clear();
    // Sent even if there was nothing to clear, and with a null sender, where AddRequirement passes
    // the faction itself. Observers of this event have to accept both.
    if (m_isPlayer) m_battle.GetHost().NotifyObservers(BattleEvent::kDiplomacyChanged, nullptr);
}

// The checks run from general to particular. The first ones hold for every faction: without a game
// controller, as a vassal, or with a failed or vassal side, the request is over. The later ones
// about war and agreements concern the player's faction alone.
bool CBattleFactionInfo::IsRequirementObsolete(const SBattleRequirement& request) const {
    if (!m_battle.GetHost().HasGameController() || IsVassal()) return true;
    CBattleFactionInfo* source =
        request.SrcFactionId > 0 ? m_battle.GetFaction(request.SrcFactionId) : nullptr;
    CBattleFactionInfo* aim = request.AimFactionId > 0 ? m_battle.GetFaction(request.AimFactionId) : nullptr;
    // A side that is missing is passed over here, since a request may have no aim; whether a
    // missing side matters is decided further down.
    for (const CBattleFactionInfo* side : {source, aim}) {
        if (side != nullptr && (side->IsFailed() || side->IsVassal())) return true;
    }
    if (m_battle.GetPlayerFaction() != this) return false;
    // At war with one of the sides: the request is over.
    const auto atWar = [this](const CBattleFactionInfo& other) {
        // Unlike IsEnemyOf, a missing relation is not war here: only an existing relation with
        // agreement 0 ends the request.
        const SBattleRelation* relation = m_battle.GetRelation(m_id, other.GetId());
        return relation != nullptr && relation->Agreement == 0;
    };
    // The null tests come first because atWar takes references; the order of these conditions
    // protects the two dereferences.
    if (request.AimFactionId > 0 && (source == nullptr || aim == nullptr || atWar(*source) || atWar(*aim)))
        return true;
    // An offer of an agreement is pointless once its sender is gone or a positive agreement with
    // that sender already stands.
    if (request.NewAgreement > 0) {
        if (source == nullptr) return true;
        const SBattleRelation* relation = m_battle.GetRelation(m_id, source->GetId());
        if (relation != nullptr && relation->Agreement > 0) return true;
    }
    return false;
}

int CBattleFactionInfo::RemoveObsoleteRequirements() {
    // The ids are gathered first and removed afterwards, because erasing from the map inside the
    // loop over it would invalidate the loop's iterator. For the player each removal sends its own
    // notice.
    std::vector<int> obsolete;
    for (const auto& [id, request] : m_requirements) {
        if (IsRequirementObsolete(request)) obsolete.push_back(id);
    }
    for (int id : obsolete) RemoveRequirement(id);
    return static_cast<int>(obsolete.size());
}

bool CBattleFactionInfo::RemoveRequirement(int srcFactionId) {
    if (m_requirements.erase(srcFactionId) == 0) return false;
    if (m_isPlayer) m_battle.GetHost().NotifyObservers(BattleEvent::kDiplomacyChanged, nullptr);
    return true;
}

// Picks the request with the earliest send time, or null if none is left. Without the all flag,
// requests already asked are passed over. With senders 3 and 7 both at time 4, the one from 3 is
// returned.
SBattleRequirement* CBattleFactionInfo::GetNextRequirement(bool all) {
    SBattleRequirement* best = nullptr;
    // The map walks the senders in ascending id, so a later tie never wins.
    for (auto& [id, request] : m_requirements) {
        if (!all && request.Asked) continue;
        if (best == nullptr || request.SendTime < best->SendTime) best = &request;
    }
    return best;
}

// ---- Distances ----

namespace {

int ShortestBetween(const CBattleInfo& battle, const std::vector<const CBattleAreaInfo*>& first,
                    const std::vector<const CBattleAreaInfo*>& second) {
    // Starts from width plus height of the map, which is also the answer when one side has no
    // area: on a map of 40 by 30 that is 70. Callers thus get a large number and not an error
    // value.
    int best = battle.GetRect().Width + battle.GetRect().Height;
    for (const CBattleAreaInfo* a : first) {
        for (const CBattleAreaInfo* b : second)
            best = std::min(best, CBattleAreaInfo::GetAreaDistance(*a, *b));
    }
    return best;
}

// Splits the areas by the number sort returns, 1 or 2 for the two sides and anything else for
// neither, then compares every pair. The cost grows with the product of both sides, which the
// cached path of the callers avoids.
template <class Sort>
int SortAndMeasure(const CBattleInfo& battle, Sort sort) {
    std::vector<const CBattleAreaInfo*> first;
    std::vector<const CBattleAreaInfo*> second;
    for (const CBattleAreaInfo* area : battle.GetAreaList()) {
        const int side = sort(*area);
        if (side == 1) first.push_back(area);
        if (side == 2) second.push_back(area);
    }
    return ShortestBetween(battle, first, second);
}

int GroupOf(const CBattleInfo& battle, const CBattleAreaInfo& area) {
    const CBattleFactionInfo* owner = battle.GetFaction(area.GetFactionId());
    return owner != nullptr ? owner->GetGroupId() : 0;
}

}  // namespace

int CBattleFactionInfo::GetAreaShortestDistance(const CBattleFactionInfo& other) const {
    // With city caches the answer comes from the owner table and the border distances between
    // cities; the walk over all areas is used only without them.
    if (m_battle.HasCityCaches()) {
        return m_battle.GetOwnerCityDistance(m_id, other.m_id, m_battle.GetCityFactionCaches(),
                                             m_battle.GetCityBorderDistanceCaches());
    }
    // The own id is tested first, so measuring a faction against itself leaves the second side
    // empty and gives the map's width plus height.
    return SortAndMeasure(m_battle, [&](const CBattleAreaInfo& area) {
        return area.GetFactionId() == m_id ? 1 : area.GetFactionId() == other.m_id ? 2 : 0;
    });
}

int CBattleFactionInfo::GetAreaShortestDistanceWithGroup(const CBattleFactionInfo& other) const {
    if (m_battle.HasCityCaches()) {
        // Same as the plain distance, but keyed by group: the owner table holds groups, so land of
        // vassals and masters counts for both sides.
        return m_battle.GetOwnerCityDistance(m_groupId, other.m_groupId, m_battle.GetCityFactionGroupCaches(),
                                             m_battle.GetCityBorderDistanceCaches());
    }
    return SortAndMeasure(m_battle, [&](const CBattleAreaInfo& area) {
        const int group = GroupOf(m_battle, area);
        return group == m_groupId ? 1 : group == other.m_groupId ? 2 : 0;
    });
}

// Measures between primary areas, or with caches between city centres, where
// GetAreaShortestDistance takes borders and every area the factions own.
int CBattleFactionInfo::GetDistanceTo(const CBattleFactionInfo& other) const {
    if (m_battle.HasCityCaches()) {
        return m_battle.GetOwnerCityDistance(m_id, other.m_id, m_battle.GetCityFactionCaches(),
                                             m_battle.GetCityCenterDistanceCaches());
    }
    return SortAndMeasure(m_battle, [&](const CBattleAreaInfo& area) {
        if (!area.IsPrimary()) return 0;
        return area.GetFactionId() == m_id ? 1 : area.GetFactionId() == other.m_id ? 2 : 0;
    });
}

// ---- Collections ----

template <class Pred>
int CBattleFactionInfo::FilterFactions(std::vector<CBattleFactionInfo*>* out, Pred pred, bool sort) const {
    // The vector is emptied before filling, so old contents never mix with the result. With a null
    // vector the method only counts.
    if (out != nullptr) out->clear();
    int count = 0;
    for (const auto& [id, faction] : m_battle.GetFactionMap()) {
        if (!pred(*faction)) continue;
        ++count;
        if (out != nullptr) out->push_back(faction.get());
    }
    if (sort && out != nullptr) {
        // A stable sort keeps factions with the same order index in the order of the battle's map,
        // so the result does not vary between calls.
        std::stable_sort(out->begin(), out->end(),
                         [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
                             return a->GetOrderIndex() < b->GetOrderIndex();
                         });
    }
    return count;
}

int CBattleFactionInfo::GetAliveSlaveFactions(std::vector<CBattleFactionInfo*>* out) const {
    // Only a faction leading its own group has vassals. For others the method returns before out
    // is touched, so callers should rely on the count or pass an empty vector.
    if (m_groupId != m_id) return 0;
    return FilterFactions(
        out,
        [this](const CBattleFactionInfo& f) {
            return !f.m_failed && f.m_groupId == m_groupId && f.m_id != m_id;
        },
        true);
}

int CBattleFactionInfo::GetAliveGroupFactions(std::vector<CBattleFactionInfo*>* out) const {
    const int count = FilterFactions(
        out, [this](const CBattleFactionInfo& f) { return !f.m_failed && f.m_groupId == m_groupId; }, true);
    if (out != nullptr) {
        // The faction itself first.
        const auto self = std::find(out->begin(), out->end(), this);
        // Moves the faction to the front and keeps the rest in order: A, B, self, C becomes self,
        // A, B, C. A failed faction is not in its own list, hence the test against the end.
        if (self != out->end()) std::rotate(out->begin(), self, self + 1);
    }
    return count;
}

// Goes by group alone, so factions at peace with this one are included; GetAliveEnemyFactions
// leaves those out.
int CBattleFactionInfo::GetAliveOtherFactions(std::vector<CBattleFactionInfo*>* out) const {
    return FilterFactions(
        out, [this](const CBattleFactionInfo& f) { return !f.m_failed && f.m_groupId != m_groupId; }, true);
}

int CBattleFactionInfo::GetAliveEnemyFactions(std::vector<CBattleFactionInfo*>* out) const {
    return FilterFactions(
        out, [this](const CBattleFactionInfo& f) { return !f.m_failed && &f != this && IsEnemyOf(f); }, true);
}

template <class Pred>
int CBattleFactionInfo::FilterAreas(std::vector<CBattleAreaInfo*>* out, Pred pred) const {
    if (out != nullptr) out->clear();
    int count = 0;
    for (CBattleAreaInfo* area : m_battle.GetAreaList()) {
        if (!pred(*area)) continue;
        ++count;
        if (out != nullptr) out->push_back(area);
    }
    return count;
}

// Takes only areas with status 0, a condition that GetPrimaryAreas does not make.
void CBattleFactionInfo::GetAreas(std::vector<CBattleAreaInfo*>& out) const {
    FilterAreas(&out,
                [this](const CBattleAreaInfo& a) { return a.GetStatus() == 0 && a.GetFactionId() == m_id; });
}

int CBattleFactionInfo::GetPrimaryAreas(std::vector<CBattleAreaInfo*>* out) const {
    const int count = FilterAreas(
        out, [this](const CBattleAreaInfo& a) { return a.IsPrimary() && a.GetFactionId() == m_id; });
    // Each call renews the stored count as a side effect, even when only the number was wanted.
    m_primaryAreaCount = count;
    return count;
}

// A stored 0 is a valid count; only a negative one leads to a new walk. The number is as old as
// the last GetPrimaryAreas call, so a change of ownership must be followed by a reset or a fresh
// call.
int CBattleFactionInfo::GetPrimaryAreaCount() const {
    return m_primaryAreaCount >= 0 ? m_primaryAreaCount : GetPrimaryAreas(nullptr);
}

template <class Pred>
int CBattleFactionInfo::FilterLegions(std::vector<CBattleLegionInfo*>* out, Pred pred) const {
    if (out != nullptr) out->clear();
    int count = 0;
    for (const auto& [id, legion] : m_battle.GetLegionMap()) {
        if (!pred(*legion)) continue;
        ++count;
        if (out != nullptr) out->push_back(legion.get());
    }
    return count;
}

int CBattleFactionInfo::GetLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleAreaInfo* area = legion.GetAreaLink();
        return legion.GetFactionId() == m_id && area != nullptr && area->GetStatus() == 0;
    });
}

// The legions are collected before any order runs, so an order may change the battle's legion map
// without disturbing this loop, as long as it destroys no legion still waiting in the list. The
// area is read anew for each legion because an earlier order may have moved it.
void CBattleFactionInfo::ApplyBuildingOrders() {
    std::vector<CBattleLegionInfo*> legions;
    GetLegions(&legions);
    for (CBattleLegionInfo* legion : legions) {
        CBattleAreaInfo* area = legion->GetAreaLink();
        if (CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr)
            building->ApplyAIOrder(*legion);
    }
}

int CBattleFactionInfo::GetAliveLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleAreaInfo* area = legion.GetAreaLink();
        return legion.GetFactionId() == m_id && area != nullptr && area->GetStatus() == 0 &&
               legion.GetStrength() > 0;
    });
}

// ---- Props ----

void CBattleFactionInfo::SnapshotProps() {
    // While a snapshot is held, further calls are ignored, so the oldest state is the one kept:
    // snapshot, change, snapshot, restore ends at the props before the change. RestoreProps frees
    // the slot for the next one.
    if (m_snapshotHeld) return;
    m_backupProps = m_props;
    m_snapshotHeld = true;
}

void CBattleFactionInfo::RestoreProps() {
    if (!m_snapshotHeld) return;
    m_props = m_backupProps;
    m_snapshotHeld = false;
}

int CBattleFactionInfo::GetExtraTroopIdLevel(int troopId) const {
    const auto found = m_props.ExtraTroopIdLevels.find(troopId);
    return found != m_props.ExtraTroopIdLevels.end() ? found->second : 0;
}

int CBattleFactionInfo::GetExtraTroopTypeLevel(int troopType) const {
    const auto found = m_props.ExtraTroopTypeLevels.find(troopType);
    return found != m_props.ExtraTroopTypeLevels.end() ? found->second : 0;
}

// ---- Further collections ----

int CBattleFactionInfo::GetPrimaryAreasN(int level, std::vector<CBattleAreaInfo*>* out) const {
    // Counts primary areas whose building is of the given level or higher; areas without a
    // building or a setting drop out. It does not renew the stored primary count.
    return FilterAreas(out, [this, level](const CBattleAreaInfo& a) {
        const CBattleBuildingInfo* building = a.GetBuilding();
        const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
        return a.GetFactionId() == m_id && a.IsPrimary() && type != nullptr && type->Level >= level;
    });
}

int CBattleFactionInfo::GetKeyAreas(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas(out, [this](const CBattleAreaInfo& a) {
        const CBattleFactionInfo* owner = a.GetFaction();
        const CBattleLegionInfo* legion = a.GetLegion();
        const CBattleFactionInfo* holder = legion != nullptr ? legion->GetFaction() : nullptr;
        // Owning the area or having a legion on it is enough, for any member of the group. A key
        // area owned by one group and held by a legion of another therefore counts for both.
        return a.IsKey() && ((owner != nullptr && owner->GetGroupId() == m_groupId) ||
                             (holder != nullptr && holder->GetGroupId() == m_groupId));
    });
}

int CBattleFactionInfo::GetKeyAreasIncFree(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas(out, [this](const CBattleAreaInfo& a) {
        const CBattleFactionInfo* owner = a.GetFaction();
        const CBattleLegionInfo* legion = a.GetLegion();
        const CBattleFactionInfo* holder = legion != nullptr ? legion->GetFaction() : nullptr;
        // An area without a legion counts whoever owns it, including one that belongs to an enemy.
        return a.IsKey() && ((owner != nullptr && owner->GetGroupId() == m_groupId) || legion == nullptr ||
                             (holder != nullptr && holder->GetGroupId() == m_groupId));
    });
}

// One shared bit is enough: symbol 6 matches mask 2 or 4 but not 1. A mask of 0 matches nothing.
int CBattleFactionInfo::GetSymbolAreas(int mask, std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas(out, [this, mask](const CBattleAreaInfo& a) {
        return a.GetStatus() == 0 && a.GetFactionId() == m_id && (a.GetSymbol() & mask) != 0;
    });
}

bool CBattleFactionInfo::HasAnyArea() const {
    const auto& areas = m_battle.GetAreaList();
    return std::any_of(areas.begin(), areas.end(), [this](const CBattleAreaInfo* a) {
        return a->GetStatus() == 0 && a->GetFactionId() == m_id;
    });
}

bool CBattleFactionInfo::HasCity(int cityId) const {
    const auto& areas = m_battle.GetAreaList();
    return std::any_of(areas.begin(), areas.end(), [this, cityId](const CBattleAreaInfo* a) {
        return a->GetStatus() == 0 && a->GetFactionId() == m_id && a->GetCityId() == cityId;
    });
}

CBattleAreaInfo* CBattleFactionInfo::GetFirstSymbolArea() const {
    for (CBattleAreaInfo* area : m_battle.GetAreaList()) {
        if (area->GetFactionId() == m_id && (area->GetSymbol() & 1) != 0) return area;
    }
    return nullptr;
}

// Averages the centres of all primary areas and returns the area nearest to that point. With
// centres at x 0, 10 and 50 in one row the mean is 20, so the middle one is chosen. Null comes
// back when there is no primary area or the only one is left out.
CBattleAreaInfo* CBattleFactionInfo::GetCentralPrimaryArea(const CBattleAreaInfo* leftOut) const {
    std::vector<CBattleAreaInfo*> primaries;
    if (GetPrimaryAreas(&primaries) == 0) return nullptr;
    double x = 0.0;
    double y = 0.0;
    for (const CBattleAreaInfo* area : primaries) {
        x += area->GetCenterPos().X;
        y += area->GetCenterPos().Y;
    }
    x /= static_cast<double>(primaries.size());
    y /= static_cast<double>(primaries.size());
    CBattleAreaInfo* best = nullptr;
    double nearest = 2147483648.0;
    for (CBattleAreaInfo* area : primaries) {
        // The left-out area cannot be chosen but has already pulled on the mean above.
        if (area == leftOut) continue;
        const double distance = std::hypot(area->GetCenterPos().X - x, area->GetCenterPos().Y - y);
        if (distance < nearest) {
            nearest = distance;
            best = area;
        }
    }
    return best;
}

// Adds to the set without clearing it, so the cities of several factions can be gathered in one.
// Areas with a city id of 0 or less are skipped.
void CBattleFactionInfo::GetCityIds(std::set<int>& out) const {
    std::vector<CBattleAreaInfo*> primaries;
    GetPrimaryAreas(&primaries);
    for (const CBattleAreaInfo* area : primaries) {
        if (area->GetCityId() > 0) out.insert(area->GetCityId());
    }
}

// Sums the stored counts of the living group members, so it can be no fresher than those; failed
// members add nothing.
int CBattleFactionInfo::GetGroupPrimaryAreaCount() const {
    std::vector<CBattleFactionInfo*> group;
    GetAliveGroupFactions(&group);
    int count = 0;
    for (const CBattleFactionInfo* faction : group) count += faction->GetPrimaryAreaCount();
    return count;
}

// Looks at the whole group, not just this faction, and unlike GetLegions does not ask whether the
// legion stands on an area.
int CBattleFactionInfo::GetKeyLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleFactionInfo* faction = legion.GetFaction();
        return legion.IsKey() && faction != nullptr && faction->GetGroupId() == m_groupId;
    });
}

int CBattleFactionInfo::GetAimedLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleAreaInfo* area = legion.GetAreaLink();
        if (legion.GetFactionId() != m_id || area == nullptr || area->GetStatus() != 0) return false;
        // A legion in group mode is judged by the strategy and target of its group, any other by
        // its own. It counts only with a strategy other than 0, a target area or target legion,
        // and mobility left to act on them.
        const bool group = legion.IsGroupMode();
        const int strategy = group ? legion.GetGroupAIStrategy() : legion.GetAIStrategy();
        const bool target =
            group ? legion.GetGroupTargetArea() != nullptr || legion.GetGroupTargetLegionId() >= 1
                  : legion.GetTargetArea() != nullptr || legion.GetTargetLegionId() >= 1;
        return strategy != 0 && target && legion.GetMobility() > 0;
    });
}

// Together with GetGeneralLegions this splits the result of GetLegions in two: here the legions
// without a general, there those with one.
int CBattleFactionInfo::GetSoldierLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleAreaInfo* area = legion.GetAreaLink();
        return legion.GetFactionId() == m_id && area != nullptr && area->GetStatus() == 0 &&
               legion.GetGeneralInfo() == nullptr;
    });
}

int CBattleFactionInfo::GetGeneralLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions(out, [this](const CBattleLegionInfo& legion) {
        const CBattleAreaInfo* area = legion.GetAreaLink();
        return legion.GetFactionId() == m_id && area != nullptr && area->GetStatus() == 0 &&
               legion.GetGeneralInfo() != nullptr;
    });
}
