#pragma once

#include <cstdint>
#include <vector>

#include "displays/CBattleAreaDisplay.h"
#include "displays/IDisplay.h"

class CBattleRiverInfo;
class CBattleRiverNodeInfo;

// A river picture centred on its point.
class CBattleRiverDisplay final : public IDisplay {
    CBattleRiverInfo* m_river;
    int m_rect[4] = {0, 0, 0, 0};

public:
    explicit CBattleRiverDisplay(CBattleRiverInfo& river);

    // The picture's rectangle around the centre.
    void OnRefresh() override;
    // Nothing without a picture or its texture.
    void Draw(uint32_t colour);

    CBattleRiverInfo& GetRiver() const { return *m_river; }
    // left, top, width, height.
    const int* GetRect() const { return m_rect; }
};

// One vertex of a river strip: bank position, colour, texture along and
// across the stream with the trapezoid factor, ground texture coordinates
// and the segment's unit direction (the device's 44-byte vertex).
struct SRiverVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0xffffffffu;
    float u = 0.0f, v = 0.0f, q = 1.0f;
    float groundU = 0.0f, groundV = 0.0f;
    float dirX = 0.0f, dirY = 0.0f;
};

// The strip of a river polyline, W wide at each node.
struct SRiverMesh {
    struct SBank {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    // left, top, width, height.
    SDisplayRect rect;
    float length = 0.0f;
    std::vector<SBank> banks;
    std::vector<SRiverVertex> vertices;
};

// Six vertices per segment; the last ones fade out. Fewer than two nodes
// give only the rectangle.
SRiverMesh BuildRiverMesh(const CBattleRiverNodeInfo& course, float groundWidth, float groundHeight);

// A river polyline drawn as a textured strip.
class CBattleRiverNodeDisplay final : public IDisplay {
    CBattleRiverNodeInfo* m_course;
    SRiverMesh m_mesh;
    unsigned m_buffer = 0;
    int m_vertexCount = 0;

public:
    explicit CBattleRiverNodeDisplay(CBattleRiverNodeInfo& course);
    ~CBattleRiverNodeDisplay() override;

    // Builds the strip and uploads it (the ground size of the map's ground).
    SDisplayRect BuildMesh(float groundWidth = 512.0f, float groundHeight = 512.0f);
    void Draw();

    CBattleRiverNodeInfo& GetCourse() const { return *m_course; }
    const SRiverMesh& GetMesh() const { return m_mesh; }
    int GetVertexCount() const { return m_vertexCount; }
};
