#pragma once

#include <memory>
#include <string>
#include <vector>

#include "defs/CMovieAction.h"

class CMovieInfo;

// One clip of a movie: a set of actions that run side by side.
class CMovieClip {
    float m_delay = 0.0f;
    CMovieInfo* m_movie = nullptr;
    // When not empty the clip belongs to the scene of that name.
    std::string m_scene;
    // Ordering key of a movie merged with its template.
    int m_index = 0;
    std::vector<std::unique_ptr<CMovieAction>> m_actions;

public:
    CMovieClip() = default;
    virtual ~CMovieClip();
    CMovieClip(const CMovieClip&) = delete;
    CMovieClip& operator=(const CMovieClip&) = delete;

    // Appends the action and makes this its clip; a delay above 0 replaces
    // the action's own. A null action adds nothing and is logged.
    void AddAction(std::unique_ptr<CMovieAction> action, float delay);
    // Same delay, scene and index, and a duplicate of every action in order.
    std::unique_ptr<CMovieClip> Clone() const;

    void SetDelay(float delay) { m_delay = delay; }
    float GetDelay() const { return m_delay; }
    void SetMovie(CMovieInfo* movie) { m_movie = movie; }
    CMovieInfo* GetMovie() const { return m_movie; }
    void SetScene(const std::string& scene) { m_scene = scene; }
    const std::string& GetScene() const { return m_scene; }
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    const std::vector<std::unique_ptr<CMovieAction>>& GetActions() const { return m_actions; }
};
