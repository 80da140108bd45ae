/*
 * Converts movie clips to protobuf records and back, driven by one table that lists the action
 * fields stored for each node name. Writing and rebuilding walk the same list through protobuf
 * reflection, so a field missing from a kind's row is dropped in both directions. Node and delay
 * are handled outside the table. Writing leaves out values equal to the schema default and
 * rebuilding copies only fields that are present, so an omitted value reads back as that default.
 */
#include "CMovieRecord.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace pb = Game::ProtoBuf;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

using A = pb::MovieActionArgs;

// Taking a field out of a row loses it from new files and ignores it in old ones. A field added to
// a row must be an int32, float, bool or string, the types that the two helpers below handle.
// FindKind returns the first match, so a node name must stay unique.
const std::vector<SMovieActionKind> kKinds = {
    {"refresh", {A::kLevelFieldNumber, A::kLazyFieldNumber, A::kAreaIdFieldNumber, A::kLegionIdFieldNumber}},
    {"talk", {A::kTextFieldNumber, A::kContentIdFieldNumber, A::kGeneralIdFieldNumber, A::kRightFieldNumber}},
    {"music", {A::kSrcFieldNumber, A::kLoopFieldNumber}},
    {"sound", {A::kSrcFieldNumber}},
    {"effect",
     {A::kNameFieldNumber, A::kAnimTypeFieldNumber, A::kMatchDirFieldNumber, A::kSpeedFieldNumber,
      A::kZorderFieldNumber, A::kAreaIdFieldNumber, A::kLegionIdFieldNumber, A::kXFieldNumber,
      A::kYFieldNumber, A::kAwaitFieldNumber}},
    {"camera-moveto",
     {A::kAreaIdFieldNumber, A::kLegionIdFieldNumber, A::kFocusFieldNumber, A::kXFieldNumber,
      A::kYFieldNumber, A::kScaleFieldNumber}},
    {"camera-vib", {A::kRangeFieldNumber, A::kSpeedFieldNumber, A::kCountFieldNumber}},
    {"area-prompt",
     {A::kAreaIdFieldNumber, A::kColorFieldNumber, A::kDistanceFieldNumber, A::kIconFieldNumber,
      A::kTextFieldNumber, A::kNumberFieldNumber}},
    {"area-update", {A::kAreaIdFieldNumber, A::kFactionIdFieldNumber, A::kStrengthFieldNumber}},
    {"legion-show", {A::kLegionIdFieldNumber, A::kTopmostFieldNumber}},
    {"legion-hide", {A::kLegionIdFieldNumber}},
    {"legion-turn", {A::kLegionIdFieldNumber, A::kDirFieldNumber}},
    {"legion-moveto",
     {A::kLegionIdFieldNumber, A::kSpeedFieldNumber, A::kAreaIdFieldNumber, A::kXFieldNumber,
      A::kYFieldNumber, A::kAnimatedBeginFieldNumber, A::kAnimatedEndFieldNumber, A::kAutoTurnFieldNumber,
      A::kCameraFollowFieldNumber}},
    {"legion-moveby",
     {A::kLegionIdFieldNumber, A::kSpeedFieldNumber, A::kXFieldNumber, A::kYFieldNumber,
      A::kAnimatedBeginFieldNumber, A::kAnimatedEndFieldNumber, A::kAutoTurnFieldNumber,
      A::kCameraFollowFieldNumber}},
    {"legion-animate", {A::kLegionIdFieldNumber, A::kAnimTypeFieldNumber}},
    {"legion-prompt",
     {A::kLegionIdFieldNumber, A::kColorFieldNumber, A::kDistanceFieldNumber, A::kIconFieldNumber,
      A::kTextFieldNumber, A::kNumberFieldNumber}},
    {"legion-mark", {A::kLegionIdFieldNumber, A::kMarkFieldNumber}},
    {"legion-update",
     {A::kLegionIdFieldNumber, A::kAreaIdFieldNumber, A::kStrengthFieldNumber, A::kMoraleFieldNumber}},
};

// Compares values, not presence: a field explicitly set to its default counts as unchanged. For a
// bool that defaults to true, only false differs.
bool DiffersFromDefault(const Message& message, const FieldDescriptor* field) {
    const Reflection* r = message.GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return r->GetInt32(message, field) != field->default_value_int32();
        case FieldDescriptor::CPPTYPE_FLOAT:
            return r->GetFloat(message, field) != field->default_value_float();
        case FieldDescriptor::CPPTYPE_BOOL:
            return r->GetBool(message, field) != field->default_value_bool();
        case FieldDescriptor::CPPTYPE_STRING:
            return r->GetString(message, field) != field->default_value_string();
        default:
            return false;  // MovieActionArgs holds no other kind of field
    }
}

