/*
 * Runs the rogue mode's lasting progress: relics that rise along chains of table rows, timed item
 * bonuses for rogue stages, and a newest-first battle log. MakeRecords builds relics and bonuses
 * from the data tables, and Load lays the saved values over them, so saved entries the tables
 * don't know are dropped. Relic experience adds up to a total that picks the shrine level, which
 * limits the relics written into a battle. A bonus goes round a cycle: RefreshRogueBonuses places
 * an item, a win in RecordBattleEnd enables it, and ClaimBonus pays it out and sets the next
 * refresh time.
 */
#include "profile/CEntityRogue.h"

#include <cstdlib>

#include "CBattleFile.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "data/ExpeditionTables.h"
#include "data/StageTables.h"
#include "file/knFileUtils.h"
#include "save/BattleSaveNames.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kRelicRowBase = 5550000;
constexpr int kSecondsPerDay = 86400;

const SRogueRelicSetting* FindRelicRow(const CDataSystem& data, int id) {
    const auto& rows = GetDataTable<SRogueRelicTable>(data).Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

}  // namespace

const CDataSystem* CEntityRogue::Data() const {
    return m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
}

bool CEntityRogue::Init(CKernel* kernel) {
    if (m_kernel == nullptr) m_kernel = kernel;
    MakeRecords();
    return true;
}

// Puts relics back on their level 0 rows and bonuses back to empty. Load calls it first, so
// nothing of a previous game remains for entries the new record lacks.
void CEntityRogue::MakeRecords() {
    m_relics.clear();
    m_bonuses.clear();
    const CDataSystem* data = Data();
    if (data == nullptr) return;
    for (const SRogueRelicSetting* row : GetDataTable<SRogueRelicTable>(*data).List) {
        if (row->Level == 0) m_relics[row->Type] = {row, 0};
    }
    const auto& chapters = GetDataTable<SChapterTable>(*data).Map;
    for (const auto& [id, stage] : GetDataTable<SStageTable>(*data).Map) {
        const auto chapter = chapters.find(stage->ChapterId);
        if (chapter == chapters.end() || chapter->second->Type != kRogueChapterType) continue;
        SBonus bonus;
        bonus.stageId = id;
        // A repeat rate of 0.5 gives 10 items and 4 * 0.5 + 1 = 3 days, a period of 259200
        // seconds.
        bonus.itemCount = static_cast<int>(stage->RewardRepeatRate * 20.0f);
        bonus.period = static_cast<int>((4.0f * stage->RewardRepeatRate + 1.0f) * kSecondsPerDay);
        if (bonus.period < 1) bonus.period = kSecondsPerDay;
        m_bonuses[id] = bonus;
    }
}

void CEntityRogue::AddLog(const TLog& log) {
    m_logs.insert(m_logs.begin(), log);
    // Only the newest lines are ever saved or shown.
    if (m_logs.size() > kMaxLogs) m_logs.resize(kMaxLogs);
}

void CEntityRogue::Load(const pb::ProgressArgs& progress) {
    MakeRecords();
    m_logs.assign(progress.roguelogs().begin(), progress.roguelogs().end());
    const CDataSystem* data = Data();
    for (const pb::RogueRelicArgs& saved : progress.roguerelics()) {
        const auto found = m_relics.find(saved.type());
        if (found == m_relics.end()) continue;
        // A level without a row keeps the first row of the chain.
        const SRogueRelicSetting* row =
            data != nullptr ? FindRelicRow(*data, kRelicRowBase + saved.type() * 100 + saved.level())
                            : nullptr;
        // The row id is built from type and level: type 3 at level 2 is 5550302. Experience counts
        // towards the row after the current one, so it is dropped when the saved level has no row.
        if (row != nullptr) found->second.row = row;
        found->second.exp = row != nullptr ? saved.exp() : 0;
    }
    for (const pb::RogueBonusArgs& saved : progress.roguebonuses()) {
        const auto found = m_bonuses.find(saved.stageid());
        if (found == m_bonuses.end()) continue;
        found->second.itemId = saved.itemid();
        found->second.refreshTime = saved.refreshtime();
        found->second.enabled = saved.enabled();
    }
}

void CEntityRogue::Save(pb::ProgressArgs* progress) const {
    for (size_t i = 0; i < m_logs.size() && i < kMaxLogs; ++i) {
        pb::RogueLogArgs* log = progress->add_roguelogs();
        const TLog& line = m_logs[i];
        log->set_victory(line.victory());
        log->set_stageid(line.stageid());
        log->set_time(line.time());
        log->set_score(line.score());
        log->set_round(line.round());
        log->set_capturecitycount(line.capturecitycount());
        log->set_defeatlegioncount(line.defeatlegioncount());
        *log->mutable_relicids() = line.relicids();
    }
    for (const auto& [type, relic] : m_relics) {
        pb::RogueRelicArgs* saved = progress->add_roguerelics();
        saved->set_type(type);
        saved->set_level(relic.row != nullptr ? relic.row->Level : 0);
        saved->set_exp(relic.exp);
    }
    for (const auto& [stageId, bonus] : m_bonuses) {
        pb::RogueBonusArgs* saved = progress->add_roguebonuses();
        saved->set_stageid(stageId);
        saved->set_itemid(bonus.itemId);
        saved->set_refreshtime(bonus.refreshTime);
        saved->set_enabled(bonus.enabled);
    }
}

