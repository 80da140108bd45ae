/*
 * Declares a device whose drawing can be inspected afterwards. Calls made through the knGraphics
 * interface leave two kinds of trace: lists of copied flushes and immediate draws, which
 * SetLogging switches, and counters, which run regardless. Queued geometry is listed only once
 * Flush has run, so flush before reading GetFlushes. ClearLog separates one measurement from the
 * next.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "graphics/knGraphics.h"

// A drawing device that needs no graphics API: it runs the device's batch
// and state rules and writes down what a backend would have drawn. For tests
// and benchmarks.
class knRecordingGraphics : public knGraphics {
public:
    // One flush of the batch: its format, mode and closed runs.
    struct FlushRecord {
        // Tells whether vertices below was filled; the other fields are set for every format.
        int vertexFormat = 0;
        int primitiveMode = 0;
        // Can be above 0 while vertices is empty, when the format is not 0.
        int vertexCount = 0;
        bool separateAlpha = false;
        // Top of the target stack at the time of the flush. It is not owned, so it must not be
        // followed once the target is destroyed.
        knRenderTexture* target = nullptr;
        // Copied from the batch, one entry per draw call.
        std::vector<knDrawRecord> records;
        // The flushed vertices of format 0 (others are not kept).
        std::vector<knVertex> vertices;
    };
    // One immediate primitive draw.
    struct ImmediateRecord {
        int mode = 0;
        // The mode in force when the draw was made; later changes don't alter the record.
        int blendMode = 0;
        bool separateAlpha = false;
        std::vector<knVertex_V2F_C4B> vertices;
    };

private:
    // Guards only the two lists below, not the counters.
    bool m_logging = true;
    std::vector<FlushRecord> m_flushes;
    std::vector<ImmediateRecord> m_immediates;
    // A set, so a name added twice is removed by a single MendShader.
    std::set<std::string> m_failingShaders;
    // Holds the width cut to a whole number: 2.7 is stored as 2.
    int m_lineWidth = 0;
    int m_lineWidthChanges = 0;
    int m_screenBinds = 0;
    // Raised by BeginFrame when it is asked to clear and by each ClearBuffers call.
    int m_clears = 0;

    // Adds one draw call whatever the number of instances; instances multiply only the primitives.
    void CountDraw(int mode, int count, int instances = 1);

public:
    knRecordingGraphics() = default;
    ~knRecordingGraphics() override = default;

    int GetFormatBitsPerPixel(int format) override;
    void BeginFrame(bool clear) override;
    void ClearBuffers(float r, float g, float b, float a, bool depthMask) override;
    void SetCamera(knCamera* camera) override;
    void SetScissor(float x, float y, float w, float h) override;
    void ApplyBlendMode(int mode) override;
    void SetLineWidth(float width) override;
    void Flush() override;
    // Returns 0 each time, so handles can't be used to tell buffers apart.
    unsigned CreateVertexBuffer() override;
    void DeleteVertexBuffer(unsigned buffer) override;
    // Succeeds without reading the data.
    bool UploadVertexBuffer(unsigned buffer, const void* data, int bytes) override;
    void DrawVertexBuffer24(unsigned buffer, int count) override;
    void DrawVertexBuffer12(unsigned buffer, int count) override;
    void DrawVertexBufferIndexed(unsigned buffer, const uint32_t* indices, int count) override;
    void BindVertexBuffer32(unsigned buffer) override;
    void BindSplitVertexBuffers(unsigned positions, unsigned texCoords) override;
    void UnbindVertexAttributes4() override;
    void UnbindVertexAttributes2() override;
    void DisableAttribute(int attribute) override;
    void DrawIndexed(const uint32_t* indices, int count) override;
    void DrawTriangles(const knVertex_V2F_C4B* vertices, int count) override;
    void DrawInstanced(const knVertex* vertices, int count, int instances, int mode) override;
    void DrawPositions(const float* positions, int count) override;
    void DrawPositionsUV(const float* vertices, int count) override;
    void DrawPositionsUVNormal(const float* vertices, int count) override;
    void DrawInstancedPositionsUV(const float* vertices, int count, int instances) override;
    void DrawInstancedTransforms(const float* vertices, int count, const void* instanceData,
                                 int instances) override;
    void DrawVertices44(const void* vertices, int count) override;
    void DrawVertexBuffer44(unsigned buffer, int count) override;
    void BindScreenFramebuffer() override;
    // The device keeps no pointer to the new texture, so the caller must take charge of it.
    knTexture* NewTexture() override;
    // Null for a name given to FailShader, otherwise a plain knShader that does no graphics work.
    std::unique_ptr<knShader> NewShader(const std::string& name) override;
    std::unique_ptr<knRenderTexture> NewRenderTexture() override;
    void DrawPrimitives(const knVertex_V2F_C4B* vertices, int count, int mode) override;
    void DrawPrimitives32(const knVertexTwoTex* vertices, int count, int mode) override;
    void SetBlendFunc(int mode) override;
    void SetBlendFuncSeparate(int mode) override;
    void UseShaderProgram(knShader* program) override;

    // Off: only the statistics are kept (for benchmarks).
    void SetLogging(bool on) { m_logging = on; }
    // Programs of this name fail to load, as a missing source would.
    void FailShader(const std::string& name) { m_failingShaders.insert(name); }
    // Affects later NewShader calls only; it doesn't load anything by itself.
    void MendShader(const std::string& name) { m_failingShaders.erase(name); }

    // Refers to the live list: another logged flush or ClearLog can invalidate references to its
    // elements, so copy what must last.
    const std::vector<FlushRecord>& GetFlushes() const { return m_flushes; }
    const std::vector<ImmediateRecord>& GetImmediates() const { return m_immediates; }
    int GetLineWidthChanges() const { return m_lineWidthChanges; }
    int GetScreenBinds() const { return m_screenBinds; }
    int GetClears() const { return m_clears; }
    // Empties both lists and zeroes the three counters read above.
    void ClearLog();
};
