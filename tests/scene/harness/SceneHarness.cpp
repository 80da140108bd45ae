/*
 * Drives the game's kernel in the test's own process, frame by frame, and lets a test look at and
 * touch the screens. The harness constructor fills the process-wide entity factory, takes the
 * kernel and starts it, and the destructor undoes this in a fixed order. After that, time moves
 * through Step, which Open, Click, Wheel, Wait and StepUntil call. Network requests from the
 * screens wait in a queue until the test replies or cancels, and movies, sounds, message boxes and
 * battle events are recorded for the test to read. The screen table, entity factory, touch tracker
 * and GUI scale are shared by the whole process, so one test's changes must be undone before the
 * next.
 */
#include "SceneHarness.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "HeadlessDevice.h"
#include "PackedBundle.h"
#include "ProtocolEnvelope.h"
#include "RegisterGuiCreators.h"
#include "RegisterSceneCreators.h"
#include "RegisterScenes.h"
#include "ScreenTable.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/knGraphics.h"
#include "input/knTouchTracker.h"
#include "ports/IScene.h"
#include "resource/ResourceSystemMT.h"
#include "systems/CSoundManager.h"
#include "widgets/CLabel.h"

// ---- CFakeNetwork ----

void CFakeNetwork::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                               bool silent, RequestCompletion completion) {
    SRequest request;
    request.command = command;
    if (message != nullptr) request.body = message->SerializeAsString();
    request.receiver = receiver;
    request.silent = silent;
    request.completion = std::move(completion);
    // Two copies are kept: the one in m_sent stays as a record after the answer, while the one in
    // m_pending is consumed by Deliver. The copy must come first, since the next line moves the
    // request away.
    m_sent.push_back(request);
    m_pending.push_back(std::move(request));
    m_requesting = true;
    m_lastSilent = silent;
}

// Drops the waiting requests without calling their completions; the record in m_sent stays.
void CFakeNetwork::ClearQueue() {
    m_pending.clear();
    m_requesting = false;
}

// Needs a non-empty queue, which ReplyBytes and Cancel check before they call it.
void CFakeNetwork::Deliver(const std::string& body, bool success) {
    SRequest request = std::move(m_pending.front());
    // The request leaves the queue before any handler runs, so a handler may push a new request or
    // clear the queue without disturbing this one. With two requests waiting, m_requesting stays
    // true during the first answer and is false during the second.
    m_pending.erase(m_pending.begin());
    m_requesting = !m_pending.empty();
    const CAnswering answering(*this, request.body);
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (manager != nullptr) {
        if (IScene* data = manager->GetDataScene())
            data->HandleServerMessage(request.command, body.data(), body.size());
        // Asked after the data scene has handled the message, because that may have closed the
        // requester; the raw pointer is not followed until the manager confirms the scene is
        // alive.
        if (request.receiver != nullptr && manager->IsSceneAlive(request.receiver)) {
            request.receiver->HandleServerMessage(request.command, body.data(), body.size());
        }
    }
    if (!request.completion) return;
    if (success) {
        request.completion(request.command, body);
    } else {
        // On a cancel the scenes above still get the failed reply under the real command, while
        // the completion gets command 0 and an empty body.
        request.completion(0, std::string());
    }
}

bool CFakeNetwork::Reply(const google::protobuf::Message& body) {
    return ReplyBytes(body.SerializeAsString());
}

bool CFakeNetwork::ReplyBytes(const std::string& body) {
    if (m_pending.empty()) return false;
    Deliver(body, true);
    return true;
}

bool CFakeNetwork::Cancel() {
    if (m_pending.empty()) return false;
    // Code 99 in the reply type of the command, as the network system gives it up.
    Deliver(ProtocolEnvelope::FailedReply(m_pending.front().command), false);
    return true;
}

// ---- CFakeMovie ----

void CFakeMovie::Play(std::unique_ptr<CMovieInfo> movie) {
    if (movie == nullptr) return;
    SPlayed entry;
    entry.id = movie->GetId();
    // The clips are kept as text because the movie is owned by this call and destroyed when it
    // returns.
    for (const std::unique_ptr<CMovieClip>& clip : movie->GetClips()) entry.clips.push_back(clip->ToXml());
    played.push_back(std::move(entry));
}

// ---- CEventRecorder ----

int CEventRecorder::Count(int eventId) const {
    // Compares the event ids alone; the recorded data pointers are not followed, so they may be
    // stale by now.
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [eventId](const auto& event) { return event.first == eventId; }));
}

