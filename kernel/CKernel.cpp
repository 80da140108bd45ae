#include "CKernel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "systems/CAudioSystem.h"
#include "systems/CCommonRes.h"
#include "data/CDataSystem.h"
#include "effects/CEffectSystem.h"
#include "CEntityFactory.h"
#include "save/CEntityProperty.h"
#include "systems/CGameSystem.h"
#include "systems/CMotionSystem.h"
#include "systems/CRenderSystem.h"
#include "systems/CTextSystem.h"
#include "systems/CTimerSystem.h"
#include "weather/CWeatherSystem.h"
#include "ports/IGuiRoot.h"
#include "ports/IGuideSystem.h"
#include "ports/IMultiplayer.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "ports/ITouchFilter.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGlobalUniforms.h"
#include "resource/ResourceSystemMT.h"
#include "util/CRandom.h"

namespace {

CKernel* g_kernel = nullptr;
SServerSettings g_serverSettings;
bool g_lowMemory = false;

// Touch-began is throttled to this interval while a tutorial target shows.
constexpr double kGuideTouchInterval = 0.2;
constexpr float kSoundRepeatGuard = 0.05f;

enum class ERowKind { kSystem, kEntity, kSettings };

struct SCreationRow {
    const char* name;
    ERowKind kind;
    // The kernel's own class, or null for the classes of the higher
    // libraries, which come from the entity factory.
    std::unique_ptr<IEntity> (*builtin)();
};

template <class T>
std::unique_ptr<IEntity> Make() {
    return std::make_unique<T>();
}

// The creation order of the kernel's construction. The server settings are
// stored after "DataSystem", so the first four entities are initialised
// without them.
const SCreationRow kCreationOrder[] = {
    {"AudioSystem", ERowKind::kSystem, &Make<CAudioSystem>},
    {"Property", ERowKind::kEntity, &Make<CEntityProperty>},
    {"Camera", ERowKind::kEntity, nullptr},
    {"Multiplayer", ERowKind::kEntity, nullptr},
    {"Resource", ERowKind::kEntity, &Make<CCommonRes>},
    {"DataSystem", ERowKind::kSystem, &Make<CDataSystem>},
    {"", ERowKind::kSettings, nullptr},
    {"RenderSystem", ERowKind::kSystem, &Make<CRenderSystem>},
    {"TextSystem", ERowKind::kSystem, &Make<CTextSystem>},
    {"GUISystem", ERowKind::kSystem, nullptr},
    {"MotionSystem", ERowKind::kSystem, &Make<CMotionSystem>},
    {"SceneManager", ERowKind::kSystem, nullptr},
    {"GameSystem", ERowKind::kSystem, &Make<CGameSystem>},
    {"Network", ERowKind::kSystem, nullptr},
    {"TimerSystem", ERowKind::kSystem, &Make<CTimerSystem>},
    {"UserSystem", ERowKind::kSystem, nullptr},
    {"GuideSystem", ERowKind::kSystem, nullptr},
    {"UserActionSystem", ERowKind::kSystem, nullptr},
    {"WebClient", ERowKind::kSystem, nullptr},
    {"EffectSystem", ERowKind::kSystem, &Make<CEffectSystem>},
    {"WeatherSystem", ERowKind::kSystem, &Make<CWeatherSystem>},
    {"IAPSystem", ERowKind::kSystem, nullptr},
    {"GameStrategy", ERowKind::kSystem, nullptr},
};

// Entities that Start creates, after the systems are initialised.
const char* const kStartEntities[] = {"Script", "Scheduler", "Movie"};

const char* const kLayoutFiles[] = {"layout.xml", "layout_purchase.xml", "layout_strategy.xml",
                                    "layout_expedition.xml"};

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

CKernel* CKernel::GetInstance() {
    if (g_kernel == nullptr) new CKernel();
    return g_kernel;
}

CKernel* CKernel::PeekInstance() { return g_kernel; }

void CKernel::SetServerSettings(const SServerSettings& settings) { g_serverSettings = settings; }

void CKernel::SetLowMemoryDevice(bool lowMemory) { g_lowMemory = lowMemory; }

CKernel::CKernel() {
    // Set first: objects made below may reach the kernel through GetInstance.
    g_kernel = this;
    m_currentTime = static_cast<double>(std::time(nullptr));
    m_lastTouchTime = m_currentTime;
    knGlobalUniforms& uniforms = knGlobalUniforms::GetInstance();
    uniforms.Set("u_hsl", knGlobalUniform::kVec3, 1.0f, 1.0f, 1.0f);
    uniforms.Set("u_sharpness", knGlobalUniform::kFloat, 0.2f);
    CreateRegistrations();
    CacheSystems();
}

CKernel::~CKernel() {
    if (g_kernel == this) g_kernel = nullptr;
}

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
        IEntity* entity = AddEntity(row.name, std::move(object));
        const std::string name = row.name;
        if (name == "Property") m_property = dynamic_cast<CEntityProperty*>(entity);
        if (name == "Camera") m_camera = entity;
        if (name == "Multiplayer") m_multiplayer = dynamic_cast<IMultiplayer*>(entity);
        if (name == "Resource") m_resource = entity;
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
    m_audio = dynamic_cast<CAudioSystem*>(GetSystem("AudioSystem"));
    m_render = dynamic_cast<CRenderSystem*>(GetSystem("RenderSystem"));
    m_gui = GetSystem("GUISystem");
    m_data = dynamic_cast<CDataSystem*>(GetSystem("DataSystem"));
    m_text = dynamic_cast<CTextSystem*>(GetSystem("TextSystem"));
    m_game = dynamic_cast<CGameSystem*>(GetSystem("GameSystem"));
    m_sceneManager = dynamic_cast<ISceneManager*>(GetSystem("SceneManager"));
    m_motion = dynamic_cast<CMotionSystem*>(GetSystem("MotionSystem"));
    m_network = dynamic_cast<INetworkSystem*>(GetSystem("Network"));
    m_timer = dynamic_cast<CTimerSystem*>(GetSystem("TimerSystem"));
    m_userSystem = GetSystem("UserSystem");
    m_guide = dynamic_cast<IGuideSystem*>(GetSystem("GuideSystem"));
    m_userAction = GetSystem("UserActionSystem");
    m_webClient = GetSystem("WebClient");
    m_weather = dynamic_cast<CWeatherSystem*>(GetSystem("WeatherSystem"));
    m_effect = dynamic_cast<CEffectSystem*>(GetSystem("EffectSystem"));
}

