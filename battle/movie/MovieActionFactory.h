#pragma once

#include <memory>
#include <vector>

class CMovieAction;
class CMovieClip;
class CXmlNode;
class IMovieHooks;

namespace Game::ProtoBuf {
class MovieActionArgs;
class MovieClipArgs;
}  // namespace Game::ProtoBuf

// The two factories of movie actions (a definition element, a clip record)
// and the clip records' round trip. One row per node name holds both
// creators, so a definition and a record build the same classes.

// The action of a node name from its element; null for a name without one.
std::unique_ptr<CMovieAction> MakeMovieActionFromXml(const char* node, const CXmlNode& element);
// The nodes built from definition elements, in the factory's order; the
// definition reader's own name list must hold exactly these.
std::vector<const char*> GetXmlActionNodes();
// Builds the element's action and adds it to the clip (its own delay kept);
// null and nothing added for an unknown name.
CMovieAction* CreateMovieActionFromXml(CMovieClip& clip, const CXmlNode& element);
// Builds the record's action and adds it; null for a Node without a record form.
CMovieAction* AddActionFromArgs(CMovieClip& clip, const Game::ProtoBuf::MovieActionArgs& args);
// The action of its node's own class from the values a command writes (Node
// set, not packed); null for a node without a record form.
std::unique_ptr<CMovieAction> MakeMovieActionFromValues(const Game::ProtoBuf::MovieActionArgs& values);
// Makes every definition file read from now on build these classes.
void RegisterMovieActions();

// Delay when not 0, Node and the action's fields that differ from their
// defaults; actions without a record form keep only Delay (and their area
// or legion id).
void WriteActionArgs(const CMovieAction& action, Game::ProtoBuf::MovieActionArgs* args);
void WriteClipArgs(const CMovieClip& clip, Game::ProtoBuf::MovieClipArgs* args);
// Delay, the continuous flag and every action with a record form, in order.
void ReadClipArgs(CMovieClip& clip, const Game::ProtoBuf::MovieClipArgs& args);

// A new movie of copies of the clips, handed to the player; false (nothing
// played) for an empty list or no player.
bool PlayRecordedClips(const std::vector<const CMovieClip*>& clips, IMovieHooks* player);
