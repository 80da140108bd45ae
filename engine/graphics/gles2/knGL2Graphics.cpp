/*
 * Turns the engine's drawing calls into OpenGL ES calls. Batched vertices wait until Flush uploads
 * them in one go and draws them run by run, setting blend mode, textures and program only where
 * they change. The immediate draws bypass the batch: they upload or bind a buffer, enable a vertex
 * layout, draw, count and unbind. Changes such as a new camera, scissor box or blend mode call
 * Flush first, so that waiting vertices are drawn under the old state. Init needs a current
 * context and comes before any drawing, as it sets up the GL state, shaders and buffers used here.
 */
#include "graphics/gles2/knGL2Graphics.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "graphics/gles2/knGL2RenderTexture.h"
#include "graphics/gles2/knGL2Shader.h"
#include "graphics/gles2/knGL2Texture.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knPixelFormat.h"

namespace {

// ---------------------------------------------------------------------------
// Blend modes: the screen's factors and the render targets' separate ones.

struct BlendRow {
    int mode;
    // Factors for colour and alpha alike, used while m_separateAlpha is 0.
    GLenum src, dst;
    // Factors used while m_separateAlpha is set. The alpha pair is mostly one and one minus source
    // alpha, which adds up coverage: source 0.5 over target 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Mode
    // 2's shared factors would give 0.5 * 0.5 + 0.5 * 0.5 = 0.5.
    GLenum srcColour, dstColour, srcAlpha, dstAlpha;
};

constexpr GLenum kOne = GL_ONE;
constexpr GLenum kZero = GL_ZERO;
constexpr GLenum kSrcA = GL_SRC_ALPHA;
constexpr GLenum kInvSrcA = GL_ONE_MINUS_SRC_ALPHA;
constexpr GLenum kInvSrcC = GL_ONE_MINUS_SRC_COLOR;
constexpr GLenum kDstC = GL_DST_COLOR;
constexpr GLenum kInvDstC = GL_ONE_MINUS_DST_COLOR;

constexpr BlendRow kBlendRows[] = {
    {1, kSrcA, kOne, kSrcA, kOne, kOne, kInvSrcA},
    {2, kSrcA, kInvSrcA, kSrcA, kInvSrcA, kOne, kInvSrcA},
    {3, kDstC, kZero, kDstC, kZero, kOne, kInvSrcA},
    {4, kDstC, kOne, kDstC, kOne, kOne, kInvSrcA},
    {5, kOne, kZero, kSrcA, kInvSrcA, kOne, kInvSrcA},
    {6, kOne, kInvSrcC, kOne, kInvSrcC, kOne, kInvSrcA},
    {7, kOne, kInvSrcA, kOne, kInvSrcA, kOne, kInvSrcA},
    {8, kOne, kOne, kOne, kOne, kOne, kInvSrcA},
    {9, kDstC, kInvSrcA, kDstC, kInvSrcA, kOne, kInvSrcA},
    {10, kOne, kInvSrcC, kOne, kInvSrcC, kOne, kInvSrcA},
    {11, kInvDstC, kInvSrcC, kInvDstC, kInvSrcC, kOne, kInvSrcA},
    {12, kZero, kInvSrcA, kZero, kInvSrcA, kZero, kInvSrcA},
    {13, kOne, kZero, kOne, kZero, kOne, kZero},
};
// Any other mode.
constexpr BlendRow kBlendDefault = {0, kOne, kZero, kSrcA, kInvSrcA, kOne, kInvSrcA};

// Searches by the mode field, so the order of the rows does not matter. An unknown mode gets the
// default row and never fails; its factors equal those of mode 5.
const BlendRow& FindBlend(int mode) {
    for (const BlendRow& row : kBlendRows) {
        if (row.mode == mode) {
            return row;
        }
    }
    return kBlendDefault;
}

// ---------------------------------------------------------------------------
// Vertex layouts: attribute i of each vertex kind.

struct Attribute {
    GLint size;
    GLenum type;
    // GL_TRUE scales integers to the range 0 to 1, so a colour byte of 255 reaches the shader as
    // 1.0.
    GLboolean normalised;
    int offset;
};

// The index in attributes is the shader's attribute location. The stride must equal the size of
// the vertex as laid out in memory, and count may not exceed the four entries.
struct VertexLayout {
    int stride;
    int count;
    Attribute attributes[4];
};

// 12 bytes of position, 4 of colour and 8 of texture coordinates make up the stride of 24. The
// other layouts add up in the same way.
constexpr VertexLayout kLayoutVertex = {
    24, 3, {{3, GL_FLOAT, GL_FALSE, 0}, {4, GL_UNSIGNED_BYTE, GL_TRUE, 12}, {2, GL_FLOAT, GL_FALSE, 16}}};
constexpr VertexLayout kLayoutTwoColour = {28,
                                           4,
                                           {{3, GL_FLOAT, GL_FALSE, 0},
                                            {4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
                                            {4, GL_UNSIGNED_BYTE, GL_TRUE, 16},
                                            {2, GL_FLOAT, GL_FALSE, 20}}};
// The last attribute is an integer that is not normalised, so the shader receives it as a float of
// the same value: 3 arrives as 3.0.
constexpr VertexLayout kLayoutIndexed = {28,
                                         4,
                                         {{3, GL_FLOAT, GL_FALSE, 0},
                                          {4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
                                          {2, GL_FLOAT, GL_FALSE, 16},
                                          {1, GL_UNSIGNED_INT, GL_FALSE, 24}}};
constexpr VertexLayout kLayoutTwoTex = {32,
                                        4,
                                        {{3, GL_FLOAT, GL_FALSE, 0},
                                         {4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
                                         {2, GL_FLOAT, GL_FALSE, 16},
                                         {2, GL_FLOAT, GL_FALSE, 24}}};
constexpr VertexLayout kLayoutV2FC4B = {
    12, 2, {{2, GL_FLOAT, GL_FALSE, 0}, {4, GL_UNSIGNED_BYTE, GL_TRUE, 8}}};
constexpr VertexLayout kLayoutPositions = {12, 1, {{3, GL_FLOAT, GL_FALSE, 0}}};
constexpr VertexLayout kLayoutPositionsUV = {
    20, 2, {{3, GL_FLOAT, GL_FALSE, 0}, {2, GL_FLOAT, GL_FALSE, 12}}};
constexpr VertexLayout kLayoutPositionsUVNormal = {
    32, 3, {{3, GL_FLOAT, GL_FALSE, 0}, {2, GL_FLOAT, GL_FALSE, 12}, {3, GL_FLOAT, GL_FALSE, 20}}};
// The only layout with a second float vector of three and one of four: 12 + 4 + 12 + 16 = 44
// bytes.
constexpr VertexLayout kLayout44 = {44,
                                    4,
                                    {{3, GL_FLOAT, GL_FALSE, 0},
                                     {4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
                                     {3, GL_FLOAT, GL_FALSE, 16},
                                     {4, GL_FLOAT, GL_FALSE, 28}}};

// Batch formats 0 to 3.
const VertexLayout* const kBatchLayouts[] = {&kLayoutVertex, &kLayoutTwoColour, &kLayoutIndexed,
                                             &kLayoutTwoTex};

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into it.
const void* Offset(int bytes) { return reinterpret_cast<const void*>(static_cast<intptr_t>(bytes)); }

// The vertex buffer must already be bound, as each attribute remembers the buffer bound at this
// call.
void EnableLayout(const VertexLayout& layout) {
    for (int i = 0; i < layout.count; ++i) {
        const Attribute& a = layout.attributes[i];
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, a.size, a.type, a.normalised, layout.stride, Offset(a.offset));
    }
}

void DisableLayout(const VertexLayout& layout) {
    for (int i = 0; i < layout.count; ++i) {
        glDisableVertexAttribArray(i);
    }
}

// Any mode other than kLines draws triangles.
GLenum DrawMode(int mode) { return mode == knGraphics::kLines ? GL_LINES : GL_TRIANGLES; }

// Uploads client vertices into a buffer and leaves it bound with the layout enabled.
void UploadAndEnable(GLuint buffer, const void* data, int bytes, const VertexLayout& layout) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // GL copies the data before returning, so the caller's vertices only have to live through the
    // call. The old contents of the buffer are replaced entirely.
    glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
    EnableLayout(layout);
}

void DisableAndUnbind(const VertexLayout& layout) {
    DisableLayout(layout);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Capability bytes and the extension-string pieces that set them.
struct CapabilityRow {
    // Matched as a substring, so a piece without its vendor prefix fits several names:
    // "vertex_array_object" also finds GL_OES_vertex_array_object.
    const char* extension;
    uint8_t knGraphicsCaps::*flag;
};

constexpr CapabilityRow kCapabilityRows[] = {
    {"GL_IMG_texture_format_BGRA888", &knGraphicsCaps::bgra8888},
    {"GL_IMG_texture_compression_pvrtc", &knGraphicsCaps::pvrtc},
    {"vertex_array_object", &knGraphicsCaps::vertexArrayObject},
    {"GL_KHR_texture_compression_astc_ldr", &knGraphicsCaps::astcLdr},
};

}  // namespace

// Makes no GL calls of its own; the buffers are released by Shutdown, which needs the context
// current.
knGL2Graphics::~knGL2Graphics() = default;

// Created on the first call and shared by all later ones.
knGL2Graphics& knGL2Graphics::Shared() {
    static knGL2Graphics device;
    return device;
}

// ---------------------------------------------------------------------------
// Set-up

void knGL2Graphics::Init(int designWidth, int designHeight, unsigned orientation, int viewWidth,
                         int viewHeight) {
    // The hook is cleared before it runs, so it is called once and a later Init does not repeat
    // it.
    if (m_beforeInit) std::exchange(m_beforeInit, nullptr)();
    knGraphics::Init(designWidth, designHeight, orientation, viewWidth, viewHeight);

    glViewport(0, 0, m_viewWidth, m_viewHeight);
    glScissor(0, 0, m_viewWidth, m_viewHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The test stays on from here, and glClear obeys it too: a clear reaches only the current
    // scissor box.
    glEnable(GL_SCISSOR_TEST);

    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    m_textureUnitCount = units;

    // Starts from blank flags, so a second Init does not keep capabilities found by the first.
    m_caps = knGraphicsCaps();
    if (const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
        for (const CapabilityRow& row : kCapabilityRows) {
            if (std::strstr(extensions, row.extension) != nullptr) {
                m_caps.*row.flag = 1;
            }
        }
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares the 11 characters of the prefix: "OpenGL ES 3.2" passes and "OpenGL ES 2.0" does
    // not. Without a version string instancing counts as absent.
    m_hasInstancing = version != nullptr && std::strncmp(version, "OpenGL ES 3", 11) == 0;

    CreateDefaultShaders();
    UseShader(GetDefaultProgramId(kSpriteNormal));

    TakeCamera(&m_camera);

    if (knShader* drawPrim = GetProgram(GetDefaultProgramId(kDrawPrim))) {
        // Made current first so that its uniforms land in it.
        UseShaderProgram(drawPrim);
    }

    // Deletes the buffers of an earlier Init, whose names would otherwise be overwritten and lost.
    Shutdown();
    GLuint* const buffers[] = {&m_generalBuffer, &m_instanceBuffer, &m_indexBuffer, &m_buffer32,
                               &m_batchBuffer};
    for (GLuint* buffer : buffers) {
        glGenBuffers(1, buffer);
        // glGenBuffers only reserves a name; the first bind creates the object. The index buffer
        // goes to its own target, and the last buffer bound to each target stays bound after the
        // loop.
        glBindBuffer(buffer == &m_indexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, *buffer);
    }
}

// Releases the device's own buffers only; those from CreateVertexBuffer stay with their callers.
// Zeroed names let it run twice, or before any buffer exists, as Init relies on.
void knGL2Graphics::Shutdown() {
    GLuint* const buffers[] = {&m_generalBuffer, &m_instanceBuffer, &m_indexBuffer, &m_buffer32,
                               &m_batchBuffer};
    for (GLuint* buffer : buffers) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
}

void knGL2Graphics::Resize(int viewWidth, int viewHeight) {
    knGraphics::Resize(viewWidth, viewHeight);
    glViewport(0, 0, m_viewWidth, m_viewHeight);
    glScissor(0, 0, m_viewWidth, m_viewHeight);
    m_camera.SetOrtho(0.0f, static_cast<float>(m_logicalWidth), static_cast<float>(m_logicalHeight), 0.0f,
                      -1.0f, 1.0f);
    // A camera passed in through SetCamera is not refreshed here and keeps the projection its
    // owner gave it.
    if (m_currentCamera == &m_camera) {
        // The programs would otherwise keep the old projection until the next viewport change.
        TakeCamera(&m_camera);
    }
}

int knGL2Graphics::GetFormatBitsPerPixel(int format) {
    const knPixelFormatInfo* info = knFindPixelFormat(format);
    // An unknown format yields 0, so callers must not divide by the result unchecked.
    return info != nullptr ? info->bitsPerPixel : 0;
}

// ---------------------------------------------------------------------------
// Frames, camera, viewport, scissor

void knGL2Graphics::BeginFrame(bool clear) {
    knGraphics::BeginFrame(clear);
    if (!clear) return;
    if (!IsInTarget()) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // A render target starts empty, whatever colour the screen was cleared with.
    GLfloat screen[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, screen);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Without this the next clear of the screen would use the target's transparent black.
    glClearColor(screen[0], screen[1], screen[2], screen[3]);
}

// Vertices still waiting have to reach GL before the frame is shown or read.
void knGL2Graphics::EndFrame() { Flush(); }

// glClear obeys the depth mask, so with depthMask false the depth buffer keeps its contents. The
// colour and the mask both stay set for later clears.
void knGL2Graphics::ClearBuffers(float r, float g, float b, float a, bool depthMask) {
    glClearColor(r, g, b, a);
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Copies the matrices, so a camera changed afterwards has no effect until it is taken again.
// Products run from right to left: the model matrix is applied first, then view, then projection.
// modelView must be computed before modelViewProjection, which is built from it.
void knGL2Graphics::TakeCamera(knCamera* camera) {
    m_standard.projection = camera->GetProjection();
    m_standard.model = camera->GetModel();
    m_standard.cameraPos = camera->GetEye();
    knMtx44::Multiply(m_standard.viewProjection, camera->GetProjection(), camera->GetView());
    knMtx44::Multiply(m_standard.modelView, camera->GetView(), camera->GetModel());
    knMtx44::Multiply(m_standard.modelViewProjection, camera->GetProjection(), m_standard.modelView);
    m_currentCamera = camera;
}

// Null returns to the device's own camera. The flush comes first because waiting vertices belong
// to the camera they were queued under.
void knGL2Graphics::SetCamera(knCamera* camera) {
    Flush();
    TakeCamera(camera != nullptr ? camera : &m_camera);
}

void knGL2Graphics::SetViewport(float x, float y, float scaleX, float scaleY) {
    knGraphics::SetViewport(x, y, scaleX, scaleY);
    knMtx44 scale;
    knMtx44 translation;
    knMtx44 model;
    knMtx44::SetScale(scale, scaleX, scaleY, 1.0f);
    knMtx44::SetTranslation(translation, -x, -y, 0.0f);
    // The translation is applied before the scale: with x = 100 and scaleX = 2, a point at 150
    // lands at (150 - 100) * 2 = 100.
    knMtx44::Multiply(model, scale, translation);
    m_camera.SetModelMatrix(model);
    // Also makes the device's own camera current again, replacing one set through SetCamera.
    TakeCamera(&m_camera);
    // The uniform describes the whole logical area and does not depend on the position or scale
    // passed in.
    knGlobalUniforms::GetInstance().Set("u_viewport", knGlobalUniform::kVec4, 0.0f, 0.0f,
                                        static_cast<float>(m_logicalWidth),
                                        static_cast<float>(m_logicalHeight));
}

void knGL2Graphics::SetScissor(float x, float y, float w, float h) {
    knGraphics::SetScissor(x, y, w, h);
    // Waiting vertices must be drawn under the old box before glScissor changes it.
    Flush();
    const knRenderTexture* target = m_inTarget != 0 ? GetTopRenderTarget() : nullptr;
    const float sx = m_viewScaleX;
    const float sy = m_viewScaleY;
    // A negative width or height means no clipping, so the box becomes the whole target or view.
    // Zero is not negative and gives an empty box in which nothing is drawn.
    if (w * sx < 0.0f || h * sy < 0.0f) {
        if (target != nullptr) {
            glScissor(0, 0, target->GetWidth(), target->GetHeight());
        } else {
            glScissor(0, 0, m_viewWidth, m_viewHeight);
        }
        return;
    }
    // Takes the box from the caller's coordinates to logical ones by removing the view offset and
    // applying the view scale; the scaling to pixels follows below.
    const float bx = (x - static_cast<float>(m_viewOffsetX)) * sx;
    const float by = (y - static_cast<float>(m_viewOffsetY)) * sy;
    const float bw = w * sx;
    const float bh = h * sy;
    if (target != nullptr) {
        const float s = target->GetScaleX();
        const float t = target->GetScaleY();
        const float height = s > 0.0f && t > 0.0f ? static_cast<float>(target->GetHeight()) / s
                                                  : static_cast<float>(m_logicalHeight);
        glScissor(static_cast<int>(bx * s), static_cast<int>(t * (height - by - bh)),
                  static_cast<int>(bw * s), static_cast<int>(bh * t));
    } else {
        // GL measures from the bottom edge, so y is flipped in logical units and then scaled: with
        // a logical height of 600, m_scaleY 2, by 100 and bh 200, the box starts at 2 * (600 - 100
        // - 200) = 600 and is 400 high.
        glScissor(static_cast<int>(bx * m_scaleX),
                  static_cast<int>(m_scaleY * (static_cast<float>(m_logicalHeight) - by - bh)),
                  static_cast<int>(bw * m_scaleX), static_cast<int>(bh * m_scaleY));
    }
}

// ---------------------------------------------------------------------------
// State slots

void knGL2Graphics::ApplyCurrentBlendMode() {
    if (m_separateAlpha != 0) {
        SetBlendFuncSeparate(m_blendMode);
    } else {
        SetBlendFunc(m_blendMode);
    }
}

void knGL2Graphics::ApplyBlendMode(int mode) {
    // Flush has to come before both steps: it closes the open run before m_blendMode changes, and
    // it leaves GL with the last run's factors, which the call below then replaces.
    Flush();
    m_blendMode = mode;
    ApplyCurrentBlendMode();
}

void knGL2Graphics::SetLineWidth(float width) {
    if (width == static_cast<float>(m_lineWidth)) {
        return;
    }
    // Waiting lines are drawn at the old width first.
    Flush();
    glLineWidth(width);
    m_lineWidth = static_cast<int>(width);
}

void knGL2Graphics::SetBlendFunc(int mode) {
    const BlendRow& row = FindBlend(mode);
    glBlendFunc(row.src, row.dst);
}

void knGL2Graphics::SetBlendFuncSeparate(int mode) {
    const BlendRow& row = FindBlend(mode);
    glBlendFuncSeparate(row.srcColour, row.dstColour, row.srcAlpha, row.dstAlpha);
}

// Null changes nothing, so the program used before stays in force. Use precedes ApplyUniforms
// because GL writes uniforms to the program in use.
void knGL2Graphics::UseShaderProgram(knShader* program) {
    if (program != nullptr) {
        program->Use();
        program->ApplyUniforms();
    }
}

void knGL2Graphics::BindAllUnits() {
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        // An empty unit is skipped, not unbound, so GL keeps whatever texture it had there.
        if (m_units[unit] != nullptr) {
            m_units[unit]->Bind(unit);
        }
    }
}

// One call counts as one draw however many instances it has, while primitives are multiplied: 6
// triangle vertices in 10 instances add 6 / 3 * 10 = 20. Leftover vertices are dropped by the
// integer division.
void knGL2Graphics::CountDraw(int mode, int count, int instances) {
    ++m_drawCalls;
    m_primitives += (mode == kLines ? count / 2 : count / 3) * instances;
}

// ---------------------------------------------------------------------------
// The batch

void knGL2Graphics::Flush() {
    if (m_vertexCount == 0) {
        return;
    }
    // Closes the run still being collected, so that its vertices are covered by a record.
    CommitBatch();
    // Closing the 1000th run draws the batch by itself.
    if (m_vertexCount == 0) {
        return;
    }

    // All runs of a batch share one vertex format, so a single upload and a single layout serve
    // every record. The format indexes kBatchLayouts, whose strides have to agree with VertexSize.
    const VertexLayout& layout = *kBatchLayouts[m_vertexFormat];
    UploadAndEnable(m_batchBuffer, VertexData(m_vertexFormat), m_vertexCount * VertexSize(m_vertexFormat),
                    layout);

    const knGlobalUniformCallback& callback = knGetGlobalUniformCallback();
    const GLenum mode = DrawMode(m_primitiveMode);
    // Starts empty, so the first run binds its textures again whatever was bound between flushes;
    // later runs bind only what differs.
    knTexture* bound[kTextureUnits] = {};
    for (int i = 0; i < m_recordCount; ++i) {
        const knDrawRecord& record = m_records[i];
        // The first run sets its factors regardless, since immediate draws may have changed them
        // since the last flush.
        if (i == 0 || record.blendMode != m_records[i - 1].blendMode) {
            if (m_separateAlpha != 0) {
                SetBlendFuncSeparate(record.blendMode);
            } else {
                SetBlendFunc(record.blendMode);
            }
        }
        // Stops at the first empty unit, so a record's textures must fill the units from 0 without
        // gaps.
        for (int unit = 0; unit < kTextureUnits && record.textures[unit] != nullptr; ++unit) {
            if (record.textures[unit] != bound[unit]) {
                record.textures[unit]->Bind(unit);
                bound[unit] = record.textures[unit];
            }
        }
        const knDrawRecord* previous = i > 0 ? &m_records[i - 1] : nullptr;
        const bool programChanged = previous == nullptr || record.program != previous->program;
        if (programChanged) {
            // With a global callback set, custom uniforms are applied for each run even if the
            // program stays the same; a changed program goes through the full ApplyUniforms.
            UseShaderProgram(record.program);
        } else if (callback && record.program != nullptr) {
            record.program->ApplyCustomUniforms();
        }
        // The program holds the last texel size set; each run draws with its own.
        if (record.program != nullptr &&
            (programChanged || record.unitX != previous->unitX || record.unitY != previous->unitY)) {
            record.program->UploadUnitUniform(record.unitX, record.unitY);
        }
        // first counts from the start of the batch, which matches the buffer because the whole
        // batch was uploaded at once.
        glDrawArrays(mode, record.first, record.count);
        CountDraw(m_primitiveMode, record.count);
    }

    ResetBatch();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Clears all four slots whatever the layout used, so a later draw with fewer attributes does
    // not read from this buffer.
    for (int attribute = 0; attribute < 4; ++attribute) {
        glDisableVertexAttribArray(attribute);
    }
}

// ---------------------------------------------------------------------------
// Buffers and immediate draws

unsigned knGL2Graphics::CreateVertexBuffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    return buffer;
}

void knGL2Graphics::DeleteVertexBuffer(unsigned buffer) {
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

bool knGL2Graphics::UploadVertexBuffer(unsigned buffer, const void* data, int bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
    return true;
}

// Draws with whatever program, textures and blend factors GL currently holds; the caller has to
// set them beforehand. DrawVertexBuffer12, DrawVertexBufferIndexed and the 44-byte draws work the
// same way.
void knGL2Graphics::DrawVertexBuffer24(unsigned buffer, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    EnableLayout(kLayoutVertex);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutVertex);
}

void knGL2Graphics::DrawVertexBuffer12(unsigned buffer, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    EnableLayout(kLayoutV2FC4B);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutV2FC4B);
}

void knGL2Graphics::DrawVertexBufferIndexed(unsigned buffer, const uint32_t* indices, int count) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * 4, indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    EnableLayout(kLayoutVertex);
    // With an index buffer bound, the null pointer means byte 0 of that buffer, where the indices
    // were just uploaded.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutVertex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// First half of a pair: DrawIndexed can follow any number of times, and UnbindVertexAttributes4
// ends it.
void knGL2Graphics::BindVertexBuffer32(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    EnableLayout(kLayoutTwoTex);
}

// Each attribute remembers the buffer bound when its pointer was set, so slot 0 keeps reading
// positions after the second bind. Both buffers are tightly packed, 12 and 8 bytes per vertex.
// UnbindVertexAttributes2 undoes it.
void knGL2Graphics::BindSplitVertexBuffers(unsigned positions, unsigned texCoords) {
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, texCoords);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
}

void knGL2Graphics::UnbindVertexAttributes4() {
    for (int attribute = 0; attribute < 4; ++attribute) {
        glDisableVertexAttribArray(attribute);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void knGL2Graphics::UnbindVertexAttributes2() {
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void knGL2Graphics::DisableAttribute(int attribute) { glDisableVertexAttribArray(attribute); }

// Relies on vertex attributes enabled beforehand, as by BindVertexBuffer32 or
// BindSplitVertexBuffers, and leaves them enabled for further draws.
void knGL2Graphics::DrawIndexed(const uint32_t* indices, int count) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * 4, indices, GL_STATIC_DRAW);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    CountDraw(kTriangles, count);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void knGL2Graphics::DrawTriangles(const knVertex_V2F_C4B* vertices, int count) {
    DrawPrimitives(vertices, count, kTriangles);
}

// No attribute advances per instance here, so the shader has to tell the instances apart itself.
// Without instancing support nothing is drawn or counted, though the state and the upload still
// take place.
void knGL2Graphics::DrawInstanced(const knVertex* vertices, int count, int instances, int mode) {
    BindAllUnits();
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, vertices, count * static_cast<int>(sizeof(knVertex)), kLayoutVertex);
    if (m_hasInstancing) {
        glDrawArraysInstanced(DrawMode(mode), 0, count, instances);
        CountDraw(mode, count, instances);
    }
    DisableAndUnbind(kLayoutVertex);
}

// Binds no textures, unlike the instanced draws, so the caller must have bound those that the
// program samples. DrawPositionsUV and DrawPositionsUVNormal share this rule.
void knGL2Graphics::DrawPositions(const float* positions, int count) {
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, positions, count * kLayoutPositions.stride, kLayoutPositions);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutPositions);
}

void knGL2Graphics::DrawPositionsUV(const float* vertices, int count) {
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, vertices, count * kLayoutPositionsUV.stride, kLayoutPositionsUV);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutPositionsUV);
}

