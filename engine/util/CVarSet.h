#pragma once

#include <memory>
#include <vector>

#include "util/IVarSet.h"

// The IVarSet of the game. Every item is a record in one contiguous buffer, so
// the used bytes are the list's stored form (the settings file is one of them).
//
// Record (little-endian): u16 type, u16 size, 4 unused bytes, 8 value bytes.
// String and data records carry `size` data bytes behind that 16-byte header,
// 256 when added. Their value bytes stay zero in the buffer, so a dump holds no
// memory addresses; the data always sits at record + 16.
class CVarSet : public IVarSet {
public:
    static constexpr int kInlineCapacity = 1024;
    static constexpr int kHeaderSize = 16;
    static constexpr int kValueOffset = 8;
    static constexpr int kReservedDataSize = 256;
    // Longest text AddString keeps; longer ones are cut.
    static constexpr int kMaxAddedTextLength = kReservedDataSize - 1;

private:
    std::vector<int> m_index;  // record offsets, in the order of adding
    unsigned char m_inline[kInlineCapacity] = {};
    std::unique_ptr<unsigned char[]> m_heap;
    unsigned char* m_buffer = m_inline;
    int m_capacity = kInlineCapacity;
    int m_used = 0;

    const unsigned char* Record(int index, int type) const;
    unsigned char* Record(int index, int type);
    bool Grow();

public:
    CVarSet() = default;
    ~CVarSet() override = default;
    CVarSet(const CVarSet&) = delete;
    CVarSet& operator=(const CVarSet&) = delete;

    int GetInt(int index) const override;
    float GetFloat(int index) const override;
    const char* GetString(int index) const override;
    const unsigned char* GetData(int index) const override;
    bool GetBool(int index) const override;
    void* GetPointer(int index) const override;
    void SetInt(int index, int value) override;
    void SetFloat(int index, float value) override;
    void SetString(int index, const char* text) override;
    void SetData(int index, const void* data, int size) override;
    void SetBool(int index, bool value) override;
    void SetPointer(int index, void* value) override;
    void Clear() override;
    int GetCount() const override;
    int GetType(int index) const override;
    const unsigned char* GetBuffer() const override;
    int GetSize() const override;
    unsigned char* AddItem(int type, int size) override;

    // The record of an item, or null when the index is out of range.
    unsigned char* GetItem(int index);
    const unsigned char* GetItem(int index) const;
    // Capacity of the buffer in use, in bytes.
    int GetCapacity() const { return m_capacity; }

    // Replaces the contents with a value-by-value copy of the source. Data items
    // are not copied; type-9 records arrive as ints.
    void Assign(const IVarSet& source);

    // Loads a stored buffer into a fresh set. Returns the item count, or -1 for
    // an unknown or unloadable type code or a record running past the length;
    // the records before the fault stay readable.
    int Attach(const void* bytes, int length);

    // The ways callers append values to any IVarSet. AddString keeps at most
    // kMaxAddedTextLength characters of the text.
    static IVarSet& AddString(IVarSet& set, const char* text);
    static IVarSet& AddInt(IVarSet& set, int value);
    static IVarSet& AddFloat(IVarSet& set, float value);
    static IVarSet& AddBool(IVarSet& set, bool value);
    static IVarSet& AddPointer(IVarSet& set, void* value);
};
