/*
 * Turns battle files into the one current battle, writes it back, and moves legions between the
 * map and the areas' reserves. A process-wide preload can read a file ahead: StartPreload hands
 * the request to the loader, PreloadWorker parses on the worker thread, PreloadDispatch stores the
 * record, and LoadBattle of the same path takes it instead of reading the file. A new battle is
 * built completely before it replaces the old one, so a failed load changes nothing in the current
 * battle. The preload is shared by all controllers, and destroying one of them clears it.
 */
#include "controller/CBattleController.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "CBattleFile.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "controller/EBattleEvent.h"
#include "controller/GroundPreload.h"
#include "defs/CRiverDefinitions.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "resource/ResourceLoaded.h"
#include "resource/ResourceSystemMT.h"

namespace pb = Game::ProtoBuf;

namespace {

// ---- The process-wide preload (main thread only) ----

struct SPreload {
    // Names the file that args was parsed from; it counts only while args is held.
    std::string path;
    std::unique_ptr<pb::BattleArgs> args;
    // The path of the request in flight; "" when none.
    std::string loading;
    // Replaced when the loader accepts a request and left alone by ClearPreload, so they outlast
    // the record they came with.
    CBattleController::SPreloadParameters parameters;
};

SPreload& Preload() {
    static SPreload preload;
    return preload;
}

std::atomic<int>& FailedLoads() {
    static std::atomic<int> failed{0};
    return failed;
}

// The owner of the loader's requests.
ResourceLoaded& PreloadOwner() {
    // All preload requests share this one owner, which lets ClearPreload withdraw them with a
    // single RemoveOwner call.
    static ResourceLoaded owner;
    return owner;
}

// The completion record: the parsed record, or null when the file did not load.
struct MapBinMTLoadOK : vMTLoadOK {
    // Both raw pointers own their objects: PreloadDispatch takes args over and nulls it, and
    // PreloadRelease deletes whatever is still there.
    pb::BattleArgs* args = nullptr;
    // The battle's ground file, read beside it; null when none was read.
    SGroundPreload* ground = nullptr;

    MapBinMTLoadOK(vResourceInfo* forRequest, pb::BattleArgs* parsed, SGroundPreload* groundFile)
        : vMTLoadOK(kLoaded, forRequest), args(parsed), ground(groundFile) {
        // The base constructor knows nothing of the two added pointers, so the full size is set
        // here.
        size = sizeof(MapBinMTLoadOK);
    }
};

// The request: the caller's parameters beside the file name.
class MapBinSrcInfo : public vResourceInfo {
public:
    explicit MapBinSrcInfo(CBattleController::SPreloadParameters parameters) : m_parameters(std::move(parameters)) {}
    CBattleController::SPreloadParameters m_parameters;
};


// Worker thread: reads and parses the file, touching nothing but the record.
void PreloadWorker(vResourceInfo* request, ResourceRing* completions) {
    auto args = std::make_unique<pb::BattleArgs>();
    // A failed read drops the record, so null args is the sign of failure that PreloadDispatch
    // sees.
    if (!CBattleController::ReadBattleArgs(request->m_name, args.get())) args.reset();
    std::unique_ptr<SGroundPreload> ground;
    // The ground file can only be read after the battle, because its name comes from the parsed
    // map id.
    if (args != nullptr) {
        ground = std::make_unique<SGroundPreload>();
        ground->battle = request->m_name;
        ground->file = SGroundPreload::FileName(args->mapid());
        ground->bytes = SGroundPreload::Read(ground->file);
    }
    // Pushed even when the read failed, so that the main thread learns that the request has ended.
    // Ownership of both objects passes to the completion record.
    completions->Push<MapBinMTLoadOK>(request, args.release(), ground.release());
}

void PreloadDispatch(vMTLoadOK* record, WaitingLoadInfo* waiting) {
    auto* loaded = static_cast<MapBinMTLoadOK*>(record);
    SPreload& preload = Preload();
    // A completion that nobody waits for, or whose path is no longer the one in flight, is
    // ignored; its objects stay in the record for PreloadRelease to delete.
    if (waiting == nullptr || preload.loading != record->request->m_name) return;
    // Cleared before the result is looked at: a path left here after a failure would make later
    // preloads of that file answer true without starting.
    preload.loading.clear();
    // A ground file that came back empty leaves the previously held one in place.
    if (loaded->ground != nullptr && !loaded->ground->bytes.empty()) {
        SGroundPreload::Get() = std::move(*loaded->ground);
    }
    if (loaded->args == nullptr) return;
    preload.path = record->request->m_name;
    preload.args.reset(loaded->args);
    // The preload owns the record from here on; without the null, PreloadRelease would delete it a
    // second time.
    loaded->args = nullptr;
}

void PreloadRelease(vMTLoadOK* record) {
    auto* loaded = static_cast<MapBinMTLoadOK*>(record);
    delete loaded->args;
    loaded->args = nullptr;
    delete loaded->ground;
    loaded->ground = nullptr;
}

bool StartPreload(const std::string& path, CBattleController::SPreloadParameters parameters) {
    SPreload& preload = Preload();
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    if (loader == nullptr) return false;
    // The lambda captures its own copy of the parameters, so moving them into the preload further
    // down does not empty the request's.
    const int id = loader->AddRequest(
        path, &PreloadOwner(), ResourceCallback(),
        [parameters](const int&) -> vResourceInfo* { return new MapBinSrcInfo(parameters); }, PreloadWorker,
        PreloadDispatch, PreloadRelease);
    if (id < 0) return false;
    // Set only after the loader accepted the request, so a refusal leaves no path marked as in
    // flight.
    preload.loading = path;
    preload.parameters = std::move(parameters);
    return true;
}

}  // namespace

