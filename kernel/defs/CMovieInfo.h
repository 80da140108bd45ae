#pragma once

#include <memory>
#include <string>
#include <vector>

#include "defs/CMovieClip.h"

// A movie: clips played one after the other. The movie table keeps the
// movies of "config/def_movies.xml" as templates that players copy.
class CMovieInfo {
    int m_id = 0;
    // Stored and copied; no behaviour of the movies depends on it.
    int m_tag = 0;
    // The movie runs alongside the current one.
    bool m_concurrent = false;
    std::string m_scenes;
    std::vector<std::unique_ptr<CMovieClip>> m_clips;

public:
    explicit CMovieInfo(int id = 0) : m_id(id) {}
    virtual ~CMovieInfo();
    CMovieInfo(const CMovieInfo&) = delete;
    CMovieInfo& operator=(const CMovieInfo&) = delete;

    // Id, tag, concurrent flag, scenes and a clone of every clip in order.
    std::unique_ptr<CMovieInfo> Clone() const;
    // Appends the clip and makes this its movie; returns the clip.
    CMovieClip* AddClip(std::unique_ptr<CMovieClip> clip);
    // Ascending by index; clips of equal index keep no particular order.
    void SortClipsByIndex();

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    void SetConcurrent(bool concurrent) { m_concurrent = concurrent; }
    bool IsConcurrent() const { return m_concurrent; }
    void SetScenes(const std::string& scenes) { m_scenes = scenes; }
    const std::string& GetScenes() const { return m_scenes; }
    const std::vector<std::unique_ptr<CMovieClip>>& GetClips() const { return m_clips; }
};
