#include "WindowHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "CKernel.h"
#include "QuitSignals.h"
#include "SScreenLayout.h"
#include "SdlLibrary.h"
#include "StartupTrace.h"
#include "ViewController.h"
#include "base/knCodePages.h"
#include "base/knFrameGiveBack.h"
#include "base/knLog.h"
#include "graphics/gles2/knEglQuiet.h"
#include "graphics/gles2/knFrameBuffer.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "input/knSystemLinks.h"
#include "platform/knAlertView.h"
#include "platform/knDesktopLinks.h"
#include "platform/knDeviceInfo.h"
#include "platform/knLetterbox.h"
#include "platform/knPasteboard.h"
#include "platform/knScreenshot.h"

namespace {

// Opened by RunWindow before any other call.
const SSdlLibrary* s_sdl = nullptr;

const SSdlLibrary& Sdl() { return *s_sdl; }

constexpr int kDesignHeightPoints = 750;
// The window takes at most this share of the usable desktop.
constexpr float kDesktopShare = 0.9f;

// Set once the X server destroyed the window under the game (another client
// closed it): the frame loop ends as on a quit and nothing draws into it again.
bool s_windowLost = false;
Window s_windowId = 0;
Display* s_display = nullptr;

// X errors do not end the game: after the window is gone, the calls that
// still name it fail, and the quit path must run to the end.
int OnXError(Display* /*display*/, XErrorEvent* error) {
    if (s_windowLost) {
        KN_LOG_DEBUG("Window: X error %d (request %d) after the window was closed", error->error_code,
                     error->request_code);
    } else {
        KN_LOG_WARNING("Window: X error %d (request %d)", error->error_code, error->request_code);
    }
    return 0;
}

// Set once the connection to the X server is gone (the server ended, or a
// client killed the game's connection). Xlib's own handling would exit the
// process there, before the game saves. Once the game runs it saves inside
// the call that found the loss and ends the process: the X libraries'
// calls after a loss may crash (the screensaver extension's do). Before
// that, Xlib's call returns and the host ends as on a quit.
bool s_displayLost = false;
std::function<void()> s_saveAndEnd;

int OnXConnectionLost(Display* /*display*/) {
    if (s_displayLost) return 0;
    s_displayLost = true;
    KN_LOG_WARNING("Window: the connection to the display is lost; quitting");
    if (s_saveAndEnd) s_saveAndEnd();
    return 0;
}

void OnXConnectionLostExit(Display* /*display*/, void* /*data*/) {}

// An X event of the game's window, as SDL passes it on.
void OnSystemEvent(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == s_windowId && !s_windowLost) {
        s_windowLost = true;
        KN_LOG_INFO("Window: closed by the window system; quitting");
    }
}

// The window and its context, given back in reverse order.
class CWindow {
public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Cursor* waitCursor = nullptr;
    bool videoStarted = false;

    ~CWindow() {
        // Over a lost connection SDL's teardown would wait for the server's
        // answers for ever (a hidden window's unmap): the process's end frees it all.
        if (s_displayLost) return;
        if (waitCursor != nullptr) Sdl().FreeCursor(waitCursor);
        if (context != nullptr) Sdl().GlDeleteContext(context);
        if (window != nullptr) Sdl().DestroyWindow(window);
        // The errors of a window already gone come to the game's handler,
        // before SDL's shutdown gives the handling back to Xlib's own.
        if (s_display != nullptr && !s_displayLost) Sdl().Sync(s_display, False);
        s_display = nullptr;
        if (videoStarted) Sdl().Quit();
    }
};

