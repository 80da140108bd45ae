#include "defs/CMovieClip.h"

#include "base/knLog.h"
#include "defs/CMovieInfo.h"

CMovieClip::~CMovieClip() = default;

void CMovieClip::AddAction(std::unique_ptr<CMovieAction> action, float delay) {
    if (action == nullptr) {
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
    clip->m_scene = m_scene;
    clip->m_index = m_index;
    for (const std::unique_ptr<CMovieAction>& action : m_actions) {
        clip->AddAction(CMovieAction::Duplicate(*action), 0.0f);
    }
    return clip;
}