void knGL2Graphics::DrawPositionsUVNormal(const float* vertices, int count) {
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, vertices, count * kLayoutPositionsUVNormal.stride,
                    kLayoutPositionsUVNormal);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayoutPositionsUVNormal);
}

void knGL2Graphics::DrawInstancedPositionsUV(const float* vertices, int count, int instances) {
    BindAllUnits();
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, vertices, count * kLayoutPositionsUV.stride, kLayoutPositionsUV);
    if (m_hasInstancing) {
        glDrawArraysInstanced(GL_TRIANGLES, 0, count, instances);
        CountDraw(kTriangles, count, instances);
    }
    DisableAndUnbind(kLayoutPositionsUV);
}

void knGL2Graphics::DrawInstancedTransforms(const float* vertices, int count, const void* instanceData,
                                            int instances) {
    BindAllUnits();
    ApplyCurrentBlendMode();
    UseShaderProgram(m_program);
    UploadAndEnable(m_generalBuffer, vertices, count * kLayoutPositionsUV.stride, kLayoutPositionsUV);
    if (m_hasInstancing) {
        // Per instance: one float, then the four columns of a 4x4 matrix.
        constexpr int kInstanceStride = 68;
        // Slots 0 and 1 already refer to m_generalBuffer, so binding another buffer does not
        // disturb them.
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, instances * kInstanceStride, instanceData, GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, kInstanceStride, Offset(0));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(2, 1);
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(3 + column);
            // A matrix takes one slot per column, 3 to 6 here. The columns start at bytes 4, 20,
            // 36 and 52, and the last ends at 68, the stride.
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  Offset(4 + 16 * column));
            glVertexAttribDivisor(3 + column, 1);
        }
        glDrawArraysInstanced(GL_TRIANGLES, 0, count, instances);
        CountDraw(kTriangles, count, instances);
        for (int attribute = 2; attribute <= 6; ++attribute) {
            // The divisor belongs to the slot and outlasts the draw; left at 1, later layouts
            // using slots 2 and 3 would read one value per instance.
            glVertexAttribDivisor(attribute, 0);
            glDisableVertexAttribArray(attribute);
        }
    }
    DisableAndUnbind(kLayoutPositionsUV);
}