// ---- Registries ----

IEntity* CKernel::AddSystem(const std::string& name, std::unique_ptr<IEntity> system) {
    if (!system) return nullptr;
    if (m_systemMap.count(name) > 0) {
        // Two systems under one name would be updated twice and found once.
        KN_LOG_ERROR("Kernel: system %s registered twice, the second is dropped", name.c_str());
        system->Exit(this);
        return m_systemMap[name];
    }
    IEntity* added = system.get();
    added->SetKernel(this);
    m_systemMap[name] = added;
    m_systems.push_back({name, std::move(system)});
    return added;
}

IEntity* CKernel::GetSystem(const std::string& name) const {
    auto it = m_systemMap.find(name);
    return it != m_systemMap.end() ? it->second : nullptr;
}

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
    std::unique_ptr<IEntity> object = std::move(it->object);
    m_entities.erase(it);
    ForgetCachedEntity(entity);
    object->Exit(this);
    return true;
}

void CKernel::ForgetCachedEntity(IEntity* entity) {
    IEntity** cached[] = {&m_resource, &m_camera, &m_script, &m_scheduler, &m_movie};
    for (IEntity** pointer : cached) {
        if (*pointer == entity) *pointer = nullptr;
    }
    if (m_property != nullptr && static_cast<IEntity*>(m_property) == entity) m_property = nullptr;
    if (m_multiplayer != nullptr && static_cast<IEntity*>(m_multiplayer) == entity) m_multiplayer = nullptr;
}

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
    m_resource = nullptr;
    m_property = nullptr;
    m_camera = nullptr;
    m_multiplayer = nullptr;
    m_script = nullptr;
    m_scheduler = nullptr;
    m_movie = nullptr;
}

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
    if (m_worker->state.load() != kWorkerNone) {
        KN_LOG_WARNING("Kernel: started twice, ignored");
        return;
    }
    const auto now = static_cast<unsigned int>(std::time(nullptr));
    std::srand(now);
    SeedRandom(static_cast<unsigned int>(std::rand()) + now);

    if (ResourceSystemMT* loader = ResourceSystemMT::GetInstance()) AddWorker(loader);
    StartWorkerThread();

    m_screen = ComputeScreenLayout(width, height, deviceClass, machine);
    m_orientation = orientation;

    m_layoutFiles.assign(std::begin(kLayoutFiles), std::end(kLayoutFiles));
    if (extraLayout != nullptr && *extraLayout != '\0') m_layoutFiles.assign(1, extraLayout);

    for (size_t i = 0; i < m_systems.size(); ++i) {
        IEntity* system = m_systems[i].object.get();
        system->SetKernel(this);
        system->Init(this);
    }
    m_runState = kStateRunning;

    for (const char* name : kStartEntities) {
        std::unique_ptr<IEntity> object = CreateByName(name, nullptr);
        IEntity* entity = object ? AddEntity(name, std::move(object)) : nullptr;
        const std::string key = name;
        if (key == "Script") m_script = entity;
        if (key == "Scheduler") m_scheduler = entity;
        if (key == "Movie") m_movie = entity;
    }

    ApplyHsl(m_settings.GetInt("Hsl"));
    if (m_settings.GetInt("GameEffect") == 0) SetIntProperty("GameEffect", g_lowMemory ? 1 : 2, false);
    ApplyGameEffect(m_settings.GetInt("GameEffect"));
}