// The design aspect, scaled down to fit the usable desktop.
void PickWindowSize(int& width, int& height) {
    width = kDesignWidth;
    height = kDesignHeightPoints;
    SDL_Rect usable;
    if (Sdl().GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float scale =
        std::fmin(1.0f, std::fmin(kDesktopShare * static_cast<float>(usable.w) / kDesignWidth,
                                  kDesktopShare * static_cast<float>(usable.h) / kDesignHeightPoints));
    width = static_cast<int>(std::lround(kDesignWidth * scale));
    height = static_cast<int>(std::lround(kDesignHeightPoints * scale));
}

int ShowMessageBox(SDL_Window* window, const SAlert& alert) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        SDL_MessageBoxButtonData button = {};
        button.flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
        button.buttonid = static_cast<int>(i);
        button.text = alert.buttons[i].c_str();
        buttons.push_back(button);
    }
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window;
    data.title = alert.title.c_str();
    data.message = alert.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.empty() ? nullptr : buttons.data();
    int pressed = -1;
    // Over a lost connection the box cannot show: logged as without a display.
    if (s_displayLost || Sdl().ShowMessageBox(&data, &pressed) != 0) {
        KN_LOG_INFO("Alert: %s: %s", alert.title.c_str(), alert.message.c_str());
        return alert.buttons.empty() ? -1 : 0;
    }
    return pressed;
}

// Feeds one window's events to the view controller.
class CEventPump {
    ViewController& m_view;
    AppDelegate& m_application;
    SDL_Window* m_window;
    int m_viewWidth;
    int m_viewHeight;
    bool m_mouseDown = false;
    bool m_minimised = false;
    // Fingers that began inside the picture.
    std::set<SDL_FingerID> m_fingers;

    // A window point (points) in view points; false in a bar.
    bool ToView(float windowX, float windowY, STouchPoint& point) const {
        int width = 0;
        int height = 0;
        Sdl().GetWindowSize(m_window, &width, &height);
        const knLetterbox box =
            knLetterbox::Fit(static_cast<float>(width), static_cast<float>(height),
                             static_cast<float>(m_viewWidth), static_cast<float>(m_viewHeight));
        return box.ToPicture(windowX, windowY, static_cast<float>(m_viewWidth),
                             static_cast<float>(m_viewHeight), point.x, point.y);
    }

    void FingerToWindow(const SDL_TouchFingerEvent& finger, float& x, float& y) const {
        int width = 0;
        int height = 0;
        Sdl().GetWindowSize(m_window, &width, &height);
        x = finger.x * static_cast<float>(width);
        y = finger.y * static_cast<float>(height);
    }

    void OnKey(const SDL_KeyboardEvent& key) {
        CKeyboardImpl& keyboard = m_view.GetKeyboard();
        switch (key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                m_view.DispatchBack();
                break;
            case SDLK_BACKSPACE:
                keyboard.DeleteBackward();
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                if (keyboard.IsEditing()) keyboard.Return();
                break;
            case SDLK_v:
                if ((key.keysym.mod & KMOD_CTRL) != 0 && keyboard.IsEditing() && Sdl().HasClipboardText()) {
                    char* text = Sdl().GetClipboardText();
                    if (text != nullptr) {
                        keyboard.InsertText(text);
                        Sdl().Free(text);
                    }
                }
                break;
            default:
                break;
        }
    }

    void OnWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_application.WillResignActive();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_application.DidBecomeActive();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_minimised = true;
                m_application.DidEnterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (m_minimised) m_application.WillEnterForeground();
                m_minimised = false;
                break;
            default:
                break;
        }
    }

