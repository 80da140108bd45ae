/*
 * Changes what a faction holds and has decided: its capital, tactics, resources, vassal orders,
 * managed provinces, dominance options and jobs. Constructors look up table rows and work out
 * prices or yields ahead; CanExecute compares them with the faction's present state, and OnStart
 * pays and applies them without testing again, so it may run only after CanExecute returned true.
 * Prices for the capital and for provinces are read under a COwnTrial, which lets the faction's
 * buffs adjust its props for a moment and then takes that back.
 */
#include "command/BattleStateCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"

namespace {

constexpr int kTradeDomain = 1;
constexpr int kCapitalCode = 61;
constexpr int kProvinceCode = 62;

std::string Format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b, c);
    return text;
}

// Gives null for an unknown id, so callers have to test the row before using it.
template <class Row>
const Row* FindRow(const std::unordered_map<int, Row*>& rows, int id) {
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

bool IsConquest(const CBattleInfo* battle) {
    return battle != nullptr && battle->GetMode() == EGameMode::kConquest;
}

// The acting faction's buffs see the reason code at the diplomacy moment;
// its props come back when the trial ends, so a price leaves no trace.
class COwnTrial {
    CBattleFactionInfo& m_faction;
    // False when a snapshot was already held at the start; the restoring is then left to whoever
    // took it.
    bool m_owned;

public:
    // m_owned is set in the initializer list, before SnapshotProps runs, because it has to record
    // whether a snapshot was held beforehand. The code is on the faction only while the buffs are
    // triggered and goes back to 0 right after. The adjusted props can be read for as long as the
    // trial object lives.
    COwnTrial(CBattleFactionInfo& faction, int code)
        : m_faction(faction), m_owned(!faction.IsSnapshotHeld()) {
        m_faction.SnapshotProps();
        m_faction.SetDiplomacyProc(code);
        m_faction.TriggerBuffs(IBuffableObject::kMomentDiplomacy, nullptr);
        m_faction.SetDiplomacyProc(0);
    }
    ~COwnTrial() {
        if (m_owned) m_faction.RestoreProps();
    }
    // A copy would run the restoring destructor a second time.
    COwnTrial(const COwnTrial&) = delete;
    COwnTrial& operator=(const COwnTrial&) = delete;
};

void MarkFaction(CBattleFactionInfo& faction) { faction.GetBattle().AddDirtyObject(&faction); }

// What an amount fetches at a rate; nothing for an amount no faction can hold.
int Exchange(float rate, int amount) {
    if (amount <= 0 || amount > CBattleFactionInfo::kMaxResource) return 0;
    // The upper bound of 1e9 fits an int, so the cast cannot overflow. The cast drops fractions:
    // at a rate of 0.25, an amount of 103 gives 25.75 and so 25.
    return static_cast<int>(std::clamp(rate * static_cast<float>(amount), 0.0f, 1e9f));
}

// A stock less a price of many units, within the range of the stock.
int Less(int stock, int price, int count) {
    // Price times count is worked out in 64 bits because it can pass the range of int: 50000 *
    // 100000 is 5 billion. In the plain case, 100 less 30 * 2 leaves 40.
    const int64_t left = static_cast<int64_t>(stock) - static_cast<int64_t>(price) * count;
    return static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- Change capital ----

CBattleChangeCapitalCommand::CBattleChangeCapitalCommand(CBattleGameController& controller,
                                                         CBattleAreaInfo* area)
    : IBattleCommand(controller), m_area(area) {
    ComputeCapitalPrice();
}

void CBattleChangeCapitalCommand::ComputeCapitalPrice() {
    CBattleFactionInfo* faction = GetActingFaction();
    if (faction == nullptr || m_area == nullptr || !m_area->IsPrimary() ||
        m_area->GetFactionId() != faction->GetId()) {
        return;
    }
    // The trial needs a name: it has to live until ExtraDiplomacyCost is read, and an unnamed one
    // would restore the props at the end of its own statement.
    const COwnTrial trial(*faction, kCapitalCode);
    const int extra = faction->GetProps().ExtraDiplomacyCost;
    // The extra works as a percentage on 500 coin and 100 tech: 0 gives 500 and 100, -20 gives 400
    // and 80.
    m_coin = (extra + 100) * 5;
    m_tech = extra + 100;
}

std::string CBattleChangeCapitalCommand::ToString() const {
    return Format("BattleChangeCapitalCommand(%d)", m_area != nullptr ? m_area->GetId() : 0);
}

// The present capital is refused, so a move that changes nothing is not paid for.
bool CBattleChangeCapitalCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return faction != nullptr && m_area != nullptr && m_area->IsPrimary() &&
           faction->GetCapitalId() != m_area->GetId() && m_area->GetFactionId() == faction->GetId() &&
           faction->IsPlayer() && faction->GetCoin() >= m_coin && faction->GetTech() >= m_tech;
}

void CBattleChangeCapitalCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    faction.SetCapitalId(m_area->GetId());
    faction.SetCoin(faction.GetCoin() - m_coin);
    faction.SetTech(faction.GetTech() - m_tech);
    GetController().PlayBattleSound("sfx_lvup3.wav", false, 0.0f);
    SetState(kStateFinishing);
}

