/*
 * Keeps one posed copy of shared skeleton data. The constructor builds bones and slots in the
 * order of the data, so an index stored in the data is also a position in these lists. Callers
 * change local bone values and slot attachments, then UpdateWorldTransform turns the local values
 * into world matrices, parents first. The skin takes part twice: it decides which attachment a
 * name stands for and which skin-only bones are active. The data is held by reference and must
 * outlive the skeleton.
 */
#include "spine/runtime/Skeleton.h"

#include <cmath>

#include "spine/runtime/Attachment.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/Skin.h"

namespace spine {

// ---------------------------------------------------------------------------
// Bone

Bone::Bone(const BoneData& boneData, Skeleton& owner, Bone* parentBone)
    : data(boneData), skeleton(owner), parent(parentBone) {
    // Sets local values only; the world matrix stays the identity until UpdateWorldTransform runs.
    SetToSetupPose();
}

void Bone::SetToSetupPose() {
    x = data.x;
    y = data.y;
    rotation = data.rotation;
    scaleX = data.scaleX;
    scaleY = data.scaleY;
    shearX = data.shearX;
    shearY = data.shearY;
}

// Builds the local matrix from two axes, x at rotation + shearX and y a quarter turn further plus
// shearY, then puts it under the parent's. The parent's world values must already be up to date. A
// rotation of 90 with scale 1 gives la 0, lc 1, lb -1, ld 0, so (1, 0) turns to (0, 1).
void Bone::UpdateWorldTransform() {
    const float rx = (rotation + shearX) * kDegRad;
    const float ry = (rotation + 90.0f + shearY) * kDegRad;
    const float la = std::cos(rx) * scaleX;
    const float lb = std::cos(ry) * scaleY;
    const float lc = std::sin(rx) * scaleX;
    const float ld = std::sin(ry) * scaleY;
    const float sx = skeleton.scaleX;
    // Skeleton scale and the flip enter at the root and reach the children through the parent's
    // matrix, so they must not be applied again further down.
    const float sy = s_yDown ? -skeleton.scaleY : skeleton.scaleY;

    if (parent == nullptr) {
        a = la * sx;
        b = lb * sx;
        c = lc * sy;
        d = ld * sy;
        worldX = x * sx + skeleton.x;
        worldY = y * sy + skeleton.y;
        return;
    }
    const Bone& p = *parent;
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
    // The position above still follows the parent's whole matrix, but rotation and scale do not.
    // Skipping that matrix also skips the skeleton's scale and flip, so they are applied here.
    if (data.transformMode == TransformMode::OnlyTranslation) {
        a = la * sx;
        b = lb * sx;
        c = lc * sy;
        d = ld * sy;
        return;
    }
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
}

// ---------------------------------------------------------------------------
// Slot

Slot::Slot(const SlotData& slotData, Bone& slotBone) : data(slotData), bone(slotBone) {}

// The name is looked up through the skeleton, so the result depends on the skin in use; a name
// found in neither skin leaves the slot empty.
void Slot::SetToSetupPose(const Skeleton& skeleton) {
    color = data.color;
    darkColor = data.darkColor;
    hasDarkColor = data.hasDarkColor;
    m_attachment =
        data.attachmentName.empty() ? nullptr : skeleton.GetAttachment(data.index, data.attachmentName);
}

// ---------------------------------------------------------------------------
// Skeleton

Skeleton::Skeleton(const SkeletonData& data) : m_data(data) {
    m_bones.reserve(data.bones.size());
    for (const auto& boneData : data.bones) {
        // The parent is taken from the list being filled, so the data must place each parent
        // before its children.
        Bone* parent = boneData->parent != nullptr
                           ? m_bones[static_cast<size_t>(boneData->parent->index)].get()
                           : nullptr;
        m_bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
    }
    m_slots.reserve(data.slots.size());
    for (const auto& slotData : data.slots) {
        Bone& bone = *m_bones[static_cast<size_t>(slotData->boneData->index)];
        m_slots.push_back(std::make_unique<Slot>(*slotData, bone));
        m_drawOrder.push_back(m_slots.back().get());
    }
    // Needs the draw order at full length, because its entries are overwritten by index. No skin
    // is set yet, so attachments come from the default skin.
    SetSlotsToSetupPose();
    UpdateActiveBones();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::FindBone(const String& name) const {
    for (const auto& bone : m_bones) {
        if (bone->data.name == name) return bone.get();
    }
    return nullptr;
}

Slot* Skeleton::FindSlot(const String& name) const {
    for (const auto& slot : m_slots) {
        if (slot->data.name == name) return slot.get();
    }
    return nullptr;
}

void Skeleton::UpdateActiveBones() {
    // Bones come parents first, so a parent's state is known before its children.
    for (const auto& bone : m_bones) {
        // A bone marked skinRequired counts only while the current skin lists it, and an inactive
        // parent switches off its whole branch.
        const bool needed = !bone->data.skinRequired || (m_skin != nullptr && m_skin->HasBone(&bone->data));
        bone->active = needed && (bone->parent == nullptr || bone->parent->active);
    }
}

// Inactive bones are passed over and keep the world transform they had last.
void Skeleton::UpdateWorldTransform() {
    for (const auto& bone : m_bones) {
        if (bone->active) bone->UpdateWorldTransform();
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (const auto& bone : m_bones) bone->SetToSetupPose();
}

// Also undoes any change of draw order, putting the slots back in the order of the data.
void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_drawOrder[i] = m_slots[i].get();
        m_slots[i]->SetToSetupPose(*this);
    }
}

bool Skeleton::SetSkin(const String& skinName) {
    if (skinName.empty()) {
        SetSkin(static_cast<Skin*>(nullptr));
        return true;
    }
    Skin* skin = m_data.FindSkin(skinName);
    if (skin == nullptr) return false;
    SetSkin(skin);
    return true;
}

// Clearing the skin leaves the slots showing what they had. Coming from no skin, a slot changes
// only if the new skin has its setup attachment; the others keep theirs. SetSlotsToSetupPose
// afterwards looks up all of them again.
void Skeleton::SetSkin(Skin* skin) {
    if (skin == m_skin) return;
    if (skin != nullptr) {
        if (m_skin != nullptr) {
            // Needs the old skin, so m_skin may only be replaced after this call.
            skin->AttachAll(*this, *m_skin);
        } else {
            for (const auto& slot : m_slots) {
                const String& name = slot->data.attachmentName;
                if (name.empty()) continue;
                if (Attachment* attachment = skin->GetAttachment(slot->data.index, name)) {
                    slot->SetAttachment(attachment);
                }
            }
        }
    }
    // Must be set before UpdateActiveBones, which reads it.
    m_skin = skin;
    UpdateActiveBones();
}

Attachment* Skeleton::GetAttachment(int slotIndex, const String& attachmentName) const {
    if (m_skin != nullptr) {
        if (Attachment* attachment = m_skin->GetAttachment(slotIndex, attachmentName)) return attachment;
    }
    return m_data.defaultSkin != nullptr ? m_data.defaultSkin->GetAttachment(slotIndex, attachmentName)
                                         : nullptr;
}

// On failure the slot keeps the attachment it had.
bool Skeleton::SetAttachment(const String& slotName, const String& attachmentName) {
    Slot* slot = FindSlot(slotName);
    if (slot == nullptr) return false;
    if (attachmentName.empty()) {
        slot->SetAttachment(nullptr);
        return true;
    }
    Attachment* attachment = GetAttachment(slot->data.index, attachmentName);
    if (attachment == nullptr) return false;
    slot->SetAttachment(attachment);
    return true;
}

}  // namespace spine