public:
    CEventPump(ViewController& view, AppDelegate& application, SDL_Window* window, int viewWidth,
               int viewHeight)
        : m_view(view),
          m_application(application),
          m_window(window),
          m_viewWidth(viewWidth),
          m_viewHeight(viewHeight) {}

    // False once the window is to close.
    bool Pump() {
        SDL_Event event;
        while (!s_displayLost && Sdl().PollEvent(&event) != 0) {
            STouchPoint point;
            switch (event.type) {
                case SDL_QUIT:
                    return false;
                case SDL_SYSWMEVENT:
                    OnSystemEvent(event.syswm.msg);
                    if (s_windowLost) return false;
                    break;
                case SDL_WINDOWEVENT:
                    OnWindowEvent(event.window);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                        break;
                    if (ToView(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                               point)) {
                        m_mouseDown = true;
                        m_view.TouchesBegan({point});
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
                    ToView(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), point);
                    m_view.TouchesMoved({point});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                        !m_mouseDown) {
                        break;
                    }
                    m_mouseDown = false;
                    ToView(static_cast<float>(event.button.x), static_cast<float>(event.button.y), point);
                    m_view.TouchesEnded({point});
                    break;
                case SDL_FINGERDOWN: {
                    float x = 0.0f;
                    float y = 0.0f;
                    FingerToWindow(event.tfinger, x, y);
                    if (ToView(x, y, point)) {
                        m_fingers.insert(event.tfinger.fingerId);
                        m_view.TouchesBegan({point});
                    }
                    break;
                }
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    if (m_fingers.count(event.tfinger.fingerId) == 0) break;
                    float x = 0.0f;
                    float y = 0.0f;
                    FingerToWindow(event.tfinger, x, y);
                    ToView(x, y, point);
                    if (event.type == SDL_FINGERMOTION) {
                        m_view.TouchesMoved({point});
                    } else {
                        m_fingers.erase(event.tfinger.fingerId);
                        m_view.TouchesEnded({point});
                    }
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                    const float steps = static_cast<float>(
                        event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
                    // Over the picture: the list under the pointer scrolls, else the map zooms.
                    if (ToView(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY),
                               point))
                        m_view.Wheel(point, steps);
                    break;
                }
                case SDL_KEYDOWN:
                    OnKey(event.key);
                    break;
                case SDL_TEXTINPUT:
                    m_view.GetKeyboard().InsertText(event.text.text);
                    break;
                default:
                    break;
            }
        }
        return !s_displayLost;
    }
};

void SdlMessage(void* /*data*/, int category, SDL_LogPriority /*priority*/, const char* message) {
    KN_LOG_DEBUG("SDL: %s (category %d)", message != nullptr ? message : "", category);
}

}  // namespace

