#pragma once

#include <string>

// What a playing movie asks of the game around it: the battle's animation
// speed factor, which scales every delay, and whether a screen is open.
class IMovieStage {
public:
    virtual ~IMovieStage() = default;
    virtual float GetGameSpeedFactor() const = 0;
    virtual bool IsSceneOpen(const std::string& name) const = 0;
};

// An object a template action can be bound to (the caster or a target of a
// skill or buff): its id and its table of named integer values.
class IMovieHost {
public:
    virtual ~IMovieHost() = default;
    virtual int GetHostId() const = 0;
    // False when the object has no value of that name.
    virtual bool FindNamedValue(const std::string& name, int& value) const = 0;
};

// Root of movies, clips and actions: each goes new -> started -> finished,
// once; a replay uses a fresh copy.
class CMovieNode {
public:
    enum : int { kKindMovie = 0, kKindClip = 1, kKindAction = 2 };

protected:
    bool m_started = false;
    bool m_finished = false;

public:
    virtual ~CMovieNode() = default;
    virtual int GetNodeKind() const = 0;
    // The node name and its attributes in definition syntax.
    virtual std::string GetAttributes() const = 0;
    virtual std::string ToXml() const = 0;

    // Appends ` name="value"`.
    static void AppendAttribute(std::string& text, const char* name, const std::string& value);
    static void AppendAttribute(std::string& text, const char* name, int value);
    // Formatted with "%g".
    static void AppendAttribute(std::string& text, const char* name, float value);

    bool IsStarted() const { return m_started; }
    bool IsFinished() const { return m_finished; }
    void SetFinished() { m_finished = true; }
};