CBattleController::CBattleController(CDataSystem* data, IBattleDisplayFactory* displays)
    : m_data(data), m_displays(displays) {}

CBattleController::~CBattleController() {
    // The battle was built with this controller as its host, so it is destroyed first, while the
    // controller's other members still exist.
    m_battle.reset();
    ClearPreload();
}

void CBattleController::SetBattle(std::unique_ptr<CBattleInfo> battle) { m_battle = std::move(battle); }

bool CBattleController::CanEmbattleArea(const CBattleAreaInfo& area) const {
    return area.GetEmbattlePrivilege() >= 0;
}

// ---- Placement ----

bool CBattleController::PlaceLegion(CBattleAreaInfo* area, CBattleLegionInfo* legion, bool sameFactionOnly,
                                    CBattleAreaInfo* reserveArea) {
    if (m_battle == nullptr || area == nullptr || legion == nullptr || legion->IsAid() ||
        area->GetLegion() != nullptr) {
        return false;
    }
    if (sameFactionOnly && area->GetFactionId() != legion->GetFactionId()) return false;
    if (const CBattleFactionInfo* faction = legion->GetFaction()) {
        // Filter 1 admits only legions of a player faction and filter 2 only those of other
        // factions. Other values pass, and so does a legion without a faction.
        const int filter = legion->GetJoinFilter();
        if ((filter == 2 && faction->IsPlayer()) || (filter == 1 && !faction->IsPlayer())) return false;
    }
    CBattleAreaInfo* reserve = reserveArea != nullptr ? reserveArea : area;
    std::vector<CBattleLegionInfo*> waiting;
    reserve->GetSubLegions(waiting);
    // Compared by pointer, since a different legion in the battle may carry the same id.
    const bool inReserve = std::find(waiting.begin(), waiting.end(), legion) != waiting.end();
    if (inReserve) {
        // Ownership moves from the reserve to the battle, while the object itself stays where it
        // is, so the legion pointer remains valid below.
        std::unique_ptr<CBattleLegionInfo> owned = reserve->TakeSubLegion(legion->GetId());
        // A different legion under the id leaves the table and its area first.
        m_battle->AddLegion(std::move(owned));
    } else if (m_battle->GetLegion(legion->GetId()) != legion) {
        return false;  // neither waiting nor in the battle: nobody could own it
    }
    // Reached only when no check has refused; every refusal above returns before anything was
    // changed.
    legion->SetArea(area);
    m_needsRefresh = true;
    return true;
}

bool CBattleController::StoreLegionInArea(CBattleLegionInfo* legion, bool sameFactionOnly) {
    if (m_battle == nullptr || legion == nullptr || legion->IsAid()) return false;
    CBattleAreaInfo* area = legion->GetAreaLink();
    // The battle must hold this very object under the id, or TakeLegion below would pull out a
    // different legion.
    if (area == nullptr || m_battle->GetLegion(legion->GetId()) != legion) return false;
    if (sameFactionOnly && area->GetFactionId() != legion->GetFactionId()) return false;
    std::unique_ptr<CBattleLegionInfo> owned = m_battle->TakeLegion(legion->GetId());
    // The area's reserve becomes the owner, and PlaceLegion can later bring the legion back from
    // there.
    area->AddSubLegion(std::move(owned));
    m_needsRefresh = true;
    return true;
}

