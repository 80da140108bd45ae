/*
 * Builds the game's systems and entities from a fixed table, steps and draws them, routes touches
 * to them and takes them down in order. The constructor makes the objects through the entity
 * factory and initialises the entities; Start begins the worker thread and initialises the
 * systems; after that Update and Draw do the frame. Both registries own their objects in a list
 * and find them by name in a map, while typed members such as m_gui cache raw pointers that have
 * to be cleared when an object goes. Shutdown ends by deleting the kernel, so its pointer is dead
 * afterwards.
 */
#include "CKernel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <type_traits>

#include "CEntityFactory.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "effects/CEffectSystem.h"
#include "file/knFileUtils.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "input/IKeyboard.h"
#include "input/knSystemLinks.h"
#include "particle/knParticleManager.h"
#include "ports/IBattleView.h"
#include "ports/IController.h"
#include "ports/IGuiRoot.h"
#include "ports/IGuideSystem.h"
#include "ports/IMultiplayer.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "ports/ITouchFilter.h"
#include "resource/ResourceSystemMT.h"
#include "save/CEntityProperty.h"
#include "save/CSaveWriter.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "systems/CAudioSystem.h"
#include "systems/CCommonRes.h"
#include "systems/CGameSystem.h"
#include "systems/CMotionSystem.h"
#include "systems/CRenderSystem.h"
#include "systems/CTextSystem.h"
#include "systems/CTimerSystem.h"
#include "util/CRandom.h"
#include "weather/CWeatherSystem.h"

namespace {

// Set by the constructor and cleared by the destructor; the shutdown's "Kernel" row deletes the
// object through it.
CKernel* g_kernel = nullptr;
// Copied into the kernel's settings during construction, so a SetServerSettings call made after
// the kernel exists does not reach that kernel.
SServerSettings g_serverSettings;
bool g_lowMemory = false;

// Touch-began is throttled to this interval while a tutorial target shows.
constexpr float kGuideTouchInterval = 0.2f;
// Seconds after which Update forgets the last sound's name.
constexpr float kSoundRepeatGuard = 0.05f;
// How long the quit waits for the background save.
constexpr int kQuitSaveWaitMs = 10000;
// The alpha of the dimming over a busy frame.
constexpr float kBusyFade = 0.5f;

template <class T>
std::unique_ptr<IEntity> Make() {
    return std::make_unique<T>();
}

// The bundle's list of layout files, one name a line, written by the build.
constexpr const char* kLayoutList = "layout/layouts.txt";
constexpr const char* kMainLayoutFile = "layout.xml";

// The layout files the bundle lists; a name with a folder or not ending in
// ".xml" is skipped. Without a list only the main file is read.
std::vector<std::string> ReadLayoutList() {
    std::vector<std::string> files;
    int size = 0;
    std::unique_ptr<char[]> text(knFileUtils::GetInstance()->ReadTextFile(kLayoutList, &size));
    if (text) {
        std::string line;
        // Trailing white space goes first, so a list with "\r\n" line ends works: "main.xml\r"
        // becomes "main.xml". Blank lines are dropped silently, and a bare ".xml" is refused
        // because the name must be longer than its ending.
        auto take = [&files](std::string name) {
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
            if (name.empty()) return;
            const bool xml = name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
            if (!xml || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
                KN_LOG_WARNING("Kernel: layout list entry %s skipped", name.c_str());
                return;
            }
            files.push_back(std::move(name));
        };
        for (int i = 0; i < size; ++i) {
            if (text[i] == '\n') {
                take(std::move(line));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // line is collected.
                line.clear();
            } else {
                line.push_back(text[i]);
            }
        }
        // The last line may end without a line break and would be lost otherwise.
        take(std::move(line));
    }
    if (files.empty()) {
        KN_LOG_WARNING("Kernel: no layout list in %s, reading %s only", kLayoutList, kMainLayoutFile);
        files.emplace_back(kMainLayoutFile);
    }
    return files;
}

// The factory is asked first, which lets a registered creator take the place of the built-in
// class. Null is an accepted outcome: the callers skip the object, and its cached pointer stays
// null.
std::unique_ptr<IEntity> CreateByName(const char* name, std::unique_ptr<IEntity> (*builtin)()) {
    std::unique_ptr<IEntity> object = CEntityFactory::GetInstance().Create(name);
    if (!object && builtin != nullptr) object = builtin();
    if (!object) KN_LOG_WARNING("Kernel: no creator for %s, skipped", name);
    return object;
}

// The country of the user's locale ("en_US.UTF-8" gives "US"); empty when
// the locale names none.
std::string LocaleCountryCode() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The first variable that is set and not empty decides alone; a value without a usable country
    // does not pass on to the next. "de_DE@euro" gives "DE", "C" gives an empty string, and so
    // does "zh_Hant_TW", whose rest "Hant_TW" is too long.
    for (const char* variable : names) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string locale = value;
        const size_t cut = locale.find_first_of(".@");
        if (cut != std::string::npos) locale.resize(cut);
        const size_t underscore = locale.find('_');
        if (underscore == std::string::npos) return "";
        std::string country = locale.substr(underscore + 1);
        if (country.size() < 2 || country.size() > 3) return "";
        for (char c : country) {
            if (!std::isalpha(static_cast<unsigned char>(c))) return "";
        }
        return country;
    }
    return "";
}

}  // namespace

