#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Attachment;
class BoneData;
class Skeleton;

// A set of attachments keyed by slot and name, and the bones only this skin uses.
class Skin {
    std::map<std::pair<int, String>, std::unique_ptr<Attachment>> m_attachments;

public:
    String name;
    std::vector<BoneData*> bones;

    explicit Skin(const String& skinName);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Replaces what was stored under the key.
    void SetAttachment(int slotIndex, const String& attachmentName, std::unique_ptr<Attachment> attachment);
    Attachment* GetAttachment(int slotIndex, const String& attachmentName) const;
    bool HasBone(const BoneData* bone) const;
    // Every attachment of one slot, in name order.
    void FindAttachmentsForSlot(int slotIndex, std::vector<Attachment*>& out) const;

    // Called when this skin replaces oldSkin: every slot that shows an
    // attachment of the old skin shows this skin's attachment of that name.
    void AttachAll(Skeleton& skeleton, const Skin& oldSkin) const;
    // Gives the name an attachment is stored under in this skin, or null.
    const String* FindKey(int slotIndex, const Attachment* attachment) const;
};

}  // namespace spine
