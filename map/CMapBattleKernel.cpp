/*
 * Answers what a battle asks of its host by looking up the needed service in the kernel and
 * passing the call on. The kernel pointer is the object's only state: camera, movie player,
 * profile and map are fetched anew at each call. A missing service gives a neutral result, such as
 * a dropped action, false, 0, -1 or null. CreateController ties this together: it makes the
 * services object first, hands it to the game controller as both kernel and session, and keeps it
 * in a function static because the controller does not own it.
 */
#include "CMapBattleKernel.h"

#include <ctime>

#include "CEntityAI.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "IMap.h"
#include "IMapTool.h"
#include "controller/IBattleStrategyPlans.h"
#include "data/CDataSystem.h"
#include "defs/CMovieInfo.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/DisplayStates.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IMovieHooks.h"
#include "ports/IProgress.h"
#include "ports/IScheduler.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"

namespace {

// Accepts a null kernel and also gives null when the kernel's camera is of another type, so
// callers have one pointer to test.
CEntityCamera* Camera(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

// The game controller borrows its kernel services; one kernel at a time.
std::unique_ptr<CMapBattleKernel>& Services() {
    // Made on first use and kept until the program ends; the pointer inside stays empty until
    // CreateController makes a game controller.
    static std::unique_ptr<CMapBattleKernel> services;
    return services;
}

}  // namespace

// Without a camera the answer is false, so code that waits for the camera to come to rest is not
// held up.
bool CMapBattleKernel::IsCameraMoving() const {
    const CEntityCamera* camera = Camera(m_kernel);
    return camera != nullptr && camera->IsMoving();
}

void CMapBattleKernel::MoveCamera(SBattlePointF point) {
    if (CEntityCamera* camera = Camera(m_kernel)) camera->MoveTo(true, point.X, point.Y);
}

void CMapBattleKernel::FocusCamera(SBattlePointF point, float zoom) {
    CEntityCamera* camera = Camera(m_kernel);
    if (camera == nullptr) return;
    // A zoom of 0 or less stands for no zoom wanted: 1.5 moves and zooms together, while 0 takes
    // the plain move, which is given no zoom.
    if (zoom > 0.0f) {
        camera->MoveToAndZoom(true, point.X, point.Y, zoom);
    } else {
        camera->MoveTo(true, point.X, point.Y);
    }
}

// Both pointers are written through without a test, so the caller must pass two valid ones.
void CMapBattleKernel::GetZoomLimits(float* low, float* high) const {
    if (const CEntityCamera* camera = Camera(m_kernel)) {
        *low = camera->GetMinZoom();
        *high = camera->GetMaxZoom();
        return;
    }
    // With no camera the interface's own version answers. The call must name the base class, as a
    // plain call would come back to this override without end.
    IBattleGameKernel::GetZoomLimits(low, high);
}

namespace {

IMovieHooks* MovieOf(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr;
}

}  // namespace

bool CMapBattleKernel::IsMoviePlaying() const {
    const IMovieHooks* movie = MovieOf(m_kernel);
    return movie != nullptr && movie->IsPlaying();
}

// This call owns the movie: a player takes it over, and without a player it is destroyed unplayed.
void CMapBattleKernel::PlayMovie(std::unique_ptr<CMovieInfo> movie) {
    if (IMovieHooks* player = MovieOf(m_kernel)) player->Play(std::move(movie));
}

void CMapBattleKernel::SetMoviePaused(bool paused) {
    if (IMovieHooks* movie = MovieOf(m_kernel)) movie->SetPaused(paused);
}

void CMapBattleKernel::PlaySound(const std::string& name, float delay) {
    if (m_kernel == nullptr) return;
    if (delay <= 0.0f) {
        m_kernel->PlaySound(name);
        return;
    }
    // A name already waiting in the scheduler is not queued again: two calls for one name with a
    // delay of 0.5, the second made while the first still waits, leave one sound pending. Without
    // a scheduler a delayed sound is dropped, not played early.
    auto* scheduler = dynamic_cast<IScheduler*>(m_kernel->GetScheduler());
    if (scheduler != nullptr && !scheduler->IsSoundWaiting(name)) scheduler->SchedulePlaySound(delay, name);
}

void CMapBattleKernel::FireCommandHook(int type) {
    if (IMovieHooks* movie = MovieOf(m_kernel)) movie->FireCommandHook(type);
}

// The leading :: picks the free function; without it the method would call itself without end.
float CMapBattleKernel::GetGameSpeedFactor() const { return ::GetGameSpeedFactor(); }

// The kernel's own clock with the fraction cut off, so 12.9 gives 12. It must not be mixed with
// GetTime, which reads the system's calendar clock.
int CMapBattleKernel::GetClockSeconds() const {
    return m_kernel != nullptr ? static_cast<int>(m_kernel->GetCurrentTime()) : 0;
}

// Asks the same entity as Profile, but through its IProgress interface; 0 also stands for an
// entity that is missing or lacks that interface.
int CMapBattleKernel::GetChapterAlternative(int chapterId) const {
    const auto* progress =
        m_kernel != nullptr ? dynamic_cast<const IProgress*>(m_kernel->GetEntity("Progress")) : nullptr;
    return progress != nullptr ? progress->GetChapterAlternative(chapterId) : 0;
}

IBattleStrategyPlans* CMapBattleKernel::GetStrategyPlans() const {
    // The kernel makes the strategy as a system; an entity of the name also serves.
    if (m_kernel == nullptr) return nullptr;
    // The cast gives null for a missing system and for one of another type, and both cases fall
    // through to the entity.
    if (auto* system = dynamic_cast<IBattleStrategyPlans*>(m_kernel->GetSystem("GameStrategy")))
        return system;
    return dynamic_cast<IBattleStrategyPlans*>(m_kernel->GetEntity("GameStrategy"));
}

bool CMapBattleKernel::AddConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item) {
    auto* conquest = m_kernel != nullptr
                         ? dynamic_cast<CEntityConquest*>(m_kernel->GetEntity(CEntityConquest::kName))
                         : nullptr;
    const CEntityConquest::TLog* log = conquest != nullptr ? conquest->GetCurrentLog() : nullptr;
    // A finished log takes no more entries, and false tells the caller that nothing was added. A
    // log that is not null also proves that conquest is set, which the next call relies on.
    if (log == nullptr || log->finished()) return false;
    return conquest->AddLogEntry(item);
}

