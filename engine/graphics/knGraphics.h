#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/knCamera.h"
#include "graphics/knMtx32.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knShader.h"
#include "graphics/knTexture.h"
#include "graphics/knVertex.h"
#include "resource/ResourceSystemMT.h"

class knTextureData;

// The capability bytes probed by the backend at Init.
struct knGraphicsCaps {
    uint8_t bgra8888 = 0;
    uint8_t pvrtc = 0;
    uint8_t etc1 = 0;
    uint8_t dxt = 0;
    uint8_t vertexArrayObject = 0;
    uint8_t etc2 = 0;
    uint8_t astcLdr = 0;
    uint8_t bptc = 0;

    bool HasAnyCompression() const { return pvrtc || etc1 || dxt || etc2 || astcLdr || bptc; }
};

// One closed run of batch vertices with the state it is drawn with.
struct knDrawRecord {
    int first = 0;
    int count = 0;
    knTexture* textures[32] = {};
    knShader* program = nullptr;
    int blendMode = 0;
    // The program's texel size ("u_unit") when the run was closed.
    float unitX = 0.0f;
    float unitY = 0.0f;
};

// The engine's one drawing device. Everything that draws talks to it; only
// its backend knows the graphics API. Geometry goes into a fixed-size batch
// whose runs of equal state (program, textures, blend mode) are drawn with
// one call each when the batch is flushed.
class knGraphics {
public:
    static constexpr int kMaxVertices = 6000;
    static constexpr int kMaxRecords = 1000;
    static constexpr int kTextureUnits = 32;

    enum PrimitiveMode { kLines = 2, kTriangles = 3, kTrianglesInstanced = 4 };
    enum VertexFormat { kFormatVertex = 0, kFormatTwoColour = 1, kFormatIndexed = 2, kFormatTwoTex = 3 };

    // The engine's own programs (CreateDefaultShaders makes the two every
    // frame draws with, the others load when first asked for).
    enum DefaultProgram {
        kDrawPrim,
        kSpriteNormal,
        kSpriteGray,
        kSpriteGlow,
        kSpriteMask,
        kSpriteBlur,
        kLabelNormal,
        kLabelOutline,
        kSeaNormal,
        kSeaDeep,
        kDefaultProgramCount
    };
    struct DefaultProgramRow {
        const char* name;
        int attributeCount;
    };
    static constexpr DefaultProgramRow kDefaultPrograms[kDefaultProgramCount] = {
        {"draw_prim", 2},   {"sprite_normal", 3}, {"sprite_gray", 3},  {"sprite_glow", 3},
        {"sprite_mask", 4}, {"sprite_blur", 3},   {"label_normal", 3}, {"label_outline", 3},
        {"sea_normal", 3},  {"sea_deep", 3}};

protected:
    struct ProgramRecord {
        std::unique_ptr<knShader> program;
        std::vector<int> attributes;
        int attributeCount = 0;
        std::string name;
        uint8_t flag = 0;
    };

    // Screen metrics.
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_logicalWidth = 0;
    int m_logicalHeight = 0;
    unsigned m_orientation = 0;

    // Render-target state and stack (newest first).
    uint8_t m_inTarget = 0;
    uint8_t m_separateAlpha = 0;
    std::list<knRenderTexture*> m_targets;

    // View transform and scissor (logical units, y downwards; -1 = none).
    int m_viewOffsetX = 0;
    int m_viewOffsetY = 0;
    float m_viewScaleX = 1.0f;
    float m_viewScaleY = 1.0f;
    float m_scissorX = 0.0f;
    float m_scissorY = 0.0f;
    float m_scissorW = -1.0f;
    float m_scissorH = -1.0f;

    int m_blendMode = 2;
    int m_primitiveMode = kTriangles;
    knTexture* m_units[kTextureUnits] = {};
    int m_programId = 0;
    knShader* m_program = nullptr;

    // The batch.
    knDrawRecord m_records[kMaxRecords];
    int m_recordCount = 0;
    int m_nextRecordStart = 0;
    int m_pending = 0;
    knVertex m_vertices[kMaxVertices];
    knVertexTwoColour m_verticesTwoColour[kMaxVertices];
    knVertexTwoTex m_verticesTwoTex[kMaxVertices];
    knVertexIndexed m_verticesIndexed[kMaxVertices];
    int m_vertexFormat = kFormatVertex;
    int m_vertexCount = 0;

