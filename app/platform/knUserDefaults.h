#pragma once

#include <map>
#include <string>

// The platform's small key-value store: integers in "user_defaults.json" of
// mode 0600 in the writable folder, read on first use and written at every
// change. Main thread only.
class knUserDefaults {
    std::map<std::string, int> m_values;
    bool m_loaded = false;

    void Load();
    void Save() const;

public:
    static knUserDefaults& GetInstance();

    // The stored value, or 0.
    int GetInteger(const std::string& key);
    void SetInteger(const std::string& key, int value);
    // Forgets what was read; the next use reads the file again.
    void Reload() {
        m_values.clear();
        m_loaded = false;
    }
};

inline constexpr const char* kUserDefaultsFile = "user_defaults.json";
