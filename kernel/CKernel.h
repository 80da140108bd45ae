#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "IEntity.h"
#include "IEventReceiver.h"
#include "SFormatArg.h"
#include "SScreenLayout.h"
#include "ports/INetworkSystem.h"
#include "util/CVarSet.h"
#include "util/CVariableTable.h"

class CAudioSystem;
class CDataSystem;
class CEffectSystem;
class CEntityProperty;
class CGameSystem;
class CMotionSystem;
class CRenderSystem;
class CSaveWriter;
class CTextSystem;
class CTimerSystem;
class CWeatherSystem;
class IBattleView;
class IController;
class IGuiActionManager;
class IGuideSystem;
class IGuiRoot;
class IMultiplayer;
class IScene;
class ISceneManager;
class ISystemBase;
class ITouchFilter;

// The server settings the kernel copies into its variables at construction
// ("CURL", "Salt", "FPrint"); the network library provides them through
// CKernel::SetServerSettings before the kernel is made.
struct SServerSettings {
    std::string url;
    int salt = 0;
    std::string fingerprint;
};

// Observer of an integer or float setting: (kernel, name, old value, new
// value, user data); each value is a one-item list (int or float item).
using PropertyCallback = void (*)(CKernel* kernel, const char* name, const IVarSet& oldValue,
                                  const IVarSet& newValue, void* userData);

// The one hub of the game: owns every system and entity by name, starts the
// game, runs the frame, routes the touches and the host's life-cycle events,
// and offers the small services every screen uses. Everything here runs on
// the main thread except the worker loop.
class ResourceLoaded;

class CKernel {
public:
    enum : int { kStateStopped = 0, kStateRunning = 1, kStateBusy = 2 };
    enum : int {
        kWorkerNone = 0,
        kWorkerStarting = 1,
        kWorkerRunning = 2,
        kWorkerStopRequested = 3,
        kWorkerStopped = 4,
    };
    static constexpr int kDetailSwitchCount = 6;

private:
    // A cached pointer of the kernel: set from a registered object (cast to
    // the member's type), read back, or forgotten (null).
    struct SCacheSlot {
        void (*set)(CKernel& kernel, IEntity* object) = nullptr;
        IEntity* (*get)(const CKernel& kernel) = nullptr;
    };
    template <auto Member>
    static constexpr SCacheSlot Slot();
    enum class ERowKind { kSystem, kEntity, kSettings };
    // One row of the construction or of Start: the name, what it is, the
    // kernel's own class (null for the classes of the higher libraries,
    // which come from the entity factory) and its cached pointer, if any.
    struct SCreationRow {
        const char* name;
        ERowKind kind;
        std::unique_ptr<IEntity> (*builtin)();
        SCacheSlot slot;
    };
    static const SCreationRow kCreationOrder[];
    static const SCreationRow kStartEntities[];

    struct SRegistered {
        std::string name;
        std::unique_ptr<IEntity> object;
    };
    struct SEntityRecord {
        IEntity* entity = nullptr;
        int useCount = 0;
    };
    struct SObserver {
        PropertyCallback callback = nullptr;
        void* userData = nullptr;
    };
    // Shared with the worker thread, which may outlive a kernel that gave up
    // waiting for it.
    struct SWorkerContext {
        std::atomic<int> state{kWorkerNone};
        std::vector<ISystemBase*> workers;
        // The worker whose step runs now (null between steps).
        std::atomic<ISystemBase*> current{nullptr};
        std::atomic<int64_t> lastElapsed{0};
        std::atomic<float> lastDt{0.0f};
        // Wakes the thread's pause between steps when a stop is asked for or
        // a worker has new work (woken, under the mutex).
        std::mutex wakeMutex;
        std::condition_variable wake;
        bool woken = false;
        // Wakes the thread took (a test reads it).
        std::atomic<int> wakesTaken{0};

        void RequestStop();
        void Wake();
    };

