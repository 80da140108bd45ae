#pragma once

struct SItemSetting;

// A stack of one item: its row, its count and whether it is new to the player.
class CItemInfo {
protected:
    const SItemSetting* m_item = nullptr;
    int m_count = 0;
    bool m_isNew = false;

public:
    CItemInfo(const SItemSetting* item, int count) : m_item(item), m_count(count) {}
    virtual ~CItemInfo() = default;
    CItemInfo(const CItemInfo&) = default;
    CItemInfo& operator=(const CItemInfo&) = default;

    const SItemSetting* GetItemSetting() const { return m_item; }
    int GetItemId() const;
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    bool IsNew() const { return m_isNew; }
    void SetNew(bool isNew) { m_isNew = isNew; }
};
