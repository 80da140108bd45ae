#pragma once

#include <memory>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Animation;
class Skin;

// The setup pose of one bone. Bones come parents first.
class BoneData {
public:
    int index = 0;
    String name;
    BoneData* parent = nullptr;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float shearX = 0.0f;
    float shearY = 0.0f;
    TransformMode transformMode = TransformMode::Normal;
    // Active only while the skeleton's skin lists the bone.
    bool skinRequired = false;
};

// The setup pose of one slot: its bone, colours and attachment.
class SlotData {
public:
    int index = 0;
    String name;
    BoneData* boneData = nullptr;
    Color color;
    Color darkColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasDarkColor = false;
    String attachmentName;
    BlendMode blendMode = BlendMode::Normal;
};

// A named event and its default values.
class EventData {
public:
    String name;
    int intValue = 0;
    float floatValue = 0.0f;
    String stringValue;
    String audioPath;
    float volume = 1.0f;
    float balance = 0.0f;
};

// Everything read from one skeleton file: bones, slots, skins, events and
// animations. Shared by every skeleton made from it.
class SkeletonData {
public:
    String name;
    String version;
    String hash;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    BoneData* FindBone(const String& boneName) const;
    SlotData* FindSlot(const String& slotName) const;
    Skin* FindSkin(const String& skinName) const;
    EventData* FindEvent(const String& eventName) const;
    Animation* FindAnimation(const String& animationName) const;
};

}  // namespace spine
