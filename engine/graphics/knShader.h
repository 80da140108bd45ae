#pragma once

#include <string>
#include <vector>

// Device-independent base of a shader program. The device owns every program
// it loads (knGraphics::LoadShaderWithAttributes) until DestroyShaders.
class knShader {
protected:
    std::string m_name;
    std::vector<std::string> m_vertexDefineNames;
    std::vector<std::string> m_vertexDefineValues;
    std::vector<std::string> m_fragmentDefineNames;
    std::vector<std::string> m_fragmentDefineValues;
    // The texel size ("u_unit") of the next draws; each batch run keeps the
    // value it was closed with.
    float m_unitX = 0.0f;
    float m_unitY = 0.0f;

public:
    knShader() = default;
    virtual ~knShader() = default;
    knShader(const knShader&) = delete;
    knShader& operator=(const knShader&) = delete;

    virtual void SetVertexDefines(const std::vector<std::string>& names,
                                  const std::vector<std::string>& values);
    virtual void SetFragmentDefines(const std::vector<std::string>& names,
                                    const std::vector<std::string>& values);
    // Base form: stores the name and succeeds.
    virtual bool Load(const std::string& name);
    // Kinds are the attribute kinds of knShaderAttributeName; null means the default order.
    virtual void BindAttributes(const int* kinds, int count);
    virtual bool Link();
    virtual void QueryUniforms();
    virtual void Use();
    virtual void ApplyUniforms();
    virtual void ApplyCustomUniforms();
    // Sets the texel size for the next draws of this program. Batched quads
    // already added keep theirs only if the caller commits the batch first.
    virtual void ApplyUnitUniform(float x, float y);
    bool HasUnitUniform(float x, float y) const { return m_unitX == x && m_unitY == y; }
    void GetUnitUniform(float& x, float& y) const {
        x = m_unitX;
        y = m_unitY;
    }
    // Uploads a batch run's texel size to the program while it is in use.
    virtual void UploadUnitUniform(float x, float y);
    // Upload to a location of the current program (the GUI's own uniforms).
    virtual void SetUniform2f(int location, float x, float y);
    virtual void SetUniform3f(int location, float x, float y, float z);

    const std::string& GetName() const { return m_name; }
};

// Attribute kinds 0..7 and their names in the shader sources; null above 7.
const char* knShaderAttributeName(int kind);

// The order used when a program is loaded without an attribute list:
// a_position, a_color, a_texCoord0, a_texCoord1, a_index, a_color1.
inline constexpr int kDefaultAttributeKinds[] = {0, 1, 3, 4, 5, 2};
inline constexpr int kDefaultAttributeCount = 6;
