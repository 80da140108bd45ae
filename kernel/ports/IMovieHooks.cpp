/*
 * Defines the default Play here because destroying the movie needs CMovieInfo complete.
 */
#include "ports/IMovieHooks.h"

#include "defs/CMovieInfo.h"

void IMovieHooks::Play(std::unique_ptr<CMovieInfo> /*movie*/) {}