// Makes the setter and getter for one cached member, so the tables can treat pointers of different
// types alike. The setter casts dynamically: an object registered under the right name but of
// another type leaves the member null, and the kernel then behaves as if it were absent.
template <auto Member>
constexpr CKernel::SCacheSlot CKernel::Slot() {
    return {
        [](CKernel& kernel, IEntity* object) {
            using Pointer = std::remove_reference_t<decltype(kernel.*Member)>;
            kernel.*Member = dynamic_cast<Pointer>(object);
        },
        [](const CKernel& kernel) -> IEntity* { return dynamic_cast<IEntity*>(kernel.*Member); },
    };
}

// The creation order of the kernel's construction, each row with its cached
// pointer. The server settings are stored after "DataSystem", so the first
// four entities are initialised without them.
const CKernel::SCreationRow CKernel::kCreationOrder[] = {
    {"AudioSystem", ERowKind::kSystem, &Make<CAudioSystem>, Slot<&CKernel::m_audio>()},
    {"Property", ERowKind::kEntity, &Make<CEntityProperty>, Slot<&CKernel::m_property>()},
    {"Camera", ERowKind::kEntity, nullptr, Slot<&CKernel::m_camera>()},
    {"Multiplayer", ERowKind::kEntity, nullptr, Slot<&CKernel::m_multiplayer>()},
    {"Resource", ERowKind::kEntity, &Make<CCommonRes>, Slot<&CKernel::m_resource>()},
    {"DataSystem", ERowKind::kSystem, &Make<CDataSystem>, Slot<&CKernel::m_data>()},
    {"", ERowKind::kSettings, nullptr, {}},
    {"RenderSystem", ERowKind::kSystem, &Make<CRenderSystem>, Slot<&CKernel::m_render>()},
    {"TextSystem", ERowKind::kSystem, &Make<CTextSystem>, Slot<&CKernel::m_text>()},
    {"GUISystem", ERowKind::kSystem, nullptr, Slot<&CKernel::m_gui>()},
    {"MotionSystem", ERowKind::kSystem, &Make<CMotionSystem>, Slot<&CKernel::m_motion>()},
    {"SceneManager", ERowKind::kSystem, nullptr, Slot<&CKernel::m_sceneManager>()},
    {"GameSystem", ERowKind::kSystem, &Make<CGameSystem>, Slot<&CKernel::m_game>()},
    {"Network", ERowKind::kSystem, nullptr, Slot<&CKernel::m_network>()},
    {"TimerSystem", ERowKind::kSystem, &Make<CTimerSystem>, Slot<&CKernel::m_timer>()},
    {"UserSystem", ERowKind::kSystem, nullptr, Slot<&CKernel::m_userSystem>()},
    {"GuideSystem", ERowKind::kSystem, nullptr, Slot<&CKernel::m_guide>()},
    {"UserActionSystem", ERowKind::kSystem, nullptr, Slot<&CKernel::m_userAction>()},
    {"WebClient", ERowKind::kSystem, nullptr, Slot<&CKernel::m_webClient>()},
    {"EffectSystem", ERowKind::kSystem, &Make<CEffectSystem>, Slot<&CKernel::m_effect>()},
    {"WeatherSystem", ERowKind::kSystem, &Make<CWeatherSystem>, Slot<&CKernel::m_weather>()},
    {"IAPSystem", ERowKind::kSystem, nullptr, {}},
    {"GameStrategy", ERowKind::kSystem, nullptr, {}},
};

// The entities Start makes after the systems are initialised.
const CKernel::SCreationRow CKernel::kStartEntities[] = {
    {"Script", ERowKind::kEntity, nullptr, Slot<&CKernel::m_script>()},
    {"Scheduler", ERowKind::kEntity, nullptr, Slot<&CKernel::m_scheduler>()},
    {"Movie", ERowKind::kEntity, nullptr, Slot<&CKernel::m_movie>()},
};

CKernel* CKernel::GetInstance() {
    // The result of new is not lost: the constructor files the object in g_kernel itself.
    if (g_kernel == nullptr) new CKernel();
    return g_kernel;
}

// Never creates a kernel, so the caller has to expect null.
CKernel* CKernel::PeekInstance() { return g_kernel; }

void CKernel::SetServerSettings(const SServerSettings& settings) { g_serverSettings = settings; }

