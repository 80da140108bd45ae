/*
 * Holds one corps' profile, that is its purse, level, scores, privileges, mails and banks, and
 * moves it to and from the save record. Load starts from Reset and fills in the record; Save
 * writes the state back. Setters and bank listeners publish gold, medals, level, experience and
 * item counts as kernel properties, so writing such a member directly would leave its property
 * stale. Costs are checked by CanAfford before Pay takes anything, and rewards come in through
 * ApplyBag. Without a kernel nothing is published and no table row is found.
 */
#include "corps/CCorps.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "CKernel.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/IStore.h"

namespace pb = Game::ProtoBuf;

namespace {

// The sum is made in 64 bits, so 2000000000 plus 2000000000 with a high of INT32_MAX gives
// 2147483647 instead of wrapping; a negative amount stops at 0.
int AddClamped(int value, int amount, int high) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + amount, 0, high));
}

const SItemSetting* FindItem(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& items = GetDataTable<SItemTable>(*data).Map;
    const auto found = items.find(id);
    return found != items.end() ? found->second : nullptr;
}

}  // namespace

CCorps::CCorps(CKernel* kernel)
    : m_kernel(kernel),
      m_carried(std::make_unique<Game::ProtoBuf::CorpsArgs>()),
      m_arenaBank(kernel),
      m_banks(kernel) {
    m_itemBank.SetDataSystem(Data());
    // The listeners hold this corps' address, so the object must stay in place for as long as its
    // banks can call them.
    m_itemBank.GetBag().SetChangeListener([this](int itemId, int count) {
        Publish("Item" + std::to_string(itemId), count);
        if (m_kernel != nullptr) RaiseSceneEvent("SceneEvent_PACK", this);
    });
    // Souls are a counter of the item bank and not a bag entry, so the bag's listener does not
    // report them; this one publishes them under the same kind of name.
    m_itemBank.SetSoulListener([this](int souls) { Publish("Item1004", souls); });
    CGeneralBank& generals = m_banks.GetGeneralBank();
    // The general's id is passed on as an item id, so a general's souls are counted and spent
    // through the same methods as other items.
    generals.SetSoulCounter([this](int generalId) { return GetItemCount(generalId); });
    generals.SetSoulConsumer([this](int generalId, int count) { return ConsumeItem(generalId, count); });
    // Problems in the lucky draw table are only logged; the corps is built all the same.
    if (const CDataSystem* data = Data()) {
        for (const std::string& problem : CheckLuckTable(*data))
            KN_LOG_WARNING("Lucky draw: %s", problem.c_str());
    }
}

CCorps::~CCorps() = default;

const CDataSystem* CCorps::Data() const { return m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr; }

// A name not yet known as an int is first added with 0, so that the property exists with the right
// type before its value is set. The method is const because it changes the kernel's settings and
// not the corps.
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

// Takes the value as given; Load, ApplyBag and the sales bring it within 0 and kMaxMoney before
// they call.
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
    // A record without a level reads as 0 and so becomes level 1.
    m_level = std::max(1, level);
    PublishVariable("CorpsLevel", m_level);
}

void CCorps::SetExp(int exp) {
    m_exp = exp;
    PublishVariable("Exp", m_exp);
}

// Goes through the setters where there is one, so the published properties fall back together with
// the members.
void CCorps::Reset() {
    SetGold(0);
    SetMedal(0);
    m_date = 0;
    PublishVariable("GameDate", 0);
    SetLevel(1);
    SetExp(0);
    m_value = 0;
    m_scoreA = m_scoreB = m_scoreC = 0;
    m_scoreRate = 1;
    m_name.clear();
    m_privileges.clear();
    m_dailyPrivilegeTime = 0;
    m_expeditionSerial = 0;
    m_mails.Reset();
    m_luckyDrawSlots = {};
    m_deleteTime = 0;
    m_resourceMultiplier = 1;
    m_carried->Clear();
    // The tables are fetched from the kernel again, so the item bank works with those the kernel
    // holds now.
    m_itemBank.SetDataSystem(Data());
    m_itemBank.Reset();
    // Loading an empty record is the way to clear this bank and the challenge records.
    m_arenaBank.Load(Game::ProtoBuf::CorpsArgs());
    m_challenges.Load(Game::ProtoBuf::CorpsArgs());
    m_banks.GetGeneralBank().Clear();
    m_banks.GetTroopBank().Clear();
    m_banks.GetGeneralBank().SetGeneralSortType(kDefaultSortType);
}