// ---- Apply tactic ----

CBattleApplyTacticCommand::CBattleApplyTacticCommand(CBattleGameController& controller, int tacticId)
    : IBattleCommand(controller) {
    if (const CBattleInfo* battle = GetBattle(); battle != nullptr)
        m_tactic = FindRow(GetDataTable<STacticTable>(battle->GetData()).Map, tacticId);
    ComputeTacticPrice();
}

void CBattleApplyTacticCommand::ComputeTacticPrice() {
    const CBattleFactionInfo* faction = GetActingFaction();
    if (m_tactic == nullptr || faction == nullptr) return;
    // Multiplying before dividing keeps the percentage in whole numbers: 15 mana with an extra of
    // -10 is 15 * 90 / 100 = 13, the fraction dropped. ExtraTacticCost is read as it stands,
    // without a COwnTrial.
    m_mana = m_tactic->Mana * (faction->GetProps().ExtraTacticCost + 100) / 100;
    // One buff id in common is enough to block the tactic. This is tested at construction, and
    // CanExecute goes by the flag.
    for (const auto& buff : faction->GetBuffs()) {
        if (std::find(m_tactic->BuffIds.begin(), m_tactic->BuffIds.end(), buff->Id) !=
            m_tactic->BuffIds.end())
            m_blocked = true;
    }
}

std::string CBattleApplyTacticCommand::ToString() const {
    return Format("BattleApplyTacticCommand(%d)", m_tactic != nullptr ? m_tactic->Id : 0);
}

bool CBattleApplyTacticCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return m_tactic != nullptr && faction != nullptr && faction->IsPlayer() && !m_blocked &&
           faction->GetMana() >= m_mana;
}

void CBattleApplyTacticCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    faction.SetMana(faction.GetMana() - m_mana);
    for (int id : m_tactic->BuffIds) faction.MergeBuff(id, 0, false);
    faction.IncreaseActionCount("ApplyTactic");
    GetBattle()->ClearDirtyObjects();
    GetController().PlayBattleSound("sfx_occupy.wav", false, 0.0f);
    SetState(kStateFinishing);
}

// ---- Trades at the round's rate ----

CBattleTradeCoinToFoodCommand::CBattleTradeCoinToFoodCommand(CBattleGameController& controller, int coin)
    : IBattleCommand(controller), m_given(coin) {
    // The rate is applied once, here, so the yield CanExecute tests is the one OnStart pays out,
    // even if the rate changes in between.
    if (const CBattleInfo* battle = GetBattle(); battle != nullptr)
        m_received = Exchange(battle->GetCoinToFoodRate(), coin);
}

std::string CBattleTradeCoinToFoodCommand::ToString() const {
    return Format("BattleTradeCoinToFoodCommand(%d)", m_given);
}

bool CBattleTradeCoinToFoodCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    // An amount too small to fetch a single unit is refused: at a rate of 0.1, 5 coin give 0 food.
    return faction != nullptr && m_given > 0 && m_received > 0 && faction->GetCoin() >= m_given;
}

void CBattleTradeCoinToFoodCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    faction.SetCoin(faction.GetCoin() - m_given);
    faction.SetFood(faction.GetFood() + m_received);
    GetController().PlayBattleSound("sfx_golddrop.wav", false, 0.0f);
    SetState(kStateFinishing);
}

CBattleTradeFoodToCoinCommand::CBattleTradeFoodToCoinCommand(CBattleGameController& controller, int food)
    : IBattleCommand(controller), m_given(food) {
    // This direction has a rate of its own, so trading there and back need not return the same
    // amount.
    if (const CBattleInfo* battle = GetBattle(); battle != nullptr)
        m_received = Exchange(battle->GetFoodToCoinRate(), food);
}

