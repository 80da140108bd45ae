#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "IEntity.h"
#include "defs/CMovieInfo.h"
#include "defs/CMovieNode.h"
#include "ports/IMovieHooks.h"

// The entity "Movie": owns and plays every movie handed to it. One movie is
// current, later ones wait in order, concurrent ones run alongside (also
// while paused). Touch actions leave one-shot hooks from which follow-up
// movies start when the game reacts to that touch.
class CEntityMovie : public IEntity, public IMovieHooks, public IMovieStage {
public:
    using FinishedCallback = std::function<void(CMovieInfo*)>;
    // The template of a movie id, or null.
    using TemplateLookup = std::function<const CMovieInfo*(int)>;
    using SpeedFactor = std::function<float()>;

private:
    std::unique_ptr<CMovieInfo> m_current;
    std::deque<std::unique_ptr<CMovieInfo>> m_queue;
    std::vector<std::unique_ptr<CMovieInfo>> m_concurrent;
    bool m_paused = false;
    // Set while movies are ticked: a stop asked for then waits for the end of
    // the frame, so no movie is deleted under its own running action.
    bool m_ticking = false;
    bool m_stopPending = false;
    FinishedCallback m_onFinished;
    TemplateLookup m_templates;
    SpeedFactor m_speedFactor;

    std::unordered_map<int, int> m_factionHooks;
    std::unordered_map<int, int> m_areaHooks;
    std::unordered_map<std::string, int> m_elementHooks;
    std::unordered_map<int, int> m_commandHooks;
    std::unordered_map<int, int> m_empireCityHooks;

public:
    CEntityMovie();
    ~CEntityMovie() override;

    // Without a lookup set, templates come from the kernel's movie table.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Takes the movie: concurrent ones join the concurrent list; any other
    // becomes current when none is, else waits in the queue.
    void Play(std::unique_ptr<CMovieInfo> movie) override;
    // Deletes queued, current and concurrent movies (no finished callback)
    // and empties every hook table but the empire-city one.
    void StopAll() override;

    // Each fires its hook once: the entry goes, and a copy of the hooked
    // movie's template plays. Answers the new movie, or null.
    CMovieInfo* FireFactionHook(int factionId) override;
    CMovieInfo* FireAreaHook(int areaId) override;
    CMovieInfo* FireElementHook(const std::string& elementName) override;
    CMovieInfo* FireCommandHook(int commandType) override;
    CMovieInfo* FireEmpireCityHook(int cityId);

    void SetFactionHook(int factionId, int movieId) override { m_factionHooks[factionId] = movieId; }
    void SetAreaHook(int areaId, int movieId) override { m_areaHooks[areaId] = movieId; }
    void SetElementHook(const std::string& name, int movieId) override { m_elementHooks[name] = movieId; }
    void SetCommandHook(int commandType, int movieId) override { m_commandHooks[commandType] = movieId; }
    void SetEmpireCityHook(int cityId, int movieId) override { m_empireCityHooks[cityId] = movieId; }

    // Plays a copy of the guidance's movie (the movie of the same id).
    void PlayGuidance(int guidanceId) override;

    float GetGameSpeedFactor() const override;
    bool IsSceneOpen(const std::string& name) const override;

    void SetPaused(bool paused) override { m_paused = paused; }
    bool IsPlaying() const override { return m_current != nullptr || !m_concurrent.empty(); }
    bool IsPaused() const { return m_paused; }
    void SetFinishedCallback(FinishedCallback callback) { m_onFinished = std::move(callback); }
    void SetTemplateLookup(TemplateLookup lookup) { m_templates = std::move(lookup); }
    void SetSpeedFactor(SpeedFactor factor) { m_speedFactor = std::move(factor); }

    CMovieInfo* GetCurrent() const { return m_current.get(); }
    size_t GetQueuedCount() const { return m_queue.size(); }
    size_t GetConcurrentCount() const { return m_concurrent.size(); }
    // Nothing current, queued or concurrent.
    bool IsIdle() const { return m_current == nullptr && m_queue.empty() && m_concurrent.empty(); }

private:
    CMovieInfo* PlayTemplate(int movieId);
    void StopNow();
};
