/*
 * Keeps the player's conquest history: play logs, best results and the score total behind the
 * ranking rewards. CreateLog opens a log and makes it current, AddLogEntry adds events to it, and
 * FinishLog or DropUnfinishedLog ends it by conquest id. UpdateBestScore feeds the total that
 * CountReachedRankingTiers compares with the tier thresholds, and ClaimRankingTier marks claims in
 * a bit mask. Load and Save carry this state from and to the progress record. The current log is
 * held as an id and looked up when needed, so a deleted log reads as null instead of dangling.
 */
#include "profile/CEntityConquest.h"

#include <algorithm>
#include <vector>

#include "CKernel.h"
#include "Game.pb.h"
#include "SceneEvent.h"
#include "data/ConquestTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "systems/CTextSystem.h"
#include "util/StringUtils.h"

const CEntityConquest::TLog* CEntityConquest::GetLog(int id) const {
    const auto found = m_logs.find(id);
    return found != m_logs.end() ? &found->second : nullptr;
}

// m_maxLogId is not raised here; CreateLog allows for higher ids when it picks the next one.
CEntityConquest::TLog& CEntityConquest::SetLog(const TLog& log) {
    TLog& stored = m_logs[log.id()];
    stored = log;
    return stored;
}

bool CEntityConquest::AddLogEntry(const TLogItem& item) {
    const auto found = m_logs.find(m_currentLogId);
    if (found == m_logs.end()) return false;
    *found->second.add_items() = item;
    return true;
}

namespace {

// What each argument of a log item names, by behaviour type.
enum class ELogArg { kCountry, kCity, kAgreement, kGrade };

// Ties a behaviour type to the meaning of its arguments by position; FormatConquestLogItem gives
// no text for a type without a row.
struct SLogBehaviour {
    int type;
    std::vector<ELogArg> args;
};

const SLogBehaviour kLogBehaviours[] = {
    {0, {ELogArg::kCountry}},
    {1, {ELogArg::kCountry}},
    {10, {ELogArg::kCountry, ELogArg::kCity}},
    {20, {ELogArg::kCountry, ELogArg::kCountry}},
    {21, {ELogArg::kCountry, ELogArg::kCountry, ELogArg::kAgreement}},
    {22, {ELogArg::kCountry, ELogArg::kCountry, ELogArg::kAgreement}},
    {23, {ELogArg::kCountry, ELogArg::kCountry}},
    {30, {ELogArg::kCountry, ELogArg::kGrade}},
    {40, {ELogArg::kCountry}},
    {41, {ELogArg::kCountry}},
};

struct SLogArgName {
    ELogArg arg;
    const char* key;
};

// Each ELogArg needs a row here, because the lookup in FormatConquestLogItem uses its result
// without a check for the end.
const SLogArgName kLogArgNames[] = {
    {ELogArg::kCountry, "country_"},
    {ELogArg::kCity, "city_name_"},
    {ELogArg::kAgreement, "agreement_name_"},
    {ELogArg::kGrade, "dominance_grade_"},
};

}  // namespace

std::string CEntityConquest::FormatConquestLogItem(const TLogItem& item, bool coloured) const {
    const auto row = std::find_if(std::begin(kLogBehaviours), std::end(kLogBehaviours),
                                  [&item](const SLogBehaviour& r) { return r.type == item.behaviortype(); });
    if (row == std::end(kLogBehaviours)) return {};
    CTextSystem* text = m_kernel != nullptr ? m_kernel->GetTextSystem() : nullptr;
    const auto localise = [text](const std::string& key) {
        return text != nullptr ? text->GetString(key.c_str()) : key;
    };
    const std::string pattern = localise("conquest_behavior_" + std::to_string(item.behaviortype()));
    std::vector<std::string> values;
    for (int i = 0; i < item.behaviorargs_size() && i < static_cast<int>(row->args.size()); ++i) {
        const ELogArg arg = row->args[static_cast<std::size_t>(i)];
        const auto name = std::find_if(std::begin(kLogArgNames), std::end(kLogArgNames),
                                       [arg](const SLogArgName& n) { return n.arg == arg; });
        // For type 10 with arguments 3 and 12 the keys are country_3 and city_name_12, which fill
        // {0} and {1}.
        std::string value = localise(name->key + std::to_string(item.behaviorargs(i)));
        if (coloured && arg == ELogArg::kCountry) value = "[#3A4C55#" + value + "]";
        values.push_back(std::move(value));
    }
    return ReplacePlaceholders(pattern.c_str(), values);
}

