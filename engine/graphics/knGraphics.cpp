/*
 * Gathers geometry into a vertex batch, splits it into draw records, and manages the programs,
 * textures, render targets and screen metrics that drawing depends on. Added vertices are pending
 * until CommitBatch closes them into a record with the current program, textures and blend mode;
 * Flush draws the batch. State setters therefore close or draw the batch before they change
 * anything. Named textures are shared through a mutex-guarded cache, and threaded loads read and
 * decode on a worker while the texture itself is made on the main thread.
 */
#include "graphics/knGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knTexture.h"
#include "resource/ResourceSystemMT.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "texture/knTextureData.h"

namespace {

// Not owned: SetInstance swaps the pointer and returns the old one, and nothing here deletes
// either.
knGraphics* g_device = nullptr;

// What GetInstance gives before a host has installed its device: a device
// that draws nothing (tools and logic tests run without a graphics API).
knGraphics* NoDevice() {
    static knRecordingGraphics device;
    device.SetLogging(false);
    return &device;
}

// Rounds towards zero: with step 0.5, 1.3 becomes 1.0 and -1.3 becomes -1.0. The step must not be
// zero, which SnapCorners checks.
float Snap(float value, float step) { return step * std::trunc(value / step); }

}  // namespace

knGraphics::knGraphics() = default;

knGraphics::~knGraphics() = default;

knGraphics* knGraphics::GetInstance() { return g_device != nullptr ? g_device : NoDevice(); }

knGraphics* knGraphics::SetInstance(knGraphics* device) {
    knGraphics* previous = g_device;
    g_device = device;
    return previous;
}

void knGraphics::SetPixelSnapping(bool on, float step) {
    s_pixelSnapping = on;
    s_snapStep = step;
}

// ---------------------------------------------------------------------------
// Screen metrics

void knGraphics::Init(int designWidth, int designHeight, unsigned orientation, int viewWidth,
                      int viewHeight) {
    m_viewScaleX = 1.0f;
    m_viewScaleY = 1.0f;
    m_viewOffsetX = 0;
    m_viewOffsetY = 0;
    m_scissorW = -1.0f;
    m_scissorH = -1.0f;
    // A 1 x 1 view is replaced by the design size, which makes both scales 1.
    if (viewWidth == 1 && viewHeight == 1) {
        viewWidth = designWidth;
        viewHeight = designHeight;
    }
    m_viewWidth = viewWidth;
    m_viewHeight = viewHeight;
    m_orientation = orientation;
    // Orientations from 2 up exchange the axes. A 320 x 480 design on a 640 x 960 view then has a
    // logical size of 480 x 320, and the scales are 960 / 480 = 2 and 640 / 320 = 2.
    const bool swapped = orientation >= 2;
    m_logicalWidth = swapped ? designHeight : designWidth;
    m_logicalHeight = swapped ? designWidth : designHeight;
    const float vw = static_cast<float>(swapped ? viewHeight : viewWidth);
    const float vh = static_cast<float>(swapped ? viewWidth : viewHeight);
    m_scaleX = m_logicalWidth > 0 ? vw / static_cast<float>(m_logicalWidth) : 1.0f;
    m_scaleY = m_logicalHeight > 0 ? vh / static_cast<float>(m_logicalHeight) : 1.0f;
    // Passing the height as bottom and 0 as top puts the origin in the top left corner with y
    // running downwards.
    m_camera.SetOrtho(0.0f, static_cast<float>(m_logicalWidth), static_cast<float>(m_logicalHeight), 0.0f,
                      -1.0f, 1.0f);
    m_currentCamera = &m_camera;
}

void knGraphics::Resize(int viewWidth, int viewHeight) {
    m_viewWidth = viewWidth;
    m_viewHeight = viewHeight;
    // The logical height stays and the width follows the view's shape: height 320 on a 1280 x 720
    // view gives 320 * 1280 / 720 = 568. Multiplying first keeps the integer division from losing
    // the ratio.
    m_logicalWidth = viewHeight != 0 ? m_logicalHeight * viewWidth / viewHeight : 0;
    const bool swapped = m_orientation >= 2;
    const float vw = static_cast<float>(swapped ? viewHeight : viewWidth);
    const float vh = static_cast<float>(swapped ? viewWidth : viewHeight);
    m_scaleX = m_logicalWidth > 0 ? vw / static_cast<float>(m_logicalWidth) : 1.0f;
    m_scaleY = m_logicalHeight > 0 ? vh / static_cast<float>(m_logicalHeight) : 1.0f;
}

