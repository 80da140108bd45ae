/*
 * Builds a GL program from a .vsh and .fsh pair and feeds it its uniforms. The calls go in order:
 * Load compiles and attaches the stages, BindAttributes fixes the vertex slots, Link makes the
 * program, and QueryUniforms looks up the locations. For drawing, Use comes before ApplyUniforms,
 * because glUniform calls write to the program in use. A location of -1 means the program lacks
 * that uniform, and its upload is skipped.
 */
#include "graphics/gles2/knGL2Shader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/knLog.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knShaderPreprocessor.h"

namespace {

// GL's reported length counts the closing null but the written count does not: a five-letter
// message gives 6 and 5. The buffer has at least one byte even when there is no log, and the final
// resize drops the padding.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (program) {
        glGetProgramInfoLog(object, length, &written, log.data());
    } else {
        glGetShaderInfoLog(object, length, &written, log.data());
    }
    log.resize(static_cast<size_t>(std::max(written, 0)));
    return log;
}

// ES 2 accepts only GL_FALSE for the transpose flag, so m.m has to hold the matrix column by
// column.
void UploadMatrix(int location, const knMtx44& m) {
    if (location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, m.m);
    }
}

}  // namespace

knGL2Shader::knGL2Shader(knGL2Graphics& device) : m_device(&device) {
    // 0 is a valid location, so "absent" has to be -1 until QueryUniforms fills these in.
    std::fill(std::begin(m_locSamplers), std::end(m_locSamplers), -1);
}

// Link zeroes both stage names, so they are still set here only when loading stopped early or Link
// never ran.
knGL2Shader::~knGL2Shader() {
    if (m_vertexShader != 0) {
        glDeleteShader(m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glDeleteShader(m_fragmentShader);
    }
    if (m_program != 0) {
        glDeleteProgram(m_program);
    }
}

// Puts a default precision line ahead of the source as a separate string. Source text therefore
// cannot open with a #version directive, which GLSL wants before any statement. The shader name is
// stored even when compiling fails, so the destructor can delete it.
bool knGL2Shader::CompileStage(unsigned type, const std::string& source, unsigned& shader) {
    shader = glCreateShader(type);
    const char* sources[2] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n", source.c_str()};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        KN_LOG_WARNING("Graphics: shader %s (%s): %s", m_name.c_str(), type == GL_VERTEX_SHADER ? "vsh" : "fsh",
                       InfoLog(shader, false).c_str());
        return false;
    }
    return true;
}

// Reads both files before creating any GL object, so a missing source leaves m_program at 0 and
// Link then returns false. The define lists are used up here; changing them afterwards has no
// effect on this program.
bool knGL2Shader::Load(const std::string& name) {
    m_name = name;
    std::string vertexText;
    std::string fragmentText;
    if (!knShaderPreprocessor::ReadBundleFile("shader/" + name + ".vsh", vertexText) ||
        !knShaderPreprocessor::ReadBundleFile("shader/" + name + ".fsh", fragmentText)) {
        KN_LOG_WARNING("Graphics: shader %s: source missing", name.c_str());
        return false;
    }
    const knShaderPreprocessor::FileReader reader = knShaderPreprocessor::ReadBundleFile;
    vertexText = knShaderPreprocessor::Process(vertexText, m_vertexDefineNames, m_vertexDefineValues, reader);
    fragmentText =
        knShaderPreprocessor::Process(fragmentText, m_fragmentDefineNames, m_fragmentDefineValues, reader);

    m_program = glCreateProgram();
    if (!CompileStage(GL_VERTEX_SHADER, vertexText, m_vertexShader) ||
        !CompileStage(GL_FRAGMENT_SHADER, fragmentText, m_fragmentShader)) {
        return false;
    }
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    return true;
}

