// The kernel's small services: requests, the server clock, texts, music and
// sounds, settings and their observers, the colour and detail settings.

#include <cstring>
#include <ctime>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "ports/IDeviceIdentity.h"
#include "ports/ISceneManager.h"
#include "save/CEntityProperty.h"
#include "systems/CAudioSystem.h"
#include "systems/CSoundManager.h"
#include "systems/CTextSystem.h"

namespace {

// Size of the one static buffer in FormatTextList; it is also passed to FormatTextSafe as the
// limit.
constexpr int kFormatBufferSize = 1024;

// The detail levels that change the map's detail switches; other levels are
// only stored.
struct SDetailLevel {
    int level;
    bool details;
};
constexpr SDetailLevel kDetailLevels[] = {{0, true}, {1, false}, {2, true}};

// Tells the entity first and then its direct children. Grandchildren are not visited here, so an
// entity deeper in the tree hears of the time only if its parent passes it on.
void NotifyServerTime(CKernel* kernel, IEntity* entity, int64_t serverTime) {
    entity->OnServerTime(kernel, serverTime);
    for (const IEntity::SChild& child : entity->GetChildren()) {
        if (child.entity) child.entity->OnServerTime(kernel, serverTime);
    }
}

}  // namespace

// Without a network the completion still runs, before this returns, with 0 and an empty string. A
// caller must therefore be ready for its completion to run inside the call.
bool CKernel::SendRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                          bool silent, RequestCompletion completion) {
    if (m_network == nullptr) {
        if (completion) completion(0, std::string());
        return false;
    }
    // The completion is moved on, so it must not be used here afterwards.
    return m_network->SendRequest(command, message, receiver, silent, std::move(completion));
}

bool CKernel::RequestBindAccount(const std::string& account, IScene* receiver) {
    PayCenter::BindAccountArgs request;
    request.set_relatedaccount(account);
    return SendRequest(PayCenter::BindAccount, &request, receiver, true);
}

bool CKernel::RequestLoadRecord(IScene* receiver, bool forcible) {
    PayCenter::LoadRecordArgs request;
    request.set_forcible(forcible);
    request.set_clientversion(kClientVersion);
    return SendRequest(PayCenter::LoadRecord, &request, receiver, false);
}

bool CKernel::RequestIncompleteOrderNos(IScene* receiver) {
    PayCenter::StringArgs request;
    request.set_value(GetDeviceIdentity().GetDeviceId());
    return SendRequest(PayCenter::GetIncompleteOrderNos, &request, receiver, false);
}

// An installed m_utcClock replaces the system time, and SetServerTime then measures its offset
// against that clock too.
int64_t CKernel::UtcNow() const {
    return m_utcClock ? m_utcClock() : static_cast<int64_t>(std::time(nullptr));
}

void CKernel::SetServerTime(int64_t serverTime) {
    m_synchronised = true;
    // The offset is what must be added to UtcNow to get server time: server 1000 with a local
    // clock of 940 gives 60. A time below 1 keeps the old offset, yet still marks the clock
    // synchronised and is still passed to the entities.
    if (serverTime >= 1) m_serverOffset = serverTime - UtcNow();
    for (auto& [name, system] : m_systemMap) NotifyServerTime(this, system, serverTime);
    // Copied: an entity may register or release others when it hears of it.
    std::vector<IEntity*> entities;
    for (auto& [name, record] : m_entityMap) entities.push_back(record.entity);
    for (IEntity* entity : entities) NotifyServerTime(this, entity, serverTime);
}

// The result points into a static buffer shared by all calls, so it holds only until the next
// call; copy it to keep it or to use two texts together.
const char* CKernel::FormatTextList(const char* key, std::initializer_list<SFormatArg> args) {
    static char buffer[kFormatBufferSize];
    std::memset(buffer, 0, sizeof(buffer));
    // Without a text system the key itself serves as the format text, and a null key as an empty
    // one.
    const char* text = m_text != nullptr ? m_text->GetString(key) : (key != nullptr ? key : "");
    FormatTextSafe(text, args.begin(), static_cast<int>(args.size()), buffer, kFormatBufferSize);
    return buffer;
}

bool CKernel::IsLanguage(const char* code) const {
    return code != nullptr && std::strcmp(m_settings.GetString("Language"), code) == 0;
}

void CKernel::PlayMusic(const std::string& name, bool loop) {
    if (m_audio != nullptr) m_audio->PlayMusic("audio/" + name, loop);
}

// A path equal to the last one is dropped, so the calls a, a, b, a pass on a, b, a. The comparison
// uses the full path, including the "audio/" prefix.
void CKernel::PlaySound(const std::string& name) {
    const std::string path = "audio/" + name;
    if (path == m_lastSound) return;
    CSoundManager::GetInstance()->PlayEffect(path, false);
    m_lastSound = path;
    m_lastSoundTime = 0.0f;
}

// Static entry for callers that hold no kernel. It only peeks at the instance, and without one the
// call does nothing.
void CKernel::PlayMusicFile(const std::string& name, bool loop) {
    if (CKernel* kernel = PeekInstance()) kernel->PlayMusic(name, loop);
}

void CKernel::PlaySoundFile(const std::string& name) {
    if (CKernel* kernel = PeekInstance()) kernel->PlaySound(name);
}

bool CKernel::DownloadFeedItem(const std::string& base, int kind, const std::string& name) {
    return m_network != nullptr && m_network->DownloadFeedItem(base, kind, name);
}