void knGraphics::GetScissor(float& x, float& y, float& w, float& h) const {
    x = m_scissorX;
    y = m_scissorY;
    w = m_scissorW;
    h = m_scissorH;
}

// ---------------------------------------------------------------------------
// Frames and base slot bodies

void knGraphics::BeginFrame(bool) {
    // Pending vertices keep the state they were added with: without this they
    // would be closed later with the forgotten (empty) bindings.
    CommitBatch();
    std::fill(std::begin(m_units), std::end(m_units), nullptr);
    // Id 0 means no program, so the next UseShader with a real id looks its program up even if it
    // was current before.
    m_programId = 0;
    m_program = nullptr;
}

void knGraphics::EndFrame() { Flush(); }

void knGraphics::SetViewport(float x, float y, float scaleX, float scaleY) {
    m_viewOffsetX = static_cast<int>(x);
    m_viewOffsetY = static_cast<int>(y);
    m_viewScaleX = scaleX;
    m_viewScaleY = scaleY;
    Flush();
}

void knGraphics::SetScissor(float x, float y, float w, float h) {
    m_scissorX = x;
    m_scissorY = y;
    m_scissorW = w;
    m_scissorH = h;
}

void knGraphics::SetLineWidth(float) {}

void knGraphics::DrawTrianglesInstanced(const knVertex* vertices, int count, int instances) {
    DrawInstanced(vertices, count, instances, kTrianglesInstanced);
}

// ---------------------------------------------------------------------------
// Program table

void knGraphics::DestroyShaders() {
    // Draw what still refers to the programs before they go.
    Flush();
    // The id counter is not reset, so an id handed out earlier finds nothing afterwards instead of
    // a different program.
    m_programs.clear();
    m_programIds.clear();
    // With the tried marks cleared as well, the next request for a default program loads it again.
    std::fill(std::begin(m_defaultProgramIds), std::end(m_defaultProgramIds), 0);
    std::fill(std::begin(m_defaultProgramTried), std::end(m_defaultProgramTried), false);
    m_programId = 0;
    m_program = nullptr;
}

// Programs are shared by name: a second load returns the first id and ignores the kinds, count and
// flag passed. A failure returns 0 and records nothing, so a later call tries again.
int knGraphics::LoadShaderWithAttributes(const std::string& name, const int* kinds, int count, uint8_t flag) {
    const auto found = m_programIds.find(name);
    if (found != m_programIds.end()) {
        return found->second;
    }
    Flush();
    std::unique_ptr<knShader> program = NewShader(name);
    if (!program) {
        return 0;
    }
    if (kinds == nullptr) {
        kinds = kDefaultAttributeKinds;
        // The default list has a fixed length, and the clamp keeps a larger count from reading
        // past its end.
        count = std::min(count, kDefaultAttributeCount);
    }
    count = std::max(count, 0);
    // The order matters: attribute locations take effect at link time, and uniform locations exist
    // only once the program is linked.
    program->BindAttributes(kinds, count);
    if (!program->Link()) {
        KN_LOG_WARNING("Graphics: shader %s: link failed", name.c_str());
        return 0;
    }
    program->QueryUniforms();

    const int id = m_nextProgramId++;
    m_programIds[name] = id;
    ProgramRecord& record = m_programs[id];
    record.program = std::move(program);
    // The kinds are copied, so the caller's array need not outlive the call.
    record.attributes.assign(kinds, kinds + count);
    record.attributeCount = count;
    record.name = name;
    record.flag = flag;
    return id;
}

int knGraphics::LoadShader(const std::string& name, int count, uint8_t flag) {
    return LoadShaderWithAttributes(name, nullptr, count, flag);
}

void knGraphics::CreateDefaultShaders() {
    // Those that failed before are tried again (the sources may have come since).
    for (int i = 0; i < kDefaultProgramCount; ++i) {
        if (m_defaultProgramIds[i] == 0) m_defaultProgramTried[i] = false;
    }
    // These two are built ahead of use; the other default programs wait until GetDefaultProgramId
    // is first asked for them.
    GetDefaultProgramId(kDrawPrim);
    GetDefaultProgramId(kSpriteNormal);
}

