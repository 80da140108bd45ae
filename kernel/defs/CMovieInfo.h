#pragma once

#include <memory>
#include <string>
#include <vector>

#include "defs/CMovieClip.h"

// A movie: clips played one after the other. The movie table keeps the
// movies of "config/def_movies.xml" as templates that players copy.
class CMovieInfo : public CMovieNode {
public:
    // Battle seconds a movie may run past its length (its delays) before its
    // watchdog ends it; time spent waiting for the player is not counted.
    static constexpr float kWatchdogGrace = 60.0f;

private:
    int m_id = 0;
    // Stored and copied; no behaviour of the movies depends on it.
    int m_tag = 0;
    // The movie runs alongside the current one.
    bool m_concurrent = false;
    std::string m_scenes;
    std::vector<std::unique_ptr<CMovieClip>> m_clips;
    int m_currentClip = 0;
    // Dropped unplayed when it becomes the current movie.
    bool m_fast = false;
    // Battle time played, and the movie's length, taken at its first tick.
    float m_watchTime = 0.0f;
    float m_length = 0.0f;

public:
    explicit CMovieInfo(int id = 0) : m_id(id) {}
    ~CMovieInfo() override;
    CMovieInfo(const CMovieInfo&) = delete;
    CMovieInfo& operator=(const CMovieInfo&) = delete;

    // Id, tag, concurrent flag, scenes and a clone of every clip in order.
    std::unique_ptr<CMovieInfo> Clone() const;
    // Appends the clip and makes this its movie; returns the clip.
    CMovieClip* AddClip(std::unique_ptr<CMovieClip> clip);
    // A new clip (no scene, index 0, not recorded) appended to the movie.
    CMovieClip* NewClip(bool continuous, float delay);
    // Removes (and deletes) every occurrence of the clip; answers how many.
    int RemoveClip(const CMovieClip* clip);
    // Removes (and deletes) the clips whose recorded flag equals the value.
    int RemoveClips(bool recorded);
    // Every action of every clip bound to a host, in clip and action order.
    void CollectHostActions(std::vector<CMovieAction*>& out) const;
    // Ascending by index; clips of equal index keep no particular order.
    void SortClipsByIndex();

    int GetNodeKind() const override { return kKindMovie; }
    std::string GetAttributes() const override;
    // The movie element with its clips, for diagnostics.
    std::string ToXml() const override;
    // Ticks the current clip; a finished continuous clip lets the next one
    // run in the same frame, any other waits for the next frame. Finished
    // once the clip index is past the last clip, or, with a log line, when
    // it outlasts its length by kWatchdogGrace (an action that never ends).
    void Tick(float dt, const IMovieStage& stage);

    int GetCurrentClip() const { return m_currentClip; }
    void SetFast(bool fast) { m_fast = fast; }
    bool IsFast() const { return m_fast; }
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
