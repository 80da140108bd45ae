/*
 * Owns an off-screen colour texture with its framebuffer object, plus a small program and quad
 * buffer that draw this texture into framebuffer 0. Create builds the texture, the framebuffer and
 * then, through CreatePresenter, the program; a failure in one of these steps tears down what was
 * made. The caller renders into the framebuffer in between, and Present or ReadPixels takes the
 * picture out. Present works between SSavedState's Save and Restore, so the attribute slots and
 * texture unit it uses must stay the ones saved there. A framebuffer handle of zero means there is
 * no picture.
 */
#include "graphics/gles2/knFrameBuffer.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace {

const char* const kVertexShader =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_uv;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "    v_uv = a_uv;\n"
    "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "}\n";

// Alpha is forced to 1, so whatever alpha the game left in the picture does not reach the window.
const char* const kFragmentShader =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D u_picture;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(texture2D(u_picture, v_uv).rgb, 1.0);\n"
    "}\n";

// A strip over the whole viewport: x, y, u, v.
const float kQuad[] = {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
                       -1.0f, 1.0f,  0.0f, 1.0f, 1.0f, 1.0f,  1.0f, 1.0f};

// Returns 0 on failure with the shader already deleted, so the caller only has to clean up
// non-zero results.
GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Starts as false because GL leaves it unwritten when the query itself fails, for instance on
    // shader 0.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The state Present changes, put back afterwards: the device keeps its own
// idea of what is bound.
struct SSavedState {
    GLint framebuffer = 0;
    GLint program = 0;
    GLint arrayBuffer = 0;
    GLint activeTexture = 0;
    // The binding of unit 0, which need not be the unit that was active.
    GLint texture = 0;
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLfloat clearColour[4] = {};
    GLboolean blend = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
    // Only slots 0 and 1 are kept, as Present touches no others; a third attribute there would
    // need these arrays and both loops widened.
    GLint attributeEnabled[2] = {};
    GLint attributeBuffer[2] = {};
    GLint attributeSize[2] = {};
    GLint attributeType[2] = {};
    GLint attributeNormalised[2] = {};
    GLint attributeStride[2] = {};
    void* attributePointer[2] = {};

    void Save() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture bindings belong to a unit, so unit 0 is selected before its binding is read, and
        // the caller's active unit has to be read before that.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        blend = glIsEnabled(GL_BLEND);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        for (GLuint i = 0; i < 2; ++i) {
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attributeEnabled[i]);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attributeBuffer[i]);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attributeSize[i]);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attributeType[i]);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attributeNormalised[i]);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attributeStride[i]);
            glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attributePointer[i]);
        }
    }

    void Restore() const {
        for (GLuint i = 0; i < 2; ++i) {
            // glVertexAttribPointer ties the attribute to the buffer bound at that moment, so each
            // attribute's own buffer is bound first and the caller's general binding comes back
            // only after the loop.
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(attributeBuffer[i]));
            glVertexAttribPointer(i, attributeSize[i], static_cast<GLenum>(attributeType[i]),
                                  attributeNormalised[i] ? GL_TRUE : GL_FALSE, attributeStride[i],
                                  attributePointer[i]);
            if (attributeEnabled[i]) {
                glEnableVertexAttribArray(i);
            } else {
                glDisableVertexAttribArray(i);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Present leaves unit 0 active, so the texture must go back before the active unit
        // changes.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glUseProgram(static_cast<GLuint>(program));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        // Present has turned both switches off, so only those that were on need any action.
        if (blend) glEnable(GL_BLEND);
        if (scissorTest) glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
};

}  // namespace

// Deletes GL objects, so the context must still be current when an object that holds any goes
// away.
knFrameBuffer::~knFrameBuffer() { Destroy(); }

// Can be called again for a new size, since the old objects go first. After a failure the object
// is empty again, but m_error survives because Destroy does not clear it.
bool knFrameBuffer::Create(int width, int height) {
    Destroy();
    if (width <= 0 || height <= 0) {
        m_error = "empty framebuffer size";
        return false;
    }
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &m_colourTexture);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with a single level the texture would
    // count as incomplete and sample as black. Clamping is also what ES 2 demands of sizes that
    // are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colourTexture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "incomplete framebuffer";
        Destroy();
        return false;
    }
    m_width = width;
    m_height = height;
    if (!CreatePresenter()) {
        m_error = "cannot build the presenting program";
        Destroy();
        return false;
    }
    return true;
}

bool knFrameBuffer::CreatePresenter() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        if (fragment != 0) glDeleteShader(fragment);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    // Locations take effect only at link time, so they are bound before it. Slots 0 and 1 are the
    // ones Present fills.
    glBindAttribLocation(m_program, 0, "a_position");
    glBindAttribLocation(m_program, 1, "a_uv");
    glLinkProgram(m_program);
    // The program holds on to its attached shaders; deleting them here only marks them to go away
    // with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    // The failed program stays in m_program, and Create's call to Destroy deletes it.
    if (linked != GL_TRUE) return false;

    GLint previousProgram = 0;
    GLint previousBuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    // A uniform is written to the program in use and stays stored in it, so Present need not set
    // the sampler again.
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "u_picture"), 0);
    glUseProgram(static_cast<GLuint>(previousProgram));
    glGenBuffers(1, &m_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    return true;
}

// Zeroing the handles makes a second call harmless and lets Present and ReadPixels see that there
// is no picture.
void knFrameBuffer::Destroy() {
    if (m_quadBuffer != 0) glDeleteBuffers(1, &m_quadBuffer);
    if (m_program != 0) glDeleteProgram(m_program);
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colourTexture != 0) glDeleteTextures(1, &m_colourTexture);
    m_quadBuffer = 0;
    m_program = 0;
    m_framebuffer = 0;
    m_colourTexture = 0;
    m_width = 0;
    m_height = 0;
}

void knFrameBuffer::Present(int drawableWidth, int drawableHeight, float boxX, float boxY, float boxWidth,
                            float boxHeight) {
    if (m_framebuffer == 0) return;
    SSavedState saved;
    saved.Save();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor box would clip the clear as well, leaving old pixels in the bars.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts the viewport's y from the bottom.
    const GLint x = static_cast<GLint>(boxX);
    // With a drawable 1080 high and a box at y 100 that is 900 high, the box's lower edge lies
    // 1080 - 100 - 900 = 80 pixels above the bottom.
    const GLint y = static_cast<GLint>(static_cast<float>(drawableHeight) - boxY - boxHeight);
    glViewport(x, y, static_cast<GLsizei>(boxWidth), static_cast<GLsizei>(boxHeight));
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    // Each vertex is four floats, 16 bytes: the position at byte 0 and the texture coordinates at
    // byte 8. The pointers are offsets into m_quadBuffer, which must be bound here.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    saved.Restore();
}

bool knFrameBuffer::ReadPixels(std::vector<uint8_t>& pixels) const {
    if (m_framebuffer == 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    std::vector<uint8_t> rows(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    // Rows have to be packed tightly for the stride used below; with an alignment of 8, a picture
    // 3 pixels wide would get rows of 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL counts rows from the bottom.
    const size_t stride = static_cast<size_t>(m_width) * 4;
    pixels.resize(rows.size());
    // Turns the picture over: with a height of 3, output row 0 comes from GL row 2 and row 2 from
    // GL row 0.
    for (int row = 0; row < m_height; ++row) {
        std::memcpy(&pixels[static_cast<size_t>(row) * stride],
                    &rows[static_cast<size_t>(m_height - 1 - row) * stride], stride);
    }
    return true;
}
