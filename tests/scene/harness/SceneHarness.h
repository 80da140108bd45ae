#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CSceneBase.h"
#include "CSceneManager.h"
#include "IEntity.h"
#include "IEventReceiver.h"
#include "ports/IController.h"
#include "ports/IMovieHooks.h"
#include "ports/INetworkSystem.h"
#include "util/CVarSet.h"

class CElement;
class CEntityFactory;
class CHeadlessDevice;
class CKernel;
class CPackedBundle;

// The network system of the harness: it records each request and answers
// only when the test says so.
class CFakeNetwork : public INetworkSystem {
public:
    struct SRequest {
        int command = 0;
        std::string body;
        IScene* receiver = nullptr;
        bool silent = false;
        RequestCompletion completion;
    };

private:
    std::vector<SRequest> m_pending;
    std::vector<SRequest> m_sent;
    CKernel* m_kernel = nullptr;

    // Hands the oldest pending request on: the data scene first, then the
    // requester while it lives, then the completion.
    void Deliver(const std::string& body, bool success);

protected:
    void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion) override;

public:
    bool Init(CKernel* kernel) override {
        m_kernel = kernel;
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void ClearQueue() override;

    // Answers the oldest pending request with the body.
    bool Reply(const google::protobuf::Message& body);
    bool ReplyBytes(const std::string& body);
    // Cancels the oldest pending request: its requester hears Code 99.
    bool Cancel();
    bool CancelRequest() override { return Cancel(); }
    // Every request sent, in order (answered or not).
    const std::vector<SRequest>& GetSent() const { return m_sent; }
    size_t GetPendingCount() const { return m_pending.size(); }
    void ClearSent() { m_sent.clear(); }

    // The feed items asked for: base address, kind and name.
    std::vector<std::string> feeds;
    bool DownloadFeedItem(const std::string& base, int kind, const std::string& name) override {
        feeds.push_back(base + " " + std::to_string(kind) + " " + name);
        return true;
    }
};

// The movie entity of the harness: it records what the screens ask of it
// and plays nothing.
class CFakeMovie : public IEntity, public IMovieHooks {
public:
    // A movie handed over to play: its id and each clip as its XML.
    struct SPlayed {
        int id = 0;
        std::vector<std::string> clips;
    };
    std::vector<std::string> fired;
    std::vector<int> guidances;
    std::vector<SPlayed> played;
    int stops = 0;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    CMovieInfo* FireElementHook(const std::string& elementName) override {
        fired.push_back(elementName);
        return nullptr;
    }
    void PlayGuidance(int guidanceId) override { guidances.push_back(guidanceId); }
    void StopAll() override { ++stops; }
    void Play(std::unique_ptr<CMovieInfo> movie) override;
};

// The controller events a test asked to hear, in order, with their data.
class CEventRecorder : public IObserver {
public:
    std::vector<std::pair<int, void*>> events;
    void OnNotify(int eventId, void* data) override { events.emplace_back(eventId, data); }
    // How many times the event came.
    int Count(int eventId) const;
};

// A screen for tests: loads the form named by its first argument (else
// "form_placeholder") and records the GUI events it hears (kind and key), the
// replies and the children closed above it.
class CSceneTestHost : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTestHost";
    // The hosts that heard a GUI event, in the order they heard it (a test may clear it).
    static inline std::vector<CSceneTestHost*> heard;

    std::vector<std::pair<int, std::string>> events;
    std::vector<int> replies;
    std::vector<std::string> childrenClosed;
    int serverTimes = 0;
    int serverTimeFailures = 0;
    bool blocksWhileRequesting = true;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    ~CSceneTestHost() override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnGuiEvent(const SGuiEvent& event) override;
    bool HandleServerMessage(int command, const void* body, size_t length) override;
    void OnChildSceneClosed(const std::string& name) override { childrenClosed.push_back(name); }
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { ++serverTimes; }
    void OnServerTimeFailed() override { ++serverTimeFailures; }
    bool BlocksGuiWhileRequesting() override { return blocksWhileRequesting; }
};

// The screens a harness starts with: the game's screen table, with the
// screens that run the game by themselves (the start-up screens, which leave
// for a battle, the battle screen and its dialogs) left to placeholders until
// a test asks for their classes with UseTableScreens (and forgets them after).
// Tests without a kernel call it too.
void UseHarnessScreens();
// The start-up screens and the battle's own screens (not "SceneBattleGame",
// which the battle tests replace by a class of their own).
const std::vector<std::string>& StartupScreenNames();
const std::vector<std::string>& BattleScreenNames();
// The game table's classes make these screens, as stand-ins.
void UseTableScreens(const std::vector<std::string>& names);
// The harness's table makes them again.
void ForgetTableScreens(const std::vector<std::string>& names);

