/*
 * Joins two sources: the player's saved progress and the windows and step texts sent by the
 * server. Load drops all windows and steps, so a server reply has to be applied after it before a
 * loaded activity counts as open. Each entry of a reply passes through SetServerActivity, which
 * renews the window and steps and then lets CheckServerTime mark daily codes as claimable.
 * TakeDailyStep uses the same records to pay one step of a code per day, while gifts are tracked
 * apart in m_claimedGifts.
 */
#include "daily/CEntityActivity.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "CKernel.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "player/CEntityMultiplayer.h"

namespace pb = Game::ProtoBuf;

namespace {

bool IsDailyCode(int code) {
    return code >= CEntityActivity::kFirstDailyCode && code <= CEntityActivity::kLastDailyCode;
}

}  // namespace

bool CEntityActivity::Init(CKernel* /*kernel*/) { return true; }

bool CEntityActivity::Exit(CKernel* /*kernel*/) {
    m_records.clear();
    return true;
}

int64_t CEntityActivity::Now() const { return m_kernel != nullptr ? m_kernel->GetServerTime() : 0; }

// Both ends belong to the window. The window from 1 to 0 that Load writes contains no moment,
// which is how a record is held closed.
bool CEntityActivity::IsOpenAt(const SRecord& record, int64_t now) const {
    return record.startTime <= now && now <= record.endTime;
}

// Appends copies in ascending code order without clearing out first; a low above high adds
// nothing.
void CEntityActivity::CollectActivities(int low, int high, std::vector<SRecord>& out) const {
    for (auto it = m_records.lower_bound(low); it != m_records.end() && it->first <= high; ++it)
        out.push_back(it->second);
}

// The pointer refers to the stored record, so it must not be kept across Load or Exit, which clear
// the map.
const IActivities::SRecord* CEntityActivity::GetOpenActivity(int code) const {
    const auto found = m_records.find(code);
    return found != m_records.end() && IsOpenAt(found->second, Now()) ? &found->second : nullptr;
}

bool CEntityActivity::IsActivityOpen(int code) const { return GetOpenActivity(code) != nullptr; }

const std::vector<CEntityActivity::SStep>& CEntityActivity::GetSteps(int code) const {
    // Lets an unknown code return a valid reference without adding an entry to m_steps.
    static const std::vector<SStep> none;
    const auto found = m_steps.find(code);
    return found != m_steps.end() ? found->second : none;
}

// Semicolons part the steps, and commas part numbers read as pairs of type and amount, where a
// negative amount is a cost. The text 1,100,2,-50;1,200 gives two steps: the first pays 100 of
// type 1 for 50 of type 2, the second pays 200 of type 1.
std::vector<CEntityActivity::SStep> CEntityActivity::ParseSteps(const std::string& text) {
    std::vector<SStep> steps;
    std::stringstream all(text);
    std::string part;
    while (std::getline(all, part, ';')) {
        std::vector<int> numbers;
        std::stringstream values(part);
        std::string value;
        while (std::getline(values, value, ',')) {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str()) continue;
            // The lowest value is INT_MIN + 1 because a cost is negated below, and negating
            // INT_MIN would overflow.
            numbers.push_back(static_cast<int>(std::clamp<long>(number, INT_MIN + 1, INT_MAX)));
        }
        // A part without numbers makes no step, so a doubled semicolon does not shift the step
        // indexes.
        if (numbers.empty()) continue;
        SStep step;
        // A last number without a partner is ignored, and an amount of 0 enters neither bag.
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            if (numbers[i + 1] > 0) step.reward.AddByType(numbers[i], numbers[i + 1]);
            if (numbers[i + 1] < 0) step.cost.AddByType(numbers[i], -numbers[i + 1]);
        }
        steps.push_back(step);
    }
    return steps;
}

void CEntityActivity::SetServerActivity(int code, int64_t startTime, int64_t endTime,
                                        const std::string& steps) {
    // Finds the known record or creates one. Only the window and steps are replaced, so the step
    // index and last take restored by Load survive a server update.
    SRecord& record = m_records[code];
    record.code = code;
    record.startTime = startTime;
    record.endTime = endTime;
    m_steps[code] = ParseSteps(steps);
    record.stepCount = static_cast<int>(m_steps[code].size());
    CheckServerTime();
}

void CEntityActivity::CheckServerTime() {
    if (m_kernel == nullptr || !m_kernel->IsSynchronised()) return;
    const int64_t now = Now();
    bool raised = false;
    for (const auto& [code, record] : m_records) {
        // A take stores the start of its day, so a last take at or after today's start means that
        // today's step is gone.
        if (!IsDailyCode(code) || !IsOpenAt(record, now) || record.lastTake >= StartOfDay(now)) continue;
        // The insert succeeds only for a code not yet marked, so repeated checks raise the event
        // once until the code leaves the set.
        if (m_claimable.insert(code).second) raised = true;
    }
    if (raised) RaiseSceneEvent("SceneEvent_Activity", this);
}

