#pragma once

#include <memory>
#include <string>

class CMovieInfo;

// What the screens ask of the movie entity ("Movie"): element hooks fired by
// clicks, the movie of a tutorial guidance, and stopping every movie.
class IMovieHooks {
public:
    virtual ~IMovieHooks() = default;
    // Plays the movie hooked to the element name, if any, and drops the hook;
    // answers the movie started, or null.
    virtual CMovieInfo* FireElementHook(const std::string& elementName) = 0;
    // Queues the movie of the guidance.
    virtual void PlayGuidance(int guidanceId) = 0;
    // Deletes the current, queued and concurrent movies.
    virtual void StopAll() = 0;
    // Takes the movie to play (see CEntityMovie::Play); the base drops it.
    virtual void Play(std::unique_ptr<CMovieInfo> movie);
    // One-shot hooks: the key's movie plays when the game reacts to it.
    virtual void SetFactionHook(int /*factionId*/, int /*movieId*/) {}
    virtual void SetAreaHook(int /*areaId*/, int /*movieId*/) {}
    virtual void SetElementHook(const std::string& /*name*/, int /*movieId*/) {}
    virtual void SetCommandHook(int /*commandType*/, int /*movieId*/) {}
    virtual void SetEmpireCityHook(int /*cityId*/, int /*movieId*/) {}
    // Plays the movie hooked to the command type, once; null when none.
    virtual CMovieInfo* FireCommandHook(int /*commandType*/) { return nullptr; }
    // Holds the current movie (concurrent ones go on).
    virtual void SetPaused(bool /*paused*/) {}
    // A current or concurrent movie is playing.
    virtual bool IsPlaying() const { return false; }
    // The map's taps fire the movies hooked to an area or a faction.
    virtual CMovieInfo* FireAreaHook(int /*areaId*/) { return nullptr; }
    virtual CMovieInfo* FireFactionHook(int /*factionId*/) { return nullptr; }
};
