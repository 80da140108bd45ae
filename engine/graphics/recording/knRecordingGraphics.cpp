/*
 * Stands in for a graphics backend by counting draws and copying what they were given. Batched
 * geometry reaches the log through Flush, which camera, blend mode and line width changes call
 * before storing their new value. Immediate draws skip the batch: they go straight to CountDraw,
 * and DrawPrimitives also stores a record. Buffer and attribute calls do nothing, because the
 * counts need no vertex data.
 */
#include "graphics/recording/knRecordingGraphics.h"

#include <algorithm>
#include <iterator>

#include "graphics/knPixelFormat.h"
#include "graphics/recording/knRecordingRenderTexture.h"
#include "graphics/recording/knRecordingTexture.h"

void knRecordingGraphics::CountDraw(int mode, int count, int instances) {
    ++m_drawCalls;
    // Modes other than kLines are counted as triangles. 12 vertices in 5 instances give 12 / 3 * 5
    // = 20 primitives but one draw call.
    m_primitives += (mode == kLines ? count / 2 : count / 3) * instances;
}

// Leaves the draw call and primitive totals, the current line width, the logging switch and the
// failing shader names as they were.
void knRecordingGraphics::ClearLog() {
    m_flushes.clear();
    m_immediates.clear();
    m_lineWidthChanges = 0;
    m_screenBinds = 0;
    m_clears = 0;
}

int knRecordingGraphics::GetFormatBitsPerPixel(int format) {
    // Ids without an entry give 0 bits rather than an error.
    const knPixelFormatInfo* info = knFindPixelFormat(format);
    return info != nullptr ? info->bitsPerPixel : 0;
}

void knRecordingGraphics::BeginFrame(bool clear) {
    knGraphics::BeginFrame(clear);
    if (clear) {
        ++m_clears;
    }
}

void knRecordingGraphics::ClearBuffers(float, float, float, float, bool) { ++m_clears; }

void knRecordingGraphics::SetCamera(knCamera* camera) {
    // Flushed first so that queued vertices are still drawn with the old camera. Null selects the
    // device's own m_camera.
    Flush();
    m_currentCamera = camera != nullptr ? camera : &m_camera;
}

void knRecordingGraphics::SetScissor(float x, float y, float w, float h) {
    knGraphics::SetScissor(x, y, w, h);
    Flush();
}

void knRecordingGraphics::ApplyBlendMode(int mode) {
    // Flushes even when the mode is unchanged, so setting the same mode twice can still split a
    // batch.
    Flush();
    m_blendMode = mode;
}

void knRecordingGraphics::SetLineWidth(float width) {
    // The stored width is an int that starts at 0. Setting 2.0 while 2 is stored returns here,
    // without a flush or a counted change.
    if (width == static_cast<float>(m_lineWidth)) {
        return;
    }
    Flush();
    m_lineWidth = static_cast<int>(width);
    ++m_lineWidthChanges;
}

void knRecordingGraphics::Flush() {
    if (m_vertexCount == 0) {
        return;
    }
    // Must run before the records are copied below, so that the run still open is among them. The
    // count is tested again afterwards, so that an empty batch is neither logged nor counted.
    CommitBatch();
    if (m_vertexCount == 0) {
        return;
    }
    if (m_logging) {
        FlushRecord flush;
        flush.vertexFormat = m_vertexFormat;
        flush.primitiveMode = m_primitiveMode;
        flush.vertexCount = m_vertexCount;
        flush.separateAlpha = m_separateAlpha != 0;
        flush.target = GetTopRenderTarget();
        flush.records.assign(m_records, m_records + m_recordCount);
        // m_vertices is copied only for this format; for the others the record keeps just the
        // count and the runs.
        if (m_vertexFormat == kFormatVertex) {
            flush.vertices.assign(m_vertices, m_vertices + m_vertexCount);
        }
        m_flushes.push_back(std::move(flush));
    }
    // Each run is one draw call: triangle runs of 6 and 12 vertices add 2 calls and 6 primitives.
    // This happens with logging off too.
    for (int i = 0; i < m_recordCount; ++i) {
        CountDraw(m_primitiveMode, m_records[i].count);
    }
    // Comes last because the log and the counts read the batch that this empties.
    ResetBatch();
}