void CKernel::SetLowMemoryDevice(bool lowMemory) {
    g_lowMemory = lowMemory;
    knGraphics::SetLowMemory(lowMemory);
}

CKernel::CKernel() : m_saveWriter(std::make_unique<CSaveWriter>()) {
    // Set first: objects made below may reach the kernel through GetInstance.
    g_kernel = this;
    knGlobalUniforms& uniforms = knGlobalUniforms::GetInstance();
    uniforms.Set("u_hsl", knGlobalUniform::kVec3, 1.0f, 1.0f, 1.0f);
    uniforms.Set("u_sharpness", knGlobalUniform::kFloat, 0.2f);
    CreateRegistrations();
    // CreateRegistrations has cached the entities one by one; this fills in the systems, whose
    // Init runs later, in Start.
    CacheSystems();
}

CKernel::~CKernel() {
    if (g_kernel == this) g_kernel = nullptr;
}

// Systems and entities differ here: AddEntity runs Init at once, while a system is just filed and
// waits for Start. An entity's Init can therefore look up a system made earlier, but finds it not
// yet initialised. The order of the rows matters for that reason.
void CKernel::CreateRegistrations() {
    for (const SCreationRow& row : kCreationOrder) {
        if (row.kind == ERowKind::kSettings) {
            StoreServerSettings();
            continue;
        }
        std::unique_ptr<IEntity> object = CreateByName(row.name, row.builtin);
        if (!object) continue;
        if (row.kind == ERowKind::kSystem) {
            AddSystem(row.name, std::move(object));
            continue;
        }
        // Cached at once: a later entity's Init may reach an earlier one.
        IEntity* entity = AddEntity(row.name, std::move(object));
        if (row.slot.set != nullptr) row.slot.set(*this, entity);
    }
}

void CKernel::StoreServerSettings() {
    const std::string country = LocaleCountryCode();
    m_settings.Add("CountryCode", CVariableTable::kTypeString, country.c_str());
    m_settings.SetString("CountryCode", country.c_str());
    m_settings.Add("CURL", CVariableTable::kTypeString, g_serverSettings.url.c_str());
    m_settings.SetString("CURL", g_serverSettings.url.c_str());
    m_settings.Add("Salt", CVariableTable::kTypeInt, &g_serverSettings.salt);
    m_settings.SetInt("Salt", g_serverSettings.salt);
    m_settings.Add("FPrint", CVariableTable::kTypeString, g_serverSettings.fingerprint.c_str());
    m_settings.SetString("FPrint", g_serverSettings.fingerprint.c_str());
}

void CKernel::CacheSystems() {
    for (const SCreationRow& row : kCreationOrder) {
        if (row.slot.set == nullptr) continue;
        // A name that was not created is looked up as null, so the member is set to null as well.
        row.slot.set(*this, row.kind == ERowKind::kSystem ? GetSystem(row.name) : GetEntity(row.name));
    }
}

// Visits the rows of both tables that have a cached pointer; the settings row and systems without
// a slot are passed over. A new cached member needs a row here, or it is not cleared when its
// object goes.
template <class Visit>
void CKernel::ForEachCachedRow(Visit visit) {
    for (const SCreationRow& row : kCreationOrder) {
        if (row.slot.set != nullptr) visit(row);
    }
    for (const SCreationRow& row : kStartEntities) {
        if (row.slot.set != nullptr) visit(row);
    }
}

void CKernel::ForgetCached(ERowKind kind) {
    ForEachCachedRow([this, kind](const SCreationRow& row) {
        if (row.kind == kind) row.slot.set(*this, nullptr);
    });
}

// ---- Registries ----

IEntity* CKernel::AddSystem(const std::string& name, std::unique_ptr<IEntity> system) {
    if (!system) return nullptr;
    if (m_systemMap.count(name) > 0) {
        // Two systems under one name would be updated twice and found once.
        KN_LOG_ERROR("Kernel: system %s registered twice, the second is dropped", name.c_str());
        // The refused object gets Exit without a preceding Init and is destroyed on return; the
        // caller receives the system already registered.
        system->Exit(this);
        return m_systemMap[name];
    }
    IEntity* added = system.get();
    added->SetKernel(this);
    // The map serves lookup and the update order by name; the list owns the object and keeps the
    // creation order, which Start, drawing and the shutdown follow.
    m_systemMap[name] = added;
    m_systems.push_back({name, std::move(system)});
    return added;
}

IEntity* CKernel::GetSystem(const std::string& name) const {
    auto it = m_systemMap.find(name);
    return it != m_systemMap.end() ? it->second : nullptr;
}