// ---- Files ----

bool CBattleController::IsBattlePath(const std::string& path) { return CBattleFile::IsTemplatePath(path); }

bool CBattleController::ReadBattleArgs(const std::string& path, pb::BattleArgs* args) {
    // Emptied first, so nothing of an earlier battle is left in the record when the file cannot be
    // read.
    args->Clear();
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        knFileUtils::GetInstance()->ReadBinaryFile(path, &size, kMaxBattleFileSize));
    if (bytes == nullptr) {
        KN_LOG_WARNING("Battle: file %s cannot be read", path.c_str());
        return false;
    }
    if (!CBattleFile::ParseBattle(bytes.get(), static_cast<std::size_t>(size), args)) {
        KN_LOG_WARNING("Battle: file %s is damaged", path.c_str());
        return false;
    }
    return true;
}

const SRiverSetting* CBattleController::FindRiverSetting(int id) const {
    return m_data != nullptr ? GetRiverDefinitions(*m_data).Find(id) : nullptr;
}

bool CBattleController::LoadTemplate(const std::string& path, pb::BattleArgs* args) {
    // The path is checked before any file is opened. A refusal clears the record too, so the
    // caller does not go on with old contents.
    if (!IsBattlePath(path)) {
        args->Clear();
        KN_LOG_WARNING("Battle: template path refused: %s", path.c_str());
        return false;
    }
    return ReadBattleArgs(path, args);
}

std::string CBattleController::DocumentPathOf(const std::string& path) {
    const std::size_t from = path.find("battle");
    // "/data/app/battle/map1.btlx" becomes "battle/map1.btlx". A path without "battle" is kept
    // whole, provided it holds ".btlx".
    std::string text = from == std::string::npos ? path : path.substr(from);
    if (text.find(".btlx") == std::string::npos) return std::string();
    return text;
}

void CBattleController::SetBattleDocumentPath(CBattleInfo& battle, const std::string& path) {
    const std::string text = DocumentPathOf(path);
    // A save's path yields no document path, so the battle keeps the path and name it already has.
    if (text.empty()) return;
    battle.SetDocumentPath(text);
    const std::size_t slash = text.find('/');
    // The name runs from behind the first slash to the extension, inner folders included:
    // "battle/ch1/map1.btlx" gives "ch1/map1".
    const std::size_t nameFrom = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t nameEnd = text.find(".btlx", nameFrom);
    battle.SetFileName(nameEnd == std::string::npos ? text.substr(nameFrom)
                                                    : text.substr(nameFrom, nameEnd - nameFrom));
}

bool CBattleController::IsReadFromDocument() const {
    if (m_battle == nullptr || !IsBattlePath(m_battle->GetDocumentPath())) return false;
    knFileUtils* files = knFileUtils::GetInstance();
    // Looked up as the template of a resumed save would be.
    const std::string document = files->FullPathForFilename(m_battle->GetDocumentPath());
    // An absolute source path is used as it stands; a relative one goes through the same lookup as
    // the document path.
    const std::string source =
        files->IsAbsolutePath(m_sourcePath) ? m_sourcePath : files->FullPathForFilename(m_sourcePath);
    if (document.empty() || source.empty()) return false;
    std::error_code error;
    // Compares the files themselves rather than their spelling, so two different paths to one file
    // match. With the error argument a failed comparison does not throw.
    return std::filesystem::equivalent(document, source, error);
}

std::unique_ptr<CBattleInfo> CBattleController::BuildBattle(const pb::BattleArgs& source,
                                                            const std::string& path) {
    // Worked on as a copy, because refused paths are cleared from it while the caller's record
    // stays unchanged.
    pb::BattleArgs args = source;
    // Paths inside a save name bundle files; anything else is dropped.
    if (!args.templatepath().empty() && !IsBattlePath(args.templatepath())) {
        KN_LOG_WARNING("Battle: %s: template path refused: %s", path.c_str(), args.templatepath().c_str());
        args.clear_templatepath();
    }
    if (!args.documentpath().empty() && !IsBattlePath(args.documentpath())) {
        KN_LOG_WARNING("Battle: %s: document path refused: %s", path.c_str(), args.documentpath().c_str());
        args.clear_documentpath();
    }
    auto battle = std::make_unique<CBattleInfo>(*this, m_displays);
    // On failure the partly built battle is destroyed on return, and the current one has not been
    // touched.
    if (!battle->BuildFromArgs(args)) {
        KN_LOG_ERROR("Battle: %s: not built", path.c_str());
        return nullptr;
    }
    battle->PostLoad();
    // Comes after the build, so a document's own path wins over one stored in the record, while a
    // battle read from a save keeps what the build gave it.
    SetBattleDocumentPath(*battle, path);
    return battle;
}

