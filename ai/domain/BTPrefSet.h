#pragma once

#include <cstdint>
#include <map>
#include <string>

// One preference of an AI profile; users find it by key.
struct SBTPref {
    int32_t id = 0;
    std::string name;
    int32_t key = 0;
    float value = 0.0f;
};

// A preference set ("prefset"), an AI profile read from the domain file.
class BTPrefSet {
    int32_t m_id = 0;
    std::string m_name;
    std::map<int32_t, SBTPref> m_entries;

public:
    BTPrefSet() = default;
    BTPrefSet(int32_t id, std::string name) : m_id(id), m_name(std::move(name)) {}

    // Inserts the entry of that id or overwrites all its fields.
    void Set(int32_t id, std::string name, int32_t key, float value);
    const SBTPref* Find(int32_t id) const;
    // False when there was no entry of that id.
    bool Remove(int32_t id) { return m_entries.erase(id) > 0; }
    // Of several entries with the key, the one with the lowest id; null when
    // none has it.
    const SBTPref* FindByKey(int32_t key) const;

    int32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    const std::map<int32_t, SBTPref>& GetEntries() const { return m_entries; }
};
