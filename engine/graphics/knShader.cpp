/*
 * Holds a shader program's name, defines and texel size without doing any graphics work: the bind,
 * query and upload calls are empty, and Load and Link report success. ApplyUnitUniform only stores
 * its pair, which HasUnitUniform and GetUnitUniform read back.
 */
#include "graphics/knShader.h"

#include <iterator>

void knShader::SetVertexDefines(const std::vector<std::string>& names,
                                const std::vector<std::string>& values) {
    m_vertexDefineNames = names;
    m_vertexDefineValues = values;
    // Keeps both lists the same length: names A, B with the single value 1 leave B an empty value,
    // and surplus values are cut off.
    m_vertexDefineValues.resize(m_vertexDefineNames.size());
}

void knShader::SetFragmentDefines(const std::vector<std::string>& names,
                                  const std::vector<std::string>& values) {
    m_fragmentDefineNames = names;
    m_fragmentDefineValues = values;
    m_fragmentDefineValues.resize(m_fragmentDefineNames.size());
}

bool knShader::Load(const std::string& name) {
    m_name = name;
    return true;
}

void knShader::BindAttributes(const int*, int) {}

bool knShader::Link() { return true; }

void knShader::QueryUniforms() {}

void knShader::Use() {}

void knShader::ApplyUniforms() {}

void knShader::ApplyCustomUniforms() {}

void knShader::UploadUnitUniform(float, float) {}

void knShader::ApplyUnitUniform(float x, float y) {
    m_unitX = x;
    m_unitY = y;
}

void knShader::SetUniform2f(int, float, float) {}

void knShader::SetUniform3f(int, float, float, float) {}

namespace {

constexpr const char* kAttributeNames[] = {"a_position",  "a_color", "a_color1", "a_texCoord0",
                                           "a_texCoord1", "a_index", "a_size",   "a_modelMatrix"};

}  // namespace

const char* knShaderAttributeName(int kind) {
    // The bound comes from the table itself: 7 gives a_modelMatrix, while 8 and -1 give null.
    if (kind < 0 || kind >= static_cast<int>(std::size(kAttributeNames))) {
        return nullptr;
    }
    return kAttributeNames[kind];
}