    // Texture cache (filled by the texture loaders). It holds no reference:
    // a texture leaves it with its last holder.
    std::unordered_map<std::string, knTexture*> m_textureCache;
    std::mutex m_textureCacheMutex;

    knCamera m_camera;
    knCamera* m_currentCamera = nullptr;

    int m_nextProgramId = 1;
    std::map<int, ProgramRecord> m_programs;
    std::unordered_map<std::string, int> m_programIds;
    int m_defaultProgramIds[kDefaultProgramCount] = {};
    bool m_defaultProgramTried[kDefaultProgramCount] = {};

    float m_fadeRed = 0.0f;
    float m_fadeGreen = 0.0f;
    float m_fadeBlue = 0.0f;

    knGraphicsCaps m_caps;
    int m_textureUnitCount = 4;

    int m_drawCalls = 0;
    int m_primitives = 0;

    // The GUI's pixel snapping of the snapped quads.
    static inline bool s_pixelSnapping = false;
    static inline float s_snapStep = 1.0f;
    // The view's content scale: 2 on high-density screens, else 1. Read by
    // the texture loaders on the resource worker thread too.
    static inline std::atomic<float> s_contentScale{1.0f};
    static inline bool s_lowMemory = false;

    // A new texture named `name` from decoded data (the png rule applied by
    // the data's path); null when the device refuses it.
    knRefPtr<knTexture> MakeTexture(const knTextureData& data, const std::string& name);
    // An empty texture of the backend's kind, released through this device.
    knRefPtr<knTexture> MakeEmptyTexture();
    // Records the texture as the unit-0 binding.
    void BindOnUnitZero(knTexture* texture);

    void PrepareBatch(int format, int mode, bool fits);
    // Empties the batch after the backend has drawn it.
    void ResetBatch();
    // The byte size of one vertex of a batch format.
    static int VertexSize(int format);
    const void* VertexData(int format) const;

public:
    knGraphics();
    virtual ~knGraphics();
    knGraphics(const knGraphics&) = delete;
    knGraphics& operator=(const knGraphics&) = delete;

    // The device the host installed; before that (and after it is taken
    // away) one that draws nothing. Only the host knows the backend.
    static knGraphics* GetInstance();
    // Installs the device GetInstance returns (null: none again); returns the
    // device installed before. For hosts and tests.
    static knGraphics* SetInstance(knGraphics* device);