    CVariableTable m_settings;
    SScreenLayout m_screen;
    int m_edition = 0;
    int m_runState = kStateStopped;
    // The game asked to end: the host leaves its frame loop and shuts down.
    bool m_quitting = false;
    int m_orientation = 0;
    std::vector<std::string> m_layoutFiles;
    // The developer's test battle; empty in a player's game.
    std::string m_testBattlePath;
    std::string m_lastSound;
    float m_lastSoundTime = 0.0f;
    // Frame time of the last touch that began.
    float m_lastTouchTime = 0.0f;
    bool m_inputLocked = false;
    // Non-zero while the battle editor runs: the map's touches pass a busy controller.
    int m_battleEditor = 0;
    int m_worldHiding = 0;
    std::unique_ptr<ITouchFilter> m_touchFilter;

    std::vector<SRegistered> m_systems;
    std::map<std::string, IEntity*> m_systemMap;
    std::vector<SRegistered> m_entities;
    std::map<std::string, SEntityRecord> m_entityMap;
    std::vector<IEntity*> m_postUpdate;
    std::map<std::string, std::vector<SObserver>> m_observers;

    CAudioSystem* m_audio = nullptr;
    CRenderSystem* m_render = nullptr;
    IEntity* m_gui = nullptr;
    CDataSystem* m_data = nullptr;
    CTextSystem* m_text = nullptr;
    CGameSystem* m_game = nullptr;
    ISceneManager* m_sceneManager = nullptr;
    int m_radialBlurs = 0;
    CMotionSystem* m_motion = nullptr;
    INetworkSystem* m_network = nullptr;
    CTimerSystem* m_timer = nullptr;
    IEntity* m_userSystem = nullptr;
    IGuideSystem* m_guide = nullptr;
    IEntity* m_userAction = nullptr;
    IEntity* m_webClient = nullptr;
    CWeatherSystem* m_weather = nullptr;
    CEffectSystem* m_effect = nullptr;
    IGuiRoot* m_guiRoot = nullptr;
    IGuiActionManager* m_actionManager = nullptr;
    CVarSet m_values;

    CEntityProperty* m_property = nullptr;
    IEntity* m_camera = nullptr;
    IMultiplayer* m_multiplayer = nullptr;
    IEntity* m_resource = nullptr;
    IEntity* m_script = nullptr;
    IEntity* m_scheduler = nullptr;
    IEntity* m_movie = nullptr;
    // The battle library's controllers, made on first use through the
    // installed creator; the current one is one of them or null.
    std::unique_ptr<IController> m_battleController;
    std::unique_ptr<IController> m_battleGameController;
    IController* m_currentController = nullptr;
    std::function<void()> m_groundRefresh;
    // The objects that own asynchronous loads and said so (each once); what
    // they still wait for is cancelled when the kernel shuts down.
    std::vector<ResourceLoaded*> m_resourceListeners;

    float m_timeScale = 1.0f;
    // The clock: the UTC clock (the device's unless a test set one) plus the
    // offset the server's answer or a test set.
    std::function<int64_t()> m_utcClock;
    int64_t m_serverOffset = 0;
    bool m_synchronised = false;
    float m_totalTime = 0.0f;
    float m_shaderTime = 0.0f;
    bool m_saveSuspended = false;
    // Set once the server's activity list is known and activities may show.
    bool m_activityEnabled = false;

    int m_detailLevel = 0;
    bool m_detailSwitches[kDetailSwitchCount] = {true, true, true, true, true, true};
    int m_frameRate = 60;

    // Writes the save files on the worker thread; outlives the worker it joins.
    std::unique_ptr<CSaveWriter> m_saveWriter;
    std::shared_ptr<SWorkerContext> m_worker = std::make_shared<SWorkerContext>();
    std::unique_ptr<std::thread> m_thread;

    CKernel();
    ~CKernel();