// A second registration under a name does not replace the entity: the new object gets Exit and is
// destroyed, the use count rises, and the caller gets the existing one. The returned pointer may
// thus differ from the object handed in. Each registration needs its own ReleaseEntity.
IEntity* CKernel::AddEntity(const std::string& name, std::unique_ptr<IEntity> entity) {
    if (!entity) return nullptr;
    auto found = m_entityMap.find(name);
    if (found != m_entityMap.end()) {
        entity->Exit(this);
        ++found->second.useCount;
        return found->second.entity;
    }
    IEntity* added = entity.get();
    added->SetKernel(this);
    // Runs before the entity is filed, so its Init cannot find it by its own name, though entities
    // registered earlier can be found.
    added->Init(this);
    m_entityMap[name] = {added, 1};
    m_entities.push_back({name, std::move(entity)});
    return added;
}

IEntity* CKernel::GetEntity(const std::string& name) const {
    auto it = m_entityMap.find(name);
    return it != m_entityMap.end() ? it->second.entity : nullptr;
}

int CKernel::GetEntityUseCount(const std::string& name) const {
    auto it = m_entityMap.find(name);
    return it != m_entityMap.end() ? it->second.useCount : 0;
}

// Returns false only for an unknown name; true can also mean that other users still hold the
// entity. After two registrations the first release leaves a count of 1, and the second takes the
// object out.
bool CKernel::ReleaseEntity(const std::string& name) {
    auto found = m_entityMap.find(name);
    if (found == m_entityMap.end()) return false;
    if (--found->second.useCount > 0) return true;
    IEntity* entity = found->second.entity;
    m_entityMap.erase(found);
    // A released entity must not be stepped again by the post-update list.
    RemovePostUpdate(entity);
    auto it = std::find_if(m_entities.begin(), m_entities.end(),
                           [entity](const SRegistered& record) { return record.object.get() == entity; });
    if (it == m_entities.end()) return true;
    // Held locally so that the object outlives its record. The map, the post-update list and the
    // cached pointers let go of it first; Exit then runs on an entity that can no longer be looked
    // up, and the destruction follows on return.
    std::unique_ptr<IEntity> object = std::move(it->object);
    m_entities.erase(it);
    ForgetCachedEntity(entity);
    object->Exit(this);
    return true;
}

void CKernel::ForgetCachedEntity(IEntity* entity) {
    ForEachCachedRow([this, entity](const SCreationRow& row) {
        if (row.kind == ERowKind::kEntity && row.slot.get(*this) == entity) row.slot.set(*this, nullptr);
    });
}

// Disregards the use counts: whatever is still registered goes.
void CKernel::RemoveAllEntities() {
    if (m_entities.empty()) return;
    // One after the other from the last: an entity's Exit may still use the
    // entities registered before it.
    while (!m_entities.empty()) {
        std::unique_ptr<IEntity> object = std::move(m_entities.back().object);
        m_entities.pop_back();
        if (object) object->Exit(this);
    }
    m_entityMap.clear();
    m_postUpdate.clear();
    // Every cached entity pointer would dangle now.
    ForgetCached(ERowKind::kEntity);
}

// The list holds plain pointers it does not own, and a repeated entry is ignored so that an entity
// is stepped once a frame. ReleaseEntity takes its entity out; an object that is not a registered
// entity has to be removed by its owner.
void CKernel::AddPostUpdate(IEntity* entity) {
    if (entity == nullptr ||
        std::find(m_postUpdate.begin(), m_postUpdate.end(), entity) != m_postUpdate.end()) {
        return;
    }
    m_postUpdate.push_back(entity);
}

void CKernel::RemovePostUpdate(IEntity* entity) {
    m_postUpdate.erase(std::remove(m_postUpdate.begin(), m_postUpdate.end(), entity), m_postUpdate.end());
}

// ---- Life cycle ----