// ---- CSceneTestHost ----

bool CSceneTestHost::Init(CKernel* /*kernel*/) { return true; }

// A host is listed once per event it heard, so erase-remove takes out every entry. Without it the
// static list would keep pointers to a destroyed screen.
CSceneTestHost::~CSceneTestHost() { heard.erase(std::remove(heard.begin(), heard.end(), this), heard.end()); }

bool CSceneTestHost::OnEntry(const IVarSet& arguments) {
    // The count is checked before the first argument is read; a null or empty name then falls back
    // just as a missing one does.
    const char* form = arguments.GetCount() > 0 ? arguments.GetString(0) : nullptr;
    return LoadForm(form != nullptr && *form != '\0' ? form : "form_placeholder", true);
}

void CSceneTestHost::OnGuiEvent(const SGuiEvent& event) {
    if (event.type == SGuiEvent::kTypeControl) {
        std::string key;
        // The flag guards the static_cast below. A control event that is not a record is still
        // noted, with an empty key.
        if (event.isRecord) {
            const auto& record = static_cast<const SGuiEventRecord&>(event);
            // The key is the sender's id, or the event's value in decimal when there is no sender
            // or its id is empty: a value of 7 without a sender gives "7".
            key = record.sender != nullptr && !record.sender->GetId().empty() ? record.sender->GetId()
                                                                              : std::to_string(record.value);
        }
        events.emplace_back(event.id, key);
        heard.push_back(this);
    }
    // Events of other types are not recorded, but they reach the base class too, so the screen
    // goes on behaving normally.
    CSceneBase::OnGuiEvent(event);
}

bool CSceneTestHost::HandleServerMessage(int command, const void* body, size_t length) {
    replies.push_back(command);
    return CSceneBase::HandleServerMessage(command, body, length);
}

std::unique_ptr<IController> MakeHeadlessGameController(CKernel* kernel, bool game) {
    // The controller gets a pointer to the displays, so they are static to outlive it. Controllers
    // made here one after another share the same object.
    static CHeadlessBattleDisplays displays;
    if (!game) return nullptr;
    auto made = std::make_unique<CBattleGameController>(kernel->GetDataSystem(), &displays);
    made->SetKernel(kernel);
    return made;
}

// ---- Screens ----

const std::vector<std::string>& StartupScreenNames() {
    static const std::vector<std::string> names = {"SceneData", "SceneLogo", "SceneLoading", "SceneConnect",
                                                   "SceneRetryConn"};
    return names;
}

const std::vector<std::string>& BattleScreenNames() {
    static const std::vector<std::string> names = {"SceneBattleVictory",
                                                   "SceneBattleVictoryConquest",
                                                   "SceneBattleVictoryRogue",
                                                   "SceneBattleFailure",
                                                   "SceneBattleFailureConquest",
                                                   "SceneBattleRound",
                                                   "SceneBattleTalk",
                                                   "SceneBattlePause",
                                                   "SceneBattleAutoOption",
                                                   "SceneBattleNotice",
                                                   "SceneBattleChoice",
                                                   "SceneBattleReport",
                                                   "SceneBattleReportRogue",
                                                   "SceneBattleField"};
    return names;
}

namespace {

// Returns a pointer into the game's own table, or null for an unknown name. It looks there and not
// in the harness's copy, where some factories have been removed.
const SScreenRow* FindGameScreen(const std::string& name) {
    for (const SScreenRow& row : GetGameScreens()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

}  // namespace

void UseHarnessScreens() {
    // The copy is built on the first call and kept for the whole run, while the install below
    // happens on each call. The game's table itself is left unchanged.
    static const std::vector<SScreenRow> rows = [] {
        std::vector<SScreenRow> table(GetGameScreens().begin(), GetGameScreens().end());
        auto later = [](const std::string& name) {
            const auto has = [&name](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), name) != names.end();
            };
            return name == "SceneBattleGame" || has(StartupScreenNames()) || has(BattleScreenNames());
        };
        for (SScreenRow& row : table) {
            // The row stays in the table and loses just its factory, so the name is still listed.
            if (later(row.name)) row.factory = nullptr;
        }
        return table;
    }();
    InstallScreenTable(rows);
}

