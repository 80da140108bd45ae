#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// Key to the text shown to the player. A key the table lacks reads as the key
// itself, so a missing translation shows on screen instead of nothing.
class knStringTable {
    struct SHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::string, SHash, std::equal_to<>> m_strings;

    bool LoadPropertyList(const char* fileName);

public:
    knStringTable() = default;
    ~knStringTable() = default;
    knStringTable(const knStringTable&) = delete;
    knStringTable& operator=(const knStringTable&) = delete;

    // Adds the pairs of a file to what the table holds. Plain files are
    // property lists (false when unreadable or without a "plist" root);
    // enciphered ones are section files read through LoadEncryptedDataFile (a
    // missing or damaged one adds nothing and still gives true).
    bool Load(const char* fileName, bool enciphered);
    // Parses the plaintext of a section file into the table.
    void AddSections(const char* text, std::size_t length);

    // "" for a null or empty key; the key itself when it is missing.
    const char* GetString(const char* key) const;
    bool HasString(const char* key) const;
    // Inserts or replaces one pair.
    void SetString(const std::string& key, const std::string& value) { m_strings[key] = value; }
    void Clear() { m_strings.clear(); }
    std::size_t GetCount() const { return m_strings.size(); }
    // Every pair, ordered by key.
    std::map<std::string, std::string> CopyOrdered() const { return {m_strings.begin(), m_strings.end()}; }
};
