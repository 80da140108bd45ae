/*
 * Keeps the corps' state and mirrors the observed numbers into the kernel's settings. The setters
 * store a value and pass it to Publish, and the bag reports its changes there through a listener,
 * so a member written directly has to be published separately. Load starts from Reset, applies the
 * record and checks several of its ids against the data tables; Save writes the live members back
 * and merges them with the parts that were only carried along.
 */
#include "CCorps.h"

#include <algorithm>

#include "CKernel.h"
#include "SceneEvent.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/IStore.h"

namespace pb = Game::ProtoBuf;

CCorps::CCorps(CKernel* kernel) : m_kernel(kernel), m_arenaBank(kernel), m_banks(kernel) {
    // The listener holds a plain this pointer, which stays right because the corps cannot be
    // copied and owns the bag. A change of item 12 is published as "Item12".
    m_bag.SetChangeListener(
        [this](int itemId, int count) { Publish("Item" + std::to_string(itemId), count); });
}

void CCorps::Publish(const std::string& name, int value) const {
    if (m_kernel == nullptr) return;
    CVariableTable& settings = m_kernel->GetSettings();
    // Not among the stored settings, so never written to the settings file.
    if (settings.GetType(name.c_str()) != CVariableTable::kTypeInt) {
        const int zero = 0;
        settings.Add(name.c_str(), CVariableTable::kTypeInt, &zero);
    }
    m_kernel->SetIntProperty(name.c_str(), value);
}

// Takes the value as it is; the range 0..kMaxMoney is applied by Load.
void CCorps::SetGold(int gold) {
    m_gold = gold;
    Publish("Gold", gold);
}

void CCorps::SetMedal(int medal) {
    m_medal = medal;
    Publish("Medal", medal);
}

void CCorps::PublishVariable(const char* name, int value) const { Publish(name, value); }

void CCorps::SetLevel(int level) {
    // Levels below 1 become 1, and the corrected value is the one published.
    m_level = std::max(1, level);
    PublishVariable("CorpsLevel", m_level);
}

void CCorps::SetExp(int exp) {
    m_exp = exp;
    PublishVariable("Exp", m_exp);
}

// Goes through the setters where a value is observed, so the screens see the reset as well. The
// server version and the bug versions are left alone, as they do not come from the saved record.
void CCorps::Reset() {
    SetGold(0);
    SetMedal(0);
    m_date = 0;
    PublishVariable("GameDate", 0);
    SetLevel(1);
    SetExp(0);
    m_value = 0;
    m_scoreA = m_scoreB = m_scoreC = 0;
    // AddScoreB multiplies by this rate, so its neutral value is 1, not 0.
    m_scoreRate = 1;
    m_name.clear();
    m_skins.clear();
    m_privileges.clear();
    m_dailyPrivilegeTime = 0;
    m_expeditionSerial = 0;
    m_readMails.clear();
    m_deleteTime = 0;
    m_resourceMultiplier = 1;
    m_carried.Clear();
    m_arenaBank.Load(Game::ProtoBuf::CorpsArgs());
    m_challenges.Load(Game::ProtoBuf::CorpsArgs());
    m_bag.Clear();
    m_banks.GetGeneralBank().Clear();
    m_banks.GetTroopBank().Clear();
}