unsigned knRecordingGraphics::CreateVertexBuffer() { return 0; }

void knRecordingGraphics::DeleteVertexBuffer(unsigned) {}

bool knRecordingGraphics::UploadVertexBuffer(unsigned, const void*, int) { return true; }

void knRecordingGraphics::DrawVertexBuffer24(unsigned, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawVertexBuffer12(unsigned, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawVertexBufferIndexed(unsigned, const uint32_t*, int count) {
    CountDraw(kTriangles, count);
}

void knRecordingGraphics::BindVertexBuffer32(unsigned) {}

void knRecordingGraphics::BindSplitVertexBuffers(unsigned, unsigned) {}

void knRecordingGraphics::UnbindVertexAttributes4() {}

void knRecordingGraphics::UnbindVertexAttributes2() {}

void knRecordingGraphics::DisableAttribute(int) {}

void knRecordingGraphics::DrawIndexed(const uint32_t*, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawTriangles(const knVertex_V2F_C4B* vertices, int count) {
    // Goes through DrawPrimitives so that these triangles appear among the immediate records.
    DrawPrimitives(vertices, count, kTriangles);
}

void knRecordingGraphics::DrawInstanced(const knVertex*, int count, int instances, int mode) {
    CountDraw(mode, count, instances);
}

void knRecordingGraphics::DrawPositions(const float*, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawPositionsUV(const float*, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawPositionsUVNormal(const float*, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawInstancedPositionsUV(const float*, int count, int instances) {
    CountDraw(kTriangles, count, instances);
}

void knRecordingGraphics::DrawInstancedTransforms(const float*, int count, const void*, int instances) {
    CountDraw(kTriangles, count, instances);
}

void knRecordingGraphics::DrawVertices44(const void*, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::DrawVertexBuffer44(unsigned, int count) { CountDraw(kTriangles, count); }

void knRecordingGraphics::BindScreenFramebuffer() { ++m_screenBinds; }

knTexture* knRecordingGraphics::NewTexture() { return new knRecordingTexture(); }

std::unique_ptr<knShader> knRecordingGraphics::NewShader(const std::string& name) {
    if (m_failingShaders.count(name) != 0) {
        return nullptr;
    }
    auto shader = std::make_unique<knShader>();
    // The result needs no check, as the base Load always succeeds. Failure is simulated by the
    // name test above.
    shader->Load(name);
    return shader;
}

std::unique_ptr<knRenderTexture> knRecordingGraphics::NewRenderTexture() {
    return std::make_unique<knRecordingRenderTexture>(*this);
}

void knRecordingGraphics::DrawPrimitives(const knVertex_V2F_C4B* vertices, int count, int mode) {
    if (m_logging) {
        ImmediateRecord record;
        record.mode = mode;
        record.blendMode = m_blendMode;
        record.separateAlpha = m_separateAlpha != 0;
        // Copies the vertices, so the caller may reuse its array after the call. The array must
        // hold count entries.
        record.vertices.assign(vertices, vertices + count);
        m_immediates.push_back(std::move(record));
    }
    CountDraw(mode, count);
}

void knRecordingGraphics::DrawPrimitives32(const knVertexTwoTex*, int count, int mode) {
    // Counted only: no immediate record is made for this vertex type.
    CountDraw(mode, count);
}

void knRecordingGraphics::SetBlendFunc(int) {}

void knRecordingGraphics::SetBlendFuncSeparate(int) {}

void knRecordingGraphics::UseShaderProgram(knShader* program) {
    // Null is accepted and changes nothing.
    if (program != nullptr) {
        program->Use();
        program->ApplyUniforms();
    }
}