void CKernel::SetIntProperty(const char* name, int value, bool force) {
    // Only an int setting changes, and only a change is worth telling.
    if (m_settings.GetType(name) != CVariableTable::kTypeInt) return;
    // The old value is read before the write because the observers are given both. With force they
    // are told even when the two are equal.
    const int old = m_settings.GetInt(name);
    if (!force && old == value) return;
    // Stored before the observers run, so one that reads the setting back sees the new value.
    m_settings.SetInt(name, value);
    CVarSet oldValue;
    CVarSet newValue;
    CVarSet::AddInt(oldValue, old);
    CVarSet::AddInt(newValue, value);
    NotifyObservers(name, oldValue, newValue);
}

void CKernel::NotifyObservers(const char* name, const IVarSet& oldValue, const IVarSet& newValue) {
    auto it = m_observers.find(name);
    if (it == m_observers.end()) return;
    // Copied: an observer may add or remove observers.
    const std::vector<SObserver> observers = it->second;
    for (const SObserver& observer : observers)
        observer.callback(this, name, oldValue, newValue, observer.userData);
}

// An observer is identified by callback and userData together: the same callback may be added
// again with other userData, but an exact repeat returns false and is not called.
bool CKernel::AddPropertyObserver(const char* name, PropertyCallback callback, void* userData) {
    if (name == nullptr || callback == nullptr) return false;
    std::vector<SObserver>& observers = m_observers[name];
    for (const SObserver& observer : observers) {
        if (observer.callback == callback && observer.userData == userData) return false;
    }
    // Registered before its first call, so the callback can already remove itself from inside that
    // call.
    observers.push_back({callback, userData});
    CVarSet oldValue;
    CVarSet newValue;
    // A new observer is told the current value at once, with 0 as the old one, so it needs no
    // separate first read. A setting of 7 arrives as old 0, new 7. For other types it is
    // registered without a first call.
    switch (m_settings.GetType(name)) {
        case CVariableTable::kTypeFloat:
            CVarSet::AddFloat(oldValue, 0.0f);
            CVarSet::AddFloat(newValue, m_settings.GetFloat(name));
            callback(this, name, oldValue, newValue, userData);
            break;
        case CVariableTable::kTypeInt:
            CVarSet::AddInt(oldValue, 0);
            CVarSet::AddInt(newValue, m_settings.GetInt(name));
            callback(this, name, oldValue, newValue, userData);
            break;
        default:
            break;
    }
    return true;
}

// Both callback and userData must match. A notification already under way works on its own copy,
// so an observer removed meanwhile can still be called once more by it.
bool CKernel::RemovePropertyObserver(const char* name, PropertyCallback callback, void* userData) {
    if (name == nullptr) return false;
    auto it = m_observers.find(name);
    if (it == m_observers.end()) return false;
    std::vector<SObserver>& observers = it->second;
    for (auto o = observers.begin(); o != observers.end(); ++o) {
        if (o->callback == callback && o->userData == userData) {
            observers.erase(o);
            return true;
        }
    }
    return false;
}

// Turns a percentage into two shader values: 50 gives a factor of 1.15 and a sharpness of 0.1. The
// factor is returned.
float CKernel::ApplyHsl(int value) {
    const float factor = 1.0f + static_cast<float>(value) / 100.0f * 0.3f;
    // The float comparison allows 0.001 around 1. One step of value moves the factor by 0.003, so
    // only 0 switches the effect off.
    if (m_effect != nullptr)
        m_effect->SetEffectEnabled("effect_sharpen_hsl", !(factor > 0.999f && factor < 1.001f));
    knGlobalUniforms& uniforms = knGlobalUniforms::GetInstance();
    uniforms.Get("u_hsl").values[1] = factor;
    uniforms.Get("u_sharpness").values[0] = static_cast<float>(value) / 100.0f * 0.2f;
    return factor;
}

// Level 1 clears every detail switch and enables "normal_draw"; 0 and 2 do the reverse. A level
// outside the table, such as 3, is stored but leaves switches, frame rate and effect alone. The
// ground refresh runs in every case.
void CKernel::ApplyGameEffect(int level) {
    m_detailLevel = level;
    for (const SDetailLevel& row : kDetailLevels) {
        if (row.level != level) continue;
        for (bool& detail : m_detailSwitches) detail = row.details;
        m_frameRate = 60;
        if (m_effect != nullptr) m_effect->SetEffectEnabled("normal_draw", !row.details);
    }
    if (m_groundRefresh) m_groundRefresh();
}

// Compares with the stored setting, not with m_detailLevel, so a level equal to the setting is not
// applied again; ApplyGameEffect does that unconditionally.
void CKernel::SetGameEffect(int level) {
    if (m_settings.GetInt("GameEffect") == level) return;
    if (m_property != nullptr) m_property->SetValue("GameEffect", level);
    ApplyGameEffect(level);
}

// An index out of range reads as false, since the bounds are tested before the array is touched.
bool CKernel::GetDetailSwitch(int index) const {
    return index >= 0 && index < kDetailSwitchCount && m_detailSwitches[index];
}

// Sounds are stopped and the network queue is cleared before the scene manager is asked for the
// new scene. These first steps happen even when there is no scene manager.
void CKernel::ChangeScene(const std::string& name) {
    CSoundManager* sound = CSoundManager::GetInstance();
    sound->StopMusicOnly();
    sound->StopAllEffects();
    if (m_network != nullptr) m_network->ClearQueue();
    if (m_sceneManager != nullptr) {
        CVarSet arguments;
        m_sceneManager->ChangeScene(name, arguments, 0);
    }
}