const CEntityRogue::SRelic* CEntityRogue::FindRelic(int type) const {
    const auto found = m_relics.find(type);
    return found != m_relics.end() ? &found->second : nullptr;
}

const CEntityRogue::SRelic* CEntityRogue::FindRelicByRow(int rowId) const {
    for (const auto& [type, relic] : m_relics) {
        if (relic.row != nullptr && relic.row->Id == rowId) return &relic;
    }
    return nullptr;
}

// True means the item was used up, which ApplyBag in CEntityMultiplayer relies on to keep it out
// of the bag. That includes a relic already at its top level, where the item adds nothing.
bool CEntityRogue::AddRelicExp(int itemId, int count) {
    const CDataSystem* data = Data();
    const SRogueRelicSetting* item = data != nullptr ? FindRelicRow(*data, itemId) : nullptr;
    if (item == nullptr) return false;
    const auto found = m_relics.find(item->Type);
    if (found == m_relics.end()) return false;
    SRelic& relic = found->second;
    // Each unit is worth the item row's NeedExp and may lift the relic several levels. With 25
    // stored, a unit worth 10 and a next level at 30, the relic rises and keeps 5.
    for (int unit = 0; unit < count; ++unit) {
        if (relic.row == nullptr || relic.row->Next == nullptr) break;
        relic.exp += item->NeedExp;
        // A looped chain in a damaged table ends the rise.
        for (int steps = 0;
             relic.row->Next != nullptr && relic.exp >= relic.row->Next->NeedExp && steps < 1000; ++steps) {
            relic.exp -= relic.row->Next->NeedExp;
            relic.row = relic.row->Next;
        }
        // The top level has no next row to save towards, so the rest is cleared.
        if (relic.row->Next == nullptr) relic.exp = 0;
    }
    return true;
}

// Adds the cost of the levels climbed to the loose experience and takes off the Base row's own
// NeedExp. With rows of 10, 30 and 50, the first being the Base, a relic on the third row with 5
// loose gives 5 + 50 + 30 + 10 - 10 = 85.
int CEntityRogue::GetTotalExp(const SRelic& relic) {
    int total = relic.exp;
    // The chain is walked back; a broken chain ends the walk.
    int steps = 0;
    for (const SRogueRelicSetting* row = relic.row; row != nullptr && steps < 1000;
         row = row->Previous, ++steps)
        total += row->NeedExp;
    if (relic.row != nullptr && relic.row->Base != nullptr) total -= relic.row->Base->NeedExp;
    return total;
}

int CEntityRogue::GetTotalRelicExp() const {
    int total = 0;
    for (const auto& [type, relic] : m_relics) total += GetTotalExp(relic);
    return total;
}

const SRogueShrineSetting* CEntityRogue::GetShrineLevel() const {
    const CDataSystem* data = Data();
    if (data == nullptr) return nullptr;
    const int total = GetTotalRelicExp();
    const SRogueShrineSetting* level = nullptr;
    for (const SRogueShrineSetting* row : GetDataTable<SRogueShrineTable>(*data).List) {
        // The last matching row wins, so the rows have to come in rising NeedRelicExp.
        if (row->NeedRelicExp <= total) level = row;
    }
    return level;
}

int CEntityRogue::GetBattleRelicLimit() const {
    const SRogueShrineSetting* level = GetShrineLevel();
    // -1 stands for no shrine level; WriteBattleRelics then stops before its first relic.
    return level != nullptr ? level->BattleRelicCount : -1;
}

void CEntityRogue::WriteBattleRelics(const std::vector<int>& types, pb::BattleArgs* battle) const {
    const int limit = GetBattleRelicLimit();
    int written = 0;
    for (int type : types) {
        if (written >= limit) break;
        const SRelic* relic = FindRelic(type);
        if (relic == nullptr || relic->row == nullptr) continue;
        pb::RogueRelicArgs* saved = battle->add_roguerelics();
        saved->set_type(type);
        saved->set_level(relic->row->Level);
        saved->set_exp(relic->exp);
        ++written;
    }
}

const CEntityRogue::SBonus* CEntityRogue::FindBonus(int stageId) const {
    const auto found = m_bonuses.find(stageId);
    return found != m_bonuses.end() ? &found->second : nullptr;
}

