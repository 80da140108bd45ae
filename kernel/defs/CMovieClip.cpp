/*
 * Holds the actions of one clip and drives them side by side. Tick first checks the scene, then
 * waits out the clip's delay, then passes each frame to every action until all are finished. The
 * clip owns its actions, and each action points back to it, so AddAction is the way in for new and
 * cloned actions alike.
 */
#include "defs/CMovieClip.h"

#include <algorithm>

#include "base/knLog.h"
#include "defs/CMovieInfo.h"

CMovieClip::~CMovieClip() = default;

std::string CMovieClip::GetAttributes() const {
    std::string text = "clip";
    if (m_delay != 0.0f) AppendAttribute(text, "delay", m_delay);
    if (m_continuous) AppendAttribute(text, "continuous", std::string("true"));
    if (!m_scene.empty()) AppendAttribute(text, "scene", m_scene);
    return text;
}

std::string CMovieClip::ToXml() const {
    std::string text = " <" + GetAttributes() + ">";
    for (const std::unique_ptr<CMovieAction>& action : m_actions) text += "\n" + action->ToXml();
    return text + "\n </clip>";
}

void CMovieClip::AddAction(std::unique_ptr<CMovieAction> action, float delay) {
    if (action == nullptr) {
        // The clip may not belong to a movie yet, in which case the id is logged as 0.
        KN_LOG_DEBUG("Movie[%d].Clips[%d]=error", m_movie != nullptr ? m_movie->GetId() : 0, m_index);
        return;
    }
    action->SetClip(this);
    if (delay > 0.0f) action->SetDelay(delay);
    m_actions.push_back(std::move(action));
}

std::unique_ptr<CMovieClip> CMovieClip::Clone() const {
    auto clip = std::make_unique<CMovieClip>();
    clip->m_delay = m_delay;
    clip->m_continuous = m_continuous;
    clip->m_scene = m_scene;
    clip->m_index = m_index;
    for (const std::unique_ptr<CMovieAction>& action : m_actions) {
        // Delay 0 keeps the one Duplicate has copied. If an action yields no clone, AddAction logs
        // it and the new clip has one action fewer. The movie pointer and recorded flag are left
        // at their defaults.
        clip->AddAction(CMovieAction::Duplicate(*action), 0.0f);
    }
    return clip;
}

// Not to be called from an action's callback during Tick or Abort: their loops walk the same
// vector, and erasing would invalidate the iterators.
int CMovieClip::RemoveAction(const CMovieAction* action) {
    const auto removed = std::erase_if(m_actions, [action](const auto& held) { return held.get() == action; });
    return static_cast<int>(removed);
}

void CMovieClip::Tick(float dt, const IMovieStage& stage) {
    if (!m_scene.empty() && !stage.IsSceneOpen(m_scene)) {
        m_finished = true;
        return;
    }
    if (m_finished) return;
    const float factor = stage.GetGameSpeedFactor();
    m_elapsed += dt * factor;
    if (m_elapsed < m_delay) return;
    // The actions' time counts from the moment the clip's delay is over, so
    // in the first frame they get only the part of it after the delay.
    float actionDt = dt;
    // Dividing by the factor turns scaled time back into frame time, which the actions scale again
    // themselves. With dt 0.5, factor 2 and delay 0.6, elapsed is 1.0 and the actions get (1.0 -
    // 0.6) / 2 = 0.2. The factor test avoids a division by zero.
    if (!m_started && m_delay > 0.0f && factor > 0.0f) actionDt = std::min(dt, (m_elapsed - m_delay) / factor);
    m_started = true;
    // A clip without actions keeps this true and finishes in the first frame after its delay.
    bool allFinished = true;
    for (const std::unique_ptr<CMovieAction>& action : m_actions) {
        action->Tick(actionDt, stage);
        if (!action->IsFinished()) allFinished = false;
    }
    if (allFinished) m_finished = true;
}

// Counts delays only, not how long actions run: a clip delay of 1 with action delays 0.5 and 2
// gives 3. Negative delays count as 0.
float CMovieClip::GetLength() const {
    float longest = 0.0f;
    for (const std::unique_ptr<CMovieAction>& action : m_actions) longest = std::max(longest, action->GetDelay());
    return std::max(m_delay, 0.0f) + longest;
}

bool CMovieClip::IsWaitingForPlayer() const {
    return std::any_of(m_actions.begin(), m_actions.end(), [](const auto& action) {
        return action->IsStarted() && !action->IsFinished() && action->WaitsForPlayer();
    });
}

void CMovieClip::Abort() {
    // Actions that had begun run their OnEnd here, before the clip is marked finished.
    for (const std::unique_ptr<CMovieAction>& action : m_actions) action->Abort();
    m_finished = true;
}
