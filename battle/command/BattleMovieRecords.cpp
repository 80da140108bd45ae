/*
 * Turns recorded values back into a movie action, with a plain record holder as the fallback for
 * nodes that have no action class of their own.
 */
#include "command/BattleMovieRecords.h"

#include "CMovieRecord.h"
#include "movie/MovieActionFactory.h"

CMovieActionRecord::CMovieActionRecord(const char* node, const Game::ProtoBuf::MovieActionArgs& values)
    : CMovieAction(node), m_values(values) {}

std::unique_ptr<CMovieAction> CMovieActionRecord::Clone() const {
    return std::make_unique<CMovieActionRecord>(GetNode(), m_values);
}

std::unique_ptr<CMovieAction> CreateRecordedAction(const Game::ProtoBuf::MovieActionArgs& values) {
    const SMovieActionKind* kind = CMovieRecord::FindKind(values.node());
    if (kind == nullptr) return nullptr;
    // A null result is no error here: the node is a known kind, so its values are kept in a
    // CMovieActionRecord instead.
    if (std::unique_ptr<CMovieAction> own = MakeMovieActionFromValues(values)) {
        own->SetDelay(values.delay());
        return own;
    }
    auto action = std::make_unique<CMovieActionRecord>(kind->node, values);
    action->SetDelay(values.delay());
    return action;
}
