#pragma once

#include <string>
#include <vector>

#include "Game.pb.h"

// What one stored movie action kind keeps: the node name written to Node and
// the MovieActionArgs field numbers it stores besides Node and Delay.
struct SMovieActionKind {
    const char* node = nullptr;
    std::vector<int> fields;
};

// Base of an action whose kind stores no Node: area and legion actions still
// keep their AreaId or LegionId with the Delay.
enum class EMovieActionBase { Plain, Area, Legion };

// An action's values as the movie system hands them over or gets them back.
// `values.Node()` is the action's node name; every other field holds a value
// of the action (absent fields are the defaults).
struct SMovieAction {
    Game::ProtoBuf::MovieActionArgs values;
    EMovieActionBase base = EMovieActionBase::Plain;
};

struct SMovieClip {
    float delay = 0.0f;
    bool continuous = false;
    std::vector<SMovieAction> actions;
};

// Writes movie clips into MovieClipArgs records and rebuilds them by the
// Node of each action. A field is written only when it differs from its
// schema default (so the three fields that default to true only when false).
class CMovieRecord {
public:
    // The stored kinds, in table order.
    static const std::vector<SMovieActionKind>& GetKinds();
    // The kind whose node name is exactly `node` (case-sensitive); null for
    // every kind that stores no Node.
    static const SMovieActionKind* FindKind(const std::string& node);

    static void WriteAction(const SMovieAction& action, Game::ProtoBuf::MovieActionArgs* record);
    // False, leaving `action` alone, when the record's Node names no stored kind.
    static bool RebuildAction(const Game::ProtoBuf::MovieActionArgs& record, SMovieAction* action);

    static void WriteClip(const SMovieClip& clip, Game::ProtoBuf::MovieClipArgs* record);
    // Actions that cannot be rebuilt are left out; the clip keeps its delay
    // and flag whatever its actions hold.
    static void RebuildClip(const Game::ProtoBuf::MovieClipArgs& record, SMovieClip* clip);
};