void CMapBattleKernel::ShowGeneralSpeech(int legionId, const std::string& key, float /*visibility*/,
                                         float time) {
    // Walks from the controller through battle, legion and general to the display. Each step hands
    // a null on to the next, so the one test of display below covers a break anywhere in the
    // chain.
    auto* controller = m_kernel != nullptr
                           ? dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController())
                           : nullptr;
    CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    CBattleLegionInfo* legion = battle != nullptr ? battle->GetLegion(legionId) : nullptr;
    CBattleGeneralInfo* general = legion != nullptr ? legion->GetGeneralInfo() : nullptr;
    auto* display =
        general != nullptr ? dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()) : nullptr;
    if (display == nullptr || key.empty()) return;
    // A new speech starts fully visible (the only visibility the commands
    // give); its time keeps idle chatter from replacing it.
    display->SetSpeech(key);
    display->SetCoolDown(time);
}

// Const methods get this overload and can only read the profile; StoreExpeditionFormation is not
// const because it needs the writable one.
const IBattleProfile* CMapBattleKernel::Profile() const {
    return m_kernel != nullptr ? dynamic_cast<const IBattleProfile*>(m_kernel->GetEntity("Progress"))
                               : nullptr;
}

IBattleProfile* CMapBattleKernel::Profile() {
    return m_kernel != nullptr ? dynamic_cast<IBattleProfile*>(m_kernel->GetEntity("Progress")) : nullptr;
}

// The -1 keeps a missing profile apart from a real limit of 0.
int CMapBattleKernel::GetRogueRelicLimit() const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr ? profile->GetRogueRelicLimit() : -1;
}

int CMapBattleKernel::GetRogueDesignatedGeneral(int stageId) const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr ? profile->GetRogueDesignatedGeneral(stageId) : 0;
}

// The && stops at a missing profile, so false comes back and out is left untouched. The list
// getters below work the same way.
bool CMapBattleKernel::FindRogueRelic(int id, SRogueRelicRecord* out) const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr && profile->FindRogueRelic(id, out);
}

bool CMapBattleKernel::GetExpeditionBlessings(std::vector<SBlessing>* out) const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr && profile->GetExpeditionBlessings(out);
}

bool CMapBattleKernel::GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr && profile->GetEmpireBattleBuffIds(stageId, out);
}

bool CMapBattleKernel::StoreExpeditionFormation(const std::vector<int>& generalIds) {
    IBattleProfile* profile = Profile();
    return profile != nullptr && profile->StoreExpeditionFormation(generalIds);
}

bool CMapBattleKernel::GetExpeditionGenerals(std::vector<int>* generalIds) const {
    const IBattleProfile* profile = Profile();
    return profile != nullptr && profile->GetExpeditionGenerals(generalIds);
}

// The controller's map is cast to IMap, so a map without that interface counts as no map.
IMap* CMapBattleKernel::Map() const {
    IController* controller = m_kernel != nullptr ? m_kernel->GetBattleGameController() : nullptr;
    return controller != nullptr ? dynamic_cast<IMap*>(controller->GetMap()) : nullptr;
}

// Gives 0 when there is no map or no current tool; the ordinary tool answers with
// CMapGameTool::kId, which is 1000.
int CMapBattleKernel::GetMapTool() const {
    const IMap* map = Map();
    const IMapTool* tool = map != nullptr ? map->GetCurrentTool() : nullptr;
    return tool != nullptr ? tool->GetId() : 0;
}

