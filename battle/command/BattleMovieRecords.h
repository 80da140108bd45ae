#pragma once

#include <memory>

#include "Game.pb.h"
#include "defs/CMovieAction.h"

// A movie action built by a command from its record: the node name and the
// values of MovieActionArgs. It stands in for a recorded node that has no
// action class of its own and finishes as soon as it begins, so the movie it
// is part of still ends.
class CMovieActionRecord final : public CMovieAction {
    Game::ProtoBuf::MovieActionArgs m_values;

public:
    // The node must be one of the recorded kinds (CreateRecordedAction checks).
    CMovieActionRecord(const char* node, const Game::ProtoBuf::MovieActionArgs& values);
    std::unique_ptr<CMovieAction> Clone() const override;
    const Game::ProtoBuf::MovieActionArgs& GetValues() const { return m_values; }
};

// The action of a record with its delay, of its node's own class (so the
// movie shows it); null when the node names no recorded kind.
std::unique_ptr<CMovieAction> CreateRecordedAction(const Game::ProtoBuf::MovieActionArgs& values);