    // Virtual slots.
    virtual void Init(int designWidth, int designHeight, unsigned orientation, int viewWidth, int viewHeight);
    virtual void DestroyShaders();
    virtual void Resize(int viewWidth, int viewHeight);
    virtual int GetFormatBitsPerPixel(int format) = 0;
    virtual void BeginFrame(bool clear);
    virtual void EndFrame();
    virtual void ClearBuffers(float r, float g, float b, float a, bool depthMask) = 0;
    virtual void SetCamera(knCamera* camera) = 0;
    virtual void SetViewport(float x, float y, float scaleX, float scaleY);
    virtual void SetScissor(float x, float y, float w, float h);
    virtual void ApplyBlendMode(int mode) = 0;
    // Flush the batch, then take the new binding; the same for every backend.
    virtual void ApplyTexture(knTexture* texture);
    virtual void ApplyTextureUnit(int unit, knTexture* texture);
    virtual void ApplyShader(int id);
    virtual void SetLineWidth(float width);
    virtual void Flush() = 0;
    virtual unsigned CreateVertexBuffer() = 0;
    virtual void DeleteVertexBuffer(unsigned buffer) = 0;
    virtual bool UploadVertexBuffer(unsigned buffer, const void* data, int bytes) = 0;
    virtual void DrawVertexBuffer24(unsigned buffer, int count) = 0;
    virtual void DrawVertexBuffer12(unsigned buffer, int count) = 0;
    virtual void DrawVertexBufferIndexed(unsigned buffer, const uint32_t* indices, int count) = 0;
    virtual void BindVertexBuffer32(unsigned buffer) = 0;
    virtual void BindSplitVertexBuffers(unsigned positions, unsigned texCoords) = 0;
    virtual void UnbindVertexAttributes4() = 0;
    virtual void UnbindVertexAttributes2() = 0;
    virtual void DisableAttribute(int attribute) = 0;
    virtual void DrawIndexed(const uint32_t* indices, int count) = 0;
    virtual void DrawTriangles(const knVertex_V2F_C4B* vertices, int count) = 0;
    virtual void DrawInstanced(const knVertex* vertices, int count, int instances, int mode) = 0;
    virtual void DrawTrianglesInstanced(const knVertex* vertices, int count, int instances);
    // 12-byte positions.
    virtual void DrawPositions(const float* positions, int count) = 0;
    // 20-byte vertices: position, uv.
    virtual void DrawPositionsUV(const float* vertices, int count) = 0;
    // 32-byte vertices: position, uv, vector.
    virtual void DrawPositionsUVNormal(const float* vertices, int count) = 0;
    virtual void DrawInstancedPositionsUV(const float* vertices, int count, int instances) = 0;
    // 68-byte instance records: one float, then a 4x4 matrix.
    virtual void DrawInstancedTransforms(const float* vertices, int count, const void* instanceData,
                                         int instances) = 0;
    // 44-byte vertices: position, colour, vector, four floats.
    virtual void DrawVertices44(const void* vertices, int count) = 0;
    virtual void DrawVertexBuffer44(unsigned buffer, int count) = 0;
    virtual void BindScreenFramebuffer() = 0;
    // A new empty texture with one reference for the caller.
    virtual knTexture* NewTexture() = 0;
    // A loaded (compiled, not yet linked) program, or null.
    virtual std::unique_ptr<knShader> NewShader(const std::string& name) = 0;
    virtual std::unique_ptr<knRenderTexture> NewRenderTexture() = 0;
    virtual void CreateDefaultShaders();
    virtual void DrawPrimitives(const knVertex_V2F_C4B* vertices, int count, int mode) = 0;
    virtual void DrawPrimitives32(const knVertexTwoTex* vertices, int count, int mode) = 0;
    virtual void SetBlendFunc(int mode) = 0;
    virtual void SetBlendFuncSeparate(int mode) = 0;
    virtual void UseShaderProgram(knShader* program) = 0;

    void GetScissor(float& x, float& y, float& w, float& h) const;

    // Program table.
    int LoadShaderWithAttributes(const std::string& name, const int* kinds, int count, uint8_t flag);
    int LoadShader(const std::string& name, int count, uint8_t flag);
    int GetProgramId(const std::string& name) const;
    knShader* GetProgram(int id) const;
    // Loaded on the first ask: each linked program holds its compiled form
    // in the driver, so those a run never draws with cost nothing.
    int GetDefaultProgramId(DefaultProgram program);

    // Batch state.
    void UseShader(int id);
    void SetTexture(knTexture* texture);
    void BindTexture(int unit, knTexture* texture);
    // Closes the current run and takes the new blend mode when it differs.
    void SetBlendMode(int mode);
    void CommitBatch();
    void PushRenderTarget(bool push, knRenderTexture* target);

    // Adding geometry (copied into the batch, drawn at the next flush).
    void AddLine(const knVertex v[2]);
    void AddTriangle(const knVertex v[3]);
    void AddTriangles(const knVertex* v, int triangles);
    void AddTrianglesTwoColour(const knVertexTwoColour* v, int triangles);
    // Corners q0..q3 become the triangles (q1, q0, q2) and (q0, q3, q2).
    void AddQuad(const knVertex q[4]);
    // Snaps the corners in place first when pixel snapping is on.
    void AddQuadSnapped(knVertex q[4]);
    void AddQuad32(const knVertexTwoTex q[4]);
    void AddQuad32Snapped(knVertexTwoTex q[4]);

    // Immediate primitives.
    void RenderRect(float x, float y, float w, float h, uint32_t colour, int blendMode);
    void RenderRect(float x0, float y0, float x1, float y1, const knMtx32& matrix, uint32_t colour,
                    int blendMode);
    void RenderBoxLine(float x0, float y0, float x1, float y1, const knMtx32& matrix, uint32_t colour);
    void RenderScreenFade(float alpha);

    // Resources.
    std::unique_ptr<knRenderTexture> CreateRenderTexture(int width, int height, int format, float scaleX,
                                                         float scaleY);
    knRefPtr<knTexture> CreateTextTexture(const char* fontName, float fontSize, const char* text, int& width,
                                          int& height);
    knRefPtr<knTexture> CreateTextureFromPixels(const void* pixels, uint32_t length, int format, int width,
                                                int height);