    void CreateRegistrations();
    // Fills every cached pointer of the rows from the registries.
    void CacheSystems();
    // Nulls the cached pointers of the rows of one kind.
    void ForgetCached(ERowKind kind);
    template <class Visit>
    void ForEachCachedRow(Visit visit);
    // Saves the game and the settings before the kernel goes.
    void SaveBeforeQuit();
    // Runs the process-wide releases of the shutdown, in their order.
    static void ReleaseProcessObjects(bool loaderBusy);
    void StoreServerSettings();
    void StartWorkerThread();
    // True when the thread has ended (or never ran); false when it did not
    // stop within the wait and was let go.
    bool StopWorkerThread();
    static void RunWorkerLoop(std::shared_ptr<SWorkerContext> context);
    void ForgetCachedEntity(IEntity* entity);
    bool TouchGatesOpen() const;
    bool FilterTouch(ETouchPhase phase, int id, float x, float y);
    void NotifyObservers(const char* name, const IVarSet& oldValue, const IVarSet& newValue);

public:
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    // The process-wide kernel, made on first use.
    static CKernel* GetInstance();
    // The process-wide kernel or null; never makes one.
    static CKernel* PeekInstance();
    // Called before the kernel is made.
    static void SetServerSettings(const SServerSettings& settings);
    // The platform's low-memory flag: the first start picks the lower detail level.
    static void SetLowMemoryDevice(bool lowMemory);

    // ---- Registries ----
    // Registers a system; Start initialises it. A name is registered once.
    IEntity* AddSystem(const std::string& name, std::unique_ptr<IEntity> system);
    IEntity* GetSystem(const std::string& name) const;
    // Registers and initialises an entity; under a used name the newcomer is
    // ended and the registered entity counts one more use.
    IEntity* AddEntity(const std::string& name, std::unique_ptr<IEntity> entity);
    IEntity* GetEntity(const std::string& name) const;
    // One use less; at zero the entity is ended and deleted. False for a name
    // that is not registered.
    bool ReleaseEntity(const std::string& name);
    void RemoveAllEntities();
    int GetEntityUseCount(const std::string& name) const;
    void AddPostUpdate(IEntity* entity);
    void RemovePostUpdate(IEntity* entity);

    // ---- Life cycle ----
    // width x height in pixels (width the larger side), the host's orientation
    // code and device class, an extra layout file replacing the list (or null)
    // and the machine identifier.
    void Start(int width, int height, int orientation, int deviceClass, const char* extraLayout,
               const char* machine);
    void SetState(int state) { m_runState = state; }
    int GetState() const { return m_runState; }
    void MarkQuitting() { m_quitting = true; }
    bool IsQuitting() const { return m_quitting; }
    // One frame step; dt in seconds.
    void Update(float dt);
    void Draw();
    void RenderWorld();
    // The stage-1 content: every system's tree but the scenes, GUI and
    // guidance, and every entity's (pre-render, then render), the motion
    // system once more over the rest, then the weather.
    void RenderEntities();
    // The stage-0 content: the world (unless hidden), scenes, GUI, guidance.
    void RenderFrameContent();
    // Touches in design coordinates; the three entries share one path.
    void OnTouch(ETouchPhase phase, int id, float x, float y);
    void OnTouchBegan(int id, float x, float y) { OnTouch(kTouchBegan, id, x, y); }
    void OnTouchMoved(int id, float x, float y) { OnTouch(kTouchMoved, id, x, y); }
    void OnTouchEnded(int id, float x, float y) { OnTouch(kTouchEnded, id, x, y); }
    // The zoom gesture of a mouse wheel: steps in notches (up positive) to the top scene.
    void OnZoomGesture(float steps);
    // A mouse wheel turned at a point: the scroll viewer under it scrolls, else it is the zoom gesture.
    void OnWheel(float x, float y, float steps);
    // The back key (Esc) to the top scene, while touches would pass too.
    void OnBackKey();
    void EnterBackground();
    void EnterForeground();
    // Ends everything and deletes the kernel.
    void Shutdown();

    // ---- Worker thread ----
    // Appends a background worker; only before Start's thread begins.
    void AddWorker(ISystemBase* worker);
    int GetWorkerState() const { return m_worker->state.load(); }
    int GetWorkerWakesTaken() const { return m_worker->wakesTaken.load(); }
    // The background writer of the save files (never null).
    CSaveWriter* GetSaveWriter() const { return m_saveWriter.get(); }

