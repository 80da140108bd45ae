#include "defs/CMovieInfo.h"

#include <algorithm>

CMovieInfo::~CMovieInfo() = default;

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
    clip->SetMovie(this);
    m_clips.push_back(std::move(clip));
    return m_clips.back().get();
}

void CMovieInfo::SortClipsByIndex() {
    std::sort(m_clips.begin(), m_clips.end(),
              [](const auto& a, const auto& b) { return a->GetIndex() < b->GetIndex(); });
}
