#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/knRef.h"

// A named set of coarse hit-test masks: "<name>.shp" holds the masks back to
// back (one byte per 4 x 4 pixel cell, non-zero is a hit), "<name>.xml" their
// names and sizes in cells. Shared by name through a registry.
class knShapeRes : public knRef {
public:
    struct Shape {
        int width = 0;
        int height = 0;
        const uint8_t* mask = nullptr;
    };

    // Resource name to resource. It holds no reference of its own: a resource
    // leaves it when its last holder goes; what it still lists when it goes
    // lives on with its holders, unlisted.
    class Registry {
        std::unordered_map<std::string, knShapeRes*> m_entries;

    public:
        Registry() = default;
        ~Registry();
        Registry(const Registry&) = delete;
        Registry& operator=(const Registry&) = delete;

        knShapeRes* Find(const std::string& name) const;
        void Insert(const std::string& name, knShapeRes* resource) { m_entries[name] = resource; }
        void Erase(const std::string& name) { m_entries.erase(name); }
        size_t GetSize() const { return m_entries.size(); }
    };

    static constexpr int kCellShift = 2;  // 4 x 4 pixels per cell

private:
    std::string m_name;
    std::unordered_map<std::string, Shape> m_shapes;
    std::unique_ptr<uint8_t[]> m_bytes;
    int m_length = 0;
    // The registry that lists the resource, if any.
    Registry* m_registry = nullptr;

public:
    knShapeRes() = default;
    // Leaves the registry that lists it.
    ~knShapeRes() override;

    static Registry& GetRegistry();
    // A cached resource is shared; otherwise a new one is loaded and cached.
    // Null when the files are missing or malformed.
    static knRefPtr<knShapeRes> Acquire(Registry& registry, const std::string& name);

    bool Load(const std::string& name);
    const Shape* GetShape(const std::string& shapeName) const;
    // True when the cell under the pixel (x, y) of the shape is set.
    static bool HitTest(const Shape* shape, int x, int y);

    const std::string& GetName() const { return m_name; }
    size_t GetShapeCount() const { return m_shapes.size(); }
};