int knGraphics::GetDefaultProgramId(DefaultProgram program) {
    if (program < 0 || program >= kDefaultProgramCount) return 0;
    if (!m_defaultProgramTried[program]) {
        // A program that fails to link is tried once.
        m_defaultProgramTried[program] = true;
        m_defaultProgramIds[program] =
            LoadShader(kDefaultPrograms[program].name, kDefaultPrograms[program].attributeCount, 0);
    }
    return m_defaultProgramIds[program];
}

int knGraphics::GetProgramId(const std::string& name) const {
    const auto found = m_programIds.find(name);
    return found == m_programIds.end() ? 0 : found->second;
}

knShader* knGraphics::GetProgram(int id) const {
    const auto found = m_programs.find(id);
    return found == m_programs.end() ? nullptr : found->second.program.get();
}

// ---------------------------------------------------------------------------
// Batch state

void knGraphics::UseShader(int id) {
    if (id == m_programId) {
        return;
    }
    // CommitBatch reads m_program, so the pending vertices must be closed before it changes. An
    // unknown id is kept as current, with a null program.
    CommitBatch();
    m_programId = id;
    m_program = GetProgram(id);
}

void knGraphics::SetTexture(knTexture* texture) {
    if (texture != m_units[0]) {
        CommitBatch();
        m_units[0] = texture;
    }
    // SetTexture means drawing with unit 0 alone. One texture left on a higher unit is enough to
    // draw the batch and then clear all the higher units; the Flush comes first so that its
    // vertices still find their textures.
    for (int unit = 1; unit < kTextureUnits; ++unit) {
        if (m_units[unit] != nullptr) {
            Flush();
            std::fill(std::begin(m_units) + 1, std::end(m_units), nullptr);
            break;
        }
    }
}

void knGraphics::BindTexture(int unit, knTexture* texture) {
    if (unit < 0 || unit >= kTextureUnits || texture == m_units[unit]) {
        return;
    }
    // Exchanging or removing a texture on an occupied unit closes the current record, while
    // filling an empty unit draws the whole batch.
    if (m_units[unit] != nullptr) {
        CommitBatch();
    } else {
        Flush();
    }
    m_units[unit] = texture;
}

void knGraphics::SetBlendMode(int mode) {
    if (mode != m_blendMode) {
        CommitBatch();
        m_blendMode = mode;
    }
}

knTexture* knGraphics::GetTextureUnit(int unit) const {
    return unit >= 0 && unit < kTextureUnits ? m_units[unit] : nullptr;
}

// Closes the pending vertices into one record. With 12 vertices already recorded and 6 pending,
// the record gets first = 12 and count = 6, and the next one starts at 18. Nothing pending adds no
// record.
void knGraphics::CommitBatch() {
    if (m_pending == 0) {
        return;
    }
    knDrawRecord& record = m_records[m_recordCount];
    record.first = m_nextRecordStart;
    record.count = m_pending;
    record.blendMode = m_blendMode;
    record.program = m_program;
    // The value is copied into the record, because the program's own may change before the record
    // is drawn.
    if (m_program != nullptr) m_program->GetUnitUniform(record.unitX, record.unitY);
    std::memcpy(record.textures, m_units, sizeof(m_units));
    ++m_recordCount;
    m_nextRecordStart += m_pending;
    m_pending = 0;
    // Drawing as soon as the last record is filled keeps m_recordCount a valid index for the next
    // call. m_pending is already zero here, so a further commit returns at once.
    if (m_recordCount == kMaxRecords) {
        Flush();
    }
}

// Resets the counters alone; the vertex arrays keep their contents until new geometry overwrites
// them.
void knGraphics::ResetBatch() {
    m_recordCount = 0;
    m_nextRecordStart = 0;
    m_pending = 0;
    m_vertexCount = 0;
}

