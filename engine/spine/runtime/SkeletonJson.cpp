/*
 * Turns JSON text, from memory or from a file, into a SkeletonData. SkeletonJson gets the text and
 * parses it into a document, then a short-lived Reader walks that document and fills the data
 * section by section. The order is fixed, since later sections refer to earlier ones by name or
 * index: bones, slots, skins, events, animations. On damage a helper calls Reader::Fail, its
 * callers stop, and SkeletonJson copies the message to m_error and hands back fresh, empty data.
 * Unknown attachment types, unknown timelines and images absent from the atlas are only logged and
 * skipped.
 */
#include "spine/runtime/SkeletonJson.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "base/knLog.h"
#include "json/JsonUtils.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/Atlas.h"
#include "spine/runtime/Attachment.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/Skin.h"
#include "spine/runtime/SpineExtension.h"

namespace spine {

namespace {

using Value = rapidjson::Value;

// Gives a reference, so the getters below always have a value to test. They check its type first
// and treat a wrong type like an absent member: both give the fallback.
const Value& Member(const Value& object, const char* name) { return JsonFindMember(object, name); }

float GetFloat(const Value& object, const char* name, float fallback) {
    const Value& value = Member(object, name);
    return value.IsNumber() ? value.GetFloat() : fallback;
}

// A number as an int; out-of-range values give the fallback.
int ToInt(double value, int fallback) {
    // Casting a double outside the int range is undefined behaviour, so the range is tested first.
    // NaN fails the comparisons and gives the fallback too. The fraction is cut off: 2.9 becomes
    // 2.
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int>(value) : fallback;
}

// Also takes whole numbers written with a fraction: 3 is read directly, while 3.0 is no int to
// rapidjson and goes through ToInt.
int GetInt(const Value& object, const char* name, int fallback) {
    const Value& value = Member(object, name);
    return value.IsInt() ? value.GetInt() : value.IsNumber() ? ToInt(value.GetDouble(), fallback) : fallback;
}

bool GetBool(const Value& object, const char* name, bool fallback) {
    const Value& value = Member(object, name);
    return value.IsBool() ? value.GetBool() : fallback;
}

// The pointer belongs to the JSON document or is the caller's fallback, so copy it into a String
// to keep it. A nullptr fallback lets the caller tell an absent member from a given one.
const char* GetString(const Value& object, const char* name, const char* fallback) {
    const Value& value = Member(object, name);
    return value.IsString() ? value.GetString() : fallback;
}

// Replaces what out held. On false, out may hold the numbers before the bad item and must not be
// used. An empty array is valid.
bool ReadFloats(const Value& array, std::vector<float>& out, float scale = 1.0f) {
    out.clear();
    if (!array.IsArray()) return false;
    out.reserve(array.Size());
    for (const Value& item : array.GetArray()) {
        if (!item.IsNumber()) return false;
        out.push_back(item.GetFloat() * scale);
    }
    return true;
}

struct NamedBlend {
    const char* name;
    BlendMode mode;
};
// ReadSlots compares these names exactly; a name not listed leaves the slot at BlendMode::Normal.
constexpr NamedBlend kBlendModes[] = {{"normal", BlendMode::Normal},
                                      {"additive", BlendMode::Additive},
                                      {"multiply", BlendMode::Multiply},
                                      {"screen", BlendMode::Screen}};

struct NamedColorKind {
    const char* name;
    ColorTimeline::Kind kind;
};
// rgba and color lead to the same kind. The kind decides how many channels a key has and which
// JSON members they come from, so a new kind also needs handling in the colour lambda of
// ReadAnimation.
constexpr NamedColorKind kColorTimelines[] = {
    {"rgba", ColorTimeline::kRgba},   {"color", ColorTimeline::kRgba},  {"rgb", ColorTimeline::kRgb},
    {"alpha", ColorTimeline::kAlpha}, {"rgba2", ColorTimeline::kRgba2}, {"rgb2", ColorTimeline::kRgb2}};

// Reads one file's JSON into skeleton data; Fail records the first error.
class Reader {
public:
    // Not owned. May be null: then every region and mesh attachment is skipped with a warning.
    Atlas* atlas = nullptr;
    float scale = 1.0f;
    // Doubles as the failure flag: ReadSkin tests it to tell a damaged attachment from a skipped
    // one.
    String error;
    SkeletonData& data;

