#pragma once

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
};
