#pragma once

#include <memory>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Attachment;
class BoneData;
class Skeleton;
class SkeletonData;
class Skin;
class SlotData;

// The pose of one bone: local values set by animations and the world
// transform made from them (x' = a x + b y + worldX, y' = c x + d y + worldY).
class Bone {
    static inline bool s_yDown = false;

public:
    const BoneData& data;
    Skeleton& skeleton;
    Bone* parent = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float shearX = 0.0f;
    float shearY = 0.0f;
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;
    bool active = true;

    Bone(const BoneData& boneData, Skeleton& owner, Bone* parentBone);

    void SetToSetupPose();
    void UpdateWorldTransform();

    // Y grows down the screen: the root's vertical axis is flipped. Process-wide.
    static void SetYDown(bool yDown) { s_yDown = yDown; }
    static bool IsYDown() { return s_yDown; }
};

// The pose of one slot: its colours and the attachment it shows.
class Slot {
    Attachment* m_attachment = nullptr;

public:
    const SlotData& data;
    Bone& bone;
    Color color;
    Color darkColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasDarkColor = false;

    Slot(const SlotData& slotData, Bone& slotBone);

    Attachment* GetAttachment() const { return m_attachment; }
    void SetAttachment(Attachment* attachment) { m_attachment = attachment; }
    void SetToSetupPose(const Skeleton& skeleton);
};

// One posed instance of skeleton data.
class Skeleton {
    const SkeletonData& m_data;
    std::vector<std::unique_ptr<Bone>> m_bones;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<Slot*> m_drawOrder;
    Skin* m_skin = nullptr;

    void UpdateActiveBones();

public:
    Color color;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float x = 0.0f;
    float y = 0.0f;

    explicit Skeleton(const SkeletonData& data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& GetData() const { return m_data; }
    const std::vector<std::unique_ptr<Bone>>& GetBones() const { return m_bones; }
    const std::vector<std::unique_ptr<Slot>>& GetSlots() const { return m_slots; }
    const std::vector<Slot*>& GetDrawOrder() const { return m_drawOrder; }
    Bone* FindBone(const String& name) const;
    Slot* FindSlot(const String& name) const;

    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    Skin* GetSkin() const { return m_skin; }
    // False (nothing changes) for an unknown name; an empty name clears the skin.
    bool SetSkin(const String& skinName);
    void SetSkin(Skin* skin);
    // The skin's attachment, else the default skin's; null when neither has it.
    Attachment* GetAttachment(int slotIndex, const String& attachmentName) const;
    // False when the slot or the attachment is unknown; an empty name clears the slot.
    bool SetAttachment(const String& slotName, const String& attachmentName);
};

}  // namespace spine
