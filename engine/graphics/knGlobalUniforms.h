#pragma once

#include <functional>
#include <map>
#include <string>

// One named uniform value shared by every program that declares it.
struct knGlobalUniform {
    enum Type { kInt = 0, kFloat = 1, kVec2 = 2, kVec3 = 3, kVec4 = 4 };
    int type = kInt;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The process-wide table of named uniform values. Each program uploads the
// entries whose names it declares whenever it becomes current.
class knGlobalUniforms {
    std::map<std::string, knGlobalUniform> m_entries;

public:
    static knGlobalUniforms& GetInstance();

    // The entry, created (type int, values 0) when absent.
    knGlobalUniform& Get(const std::string& name) { return m_entries[name]; }
    // Null when absent.
    const knGlobalUniform* Find(const std::string& name) const;
    void Set(const std::string& name, int type, float v0, float v1 = 0.0f, float v2 = 0.0f, float v3 = 0.0f);
    void Remove(const std::string& name) { m_entries.erase(name); }
    void Clear() { m_entries.clear(); }
    const std::map<std::string, knGlobalUniform>& GetEntries() const { return m_entries; }
};

// Receives a program's uniform map (active uniform name to location) when the
// program's uniforms are applied. Empty unless a caller sets it.
using knGlobalUniformCallback = std::function<void(const std::map<std::string, int>& uniforms)>;

void knSetGlobalUniformCallback(knGlobalUniformCallback callback);
const knGlobalUniformCallback& knGetGlobalUniformCallback();