int knGraphics::VertexSize(int format) {
    // Indexed by format, so the order must follow the format constants. Another format needs an
    // entry here, a higher bound below and a case in VertexData.
    static constexpr int kSizes[] = {sizeof(knVertex), sizeof(knVertexTwoColour), sizeof(knVertexIndexed),
                                     sizeof(knVertexTwoTex)};
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

const void* knGraphics::VertexData(int format) const {
    switch (format) {
        case kFormatTwoColour:
            return m_verticesTwoColour;
        case kFormatIndexed:
            return m_verticesIndexed;
        case kFormatTwoTex:
            return m_verticesTwoTex;
        default:
            return m_vertices;
    }
}

// The front of the list is the current target. Pushing null is ignored, and a pop binds the target
// beneath it again.
void knGraphics::PushRenderTarget(bool push, knRenderTexture* target) {
    if (push) {
        if (target == nullptr) {
            return;
        }
        m_targets.push_front(target);
    } else if (!m_targets.empty()) {
        m_targets.pop_front();
    }
    if (!m_targets.empty()) {
        m_inTarget = 1;
        m_separateAlpha = 1;
        m_targets.front()->BindTarget();
    } else if (m_inTarget != 0) {
        m_inTarget = 0;
        m_separateAlpha = 0;
        BindScreenFramebuffer();
    }
}

// ---------------------------------------------------------------------------
// Adding geometry

namespace {

template <class V>
void SnapCorners(V q[4], bool on, float step) {
    // A step of zero would make Snap divide by zero.
    if (!on || step <= 0.0f) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        q[i].x = Snap(q[i].x, step);
        q[i].y = Snap(q[i].y, step);
    }
}

template <class V>
void AppendQuad(V* out, const V q[4]) {
    // Corners run round the quad's edge. The triangles 1-0-2 and 0-3-2 share the diagonal 0-2 and
    // have the same winding, so face culling treats both alike.
    out[0] = q[1];
    out[1] = q[0];
    out[2] = q[2];
    out[3] = q[0];
    out[4] = q[3];
    out[5] = q[2];
}

}  // namespace

// Must run before vertices are written, and callers read m_vertexCount again afterwards, since
// drawing the batch empties it.
void knGraphics::PrepareBatch(int format, int mode, bool fits) {
    // The whole batch has one format and one primitive mode; a change of
    // either, or a batch without room, draws what is there first.
    if (m_vertexFormat != format || m_primitiveMode != mode || !fits) {
        Flush();
        // The new mode is stored after the Flush, as is the format below; stored earlier, they
        // would apply to the old vertices.
        m_primitiveMode = mode;
    }
    m_vertexFormat = format;
}

void knGraphics::AddLine(const knVertex v[2]) {
    PrepareBatch(kFormatVertex, kLines, m_vertexCount <= kMaxVertices - 2);
    std::memcpy(&m_vertices[m_vertexCount], v, 2 * sizeof(knVertex));
    m_vertexCount += 2;
    m_pending += 2;
}

void knGraphics::AddTriangle(const knVertex v[3]) {
    PrepareBatch(kFormatVertex, kTriangles, m_vertexCount <= kMaxVertices - 3);
    std::memcpy(&m_vertices[m_vertexCount], v, 3 * sizeof(knVertex));
    m_vertexCount += 3;
    m_pending += 3;
}

void knGraphics::AddTriangles(const knVertex* v, int triangles) {
    // More triangles than a whole batch holds go in batch-sized parts.
    while (triangles > 0) {
        // If a batch held 300 vertices, 250 triangles would go in parts of 100, 100 and 50. A
        // count of zero or less adds nothing.
        const int part = std::min(triangles, kMaxVertices / 3);
        PrepareBatch(kFormatVertex, kTriangles, m_vertexCount + 3 * part <= kMaxVertices);
        std::memcpy(&m_vertices[m_vertexCount], v, 3 * part * sizeof(knVertex));
        m_vertexCount += 3 * part;
        m_pending += 3 * part;
        v += 3 * part;
        triangles -= part;
    }
}

void knGraphics::AddTrianglesTwoColour(const knVertexTwoColour* v, int triangles) {
    while (triangles > 0) {
        const int part = std::min(triangles, kMaxVertices / 3);
        // Each format has its own array, but all share m_vertexCount. The Flush on a format change
        // lets the new array start from an empty batch.
        PrepareBatch(kFormatTwoColour, kTriangles, m_vertexCount + 3 * part <= kMaxVertices);
        std::memcpy(&m_verticesTwoColour[m_vertexCount], v, 3 * part * sizeof(knVertexTwoColour));
        m_vertexCount += 3 * part;
        m_pending += 3 * part;
        v += 3 * part;
        triangles -= part;
    }
}

