#include "HeadlessHost.h"

#include <chrono>
#include <vector>

#include "AppDelegate.h"
#include "QuitSignals.h"
#include "SScreenLayout.h"
#include "StartupTrace.h"
#include "ViewController.h"
#include "audio/knAudioQuiet.h"
#include "base/knFrameGiveBack.h"
#include "base/knLog.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "platform/knDeviceInfo.h"
#include "platform/knScreenshot.h"
#include "resource/ResourceSystemMT.h"

namespace {

constexpr int kHeadlessHeight = 750;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kLoadWaitMs = 2000;

}  // namespace

std::unique_ptr<knEglContext> BeginHeadlessDriver() {
    // The sound libraries' quieting sets the environment, which the
    // driver's thread reads: done first.
    knQuietSystemAudio();
    auto driver = std::make_unique<knEglContext>();
    driver->BeginHeadless(kDesignWidth, kHeadlessHeight);
    return driver;
}

int RunHeadless(int frames, const std::string& screenshot, const HeadlessFrameWatch& watch,
                std::unique_ptr<knEglContext> driver) {
    // The driver loads on a thread of its own while the kernel starts; the
    // device's set-up waits for it (the start's first GL call).
    if (!driver) driver = BeginHeadlessDriver();
    knEglContext& context = *driver;
    knGL2Graphics* device = &knGL2Graphics::Shared();
    knGraphics::SetInstance(device);
    const auto finishContext = [&context, device] {
        if (!context.IsLoading()) return;
        if (context.FinishHeadless()) {
            device->SetScreenFramebuffer(context.GetFramebuffer());
        } else {
            KN_LOG_ERROR("Headless: no EGL context: %s", context.GetError().c_str());
        }
        CStartupTrace::Get().OnDriverReady();
    };
    device->SetBeforeInit(finishContext);

    AppDelegate application;
    application.DidFinishLaunching();
    ViewController view;
    SViewEnvironment environment;
    environment.viewWidth = kDesignWidth;
    environment.viewHeight = kHeadlessHeight;
    // Drawn into once the context is made; a failed one leaves the frames undrawn.
    environment.hasContext = true;
    environment.machine = GetMachineName();
    view.ViewDidLoad(environment);
    device->SetBeforeInit(nullptr);
    finishContext();
    const bool hasContext = context.IsValid();
    application.DidBecomeActive();

    knFrameGiveBack frameGiveBack(knFrameGiveBack::ResidentKilobytes());
    for (int i = 0; i < frames && !IsQuitRequested() && !IsGameQuitting(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        view.Update(kFrameTime);
        // Frames here outpace the loader's thread: each shows what it asked for.
        if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) {
            if (!loader->WaitForRequests(kLoadWaitMs))
                KN_LOG_WARNING("Headless: resource loads still pending");
        }
        if (hasContext) view.Draw();
        // Unflushed frames pile up in a software driver: memory grows with
        // every frame and a texture upload waits for all of them.
        context.EndFrame();
        CStartupTrace::Get().OnFrameFinished();
        frameGiveBack.OnFrameFinished(knFrameGiveBack::ResidentKilobytes());
        if (watch) watch(i, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    int result = 0;
    if (!screenshot.empty()) {
        std::vector<uint8_t> pixels;
        if (!hasContext || !context.ReadPixels(0, 0, context.GetWidth(), context.GetHeight(), pixels) ||
            !WritePngScreenshot(screenshot, context.GetWidth(), context.GetHeight(), pixels)) {
            KN_LOG_ERROR("Headless: no screenshot written to %s", screenshot.c_str());
            result = 1;
        }
    }

    application.WillTerminate();
    view.TearDownGL();
    device->SetScreenFramebuffer(0);
    context.Destroy();
    return result;
}