    // ---- Events, requests and the clock ----
    // The client version every request carries.
    static constexpr int kClientVersion = 152700;
    // A request for the network system; false when it was not queued.
    bool SendRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion = nullptr);
    // The common commands; each reply goes to "SceneData" and the receiver
    // (may be null). False when nothing was queued.
    // BindAccount for the account text, silent.
    bool RequestBindAccount(const std::string& account, IScene* receiver);
    // LoadRecord: the cloud copy of the profile, by force when asked.
    bool RequestLoadRecord(IScene* receiver, bool forcible);
    // GetIncompleteOrderNos for this device.
    bool RequestIncompleteOrderNos(IScene* receiver);
    // SaveRecord: the current corps, Progress and the save summary; nothing
    // without the "Progress", "Stage" and "Multiplayer" entities and a corps.
    // Defined with the network system, which reads the profile's entities.
    bool RequestSaveRecord(IScene* receiver);
    // SyncMails with the current corps' finished mails, ascending; nothing
    // without a corps. Defined with the network system.
    bool RequestSyncMails(IScene* receiver);
    // ---- Clock ----
    // The game's one clock, in seconds since 1970 UTC: the UTC clock until
    // the server answers, then the server's time, running on with the UTC
    // clock. SetServerTime takes the server's answer: the clock takes it, the
    // flag is set, and every system and entity hears of it.
    void SetServerTime(int64_t serverTime);
    // Sets the clock without a server answer (the flag is left as it is).
    void SetClockTime(int64_t time) { m_serverOffset = time - UtcNow(); }
    // The UTC clock the kernel reads; null for the device's. Tests hold the
    // time still with a clock of their own.
    void SetUtcClock(std::function<int64_t()> clock) { m_utcClock = std::move(clock); }
    int64_t UtcNow() const;
    // The clock in whole seconds.
    int64_t GetServerTime() const { return UtcNow() + m_serverOffset; }
    double GetCurrentTime() const { return static_cast<double>(GetServerTime()); }
    // The server's time less the UTC clock.
    int64_t GetServerOffset() const { return m_serverOffset; }
    // True once the server's time is known.
    bool IsSynchronised() const { return m_synchronised; }

    // ---- Text ----
    // The localised text of the key filled with the arguments, in a buffer of
    // 1024 bytes that the next call overwrites.
    const char* FormatTextList(const char* key, std::initializer_list<SFormatArg> args);
    template <class... Args>
    const char* FormatText(const char* key, const Args&... args) {
        return FormatTextList(key, {SFormatArg(args)...});
    }
    bool IsLanguage(const char* code) const;

    // ---- Music and sounds ----
    void PlayMusic(const std::string& name, bool loop);
    // One sound is not started twice within 0.05 s.
    void PlaySound(const std::string& name);
    // The same on the process-wide kernel (nothing without one).
    static void PlayMusicFile(const std::string& name, bool loop);
    static void PlaySoundFile(const std::string& name);
    // A feed item for the network system to fetch; false without one.
    bool DownloadFeedItem(const std::string& base, int kind, const std::string& name);
    const std::string& GetLastSound() const { return m_lastSound; }

    // ---- Settings ----
    CVariableTable& GetSettings() { return m_settings; }
    const CVariableTable& GetSettings() const { return m_settings; }
    // Sets an int setting and tells its observers; an unchanged value does
    // nothing unless forced, and a missing or non-int setting tells nobody.
    void SetIntProperty(const char* name, int value, bool force = false);
    // Registers an observer and calls it at once with the current value;
    // false when that pair is already registered.
    bool AddPropertyObserver(const char* name, PropertyCallback callback, void* userData);
    bool RemovePropertyObserver(const char* name, PropertyCallback callback, void* userData);
    // Colour boost 0-100: returns the factor 1 + value / 100 x 0.3.
    float ApplyHsl(int value);
    void ApplyGameEffect(int level);
    // Called by ApplyGameEffect to refresh the map's ground layer; the map
    // installs it while its ground layer exists (empty: none).
    void SetGroundLayerRefresh(std::function<void()> refresh) { m_groundRefresh = std::move(refresh); }
    // The list of resource listeners: adding one already listed does nothing.
    void AddResourceListener(ResourceLoaded* listener);
    void RemoveResourceListener(ResourceLoaded* listener);
    const std::vector<ResourceLoaded*>& GetResourceListeners() const { return m_resourceListeners; }
    // Writes "GameEffect" through the settings entity and applies it.
    void SetGameEffect(int level);
    int GetDetailLevel() const { return m_detailLevel; }
    bool GetDetailSwitch(int index) const;
    int GetFrameRate() const { return m_frameRate; }

    // ---- Scenes and battles ----
    void ChangeScene(const std::string& name);
    // Makes a battle controller (game: the interactive one) for the kernel;
    // the battle library installs it before the kernel's first battle.
    using BattleControllerCreator = std::unique_ptr<IController> (*)(CKernel* kernel, bool game);
    static void SetBattleControllerCreator(BattleControllerCreator creator);
    // The current controller; without one a plain controller is made and
    // becomes current (null when no creator is installed).
    IController* GetBattleController();
    // The current controller or null; never makes one.
    IController* PeekBattleController() const { return m_currentController; }
    // The one game controller, made on first use; it becomes current.
    IController* GetBattleGameController();
    IController* PeekBattleGameController() const { return m_battleGameController.get(); }
    // Deletes the game controller; it stops being current first.
    void ReleaseBattleGameController();
    // Makes one of the kernel's controllers current (null: none); what it
    // offers the effect system and the weather is installed with it.
    void SetBattleController(IController* controller);
    void SetBattleEditor(int editor) { m_battleEditor = editor; }
    int GetBattleEditor() const { return m_battleEditor; }
    float GetShaderTime() const { return m_shaderTime; }
    float GetTotalTime() const { return m_totalTime; }

    // ---- State other Parts read and set ----
    const SScreenLayout& GetScreen() const { return m_screen; }
    // The host's orientation code given to Start (2 and 3: portrait).
    int GetOrientation() const { return m_orientation; }
    const std::vector<std::string>& GetLayoutFiles() const { return m_layoutFiles; }
    const std::string& GetTestBattlePath() const { return m_testBattlePath; }
    void SetTestBattlePath(const std::string& path) { m_testBattlePath = path; }
    int GetEdition() const { return m_edition; }
    void SetInputLocked(bool locked) { m_inputLocked = locked; }
    bool IsInputLocked() const { return m_inputLocked; }
    void RaiseWorldHiding() { ++m_worldHiding; }
    void LowerWorldHiding();
    int GetWorldHiding() const { return m_worldHiding; }
    void SetSaveSuspended(bool suspended) { m_saveSuspended = suspended; }
    bool IsSaveSuspended() const { return m_saveSuspended; }
    void SetActivityEnabled(bool enabled) { m_activityEnabled = enabled; }
    bool IsActivityEnabled() const { return m_activityEnabled; }
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    // The radial blurs on screen; never below 0.
    void RaiseRadialBlur() { ++m_radialBlurs; }
    void LowerRadialBlur() {
        if (m_radialBlurs > 0) --m_radialBlurs;
    }
    int GetRadialBlurCount() const { return m_radialBlurs; }
    // Replaces (and deletes) the installed touch filter.
    void SetTouchFilter(std::unique_ptr<ITouchFilter> filter);
    ITouchFilter* GetTouchFilter() const { return m_touchFilter.get(); }
    void SetGuiRoot(IGuiRoot* root) { m_guiRoot = root; }
    IGuiRoot* GetGuiRoot() const { return m_guiRoot; }
    IGuiActionManager* GetGuiActionManager() const { return m_actionManager; }
    CVarSet& GetValues() { return m_values; }

    CAudioSystem* GetAudioSystem() const { return m_audio; }
    CDataSystem* GetDataSystem() const { return m_data; }
    CTextSystem* GetTextSystem() const { return m_text; }
    CGameSystem* GetGameSystem() const { return m_game; }
    ISceneManager* GetSceneManager() const { return m_sceneManager; }
    INetworkSystem* GetNetwork() const { return m_network; }
    CTimerSystem* GetTimerSystem() const { return m_timer; }
    IGuideSystem* GetGuideSystem() const { return m_guide; }
    CEffectSystem* GetEffectSystem() const { return m_effect; }
    CWeatherSystem* GetWeatherSystem() const { return m_weather; }
    CEntityProperty* GetProperty() const { return m_property; }
    IMultiplayer* GetMultiplayer() const { return m_multiplayer; }
    IEntity* GetCamera() const { return m_camera; }
    IEntity* GetResource() const { return m_resource; }
    IEntity* GetScript() const { return m_script; }
    IEntity* GetScheduler() const { return m_scheduler; }
    IEntity* GetMovie() const { return m_movie; }
};
