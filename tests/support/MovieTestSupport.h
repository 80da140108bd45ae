#pragma once

#include <set>
#include <string>
#include <vector>

#include "defs/CMovieAction.h"
#include "defs/CMovieNode.h"

// A stage with a settable speed factor and set of open screens.
class CFakeMovieStage : public IMovieStage {
public:
    float factor = 1.0f;
    std::set<std::string> openScenes;

    float GetGameSpeedFactor() const override { return factor; }
    bool IsSceneOpen(const std::string& name) const override { return openScenes.count(name) != 0; }
};

// What recording actions report, in order, with the fake clock's time.
struct SMovieSink {
    double now = 0.0;
    std::vector<std::string> events;
    std::vector<float> updates;  // the dt of every OnUpdate

    void Note(const std::string& name, const char* what) { events.push_back(name + ":" + what); }
};

// An action that writes its steps into a sink. It runs for `frames` updates
// after beginning (0: finishes in OnBegin); `prepares` false skips it.
class CRecordingAction : public CMovieAction {
    SMovieSink* m_sink;
    std::string m_name;
    int m_frames;
    bool m_prepares;
    int m_seen = 0;

public:
    double beganAt = -1.0;

    CRecordingAction(SMovieSink* sink, std::string name, float delay = 0.0f, int frames = 0, bool prepares = true)
        : CMovieAction("record"), m_sink(sink), m_name(std::move(name)), m_frames(frames), m_prepares(prepares) {
        SetDelay(delay);
    }
    std::unique_ptr<CMovieAction> Clone() const override {
        return std::make_unique<CRecordingAction>(m_sink, m_name, 0.0f, m_frames, m_prepares);
    }
    bool Prepare() override {
        m_sink->Note(m_name, "prepare");
        return m_prepares;
    }
    void OnBegin() override {
        beganAt = m_sink->now;
        m_sink->Note(m_name, "begin");
        if (m_frames == 0) SetFinished();
    }
    void OnUpdate(float dt) override {
        m_sink->updates.push_back(dt);
        m_sink->Note(m_name, "update");
        if (++m_seen >= m_frames) SetFinished();
    }
    void OnEnd() override { m_sink->Note(m_name, "end"); }
};