// Takes four corners in order round the edge and stores six vertices, because the batch draws
// plain triangles without indices.
void knGraphics::AddQuad(const knVertex q[4]) {
    PrepareBatch(kFormatVertex, kTriangles, m_vertexCount <= kMaxVertices - 7);
    AppendQuad(&m_vertices[m_vertexCount], q);
    m_vertexCount += 6;
    m_pending += 6;
}

// Snapping changes the caller's corners in place, so the array holds the rounded positions
// afterwards.
void knGraphics::AddQuadSnapped(knVertex q[4]) {
    SnapCorners(q, s_pixelSnapping, s_snapStep);
    AddQuad(q);
}

void knGraphics::AddQuad32(const knVertexTwoTex q[4]) {
    PrepareBatch(kFormatTwoTex, kTriangles, m_vertexCount <= kMaxVertices - 7);
    AppendQuad(&m_verticesTwoTex[m_vertexCount], q);
    m_vertexCount += 6;
    m_pending += 6;
}

void knGraphics::AddQuad32Snapped(knVertexTwoTex q[4]) {
    SnapCorners(q, s_pixelSnapping, s_snapStep);
    AddQuad32(q);
}

// ---------------------------------------------------------------------------
// Immediate primitives

namespace {

// Corners c0 (top left), c1 (top right), c2 (bottom left), c3 (bottom right).
void TransformCorners(knVertex_V2F_C4B c[4], float x0, float y0, float x1, float y1, const knMtx32& m,
                      uint32_t colour) {
    // Corners are numbered row by row, not round the edge as in AppendQuad, so the two orders
    // cannot be exchanged.
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        m.Transform(xs[i], ys[i], c[i].x, c[i].y);
        c[i].colour = colour;
    }
}

}  // namespace

void knGraphics::RenderRect(float x, float y, float w, float h, uint32_t colour, int blendMode) {
    // This overload takes a width and a height, the one with a matrix takes opposite corners: x =
    // 10 with w = 30 becomes x1 = 40.
    RenderRect(x, y, x + w, y + h, knMtx32(), colour, blendMode);
}

void knGraphics::RenderRect(float x0, float y0, float x1, float y1, const knMtx32& matrix, uint32_t colour,
                            int blendMode) {
    // The rectangle is drawn at once and bypasses the batch, so geometry added before it must be
    // drawn first to stay beneath it.
    Flush();
    // The blend mode stays set after the call and applies to whatever is added next.
    SetBlendMode(blendMode);
    knVertex_V2F_C4B c[4];
    TransformCorners(c, x0, y0, x1, y1, matrix, colour);
    // The triangles c0-c1-c2 and c3-c2-c1 share the diagonal from top right to bottom left.
    const knVertex_V2F_C4B v[6] = {c[0], c[1], c[2], c[3], c[2], c[1]};
    DrawPrimitives(v, 6, kTriangles);
}

// Draws with whatever blend mode is current, unlike RenderRect.
void knGraphics::RenderBoxLine(float x0, float y0, float x1, float y1, const knMtx32& matrix,
                               uint32_t colour) {
    Flush();
    knVertex_V2F_C4B c[4];
    TransformCorners(c, x0, y0, x1, y1, matrix, colour);
    // Pairs of line ends: top, bottom, left and right edge.
    const knVertex_V2F_C4B v[8] = {c[0], c[1], c[2], c[3], c[0], c[2], c[1], c[3]};
    DrawPrimitives(v, 8, kLines);
}

void knGraphics::RenderScreenFade(float alpha) {
    auto toByte = [](float f) {
        // Truncates, then clamps: 0.5 gives 127, 1.5 gives 255 and -0.2 gives 0.
        return static_cast<uint8_t>(std::clamp(static_cast<int>(f * 255.0f), 0, 255));
    };
    const uint32_t colour =
        knPackColour(toByte(m_fadeRed), toByte(m_fadeGreen), toByte(m_fadeBlue), toByte(alpha));
    RenderRect(0.0f, 0.0f, static_cast<float>(m_logicalWidth), static_cast<float>(m_logicalHeight), colour,
               2);
}

// ---------------------------------------------------------------------------
// Resources

std::unique_ptr<knRenderTexture> knGraphics::CreateRenderTexture(int width, int height, int format,
                                                                 float scaleX, float scaleY) {
    std::unique_ptr<knRenderTexture> target = NewRenderTexture();
    // When Create fails, the target is destroyed on return and the caller gets null.
    if (!target || !target->Create(width, height, scaleX, scaleY, format)) {
        return nullptr;
    }
    return target;
}

