/*
 * Plays a movie's clips in list order and edits the list that owns them. Clips enter through
 * AddClip, which NewClip and Clone also use, so a clip in the list has been given its movie. Tick
 * moves m_currentClip along the list and sets m_finished at its end. The index is a position, so
 * removing or sorting clips changes which clip it means.
 */
#include "defs/CMovieInfo.h"

#include <algorithm>

#include "base/knLog.h"

CMovieInfo::~CMovieInfo() = default;

// With id 7 and the concurrent flag set this gives movie id="7" concurrent="true"; an id of 0 and
// a false flag are left out.
std::string CMovieInfo::GetAttributes() const {
    std::string text = "movie";
    if (m_id != 0) AppendAttribute(text, "id", m_id);
    if (m_concurrent) AppendAttribute(text, "concurrent", std::string("true"));
    return text;
}

std::string CMovieInfo::ToXml() const {
    std::string text = "<" + GetAttributes() + ">";
    for (const std::unique_ptr<CMovieClip>& clip : m_clips) text += "\n" + clip->ToXml();
    return text + "\n</movie>";
}

// The copy starts unplayed: clip index, times and the started and finished flags keep their
// initial values, and m_fast is not carried over.
std::unique_ptr<CMovieInfo> CMovieInfo::Clone() const {
    auto movie = std::make_unique<CMovieInfo>(m_id);
    movie->m_tag = m_tag;
    movie->m_concurrent = m_concurrent;
    movie->m_scenes = m_scenes;
    for (const std::unique_ptr<CMovieClip>& clip : m_clips) movie->AddClip(clip->Clone());
    return movie;
}

CMovieClip* CMovieInfo::AddClip(std::unique_ptr<CMovieClip> clip) {
    if (clip == nullptr) return nullptr;
    // Must come before the move below, which leaves clip empty.
    clip->SetMovie(this);
    m_clips.push_back(std::move(clip));
    return m_clips.back().get();
}

void CMovieInfo::SortClipsByIndex() {
    std::sort(m_clips.begin(), m_clips.end(),
              [](const auto& a, const auto& b) { return a->GetIndex() < b->GetIndex(); });
}

CMovieClip* CMovieInfo::NewClip(bool continuous, float delay) {
    auto clip = std::make_unique<CMovieClip>();
    clip->SetContinuous(continuous);
    clip->SetDelay(delay);
    return AddClip(std::move(clip));
}

int CMovieInfo::RemoveClip(const CMovieClip* clip) {
    // Clips are matched by address, and erasing one deletes it, so the caller's pointer dangles
    // after a match.
    const auto removed = std::erase_if(m_clips, [clip](const auto& held) { return held.get() == clip; });
    return static_cast<int>(removed);
}

int CMovieInfo::RemoveClips(bool recorded) {
    const auto removed =
        std::erase_if(m_clips, [recorded](const auto& held) { return held->IsRecorded() == recorded; });
    return static_cast<int>(removed);
}

void CMovieInfo::CollectHostActions(std::vector<CMovieAction*>& out) const {
    out.clear();
    for (const std::unique_ptr<CMovieClip>& clip : m_clips) {
        for (const std::unique_ptr<CMovieAction>& action : clip->GetActions()) {
            if (action->GetMatchHost() != CMovieAction::kMatchNone) out.push_back(action.get());
        }
    }
}

void CMovieInfo::Tick(float dt, const IMovieStage& stage) {
    if (!m_started) {
        // Summed once, so clips added after the first tick do not raise the watchdog's limit.
        // Clips of 2 s and 3 s give a length of 5, and the watchdog acts once the watch time is
        // above 65.
        for (const std::unique_ptr<CMovieClip>& clip : m_clips) m_length += clip->GetLength();
    }
    m_started = true;
    const size_t count = m_clips.size();
    if (m_currentClip >= 0 && static_cast<size_t>(m_currentClip) < count &&
        !m_clips[static_cast<size_t>(m_currentClip)]->IsWaitingForPlayer()) {
        // Counted in battle time: at a speed factor of 2, a frame of 0.5 s adds 1 s.
        m_watchTime += dt * stage.GetGameSpeedFactor();
        if (m_watchTime > m_length + kWatchdogGrace) {
            KN_LOG_WARNING("Movie %d: clip %d still runs %g s after the movie's length of %g s; ended", m_id,
                           m_currentClip, static_cast<double>(m_watchTime), static_cast<double>(m_length));
            // Clips before the current one have already finished, so only the current and later
            // ones are aborted.
            for (size_t i = static_cast<size_t>(m_currentClip); i < count; ++i) m_clips[i]->Abort();
            m_currentClip = static_cast<int>(count);
            m_finished = true;
            return;
        }
    }
    for (;;) {
        if (m_currentClip < 0 || m_currentClip >= static_cast<int>(m_clips.size())) {
            m_finished = true;
            return;
        }
        CMovieClip& clip = *m_clips[static_cast<size_t>(m_currentClip)];
        clip.Tick(dt, stage);
        // An action may end its whole movie (a touch that chains a follow-up).
        if (m_finished) return;
        if (!clip.IsFinished()) return;
        ++m_currentClip;
        // The index has already moved on, so when the last clip is not continuous the movie
        // becomes finished only at the next tick.
        if (!clip.IsContinuous()) return;
    }
}
