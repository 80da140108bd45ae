#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "defs/CMovieNode.h"

class CMovieClip;
class CXmlNode;

namespace Game::ProtoBuf {
class MovieActionArgs;
}

// One action of a movie clip, as a definition keeps it: its node name, the
// attributes common to every action and its clip. The action classes of the
// movie system derive from it and read their own attributes; a plain
// CMovieAction stands for an action whose class is not registered; it
// finishes as soon as it begins, so a movie of such actions still ends.
class CMovieAction : public CMovieNode {
public:
    // Values of the "match-host" binding.
    enum : int8_t { kMatchNone = -1, kMatchSource = 0, kMatchTarget = 1 };

private:
    // The shared node-name text ("talk", "legion-moveto" ...).
    const char* m_node = "";
    float m_delay = 0.0f;
    int8_t m_matchHost = kMatchNone;
    std::string m_matchVar;
    CMovieClip* m_clip = nullptr;
    // Scaled time since the clip began running its actions.
    float m_elapsed = 0.0f;

public:
    explicit CMovieAction(const char* node);
    // Reads "delay", "match-host" ("Source" or "Target", exact) and "match-var".
    CMovieAction(const char* node, const CXmlNode& element);
    ~CMovieAction() override;
    CMovieAction(const CMovieAction&) = delete;
    CMovieAction& operator=(const CMovieAction&) = delete;

    int GetNodeKind() const override { return kKindAction; }
    // The node name and delay; action classes put their own attributes
    // between the two (AppendDelay ends every form).
    std::string GetAttributes() const override;
    std::string ToXml() const override;
    void AppendDelay(std::string& text) const;

    // A new action of the same class and configuration with fresh state.
    virtual std::unique_ptr<CMovieAction> Clone() const;
    // Clone, then the common attributes copied onto the copy; null when the
    // clone is.
    static std::unique_ptr<CMovieAction> Duplicate(const CMovieAction& action);
    // Writes Node and the class's own values into a clip record (actions
    // without a record form write nothing); the record writer adds Delay.
    virtual void WriteOwnArgs(Game::ProtoBuf::MovieActionArgs* /*args*/) const {}

    // One frame: the delay counts scaled time, OnUpdate gets the unscaled dt.
    // A failed Prepare finishes the action without OnBegin or OnEnd; OnEnd
    // runs once, in the frame the action finishes.
    void Tick(float dt, const IMovieStage& stage);

    // Looks up what the action works on; false skips the action.
    virtual bool Prepare() { return true; }
    virtual void OnBegin() { SetFinished(); }
    // dt is unscaled frame time.
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnEnd() {}
    // An action waiting for the player (a talk, a touch) may take as long as
    // the player does; the movie's watchdog does not count that time.
    virtual bool WaitsForPlayer() const { return false; }
    // Ends the action now; one that had begun gets its OnEnd.
    void Abort();

    // Binds a copy made from a template to the source (caster) or target its
    // match-host names, after MapHost on both. True when nothing is to be
    // bound; false when the host is missing or BindHost refuses it.
    bool MatchHost(IMovieHost* source, IMovieHost* target);
    // Replaces a host by the object the action really works on (or null).
    virtual void MapHost(IMovieHost*& /*host*/) {}
    // Takes ids or values from the host; false drops the bound copy.
    virtual bool BindHost(IMovieHost* /*host*/) { return false; }
    // A named value of the host, when match-var is empty or names it.
    bool ReadHostVar(const IMovieHost& host, const std::string& name, int& value) const;

    float GetElapsed() const { return m_elapsed; }
    const char* GetNode() const { return m_node; }
    void SetDelay(float delay) { m_delay = delay; }
    float GetDelay() const { return m_delay; }
    void SetMatchHost(int8_t host) { m_matchHost = host; }
    int8_t GetMatchHost() const { return m_matchHost; }
    void SetMatchVar(const std::string& name) { m_matchVar = name; }
    const std::string& GetMatchVar() const { return m_matchVar; }
    void SetClip(CMovieClip* clip) { m_clip = clip; }
    CMovieClip* GetClip() const { return m_clip; }
};