// Slot i gets the attribute named by kinds[i]. Must run before Link, since GL applies these
// bindings only when linking. A kind without a name still uses up its slot: if kinds[1] has none,
// kinds[2] stays at slot 2. Null kinds select the default list, with count cut to its length.
void knGL2Shader::BindAttributes(const int* kinds, int count) {
    if (kinds == nullptr) {
        kinds = kDefaultAttributeKinds;
        count = std::min(count, kDefaultAttributeCount);
    }
    for (int i = 0; i < count; ++i) {
        if (const char* attribute = knShaderAttributeName(kinds[i])) {
            glBindAttribLocation(m_program, static_cast<GLuint>(i), attribute);
        }
    }
}

bool knGL2Shader::Link() {
    if (m_program == 0) {
        return false;
    }
    glLinkProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    // No early return: the stages have to be released after a failed link too. The program itself
    // stays until the destructor.
    if (status != GL_TRUE) {
        KN_LOG_WARNING("Graphics: shader %s: link: %s", m_name.c_str(), InfoLog(m_program, true).c_str());
    }
    // Detached first: a shader still attached is only marked for deletion,
    // and the driver keeps its source and compiled form as long as the
    // program lives.
    glDetachShader(m_program, m_vertexShader);
    glDetachShader(m_program, m_fragmentShader);
    glDeleteShader(m_vertexShader);
    glDeleteShader(m_fragmentShader);
    // Zeroed so that the destructor does not delete the names again; GL may have given them to
    // other shaders by then.
    m_vertexShader = 0;
    m_fragmentShader = 0;
    return status == GL_TRUE;
}

// Needs a linked program. Fills m_uniforms, the name-to-location map that ApplyUniforms and the
// custom callback work from.
void knGL2Shader::QueryUniforms() {
    m_uniforms.clear();
    GLint active = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        const GLint location = glGetUniformLocation(m_program, name);
        // Some active uniforms have no location, such as members of uniform blocks, and cannot be
        // set by glUniform calls.
        if (location >= 0) {
            m_uniforms[name] = location;
        }
    }

    struct Standard {
        const char* name;
        int knGL2Shader::*location;
    };
    // A new standard uniform needs a row here and an upload in ApplyUniforms.
    static constexpr Standard kStandard[] = {
        {"u_MMatrix", &knGL2Shader::m_locModel},
        {"u_PMatrix", &knGL2Shader::m_locProjection},
        {"u_MVMatrix", &knGL2Shader::m_locModelView},
        {"u_VPMatrix", &knGL2Shader::m_locViewProjection},
        {"u_MVPMatrix", &knGL2Shader::m_locModelViewProjection},
        {"u_cameraPos", &knGL2Shader::m_locCameraPos},
        {"u_screenSize", &knGL2Shader::m_locScreenSize},
        {"u_screenInvSize", &knGL2Shader::m_locScreenInvSize},
        {"u_Time", &knGL2Shader::m_locTime},
        {"u_unit", &knGL2Shader::m_locUnit},
    };
    for (const Standard& standard : kStandard) {
        this->*standard.location = glGetUniformLocation(m_program, standard.name);
    }
    // Accepts samplers declared as an array or one by one: for i = 2 it tries u_Texture[2], then
    // u_Texture2.
    for (int i = 0; i < kSamplers; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "u_Texture[%d]", i);
        m_locSamplers[i] = glGetUniformLocation(m_program, name);
        if (m_locSamplers[i] < 0) {
            std::snprintf(name, sizeof(name), "u_Texture%d", i);
            m_locSamplers[i] = glGetUniformLocation(m_program, name);
        }
    }
    // Sampler i reads texture unit i. Setting this once is enough because a program keeps its
    // uniform values, but the program must be in use for it, and it stays in use afterwards.
    Use();
    for (int i = 0; i < kSamplers; ++i) {
        if (m_locSamplers[i] >= 0) {
            glUniform1i(m_locSamplers[i], i);
        }
    }
}

void knGL2Shader::Use() { glUseProgram(m_program); }