std::string CBattleTradeFoodToCoinCommand::ToString() const {
    return Format("BattleTradeFoodToCoinCommand(%d)", m_given);
}

bool CBattleTradeFoodToCoinCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return faction != nullptr && m_given > 0 && m_received > 0 && faction->GetFood() >= m_given;
}

void CBattleTradeFoodToCoinCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    faction.SetFood(faction.GetFood() - m_given);
    faction.SetCoin(faction.GetCoin() + m_received);
    GetController().PlayBattleSound("sfx_golddrop.wav", false, 0.0f);
    SetState(kStateFinishing);
}

// ---- Issue order ----

std::string CBattleIssueOrderCommand::ToString() const {
    return Format("BattleIssueOrderCommand(%d, %d, %d)", m_vassal != nullptr ? m_vassal->GetId() : 0, m_order,
                  m_target != nullptr ? m_target->GetId() : 0);
}

bool CBattleIssueOrderCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    const CBattleInfo* battle = GetBattle();
    if (!IsConquest(battle) || battle->IsEditorMode() || faction == nullptr || m_vassal == nullptr)
        return false;
    if (m_vassal == faction || m_vassal->GetMasterFaction() != faction) return false;
    // An attack order may come without a target, but a target that is given must be an enemy. For
    // other orders the target is not tested, because OnStart does not store it.
    return m_order != kOrderAttack || m_target == nullptr || faction->IsEnemyOf(*m_target);
}

void CBattleIssueOrderCommand::OnStart() {
    m_vassal->SetSlaveOrder(m_order);
    if (m_vassal->IsVassal()) GetController().NotifyObservers(BattleEvent::kAmbitionChanged, m_vassal);
    // -1 stands for no target. Writing it for the other orders also clears the target of an
    // earlier attack order.
    m_vassal->SetSlaveTargetFactionId(m_order == kOrderAttack && m_target != nullptr ? m_target->GetId()
                                                                                     : -1);
    SetState(kStateFinishing);
}

// ---- Manage province ----

bool CBattleManageProvinceCommand::CanManageProvince(const CBattleFactionInfo& faction,
                                                     const SProvinceSetting& province) {
    if (faction.GetProvinceManagers().contains(province.Id)) return false;
    const CBattleInfo& battle = faction.GetBattle();
    std::vector<CBattleAreaInfo*> areas;
    // Each city must have areas and all of them must belong to the faction: one foreign area, or a
    // city without areas, is enough to refuse.
    for (int cityId : province.CityIds) {
        // The vector is reused, so it is emptied to keep the previous city's areas out of this
        // test.
        areas.clear();
        battle.GetCityAreas(cityId, areas);
        if (areas.empty()) return false;
        for (const CBattleAreaInfo* area : areas) {
            if (area->GetFactionId() != faction.GetId()) return false;
        }
    }
    return true;
}

CBattleManageProvinceCommand::CBattleManageProvinceCommand(CBattleGameController& controller, int provinceId)
    : IBattleCommand(controller), m_provinceId(provinceId) {
    CBattleFactionInfo* faction = GetActingFaction();
    if (GetBattle() == nullptr || faction == nullptr) return;
    m_province = FindRow(GetDataTable<SProvinceTable>(GetBattle()->GetData()).Map, provinceId);
    // A province that cannot be managed gets no price, and the faction's buffs are not triggered
    // for it.
    if (m_province == nullptr || !CanManageProvince(*faction, *m_province)) return;
    const COwnTrial trial(*faction, kProvinceCode);
    // A cost of 300 coin with an extra of 10 becomes 300 * 110 / 100 = 330.
    m_coin = m_province->CostCoin * (faction->GetProps().ExtraDiplomacyCost + 100) / 100;
}

std::string CBattleManageProvinceCommand::ToString() const {
    return Format("BattleManageProvinceCommand(%d)", m_provinceId);
}

// Ownership is tested again here, since areas can change hands after the command was built.
bool CBattleManageProvinceCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return IsConquest(GetBattle()) && faction != nullptr && m_province != nullptr &&
           CanManageProvince(*faction, *m_province) && faction->GetCoin() >= m_coin;
}

void CBattleManageProvinceCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    faction.SetCoin(faction.GetCoin() - m_coin);
    faction.AddProvinceManager(m_province->Id);
    GetController().PlayBattleSound("sfx_general.wav", false, 0.0f);
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    // The province's areas are marked after the manager was added, so that their buffs are worked
    // out anew with the manager in place. Areas without a province setting are passed over.
    for (CBattleAreaInfo* area : areas) {
        const SProvinceSetting* province = area->GetProvinceSetting();
        if (province != nullptr && province->Id == m_province->Id) area->MarkBuffsDirty();
    }
    MarkFaction(faction);
    SetState(kStateFinishing);
}

// ---- Dominance option ----

const SDominanceGradeSetting* CBattleChooseDominanceOptionCommand::FindGrade(int* index) const {
    if (GetBattle() == nullptr) return nullptr;
    const auto& grades = GetDataTable<SDominanceGradeTable>(GetBattle()->GetData()).List;
    // The position in the list serves as the grade's index, which is what the faction's option
    // slots are addressed by. It is written only on a match.
    for (std::size_t i = 0; i < grades.size(); ++i) {
        if (grades[i]->Id != m_optionId) continue;
        *index = static_cast<int>(i);
        return grades[i];
    }
    return nullptr;
}

std::string CBattleChooseDominanceOptionCommand::ToString() const {
    return Format("BattleChooseDominanceOptionCommand(%d, %d)", m_optionId, m_value);
}

// A grade's option is open once the faction has reached that grade and while its slot is still
// negative, which means not chosen. At grade index 2 the options of grades 0 to 2 can be picked,
// that of grade 3 cannot.
bool CBattleChooseDominanceOptionCommand::CanExecute() {
    CBattleFactionInfo* faction = GetActingFaction();
    int grade = 0;
    if (!IsConquest(GetBattle()) || faction == nullptr || FindGrade(&grade) == nullptr) return false;
    // A faction without a grade has reached none.
    return faction->GetDominanceGrade() != nullptr && grade <= faction->GetDominanceGradeIndex() &&
           faction->GetDominanceOptionSlot(grade) < 0;
}

void CBattleChooseDominanceOptionCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    int grade = 0;
    FindGrade(&grade);
    // GetDominanceOptionSlot hands out a reference, so this writes the choice into the faction
    // itself.
    faction.GetDominanceOptionSlot(grade) = m_value;
    faction.IncreaseActionCount("ChooseDominanceOption");
    GetController().PlayBattleSound("sfx_general.wav", false, 0.0f);
    SetState(kStateFinishing);
}

// ---- Dominance jobs ----

CBattleAssignDominanceJobCommand::CBattleAssignDominanceJobCommand(CBattleGameController& controller,
                                                                   int jobId, int generalId)
    : IBattleCommand(controller), m_jobId(jobId), m_generalId(generalId) {
    if (GetBattle() != nullptr)
        m_job = FindRow(GetDataTable<SDominanceJobTable>(GetBattle()->GetData()).Map, jobId);
    // The general is sought in the acting faction, so an id it does not have leaves m_general null
    // and CanExecute refuses.
    if (const CBattleFactionInfo* faction = GetActingFaction(); faction != nullptr)
        m_general = faction->FindGeneral(generalId);
}

std::string CBattleAssignDominanceJobCommand::ToString() const {
    return Format("BattleAssignDominanceJobCommand(%d, %d)", m_jobId, m_generalId);
}

bool CBattleAssignDominanceJobCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    if (!IsConquest(GetBattle()) || faction == nullptr || m_job == nullptr || m_general == nullptr)
        return false;
    const SGeneralSetting* row =
        FindRow(GetDataTable<SGeneralTable>(GetBattle()->GetData()).Map, m_general->Args.id());
    // A general without a table row has no bits and fits only a job that asks for none.
    const int mask = row != nullptr ? row->Sex : 0;
    const SDominanceGradeSetting* grade = faction->GetDominanceGrade();
    const int limit = grade != nullptr ? grade->JobCount : 0;
    // The general must have all the bits the job asks for: a job with 3 refuses a general with 1,
    // a job with 0 takes any. With a limit of 2 and two jobs held, a third is refused; a faction
    // without a grade has a limit of 0 and gets none.
    return (m_job->Sex & mask) == m_job->Sex && !faction->GetDominanceJobs().contains(m_jobId) &&
           static_cast<int>(faction->GetDominanceJobs().size()) < limit;
}

void CBattleAssignDominanceJobCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    // CanExecute has ruled out a job that is already held, so this entry is new and gets its
    // general at once.
    faction.AddDominanceJob(m_jobId)->GeneralId = m_generalId;
    faction.IncreaseActionCount("AssignDominanceJob");
    GetController().PlayBattleSound("sfx_occupy.wav", false, 0.0f);
    SetState(kStateFinishing);
}