void knGL2Graphics::DrawVertices44(const void* vertices, int count) {
    UploadAndEnable(m_generalBuffer, vertices, count * kLayout44.stride, kLayout44);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayout44);
}

void knGL2Graphics::DrawVertexBuffer44(unsigned buffer, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    EnableLayout(kLayout44);
    glDrawArrays(GL_TRIANGLES, 0, count);
    CountDraw(kTriangles, count);
    DisableAndUnbind(kLayout44);
}

void knGL2Graphics::DrawPrimitives(const knVertex_V2F_C4B* vertices, int count, int mode) {
    ApplyCurrentBlendMode();
    // Draws with the kDrawPrim program instead of m_program, and that program is still the one in
    // use in GL afterwards. If it cannot be found, the program already in use draws.
    if (knShader* drawPrim = GetProgram(GetDefaultProgramId(kDrawPrim))) {
        UseShaderProgram(drawPrim);
    }
    UploadAndEnable(m_generalBuffer, vertices, count * kLayoutV2FC4B.stride, kLayoutV2FC4B);
    glDrawArrays(DrawMode(mode), 0, count);
    CountDraw(mode, count);
    DisableAndUnbind(kLayoutV2FC4B);
}

// Sets neither program nor blend factors, unlike DrawPrimitives, and uploads to a buffer of its
// own.
void knGL2Graphics::DrawPrimitives32(const knVertexTwoTex* vertices, int count, int mode) {
    UploadAndEnable(m_buffer32, vertices, count * kLayoutTwoTex.stride, kLayoutTwoTex);
    glDrawArrays(DrawMode(mode), 0, count);
    CountDraw(mode, count);
    DisableAndUnbind(kLayoutTwoTex);
}