void CKernel::Start(int width, int height, int orientation, int deviceClass, const char* extraLayout,
                    const char* machine) {
    // The state of the worker thread serves as the mark of an earlier start.
    if (m_worker->state.load() != kWorkerNone) {
        KN_LOG_WARNING("Kernel: started twice, ignored");
        return;
    }
    const auto now = static_cast<unsigned int>(std::time(nullptr));
    std::srand(now);
    SeedRandom(static_cast<unsigned int>(std::rand()) + now);

    // A kernel started after another's shutdown gets the loader and the
    // skeleton cache back; without them no picture loads in the background.
    ResourceSystemMT::Reopen();
    spine::SkeletonCache::reopen();
    if (ResourceSystemMT* loader = ResourceSystemMT::GetInstance()) AddWorker(loader);
    // Both workers are added before the thread starts. The save writer is switched to background
    // writing only afterwards, when there is a thread to do the work.
    AddWorker(m_saveWriter.get());
    StartWorkerThread();
    m_saveWriter->SetBackground(true);
    SetIdleTimerDisabled(true);

    m_screen = ComputeScreenLayout(width, height, deviceClass, machine);
    m_orientation = orientation;

    m_layoutFiles = ReadLayoutList();
    // A given layout replaces the whole list instead of adding to it, so just that one file
    // remains.
    if (extraLayout != nullptr && *extraLayout != '\0') m_layoutFiles.assign(1, extraLayout);

    // By index with the size read each time: a system added during another's Init may move the
    // list's storage, and it still gets its own turn.
    for (size_t i = 0; i < m_systems.size(); ++i) {
        IEntity* system = m_systems[i].object.get();
        system->SetKernel(this);
        system->Init(this);
    }
    m_actionManager = m_guiRoot != nullptr ? m_guiRoot->GetActionManager() : nullptr;
    m_runState = kStateRunning;
    m_quitting = false;

    for (const SCreationRow& row : kStartEntities) {
        std::unique_ptr<IEntity> object = CreateByName(row.name, row.builtin);
        IEntity* entity = object ? AddEntity(row.name, std::move(object)) : nullptr;
        // Set even when the entity could not be made, which leaves the pointer null.
        if (row.slot.set != nullptr) row.slot.set(*this, entity);
    }

    ApplyHsl(m_settings.GetInt("Hsl"));
    // A value of 0 counts as not chosen yet: devices marked as low on memory get 1, others 2.
    // SetLowMemoryDevice has to be called before Start to have a say in this.
    if (m_settings.GetInt("GameEffect") == 0) SetIntProperty("GameEffect", g_lowMemory ? 1 : 2, false);
    ApplyGameEffect(m_settings.GetInt("GameEffect"));
    spine::SkeletonDrawable::PrepareBuffers();
}

void CKernel::Update(float dt) {
    m_totalTime += dt;
    if (!m_lastSound.empty()) {
        m_lastSoundTime += dt;
        // With a dt of 0.02 the timer reads 0.02, 0.04 and 0.06, so the name is cleared in the
        // third update and the timer starts again.
        if (m_lastSoundTime > kSoundRepeatGuard) {
            m_lastSound.clear();
            m_lastSoundTime = 0.0f;
        }
    } else {
        m_lastSoundTime = 0.0f;
    }
    // Wraps the time every 65536 seconds and shifts it by 1024, which keeps the value small enough
    // for a float to hold fine steps: a total of 70000 gives 4464 + 1024 = 5488. The result starts
    // at 1024, never at 0.
    m_shaderTime =
        (m_totalTime - 65536.0f * static_cast<float>(static_cast<int>(m_totalTime / 65536.0f))) + 1024.0f;
    // The clocks above run on after the stop; the objects below are no longer stepped.
    if (m_runState == kStateStopped) return;
    if (knGraphics* device = knGraphics::GetInstance()) device->ResetFrameStats();

    // The workers and systems get the real time and the entities the scaled one, so a time scale
    // of 0 freezes the entities while the systems run on. Post updates follow when the whole list
    // of entities has been stepped, and also use the scaled time.
    for (ISystemBase* worker : m_worker->workers) worker->Update(dt);
    // Systems in the byte-wise order of their names.
    for (auto& [name, system] : m_systemMap) system->Update(this, dt);
    // By index: an entity's step may register or release entities.
    const float scaled = dt * m_timeScale;
    for (size_t i = 0; i < m_entities.size(); ++i) {
        if (m_entities[i].object) m_entities[i].object->Update(this, scaled);
    }
    for (size_t i = 0; i < m_postUpdate.size(); ++i) m_postUpdate[i]->PostUpdate(this, scaled);
    if (m_multiplayer != nullptr) m_multiplayer->UpdatePlayerCorps(dt);
    if (m_guiRoot != nullptr) {
        m_guiRoot->Layout(m_screen.sizeWidth, m_screen.sizeHeight);
        m_guiRoot->LateUpdate(dt);
    }
    if (m_effect != nullptr) {
        m_effect->UpdateChainScales();
        m_effect->RenderGroundPass();
        m_effect->RenderWorldPass();
        m_effect->RenderFramePass();
    }
}

void CKernel::Draw() {
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr) return;
    device->BeginFrame(true);
    // A frame-stage effect holds the whole frame.
    if (m_effect == nullptr || !m_effect->DrawStageResult(CEffectSystem::kStageFrame)) RenderFrameContent();
    // Busy (a purchase or a restore runs): the frame is dimmed.
    if (m_runState != kStateRunning) device->RenderScreenFade(kBusyFade);
    device->EndFrame();
}

void CKernel::RenderWorld() {
    // A world-stage effect stands in for the world.
    if (m_effect != nullptr && m_effect->DrawStageResult(CEffectSystem::kStageWorld)) return;
    RenderEntities();
    if (m_weather != nullptr) m_weather->Draw(this);
}