CBattleCancelDominanceJobCommand::CBattleCancelDominanceJobCommand(CBattleGameController& controller,
                                                                   int jobId)
    : IBattleCommand(controller), m_jobId(jobId) {
    if (GetBattle() != nullptr)
        m_job = FindRow(GetDataTable<SDominanceJobTable>(GetBattle()->GetData()).Map, jobId);
}

std::string CBattleCancelDominanceJobCommand::ToString() const {
    return Format("BattleCancelDominanceJobCommand(%d)", m_jobId);
}

bool CBattleCancelDominanceJobCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return IsConquest(GetBattle()) && faction != nullptr && faction->GetDominanceJobs().contains(m_jobId);
}

void CBattleCancelDominanceJobCommand::OnStart() {
    // Removing the job also frees a place under the grade's job limit.
    GetActingFaction()->RemoveDominanceJob(m_jobId);
    SetState(kStateFinishing);
}

// ---- Trade by level ----

CBattleKoreaTradeCommand::CBattleKoreaTradeCommand(CBattleGameController& controller, int tradeId, int count)
    : IBattleCommand(controller), m_count(count) {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* faction = GetActingFaction();
    if (battle == nullptr) return;
    const CDataSystem& data = battle->GetData();
    m_trade = FindRow(GetDataTable<SConquestTradeItemTable>(data).Map, tradeId);
    // A faction without a country leaves m_country null, and CanExecute then refuses the trade.
    if (faction == nullptr || faction->GetCountry() == nullptr) return;
    m_country = FindConquestCountry(data, controller.GetStageConquestId(), faction->GetCountryId());
}

std::string CBattleKoreaTradeCommand::ToString() const {
    return Format("BattleKoreaTradeCommand(%d, %d)", m_trade != nullptr ? m_trade->Id : 0, m_count);
}

bool CBattleKoreaTradeCommand::CanExecute() {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* faction = GetActingFaction();
    if (!IsConquest(battle) || battle->GetDomain() != kTradeDomain || faction == nullptr ||
        m_country == nullptr || m_trade == nullptr || m_count < 1 ||
        m_count > CBattleFactionInfo::kMaxResource) {
        return false;
    }
    // A trade with a predecessor opens only after that one has been bought. Here and in the two
    // tests below, 0 means there is no such demand.
    if (m_trade->PreviousId > 0) {
        const auto held = faction->GetTradeRecords().find(m_trade->PreviousId);
        if (held == faction->GetTradeRecords().end() || held->second <= 0) return false;
    }
    if (m_trade->NeedRank > 0 && faction->GetKoreaTradeLevel() < m_trade->NeedRank) return false;
    if (m_trade->NeedRole > 0 && m_trade->NeedRole != m_country->Role) return false;
    // The totals are taken in 64 bits, since a product that overflowed an int could pass as a
    // price the faction can pay.
    const int64_t coin = static_cast<int64_t>(m_trade->CostCoin) * m_count;
    const int64_t feat = static_cast<int64_t>(m_trade->CostFeat) * m_count;
    return faction->GetCoin() >= coin && faction->GetFeat() >= feat;
}

void CBattleKoreaTradeCommand::OnStart() {
    CBattleFactionInfo& faction = *GetActingFaction();
    // The price is paid before the buffs run, so whatever they change applies to the stock left
    // after the purchase.
    faction.SetCoin(Less(faction.GetCoin(), m_trade->CostCoin, m_count));
    faction.SetFeat(Less(faction.GetFeat(), m_trade->CostFeat, m_count));
    faction.AddTradeRecord(m_trade->Id, m_count);
    const CDataSystem& data = GetBattle()->GetData();
    for (int id : m_trade->GainBuffIds) {
        const SBuffSetting* buff = GetBuffDefinitions(data).Find(id);
        if (buff == nullptr) continue;
        // A buff that reaches areas or fires at later moments stays with the
        // faction; an instant one takes effect once per unit bought.
        if (buff->Range != 0 || buff->Moment != 0) {
            // Merged once whatever the count: buying 3 runs an instant buff three times but merges
            // a lasting one a single time.
            faction.MergeBuff(id, 0, false);
        } else {
            for (int i = 0; i < m_count; ++i) faction.ExecuteBuff(*buff, nullptr);
        }
    }
    GetController().PlayBattleSound("sfx_occupy.wav", false, 0.0f);
    SetState(kStateFinishing);
}
