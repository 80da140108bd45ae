#pragma once

#include <map>
#include <string>

#include "graphics/knShader.h"

class knGL2Graphics;

// A GL program built from "shader/<name>.vsh" and ".fsh".
class knGL2Shader : public knShader {
public:
    static constexpr int kSamplers = 32;

private:
    knGL2Graphics* m_device = nullptr;
    unsigned m_program = 0;
    unsigned m_vertexShader = 0;
    unsigned m_fragmentShader = 0;
    // -1: the program does not declare it.
    int m_locModel = -1;
    int m_locProjection = -1;
    int m_locModelView = -1;
    int m_locViewProjection = -1;
    int m_locModelViewProjection = -1;
    int m_locCameraPos = -1;
    int m_locScreenSize = -1;
    int m_locScreenInvSize = -1;
    int m_locTime = -1;
    int m_locSamplers[kSamplers];
    int m_locUnit = -1;
    std::map<std::string, int> m_uniforms;

    bool CompileStage(unsigned type, const std::string& source, unsigned& shader);

public:
    explicit knGL2Shader(knGL2Graphics& device);
    ~knGL2Shader() override;

    // Reads, preprocesses and compiles both stages; false when a file is
    // missing or a stage does not compile.
    bool Load(const std::string& name) override;
    void BindAttributes(const int* kinds, int count) override;
    bool Link() override;
    void QueryUniforms() override;
    void Use() override;
    void ApplyUniforms() override;
    void ApplyCustomUniforms() override;
    void ApplyUnitUniform(float x, float y) override;
    void UploadUnitUniform(float x, float y) override;
    void SetUniform2f(int location, float x, float y) override;
    void SetUniform3f(int location, float x, float y, float z) override;

    unsigned GetGLProgram() const { return m_program; }
    const std::map<std::string, int>& GetUniforms() const { return m_uniforms; }
    // The location of sampler i, -1 when absent.
    int GetSamplerLocation(int i) const { return i >= 0 && i < kSamplers ? m_locSamplers[i] : -1; }
};