knRefPtr<knTexture> knGraphics::MakeEmptyTexture() {
    knRefPtr<knTexture> texture = knRefPtr<knTexture>::Adopt(NewTexture());
    // The device pointer makes knRefRelease go through ReleaseTexture, which cleans up the texture
    // units and the cache.
    if (texture) texture->SetDevice(this);
    return texture;
}

knRefPtr<knTexture> knGraphics::CreateTextTexture(const char* fontName, float fontSize, const char* text,
                                                  int& width, int& height) {
    knRefPtr<knTexture> texture = MakeEmptyTexture();
    // On failure width and height are left untouched.
    if (!texture || !texture->CreateFromText(text, fontName, fontSize, 0, 0.0f, fontSize)) {
        return nullptr;
    }
    width = texture->GetWidth();
    height = texture->GetHeight();
    // Vertices still pending were added with the old unit-0 texture.
    CommitBatch();
    texture->Bind(0);
    // Bind went straight to the graphics API, so the tracked unit has to be updated to match. The
    // slot is a plain pointer and holds no reference.
    m_units[0] = texture.Get();
    return texture;
}

knRefPtr<knTexture> knGraphics::CreateTextureFromPixels(const void* pixels, uint32_t length, int format,
                                                        int width, int height) {
    knRefPtr<knTexture> texture = MakeEmptyTexture();
    if (!texture || !texture->CreateFromData(pixels, length, format, width, height, 1.0f)) {
        return nullptr;
    }
    CommitBatch();
    texture->Bind(0);
    m_units[0] = texture.Get();
    return texture;
}

// Gives back one reference. Before the last one goes, the texture is taken out of the units and
// the cache, which hold plain pointers that would otherwise dangle.
void knGraphics::ReleaseTexture(knTexture* texture) {
    if (texture == nullptr) {
        return;
    }
    auto forget = [this, texture] {
        // Batch records still point at the texture: draw them while it lives.
        bool used = std::find(std::begin(m_units), std::end(m_units), texture) != std::end(m_units);
        for (int i = 0; i < m_recordCount && !used; ++i) {
            const knTexture* const* units = m_records[i].textures;
            used = std::find(units, units + kTextureUnits, texture) != units + kTextureUnits;
        }
        if (used && m_vertexCount > 0) {
            Flush();
        }
        std::replace(std::begin(m_units), std::end(m_units), texture, static_cast<knTexture*>(nullptr));
    };
    if (texture->IsCached()) {
        std::lock_guard<std::mutex> lock(m_textureCacheMutex);
        const auto found = m_textureCache.find(texture->GetName());
        if (found == m_textureCache.end()) {
            return;
        }
        // The cache counts no reference of its own, so a count of 1 is the caller's. The lock
        // spans the test, the erase and the release, so no lookup can hand the texture out in
        // between.
        if (texture->GetRefCount() == 1) {
            forget();
            m_textureCache.erase(found);
        }
        texture->Release();
        return;
    }
    if (texture->GetRefCount() == 1) {
        forget();
    }
    texture->Release();
}

void knRefRelease(knTexture* texture) {
    if (knGraphics* device = texture->GetDevice()) {
        device->ReleaseTexture(texture);
    } else {
        texture->Release();
    }
}

// ---------------------------------------------------------------------------
// Texture files and the cache

namespace {

// The request of a worker-thread texture load.
class TEXTURE_SRC : public vResourceInfo {
public:
    float m_scale = 1.0f;
};

// Its completion: the decoded data, or null when nothing could be read.
struct TextureMTLoadOK : vMTLoadOK {
    knTextureData* data = nullptr;