void CCorps::Load(const pb::CorpsArgs& args) {
    // Needed first because the code below adds to the banks and maps, and skips parts that have no
    // row; without it the previous profile would show through.
    Reset();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    m_date = args.date();
    PublishVariable("GameDate", m_date);
    SetLevel(args.level());
    SetExp(args.exp());
    SetGold(std::clamp(args.gold(), 0, kMaxMoney));
    SetMedal(std::clamp(args.medal(), 0, kMaxMoney));
    m_value = args.value();
    m_scoreA = std::clamp(args.scorea(), 0, kMaxScore);
    m_scoreB = std::clamp(args.scoreb(), 0, kMaxScore);
    m_scoreC = args.scorec();
    m_scoreRate = args.scorerate();
    m_name = args.name();
    // Only a record that carries a name changes the setting, so an empty record leaves the stored
    // player name alone.
    if (m_kernel != nullptr && args.has_name())
        m_kernel->GetSettings().SetString("PlayerName", m_name.c_str());
    for (int skin : args.generalskins()) m_banks.GetGeneralBank().AddSkin(skin);
    const int sort = args.generalsorttype();
    // A sort type outside 0 to kMaxSortType falls back to the default.
    m_banks.GetGeneralBank().SetGeneralSortType(sort >= 0 && sort <= kMaxSortType ? sort : kDefaultSortType);
    m_deleteTime = args.deleteaccounttime();
    // Integer division cuts the time to the start of its UTC day: 100000 becomes 86400.
    m_dailyPrivilegeTime = args.dailyprivilegetime() / 86400 * 86400;
    m_expeditionSerial = args.expeditionserial();
    m_mails.Load(args);

    // These parts need the tables. Generals, unlocked troops and privileges whose ids have no row
    // are dropped, and the next Save then leaves them out.
    if (data != nullptr) {
        for (const pb::BankGeneralArgs& record : args.generals()) {
            auto general = std::make_unique<CBankGeneralInfo>(*data, record.id());
            // The object is made first because its setting tells whether the id has a row; an
            // unknown general is destroyed here.
            if (general->GetSetting() == nullptr) continue;
            general->LoadBankGeneral(record);
            m_banks.GetGeneralBank().AddGeneral(std::move(general));
        }
        const auto& troops = GetDataTable<STroopTable>(*data).Map;
        const auto& levels = GetDataTable<STroopLevelTable>(*data).Map;
        CTroopBank& troopBank = m_banks.GetTroopBank();
        troopBank.ClearUnlocked();
        for (int id : args.unlocktroops()) {
            if (troops.count(id) != 0) troopBank.UnlockTroop(id);
        }
        // The first troop is unlocked even when the record does not list it, provided the troop
        // table has its row.
        if (troops.count(CTroopBank::kFirstTroopId) != 0) troopBank.UnlockTroop(CTroopBank::kFirstTroopId);
        for (const pb::TroopArgs& troop : args.troops()) {
            troopBank.SetTroopLevelRow(troop.id(), FindRow(levels, troop.levelsettingid()));
        }
        for (const pb::PrivilegeArgs& privilege : args.privileges()) {
            if (GetDataTable<SPrivilegeTable>(*data).Map.count(privilege.id()) != 0)
                m_privileges[privilege.id()] = privilege.time();
        }
    }
    m_itemBank.Load(args.itembank());
    m_arenaBank.Load(args);
    // Bounded by the record and by the fixed number of slots: extra entries are ignored, and slots
    // the record lacks keep the zeros from Reset.
    for (int slot = 0; slot < args.luckydrawreward_size() && slot < kLuckyDrawSlots; ++slot) {
        const pb::LuckyDrawRewardArgs& draw = args.luckydrawreward(slot);
        m_luckyDrawSlots[static_cast<size_t>(slot)] = {draw.index(), draw.starttimes(), draw.times()};
    }
    m_challenges.Load(args);
}