namespace pb = Game::ProtoBuf;

namespace {

// The achievement rows of this class are the conquest ranking's tiers.
constexpr int kRankingAchievementClass = 2;

}  // namespace

void CEntityConquest::Load(const pb::ProgressArgs& progress) {
    m_logs.clear();
    for (const TLog& log : progress.conquestlogs()) m_logs[log.id()] = log;
    m_maxLogId = progress.conquestmaxlogid();
    m_oldScore = progress.conquestoldscore();
    m_newScore = progress.conquestnewscore();
    // Going through uint32_t stops sign extension: with bit 31 claimed the stored value is
    // negative, and a direct widening would mark bits 32 to 63 as claimed too.
    m_rankReward = static_cast<uint32_t>(progress.conquestrankreward());
    const std::vector<int> powers = SortedUnique(progress.conquestplaypowers());
    m_playPowers = std::set<int>(powers.begin(), powers.end());
    m_records.clear();
    for (const TRecord& record : progress.conquestrecords()) m_records[record.conquestid()] = record;
    // The newest unfinished log is the one a loaded battle goes on with.
    m_currentLogId = 0;
    // The map runs in rising id order, so the last unfinished log found has the highest id.
    for (const auto& [id, log] : m_logs) {
        if (!log.finished()) m_currentLogId = id;
    }
}

void CEntityConquest::CapLogs() {
    while (m_logs.size() > kMaxLogs) {
        if (m_logs.begin()->first == m_currentLogId) m_currentLogId = 0;
        m_logs.erase(m_logs.begin());
    }
}

// Appends to the repeated fields, so the record passed in should start without conquest data.
// Because of the cap, pointers to a dropped log dangle after a save.
void CEntityConquest::Save(pb::ProgressArgs* progress) const {
    // Save is const to the record's reader; the cap holds in memory too.
    const_cast<CEntityConquest*>(this)->CapLogs();
    for (const auto& [id, log] : m_logs) *progress->add_conquestlogs() = log;
    progress->set_conquestmaxlogid(m_maxLogId);
    progress->set_conquestoldscore(m_oldScore);
    progress->set_conquestnewscore(m_newScore);
    progress->set_conquestrankreward(static_cast<int32_t>(m_rankReward));
    for (int power : m_playPowers) progress->add_conquestplaypowers(power);
    for (const auto& [id, record] : m_records) *progress->add_conquestrecords() = record;
}

CEntityConquest::TLog& CEntityConquest::CreateLog(int conquestId, int countryId, int64_t time) {
    for (auto it = m_logs.begin(); it != m_logs.end();) {
        if (it->second.conquestid() == conquestId && !it->second.finished()) {
            it = m_logs.erase(it);
        } else {
            ++it;
        }
    }
    // Takes the higher of the counter and the largest stored id, so an id isn't used again after
    // its log is deleted: with counter 12 and highest log 9 the new id is 13.
    m_maxLogId = std::max(m_maxLogId, m_logs.empty() ? 0 : m_logs.rbegin()->first) + 1;
    TLog& log = m_logs[m_maxLogId];
    log.set_id(m_maxLogId);
    log.set_time(static_cast<int32_t>(time));
    log.set_conquestid(conquestId);
    log.set_countryid(countryId);
    m_currentLogId = m_maxLogId;
    return log;
}

bool CEntityConquest::UpdateBestScore(int conquestId, int score, int grade) {
    TRecord& record = m_records[conquestId];
    // The lookup above has made an empty record if there was none; a missing conquest id tells it
    // apart.
    if (!record.has_conquestid()) {
        record.set_conquestid(conquestId);
        record.set_bestscore(0);
        record.set_bestgrade(0);
    }
    if (score <= record.bestscore()) return false;
    // Just the gain is added, so the total moves with the best scores: going from 300 to 450 adds
    // 150.
    m_newScore += score - record.bestscore();
    record.set_bestscore(score);
    record.set_bestgrade(grade);
    return true;
}

int CEntityConquest::ComputeGrade(const SConquestSetting& conquest, int score) {
    int grade = 0;
    // The last threshold reached wins, so the list should ascend: with 100, 200 and 300 a score of
    // 250 gives grade 2.
    for (size_t i = 0; i < conquest.ScoreGrades.size(); ++i) {
        if (conquest.ScoreGrades[i] <= score) grade = static_cast<int>(i) + 1;
    }
    return grade;
}