// The game without a window: the real kernel, GUI, scene manager, timers,
// text and the demo tables of the packed bundle, with the fake network. One
// at a time; it owns the process-wide kernel for its lifetime.
// A creator for CKernel::SetBattleControllerCreator: the battle game
// controller with headless displays and no AI, for the screens' tests.
std::unique_ptr<IController> MakeHeadlessGameController(CKernel* kernel, bool game);

// A device with the given pixels per design unit for the object's lifetime:
// the design screen keeps its size, its pixels scale. Forms made meanwhile are
// laid out for it.
class CScreenScale {
public:
    explicit CScreenScale(float scale);
    ~CScreenScale();
    CScreenScale(const CScreenScale&) = delete;
    CScreenScale& operator=(const CScreenScale&) = delete;
};

class CSceneHarness {
public:
    // A message box as it opened: its screen, its "MsgBoxId", its title key
    // and its text (a key, or the text itself for a literal body).
    struct SBox {
        std::string scene;
        int id = 0;
        std::string titleKey;
        std::string text;
    };

private:
    std::unique_ptr<CPackedBundle> m_bundle;
    std::unique_ptr<CHeadlessDevice> m_device;
    std::string m_deviceError;
    // The sound effects asked for (file paths as the sound manager gets them).
    std::vector<std::string> m_sounds;
    CEventRecorder m_battleEvents;
    IController* m_watched = nullptr;
    std::vector<const IScene*> m_seenBoxes;
    std::vector<SBox> m_boxes;
    // Notes the message boxes that came up since the last frame.
    void NoteBoxes();
    CKernel* m_kernel = nullptr;
    CSceneManager* m_manager = nullptr;
    CFakeNetwork* m_network = nullptr;
    // The writable folder made for this harness; empty when the test set its own.
    std::string m_ownFolder;

public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kWidth = 1334;
    static constexpr int kHeight = 750;
    // The longest a step waits for the loads it started.
    static constexpr int kLoadWaitMs = 2000;

    // A picture of the screen, rows from the top, RGBA.
    struct SPicture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        // 0xAABBGGRR as the bytes lie; 0 outside the picture.
        uint32_t At(int x, int y) const;
    };

    // The creators may replace the harness's own (the real "Network" or
    // "Movie", say); GetNetwork or GetMovie then must not be used. With a
    // device the game draws on a headless GLES2 context, so images load and
    // Screenshot works; HasDevice tells whether one could be made.
    explicit CSceneHarness(const std::function<void(CEntityFactory&)>& creators = {},
                           bool withDevice = false);
    ~CSceneHarness();
    CSceneHarness(const CSceneHarness&) = delete;
    CSceneHarness& operator=(const CSceneHarness&) = delete;

    CKernel* GetKernel() const { return m_kernel; }
    CSceneManager* GetManager() const { return m_manager; }
    CFakeNetwork& GetNetwork() const { return *m_network; }
    CFakeMovie& GetMovie() const;
    bool HasDevice() const;
    const std::string& GetDeviceError() const { return m_deviceError; }
    const std::vector<std::string>& GetSounds() const { return m_sounds; }
    // Every message box opened so far, in order.
    const std::vector<SBox>& GetBoxes() const { return m_boxes; }
    // Hears the kernel's current battle controller from now on (event 11: a
    // command pushed); false without one. The controller must outlive the harness.
    bool WatchBattle();
    const CEventRecorder& GetBattleEvents() const { return m_battleEvents; }
    void ClearSounds() { m_sounds.clear(); }

    // Opens the screen and runs one frame so that it joins the stack.
    CSceneBase* Open(const std::string& name, const CVarSet& arguments = CVarSet());
    void Change(const std::string& name, const CVarSet& arguments = CVarSet(), int mode = 0);
    // One frame of the kernel, then the resource loads it started.
    void Step(float dt = kFrame);
    // Frames until the condition holds; false when it did not within the frames.
    bool StepUntil(const std::function<bool()>& done, int frames = 600);
    // Frames covering the seconds (a button stays locked a while after its click).
    void Wait(float seconds);

    // The element at the path ("name" or "parent/child") in the topmost screen
    // that has it; null when none does.
    CElement* Find(const std::string& path) const;
    // A touch began and ended at the element's screen centre, through the
    // touch tracker and the kernel, then one frame; false without the element.
    bool Click(const std::string& path);
    void Touch(int id, ETouchPhase phase, float x, float y);
    // The mouse wheel turned at a point (notches, up positive) as the window host hands it on, then one frame.
    void Wheel(float x, float y, float steps);
    // A GUI event of the element at the path (null sender when none) as the GUI raises it.
    void Raise(int kind, const std::string& path, int64_t value = 0);
    // The stack bottom first, then the screens queued for opening (marked "+").
    std::vector<std::string> Stack() const;
    CSceneBase* Top() const;
    // Draws one frame through the kernel and reads it back; an empty picture
    // without a device.
    SPicture Screenshot();
    // The same frame with only the world drawn: no screens, GUI or guidance.
    SPicture WorldScreenshot();
};
