#pragma once

#include <memory>
#include <string>
#include <vector>

#include "defs/CMovieAction.h"

class CMovieInfo;

// One clip of a movie: a set of actions that run side by side.
class CMovieClip : public CMovieNode {
    float m_delay = 0.0f;
    // Scaled time since the clip started.
    float m_elapsed = 0.0f;
    CMovieInfo* m_movie = nullptr;
    // When not empty the clip belongs to the scene of that name.
    std::string m_scene;
    // Ordering key of a movie merged with its template.
    int m_index = 0;
    // When the clip finishes the next one starts in the same frame.
    bool m_continuous = false;
    // Part of a recorded march or attack of the battle's process movie.
    bool m_recorded = false;
    std::vector<std::unique_ptr<CMovieAction>> m_actions;

public:
    CMovieClip() = default;
    ~CMovieClip() override;
    CMovieClip(const CMovieClip&) = delete;
    CMovieClip& operator=(const CMovieClip&) = delete;

    // Appends the action and makes this its clip; a delay above 0 replaces
    // the action's own. A null action adds nothing and is logged.
    void AddAction(std::unique_ptr<CMovieAction> action, float delay);
    // Removes (and deletes) every occurrence of the action; answers how many.
    int RemoveAction(const CMovieAction* action);
    // Same delay, continuous flag, scene and index (not recorded), and a
    // duplicate of every action in order.
    std::unique_ptr<CMovieClip> Clone() const;

    int GetNodeKind() const override { return kKindClip; }
    std::string GetAttributes() const override;
    // The clip element with one line per action.
    std::string ToXml() const override;
    // Ends at once when its scene is named and not open (checked every frame,
    // also while waiting); else, once its delay has passed in scaled time,
    // ticks every action and finishes when all are finished.
    void Tick(float dt, const IMovieStage& stage);

    // The clip's delay and its longest action delay, in battle time.
    float GetLength() const;
    // An action of it has begun, is not finished and waits for the player.
    bool IsWaitingForPlayer() const;
    // Ends every action (see CMovieAction::Abort) and the clip.
    void Abort();

    float GetElapsed() const { return m_elapsed; }
    void SetContinuous(bool continuous) { m_continuous = continuous; }
    bool IsContinuous() const { return m_continuous; }
    void SetRecorded(bool recorded) { m_recorded = recorded; }
    bool IsRecorded() const { return m_recorded; }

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