    TextureMTLoadOK(vResourceInfo* forRequest, knTextureData* loaded)
        : vMTLoadOK(kLoaded, forRequest), data(loaded) {
        size = sizeof(TextureMTLoadOK);
    }
};

// Worker thread: resolve, read and decode; the device is not touched.
void LoadTextureWorker(vResourceInfo* request, ResourceRing* completions) {
    float scale = 1.0f;
    // Missing path, unreadable file and failed decoding all leave data null, yet a completion is
    // still pushed, so the waiting owners hear of the failure.
    const std::string path = knTextureData::ResolveFile(request->m_name, scale);
    knRefPtr<knTextureData> data;
    int length = 0;
    unsigned char* bytes = path.empty() ? nullptr : knFileUtils::GetInstance()->ReadBinaryFile(path, &length);
    if (bytes != nullptr) {
        data = knRefPtr<knTextureData>::Adopt(new knTextureData());
        data->SetName(path);
        data->SetScale(scale);
        if (!data->LoadFromMemory(bytes, static_cast<uint32_t>(length))) data = nullptr;
        // The read buffer belongs to this function and is freed whether or not decoding worked.
        delete[] bytes;
    }
    // The record carries the reference to the main thread.
    completions->Push<TextureMTLoadOK>(request, data.Detach());
}

// Main thread: make the texture and hand one reference to every owner.
void DispatchTextureLoad(vMTLoadOK* record, WaitingLoadInfo* waiting) {
    // With nobody waiting no texture is made; the decoded data stays in the record for
    // ReleaseTextureLoad.
    if (waiting == nullptr || waiting->owners.empty()) {
        return;
    }
    auto* loaded = static_cast<TextureMTLoadOK*>(record);
    const std::string name = waiting->request->m_name;
    const int id = waiting->request->m_requestId;
    knGraphics* device = knGraphics::GetInstance();
    // CreateTextureFromData looks in the cache first, so a texture loaded under this name in the
    // meantime is used again.
    knRefPtr<knTexture> texture =
        loaded->data != nullptr ? device->CreateTextureFromData(loaded->data, name) : nullptr;
    knTexture* const made = texture.Get();
    for (auto& [owner, callback] : waiting->owners) {
        // An owner that left while an earlier one was called has no callback.
        if (!callback) {
            continue;
        }
        // Every owner gets a reference of its own, the first the made one.
        knTexture* handed = texture ? texture.Detach() : knRefPtr<knTexture>(made).Detach();
        // A copy: the callback may remove its own owner, which clears the entry.
        const ResourceCallback call = callback;
        // The final false tells the owner that the texture came from a finished request;
        // LoadTextureMT passes true, with id 0, for a cache hit.
        call(owner, id, name, handed, false);
    }
}

void ReleaseTextureLoad(vMTLoadOK* record) {
    auto* loaded = static_cast<TextureMTLoadOK*>(record);
    // Takes over the reference the worker detached and drops it at the end of the scope. The field
    // is then cleared so that it cannot be dropped twice.
    const knRefPtr<knTextureData> unused = knRefPtr<knTextureData>::Adopt(loaded->data);
    loaded->data = nullptr;
}

}  // namespace

bool knGraphics::IsPngName(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    const std::string::size_type slash = name.rfind('/');
    // The dot must come after the last slash: "a.png/b" has no extension of its own. The
    // comparison is case-sensitive, so "x.PNG" does not count.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) {
        return false;
    }
    return name.compare(dot + 1, std::string::npos, "png") == 0;
}

knRefPtr<knTexture> knGraphics::MakeTexture(const knTextureData& data, const std::string& name) {
    // Creating a texture disturbs the current binding, and the callers then replace unit 0, so
    // vertices pending with the old texture are closed first.
    CommitBatch();
    knRefPtr<knTexture> texture = MakeEmptyTexture();
    if (!texture) {
        return nullptr;
    }
    texture->SetName(name);
    if (!texture->CreateFromData(data.GetData(), data.GetSize(), data.GetFormat(), data.GetWidth(),
                                 data.GetHeight(), data.GetScale())) {
        return nullptr;
    }
    // The test uses the name held by the data, which may differ from the requested name the
    // texture gets. A 64 x 32 PNG receives a logical size of 128 x 64.
    if (IsPngName(data.GetName())) {
        texture->SetPng(true);
        texture->SetLogicalSize(2 * texture->GetWidth(), 2 * texture->GetHeight());
    }
    return texture;
}

// Pending vertices must already be closed; both callers rely on MakeTexture for that.
void knGraphics::BindOnUnitZero(knTexture* texture) {
    texture->Bind(0);
    m_units[0] = texture;
}

