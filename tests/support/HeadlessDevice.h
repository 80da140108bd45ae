#pragma once

#include <memory>
#include <string>

#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"

// A GLES2 device on a headless EGL context, installed as the graphics
// instance while it runs: what the pixel fixtures draw through.
class CHeadlessDevice {
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;

public:
    // Makes the context and the device at width x height and installs the
    // device; false (Error says why) when no headless context can be had.
    bool Start(int width, int height);
    // Frees the device's shaders, shuts it down and uninstalls it, then the context.
    void Stop();

    bool IsRunning() const { return m_device != nullptr; }
    knGL2Graphics* Device() const { return m_device.get(); }
    knEglContext& Context() { return m_context; }
    const knEglContext& Context() const { return m_context; }
    std::string Error() const { return m_context.GetError(); }
};