void CKernel::Update(float dt) {
    m_totalTime += dt;
    if (!m_lastSound.empty()) {
        m_lastSoundTime += dt;
        if (m_lastSoundTime > kSoundRepeatGuard) {
            m_lastSound.clear();
            m_lastSoundTime = 0.0f;
        }
    } else {
        m_lastSoundTime = 0.0f;
    }
    m_shaderTime =
        (m_totalTime - 65536.0f * static_cast<float>(static_cast<int>(m_totalTime / 65536.0f))) + 1024.0f;
    if (m_runState == kStateStopped) return;
    if (dt > 0.0f) m_currentTime += dt;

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
    if (m_worldHiding <= 0) RenderWorld();
}

void CKernel::RenderWorld() {
    for (const SRegistered& system : m_systems) system.object->PreRenderTree(this);
    for (const SRegistered& system : m_systems) system.object->RenderTree(this);
    if (m_weather != nullptr) m_weather->Draw(this);
}

void CKernel::LowerWorldHiding() {
    if (m_worldHiding > 0) --m_worldHiding;
}

// ---- Touches ----

bool CKernel::TouchGatesOpen() const { return m_runState == kStateRunning && !m_inputLocked; }

bool CKernel::FilterTouch(int phase, int id, float x, float y) {
    if (m_touchFilter) {
        switch (phase) {
            case 0:
                return m_touchFilter->OnTouchBegan(this, id, x, y);
            case 1:
                return m_touchFilter->OnTouchMoved(this, id, x, y);
            default:
                return m_touchFilter->OnTouchEnded(this, id, x, y);
        }
    }
    return m_guide != nullptr && m_guide->IsBlockingAllTouches();
}

void CKernel::SetTouchFilter(std::unique_ptr<ITouchFilter> filter) { m_touchFilter = std::move(filter); }

void CKernel::OnTouchBegan(int id, float x, float y) {
    if (!TouchGatesOpen()) return;
    if (m_sceneManager != nullptr &&
        (m_sceneManager->GetModalScene() != nullptr || !m_sceneManager->GetRequests().empty())) {
        return;
    }
    if (m_guide != nullptr && (m_guide->HasTarget() || m_guide->IsShading()) &&
        m_currentTime - m_lastTouchTime < kGuideTouchInterval) {
        return;
    }
    m_lastTouchTime = m_currentTime;
    if (FilterTouch(0, id, x, y)) return;
    const int handled = m_guiRoot != nullptr ? m_guiRoot->OnTouch({1, 0, x, y, id}) : 0;
    if (handled != 1 && m_game != nullptr) m_game->OnTouchBegan(this, id, x, y);
    if (IScene* top = m_sceneManager != nullptr ? m_sceneManager->GetTopScene() : nullptr) {
        if (!top->OnTouchDown(this, handled == 1, x, y) && handled != 1 && m_game != nullptr) {
            m_game->OnTouchBegan(this, id, x, y);
        }
    }
    if (m_game != nullptr) m_game->OnRawTouchBegan(this, id, x, y);
}

