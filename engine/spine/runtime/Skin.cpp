/*
 * Stores attachments in a map sorted by slot index, then attachment name, so one slot's entries
 * sit side by side and can be walked as a range. The skin owns them; the lookups hand out raw
 * pointers.
 */
#include "spine/runtime/Skin.h"

#include <algorithm>

#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"

namespace spine {

Skin::Skin(const String& skinName) : name(skinName) {}
Skin::~Skin() = default;

void Skin::SetAttachment(int slotIndex, const String& attachmentName,
                         std::unique_ptr<Attachment> attachment) {
    // An attachment already under the same slot and name is replaced and destroyed.
    m_attachments[{slotIndex, attachmentName}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int slotIndex, const String& attachmentName) const {
    const auto found = m_attachments.find({slotIndex, attachmentName});
    return found == m_attachments.end() ? nullptr : found->second.get();
}

bool Skin::HasBone(const BoneData* bone) const {
    return std::find(bones.begin(), bones.end(), bone) != bones.end();
}

void Skin::FindAttachmentsForSlot(int slotIndex, std::vector<Attachment*>& out) const {
    // No string sorts before the empty one, so this starts at the slot's first entry.
    for (auto entry = m_attachments.lower_bound({slotIndex, String()});
         entry != m_attachments.end() && entry->first.first == slotIndex; ++entry) {
        out.push_back(entry->second.get());
    }
}

// Swaps only slots that now show the old skin's own attachment, and leaves them alone if this skin
// has none under that key.
void Skin::AttachAll(Skeleton& skeleton, const Skin& oldSkin) const {
    const auto& slots = skeleton.GetSlots();
    for (const auto& [key, attachment] : oldSkin.m_attachments) {
        if (key.first < 0 || key.first >= static_cast<int>(slots.size())) continue;
        Slot& slot = *slots[static_cast<size_t>(key.first)];
        if (slot.GetAttachment() != attachment.get()) continue;
        if (Attachment* replacement = GetAttachment(key.first, key.second)) slot.SetAttachment(replacement);
    }
}

// Compares pointers, not names. The result points into the map's key.
const String* Skin::FindKey(int slotIndex, const Attachment* attachment) const {
    for (auto entry = m_attachments.lower_bound({slotIndex, String()});
         entry != m_attachments.end() && entry->first.first == slotIndex; ++entry) {
        if (entry->second.get() == attachment) return &entry->first.second;
    }
    return nullptr;
}

}  // namespace spine
