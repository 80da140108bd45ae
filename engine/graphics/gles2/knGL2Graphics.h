#pragma once

#include <functional>
#include <utility>

#include "graphics/knGraphics.h"

// The OpenGL ES 2 form of the drawing device; the only place (with its
// textures, programs, render targets and the EGL context) that calls GL.
// Every call needs the GL context current on the calling thread.
class knGL2Graphics : public knGraphics {
public:
    // The standard uniform values every program reads.
    struct StandardUniforms {
        knVec3 cameraPos;
        knMtx44 model;
        knMtx44 projection;
        knMtx44 modelView;
        knMtx44 viewProjection;
        knMtx44 modelViewProjection;
    };

private:
    StandardUniforms m_standard;
    unsigned m_batchBuffer = 0;
    unsigned m_buffer32 = 0;
    unsigned m_generalBuffer = 0;
    unsigned m_instanceBuffer = 0;
    unsigned m_indexBuffer = 0;
    int m_lineWidth = 0;
    // The framebuffer that stands for the screen: 0 for a window, the
    // headless context's framebuffer object otherwise.
    unsigned m_screenFramebuffer = 0;
    std::function<void()> m_beforeInit;
    float m_shaderTime = 0.0f;
    bool m_hasInstancing = false;

    // Takes the camera's matrices into the standard values.
    void TakeCamera(knCamera* camera);
    void ApplyCurrentBlendMode();
    // Binds every non-null texture unit.
    void BindAllUnits();
    void CountDraw(int mode, int count, int instances = 1);

public:
    knGL2Graphics() = default;
    ~knGL2Graphics() override;

    // The process's one OpenGL ES 2 device, for the hosts to install. It
    // lives until the program ends, so no shared texture outlives it.
    static knGL2Graphics& Shared();

    void Init(int designWidth, int designHeight, unsigned orientation, int viewWidth,
              int viewHeight) override;
    void Resize(int viewWidth, int viewHeight) override;
    int GetFormatBitsPerPixel(int format) override;
    void BeginFrame(bool clear) override;
    void EndFrame() override;
    void ClearBuffers(float r, float g, float b, float a, bool depthMask) override;
    void SetCamera(knCamera* camera) override;
    void SetViewport(float x, float y, float scaleX, float scaleY) override;
    void SetScissor(float x, float y, float w, float h) override;
    void ApplyBlendMode(int mode) override;
    void SetLineWidth(float width) override;
    void Flush() override;
    unsigned CreateVertexBuffer() override;
    void DeleteVertexBuffer(unsigned buffer) override;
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
    knTexture* NewTexture() override;
    std::unique_ptr<knShader> NewShader(const std::string& name) override;
    std::unique_ptr<knRenderTexture> NewRenderTexture() override;
    void DrawPrimitives(const knVertex_V2F_C4B* vertices, int count, int mode) override;
    void DrawPrimitives32(const knVertexTwoTex* vertices, int count, int mode) override;
    void SetBlendFunc(int mode) override;
    void SetBlendFuncSeparate(int mode) override;
    void UseShaderProgram(knShader* program) override;

    // Deletes the five buffer objects (the programs go with DestroyShaders);
    // call before the context goes away.
    void Shutdown();

    const StandardUniforms& GetStandardUniforms() const { return m_standard; }
    // The pixel size u_screenSize reports: the top render target's, else the view's.
    void GetShaderScreenSize(int& width, int& height) const;

    // The host's framebuffer for the screen (the headless context's FBO).
    void SetScreenFramebuffer(unsigned framebuffer) { m_screenFramebuffer = framebuffer; }
    // Run once, before Init's first GL call: a host whose context is still
    // being made on another thread makes it current here, so that the
    // start's work before the device's set-up needs no wait.
    void SetBeforeInit(std::function<void()> waitForContext) { m_beforeInit = std::move(waitForContext); }
    unsigned GetScreenFramebuffer() const { return m_screenFramebuffer; }
    // u_Time of the programs: the kernel's shader time, set every frame.
    void SetShaderTime(float seconds) { m_shaderTime = seconds; }
    float GetShaderTime() const { return m_shaderTime; }
};
