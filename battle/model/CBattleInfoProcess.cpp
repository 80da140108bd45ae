/*
 * Creates the battle's process movie on first use and keeps it.
 */
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"

CMovieInfo& CBattleInfo::GetProcessMovie() {
    if (m_processMovie == nullptr) m_processMovie = std::make_unique<CMovieInfo>(0);
    return *m_processMovie;
}
