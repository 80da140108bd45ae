/*
 * Keeps the one shared port table, created on first use with empty ports.
 */
#include "movie/MoviePorts.h"

CBattleInfo* SMovieWorld::GetBattle() const { return battle != nullptr ? battle->GetBattle() : nullptr; }

SMovieWorld& MovieWorld() {
    static SMovieWorld world;
    return world;
}