// Setting marks the field as present in the target even if the source never had it, so the callers
// test the field first. The reflection object of the source also writes the target, so both must
// be of the same message type.
void CopyField(const Message& from, const FieldDescriptor* field, Message* to) {
    const Reflection* r = from.GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            r->SetInt32(to, field, r->GetInt32(from, field));
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            r->SetFloat(to, field, r->GetFloat(from, field));
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            r->SetBool(to, field, r->GetBool(from, field));
            break;
        case FieldDescriptor::CPPTYPE_STRING:
            r->SetString(to, field, r->GetString(from, field));
            break;
        default:
            break;
    }
}

}  // namespace

const std::vector<SMovieActionKind>& CMovieRecord::GetKinds() { return kKinds; }

// The pointer leads into the constant table and must not be freed. An empty node name matches no
// row.
const SMovieActionKind* CMovieRecord::FindKind(const std::string& node) {
    for (const SMovieActionKind& kind : kKinds) {
        if (node == kind.node) return &kind;
    }
    return nullptr;
}

void CMovieRecord::WriteAction(const SMovieAction& action, pb::MovieActionArgs* record) {
    const pb::MovieActionArgs& values = action.values;
    // The record must not be the action's own values message, which would be emptied here before
    // it is read.
    record->Clear();
    // Written ahead of the kind lookup, so an action of an unlisted kind keeps its delay too.
    if (values.delay() != 0.0f) record->set_delay(values.delay());

    const SMovieActionKind* kind = FindKind(values.node());
    if (kind == nullptr) {
        // With no kind there is no node to store; besides the delay, only the id that the base
        // selects remains. An area action with area 7 and delay 0.5 is stored as just those two
        // values, and RebuildAction later refuses that record.
        if (action.base == EMovieActionBase::Area && values.areaid() != 0)
            record->set_areaid(values.areaid());
        if (action.base == EMovieActionBase::Legion && values.legionid() != 0) {
            record->set_legionid(values.legionid());
        }
        return;
    }
    record->set_node(kind->node);
    const auto* descriptor = pb::MovieActionArgs::descriptor();
    for (int number : kind->fields) {
        const FieldDescriptor* field = descriptor->FindFieldByNumber(number);
        // Only fields in the row are looked at: a "sound" action stores its source, and a loop
        // value set on it is not written.
        if (DiffersFromDefault(values, field)) CopyField(values, field, record);
    }
}

bool CMovieRecord::RebuildAction(const pb::MovieActionArgs& record, SMovieAction* action) {
    const SMovieActionKind* kind = FindKind(record.node());
    // Records that WriteAction stored without a node end here too.
    if (kind == nullptr) return false;

    pb::MovieActionArgs values;
    values.set_node(kind->node);
    if (record.has_delay()) values.set_delay(record.delay());
    const Reflection* r = record.GetReflection();
    const auto* descriptor = pb::MovieActionArgs::descriptor();
    for (int number : kind->fields) {
        const FieldDescriptor* field = descriptor->FindFieldByNumber(number);
        // Presence decides here, not the value. A field the file left out stays unset, so one that
        // defaults to true reads as true again. A stored field outside the row is ignored.
        if (r->HasField(record, field)) CopyField(record, field, &values);
    }
    // The new values replace all earlier ones, so nothing from a previous use of the action
    // remains.
    action->values = std::move(values);
    // The base is not part of the record. Writing the action again loses nothing by it, because
    // WriteAction looks at the base only for kinds it cannot find.
    action->base = EMovieActionBase::Plain;
    return true;
}

void CMovieRecord::WriteClip(const SMovieClip& clip, pb::MovieClipArgs* record) {
    record->Clear();
    if (clip.delay != 0.0f) record->set_delay(clip.delay);
    if (clip.continuous) record->set_continuous(true);
    // Each action gets a record, even one of an unlisted kind, so the record can hold more actions
    // than RebuildClip gives back.
    for (const SMovieAction& action : clip.actions) WriteAction(action, record->add_actions());
}

void CMovieRecord::RebuildClip(const pb::MovieClipArgs& record, SMovieClip* clip) {
    clip->delay = record.delay();
    clip->continuous = record.continuous();
    // Lets a clip object be reused without keeping its former actions.
    clip->actions.clear();
    for (const pb::MovieActionArgs& actionRecord : record.actions()) {
        SMovieAction action;
        // Skipped records leave no gap: "talk", an unknown node and "music" give a clip of two
        // actions, so positions in the clip can differ from those in the record.
        if (RebuildAction(actionRecord, &action)) clip->actions.push_back(std::move(action));
    }
}