// ---------------------------------------------------------------------------
// Framebuffers and factories

void knGL2Graphics::BindScreenFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_screenFramebuffer);
    glViewport(0, 0, m_viewWidth, m_viewHeight);
    // The scissor box is opened to the whole view, so a box set earlier has to be set again after
    // this.
    glScissor(0, 0, m_viewWidth, m_viewHeight);
}

// Gives pixels, not logical units: the size of the top render target while there is one, else that
// of the view.
void knGL2Graphics::GetShaderScreenSize(int& width, int& height) const {
    if (const knRenderTexture* target = GetTopRenderTarget()) {
        width = target->GetWidth();
        height = target->GetHeight();
    } else {
        width = m_viewWidth;
        height = m_viewHeight;
    }
}

// Returned as a raw pointer, unlike what the other two factories give, so nothing here deletes it.
knTexture* knGL2Graphics::NewTexture() { return new knGL2Texture(*this); }

std::unique_ptr<knShader> knGL2Graphics::NewShader(const std::string& name) {
    auto shader = std::make_unique<knGL2Shader>(*this);
    // A shader that fails to load is destroyed here and the caller gets null, which
    // UseShaderProgram accepts.
    if (!shader->Load(name)) {
        return nullptr;
    }
    return shader;
}

std::unique_ptr<knRenderTexture> knGL2Graphics::NewRenderTexture() {
    return std::make_unique<knGL2RenderTexture>(*this);
}