bool CEntityActivity::TakeDailyStep(int code, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    const auto found = m_records.find(code);
    if (!IsDailyCode(code) || found == m_records.end() || m_kernel == nullptr || !m_kernel->IsSynchronised())
        return false;
    SRecord& record = found->second;
    const int64_t now = Now();
    const std::vector<SStep>& steps = m_steps[code];
    // The index counts the steps already taken, so an index equal to the number of steps means
    // that none is left.
    if (!IsOpenAt(record, now) || record.stepIndex < 0 ||
        record.stepIndex >= static_cast<int>(steps.size()) || record.lastTake >= StartOfDay(now)) {
        return false;
    }
    const SStep& step = steps[record.stepIndex];
    CCorps* corps = GetCurrentCorps(m_kernel);
    // The cost is paid before the reward is applied, so a refused payment grants nothing, leaves
    // the index alone, and the reward cannot help to cover its own cost.
    if (!step.cost.IsEmpty() && (corps == nullptr || !corps->CanAfford(step.cost) || !corps->Pay(step.cost)))
        return false;
    if (corps != nullptr) corps->ApplyBag(step.reward);
    if (bag != nullptr) *bag = step.reward;
    ++record.stepIndex;
    record.lastTake = StartOfDay(now);
    m_claimable.erase(code);
    RaiseSceneEvent("SceneEvent_Activity", this);
    return true;
}

void CEntityActivity::Load(const pb::ProgressArgs& progress) {
    m_records.clear();
    m_steps.clear();
    // The marks belong to the old records; once they are gone, the next check can announce the
    // loaded ones.
    m_claimable.clear();
    for (const pb::ActivityArgs& activity : progress.activities()) {
        // Closed until the server gives a window; a later element of a code wins.
        SRecord record;
        record.code = activity.code();
        record.startTime = 1;
        record.endTime = 0;
        record.stepIndex = activity.topstepindex();
        record.lastTake = activity.lastgettime();
        m_records[record.code] = record;
    }
    m_claimedGifts.clear();
    for (const pb::LimitTimeGiftInfoArgs& info : progress.limittimegiftinfos()) {
        // The first element of a code counts; later ones are skipped.
        if (m_claimedGifts.count(info.id()) != 0) continue;
        m_claimedGifts[info.id()].insert(info.settingids().begin(), info.settingids().end());
    }
}

void CEntityActivity::Save(pb::ProgressArgs* progress) const {
    for (const auto& [code, record] : m_records) {
        // The window and the steps are not saved; they come from the server again.
        pb::ActivityArgs* activity = progress->add_activities();
        activity->set_code(code);
        activity->set_topstepindex(record.stepIndex);
        // The 64-bit time is clamped before the cast, so a value beyond 32 bits is stored as
        // INT32_MAX and not cut to an unrelated number.
        activity->set_lastgettime(static_cast<int32_t>(std::clamp<int64_t>(record.lastTake, 0, INT32_MAX)));
    }
    for (const auto& [code, ids] : m_claimedGifts) {
        Game::ProtoBuf::LimitTimeGiftInfoArgs* info = progress->add_limittimegiftinfos();
        info->set_id(code);
        for (int id : ids) info->add_settingids(id);
    }
}

int CEntityActivity::ApplyServerReply(const std::string& body, int* minimumVersion) {
    if (minimumVersion != nullptr) *minimumVersion = 0;
    PayCenter::GetEnabledActivitiesRtArgs reply;
    // The result -1 marks an unusable reply and leaves the records as they were.
    if (!reply.ParseFromString(body) || reply.code() != PayCenter::OK) return -1;
    int count = 0;
    for (const PayCenter::ActivityArgs& activity : reply.activities()) {
        SetServerActivity(activity.code(), activity.begintime(), activity.endtime(), activity.reward());
        // Codes from 500 up are stored like the rest but not counted, so a result of 0 does not
        // mean an empty reply.
        if (activity.code() < 500) ++count;
    }
    if (minimumVersion != nullptr) *minimumVersion = reply.minimumversion();
    m_serverListed = true;
    return count;
}

void CEntityActivity::UpdateFromServer(std::function<void(int count, int minimumVersion)> done, bool silent) {
    if (m_kernel == nullptr) return;
    // The completion captures this copy of the pointer and not the entity, so the kernel has to
    // outlive the request.
    CKernel* kernel = m_kernel;
    // The store may be made again before the reply: it is found by name then.
    auto completion = [kernel, done](int command, const std::string& body) {
        auto* activities = dynamic_cast<CEntityActivity*>(kernel->GetEntity("Activity"));
        int minimumVersion = 0;
        const int count = command == PayCenter::GetEnabledActivities && activities != nullptr
                              ? activities->ApplyServerReply(body, &minimumVersion)
                              : -1;
        if (done) done(count, count < 0 ? 0 : minimumVersion);
        // Raised after a failed reply as well; the data is null when the entity is not found, so
        // listeners have to test it.
        RaiseSceneEvent("SceneEvent_Activity", activities);
    };
    kernel->SendRequest(PayCenter::GetEnabledActivities, nullptr, nullptr, silent, completion);
}

bool CEntityActivity::IsGiftTaken(int code, int rowId) const {
    const auto found = m_claimedGifts.find(code);
    return found != m_claimedGifts.end() && found->second.count(rowId) != 0;
}

bool CEntityActivity::TakeGift(int code, int rowId, const SBag& reward) {
    if (GetOpenActivity(code) == nullptr || IsGiftTaken(code, rowId)) return false;
    CCorps* corps = GetCurrentCorps(m_kernel);
    // Tested before the gift is recorded, so a call without a corps leaves the gift available.
    if (corps == nullptr) return false;
    // Recorded before the reward is applied, so whatever ApplyBag sets off already finds the gift
    // taken.
    m_claimedGifts[code].insert(rowId);
    corps->ApplyBag(reward);
    return true;
}