void UseTableScreens(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const SScreenRow* row = FindGameScreen(name);
        // A name that is unknown or has no factory in the game's table is skipped without a word,
        // and its current creator stays.
        if (row == nullptr || row->factory == nullptr) continue;
        // The creator holds the row's address, so the game's table has to stay in place for as
        // long as the creator is set.
        SetScreenCreator(name, [row] { return row->factory(row->name); });
    }
}

void ForgetTableScreens(const std::vector<std::string>& names) {
    for (const std::string& name : names) ForgetScreenCreator(name);
}

// ---- CSceneHarness ----

uint32_t CSceneHarness::SPicture::At(int x, int y) const {
    // An empty picture has width and height 0, so every point falls outside it and the bytes are
    // not touched.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Four bytes a pixel, row by row: in a picture 1334 wide, the point (10, 2) starts at (2 *
    // 1334 + 10) * 4 = 10712.
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    // The first byte lands lowest: red 0x11, green 0x22, blue 0x33 and alpha 0x44 give 0x44332211.
    return uint32_t(rgba[at]) | uint32_t(rgba[at + 1]) << 8 | uint32_t(rgba[at + 2]) << 16 |
           uint32_t(rgba[at + 3]) << 24;
}

CSceneHarness::CSceneHarness(const std::function<void(CEntityFactory&)>& creators, bool withDevice)
    : m_bundle(std::make_unique<CPackedBundle>()) {
    // A test that set no writable folder of its own gets one for this harness,
    // so that no profile or save passes from one test to the next.
    const std::string current = knFileUtilsLinux::GetWritableRoot();
    // Clearing the root and reading it back tells the fallback folder. If the current root equals
    // it, the test is taken to have set none; the current root is put back before the comparison.
    knFileUtilsLinux::SetWritableRoot("");
    const std::string fallback = knFileUtilsLinux::GetWritableRoot();
    knFileUtilsLinux::SetWritableRoot(current);
    if (current == fallback && !fallback.empty()) {
        // The new folder is made beside the fallback one: "/tmp/game" leads to "/tmp/mf-harness-"
        // and six characters, which mkdtemp writes over the X's in place. If it fails, m_ownFolder
        // stays empty and the root stays as it was.
        std::string pattern = std::filesystem::path(fallback).parent_path().string() + "/mf-harness-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_ownFolder = pattern;
            knFileUtilsLinux::SetWritableRoot(m_ownFolder);
        }
    }
    if (withDevice) {
        m_device = std::make_unique<CHeadlessDevice>();
        // A failed start does not stop the harness: the error text is saved before the device is
        // dropped, and the screenshots then come back empty.
        if (!m_device->Start(kWidth, kHeight)) {
            m_deviceError = m_device->Error();
            m_device.reset();
        }
    }
    // The observer captures this harness, so the destructor has to take it off again.
    CSoundManager::GetInstance()->SetEffectObserver(
        [this](const std::string& file, bool /*loop*/) { m_sounds.push_back(file); });
    UseHarnessScreens();
    CEntityFactory& factory = CEntityFactory::GetInstance();
    // Creators left by an earlier user of the factory go first. The caller's are registered last,
    // after the fakes, so that they can take the place of these.
    factory.Clear();
    RegisterGuiCreators(factory);
    RegisterSceneCreators(factory);
    factory.Register<CFakeNetwork>("Network");
    factory.Register<CFakeMovie>("Movie");
    if (creators) creators(factory);
    knTouchTracker::GetInstance().Clear();
    CSceneTestHost::heard.clear();
    m_kernel = CKernel::GetInstance();
    // Null when the caller's creators put another class in as "Network".
    m_network = dynamic_cast<CFakeNetwork*>(m_kernel->GetNetwork());
    m_manager = dynamic_cast<CSceneManager*>(m_kernel->GetSceneManager());
    if (m_manager != nullptr) {
        // Registered before the kernel starts, so the test host can be opened by name like the
        // game's screens.
        m_manager->GetRegistry().Register(CSceneTestHost::kName,
                                          std::make_unique<CSceneCreator<CSceneTestHost>>());
    }
    m_kernel->Start(kWidth, kHeight, 0, 0, nullptr, "x86_64");
}