void CKernel::RenderEntities() {
    // The preparing pass goes through systems and entities completely before the first RenderTree,
    // so an object may rely on the others being prepared.
    for (const SRegistered& system : m_systems) system.object->PreRenderTree(this);
    for (size_t i = 0; i < m_entities.size(); ++i) {
        if (m_entities[i].object) m_entities[i].object->PreRenderTree(this);
    }
    for (const SRegistered& system : m_systems) {
        // The scenes, the GUI and the guidance are the frame's upper layers
        // (RenderFrameContent); drawn here as well, they would lie twice over
        // the frame and into a world effect.
        const IEntity* object = system.object.get();
        if (object == m_gui || object == m_guide || object == m_sceneManager) continue;
        system.object->RenderTree(this);
    }
    // The entities: the map a model-view screen keeps registered is the world.
    for (size_t i = 0; i < m_entities.size(); ++i) {
        if (m_entities[i].object) m_entities[i].object->RenderTree(this);
    }
    // Drawn a second time, over the rest.
    if (m_motion != nullptr) m_motion->RenderTree(this);
}

void CKernel::RenderFrameContent() {
    // A counter, not a switch: the world is drawn when no hiding is left. The layers follow from
    // bottom to top, as scenes, GUI and guidance.
    if (m_worldHiding <= 0) RenderWorld();
    // The upper layers are drawn in the full viewport, whatever the world pass has set.
    if (knGraphics* device = knGraphics::GetInstance()) device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    if (m_sceneManager != nullptr) m_sceneManager->RenderTree(this);
    if (m_gui != nullptr) m_gui->RenderTree(this);
    if (m_guide != nullptr) m_guide->Render(this);
}

void CKernel::LowerWorldHiding() {
    // Stops at 0, so a surplus call cannot cancel a later hiding. Two hidings need two of these
    // calls before the world returns.
    if (m_worldHiding > 0) --m_worldHiding;
}

// ---- Touches ----

namespace {

// What each phase calls on the touch filter and the game system.
struct STouchRoute {
    bool (ITouchFilter::*filter)(CKernel*, int, float, float);
    void (CGameSystem::*forward)(CKernel*, int, float, float);
    void (CGameSystem::*raw)(CKernel*, int, float, float);
};

// Indexed by the touch phase, so the rows have to keep the enum's order of began, moved and ended.
// OnTouch checks the range of the phase before it reads a row.
const STouchRoute kTouchRoutes[] = {
    {&ITouchFilter::OnTouchBegan, &CGameSystem::OnTouchBegan, &CGameSystem::OnRawTouchBegan},
    {&ITouchFilter::OnTouchMoved, &CGameSystem::OnTouchMoved, &CGameSystem::OnRawTouchMoved},
    {&ITouchFilter::OnTouchEnded, &CGameSystem::OnTouchEnded, &CGameSystem::OnRawTouchEnded},
};

}  // namespace

bool CKernel::TouchGatesOpen() const { return m_runState == kStateRunning && !m_inputLocked; }

bool CKernel::FilterTouch(ETouchPhase phase, int id, float x, float y) {
    // True means the touch goes no further. An installed filter decides alone, and the guide
    // system is asked only when there is none.
    if (m_touchFilter) return (m_touchFilter.get()->*kTouchRoutes[phase].filter)(this, id, x, y);
    return m_guide != nullptr && m_guide->IsBlockingAllTouches();
}

void CKernel::SetTouchFilter(std::unique_ptr<ITouchFilter> filter) { m_touchFilter = std::move(filter); }

void CKernel::OnZoomGesture(float steps) {
    if (!TouchGatesOpen() || m_game == nullptr) return;
    float a = steps;
    float b = 0.0f;
    float c = 0.0f;
    m_game->OnZoom(this, a, b, c);
}

void CKernel::OnWheel(float x, float y, float steps) {
    if (!TouchGatesOpen()) return;
    // Queued scene requests block the wheel just as an open modal scene does, so that input does
    // not reach a screen about to change.
    if (m_sceneManager != nullptr &&
        (m_sceneManager->GetModalScene() != nullptr || !m_sceneManager->GetRequests().empty()))
        return;
    // The wheel has no finger: it passes the filter as a began touch with the id -1.
    if (FilterTouch(kTouchBegan, -1, x, y)) return;
    SGuiEvent wheel{SGuiEvent::kTypeWheel, 0, x, y, -1};
    wheel.steps = steps;
    const int handled = m_guiRoot != nullptr ? m_guiRoot->OnTouch(wheel) : 0;
    // The zoom is the fallback for a wheel the GUI did not handle at all.
    if (handled == 0) OnZoomGesture(steps);
}

void CKernel::OnBackKey() {
    if (!TouchGatesOpen() || m_game == nullptr) return;
    m_game->OnBack(this);
}