void CCorps::Load(const pb::CorpsArgs& args) {
    // Needed because the sets, the banks and the bag are filled by adding below; without it a
    // second load would mix two records.
    Reset();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    m_date = args.date();
    PublishVariable("GameDate", m_date);
    SetLevel(args.level());
    SetExp(args.exp());
    // A saved -5 becomes 0 and 20000000 becomes 9999999.
    SetGold(std::clamp(args.gold(), 0, kMaxMoney));
    SetMedal(std::clamp(args.medal(), 0, kMaxMoney));
    m_value = args.value();
    m_scoreA = std::clamp(args.scorea(), 0, kMaxScore);
    m_scoreB = std::clamp(args.scoreb(), 0, kMaxScore);
    m_scoreC = args.scorec();
    m_scoreRate = args.scorerate();
    m_name = args.name();
    if (m_kernel != nullptr && args.has_name())
        m_kernel->GetSettings().SetString("PlayerName", m_name.c_str());
    m_skins.insert(args.generalskins().begin(), args.generalskins().end());
    const int sort = args.generalsorttype();
    // Orders outside 0..13 fall back: both -1 and 14 load as 12.
    m_banks.GetGeneralBank().SetGeneralSortType(sort >= 0 && sort <= kMaxSortType ? sort : kDefaultSortType);
    m_deleteTime = args.deleteaccounttime();
    // Integer division cuts the time down to the start of its day: 100000 becomes 86400.
    m_dailyPrivilegeTime = args.dailyprivilegetime() / 86400 * 86400;
    m_expeditionSerial = args.expeditionserial();
    m_readMails.insert(args.mailreadedargs().begin(), args.mailreadedargs().end());

    // These parts need the data tables. Without a data system the generals, troops, privileges and
    // bag items stay empty, while the rest still loads.
    if (data != nullptr) {
        for (const pb::BankGeneralArgs& record : args.generals()) {
            auto general = std::make_unique<CBankGeneralInfo>(*data, record.id());
            // A general whose id has no setting is dropped before its record is applied.
            if (general->GetSetting() == nullptr) continue;
            general->LoadBankGeneral(record);
            m_banks.GetGeneralBank().AddGeneral(std::move(general));
        }
        const auto& troops = data->GetTroopTable().Map;
        const auto& levels = data->GetTroopLevelTable().Map;
        CTroopBank& troopBank = m_banks.GetTroopBank();
        for (int id : args.unlocktroops()) {
            if (troops.count(id) != 0) troopBank.UnlockTroop(id);
        }
        for (const pb::TroopArgs& troop : args.troops()) {
            troopBank.SetTroopLevelRow(troop.id(), FindRow(levels, troop.levelsettingid()));
        }
        for (const pb::PrivilegeArgs& privilege : args.privileges()) {
            // Privileges unknown to the table are left out; if an id occurs twice, the later time
            // wins.
            if (data->GetPrivilegeTable().Map.count(privilege.id()) != 0)
                m_privileges[privilege.id()] = privilege.time();
        }
        for (const pb::ItemArgs& item : args.itembank().packitems()) {
            if (item.count() > 0) m_bag.AddItem(data->GetItemSetting(item.id()), item.count());
        }
    }
    // Kept as loaded: the rest of the item bank, the draws and mails.
    *m_carried.mutable_itembank() = args.itembank();
    // The bag owns these items from here on. Left in the carried copy, they would be written twice
    // by Save, once from the copy and once from the bag.
    m_carried.mutable_itembank()->clear_packitems();
    m_arenaBank.Load(args);
    for (int slot = 0; slot < args.luckydrawreward_size() && slot < kLuckyDrawSlots; ++slot)
        *m_carried.add_luckydrawreward() = args.luckydrawreward(slot);
    *m_carried.mutable_mailreceivedargs() = args.mailreceivedargs();
    m_challenges.Load(args);
}