void CCorps::StartNewPlayer(const pb::CorpsArgs& start) {
    Load(start);
    // A box seed marks a record with a complete item bank, which Load has already taken in.
    if (start.has_itembank() && start.itembank().has_boxseed()) return;
    // A start record with only pack items: a new bank (seeded, pools {1})
    // holding them.
    m_itemBank.Reset();
    const CDataSystem* data = Data();
    if (data == nullptr) return;
    for (const pb::ItemArgs& item : start.itembank().packitems()) {
        const auto& rows = GetDataTable<SItemTable>(*data).Map;
        const auto row = rows.find(item.id());
        // Items without a row or with a count of 0 or less are left out.
        if (row != rows.end() && item.count() > 0) m_itemBank.GetBag().AddItem(row->second, item.count());
    }
    for (const pb::EquipmentArgs& piece : start.itembank().packequips()) {
        // Starting equipment is not flagged as new; a piece that could not be made is skipped.
        if (CEquipmentInfo* made = m_itemBank.CreateEquipment(piece.id())) made->SetNew(false);
    }
}

// List entries are appended, so the record should be a fresh one; saving twice into the same
// record would double them.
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
    for (int skin : m_banks.GetGeneralBank().GetSkins()) args->add_generalskins(skin);
    args->set_generalsorttype(m_banks.GetGeneralBank().GetGeneralSortType());
    args->set_name(m_name);
    m_itemBank.Save(args->mutable_itembank());
    m_arenaBank.Save(args);
    const CTroopBank& troops = m_banks.GetTroopBank();
    for (const auto& [id, row] : troops.GetLevels()) {
        pb::TroopArgs* troop = args->add_troops();
        troop->set_id(id);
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
    // Unused slots are written too, because Load assigns the entries to slots by position.
    for (const auto& [index, startTimes, times] : m_luckyDrawSlots) {
        pb::LuckyDrawRewardArgs* draw = args->add_luckydrawreward();
        draw->set_index(index);
        draw->set_starttimes(startTimes);
        draw->set_times(times);
    }
    args->set_expeditionserial(m_expeditionSerial);
    m_mails.Save(args);
    m_challenges.Save(args);
}

void CCorps::AddScoreC(int amount) {
    m_scoreC += amount;
    // Raised after the sum has changed, so that a listener reading the corps sees the new score.
    if (m_kernel != nullptr) RaiseSceneEvent("SceneEvent_StageReward", this);
}

// A privilege already held keeps its time. The 0 of a new one means not yet collected, which makes
// a daily reward available at once.
void CCorps::AddPrivilege(int privilegeId) { m_privileges.emplace(privilegeId, 0); }

bool CCorps::ContainsAny(const std::vector<int>& numbers) const {
    return std::any_of(numbers.begin(), numbers.end(), [this](int id) { return HasPrivilege(id); });
}

int CCorps::GetChallengeScore(int stageId, int countryId) const {
    return m_challenges.GetScore(stageId, countryId);
}

// Goes through RaiseScore, so a score at or below the recorded one changes nothing.
void CCorps::SetChallengeScore(int stageId, int countryId, int score) {
    m_challenges.RaiseScore(stageId, countryId, score);
}

bool CCorps::CanAfford(const SBag& cost) const {
    // Counter 2 of a bag is gold and counter 1 is medals, here as in Pay and ApplyBag.
    if (cost.GetCounter(2) > m_gold || cost.GetCounter(1) > m_medal) return false;
    // An item listed twice is needed twice over.
    std::map<int, int64_t> needed;
    // Entries of 2 and 3 for one item need 5 in the bag; the 64-bit sum keeps large counts from
    // overflowing.
    for (const SIntTriple& item : cost.Items) needed[item.Id] += item.Count;
    return std::all_of(needed.begin(), needed.end(),
                       [this](const auto& item) { return GetItemCount(item.first) >= item.second; });
}

bool CCorps::Pay(const SBag& cost) {
    // The whole cost is checked before the first part is taken, so a refused payment takes
    // nothing.
    if (!CanAfford(cost)) return false;
    SetGold(m_gold - cost.GetCounter(2));
    SetMedal(m_medal - cost.GetCounter(1));
    for (const SIntTriple& item : cost.Items) ConsumeItem(item.Id, item.Count);
    return true;
}

int CCorps::GetItemCount(int itemId) const {
    // Souls are not in the bag, so their id is led to the counter. GrantItem and ConsumeItem make
    // the same turn, and the three have to agree.
    if (itemId == CItemBank::kSoulItemId) return m_itemBank.GetLuckSoul();
    return m_itemBank.GetBag().GetItemCount(itemId);
}

