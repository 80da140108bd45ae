/*
 * Keeps one corps' arena season and carries it between the save record, the server and the grade
 * tables. Sync registers a reply handler with the data scene and sends the scores; the reply
 * travels through OnSyncArenaReply to ApplySyncReply, which updates the bank and sets
 * m_replyApplied. The request's completion then reads and clears that flag, so the handler has to
 * run before the completion for a sync to count as applied. Claims compare the best score with the
 * grade rows and pay either the table's reward or the one the season's activity sent.
 */
#include "conquest/CArenaBank.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "CKernel.h"
#include "CSceneBase.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "base/knLog.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"

namespace pb = Game::ProtoBuf;

// The server's messages of the arena sync.
using TSyncArenaArgs = PayCenter::SyncArenaArgs;
using TSyncArenaReply = PayCenter::SyncArenaRtArgs;
using TServerActivity = PayCenter::ActivityArgs;

namespace {

// Bounds what one part of the server's reward text can add: 256 numbers make 128 pairs, and the
// numbers after them are dropped.
constexpr size_t kMaxRewardNumbers = 256;

// The data scene hands a SyncArena reply to the local player's bank.
void OnSyncArenaReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                      CSceneBase* /*scene*/) {
    // The corps is looked up when the reply arrives, so a reply that finds no current corps is
    // dropped.
    if (CCorps* corps = GetCurrentCorps(kernel)) corps->GetArenaBank().ApplySyncReply(body, length);
}

// Empty parts are kept, since callers count by position: "a;;b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

// Season rewards are not part of the record, so after a load the table's rewards apply until a
// sync brings the activity's text again. Loading an empty record clears the bank, which is how
// CCorps::Reset uses it.
void CArenaBank::Load(const pb::CorpsArgs& corps) {
    const pb::ArenaBankArgs& args = corps.arenabank();
    m_season = args.season();
    m_oldScore = args.oldscore();
    m_newScore = std::clamp(args.newscore(), 0, kMaxScore);
    m_rankingCounts.assign(args.rankingcounts().begin(), args.rankingcounts().end());
    m_finishedGrades = std::set<int>(args.finishedgrades().begin(), args.finishedgrades().end());
    m_seasonRewards.clear();
    m_replyApplied = false;
}

// The two lists are appended to, so the record has to come in with them empty or old entries would
// stay in front.
void CArenaBank::Save(pb::CorpsArgs* corps) const {
    pb::ArenaBankArgs* args = corps->mutable_arenabank();
    args->set_season(m_season);
    args->set_oldscore(m_oldScore);
    args->set_newscore(m_newScore);
    for (int count : m_rankingCounts) args->add_rankingcounts(count);
    for (int grade : m_finishedGrades) args->add_finishedgrades(grade);
}

void CArenaBank::RaiseScore(int score) {
    // m_newScore is never below 0, so a negative score fails the comparison; a score of 1200000 is
    // stored as 999999.
    if (score > m_newScore) m_newScore = std::clamp(score, 0, kMaxScore);
}

const std::vector<SRankingSetting*>& CArenaBank::GetGradeRows(const CKernel* kernel) {
    // The shared empty list lets callers loop over the returned reference without a null check
    // when there are no tables or no grade rows.
    static const std::vector<SRankingSetting*> none;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return none;
    const auto& byType = GetDataTable<SRankingTable>(*data).ByType;
    const auto found = byType.find(kGradeType);
    return found != byType.end() ? found->second : none;
}

const SRankingSetting* CArenaBank::FindReachedGrade() const {
    const auto& rows = GetGradeRows(m_kernel);
    // The search runs from the end and stops at the first row within reach, so it relies on rows
    // sorted by rising Score. With Scores 0, 100 and 300, a best score of 250 gives the row of
    // 100.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->Score <= m_newScore) return *it;
    }
    return nullptr;
}

int CArenaBank::GetCurrentGrade() const {
    const SRankingSetting* reached = FindReachedGrade();
    return reached != nullptr ? reached->Grade : -1;
}

// The reference points into m_seasonRewards or the table row, so it must not be kept across a Load
// or a sync, which may clear or rewrite the season's bags.
const SBag& CArenaBank::GetGradeReward(const SRankingSetting& row) const {
    const auto found = m_seasonRewards.find(row.Id);
    return found != m_seasonRewards.end() ? found->second : row.RewardNums;
}

bool CArenaBank::ClaimGrade(const SRankingSetting& row) {
    // Lower grades stay claimable after a higher one is reached: at grade 3 the rows of grades 1,
    // 2 and 3 each pass once. The -1 for no reached grade refuses every row numbered 0 or above.
    if (row.Type != kGradeType || m_finishedGrades.count(row.Grade) != 0 || GetCurrentGrade() < row.Grade)
        return false;
    // Marked before the grant, so a second claim made while the reward is applied or shown is
    // refused.
    m_finishedGrades.insert(row.Grade);
    auto* multiplayer =
        m_kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(m_kernel->GetEntity("Multiplayer")) : nullptr;
    if (multiplayer != nullptr) {
        const SBag& reward = GetGradeReward(row);
        multiplayer->ApplyBag(reward);
        multiplayer->ShowBagReward(reward);
    }
    return true;
}

void CArenaBank::GetRankingCounts(std::map<int, int>& out) const {
    out.clear();
    const auto& rows = GetGradeRows(m_kernel);
    // Counts belong to rows by position, not by id or grade number, so the server's list must
    // follow the table's order.
    for (size_t i = 0; i < rows.size(); ++i)
        out[rows[i]->Id] = i < m_rankingCounts.size() ? m_rankingCounts[i] : 0;
}

