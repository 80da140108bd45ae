/*
 * Holds delayed work and runs each piece once. An update first counts all waiting delays down and
 * moves the due pieces to a list of its own, then runs that list; both Schedule methods wrap their
 * arguments and end in AddSchedule.
 */
#include "runtime/CEntityScheduler.h"

#include <algorithm>

#include "CKernel.h"

void CCallbackSchedule::Run(CKernel* /*kernel*/) {
    if (m_callback) m_callback();
}

void CPlaySoundSchedule::Run(CKernel* kernel) {
    if (kernel != nullptr) kernel->PlaySound(m_sound);
}

bool CEntityScheduler::Init(CKernel* /*kernel*/) { return true; }

bool CEntityScheduler::Exit(CKernel* /*kernel*/) {
    // Work still waiting is dropped without being run.
    m_schedules.clear();
    return true;
}

void CEntityScheduler::OnUpdate(CKernel* kernel, float dt) {
    // Taken out first: a schedule may add others while it runs.
    std::vector<std::unique_ptr<ISchedule>> due;
    for (auto it = m_schedules.begin(); it != m_schedules.end();) {
        // A delay of 0 or less is due on the next update, even with a dt of 0.
        if ((*it)->Advance(dt)) {
            due.push_back(std::move(*it));
            it = m_schedules.erase(it);
        } else {
            ++it;
        }
    }
    // These have already left m_schedules, so IsSoundWaiting no longer counts a sound that is
    // being run.
    for (const auto& schedule : due) schedule->Run(kernel);
}

void CEntityScheduler::AddSchedule(std::unique_ptr<ISchedule> schedule) {
    if (schedule != nullptr) m_schedules.push_back(std::move(schedule));
}

void CEntityScheduler::ScheduleCallback(float delay, std::function<void()> callback) {
    AddSchedule(std::make_unique<CCallbackSchedule>(delay, std::move(callback)));
}

void CEntityScheduler::SchedulePlaySound(float delay, const std::string& sound) {
    AddSchedule(std::make_unique<CPlaySoundSchedule>(delay, sound));
}

bool CEntityScheduler::IsSoundWaiting(const std::string& sound) const {
    return std::any_of(m_schedules.begin(), m_schedules.end(), [&sound](const auto& schedule) {
        const auto* play = dynamic_cast<const CPlaySoundSchedule*>(schedule.get());
        return play != nullptr && play->GetSound() == sound;
    });
}