int CBattleController::GetFailedLoads() { return FailedLoads().load(); }

bool CBattleController::LoadBattle(const std::string& path) {
    if (!LoadBattleFrom(path)) {
        // Each failed load is counted here once, whether the file was unreadable, the model could
        // not be built or it had no areas.
        ++FailedLoads();
        return false;
    }
    return true;
}

bool CBattleController::LoadBattleFrom(const std::string& path) {
    SPreload& preload = Preload();
    std::unique_ptr<pb::BattleArgs> args;
    // The held record is used up: its path is cleared with it, and a second load of the same file
    // reads from disk. A request still in flight is not waited for; the file is then read here,
    // and the record arriving later stays held for another load.
    if (preload.args != nullptr && preload.path == path) {
        args = std::move(preload.args);
        preload.path.clear();
    } else {
        // A held record of another path is dropped before the read.
        if (preload.args != nullptr) ClearPreload();
        args = std::make_unique<pb::BattleArgs>();
        if (!ReadBattleArgs(path, args.get())) return false;
    }
    std::unique_ptr<CBattleInfo> battle = BuildBattle(*args, path);
    if (battle == nullptr) return false;
    // Nothing can be played on a battle without areas; the old battle stays.
    if (battle->GetAreaList().empty()) {
        KN_LOG_ERROR("Battle: %s has no areas: it does not load", path.c_str());
        return false;
    }
    // The old battle is destroyed here, once the new one has passed every check.
    m_battle = std::move(battle);
    m_sourcePath = path;
    // Both events go out after the battle and its source path are set, so an observer that asks
    // the controller finds the new battle.
    NotifyObservers(BattleEvent::kBattleLoaded, m_battle.get());
    NotifyObservers(BattleEvent::kBattleLoadedLate, m_battle.get());
    return true;
}

bool CBattleController::SaveBattle(const std::string& path) {
    if (m_battle == nullptr) return false;
    // Set before the record is filled, so that the written file can carry the new document path.
    // Saving to a path without ".btlx" leaves the battle's path and name alone.
    SetBattleDocumentPath(*m_battle, path);
    pb::BattleArgs args;
    m_battle->SaveToArgs(&args);
    if (!CBattleFile::SaveBattle(path, args)) {
        KN_LOG_WARNING("Battle: save %s failed", path.c_str());
        return false;
    }
    return true;
}

// ---- Preload ----

bool CBattleController::PreLoadBattleMT(const std::string& path, int first, int second) {
    SPreload& preload = Preload();
    if ((preload.args != nullptr && preload.path == path) || preload.loading == path) return true;
    // There is room for one preload only, so another path's record or running request gives way
    // first.
    ClearPreload();
    SPreloadParameters parameters;
    parameters.first = first;
    parameters.second = second;
    return StartPreload(path, std::move(parameters));
}

bool CBattleController::PreLoadBattleMT(const std::string& path, const char* text, int number) {
    SPreload& preload = Preload();
    // The held record may belong to another path, so true does not promise that this file is
    // ready; GetPreloadedPath tells which one is.
    if (preload.args != nullptr) return true;
    if (preload.loading == path) return true;
    ClearPreload();
    SPreloadParameters parameters;
    parameters.withText = true;
    parameters.text = text != nullptr ? text : "";
    parameters.number = number;
    return StartPreload(path, std::move(parameters));
}

CBattleController::SPreloadParameters CBattleController::GetPreloadParameters() { return Preload().parameters; }

std::string CBattleController::GetPreloadedPath() {
    const SPreload& preload = Preload();
    return preload.args != nullptr ? preload.path : std::string();
}

void CBattleController::ClearPreload() {
    SPreload& preload = Preload();
    if (!preload.loading.empty()) {
        // Without a loader there is no request to withdraw, but the state below is still reset.
        if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->RemoveOwner(&PreloadOwner());
        // Also makes PreloadDispatch turn away a late completion, as its path no longer matches.
        preload.loading.clear();
    }
    preload.args.reset();
    preload.path.clear();
}