int CEntityRogue::GetStageHero(int stageId) const {
    const SBonus* bonus = FindBonus(stageId);
    return bonus != nullptr ? bonus->itemId : 0;
}

bool CEntityRogue::ReadBattleSave() {
    // Cleared first, so a failed exit below leaves no stage behind.
    m_savedStageId = 0;
    knFileUtils* files = knFileUtils::GetInstance();
    if (files == nullptr) return false;
    const std::string path = files->GetWritablePath(BattleSaves::SaveFileName(EGameMode::kRogue, 0));
    if (!files->IsFileExist(path)) return false;
    pb::BattleArgs battle;
    if (!CBattleFile::LoadBattle(path, &battle)) {
        KN_LOG_WARNING("Rogue: the battle save %s does not read", path.c_str());
        return false;
    }
    m_savedStageId = battle.refstageid();
    return true;
}

int CEntityRogue::NextRefreshTime(int64_t now, int period) {
    if (period < 1) period = kSecondsPerDay;
    // Rounds up to the next whole multiple of the period, strictly after now: for a day, 100000
    // gives 172800, and 172800 itself gives 259200.
    return static_cast<int>((now + period) / period * period);
}

// Refreshes at most one bonus a call, so a caller has to repeat it until it returns false to serve
// all that are due. The new time lies after now, which ends such a loop.
bool CEntityRogue::RefreshRogueBonuses(int64_t now, const std::vector<int>& candidateIds, const TPick& pick) {
    if (now < 1 || candidateIds.empty()) return false;
    for (auto& [stageId, bonus] : m_bonuses) {
        // An enabled item waits for its claim even past its time; one not yet enabled is replaced.
        if (bonus.refreshTime >= now || (bonus.itemId != 0 && bonus.enabled)) continue;
        const int count = static_cast<int>(candidateIds.size());
        int index = pick ? pick(count) : std::rand() % count;
        if (index < 0 || index >= count) index = 0;
        bonus.itemId = candidateIds[static_cast<size_t>(index)];
        bonus.enabled = false;
        bonus.refreshTime = NextRefreshTime(now, bonus.period);
        return true;
    }
    return false;
}

bool CEntityRogue::ClaimBonus(int stageId, int64_t now, SBag* bag) {
    const auto found = m_bonuses.find(stageId);
    if (found == m_bonuses.end()) return false;
    SBonus& bonus = found->second;
    if (!bonus.enabled || bonus.itemId == 0) return false;
    if (bag != nullptr && bonus.itemCount > 0) bag->Items.emplace_back(bonus.itemId, bonus.itemCount);
    // Clearing the item blocks a second claim. The enabled flag stays set, but has no effect
    // without an item and is reset by the next refresh.
    bonus.itemId = 0;
    bonus.refreshTime = NextRefreshTime(now, bonus.period);
    return true;
}

const SRogueGradeSetting* CEntityRogue::FindGrade(int score) const {
    const CDataSystem* data = Data();
    if (data == nullptr) return nullptr;
    const SRogueGradeSetting* grade = nullptr;
    for (const SRogueGradeSetting* row : GetDataTable<SRogueGradeTable>(*data).List) {
        if (row->Score <= score) grade = row;
    }
    return grade;
}

bool CEntityRogue::RecordBattleEnd(const SBattleEnd& end, SBag* reward) {
    const CDataSystem* data = Data();
    const SRogueGradeSetting* grade = FindGrade(end.score);
    bool victory = false;
    // FindGrade gives a row only when the data system exists, so data may be used inside this
    // branch. Without a grade there is no reward and the log counts no victory.
    if (grade != nullptr) {
        const auto& stages = GetDataTable<SStageTable>(*data).Map;
        const auto stage = stages.find(end.stageId);
        SBag bag = grade->RewardNums;
        // A lost battle still earns the grade's reward; a stage missing from the table gets it
        // unscaled.
        if (stage != stages.end()) {
            bag.Multiply(stage->second->RewardRepeatRate);
            victory = end.won;
        }
        const auto bonus = m_bonuses.find(end.stageId);
        // A bonus without an item isn't enabled, so a win between claim and refresh doesn't count
        // for the next item.
        if (victory && bonus != m_bonuses.end() && bonus->second.itemId != 0) bonus->second.enabled = true;
        if (reward != nullptr) reward->Add(bag);
    }
    TLog log;
    log.set_victory(victory);
    log.set_stageid(end.stageId);
    log.set_time(static_cast<int32_t>(end.time));
    log.set_score(end.score);
    log.set_round(end.round);
    log.set_capturecitycount(end.capturedCities);
    log.set_defeatlegioncount(end.defeatedLegions);
    AddLog(log);
    return victory;
}