// Passes a touch through several stages, each of which may end it: the gates, a modal or requested
// scene, the guide's throttle, the filter. What is left goes to the GUI, and to the game system
// unless the GUI answers 1. The raw handler at the end is called in both cases, so it also sees
// touches the GUI has taken.
void CKernel::OnTouch(ETouchPhase phase, int id, float x, float y) {
    if (phase < kTouchBegan || phase > kTouchEnded || !TouchGatesOpen()) return;
    const STouchRoute& route = kTouchRoutes[phase];
    if (m_sceneManager != nullptr) {
        IScene* modal = m_sceneManager->GetModalScene();
        // A modal scene alone hears the end of a touch.
        if (modal != nullptr && phase == kTouchEnded) {
            modal->OnTouchEnded(this, id, x, y);
            return;
        }
        if (modal != nullptr || !m_sceneManager->GetRequests().empty()) return;
    }
    if (phase == kTouchBegan) {
        // With a target showing, a touch accepted at 10.0 s blocks one at 10.1 and lets one at
        // 10.25 through. A refused touch does not move the stored time, so rapid tapping cannot
        // extend the block.
        if (m_guide != nullptr && (m_guide->HasTarget() || m_guide->IsShading()) &&
            m_totalTime - m_lastTouchTime < kGuideTouchInterval) {
            return;
        }
        m_lastTouchTime = m_totalTime;
    }
    if (FilterTouch(phase, id, x, y)) return;
    const int handled =
        m_guiRoot != nullptr ? m_guiRoot->OnTouch({SGuiEvent::kTypeTouch, phase, x, y, id}) : 0;
    if (handled != 1 && m_game != nullptr) (m_game->*route.forward)(this, id, x, y);
    if (phase == kTouchBegan) {
        // The top scene may move the point and ask for the dispatch again.
        if (IScene* top = m_sceneManager != nullptr ? m_sceneManager->GetTopScene() : nullptr) {
            // A false answer from the scene on a touch the GUI left alone sends the began call
            // again, so the game system can receive it twice for one touch. The raw call below
            // uses the point as the scene left it.
            if (!top->OnTouchDown(this, handled == 1, x, y) && handled != 1 && m_game != nullptr) {
                m_game->OnTouchBegan(this, id, x, y);
            }
        }
    }
    if (m_game != nullptr) (m_game->*route.raw)(this, id, x, y);
}

void CKernel::EnterBackground() {
    if (m_runState == kStateStopped) return;
    if (IKeyboard* keyboard = GetPlatformKeyboard()) keyboard->Close();
    // The game system is told before the timers pause, and on the way back before they resume.
    if (m_game != nullptr) m_game->OnEnterBackground(this);
    if (m_timer != nullptr) m_timer->Pause();
}

void CKernel::EnterForeground() {
    if (m_runState == kStateStopped) return;
    if (m_game != nullptr) m_game->OnEnterForeground(this);
    if (m_timer != nullptr) m_timer->Resume();
}

namespace {

// A static inside a function is made at its first use, so the creator can be set before a kernel
// exists and regardless of the order in which files are initialised.
CKernel::BattleControllerCreator& ControllerCreator() {
    static CKernel::BattleControllerCreator creator = nullptr;
    return creator;
}

}  // namespace

void CKernel::SetBattleControllerCreator(BattleControllerCreator creator) { ControllerCreator() = creator; }

// Returns whichever controller is current, which may be the battle game's. Only with none current
// is the ordinary one made, once, and put in place. Without a creator the result is null, and
// callers have to expect that.
IController* CKernel::GetBattleController() {
    if (m_currentController != nullptr) return m_currentController;
    if (m_battleController == nullptr && ControllerCreator() != nullptr)
        m_battleController = ControllerCreator()(this, false);
    SetBattleController(m_battleController.get());
    return m_currentController;
}

IController* CKernel::GetBattleGameController() {
    if (m_battleGameController == nullptr && ControllerCreator() != nullptr) {
        m_battleGameController = ControllerCreator()(this, true);
        // Becomes current only when it is made: a later call returns the same object but does not
        // switch back to it.
        SetBattleController(m_battleGameController.get());
    }
    return m_battleGameController.get();
}

void CKernel::ReleaseBattleGameController() {
    if (m_battleGameController == nullptr) return;
    // The current pointer does not own its controller, so it is cleared before the object is
    // destroyed. The next GetBattleController falls back to the ordinary one.
    if (m_currentController == m_battleGameController.get()) SetBattleController(nullptr);
    m_battleGameController.reset();
}

void CKernel::SetBattleController(IController* controller) {
    // Controller and current view change together here; setting the member alone would leave the
    // view of the former controller in place.
    m_currentController = controller;
    IBattleView::SetCurrent(controller != nullptr ? controller->GetBattleView() : nullptr);
}

// ---- Shutdown ----

void CKernel::SaveBeforeQuit() {
    if (m_runState == kStateStopped) return;
    // The data system saves the game and the settings; while saving is
    // suspended (a battle in a state not worth keeping) the settings still are.
    if (m_data != nullptr && !m_saveSuspended) {
        m_data->SaveAll();
    } else if (m_property != nullptr) {
        m_property->SaveSettings();
    }
    // The profile is written on the worker thread: the quit waits for it.
    if (!m_saveWriter->WaitIdle(kQuitSaveWaitMs))
        KN_LOG_WARNING("Kernel: the profile save did not finish within %d ms", kQuitSaveWaitMs);
}