CEntityConquest::TLog* CEntityConquest::FindUnfinishedLog(int conquestId) {
    for (auto& [id, log] : m_logs) {
        if (log.conquestid() == conquestId && !log.finished()) return &log;
    }
    return nullptr;
}

bool CEntityConquest::FinishLog(const SConquestFinish& finish) {
    TLog* log = FindUnfinishedLog(finish.conquestId);
    if (log == nullptr) return false;
    log->set_time(static_cast<int32_t>(finish.time));
    log->set_score(finish.score);
    log->set_grade(finish.grade);
    // The current id is left as it is, so GetCurrentLog can still find the finished log until
    // CloseCurrentLog.
    log->set_finished(true);
    log->set_ischallengeconquest(finish.challenge ? 1 : 0);
    log->clear_conquercountryids();
    for (int country : finish.countries) log->add_conquercountryids(country);
    log->set_controlcitycount(finish.primaryAreas);
    log->set_defeatlegioncount(finish.defeatedLegions);
    return true;
}

void CEntityConquest::DropUnfinishedLog(int conquestId) {
    for (auto it = m_logs.begin(); it != m_logs.end(); ++it) {
        if (it->second.conquestid() != conquestId || it->second.finished()) continue;
        if (it->first == m_currentLogId) m_currentLogId = 0;
        m_logs.erase(it);
        // The erase invalidates the iterator, so the loop must end here.
        return;
    }
}

int CEntityConquest::CountReachedRankingTiers() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return 0;
    std::vector<const SAchievementSetting*> tiers;
    GetAchievementsOfClass(*data, kRankingAchievementClass, tiers);
    int reached = 0;
    for (size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i] != nullptr && m_newScore >= tiers[i]->X) reached = static_cast<int>(i) + 1;
    }
    return reached;
}

bool CEntityConquest::ClaimRankingTier(int tier, SBag* reward) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // The reached-tier check also keeps tier - 1 inside the list fetched below, and the bound of
    // 63 keeps the shift clear of the sign bit.
    if (data == nullptr || tier < 1 || tier >= 63 || tier > CountReachedRankingTiers()) return false;
    const int64_t bit = int64_t{1} << tier;
    if ((m_rankReward & bit) != 0) return false;
    std::vector<const SAchievementSetting*> tiers;
    GetAchievementsOfClass(*data, kRankingAchievementClass, tiers);
    // Tier 3 sets bit 3, a mask of 8; tiers start at 1, so bit 0 isn't used here. The bit is set
    // before the event, so listeners already see the claim.
    m_rankReward |= bit;
    if (reward != nullptr && tiers[static_cast<size_t>(tier - 1)] != nullptr)
        reward->Add(tiers[static_cast<size_t>(tier - 1)]->RewardNums);
    RaiseSceneEvent("SceneEvent_ConquestRanking", this);
    return true;
}

CEntityConquest::TLogItem CEntityConquest::MakeLogItem(int round, int behaviorType,
                                                       std::initializer_list<int> arguments) {
    TLogItem item;
    item.set_round(round);
    item.set_behaviortype(behaviorType);
    int kept = 0;
    for (int value : arguments) {
        // Zeros are skipped and later values move up: {5, 0, 7} is stored as 5, 7. The limit of
        // three matches the longest argument row above.
        if (value != 0 && kept < 3) {
            item.add_behaviorargs(value);
            ++kept;
        }
    }
    return item;
}

const CEntityConquest::TRecord* CEntityConquest::GetRecord(int conquestId) const {
    const auto found = m_records.find(conquestId);
    return found != m_records.end() ? &found->second : nullptr;
}

CEntityConquest::TLog* CEntityConquest::GetCurrentLogForWrite() {
    const auto found = m_logs.find(m_currentLogId);
    return found != m_logs.end() ? &found->second : nullptr;
}

// A finished log stays in the history; an unfinished one is deleted. The current id is cleared
// either way.
void CEntityConquest::CloseCurrentLog() {
    const auto found = m_logs.find(m_currentLogId);
    if (found != m_logs.end() && !found->second.finished()) m_logs.erase(found);
    m_currentLogId = 0;
}