void CKernel::OnTouchMoved(int id, float x, float y) {
    if (!TouchGatesOpen()) return;
    if (m_sceneManager != nullptr &&
        (m_sceneManager->GetModalScene() != nullptr || !m_sceneManager->GetRequests().empty())) {
        return;
    }
    if (FilterTouch(1, id, x, y)) return;
    const int handled = m_guiRoot != nullptr ? m_guiRoot->OnTouch({1, 1, x, y, id}) : 0;
    if (handled != 1 && m_game != nullptr) m_game->OnTouchMoved(this, id, x, y);
    if (m_game != nullptr) m_game->OnRawTouchMoved(this, id, x, y);
}

void CKernel::OnTouchEnded(int id, float x, float y) {
    if (!TouchGatesOpen()) return;
    if (m_sceneManager != nullptr) {
        if (IScene* modal = m_sceneManager->GetModalScene()) {
            modal->OnTouchEnded(this, id, x, y);
            return;
        }
        if (!m_sceneManager->GetRequests().empty()) return;
    }
    if (FilterTouch(2, id, x, y)) return;
    const int handled = m_guiRoot != nullptr ? m_guiRoot->OnTouch({1, 2, x, y, id}) : 0;
    if (handled != 1 && m_game != nullptr) m_game->OnTouchEnded(this, id, x, y);
    if (m_game != nullptr) m_game->OnRawTouchEnded(this, id, x, y);
}

void CKernel::EnterBackground() {
    if (m_runState == kStateStopped) return;
    if (m_game != nullptr) m_game->OnEnterBackground(this);
    if (m_timer != nullptr) m_timer->Pause();
}

void CKernel::EnterForeground() {
    if (m_runState == kStateStopped) return;
    if (m_game != nullptr) m_game->OnEnterForeground(this);
    if (m_timer != nullptr) m_timer->Resume();
}

// ---- Shutdown ----

void CKernel::Shutdown() {
    const bool workerEnded = StopWorkerThread();
    // A worker thread that did not stop may still be inside the loader's step.
    const bool loaderBusy = !workerEnded && m_worker->current.load() != nullptr &&
                            m_worker->current.load() == ResourceSystemMT::PeekInstance();
    m_runState = kStateStopped;

    RemoveAllEntities();
    m_script = nullptr;
    m_scheduler = nullptr;
    m_movie = nullptr;

    m_systemMap.clear();
    m_guide = nullptr;
    for (auto it = m_systems.rbegin(); it != m_systems.rend(); ++it) it->object->Exit(this);
    m_audio = nullptr;
    m_render = nullptr;
    m_gui = nullptr;
    m_data = nullptr;
    m_text = nullptr;
    m_game = nullptr;
    m_sceneManager = nullptr;
    m_motion = nullptr;
    m_network = nullptr;
    m_timer = nullptr;
    m_userSystem = nullptr;
    m_userAction = nullptr;
    m_webClient = nullptr;
    m_weather = nullptr;
    m_effect = nullptr;
    m_guiRoot = nullptr;
    while (!m_systems.empty()) m_systems.pop_back();

    m_postUpdate.clear();
    m_observers.clear();
    m_settings.Clear();
    m_touchFilter.reset();
    if (workerEnded) m_worker->workers.clear();

    const CEntityFactory& factory = CEntityFactory::GetInstance();
    knFileUtils::DestroyInstance();
    factory.RunRelease("WeightedGraph");
    if (loaderBusy) {
        KN_LOG_WARNING("Kernel: the loader is still busy on the worker thread and is left alive");
    } else {
        ResourceSystemMT::Shutdown();
    }
    factory.RunRelease("GuiCreators");
    factory.RunRelease("RadioGroups");
    delete this;
    factory.RunRelease("SpineCache");
    factory.RunRelease("ParticleManager");
    FreeSceneEventTable();
    factory.RunRelease("BattlePatches");
    factory.RunRelease("Protobuf");
}
