/*
 * Turns a node name into a movie action through one table, kRows, whose rows hold a creator for
 * definition elements, one for records, or both. Definition elements come in through
 * MakeMovieActionFromXml, which RegisterMovieActions installs as the default creator. Clip records
 * make their round trip through WriteClipArgs and ReadClipArgs, with CMovieRecord converting each
 * action's values on the way. A name without the needed creator gives null, and the functions that
 * add to a clip then leave it unchanged.
 */
#include "movie/MovieActionFactory.h"

#include <cstring>

#include "CMovieRecord.h"
#include "Game.pb.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CMovieInfo.h"
#include "movie/CMovieActionTouch.h"
#include "movie/CMovieActionsMap.h"
#include "movie/CMovieActionsShow.h"
#include "ports/IMovieHooks.h"

namespace pb = Game::ProtoBuf;

namespace {

using FromXml = std::unique_ptr<CMovieAction> (*)(const CXmlNode&);
using FromArgs = std::unique_ptr<CMovieAction> (*)(const pb::MovieActionArgs&);

// Instantiated for the classes that kRows names with it, so a class needs a constructor from
// CXmlNode just when its row says Xml<T>. The same holds for Args<T> and MovieActionArgs.
template <typename T>
std::unique_ptr<CMovieAction> Xml(const CXmlNode& element) {
    return std::make_unique<T>(element);
}

template <typename T>
std::unique_ptr<CMovieAction> Args(const pb::MovieActionArgs& args) {
    return std::make_unique<T>(args);
}

struct SActionRow {
    const char* node;
    FromXml fromXml;    // null: not made from the definition file
    FromArgs fromArgs;  // null: no record form
};

// Names must be unique, because FindRow stops at the first match and a second row of the same name
// would never be reached. A class without one of the two constructors takes nullptr in that
// column.
const SActionRow kRows[] = {
    {CMovieActionNone::kNode, Xml<CMovieActionNone>, nullptr},
    {CMovieActionRefresh::kNode, Xml<CMovieActionRefresh>, Args<CMovieActionRefresh>},
    {CMovieActionTalk::kNode, Xml<CMovieActionTalk>, Args<CMovieActionTalk>},
    {CMovieActionConversation::kNode, Xml<CMovieActionConversation>, nullptr},
    {CMovieActionMusic::kNode, Xml<CMovieActionMusic>, Args<CMovieActionMusic>},
    {CMovieActionSound::kNode, Xml<CMovieActionSound>, Args<CMovieActionSound>},
    {CMovieActionEffect::kNode, Xml<CMovieActionEffect>, Args<CMovieActionEffect>},
    {CMovieActionTouch::kNode, Xml<CMovieActionTouch>, nullptr},
    {CMovieActionAlert::kNode, Xml<CMovieActionAlert>, nullptr},
    {CMovieActionInvoke::kNode, Xml<CMovieActionInvoke>, nullptr},
    {CMovieActionWait::kNode, Xml<CMovieActionWait>, nullptr},
    {CMovieActionEnter::kNode, Xml<CMovieActionEnter>, nullptr},
    {CMovieActionGuide::kNode, Xml<CMovieActionGuide>, nullptr},
    {CMovieActionCameraMoveto::kNode, Xml<CMovieActionCameraMoveto>, Args<CMovieActionCameraMoveto>},
    {CMovieActionCameraVib::kNode, Xml<CMovieActionCameraVib>, Args<CMovieActionCameraVib>},
    {CMovieActionCameraLock::kNode, Xml<CMovieActionCameraLock>, nullptr},
    {CMovieActionAreaHighlight::kNode, Xml<CMovieActionAreaHighlight>, nullptr},
    {CMovieActionAreaPrompt::kNode, Xml<CMovieActionAreaPrompt>, Args<CMovieActionAreaPrompt>},
    {CMovieActionAreaUpdate::kNode, nullptr, Args<CMovieActionAreaUpdate>},
    {CMovieActionLegionShow::kNode, Xml<CMovieActionLegionShow>, Args<CMovieActionLegionShow>},
    {CMovieActionLegionHide::kNode, Xml<CMovieActionLegionHide>, Args<CMovieActionLegionHide>},
    {CMovieActionLegionFade::kNode, Xml<CMovieActionLegionFade>, nullptr},
    {CMovieActionLegionTurn::kNode, Xml<CMovieActionLegionTurn>, Args<CMovieActionLegionTurn>},
    {CMovieActionLegionMoveto::kNode, Xml<CMovieActionLegionMoveto>, Args<CMovieActionLegionMoveto>},
    {CMovieActionLegionMoveby::kNode, Xml<CMovieActionLegionMoveby>, Args<CMovieActionLegionMoveby>},
    {CMovieActionLegionAnimate::kNode, Xml<CMovieActionLegionAnimate>, Args<CMovieActionLegionAnimate>},
    {CMovieActionLegionPrompt::kNode, Xml<CMovieActionLegionPrompt>, Args<CMovieActionLegionPrompt>},
    {CMovieActionLegionMark::kNode, Xml<CMovieActionLegionMark>, Args<CMovieActionLegionMark>},
    {CMovieActionLegionUpdate::kNode, nullptr, Args<CMovieActionLegionUpdate>},
    {CMovieActionElementScroll::kNode, Xml<CMovieActionElementScroll>, nullptr},
};

// Exact, case-sensitive scan in table order; node must not be null, because strcmp reads it.
const SActionRow* FindRow(const char* node) {
    for (const SActionRow& row : kRows) {
        if (std::strcmp(row.node, node) == 0) return &row;
    }
    return nullptr;
}

}  // namespace