CSceneHarness::~CSceneHarness() {
    // The observer is a member of this harness, so it comes off before the shutdown and before the
    // member is destroyed.
    if (m_watched != nullptr) m_watched->RemoveObserver(&m_battleEvents);
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
    CEntityFactory::GetInstance().Clear();
    knTouchTracker::GetInstance().Clear();
    if (CSoundManager* sound = CSoundManager::PeekInstance()) sound->SetEffectObserver({});
    if (m_device) m_device->Stop();
    if (!m_ownFolder.empty()) {
        // A root that the test set in the meantime is left alone; the harness's folder is deleted
        // either way.
        if (knFileUtilsLinux::GetWritableRoot() == m_ownFolder) knFileUtilsLinux::SetWritableRoot("");
        // With an error code remove_all reports a file system failure instead of throwing, which
        // inside a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_ownFolder, ignored);
    }
}

CFakeMovie& CSceneHarness::GetMovie() const { return *dynamic_cast<CFakeMovie*>(m_kernel->GetMovie()); }

bool CSceneHarness::HasDevice() const { return m_device != nullptr; }

CSceneHarness::SPicture CSceneHarness::Screenshot() {
    SPicture picture;
    if (!m_device) return picture;
    m_device->Device()->BindScreenFramebuffer();
    m_kernel->Draw();
    // The size is filled in only after a successful read, so a failed one also gives a picture
    // whose At returns 0.
    if (m_device->Context().ReadPixels(0, 0, kWidth, kHeight, picture.rgba)) {
        picture.width = kWidth;
        picture.height = kHeight;
    }
    return picture;
}

CSceneHarness::SPicture CSceneHarness::WorldScreenshot() {
    SPicture picture;
    knGraphics* device = knGraphics::GetInstance();
    if (!m_device || device == nullptr) return picture;
    m_device->Device()->BindScreenFramebuffer();
    device->BeginFrame(true);
    m_kernel->RenderWorld();
    device->EndFrame();
    if (m_device->Context().ReadPixels(0, 0, kWidth, kHeight, picture.rgba)) {
        picture.width = kWidth;
        picture.height = kHeight;
    }
    return picture;
}

CSceneBase* CSceneHarness::Open(const std::string& name, const CVarSet& arguments) {
    if (m_manager == nullptr) return nullptr;
    // The cast needs the screens to derive from CSceneBase, as Find, Top and NoteBoxes assume too.
    auto* scene = static_cast<CSceneBase*>(m_manager->OpenScene(name, arguments));
    Step();
    return scene;
}

void CSceneHarness::Change(const std::string& name, const CVarSet& arguments, int mode) {
    // No frame runs here, unlike in Open; the caller steps before looking at the result.
    if (m_manager != nullptr) m_manager->ChangeScene(name, arguments, mode);
}

bool CSceneHarness::WatchBattle() {
    IController* controller = m_kernel->PeekBattleController();
    if (controller == nullptr) return false;
    // Taking the recorder off the earlier controller first keeps a second call from hearing events
    // twice. Events already recorded stay, and when there is no controller the earlier watch is
    // left as it was.
    if (m_watched != nullptr) m_watched->RemoveObserver(&m_battleEvents);
    controller->AddObserver(&m_battleEvents);
    m_watched = controller;
    return true;
}

void CSceneHarness::NoteBoxes() {
    if (m_manager == nullptr) return;
    // A box gone from the stack is forgotten: a new one may come up at its address.
    const std::vector<IScene*>& stack = m_manager->GetStack();
    std::erase_if(m_seenBoxes, [&stack](const IScene* seen) {
        return std::find(stack.begin(), stack.end(), seen) == stack.end();
    });
    for (IScene* scene : m_manager->GetStack()) {
        const std::string& name = scene->GetSceneName();
        // Finding the text at position 0 is a prefix test, so names that merely begin with
        // "SceneMessageBox" count as boxes too.
        if (name.rfind("SceneMessageBox", 0) != 0) continue;
        if (std::find(m_seenBoxes.begin(), m_seenBoxes.end(), scene) != m_seenBoxes.end()) continue;
        m_seenBoxes.push_back(scene);
        SBox box;
        box.scene = name;
        // The id is read from the shared setting, not from the box, so two boxes first seen in the
        // same frame get the same id.
        box.id = m_kernel->GetSettings().GetInt("MsgBoxId");
        auto* screen = static_cast<CSceneBase*>(scene);
        // A window's title sits on its title label, a plain form's on the form.
        if (const auto* title = dynamic_cast<const CLabel*>(screen->FindElement("lbl_window_title"))) {
            box.titleKey = title->GetText();
        } else if (const CElement* form = screen->GetForm()) {
            box.titleKey = form->GetText();
        }
        if (const auto* info = dynamic_cast<const CLabel*>(screen->FindElement("lbl_info"))) {
            // The label's text comes first; its string value is used when that text is empty.
            box.text = info->GetText().empty() ? info->GetStringValue() : info->GetText();
        }
        m_boxes.push_back(std::move(box));
    }
}

