/*
 * Runs the view's update and draw against a real headless GL context and reads pixels back, to
 * show that a frame holds what the kernel's entities drew and nothing of the frame before.
 * CBoxSystem is the only entity registered, so its red box is the only thing expected on a black
 * screen. SetUp and TearDown install and remove process-wide state: the graphics instance, the
 * entity factory and the bundle root.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "TestPaths.h"
#include "ViewController.h"
#include "app/AppTestSupport.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knVertex.h"
#include "platform/knNotificationCenter.h"
#include "support/SkipOrFail.h"

namespace {

// A system that draws one red box (design units) while it is asked to.
class CBoxSystem : public IEntity {
public:
    // Static because the factory creates the object and the test holds no pointer to it; SetUp
    // turns it on again for each test.
    static inline bool drawing = true;
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void Render(CKernel*) override {
        if (drawing)
            knGraphics::GetInstance()->RenderRect(100.0f, 50.0f, 200.0f, 100.0f, knPackColour(255, 0, 0, 255),
                                                  2);
    }
};

class DrawCallbackTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    knNotificationCenter m_notifications;

    void SetUp() override {
        if (!m_context.CreateHeadless(1334, 750))
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        CEntityFactory::GetInstance().Clear();
        CEntityFactory::GetInstance().Register<CBoxSystem>("MotionSystem");
        CBoxSystem::drawing = true;
        ViewController::ResetProcessValues();
    }

    void TearDown() override {
        // The order matters: the kernel goes while graphics still exist, the instance pointer is
        // cleared before its device is freed, and the context outlives the device.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
        knFileUtilsLinux::SetBundleRoot("");
        m_context.Destroy();
    }
};

TEST_F(DrawCallbackTest, EachFrameIsClearedAndHoldsWhatTheKernelDrew) {
    ViewController view(m_notifications);
    view.SetDevice(m_device.get());
    SViewEnvironment environment;
    environment.machine = "x86_64";
    view.ViewDidLoad(environment);
    // The host set the device up: 667 x 375 design units on 1334 x 750 pixels.
    EXPECT_EQ(m_device->GetLogicalWidth(), 667);
    EXPECT_FLOAT_EQ(m_device->GetScaleX(), 2.0f);

    view.Update(1.0f / 60.0f);
    view.Draw();
    const uint32_t red = knPackColour(255, 0, 0, 255);
    // At two pixels a unit the box covers x 200 to 600 and y 100 to 300: this is its middle, the
    // next point lies just inside its top left corner, and the last two lie outside.
    EXPECT_EQ(m_context.ReadPixel(400, 200), red);
    EXPECT_EQ(m_context.ReadPixel(202, 102), red);
    EXPECT_EQ(m_context.ReadPixel(1000, 600) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(m_context.ReadPixel(100, 200) & 0x00FFFFFFu, 0u);

    // With nothing drawn, the box's middle turns black only if Draw clears the frame first.
    CBoxSystem::drawing = false;
    view.Update(1.0f / 60.0f);
    view.Draw();
    EXPECT_EQ(m_context.ReadPixel(400, 200) & 0x00FFFFFFu, 0u) << "the frame was not cleared";
    CKernel::PeekInstance()->Shutdown();
    view.TearDownGL();
}

}  // namespace