    // Texture files. With the cache flag, a texture already cached under the
    // name is shared (one more reference) and a new one is entered in the
    // cache.
    knRefPtr<knTexture> LoadTexture(const std::string& name, bool cache);
    // Loads on the resource worker thread. A cached texture is handed to the
    // callback at once (immediate flag set) and 0 returned; otherwise the
    // request id (-1 when refused). Every texture delivered carries one
    // reference for its owner; the scale is not used by the load.
    int LoadTextureMT(const std::string& name, const float& scale, void* owner, ResourceCallback callback);
    // Cancels the worker loads of an owner (of one name); nothing without a loader.
    static void CancelLoadsMT(void* owner);
    static void CancelLoadMT(void* owner, const std::string& name);
    // Main-thread half of the worker load: the cached texture of the name, or
    // a new one made from the data and entered in the cache.
    knRefPtr<knTexture> CreateTextureFromData(knTextureData* data, const std::string& name);
    // True when the extension is exactly "png". Such textures are drawn at
    // twice their pixel size (their logical size is doubled).
    static bool IsPngName(const std::string& name);

    // Set by the view controller before the first texture is loaded.
    static void SetContentScale(float scale) { s_contentScale.store(scale); }
    static float GetContentScale() { return s_contentScale.load(); }
    // Set at start-up on devices short of memory: widgets that allow it load
    // the reduced "animation/[mini]" assets.
    static void SetLowMemory(bool on) { s_lowMemory = on; }
    static bool IsLowMemory() { return s_lowMemory; }

    // The GUI's snapping of the snapped quads: coordinates are truncated to
    // multiples of the step (the GUI's scale factor).
    static void SetPixelSnapping(bool on, float step);
    // The GUI content scale: the snapping step (1 until the GUI sets it).
    static float GetPixelSnapStep() { return s_snapStep; }

    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    int GetViewWidth() const { return m_viewWidth; }
    int GetViewHeight() const { return m_viewHeight; }
    int GetLogicalWidth() const { return m_logicalWidth; }
    int GetLogicalHeight() const { return m_logicalHeight; }
    unsigned GetOrientation() const { return m_orientation; }
    int GetViewOffsetX() const { return m_viewOffsetX; }
    int GetViewOffsetY() const { return m_viewOffsetY; }
    float GetViewScaleX() const { return m_viewScaleX; }
    float GetViewScaleY() const { return m_viewScaleY; }

    bool IsInTarget() const { return m_inTarget != 0; }
    bool IsSeparateAlpha() const { return m_separateAlpha != 0; }
    // The effect system draws its own targets with the screen's blend table.
    void SetSeparateAlpha(bool on) { m_separateAlpha = on ? 1 : 0; }
    knRenderTexture* GetTopRenderTarget() const { return m_targets.empty() ? nullptr : m_targets.front(); }
    int GetRenderTargetCount() const { return static_cast<int>(m_targets.size()); }

    int GetBlendMode() const { return m_blendMode; }
    int GetPrimitiveMode() const { return m_primitiveMode; }
    int GetVertexFormat() const { return m_vertexFormat; }
    int GetVertexCount() const { return m_vertexCount; }
    int GetRecordCount() const { return m_recordCount; }
    int GetPendingCount() const { return m_pending; }
    knTexture* GetTextureUnit(int unit) const;
    int GetCurrentProgramId() const { return m_programId; }
    knShader* GetCurrentProgram() const { return m_program; }

    knCamera& GetCamera() { return m_camera; }
    knCamera* GetCurrentCamera() const { return m_currentCamera; }

    const knGraphicsCaps& GetCaps() const { return m_caps; }
    int GetTextureUnitCount() const { return m_textureUnitCount; }

    int GetDrawCalls() const { return m_drawCalls; }
    int GetPrimitives() const { return m_primitives; }
    // The kernel zeroes both at the start of every frame.
    void ResetFrameStats() {
        m_drawCalls = 0;
        m_primitives = 0;
    }

private:
    // Gives one reference back; at the last one the texture is unbound from
    // every unit (and dropped from the cache) first. Only the handles call it.
    void ReleaseTexture(knTexture* texture);
    friend void knRefRelease(knTexture* texture);
};