void CKernel::AddResourceListener(ResourceLoaded* listener) {
    if (listener == nullptr || std::find(m_resourceListeners.begin(), m_resourceListeners.end(), listener) !=
                                   m_resourceListeners.end())
        return;
    m_resourceListeners.push_back(listener);
}

void CKernel::RemoveResourceListener(ResourceLoaded* listener) {
    m_resourceListeners.erase(std::remove(m_resourceListeners.begin(), m_resourceListeners.end(), listener),
                              m_resourceListeners.end());
}

// Works from the users down to what they use: the save comes first, while the objects it needs are
// alive, then the worker thread ends, then entities, battle controllers and systems go, and the
// process-wide objects last. Moving a step up can take something away from an object whose Exit
// still needs it.
void CKernel::Shutdown() {
    SaveBeforeQuit();
    const bool workerEnded = StopWorkerThread();
    for (ISystemBase* worker : m_worker->workers) worker->SetWorkerWake(nullptr);
    // From here a save is written at once; one still queued is written now.
    if (workerEnded) m_saveWriter->SetBackground(false);
    // A worker thread that did not stop may still be inside the loader's step,
    // reading through the file utilities.
    const bool loaderBusy = !workerEnded && m_worker->current.load() != nullptr;
    m_runState = kStateStopped;

    RemoveAllEntities();
    // The maps have gone with the entities; the battles go before the systems.
    SetBattleController(nullptr);
    m_battleGameController.reset();
    m_battleController.reset();

    // During the Exit calls GetSystem finds nothing any more, but the cached pointers other than
    // the guide's are still set and valid, because the systems are destroyed only after the last
    // Exit. Both loops run from the newest to the oldest.
    m_systemMap.clear();
    m_guide = nullptr;
    for (auto it = m_systems.rbegin(); it != m_systems.rend(); ++it) it->object->Exit(this);
    ForgetCached(ERowKind::kSystem);
    m_guiRoot = nullptr;
    m_actionManager = nullptr;
    m_groundRefresh = nullptr;
    while (!m_systems.empty()) m_systems.pop_back();
    // The listeners are plain pointers, so their pending loads are cancelled before the list
    // forgets them.
    for (ResourceLoaded* listener : m_resourceListeners) knGraphics::CancelLoadsMT(listener);
    m_resourceListeners.clear();

    spine::SkeletonDrawable::FreeBuffers();
    m_postUpdate.clear();
    m_observers.clear();
    m_settings.Clear();
    m_touchFilter.reset();
    // A thread that did not stop may still be going through this list, which is then left as it
    // is.
    if (workerEnded) m_worker->workers.clear();

    // Has to stay the last statement: one of the rows deletes this kernel, and no member may be
    // touched after it.
    ReleaseProcessObjects(loaderBusy);
}

void CKernel::ReleaseProcessObjects(bool loaderBusy) {
    // The process-wide objects the shutdown releases, in this order. A row
    // without a function is owned by a higher library, which registers its
    // release under the row's name with the entity factory. The weighted
    // graph has no row: each battle controller owns its own.
    struct SReleaseRow {
        const char* name;
        void (*release)();
        // Read by the worker thread's loader step.
        bool workerShared;
    };
    // The "Kernel" row ends the object whose method is running. The loop carries on because it
    // uses the static table, the factory and the parameter, not members; a new row after it has to
    // keep to that.
    static const SReleaseRow kReleaseOrder[] = {
        {"FileUtils", [] { knFileUtils::DestroyInstance(); }, true},
        {"ResourceLoader", [] { ResourceSystemMT::Shutdown(); }, true},
        {"GuiCreators", nullptr, false},
        {"RadioGroups", nullptr, false},
        {"Kernel", [] { delete g_kernel; }, false},
        {"SpineCache", [] { spine::SkeletonCache::destroy(); }, false},
        {"ParticleManager", [] { knParticleManager::DestroyInstance(); }, false},
        {"SceneEvents", [] { FreeSceneEventTable(); }, false},
        {"BattlePatches", nullptr, false},
        {"Protobuf", nullptr, false},
    };
    const CEntityFactory& factory = CEntityFactory::GetInstance();
    for (const SReleaseRow& row : kReleaseOrder) {
        // Destroying these two under a running loader step would pull them away from the thread,
        // so they are left alive until the process ends.
        if (row.workerShared && loaderBusy) {
            KN_LOG_WARNING("Kernel: the worker thread is still busy; %s is left alive", row.name);
        } else if (row.release != nullptr) {
            row.release();
        } else if (!factory.RunRelease(row.name)) {
            KN_LOG_WARNING("Kernel: no release registered for %s", row.name);
        }
    }
}