void CMapBattleKernel::SetMapTool(int toolId) {
    if (IMap* map = Map()) map->SetTool(toolId);
}

namespace {

// A screen's arguments: its ordered list when it has one; else the bag (a pointer, valid while the screen enters)
// when it has one, its integers in order, then its texts.
void SceneArguments(const IBattleSession::SScene& scene, CVarSet& arguments) {
    // A filled ordered list wins outright: with 5, true and one text in it, these three are added
    // in that order, and bag, values and texts are not looked at.
    if (!scene.ordered.empty()) {
        for (const auto& item : scene.ordered) {
            // An item holds one type at a time, so at most one of the three tests adds it and the
            // arguments keep the list's order.
            if (const int* value = std::get_if<int>(&item)) CVarSet::AddInt(arguments, *value);
            if (const bool* flag = std::get_if<bool>(&item)) CVarSet::AddBool(arguments, *flag);
            if (const std::string* text = std::get_if<std::string>(&item))
                CVarSet::AddString(arguments, text->c_str());
        }
        return;
    }
    // The bag goes in by address, so the scene must outlive the manager's call. With a bag, the
    // values 3 and 7 and one text, the arguments are the bag, 3, 7 and the text.
    if (scene.hasBag) CVarSet::AddPointer(arguments, const_cast<SBag*>(&scene.bag));
    for (int value : scene.values) CVarSet::AddInt(arguments, value);
    for (const std::string& text : scene.texts) CVarSet::AddString(arguments, text.c_str());
}

}  // namespace

void CMapBattleKernel::OpenScene(const SScene& scene) {
    ISceneManager* scenes = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (scenes == nullptr) return;
    CVarSet arguments;
    SceneArguments(scene, arguments);
    scenes->OpenScene(scene.name, arguments);
}

// Builds the arguments just as OpenScene does, so a screen finds them in the same order whichever
// way it is reached; mode is passed on unread.
void CMapBattleKernel::ChangeScene(const SScene& scene, int mode) {
    ISceneManager* scenes = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (scenes == nullptr) return;
    CVarSet arguments;
    SceneArguments(scene, arguments);
    scenes->ChangeScene(scene.name, arguments, mode);
}

std::string CMapBattleKernel::GetWritableFolder() const {
    knFileUtils* files = knFileUtils::GetInstance();
    return files != nullptr ? files->GetWritablePath("") : std::string();
}

void CMapBattleKernel::PostStageAction(int kind, int id, int country, int stageDo, int extra) {
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostStageAction(kind, id, country, stageDo, extra);
}

// Without a kernel or data system nothing is saved, and the caller is not told.
void CMapBattleKernel::SaveAll() {
    if (m_kernel != nullptr && m_kernel->GetDataSystem() != nullptr) m_kernel->GetDataSystem()->SaveAll();
}

// Whole seconds of the system clock, which can jump when that clock is set, so differences between
// two calls may be negative.
int64_t CMapBattleKernel::GetTime() const { return static_cast<int64_t>(std::time(nullptr)); }

// The kernel must not be null here, unlike in the methods above: both branches read its data
// system at once.
std::unique_ptr<IController> CMapBattleKernel::CreateController(CKernel* kernel, bool game) {
    std::unique_ptr<CBattleController> controller;
    if (game) {
        // The assignment destroys the services object of the previous game controller, so that
        // controller must make no more calls to it. The new object has to exist before the
        // controller, which is given its address.
        Services() = std::make_unique<CMapBattleKernel>(kernel);
        auto game =
            std::make_unique<CBattleGameController>(kernel->GetDataSystem(), nullptr, Services().get());
        // The computer factions' AI, kept by the controller it plays for.
        const CDataSystem* data = kernel->GetDataSystem();
        // The AI gets a reference to the controller that owns it. Moving the unique_ptr below
        // hands over ownership but leaves the controller where it is, so the reference stays good.
        // Without a data system the AI gets null for both domain and definitions.
        game->SetOwnedAIDriver(
            std::make_unique<CEntityAI>(*game, data != nullptr ? data->GetBehaviorDomain() : nullptr,
                                        data != nullptr ? &data->GetStrategyDefinitions() : nullptr));
        // One object fills both roles, since it implements the kernel interface and the session
        // interface.
        game->SetSession(Services().get());
        // The profile entity takes the battle's results.
        game->SetProfile(dynamic_cast<IBattleProfile*>(kernel->GetEntity("Progress")));
        controller = std::move(game);
    } else {
        controller = std::make_unique<CBattleController>(kernel->GetDataSystem());
    }
    // Both kinds of controller get the kernel last, when the AI, session and profile of a game
    // controller are already in place.
    controller->SetKernel(kernel);
    return controller;
}
