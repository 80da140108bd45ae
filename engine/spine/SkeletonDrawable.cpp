/*
 * Plays one skeleton's animations and turns the posed result into textured triangles for the
 * graphics device. Settings made too early are remembered and replayed by init once the skeleton
 * and state exist. After that, update advances the state, poses the skeleton and computes world
 * transforms; Draw returns at once until this has happened. Draw walks the slots in draw order and
 * gathers neighbours of equal blend mode, vertex format and texture into one batch, which
 * FlushPending submits. The vertex buffers are static and shared by all drawables, so one Draw
 * must finish before another begins.
 */
#include "spine/SkeletonDrawable.h"

#include <algorithm>
#include <cmath>

#include "base/knLog.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "spine/SkeletonCache.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/AnimationStateData.h"
#include "spine/runtime/Atlas.h"
#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "util/CRandom.h"

namespace spine {

// The counts tell how many vertices wait for the next flush; the vectors' sizes are only room, and
// drawing never shrinks them.
SkeletonDrawable::Buffers SkeletonDrawable::s_buffers;
std::vector<uint16_t> SkeletonDrawable::s_quadIndices;

namespace {

constexpr int kInitialBufferVertices = 2000;
constexpr int kTwoColourAttributes[] = {0, 1, 2, 3};

// The device's blend mode of each slot blend mode. Multiply uses the
// device's multiply of premultiplied colour (destination colour times
// source, kept where the source is transparent) with programs that
// premultiply the textures' straight alpha.
struct BlendRow {
    BlendMode mode;
    int device;
};
// Has a name because FlushPending tests for it: a batch in this device mode uses the multiply
// programs in place of the selected ones.
constexpr int kMultiplyBlend = 9;
constexpr BlendRow kBlendModes[] = {{BlendMode::Normal, 2},
                                    {BlendMode::Additive, 1},
                                    {BlendMode::Multiply, kMultiplyBlend},
                                    {BlendMode::Screen, 6}};

int DeviceBlendMode(BlendMode mode) {
    for (const BlendRow& row : kBlendModes) {
        if (row.mode == mode) return row.device;
    }
    // A mode without a row blends like Normal.
    return 2;
}

// Textures whose colour already carries its alpha: normal and additive
// slots take the source colour as it stands.
int PremultipliedBlendMode(BlendMode mode) {
    if (mode == BlendMode::Normal) return 7;
    if (mode == BlendMode::Additive) return 8;
    return DeviceBlendMode(mode);
}

// The programs of a shader mode: the device's plain program and the two-colour one.
struct ShaderRow {
    int mode;
    knGraphics::DefaultProgram plain;
    const char* twoColour;
};
constexpr ShaderRow kShaderModes[] = {
    {5, knGraphics::kSpriteGlow, "spine_dark_glow"},
    {2, knGraphics::kSpriteGray, "spine_dark_gray"},
};
// Kept out of kShaderModes because selectShader falls back to it when no row matches; its mode
// number is not compared.
constexpr ShaderRow kNormalShaders = {0, knGraphics::kSpriteNormal, "spine_dark"};

int LoadTwoColourProgram(const char* name) {
    // The 4 is the length of kTwoColourAttributes, so the two must change together.
    return knGraphics::GetInstance()->LoadShaderWithAttributes(name, kTwoColourAttributes, 4, 0);
}

// Drops the fraction, then clamps while still an int: 127.5 gives 127 and 300 gives 255. Narrowing
// first would wrap 300 to 44.
uint8_t ColourByte(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); }

// Makes room for extra vertices behind the used ones and returns the place of the first new one.
// Growing keeps the vertices already gathered but may move them, so the pointer holds only until
// the next call for the same buffer.
template <class V>
V* Reserve(std::vector<V>& buffer, int used, int extra) {
    const size_t needed = static_cast<size_t>(used + extra);
    if (buffer.size() < needed) {
        // Doubling keeps regrowth rare: with 2000 entries, 1900 used and 300 extra, 2200 are
        // needed and the size becomes 4000. An emptied buffer starts again from 2000.
        size_t capacity = std::max<size_t>(buffer.size(), kInitialBufferVertices);
        while (capacity < needed) capacity *= 2;
        buffer.resize(capacity);
    }
    return buffer.data() + used;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

SkeletonDrawable::SkeletonDrawable() {
    // The programs are fetched here, so the graphics device must exist before any drawable is
    // made.
    knGraphics* device = knGraphics::GetInstance();
    m_plainProgram = device->GetDefaultProgramId(knGraphics::kSpriteNormal);
    m_twoColourProgram = LoadTwoColourProgram("spine_dark");
    // The multiply programs load with the first multiply slot drawn.
}

SkeletonDrawable::~SkeletonDrawable() {
    // The state and skeleton refer to the shared data: they go before it is released.
    m_state.reset();
    m_skeleton.reset();
    if (SkeletonCache* cache = SkeletonCache::PeekInstance()) cache->ReleaseDrawable(this);
    // Dropped last, so this drawable's reference still holds the data during the cache's release
    // call.
    m_data = nullptr;
}

void SkeletonDrawable::PrepareBuffers() {
    // Overwrites whatever the buffers hold, so it must not run in the middle of a Draw.
    s_buffers.plain.assign(kInitialBufferVertices, knVertex{0, 0, 0, 0, 0, 0});
    s_buffers.twoColour.assign(kInitialBufferVertices, knVertexTwoColour{0, 0, 0, 0, 0, 0, 0});
    s_buffers.plainCount = 0;
    s_buffers.twoColourCount = 0;
}

void SkeletonDrawable::FreeBuffers() {
    // A later Draw still works, because Reserve grows an empty buffer again.
    s_buffers.plain = {};
    s_buffers.twoColour = {};
    s_buffers.plainCount = 0;
    s_buffers.twoColourCount = 0;
}

void SkeletonDrawable::init(knRefPtr<SpinSkeletonData> data) {
    m_ready = true;
    m_data = std::move(data);
    // Two triangles over the four corners of a region quad; filled once and shared by all
    // drawables.
    if (s_quadIndices.empty()) s_quadIndices = {0, 1, 2, 2, 3, 0};
    Bone::SetYDown(true);
    m_worldVertices.resize(1000);
    // The setters below test these pointers, not m_ready. Both objects must exist before the
    // replay, or the values would only be remembered again.
    m_skeleton = std::make_unique<Skeleton>(*m_data->skeletonData);
    m_state = std::make_unique<AnimationState>(*m_data->stateData);

    if (m_scaleX.set) setScaleX(m_scaleX.value);
    if (m_scaleY.set) setScaleY(m_scaleY.value);
    // The skin goes before the animation because setSkin also puts the slots back to their setup
    // pose.
    if (m_skin.set) setSkin(m_skin.value);
    if (m_animation.set) {
        // A copy, because the setter called next changes m_animation.
        const RememberedAnimation animation = m_animation;
        if (animation.timed) {
            // Passes m_loop, not the loop flag stored with the animation, so a setLoop made after
            // an early setAnimation wins.
            setAnimationWithTimeScale(animation.name, m_loop.value, animation.timeScale);
        } else {
            setAnimation(animation.name, m_loop.value);
        }
    } else if (m_loop.set) {
        setLoop(m_loop.value);
    }
    if (m_defaultMix.set) setDefaultMix(m_defaultMix.value);
    if (m_alpha.set) setAlpha(m_alpha.value);
}

// ---------------------------------------------------------------------------
// Settings

std::string SkeletonDrawable::ResolveName(const std::string& name) const {
    const std::string::size_type mark = name.find('?');
    // Only a single "?" at the very end is a wildcard. "idle?" picks among names starting with
    // "idle", a lone "?" picks among all animations, and "id?le" is taken literally.
    if (mark == std::string::npos || mark + 1 != name.size()) return name;
    const std::string prefix = name.substr(0, mark);
    std::vector<const std::string*> candidates;
    for (const auto& animation : m_skeleton->GetData().animations) {
        if (animation->GetName().compare(0, prefix.size(), prefix) == 0)
            candidates.push_back(&animation->GetName());
    }
    // No match: the name is looked up as given, and so reported as not found.
    if (candidates.empty()) return name;
    return *candidates[static_cast<size_t>(RandBelow(static_cast<int>(candidates.size())))];
}

void SkeletonDrawable::setAnimation(const std::string& name, bool loop) {
    // Keeps the name as given, with any "?", so resetToFirstFrame may pick a different match.
    m_lastAnimation = name;
    m_loop.Keep(loop);
    if (!m_skeleton || !m_state) {
        // Replaces an earlier remembered request, so only the last one made before init is played.
        m_animation = {true, false, name, loop, 1.0f};
        return;
    }
    m_animation.set = false;
    const std::string resolved = ResolveName(name);
    Animation* animation = m_skeleton->GetData().FindAnimation(resolved);
    if (animation == nullptr) {
        KN_LOG_WARNING("Spine: Animation not found: %s", resolved.c_str());
        return;
    }
    m_state->SetAnimation(0, animation, loop);
}

void SkeletonDrawable::setAnimationWithTimeScale(const std::string& name, bool loop,
                                                 float animationTimeScale) {
    m_lastAnimation = name;
    m_loop.Keep(loop);
    if (!m_skeleton || !m_state) {
        m_animation = {true, true, name, loop, animationTimeScale};
        return;
    }
    m_animation.set = false;
    Animation* animation = m_skeleton->GetData().FindAnimation(ResolveName(name));
    if (animation == nullptr) return;
    // Set only once the animation is found, so an unknown name leaves the state's speed alone.
    // This scale belongs to the state and is separate from the drawable's timeScale, which update
    // multiplies into dt.
    m_state->timeScale = animationTimeScale;
    m_state->SetAnimation(0, animation, loop);
}

void SkeletonDrawable::setSkin(const std::string& name) {
    if (!m_skeleton) {
        m_skin.Keep(name);
        return;
    }
    m_skin.set = false;
    if (!m_skeleton->SetSkin(name)) KN_LOG_WARNING("Spine: Skin not found: %s", name.c_str());
    // Slots may still show attachments chosen under the previous skin; the setup pose makes them
    // look theirs up again.
    m_skeleton->SetSlotsToSetupPose();
}

void SkeletonDrawable::setSkinObject(Skin* skin) {
    // Unlike a skin name, a skin object is not remembered: before init the call has no effect.
    if (!m_skeleton) return;
    m_skeleton->SetSkin(skin);
    m_skeleton->SetSlotsToSetupPose();
}

void SkeletonDrawable::setScaleX(float x) {
    if (!m_skeleton) {
        m_scaleX.Keep(x);
        return;
    }
    m_skeleton->scaleX = x;
}

void SkeletonDrawable::setScaleY(float y) {
    if (!m_skeleton) {
        m_scaleY.Keep(y);
        return;
    }
    m_skeleton->scaleY = y;
}

void SkeletonDrawable::setLoop(bool loop) {
    // Kept even when the state exists, because resetToFirstFrame restarts with this value.
    m_loop.Keep(loop);
    if (!m_state) return;
    if (TrackEntry* entry = m_state->GetCurrent(0)) entry->loop = loop;
}

void SkeletonDrawable::setDefaultMix(float seconds) {
    if (!m_state) {
        m_defaultMix.Keep(seconds);
        return;
    }
    m_state->GetData().defaultMix = seconds;
}

void SkeletonDrawable::setAlpha(float alpha) {
    if (!m_skeleton) {
        m_alpha.Keep(alpha);
        return;
    }
    m_skeleton->color.a = alpha;
}

float SkeletonDrawable::getAnimationTime() const {
    if (!m_state) return 0.0f;
    const TrackEntry* entry = m_state->GetCurrent(0);
    return entry != nullptr ? entry->GetAnimationTime() : 0.0f;
}

void SkeletonDrawable::update(float dt) {
    if (!m_ready || !m_skeleton || !m_state) return;
    // The order matters: the state's time moves first, Apply then writes local poses, and the
    // world transforms are computed from those. Drawing reads the world transforms, so leaving out
    // the last step would show the previous pose.
    m_state->Update(dt * timeScale);
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
    m_updated = true;
}

void SkeletonDrawable::stop() {
    // A repeated call changes nothing, so the saved scale is not overwritten with 0.
    if (timeScale <= 0.0f) return;
    m_savedTimeScale = timeScale;
    timeScale = 0.0f;
    if (m_state) m_state->SetEmptyAnimations(0.0f);
}

void SkeletonDrawable::resetToFirstFrame() {
    // Running first, stop clears the tracks before the animation is set anew. It also leaves
    // timeScale at 0, so the figure stays on the starting frame until timeScale is raised.
    stop();
    setAnimation(m_lastAnimation, m_loop.value);
}

void SkeletonDrawable::selectShader(int mode) {
    const ShaderRow* row = &kNormalShaders;
    for (const ShaderRow& candidate : kShaderModes) {
        if (candidate.mode == mode) row = &candidate;
    }
    // Affects this drawable's normal batches only; multiply batches keep their own programs
    // whatever the mode.
    m_plainProgram = knGraphics::GetInstance()->GetDefaultProgramId(row->plain);
    m_twoColourProgram = LoadTwoColourProgram(row->twoColour);
}

// ---------------------------------------------------------------------------
// Drawing

void SkeletonDrawable::render(float x, float y, float z, float scale, float rotation) {
    if (rotation != 0.0f) {
        const float cosine = std::cos(rotation);
        const float sine = std::sin(rotation);
        Draw(z, [=](float& vx, float& vy) {
            // Both scaled values are taken before vx is overwritten, since vy needs the old one.
            // With scale 2, a quarter turn and (x, y) = (10, 20), the vertex (1, 0) becomes (2,
            // 0), then (0, 2), and lands at (10, 22).
            const float sx = vx * scale;
            const float sy = vy * scale;
            vx = sx * cosine - sy * sine + x;
            vy = sx * sine + sy * cosine + y;
        });
        return;
    }
    Draw(z, [=](float& vx, float& vy) {
        vx = vx * scale + x;
        vy = vy * scale + y;
    });
}

void SkeletonDrawable::render(float x, float y, const knMtx32& matrix) {
    Draw(0.0f, [&matrix, x, y](float& vx, float& vy) { matrix.Transform(vx + x, vy + y, vx, vy); });
}

void SkeletonDrawable::FlushPending(bool twoColour, int blendMode, knTexture* texture) {
    // A reference, so setting it to 0 at the end empties the shared buffer for the next batch.
    int& count = twoColour ? s_buffers.twoColourCount : s_buffers.plainCount;
    // The first drawn slot of each Draw ends up here, before any vertex or texture is known.
    if (count == 0) return;
    knGraphics* device = knGraphics::GetInstance();
    if (blendMode == kMultiplyBlend) {
        if (!m_multiplyLoaded) {
            // Set before loading, so each drawable asks for these programs once, whatever the
            // result.
            m_multiplyLoaded = true;
            m_multiplyPlainProgram = device->LoadShader("spine_multiply", 3, 0);
            m_multiplyTwoColourProgram = LoadTwoColourProgram("spine_dark_multiply");
        }
        device->UseShader(twoColour ? m_multiplyTwoColourProgram : m_multiplyPlainProgram);
    } else {
        device->UseShader(twoColour ? m_twoColourProgram : m_plainProgram);
    }
    if (blendMode != device->GetBlendMode()) device->SetBlendMode(blendMode);
    device->SetTexture(texture);
    if (twoColour) {
        // Three vertices make a triangle: two region quads give 12 vertices and so 4 triangles.
        device->AddTrianglesTwoColour(s_buffers.twoColour.data(), count / 3);
    } else {
        device->AddTriangles(s_buffers.plain.data(), count / 3);
    }
    count = 0;
}

template <class VertexFunction>
void SkeletonDrawable::Draw(float z, const VertexFunction& place) {
    if (!m_ready || !m_updated || !m_skeleton || m_skeleton->color.a == 0.0f) return;
    s_buffers.plainCount = 0;
    s_buffers.twoColourCount = 0;
    int currentBlend = knGraphics::GetInstance()->GetBlendMode();
    bool currentTwoColour = false;
    // Slots without a texture are skipped below, so null differs from the first drawn slot's
    // texture and forces the batch state to be set.
    knTexture* currentTexture = nullptr;
    const Color& skeletonColour = m_skeleton->color;

    for (Slot* slot : m_skeleton->GetDrawOrder()) {
        Attachment* attachment = slot->GetAttachment();
        if (attachment == nullptr) continue;
        if (slot->color.a == 0.0f || !slot->bone.active) {
            // A slot that is not drawn can still be the one at which a clip ends, so the clipper
            // is told before moving on.
            m_clipping.ClipEnd(*slot);
            continue;
        }

        const float* vertices = nullptr;
        const float* uvs = nullptr;
        const uint16_t* indices = nullptr;
        int indexCount = 0;
        const Color* attachmentColour = nullptr;
        AtlasRegion* region = nullptr;
        switch (attachment->GetType()) {
            case AttachmentType::Region: {
                auto* quad = static_cast<RegionAttachment*>(attachment);
                quad->ComputeWorldVertices(slot->bone, m_worldVertices.data());
                vertices = m_worldVertices.data();
                uvs = quad->uvs;
                indices = s_quadIndices.data();
                indexCount = 6;
                attachmentColour = &quad->color;
                region = quad->region;
                break;
            }
            case AttachmentType::Mesh: {
                auto* mesh = static_cast<MeshAttachment*>(attachment);
                // The length counts floats, two per vertex. The array only grows and is reused by
                // the following slots.
                if (m_worldVertices.size() < static_cast<size_t>(mesh->worldVerticesLength)) {
                    m_worldVertices.resize(static_cast<size_t>(mesh->worldVerticesLength));
                }
                mesh->ComputeWorldVertices(*m_skeleton, *slot, m_worldVertices.data());
                vertices = m_worldVertices.data();
                uvs = mesh->uvs.data();
                indices = mesh->triangles.data();
                indexCount = static_cast<int>(mesh->triangles.size());
                attachmentColour = &mesh->color;
                region = mesh->region;
                break;
            }
            case AttachmentType::Clipping:
                m_clipping.ClipStart(*m_skeleton, *slot, static_cast<ClippingAttachment*>(attachment));
                // A clipping attachment draws nothing itself; it stays in force for the following
                // slots until ClipEnd closes it.
                continue;
        }
        if (attachmentColour->a == 0.0f) {
            m_clipping.ClipEnd(*slot);
            continue;
        }
        knTexture* texture = region != nullptr && region->page != nullptr
                                 ? static_cast<knTexture*>(region->page->GetRendererObject())
                                 : nullptr;
        // A page whose texture could not be loaded draws nothing.
        if (texture == nullptr) {
            m_clipping.ClipEnd(*slot);
            continue;
        }

        const float r = skeletonColour.r * slot->color.r * attachmentColour->r;
        const float g = skeletonColour.g * slot->color.g * attachmentColour->g;
        const float b = skeletonColour.b * slot->color.b * attachmentColour->b;
        const float a = skeletonColour.a * slot->color.a * attachmentColour->a;
        // The colour factors run from 0 to 1 and the tint from 0 to 255, so the product is already
        // in bytes: a slot red of 0.5 with the other factors 1 and tint 255 gives 127.
        const uint32_t colour = knPackColour(ColourByte(r * tint.r), ColourByte(g * tint.g),
                                             ColourByte(b * tint.b), ColourByte(a * tint.a));
        const bool twoColour = slot->hasDarkColor;
        // The dark colour takes neither the tint nor the skeleton's colour, and its alpha byte is
        // always 0.
        const uint32_t dark = twoColour ? knPackColour(ColourByte(slot->darkColor.r * 255.0f),
                                                       ColourByte(slot->darkColor.g * 255.0f),
                                                       ColourByte(slot->darkColor.b * 255.0f), 0)
                                        : 0;
        const int blend = premultipliedAlpha ? PremultipliedBlendMode(slot->data.blendMode)
                                             : DeviceBlendMode(slot->data.blendMode);
        if (blend != currentBlend || twoColour != currentTwoColour || texture != currentTexture) {
            // The waiting vertices belong to the old state, so they are submitted before it is
            // replaced. Textures A, A, B make two batches; A, B, A make three, since draw order
            // must be kept.
            FlushPending(currentTwoColour, currentBlend, currentTexture);
            currentBlend = blend;
            currentTwoColour = twoColour;
            currentTexture = texture;
        }

        if (m_clipping.IsClipping()) {
            m_clipping.ClipTriangles(vertices, indices, indexCount / 3, uvs);
            // Clipping can add or remove vertices, so all three arrays and the count are replaced
            // together. If nothing is left, the count is 0 and the loops below add nothing.
            vertices = m_clipping.GetClippedVertices().data();
            uvs = m_clipping.GetClippedUVs().data();
            indices = m_clipping.GetClippedTriangles().data();
            indexCount = static_cast<int>(m_clipping.GetClippedTriangles().size());
        }

        if (twoColour) {
            knVertexTwoColour* out = Reserve(s_buffers.twoColour, s_buffers.twoColourCount, indexCount);
            // The indices are expanded here, so a quad's 4 corners become 6 vertices in the
            // buffer.
            for (int i = 0; i < indexCount; ++i) {
                const int index = indices[i];
                knVertexTwoColour& v = out[i];
                v.x = vertices[2 * index];
                v.y = vertices[2 * index + 1];
                v.z = z;
                // Placed in the output copy, not in the source array: a corner shared by two
                // triangles is read twice and would otherwise be transformed twice.
                place(v.x, v.y);
                v.u = uvs[2 * index];
                v.v = uvs[2 * index + 1];
                v.colour = colour;
                v.colour2 = dark;
            }
            s_buffers.twoColourCount += indexCount;
        } else {
            knVertex* out = Reserve(s_buffers.plain, s_buffers.plainCount, indexCount);
            for (int i = 0; i < indexCount; ++i) {
                const int index = indices[i];
                knVertex& v = out[i];
                v.x = vertices[2 * index];
                v.y = vertices[2 * index + 1];
                v.z = z;
                place(v.x, v.y);
                v.u = uvs[2 * index];
                v.v = uvs[2 * index + 1];
                v.colour = colour;
            }
            s_buffers.plainCount += indexCount;
        }
        // Comes after the slot's own triangles, so the slot that ends a clip is itself still
        // clipped.
        m_clipping.ClipEnd(*slot);
    }
    // The loop submits only on a change of state, so the last batch is still waiting here.
    FlushPending(currentTwoColour, currentBlend, currentTexture);
    // Closes a clip whose end slot was never reached, so that it does not carry over into the next
    // Draw.
    m_clipping.ClipEnd();
}

}  // namespace spine