knRefPtr<knTexture> knGraphics::LoadTexture(const std::string& name, bool cache) {
    if (cache) {
        std::lock_guard<std::mutex> lock(m_textureCacheMutex);
        const auto found = m_textureCache.find(name);
        if (found != m_textureCache.end() && found->second != nullptr) {
            // A hit returns a new reference and leaves unit 0 as it is, whereas a fresh load also
            // binds the texture there.
            return knRefPtr<knTexture>(found->second);
        }
    }
    knTextureData data;
    if (!data.LoadFile(name)) {
        return nullptr;
    }
    knRefPtr<knTexture> texture = MakeTexture(data, name);
    if (!texture) {
        return nullptr;
    }
    if (cache) {
        std::lock_guard<std::mutex> lock(m_textureCacheMutex);
        m_textureCache[name] = texture.Get();
    }
    // The mark decides how ReleaseTexture works: without it the last release would leave a
    // dangling pointer in the cache.
    texture->SetCached(cache);
    BindOnUnitZero(texture.Get());
    return texture;
}

// The cache is searched before data is checked, so a known name succeeds even with null data.
// Otherwise the new texture is always cached; the data stays the caller's.
knRefPtr<knTexture> knGraphics::CreateTextureFromData(knTextureData* data, const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(m_textureCacheMutex);
        const auto found = m_textureCache.find(name);
        if (found != m_textureCache.end() && found->second != nullptr) {
            return knRefPtr<knTexture>(found->second);
        }
    }
    if (data == nullptr) {
        return nullptr;
    }
    knRefPtr<knTexture> texture = MakeTexture(*data, name);
    if (!texture) {
        return nullptr;
    }
    texture->SetCached(true);
    BindOnUnitZero(texture.Get());
    std::lock_guard<std::mutex> lock(m_textureCacheMutex);
    m_textureCache[name] = texture.Get();
    return texture;
}

void knGraphics::CancelLoadsMT(void* owner) {
    // Without a loader there are no requests to cancel.
    if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->RemoveOwner(owner);
}

void knGraphics::CancelLoadMT(void* owner, const std::string& name) {
    if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->RemoveOwner(owner, name);
}

// Returns 0 when the texture was cached, -1 when there is no loader, and otherwise what AddRequest
// gives. On a cache hit the callback runs before this function returns.
int knGraphics::LoadTextureMT(const std::string& name, const float& scale, void* owner,
                              ResourceCallback callback) {
    knRefPtr<knTexture> cached;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_textureCacheMutex);
        const auto entry = m_textureCache.find(name);
        if (entry != m_textureCache.end()) {
            found = true;
            // Taking the reference under the lock keeps the texture alive until the callback has
            // it.
            cached = knRefPtr<knTexture>(entry->second);
        }
    }
    if (found) {
        // The callback takes the reference over; without one it goes back here.
        if (callback) {
            // Called after the lock is released: a callback may load or release textures, and
            // taking the same std::mutex twice on one thread would deadlock.
            callback(owner, 0, name, cached.Detach(), true);
        }
        return 0;
    }
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    if (system == nullptr) {
        return -1;
    }
    // Copied because scale is a reference that may be gone by the time the loader calls the
    // lambda.
    const float requestScale = scale;
    return system->AddRequest(
        name, owner, std::move(callback),
        [requestScale](const int&) -> vResourceInfo* {
            auto* request = new TEXTURE_SRC();
            request->m_scale = requestScale;
            return request;
        },
        LoadTextureWorker, DispatchTextureLoad, ReleaseTextureLoad);
}

// Unlike SetTexture, this draws the batch and binds at once, even if the texture is already
// current. Null clears the tracked units but leaves the API's binding alone.
void knGraphics::ApplyTexture(knTexture* texture) {
    Flush();
    m_units[0] = texture;
    std::fill(std::begin(m_units) + 1, std::end(m_units), nullptr);
    if (texture != nullptr) {
        texture->Bind(0);
    }
}

// Changes the one unit and leaves the others as they are; a unit out of range is ignored.
void knGraphics::ApplyTextureUnit(int unit, knTexture* texture) {
    if (unit < 0 || unit >= kTextureUnits) {
        return;
    }
    Flush();
    m_units[unit] = texture;
    if (texture != nullptr) {
        texture->Bind(unit);
    }
}

// Draws the batch even when the id is already current, where UseShader would return early.
void knGraphics::ApplyShader(int id) {
    Flush();
    m_programId = id;
    m_program = GetProgram(id);
}