bool CArenaBank::Sync(SyncDone completion) {
    // The completion is called here too, so a caller waiting on it hears about a sync that could
    // not start.
    if (m_kernel == nullptr) {
        if (completion) completion(false);
        return false;
    }
    ISceneManager* scenes = m_kernel->GetSceneManager();
    // Registered before the request goes out, so the handler is in place when the reply comes.
    if (auto* data = dynamic_cast<CSceneBase*>(scenes != nullptr ? scenes->GetDataScene() : nullptr))
        data->RegisterReplyHandler(kCommandSyncArena, &OnSyncArenaReply);
    TSyncArenaArgs args;
    args.set_season(m_season);
    args.set_oldscore(m_oldScore);
    args.set_newscore(m_newScore);
    // Clears what an earlier reply left behind, so that the completion cannot take it for the
    // answer to this request.
    m_replyApplied = false;
    // The bank is found again at the reply: the corps may have gone meanwhile.
    CKernel* kernel = m_kernel;
    return m_kernel->SendRequest(
        kCommandSyncArena, &args, nullptr, true,
        [kernel, completion = std::move(completion)](int command, const std::string& /*body*/) {
            const bool success = command != 0;
            CCorps* corps = GetCurrentCorps(kernel);
            // The flag is taken whether or not the request succeeded, so it does not linger; the
            // caller hears true only when the command is nonzero and the reply was applied.
            const bool applied = corps != nullptr && corps->GetArenaBank().TakeReplyApplied();
            if (completion) completion(success && applied);
        });
}

bool CArenaBank::TakeReplyApplied() {
    const bool applied = m_replyApplied;
    m_replyApplied = false;
    return applied;
}

const SStageSetting* CArenaBank::FindSeasonStage() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || m_season <= 0) return nullptr;
    const SStageSetting* found = nullptr;
    for (const auto& [id, stage] : GetDataTable<SStageTable>(*data).Map) {
        const std::vector<int>& range = stage->ArenaSeasonRngs;
        // Both ends count, so season 5 matches a range of 3 to 5. Comparing ids makes the result
        // independent of the order in which the table is walked.
        if (range.size() == 2 && range[0] <= m_season && m_season <= range[1] &&
            (found == nullptr || stage->Id < found->Id))
            found = stage;
    }
    return found;
}

bool CArenaBank::ApplySyncReply(const void* body, size_t length) {
    TSyncArenaReply reply;
    // Both refusals, for a body that does not parse and for another code, come before the first
    // write to a member, so a refused reply leaves the bank as it was.
    if (body == nullptr || !reply.ParseFromArray(body, static_cast<int>(length))) {
        KN_LOG_WARNING("Arena sync: the reply does not parse");
        return false;
    }
    if (reply.code() != kCodeOk) return false;
    // When the reply has no activity this is protobuf's default message, whose code reads 0.
    const TServerActivity& activity = reply.activity();
    // The reply's season, else its activity's code (a server may send either).
    const int season = reply.season() > 0 ? reply.season() : activity.code();
    if (season != m_season) {
        m_season = season;
        m_newScore = 0;
        m_finishedGrades.clear();
        m_seasonRewards.clear();
    }
    // Must follow the season check: in a new season both scores then start at 0, while in the same
    // season the best score becomes the acknowledged one.
    m_oldScore = m_newScore;
    m_rankingCounts.assign(reply.rankingcounts().begin(), reply.rankingcounts().end());
    // Turns players per grade into players in that grade or above by summing from the end: 5, 3, 2
    // becomes 10, 5, 2. The signed index starts below 0 for a list of one or none, so the loop is
    // skipped.
    for (int i = static_cast<int>(m_rankingCounts.size()) - 2; i >= 0; --i)
        m_rankingCounts[static_cast<size_t>(i)] += m_rankingCounts[static_cast<size_t>(i) + 1];
    if (reply.has_activity()) ApplyActivity(activity);
    m_replyApplied = true;
    return true;
}

void CArenaBank::ApplyActivity(const TServerActivity& activity) {
    if (m_kernel == nullptr) return;
    if (auto* activities = dynamic_cast<CEntityActivity*>(m_kernel->GetEntity("Activity"))) {
        std::vector<IActivities::SRecord> known;
        activities->CollectActivities(activity.code(), activity.code(), known);
        // Starting from the known record keeps its other fields; only the code and the two times
        // come from the server.
        IActivities::SRecord record = known.empty() ? IActivities::SRecord{} : known.front();
        record.code = activity.code();
        record.startTime = activity.begintime();
        record.endTime = activity.endtime();
        activities->SetRecord(record);
    }
    const auto now = static_cast<int64_t>(m_kernel->GetCurrentTime());
    // Both end times count as inside the activity. Outside it, or without a reward text, the bags
    // already in m_seasonRewards stay as they are.
    if (activity.reward().empty() || now < activity.begintime() || now > activity.endtime()) return;
    const std::vector<std::string> parts = Split(activity.reward(), ';');
    size_t next = 0;
    for (const SRankingSetting* row : GetGradeRows(m_kernel)) {
        if (next >= parts.size()) break;
        // A row without a table reward uses up no part of the text. With three rows, the second
        // one empty, "1,10;2,5" gives the pair 1,10 to the first row and 2,5 to the third.
        if (row->RewardNums.IsEmpty()) continue;
        std::vector<int> numbers;
        for (const std::string& number : Split(parts[next++], ',')) {
            if (numbers.size() >= kMaxRewardNumbers) break;
            numbers.push_back(std::atoi(number.c_str()));
        }
        SBag& bag = m_seasonRewards[row->Id];
        // Emptied first, so a repeated sync replaces the reward instead of adding to it.
        bag.Clear();
        // Numbers are read in pairs, and an odd one at the end is ignored.
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) bag.AddByType(numbers[i], numbers[i + 1]);
    }
}