void CCorps::ApplyBag(const SBag& bag) {
    // A counter of 0 is skipped, so nothing is published for it; the sum stays within 0 and
    // kMaxMoney, and what goes over is lost.
    if (const int gold = bag.GetCounter(2); gold != 0) SetGold(AddClamped(m_gold, gold, kMaxMoney));
    if (const int medals = bag.GetCounter(1); medals != 0) SetMedal(AddClamped(m_medal, medals, kMaxMoney));
    for (const SIntTriple& entry : bag.Items) {
        if (entry.Count > 0) GrantItem(entry.Id, entry.Count);
    }
    // The banks receive the whole bag after purse and items are done, and only when there are
    // tables to look things up in.
    if (const CDataSystem* data = Data()) m_banks.ApplyBag(*data, bag);
}

void CCorps::ShowBagReward(const SBag& bag) { m_banks.ShowBagReward(bag); }

void CCorps::ShowReward(const std::string& title, const SBag& bag) { m_banks.ShowBagReward(bag, title); }

void CCorps::ShowUnlockedChapter(int stageId) { m_banks.ShowUnlockNotice(stageId); }

CBankGeneralInfo* CCorps::AddGeneral(int generalId) {
    const CDataSystem* data = Data();
    return data != nullptr ? m_banks.GetGeneralBank().GetOrCreateGeneral(*data, generalId) : nullptr;
}

bool CCorps::RemoveGeneral(int generalId) { return m_banks.GetGeneralBank().RemoveGeneral(generalId); }

bool CCorps::AddTroop(int troopId) {
    const CDataSystem* data = Data();
    // An id without a troop row is refused; a troop unlocked earlier still gives true.
    if (data == nullptr || GetDataTable<STroopTable>(*data).Map.count(troopId) == 0) return false;
    m_banks.GetTroopBank().UnlockTroop(troopId);
    return true;
}

bool CCorps::RemoveTroop(int troopId) { return m_banks.GetTroopBank().LockTroop(troopId); }

bool CCorps::GrantItem(int itemId, int count) {
    if (count <= 0) return false;
    if (itemId == CItemBank::kSoulItemId) {
        m_itemBank.SetLuckSoul(AddClamped(m_itemBank.GetLuckSoul(), count, INT32_MAX));
        return true;
    }
    // A row that was found also proves that Data() is not null, which the equipment lookup below
    // depends on.
    const SItemSetting* item = FindItem(Data(), itemId);
    if (item == nullptr) {
        KN_LOG_WARNING("Corps: item %d has no row; not granted", itemId);
        return false;
    }
    // An equipment item comes as pieces, one at a time.
    if (item->Category == 1 && GetDataTable<SEquipmentTable>(*Data()).Map.count(itemId) != 0) {
        for (int i = 0; i < count; ++i) m_itemBank.CreateEquipment(itemId);
        return true;
    }
    // The rest goes into the bag as a count, including items of Category 1 that have no equipment
    // row.
    m_itemBank.GetBag().AddItem(item, count);
    return true;
}

bool CCorps::ConsumeItem(int itemId, int count) {
    // A negative count is refused, since subtracting it would add souls. A count of 0 passes and
    // takes no souls.
    if (count < 0) return false;
    if (itemId == CItemBank::kSoulItemId) {
        if (m_itemBank.GetLuckSoul() < count) return false;
        m_itemBank.SetLuckSoul(m_itemBank.GetLuckSoul() - count);
        return true;
    }
    return m_itemBank.GetBag().RemoveItem(itemId, count);
}

bool CCorps::SellItem(int itemId, int count) {
    const CItemInfo* held = m_itemBank.GetBag().GetItem(itemId);
    const SItemSetting* row = held != nullptr ? held->GetItemSetting() : nullptr;
    // A price of 0 or less marks an item that cannot be sold.
    if (row == nullptr || row->RecyclePriceGold <= 0 || count <= 0) return false;
    if (!m_itemBank.SellItem(itemId, count)) return false;
    // Gold comes only after the bank has let the items go. The product is made in 64 bits: 5000
    // items at 500000 are 2500000000, too much for an int, and the result is capped at kMaxMoney.
    SetGold(static_cast<int>(
        std::min<int64_t>(kMaxMoney, int64_t{m_gold} + int64_t{row->RecyclePriceGold} * count)));
    return true;
}