    explicit Reader(SkeletonData& skeletonData) : data(skeletonData) {}

    // Returns false so that a bool reader can record the error and leave in one statement.
    bool Fail(const String& message) {
        if (error.empty()) error = message;
        return false;
    }

    bool Read(const Value& root);

private:
    bool ReadBones(const Value& bones);
    bool ReadSlots(const Value& slots);
    bool ReadSkins(const Value& skins);
    bool ReadSkin(const String& name, const Value& bones, const Value& attachments);
    // Null has two meanings: with error empty the attachment is just left out, with error set the
    // file is damaged.
    std::unique_ptr<Attachment> ReadAttachment(const Value& map, const String& name, const SlotData& slot);
    bool ReadVertices(const Value& map, VertexAttachment& attachment, int vertexCount);
    void ReadEvents(const Value& events);
    bool ReadAnimation(const String& name, const Value& map);
    // values fills the channels of one key.
    bool ReadCurveKeys(const Value& keys, CurveTimeline& timeline, int channels,
                       const std::function<void(const Value& key, float* out)>& values, float valueScale,
                       float& duration);
};

bool Reader::Read(const Value& root) {
    if (!root.IsObject()) return Fail("the file holds no JSON object");
    const Value& skeleton = Member(root, "skeleton");
    data.hash = GetString(skeleton, "hash", "");
    data.version = GetString(skeleton, "spine", "");
    data.x = GetFloat(skeleton, "x", 0.0f);
    data.y = GetFloat(skeleton, "y", 0.0f);
    data.width = GetFloat(skeleton, "width", 0.0f);
    data.height = GetFloat(skeleton, "height", 0.0f);

    // The chain stops at the first failure, and its order matters: slots look up bones, skins look
    // up both, and weighted vertices are checked against the number of bones.
    if (!ReadBones(Member(root, "bones")) || !ReadSlots(Member(root, "slots")) ||
        !ReadSkins(Member(root, "skins"))) {
        return false;
    }
    // Must come before the animations, whose event keys look up these events and take their
    // default values.
    ReadEvents(Member(root, "events"));
    const Value& animations = Member(root, "animations");
    if (animations.IsObject()) {
        for (const auto& animation : animations.GetObject()) {
            if (!ReadAnimation(animation.name.GetString(), animation.value)) return false;
        }
    }
    return true;
}

bool Reader::ReadBones(const Value& bones) {
    // A missing section counts as empty, not as damage; the other sections are treated the same
    // way.
    if (!bones.IsArray()) return true;
    for (const Value& map : bones.GetArray()) {
        auto bone = std::make_unique<BoneData>();
        // The index is the position in data.bones. Timelines and weighted vertices refer to bones
        // by it, so the vector must keep its order.
        bone->index = static_cast<int>(data.bones.size());
        bone->name = GetString(map, "name", "");
        if (bone->name.empty()) return Fail("a bone has no name");
        if (const char* parent = GetString(map, "parent", nullptr)) {
            // Searches only the bones read so far, so a parent must stand before its children in
            // the file. This also rules out a bone being its own ancestor.
            bone->parent = data.FindBone(parent);
            if (bone->parent == nullptr) return Fail("parent bone not found: " + String(parent));
        }
        // The scale is for distances only; angles and scale factors do not take it. With scale
        // 0.5, a bone at x 40 with rotation 90 is stored with x 20 and rotation 90.
        bone->length = GetFloat(map, "length", 0.0f) * scale;
        bone->x = GetFloat(map, "x", 0.0f) * scale;
        bone->y = GetFloat(map, "y", 0.0f) * scale;
        bone->rotation = GetFloat(map, "rotation", 0.0f);
        bone->scaleX = GetFloat(map, "scaleX", 1.0f);
        bone->scaleY = GetFloat(map, "scaleY", 1.0f);
        bone->shearX = GetFloat(map, "shearX", 0.0f);
        bone->shearY = GetFloat(map, "shearY", 0.0f);
        const String mode = GetString(map, "transform", "normal");
        // Any other mode keeps the default, Normal, and does not stop the load.
        if (mode == "onlyTranslation") {
            bone->transformMode = TransformMode::OnlyTranslation;
        } else if (mode != "normal") {
            KN_LOG_WARNING("Spine: bone %s: transform \"%s\" is drawn as \"normal\"", bone->name.c_str(),
                           mode.c_str());
        }
        bone->skinRequired = GetBool(map, "skin", false);
        data.bones.push_back(std::move(bone));
    }
    return true;
}

bool Reader::ReadSlots(const Value& slots) {
    if (!slots.IsArray()) return true;
    for (const Value& map : slots.GetArray()) {
        auto slot = std::make_unique<SlotData>();
        slot->index = static_cast<int>(data.slots.size());
        slot->name = GetString(map, "name", "");
        const char* boneName = GetString(map, "bone", "");
        // A slot with no bone member looks up the empty name, which ReadBones never lets in, so it
        // fails here as well.
        slot->boneData = data.FindBone(boneName);
        if (slot->boneData == nullptr) return Fail("slot bone not found: " + String(boneName));
        if (const char* color = GetString(map, "color", nullptr)) slot->color.SetFromHex(color);
        if (const char* dark = GetString(map, "dark", nullptr)) {
            slot->darkColor.a = 1.0f;
            // The result of SetFromHex decides whether the slot counts as having a dark colour.
            slot->hasDarkColor = slot->darkColor.SetFromHex(dark);
        }
        slot->attachmentName = GetString(map, "attachment", "");
        const String blend = GetString(map, "blend", "normal");
        for (const NamedBlend& row : kBlendModes) {
            if (blend == row.name) slot->blendMode = row.mode;
        }
        data.slots.push_back(std::move(slot));
    }
    return true;
}

bool Reader::ReadSkins(const Value& skins) {
    // The array form gives each skin as an object with its name, bones and attachments.
    if (skins.IsArray()) {
        for (const Value& skin : skins.GetArray()) {
            if (!ReadSkin(GetString(skin, "name", ""), Member(skin, "bones"), Member(skin, "attachments"))) {
                return false;
            }
        }
    } else if (skins.IsObject()) {
        // The older form: skin name -> attachments.
        static const Value noBones;
        // noBones is a null value, so ReadSkin skips the bone list.
        for (const auto& skin : skins.GetObject()) {
            if (!ReadSkin(skin.name.GetString(), noBones, skin.value)) return false;
        }
    }
    return true;
}

// Builds the whole skin before it joins data.skins, so a failure halfway drops it with its
// attachments. The attachments are nested: slot name, then attachment name, then the attachment's
// own members.
bool Reader::ReadSkin(const String& name, const Value& bones, const Value& attachments) {
    if (name.empty()) return Fail("a skin has no name");
    auto skin = std::make_unique<Skin>(name);
    if (bones.IsArray()) {
        for (const Value& bone : bones.GetArray()) {
            // An entry that is not a string is treated like an unknown bone and fails the load.
            BoneData* boneData = bone.IsString() ? data.FindBone(bone.GetString()) : nullptr;
            if (boneData == nullptr) return Fail("skin bone not found in skin " + name);
            skin->bones.push_back(boneData);
        }
    }
    if (attachments.IsObject()) {
        for (const auto& slotEntry : attachments.GetObject()) {
            const SlotData* slot = data.FindSlot(slotEntry.name.GetString());
            if (slot == nullptr) return Fail("skin slot not found: " + String(slotEntry.name.GetString()));
            if (!slotEntry.value.IsObject()) continue;
            for (const auto& entry : slotEntry.value.GetObject()) {
                const String attachmentName = entry.name.GetString();
                std::unique_ptr<Attachment> attachment = ReadAttachment(entry.value, attachmentName, *slot);
                // A null result alone is no failure, so the error text is what stops the load.
                if (!error.empty()) return false;
                if (attachment) skin->SetAttachment(slot->index, attachmentName, std::move(attachment));
            }
        }
    }
    // Taken before the move, which leaves skin null. The pointer stays good, because moving the
    // unique_ptr into the vector does not move the skin itself.
    if (name == "default") data.defaultSkin = skin.get();
    data.skins.push_back(std::move(skin));
    return true;
}

bool Reader::ReadVertices(const Value& map, VertexAttachment& attachment, int vertexCount) {
    std::vector<float> values;
    if (!ReadFloats(Member(map, "vertices"), values)) return Fail("vertices missing in " + attachment.name);
    attachment.worldVerticesLength = vertexCount * 2;
    // The length tells the two forms apart. A weighted vertex takes at least five numbers, so for
    // 4 vertices 8 numbers mean plain x, y pairs, while weighted data has 20 or more.
    if (static_cast<int>(values.size()) == vertexCount * 2) {
        attachment.vertices.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) attachment.vertices[i] = values[i] * scale;
        return true;
    }
    // Weighted: per vertex a bone count, then bone index, x, y, weight per bone.
    const int boneCount = static_cast<int>(data.bones.size());
    // Example with scale 2, one vertex and two bones: 2, 0, 10, 5, 0.75, 1, -3, 4, 0.25 becomes
    // bones 2, 0, 1 and vertices 20, 10, 0.75, -6, 8, 0.25. Positions are scaled, weights are not.
    size_t i = 0;
    for (int v = 0; v < vertexCount; ++v) {
        if (i >= values.size()) return Fail("too few weighted vertices in " + attachment.name);
        const int n = ToInt(values[i++], -1);
        // Each bone takes four numbers. Testing the whole group here lets the inner loop read
        // without further bounds checks. A count that does not fit an int became -1 and fails too.
        if (n <= 0 || i + static_cast<size_t>(n) * 4 > values.size()) {
            return Fail("damaged weighted vertices in " + attachment.name);
        }
        attachment.bones.push_back(n);
        for (int k = 0; k < n; ++k) {
            // The index points into data.bones, which is why all bones must have been read by now.
            const int bone = ToInt(values[i++], -1);
            if (bone < 0 || bone >= boneCount)
                return Fail("weighted vertex bone out of range in " + attachment.name);
            attachment.bones.push_back(bone);
            attachment.vertices.push_back(values[i++] * scale);
            attachment.vertices.push_back(values[i++] * scale);
            attachment.vertices.push_back(values[i++]);
        }
    }
    // Leftover numbers mean that the array and the vertex count do not agree.
    if (i != values.size()) return Fail("too many weighted vertices in " + attachment.name);
    return true;
}

std::unique_ptr<Attachment> Reader::ReadAttachment(const Value& map, const String& name,
                                                   const SlotData& slot) {
    // The names fall back in a chain: path to name, name to the key in the skin. Under the key
    // head, an entry with only the name head-blue is stored in the skin as head, is itself called
    // head-blue and looks for the region head-blue.
    const String attachmentName = GetString(map, "name", name.c_str());
    const String path = GetString(map, "path", attachmentName.c_str());
    const String type = GetString(map, "type", "region");

    if (type == "region") {
        AtlasRegion* region = atlas != nullptr ? atlas->FindRegion(path) : nullptr;
        // Logged without setting error, so the rest of the skeleton still loads without this
        // attachment.
        if (region == nullptr) {
            KN_LOG_WARNING("Spine: region not found in atlas: %s (attachment %s)", path.c_str(),
                           name.c_str());
            return nullptr;
        }
        auto attachment = std::make_unique<RegionAttachment>(attachmentName);
        attachment->path = path;
        // Only the pointer is kept, so the region has to outlive the skeleton data.
        attachment->region = region;
        attachment->x = GetFloat(map, "x", 0.0f) * scale;
        attachment->y = GetFloat(map, "y", 0.0f) * scale;
        attachment->scaleX = GetFloat(map, "scaleX", 1.0f);
        attachment->scaleY = GetFloat(map, "scaleY", 1.0f);
        attachment->rotation = GetFloat(map, "rotation", 0.0f);
        attachment->width = GetFloat(map, "width", 32.0f) * scale;
        attachment->height = GetFloat(map, "height", 32.0f) * scale;
        if (const char* color = GetString(map, "color", nullptr)) attachment->color.SetFromHex(color);
        // Comes last, when region, placement and size are all set.
        attachment->UpdateRegion();
        return attachment;
    }
    if (type == "mesh") {
        AtlasRegion* region = atlas != nullptr ? atlas->FindRegion(path) : nullptr;
        if (region == nullptr) {
            KN_LOG_WARNING("Spine: region not found in atlas: %s (attachment %s)", path.c_str(),
                           name.c_str());
            return nullptr;
        }
        auto mesh = std::make_unique<MeshAttachment>(attachmentName);
        mesh->path = path;
        mesh->region = region;
        if (const char* color = GetString(map, "color", nullptr)) mesh->color.SetFromHex(color);
        // The uvs are read first, because their count gives the number of vertices: 8 numbers are
        // 4 pairs. ReadVertices needs that number, and the triangle indices are checked against
        // it.
        if (!ReadFloats(Member(map, "uvs"), mesh->regionUVs) || mesh->regionUVs.size() % 2 != 0) {
            Fail("uvs missing in mesh " + name);
            return nullptr;
        }
        const int vertexCount = static_cast<int>(mesh->regionUVs.size() / 2);
        if (!ReadVertices(map, *mesh, vertexCount)) return nullptr;
        const Value& triangles = Member(map, "triangles");
        // Three indices make a triangle, so the length must be a multiple of 3. An empty list
        // passes.
        if (!triangles.IsArray() || triangles.Size() % 3 != 0) {
            Fail("triangles missing in mesh " + name);
            return nullptr;
        }
        for (const Value& index : triangles.GetArray()) {
            // An index past the last vertex would lead to reads outside the vertex array. With 4
            // vertices, 0 to 3 are allowed.
            if (!index.IsInt() || index.GetInt() < 0 || index.GetInt() >= vertexCount) {
                Fail("triangle index out of range in mesh " + name);
                return nullptr;
            }
            mesh->triangles.push_back(static_cast<uint16_t>(index.GetInt()));
        }
        // Counts coordinates, as worldVerticesLength does: a hull of 4 vertices gives 8.
        mesh->hullLength = GetInt(map, "hull", 0) * 2;
        mesh->width = GetFloat(map, "width", 0.0f) * scale;
        mesh->height = GetFloat(map, "height", 0.0f) * scale;
        mesh->UpdateRegion();
        return mesh;
    }
    if (type == "clipping") {
        auto clip = std::make_unique<ClippingAttachment>(attachmentName);
        // Slots are read before skins, so the end slot can be found already. An unknown name gives
        // null and no error.
        if (const char* end = GetString(map, "end", nullptr)) clip->endSlot = data.FindSlot(end);
        if (const char* color = GetString(map, "color", nullptr)) clip->color.SetFromHex(color);
        // A clipping shape has no uvs to count, so the file has to state its number of vertices.
        // If that is absent, 0 is used, and any vertex numbers then fail as too many.
        const int vertexCount = GetInt(map, "vertexCount", 0);
        // The upper limit also keeps vertexCount * 2 in ReadVertices far from overflow.
        if (vertexCount < 0 || vertexCount > 4096) {
            Fail("bad vertex count in clipping " + name);
            return nullptr;
        }
        if (!ReadVertices(map, *clip, vertexCount)) return nullptr;
        return clip;
    }
    KN_LOG_DEBUG("Spine: attachment %s of slot %s: type \"%s\" is not drawn", name.c_str(), slot.name.c_str(),
                 type.c_str());
    return nullptr;
}

// These values are defaults. An event key in an animation can override each of them except the
// audio path.
void Reader::ReadEvents(const Value& events) {
    if (!events.IsObject()) return;
    for (const auto& entry : events.GetObject()) {
        auto event = std::make_unique<EventData>();
        event->name = entry.name.GetString();
        event->intValue = GetInt(entry.value, "int", 0);
        event->floatValue = GetFloat(entry.value, "float", 0.0f);
        event->stringValue = GetString(entry.value, "string", "");
        event->audioPath = GetString(entry.value, "audio", "");
        event->volume = GetFloat(entry.value, "volume", 1.0f);
        event->balance = GetFloat(entry.value, "balance", 0.0f);
        data.events.push_back(std::move(event));
    }
}

// Shared by the bone and colour timelines. The values callback writes one key's channels, already
// scaled, and valueScale applies the same scale to the curve. duration only ever grows, so one
// variable passed through all timelines ends as the time of the last key.
bool Reader::ReadCurveKeys(const Value& keys, CurveTimeline& timeline, int channels,
                           const std::function<void(const Value& key, float* out)>& values, float valueScale,
                           float& duration) {
    if (!keys.IsArray()) return true;
    // Lies below 0, so a first key at time 0 passes. Equal times are allowed as well.
    float lastTime = -1.0f;
    // Room for the widest key: an rgba2 colour fills 7 channels.
    float frame[8];
    for (const Value& key : keys.GetArray()) {
        const float time = GetFloat(key, "time", 0.0f);
        // A key without a time counts as 0, so it fails if it follows a key with a later time.
        if (time < lastTime) return Fail("keys out of time order");
        lastTime = time;
        values(key, frame);
        // SetStepped and SetBezier take no key index, so the key has to be added before its curve
        // is set.
        timeline.AddFrame(time, frame);
        const Value& curve = Member(key, "curve");
        if (curve.IsString() && std::strcmp(curve.GetString(), "stepped") == 0) {
            timeline.SetStepped();
        } else if (curve.IsArray()) {
            std::vector<float> points;
            // Each channel needs four numbers, the two control points of its curve. Numbers beyond
            // that are ignored.
            if (!ReadFloats(curve, points) || points.size() < static_cast<size_t>(4 * channels)) {
                return Fail("damaged curve");
            }
            for (int c = 0; c < channels; ++c) {
                const float* p = &points[static_cast<size_t>(4 * c)];
                // p holds time, value, time, value, and only the values are scaled. For a
                // translate with scale 0.5, the curve 0.1, 20, 0.3, 40, 0.1, 6, 0.3, 8 gives
                // channel 0 the points (0.1, 10) and (0.3, 20), and channel 1 the points (0.1, 3)
                // and (0.3, 4).
                timeline.SetBezier(c, p[0], p[1] * valueScale, p[2], p[3] * valueScale);
            }
        }
        duration = std::max(duration, time);
    }
    return true;
}

// Collects the timelines in a local list and creates the Animation only at the end, so a failure
// leaves no half-read animation in data. Timelines are tied to bones and slots by index.
bool Reader::ReadAnimation(const String& name, const Value& map) {
    std::vector<std::unique_ptr<Timeline>> timelines;
    float duration = 0.0f;

    const Value& bones = Member(map, "bones");
    if (bones.IsObject()) {
        for (const auto& boneEntry : bones.GetObject()) {
            const BoneData* bone = data.FindBone(boneEntry.name.GetString());
            if (bone == nullptr)
                return Fail("animation bone not found: " + String(boneEntry.name.GetString()));
            if (!boneEntry.value.IsObject()) continue;
            for (const auto& timelineEntry : boneEntry.value.GetObject()) {
                const String kind = timelineEntry.name.GetString();
                std::unique_ptr<CurveTimeline> timeline;
                bool ok = true;
                if (kind == "rotate") {
                    timeline = std::make_unique<RotateTimeline>(bone->index);
                    ok = ReadCurveKeys(
                        timelineEntry.value, *timeline, 1,
                        [](const Value& key, float* out) {
                            // angle is read only when value is absent or no number; with neither,
                            // the key is 0.
                            out[0] = GetFloat(key, "value", GetFloat(key, "angle", 0.0f));
                        },
                        1.0f, duration);
                } else if (kind == "translate") {
                    timeline = std::make_unique<TranslateTimeline>(bone->index);
                    ok = ReadCurveKeys(
                        timelineEntry.value, *timeline, 2,
                        [this](const Value& key, float* out) {
                            // Scaled like the bone positions. The same factor goes in as
                            // valueScale below; if only one of the two were applied, the curves
                            // would no longer fit their keys.
                            out[0] = GetFloat(key, "x", 0.0f) * scale;
                            out[1] = GetFloat(key, "y", 0.0f) * scale;
                        },
                        scale, duration);
                } else if (kind == "scale") {
                    timeline = std::make_unique<ScaleTimeline>(bone->index);
                    ok = ReadCurveKeys(
                        timelineEntry.value, *timeline, 2,
                        [](const Value& key, float* out) {
                            // A missing axis means 1, which leaves the size unchanged. These are
                            // factors, so the file scale does not apply.
                            out[0] = GetFloat(key, "x", 1.0f);
                            out[1] = GetFloat(key, "y", 1.0f);
                        },
                        1.0f, duration);
                } else {
                    KN_LOG_DEBUG("Spine: animation %s: bone timeline \"%s\" is not played", name.c_str(),
                                 kind.c_str());
                    continue;
                }
                if (!ok) return Fail(error + " in animation " + name);
                timelines.push_back(std::move(timeline));
            }
        }
    }

    const Value& slots = Member(map, "slots");
    if (slots.IsObject()) {
        for (const auto& slotEntry : slots.GetObject()) {
            const SlotData* slot = data.FindSlot(slotEntry.name.GetString());
            if (slot == nullptr)
                return Fail("animation slot not found: " + String(slotEntry.name.GetString()));
            if (!slotEntry.value.IsObject()) continue;
            for (const auto& timelineEntry : slotEntry.value.GetObject()) {
                const String kind = timelineEntry.name.GetString();
                const Value& keys = timelineEntry.value;
                if (kind == "attachment") {
                    // Attachment keys hold names and have no curves, so they bypass ReadCurveKeys
                    // and must extend duration themselves.
                    auto timeline = std::make_unique<AttachmentTimeline>(slot->index);
                    if (keys.IsArray()) {
                        for (const Value& key : keys.GetArray()) {
                            const float time = GetFloat(key, "time", 0.0f);
                            timeline->AddFrame(time, GetString(key, "name", ""));
                            duration = std::max(duration, time);
                        }
                    }
                    timelines.push_back(std::move(timeline));
                    continue;
                }
                const NamedColorKind* found = nullptr;
                for (const NamedColorKind& row : kColorTimelines) {
                    if (kind == row.name) found = &row;
                }
                if (found == nullptr) {
                    KN_LOG_DEBUG("Spine: animation %s: slot timeline \"%s\" is not played", name.c_str(),
                                 kind.c_str());
                    continue;
                }
                auto timeline = std::make_unique<ColorTimeline>(slot->index, found->kind);
                // Must agree with the number of values the lambda writes, or curves land on the
                // wrong channels: alpha 1, rgb 3, rgba 4, rgb2 6, rgba2 7.
                const int channels = ColorTimeline::ChannelCount(found->kind);
                // The values of one key, in the channel order of the kind.
                const ColorTimeline::Kind currentKind = found->kind;
                const bool ok = ReadCurveKeys(
                    keys, *timeline, channels,
                    [currentKind](const Value& key, float* out) {
                        Color light;
                        Color dark(0.0f, 0.0f, 0.0f, 1.0f);
                        int n = 0;
                        switch (currentKind) {
                            // Alpha keys hold a plain number, not a hex colour, so they return
                            // before the colour code below.
                            case ColorTimeline::kAlpha:
                                out[0] = GetFloat(key, "value", 1.0f);
                                return;
                            case ColorTimeline::kRgba:
                            case ColorTimeline::kRgb:
                                light.SetFromHex(GetString(key, "color", "ffffffff"));
                                break;
                            // The two-colour kinds, rgba2 and rgb2, use the members light and
                            // dark.
                            default:
                                light.SetFromHex(GetString(key, "light", "ffffffff"));
                                dark.SetFromHex(GetString(key, "dark", "000000"));
                                break;
                        }
                        out[n++] = light.r;
                        out[n++] = light.g;
                        out[n++] = light.b;
                        // Without light alpha the dark channels move up: dark red sits at index 4
                        // for rgba2 and at index 3 for rgb2.
                        if (currentKind == ColorTimeline::kRgba || currentKind == ColorTimeline::kRgba2) {
                            out[n++] = light.a;
                        }
                        if (currentKind == ColorTimeline::kRgba2 || currentKind == ColorTimeline::kRgb2) {
                            out[n++] = dark.r;
                            out[n++] = dark.g;
                            out[n++] = dark.b;
                        }
                    },
                    1.0f, duration);
                if (!ok) return Fail(error + " in animation " + name);
                timelines.push_back(std::move(timeline));
            }
        }
    }

    const Value& events = Member(map, "events");
    if (events.IsArray() && events.Size() > 0) {
        auto timeline = std::make_unique<EventTimeline>();
        float lastTime = -1.0f;
        for (const Value& key : events.GetArray()) {
            const char* eventName = GetString(key, "name", "");
            const EventData* eventData = data.FindEvent(eventName);
            if (eventData == nullptr) return Fail("event not found: " + String(eventName));
            const float time = GetFloat(key, "time", 0.0f);
            // Several events may share one time; only going back in time is an error.
            if (time < lastTime) return Fail("events out of time order in animation " + name);
            lastTime = time;
            // Starts from the shared event, then lets each member of the key override its default.
            // A key with only int 5 keeps the default float, string, volume and balance.
            auto event = std::make_unique<Event>(time, *eventData);
            event->intValue = GetInt(key, "int", eventData->intValue);
            event->floatValue = GetFloat(key, "float", eventData->floatValue);
            event->stringValue = GetString(key, "string", eventData->stringValue.c_str());
            event->volume = GetFloat(key, "volume", eventData->volume);
            event->balance = GetFloat(key, "balance", eventData->balance);
            timeline->AddEvent(std::move(event));
            duration = std::max(duration, time);
        }
        timelines.push_back(std::move(timeline));
    }
    // An animation with no timelines is kept too, with duration 0, so it can still be found by
    // name.
    data.animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    return true;
}

// "folder/name.json" -> "name".
String BaseName(const String& path) {
    // Cuts the folder first, so a dot in it does no harm: v1.2/hero gives hero. Only the last
    // extension goes: ui/hero.skel.json gives hero.skel.
    const String::size_type slash = path.find_last_of('/');
    String name = slash == String::npos ? path : path.substr(slash + 1);
    const String::size_type dot = name.find_last_of('.');
    if (dot != String::npos) name.erase(dot);
    return name;
}

}  // namespace

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonDataFile(const String& path) {
    int length = 0;
    SpineExtension* extension = SpineExtension::GetInstance();
    char* json = extension->ReadFile(path, &length);
    if (json == nullptr) {
        m_error = "cannot read the file";
        KN_LOG_WARNING("Spine: %s: %s", path.c_str(), m_error.c_str());
        return std::make_unique<SkeletonData>();
    }
    // Clears m_error at its start, so what m_error holds afterwards comes from this read and not
    // from an earlier one.
    std::unique_ptr<SkeletonData> data = ReadSkeletonData(json, static_cast<size_t>(length));
    // The buffer came from the extension and goes back to it. The data holds its own copies of all
    // texts, so nothing in it points into the buffer.
    extension->Free(json);
    if (!m_error.empty()) KN_LOG_WARNING("Spine: %s: %s", path.c_str(), m_error.c_str());
    // Set here because ReadSkeletonData knows no path. This also names the empty data of a damaged
    // file.
    data->name = BaseName(path);
    return data;
}

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonData(const char* json, size_t length) {
    m_error.clear();
    auto data = std::make_unique<SkeletonData>();
    rapidjson::Document document;
    // Iterative: a deeply nested file must not run the parser out of stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json, length);
    // Nothing has been read into data yet, so it can be returned as the empty result.
    if (document.HasParseError()) {
        m_error = "not valid JSON";
        return data;
    }
    // The reader keeps a reference and fills *data in place, so data must stay alive until Read
    // returns.
    Reader reader(*data);
    reader.atlas = m_atlas;
    reader.scale = m_scale;
    if (!reader.Read(document)) {
        m_error = reader.error;
        // The reader may have filled part of the data before it failed. Returning a new object
        // keeps half a skeleton from reaching the caller.
        return std::make_unique<SkeletonData>();
    }
    return data;
}

}  // namespace spine