// Uploads in three passes: the device's standard values, the global uniforms, then the custom
// callback. Later passes win, so a global entry named u_Time replaces the device's time.
void knGL2Shader::ApplyUniforms() {
    const knGL2Graphics::StandardUniforms& standard = m_device->GetStandardUniforms();
    UploadMatrix(m_locModel, standard.model);
    UploadMatrix(m_locProjection, standard.projection);
    UploadMatrix(m_locModelView, standard.modelView);
    UploadMatrix(m_locViewProjection, standard.viewProjection);
    UploadMatrix(m_locModelViewProjection, standard.modelViewProjection);
    if (m_locCameraPos >= 0) {
        glUniform3f(m_locCameraPos, standard.cameraPos.x, standard.cameraPos.y, standard.cameraPos.z);
    }
    if (m_locScreenSize >= 0 || m_locScreenInvSize >= 0) {
        int width = 0;
        int height = 0;
        m_device->GetShaderScreenSize(width, height);
        if (m_locScreenSize >= 0) {
            glUniform2f(m_locScreenSize, static_cast<float>(width), static_cast<float>(height));
        }
        if (m_locScreenInvSize >= 0) {
            // An 800 x 600 target gives 0.00125 and about 0.00167; a zero side gives 0 instead of
            // a division by zero.
            glUniform2f(m_locScreenInvSize, width != 0 ? 1.0f / static_cast<float>(width) : 0.0f,
                        height != 0 ? 1.0f / static_cast<float>(height) : 0.0f);
        }
    }
    if (m_locTime >= 0) {
        glUniform1f(m_locTime, m_device->GetShaderTime());
    }
    if (m_locUnit >= 0) {
        glUniform2f(m_locUnit, m_unitX, m_unitY);
    }

    const knGlobalUniforms& globals = knGlobalUniforms::GetInstance();
    for (const auto& [name, location] : m_uniforms) {
        const knGlobalUniform* entry = globals.Find(name);
        // A uniform without a global entry keeps whatever value the program already holds.
        if (entry == nullptr) {
            continue;
        }
        const float* v = entry->values;
        switch (entry->type) {
            case knGlobalUniform::kInt:
                // Integers are kept as floats in the entry; the cast drops any fraction, so 2.9
                // uploads as 2.
                glUniform1i(location, static_cast<int>(v[0]));
                break;
            case knGlobalUniform::kFloat:
                glUniform1f(location, v[0]);
                break;
            case knGlobalUniform::kVec2:
                glUniform2f(location, v[0], v[1]);
                break;
            case knGlobalUniform::kVec3:
                glUniform3f(location, v[0], v[1], v[2]);
                break;
            case knGlobalUniform::kVec4:
                glUniform4f(location, v[0], v[1], v[2], v[3]);
                break;
            default:
                break;
        }
    }
    ApplyCustomUniforms();
}

void knGL2Shader::ApplyCustomUniforms() {
    // An empty callback is skipped. A set one gets the whole location map and runs while this
    // program is expected to be in use.
    if (const knGlobalUniformCallback& callback = knGetGlobalUniformCallback()) {
        callback(m_uniforms);
    }
}

void knGL2Shader::ApplyUnitUniform(float x, float y) {
    // Stored only: the device binds the program and uploads its uniforms when
    // it draws the batch, so an upload here would reach whichever program is
    // bound now.
    knShader::ApplyUnitUniform(x, y);
}

// Uploads at once, so this program must be in use. The stored pair is untouched, and the next
// ApplyUniforms puts it back.
void knGL2Shader::UploadUnitUniform(float x, float y) {
    if (m_locUnit >= 0) glUniform2f(m_locUnit, x, y);
}

// Like SetUniform3f, writes to whichever program is in use; GL silently ignores location -1.
void knGL2Shader::SetUniform2f(int location, float x, float y) { glUniform2f(location, x, y); }

void knGL2Shader::SetUniform3f(int location, float x, float y, float z) { glUniform3f(location, x, y, z); }
