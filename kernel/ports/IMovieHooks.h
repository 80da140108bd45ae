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
    // The map's taps fire the movies hooked to an area or a faction.
    virtual CMovieInfo* FireAreaHook(int /*areaId*/) { return nullptr; }
    virtual CMovieInfo* FireFactionHook(int /*factionId*/) { return nullptr; }
    // Takes the movie and plays it; without a player it is dropped.
    virtual void Play(std::unique_ptr<CMovieInfo> /*movie*/) {}
};