void CCorps::Save(pb::CorpsArgs* args) const {
    args->set_date(m_date);
    args->set_level(m_level);
    args->set_exp(m_exp);
    args->set_gold(m_gold);
    args->set_medal(m_medal);
    args->set_value(m_value);
    args->set_scorea(m_scoreA);
    args->set_scoreb(m_scoreB);
    args->set_scorec(m_scoreC);
    args->set_scorerate(m_scoreRate);
    std::vector<CBankGeneralInfo*> generals;
    m_banks.GetGeneralBank().GetGenerals(generals, true);
    for (const CBankGeneralInfo* general : generals) general->SaveBankGeneral(args->add_generals());
    for (int skin : m_skins) args->add_generalskins(skin);
    args->set_generalsorttype(m_banks.GetGeneralBank().GetGeneralSortType());
    args->set_name(m_name);
    *args->mutable_itembank() = m_carried.itembank();
    // Appended to the carried item bank, whose own pack items Load has cleared.
    for (const auto& item : m_bag.GetAllItems()) {
        pb::ItemArgs* entry = args->mutable_itembank()->add_packitems();
        entry->set_id(item->GetItemId());
        entry->set_count(item->GetCount());
    }
    m_arenaBank.Save(args);
    const CTroopBank& troops = m_banks.GetTroopBank();
    for (const auto& [id, row] : troops.GetLevels()) {
        pb::TroopArgs* troop = args->add_troops();
        troop->set_id(id);
        // Stores the level row's id, which Load turns back into the row with FindRow.
        troop->set_levelsettingid(row->Id);
    }
    for (int id : troops.GetUnlocked()) args->add_unlocktroops(id);
    args->set_deleteaccounttime(m_deleteTime);
    for (const auto& [id, time] : m_privileges) {
        pb::PrivilegeArgs* privilege = args->add_privileges();
        privilege->set_id(id);
        privilege->set_time(time);
    }
    args->set_dailyprivilegetime(m_dailyPrivilegeTime);
    // Writes all seven slots whatever was loaded: with three carried draws, the last four entries
    // are empty messages.
    for (int slot = 0; slot < kLuckyDrawSlots; ++slot) {
        pb::LuckyDrawRewardArgs* draw = args->add_luckydrawreward();
        if (slot < m_carried.luckydrawreward_size()) *draw = m_carried.luckydrawreward(slot);
    }
    args->set_expeditionserial(m_expeditionSerial);
    *args->mutable_mailreceivedargs() = m_carried.mailreceivedargs();
    for (int id : m_readMails) args->add_mailreadedargs(id);
    m_challenges.Save(args);
}

void CCorps::AddScoreC(int amount) {
    m_scoreC += amount;
    // Raised after the addition, so a handler that reads GetScoreC gets the new sum.
    if (m_kernel != nullptr) RaiseSceneEvent("SceneEvent_StageReward", this);
}

// emplace leaves an owned privilege and its time untouched; a new one starts with time 0.
void CCorps::AddPrivilege(int privilegeId) { m_privileges.emplace(privilegeId, 0); }

bool CCorps::ContainsAny(const std::vector<int>& numbers) const {
    // An empty list gives false.
    return std::any_of(numbers.begin(), numbers.end(), [this](int id) { return HasPrivilege(id); });
}

int CCorps::GetChallengeScore(int stageId, int countryId) const {
    return m_challenges.GetScore(stageId, countryId);
}

void CCorps::SetChallengeScore(int stageId, int countryId, int score) {
    m_challenges.RaiseScore(stageId, countryId, score);
}

bool CCorps::CanAfford(const SBag& cost) const {
    // Money is compared first, then each item line against the bag; a cost without items depends
    // on the money alone.
    if (cost.GetCounter(2) > m_gold || cost.GetCounter(1) > m_medal) return false;
    return std::all_of(cost.Items.begin(), cost.Items.end(),
                       [this](const SIntTriple& item) { return GetItemCount(item.Id) >= item.Count; });
}

bool CCorps::Pay(const SBag& cost) {
    // Everything is checked before anything is taken, so a refusal leaves gold, medals and bag
    // unchanged.
    if (!CanAfford(cost)) return false;
    // Uses the setter so the new amount is published: 500 gold with a cost of 120 leaves and
    // publishes 380.
    SetGold(m_gold - cost.GetCounter(2));
    SetMedal(m_medal - cost.GetCounter(1));
    for (const SIntTriple& item : cost.Items) m_bag.RemoveItem(item.Id, item.Count);
    return true;
}
