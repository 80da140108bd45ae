/*
 * Brings up the context before the device that draws into its framebuffer, and takes them down in
 * reverse, because GL objects can only be freed while their context exists.
 */
#include "HeadlessDevice.h"

bool CHeadlessDevice::Start(int width, int height) {
    if (!m_context.CreateHeadless(width, height)) return false;
    m_device = std::make_unique<knGL2Graphics>();
    m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
    knGraphics::SetInstance(m_device.get());
    m_device->Init(width, height, 0, width, height);
    return true;
}

void CHeadlessDevice::Stop() {
    if (m_device) {
        m_device->DestroyShaders();
        m_device->Shutdown();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
    }
    m_context.Destroy();
}