EWindowResult RunWindow(const SWindowRun& run, int& exitCode) {
    exitCode = 0;
    s_sdl = OpenSdlLibrary();
    if (s_sdl == nullptr) return EWindowResult::kNoDisplay;
    // SDL's own messages, and those of the EGL it opens, go to the debug log.
    Sdl().LogSetOutputFunction(&SdlMessage, nullptr);
    knQuietEgl();
    Sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    CWindow host;
    if (Sdl().Init(SDL_INIT_VIDEO) != 0) {
        KN_LOG_WARNING("Window: no display: %s", Sdl().GetError());
        return EWindowResult::kNoDisplay;
    }
    host.videoStarted = true;
    Sdl().GlSetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Sdl().GlSetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    Sdl().GlSetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().GlSetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().GlSetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().GlSetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The game draws into its own picture and tests no depth: the window's
    // framebuffer needs no depth buffer (a screenful of memory).
    Sdl().GlSetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Sdl().GlSetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int width = 0;
    int height = 0;
    PickWindowSize(width, height);
    host.window =
        Sdl().CreateWindow("Marchfield", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                           SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (host.window == nullptr) {
        KN_LOG_WARNING("Window: cannot open a window: %s", Sdl().GetError());
        return EWindowResult::kNoDisplay;
    }
    host.context = Sdl().GlCreateContext(host.window);
    if (host.context == nullptr || Sdl().GlMakeCurrent(host.window, host.context) != 0) {
        KN_LOG_ERROR("Failed to create ES context");
        KN_LOG_WARNING("Window: %s", Sdl().GetError());
        return EWindowResult::kNoDisplay;
    }
    CStartupTrace::Get().OnDriverReady();
    // The driver's load ran much code it will not run again: given back
    // beside the game's start rather than before it (a few milliseconds).
    std::thread giveBack(
        [] { KN_LOG_DEBUG("Window: %ld kB of start-up code given back", knCodePages::DropStartupCode()); });
    struct SJoin {
        std::thread& thread;
        ~SJoin() {
            if (thread.joinable()) thread.join();
        }
    } joinGiveBack{giveBack};
    Sdl().GlSetSwapInterval(1);
    Sdl().SetWindowMinimumSize(host.window, kDesignWidth / 8, kDesignHeightPoints / 8);
    Sdl().GetWindowSize(host.window, &width, &height);
    // A window that another client destroys is a quit (its DestroyNotify
    // comes as a window-system event); the X errors around it are logged.
    s_windowLost = false;
    s_displayLost = false;
    s_windowId = 0;
    s_display = nullptr;
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (Sdl().GetWindowWMInfo(host.window, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
        s_windowId = system.info.x11.window;
        s_display = system.info.x11.display;
        Sdl().SetErrorHandler(&OnXError);
        Sdl().SetIOErrorHandler(&OnXConnectionLost);
        Sdl().SetIOErrorExitHandler(s_display, &OnXConnectionLostExit, nullptr);
        Sdl().EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    Sdl().GlGetDrawableSize(host.window, &drawableWidth, &drawableHeight);

    // The game draws through the OpenGL ES 2 device; the view takes it at construction.
    knGL2Graphics* device = &knGL2Graphics::Shared();
    knGraphics::SetInstance(device);

    AppDelegate application;
    application.DidFinishLaunching();
    ViewController view;
    SViewEnvironment environment;
    environment.viewWidth = width;
    environment.viewHeight = height;
    environment.screenScale =
        width > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(width) : 1.0f;
    environment.machine = GetMachineName();
    view.ViewDidLoad(environment);
    s_saveAndEnd = [&application] {
        application.WillTerminate();
        std::fflush(nullptr);
        std::_Exit(0);
    };

    // While the window's framebuffer has the game screen's size the game
    // draws straight into it; a window of another size shows the game's own
    // picture letterboxed, as does a run that writes a screenshot of it. The
    // picture is a screenful of memory, made only while it is needed.
    knFrameBuffer picture;
    const int screenWidth = view.GetScreenWidth();
    const int screenHeight = view.GetScreenHeight();
    const auto chooseTarget = [&](int drawWidth, int drawHeight) {
        const bool needed = !run.screenshot.empty() || drawWidth != screenWidth || drawHeight != screenHeight;
        if (needed && picture.GetFramebuffer() == 0) {
            if (!picture.Create(screenWidth, screenHeight)) {
                KN_LOG_ERROR("Window: no framebuffer for the game: %s", picture.GetError().c_str());
                return false;
            }
        } else if (!needed && picture.GetFramebuffer() != 0) {
            picture.Destroy();
        }
        device->SetScreenFramebuffer(picture.GetFramebuffer());
        return true;
    };
    if (!chooseTarget(drawableWidth, drawableHeight)) {
        s_saveAndEnd = nullptr;
        application.WillTerminate();
        view.TearDownGL();
        exitCode = 1;
        return EWindowResult::kDone;
    }

    SDL_Window* window = host.window;
    knAlertView::SharedAlertView().SetPresenter(
        [window](const SAlert& alert) { return ShowMessageBox(window, alert); });
    SetPasteboardWriter([](const std::string& text) {
        if (!s_displayLost) Sdl().SetClipboardText(text.c_str());
    });
    // In a window a link opens in the desktop's browser or mail program.
    SetUrlOpener([](const char* url) { OpenWithDesktop(url); });
    // The calls to X from here on are skipped once the connection is lost:
    // the extensions' own calls (the screensaver's) crash on a dead one. A
    // round trip first finds a connection lost since the window opened.
    if (s_display != nullptr) Sdl().Sync(s_display, False);
    if (!s_displayLost) host.waitCursor = Sdl().CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    application.DidBecomeActive();
    KN_LOG_INFO("Window: %dx%d, game screen %dx%d", width, height, view.GetScreenWidth(),
                view.GetScreenHeight());

    CEventPump events(view, application, host.window, width, height);
    knFrameGiveBack frameGiveBack(knFrameGiveBack::ResidentKilobytes());
    const Uint64 frequency = Sdl().GetPerformanceFrequency();
    Uint64 last = Sdl().GetPerformanceCounter();
    bool idleDisabled = false;
    bool busy = false;
    // The frames of each second, the game time they gave (each frame's at
    // most the kernel's clamp) and the longest of them, for the debug log.
    Uint64 secondStart = last;
    int secondFrames = 0;
    double secondGameTime = 0.0;
    double longestFrame = 0.0;
    if (!s_displayLost) Sdl().EnableScreensaver();
    for (int frame = 0; run.frames < 0 || frame < run.frames; ++frame) {
        const Uint64 start = Sdl().GetPerformanceCounter();
        if (!events.Pump() || IsQuitRequested() || IsGameQuitting()) break;
        const float dt =
            static_cast<float>(static_cast<double>(start - last) / static_cast<double>(frequency));
        last = start;
        secondGameTime += std::clamp(dt, 0.0f, ViewController::kMaxFrameDelta);
        view.Update(dt);
        Sdl().GlGetDrawableSize(host.window, &drawableWidth, &drawableHeight);
        if (!chooseTarget(drawableWidth, drawableHeight)) {
            exitCode = 1;
            break;
        }
        view.Draw();
        if (picture.GetFramebuffer() != 0) {
            const knLetterbox box = knLetterbox::Fit(
                static_cast<float>(drawableWidth), static_cast<float>(drawableHeight),
                static_cast<float>(picture.GetWidth()), static_cast<float>(picture.GetHeight()));
            picture.Present(drawableWidth, drawableHeight, box.x, box.y, box.width, box.height);
        }
        Sdl().GlSwapWindow(host.window);
        CStartupTrace::Get().OnFrameFinished();
        ++secondFrames;
        const Uint64 swapped = Sdl().GetPerformanceCounter();
        longestFrame =
            std::max(longestFrame, static_cast<double>(swapped - start) / static_cast<double>(frequency));
        frameGiveBack.OnFrameFinished(knFrameGiveBack::ResidentKilobytes());
        if (swapped - secondStart >= frequency) {
            KN_LOG_DEBUG("Frames: %d in %.2f s (%.2f s of game time), the longest %.0f ms", secondFrames,
                         static_cast<double>(swapped - secondStart) / static_cast<double>(frequency),
                         secondGameTime, longestFrame * 1000.0);
            secondStart = swapped;
            secondFrames = 0;
            secondGameTime = 0.0;
            longestFrame = 0.0;
        }
        if (s_displayLost) break;

        if (view.GetKeyboard().IsEditing() != (Sdl().IsTextInputActive() == SDL_TRUE)) {
            if (view.GetKeyboard().IsEditing()) {
                Sdl().StartTextInput();
            } else {
                Sdl().StopTextInput();
            }
        }
        if (IsIdleTimerDisabled() != idleDisabled && !s_displayLost) {
            idleDisabled = IsIdleTimerDisabled();
            if (idleDisabled) {
                Sdl().DisableScreensaver();
            } else {
                Sdl().EnableScreensaver();
            }
        }
        if (view.IsBusy() != busy) {
            busy = view.IsBusy();
            Sdl().SetCursor(busy && host.waitCursor != nullptr ? host.waitCursor : Sdl().GetDefaultCursor());
        }
        // Paced to the game's frame rate whatever the swap interval gives.
        const int rate = view.GetPreferredFramesPerSecond() > 0 ? view.GetPreferredFramesPerSecond() : 60;
        const double spent =
            static_cast<double>(Sdl().GetPerformanceCounter() - start) / static_cast<double>(frequency);
        const double wait = 1.0 / rate - spent;
        if (wait > 0.001) Sdl().Delay(static_cast<Uint32>(wait * 1000.0));
    }

    if (!run.screenshot.empty()) {
        std::vector<uint8_t> pixels;
        if (!picture.ReadPixels(pixels) ||
            !WritePngScreenshot(run.screenshot, picture.GetWidth(), picture.GetHeight(), pixels)) {
            KN_LOG_ERROR("Window: no screenshot written to %s", run.screenshot.c_str());
            exitCode = 1;
        }
    }
    knAlertView::SharedAlertView().SetPresenter(nullptr);
    SetPasteboardWriter(nullptr);
    SetUrlOpener(nullptr);
    s_saveAndEnd = nullptr;
    application.WillTerminate();
    view.TearDownGL();
    device->SetScreenFramebuffer(0);
    picture.Destroy();
    return EWindowResult::kDone;
}