std::vector<const char*> GetXmlActionNodes() {
    std::vector<const char*> nodes;
    for (const SActionRow& row : kRows) {
        // Leaves out rows made from records alone, such as CMovieActionAreaUpdate. The pointers
        // are the table's own, so the caller frees nothing.
        if (row.fromXml != nullptr) nodes.push_back(row.node);
    }
    return nodes;
}

std::unique_ptr<CMovieAction> MakeMovieActionFromXml(const char* node, const CXmlNode& element) {
    const SActionRow* row = FindRow(node);
    // Null covers two cases: no row has the name, or the row has no element creator. Without the
    // second test a record-only name in a definition would call a null function pointer.
    return row != nullptr && row->fromXml != nullptr ? row->fromXml(element) : nullptr;
}

CMovieAction* CreateMovieActionFromXml(CMovieClip& clip, const CXmlNode& element) {
    std::unique_ptr<CMovieAction> action = MakeMovieActionFromXml(element.GetName(), element);
    if (action == nullptr) return nullptr;
    // Taken before the move, which leaves action empty. The clip owns the object from then on, so
    // callers must not delete the returned pointer.
    CMovieAction* added = action.get();
    clip.AddAction(std::move(action), 0.0f);
    return added;
}

CMovieAction* AddActionFromArgs(CMovieClip& clip, const pb::MovieActionArgs& args) {
    SMovieAction values;
    if (!CMovieRecord::RebuildAction(args, &values)) return nullptr;
    // The name is read from the rebuilt values and not from args, and the creator below gets the
    // same rebuilt values.
    const SActionRow* row = FindRow(values.values.node().c_str());
    if (row == nullptr || row->fromArgs == nullptr) return nullptr;
    std::unique_ptr<CMovieAction> action = row->fromArgs(values.values);
    CMovieAction* added = action.get();
    clip.AddAction(std::move(action), 0.0f);
    return added;
}

// Unlike AddActionFromArgs this skips CMovieRecord::RebuildAction and hands the values straight to
// the creator. The action belongs to the caller and joins no clip.
std::unique_ptr<CMovieAction> MakeMovieActionFromValues(const pb::MovieActionArgs& values) {
    const SActionRow* row = FindRow(values.node().c_str());
    return row != nullptr && row->fromArgs != nullptr ? row->fromArgs(values) : nullptr;
}

void RegisterMovieActions() { CMovieDefinitions::SetDefaultActionCreator(MakeMovieActionFromXml); }

void WriteActionArgs(const CMovieAction& action, pb::MovieActionArgs* args) {
    SMovieAction values;
    values.values.set_delay(action.GetDelay());
    action.WriteOwnArgs(&values.values);
    // The base follows the action's class, not its node name, so a new subclass of either kind is
    // covered without a change here. An action of neither kind keeps the default base of
    // SMovieAction.
    if (dynamic_cast<const CMovieActionArea*>(&action) != nullptr) {
        values.base = EMovieActionBase::Area;
    } else if (dynamic_cast<const CMovieActionLegion*>(&action) != nullptr) {
        values.base = EMovieActionBase::Legion;
    }
    CMovieRecord::WriteAction(values, args);
}

void WriteClipArgs(const CMovieClip& clip, pb::MovieClipArgs* args) {
    // add_actions appends, so a reused message would otherwise keep its earlier actions in front
    // of the new ones.
    args->Clear();
    // A zero delay and a false flag stay unset; ReadClipArgs then reads the fields' defaults.
    if (clip.GetDelay() != 0.0f) args->set_delay(clip.GetDelay());
    if (clip.IsContinuous()) args->set_continuous(true);
    for (const std::unique_ptr<CMovieAction>& action : clip.GetActions())
        WriteActionArgs(*action, args->add_actions());
}

void ReadClipArgs(CMovieClip& clip, const pb::MovieClipArgs& args) {
    clip.SetDelay(args.delay());
    clip.SetContinuous(args.continuous());
    // The null result is ignored, so an action that cannot be rebuilt is skipped and the rest
    // still load. Nothing here removes actions the clip already has.
    for (const pb::MovieActionArgs& action : args.actions()) AddActionFromArgs(clip, action);
}

bool PlayRecordedClips(const std::vector<const CMovieClip*>& clips, IMovieHooks* player) {
    if (clips.empty() || player == nullptr) return false;
    auto movie = std::make_unique<CMovieInfo>(0);
    for (const CMovieClip* clip : clips) {
        // The movie gets clones, so the caller's clips stay its own. Null entries are skipped, and
        // a list holding nothing else still plays a movie without clips and returns true.
        if (clip != nullptr) movie->AddClip(clip->Clone());
    }
    player->Play(std::move(movie));
    return true;
}