void CSceneHarness::Step(float dt) {
    m_kernel->Update(dt);
    // Looked at after the update, when screens opened in this frame have joined the stack. A box
    // that came and went within one update is not noted.
    NoteBoxes();
    // Frames here outpace the loader's thread: what a frame asked for is in
    // before the next one.
    if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->WaitForRequests(kLoadWaitMs);
}

// The condition is tested before each frame and once after the last: with 3 frames it may run 4
// times, and with 0 it runs once and no frame passes. A condition that steps by itself, for
// instance through Click, adds its frames to the count.
bool CSceneHarness::StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void CSceneHarness::Wait(float seconds) {
    // Rounds up to whole frames: 0.02 seconds takes 2 frames of 1/60, and zero or less takes none.
    for (float waited = 0.0f; waited < seconds; waited += kFrame) Step();
}

CSceneBase* CSceneHarness::Top() const {
    if (m_manager == nullptr || m_manager->GetStack().empty()) return nullptr;
    return static_cast<CSceneBase*>(m_manager->GetStack().back());
}

CElement* CSceneHarness::Find(const std::string& path) const {
    if (m_manager == nullptr) return nullptr;
    const auto& stack = m_manager->GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        CElement* element = static_cast<CSceneBase*>(*it)->GetForm();
        // The path is read afresh for each screen, from the top down, so its parts must all match
        // within one form. A part is searched for below the element that the part before it found.
        // An empty path gives the topmost form itself.
        std::istringstream parts(path);
        std::string part;
        while (element != nullptr && std::getline(parts, part, '/')) element = element->FindElement(part);
        if (element != nullptr) return element;
    }
    return nullptr;
}

void CSceneHarness::Raise(int kind, const std::string& path, int64_t value) {
    // Goes straight to the GUI manager, past touch handling and hit testing, and runs no frame.
    CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(kind, Find(path), value));
}

// The caller chooses the touch id and the touch tracker is not involved; no frame runs.
void CSceneHarness::Touch(int id, ETouchPhase phase, float x, float y) { m_kernel->OnTouch(phase, id, x, y); }

bool CSceneHarness::Click(const std::string& path) {
    const CElement* element = Find(path);
    if (element == nullptr) return false;
    const SGuiRect& bounds = element->GetScreenBounds();
    // The centre is copied out before the touch, since bounds refers into the element and handling
    // the touch may destroy it.
    const float x = bounds.x + bounds.w * 0.5f;
    const float y = bounds.y + bounds.h * 0.5f;
    knTouchTracker& tracker = knTouchTracker::GetInstance();
    // The kernel gets just a point, so whatever lies on top there takes the touch. A true result
    // means that the touch was sent, not that this element reacted.
    m_kernel->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
    m_kernel->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
    Step();
    return true;
}

void CSceneHarness::Wheel(float x, float y, float steps) {
    m_kernel->OnWheel(x, y, steps);
    Step();
}

std::vector<std::string> CSceneHarness::Stack() const {
    std::vector<std::string> names;
    if (m_manager == nullptr) return names;
    for (IScene* scene : m_manager->GetStack()) names.push_back(scene->GetSceneName());
    for (const SceneRequest& request : m_manager->GetRequests()) {
        // Other kinds of request are left out. With SceneA on the stack and SceneB queued, the
        // result is "SceneA", "+SceneB".
        if (request.operation == SceneRequest::kOpen && request.scene != nullptr) {
            names.push_back("+" + request.scene->GetSceneName());
        }
    }
    return names;
}

CScreenScale::CScreenScale(float scale) {
    CGuiManager::SetContentScale(scale);
    // Fractions are cut off: a scale of 2 gives 2668 by 1500, and 1.25 gives 1667 by 937.
    CGuiManager::GetInstance()->SetScreenSize(static_cast<int>(CSceneHarness::kWidth * scale),
                                              static_cast<int>(CSceneHarness::kHeight * scale));
}

CScreenScale::~CScreenScale() {
    // Goes back to scale 1 and the design size, not to whatever was set before, so nested objects
    // do not restore the outer scale.
    CGuiManager::SetContentScale(1.0f);
    CGuiManager::GetInstance()->SetScreenSize(CSceneHarness::kWidth, CSceneHarness::kHeight);
}