bool CCorps::SellEquipment(const CEquipmentInfo* piece) {
    const SItemSetting* row = nullptr;
    // The pointer is compared by address with the held pieces and not read itself, so a piece that
    // this bag does not hold finds no row and is refused.
    for (const auto& held : m_itemBank.GetBag().GetEquipments()) {
        if (held.get() == piece) row = held->GetItemSetting();
    }
    if (row == nullptr || row->RecyclePriceGold <= 0) return false;
    // Read before the sale takes the piece out of the bag.
    const int price = row->RecyclePriceGold;
    if (!m_itemBank.SellEquipment(piece)) return false;
    SetGold(static_cast<int>(std::min<int64_t>(kMaxMoney, int64_t{m_gold} + price)));
    return true;
}

bool CCorps::OwnsActiveGeneral(int generalId) const {
    const CBankGeneralInfo* general = m_banks.GetGeneralBank().GetGeneral(generalId);
    // A locked general is in the bank but does not count as owned.
    return general != nullptr && !general->IsLocked();
}

SItemRoll CCorps::LuckyDraw(int pool) {
    return m_itemBank.LuckyDraw(pool, [this](int generalId) { return OwnsActiveGeneral(generalId); });
}

std::vector<int> CCorps::GetCollectablePrivileges(int64_t serverNow) const {
    std::vector<int> ids;
    const CDataSystem* data = Data();
    if (data == nullptr) return ids;
    // Compares UTC day numbers, not elapsed time: a collection at 86399 and a call at 86400 are
    // one second apart but on different days.
    const bool dayEnded = serverNow / 86400 > m_dailyPrivilegeTime / 86400;
    for (const auto& [id, time] : m_privileges) {
        const SPrivilegeSetting* row = FindRow(GetDataTable<SPrivilegeTable>(*data).Map, id);
        if (row == nullptr || row->DayExecuteCD <= 0) continue;
        // A time of 0 passes even when others were collected today, so a privilege gained during
        // the day pays at once.
        if (time == 0 || dayEnded) ids.push_back(id);
    }
    return ids;
}

SBag CCorps::CollectPrivilegeRewards(int64_t serverNow) {
    SBag rewards;
    const std::vector<int> ids = GetCollectablePrivileges(serverNow);
    if (ids.empty()) return rewards;
    for (int id : ids) {
        // Each id came from GetCollectablePrivileges, which requires the tables and a row, so
        // neither pointer is null.
        rewards.Add(FindRow(GetDataTable<SPrivilegeTable>(*Data()).Map, id)->RewardNums);
        m_privileges[id] = static_cast<int>(serverNow);
    }
    // One time serves all privileges: it closes the day for those stamped above, and the next UTC
    // day opens them again.
    m_dailyPrivilegeTime = static_cast<int>(serverNow);
    ApplyBag(rewards);
    return rewards;
}

bool CCorps::TakeMail(int mailId, int64_t serverNow) {
    // The mail box does not know the purse, so the corps hands it CanAfford to judge a mail's
    // cost; null means the mail was not taken.
    const SMailReward* reward =
        m_mails.Take(mailId, serverNow, [this](const SBag& cost) { return CanAfford(cost); });
    if (reward == nullptr) return false;
    // Copied first, so that granting and showing do not depend on what the pointer leads to
    // afterwards.
    const SBag granted = reward->reward;
    ApplyBag(granted);
    ShowBagReward(granted);
    return true;
}

bool CCorps::TakeInMailSync(const std::string& replyBody) {
    PayCenter::SyncMailsRtArgs reply;
    // Returns before m_mails is touched, so a damaged reply cannot empty the mail list.
    if (!reply.ParseFromString(replyBody)) {
        KN_LOG_WARNING("Corps: a mail sync reply does not parse; the mails stay");
        return false;
    }
    std::vector<SServerMail> mails;
    mails.reserve(static_cast<size_t>(reply.mails_size()));
    for (const PayCenter::MailArgs& mail : reply.mails())
        mails.push_back({mail.id(), mail.type(), mail.reward()});
    // The reply's code is passed on without being judged here; the result is whatever Sync makes
    // of it.
    return m_mails.Sync(reply.code(), mails);
}

bool CCorps::HasMailNotice() const {
    // Uses the same test of cost as TakeMail, so the notice and the taking go by one rule.
    return m_mails.HasNotice([this](const SBag& cost) { return CanAfford(cost); });
}

int CCorps::GetPrivilegeTime(int privilegeId) const {
    const auto found = m_privileges.find(privilegeId);
    // A privilege that is held but not yet collected also gives 0, so 0 does not prove that it is
    // missing.
    return found != m_privileges.end() ? found->second : 0;
}
