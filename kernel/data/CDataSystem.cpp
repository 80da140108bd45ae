/*
 * Loads, holds and releases the game's settings tables and definition files, which live together
 * in one SStore owned by the data system. Init reads the definition files and the two buff tables,
 * then the rest of the JSON tables by their position in the list, and links them last; Exit
 * empties them again. The table templates are defined here and instantiated by macro for the whole
 * list, so other sources only link against them. The free functions at the end forward to the
 * members of the same name.
 */
#include "data/CDataSystem.h"

#include <google/protobuf/message_lite.h>

#include <memory>

#include "CKernel.h"
#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "file/knFileUtils.h"
#include "ports/IHeadquarters.h"
#include "ports/ISaveMigration.h"
#include "save/CEntityProperty.h"

namespace {

// For Troop this gives the name "Troop" with LoadTable and ReleaseTable of STroopTable. The field
// argument is not needed here, but the list passes it to every macro.
#define MF_TABLE_ENTRY(Name, field) \
    {#Name, &CDataSystem::LoadTable<S##Name##Table>, &CDataSystem::ReleaseTable<S##Name##Table>},
constexpr CDataSystem::STableEntry kJsonTables[] = {MF_DATA_TABLES(MF_TABLE_ENTRY)};
#undef MF_TABLE_ENTRY

// Init and Exit handle BuffDisplay and BuffPool by name and run the list from index 2, so those
// two have to stay first in it. A different table in the first two places would be skipped by both
// loops.
constexpr size_t kTablesAmongDefinitions = 2;

}  // namespace

std::span<const CDataSystem::STableEntry> CDataSystem::GetJsonTables() { return kJsonTables; }

CDataSystem::CDataSystem() : m_store(std::make_unique<SStore>()) {
    // The lookup searches the display table as it is at the time of the call, so the table can be
    // filled after construction. It captures this, which ties it to the object's address.
    m_store->buffs.SetDisplayLookup([this](int id) { return FindRow(m_store->buffDisplayTable.Map, id); });
}

// Defined here because the unique_ptr can delete an SStore only where that type is complete; the
// header merely declares it.
CDataSystem::~CDataSystem() = default;

bool CDataSystem::Init(CKernel* kernel) {
    // The cast gives null when the kernel has no such entity or it is of another type. Without a
    // kernel, a property set earlier through SetProperty stays.
    if (kernel != nullptr) m_property = dynamic_cast<CEntityProperty*>(kernel->GetEntity("Property"));
    LoadStrategySettings();
    LoadBehaviorTrees();
    LoadSkeletonSettings(std::unique_ptr<char[]>(ReadDataFile(CSkeletonDefinitions::kFileName)));
    LoadGuidanceSettings();
    LoadIconSettings();
    // The buffs' display lookup searches this table, so it has to be filled before
    // LoadBuffSettings; read later, the lookup would find no rows.
    LoadTable<SBuffDisplayTable>();
    LoadBuffSettings();
    LoadTable<SBuffPoolTable>();
    LoadMovieSettings();
    LoadRiverSettings();
    LoadPolyMapSettings();
    for (const STableEntry& table : GetJsonTables().subspan(kTablesAmongDefinitions)) (this->*table.load)();
    // Links join rows of different tables, so this waits until the loop above has read the last
    // one.
    LinkTables();
    return true;
}

bool CDataSystem::Exit(CKernel*) {
    ClearStrategySettings();
    ClearBehaviorTrees();
    ClearSkeletonSettings();
    ClearGuidanceSettings();
    ClearIconSettings();
    ReleaseTable<SBuffDisplayTable>();
    ClearBuffSettings();
    ReleaseTable<SBuffPoolTable>();
    ClearMovieSettings();
    ClearRiverSettings();
    ClearPolyMapSettings();
    for (const STableEntry& table : GetJsonTables().subspan(kTablesAmongDefinitions)) (this->*table.clear)();
    return true;
}

char* CDataSystem::ReadDataFile(const char* name, int* length) { return LoadEncryptedDataFile(name, length); }

char* CDataSystem::ReadEncryptedFile(const char* path, int* length) {
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::ReadEncryptedFile(path, length);
}

// ---- Definition files ----

namespace {

CBehaviorTreeDefinitions::DomainLoader& BehaviorDomainLoader() {
    // A local static is built on first use, so a library can file its loader even during static
    // initialisation, whatever the order of the sources.
    static CBehaviorTreeDefinitions::DomainLoader loader;
    return loader;
}

}  // namespace

void CDataSystem::SetBehaviorDomainLoader(CBehaviorTreeDefinitions::DomainLoader loader) {
    BehaviorDomainLoader() = std::move(loader);
}

void CDataSystem::LoadStrategySettings() { m_store->strategies.LoadFile(); }

void CDataSystem::LoadBehaviorTrees() {
    // The loader is handed over at each load, so one filed after Init has no effect until
    // LoadBehaviorTrees runs again.
    m_store->behaviorTrees.SetDomainLoader(BehaviorDomainLoader());
    m_store->behaviorTrees.Load();
}

void CDataSystem::LoadSkeletonSettings(std::unique_ptr<char[]> text) {
    // release() gives up ownership, so from here on the buffer is no longer freed by this
    // function.
    m_store->skeletons.LoadBuffer(text.release());
}
void CDataSystem::LoadGuidanceSettings() { m_store->guidances.LoadFile(); }
void CDataSystem::LoadIconSettings() { m_store->icons.LoadFile(); }
void CDataSystem::LoadBuffSettings() { m_store->buffs.LoadFile(); }
void CDataSystem::LoadMovieSettings() { m_store->movies.LoadFile(); }
void CDataSystem::LoadRiverSettings() { m_store->rivers.LoadFile(); }
void CDataSystem::LoadPolyMapSettings() { m_store->polyMap.LoadFile(); }

void CDataSystem::ClearStrategySettings() { m_store->strategies.Clear(); }
void CDataSystem::ClearBehaviorTrees() { m_store->behaviorTrees.Clear(); }
void CDataSystem::ClearSkeletonSettings() { m_store->skeletons.Clear(); }
void CDataSystem::ClearGuidanceSettings() { m_store->guidances.Clear(); }
void CDataSystem::ClearIconSettings() { m_store->icons.Clear(); }
void CDataSystem::ClearBuffSettings() { m_store->buffs.Clear(); }
void CDataSystem::ClearMovieSettings() { m_store->movies.Clear(); }
void CDataSystem::ClearRiverSettings() { m_store->rivers.Clear(); }
void CDataSystem::ClearPolyMapSettings() { m_store->polyMap.Clear(); }

bool CDataSystem::ReadMessageFile(const char* path, google::protobuf::MessageLite& message) {
    int size = 0;
    std::unique_ptr<unsigned char[]> data(knFileUtils::GetInstance()->ReadBinaryFile(path, &size));
    // A file that cannot be read leaves the message as the caller passed it.
    if (!data) return false;
    if (!message.ParseFromArray(data.get(), size)) {
        KN_LOG_WARNING("DataSystem: %s is not a record of its kind; not used", path);
        // A failed parse can leave the fields read so far in the message; clearing drops them.
        message.Clear();
        return false;
    }
    return true;
}

std::vector<int> CDataSystem::MigrateSave(ISaveMigration& profile, int saved, int current) {
    struct SStep {
        int step;
        void (ISaveMigration::*run)();
        // Runs when the saved version is below this one (0: always).
        int below;
    };
    // The rows run from top to bottom. Steps 1 and 2 run at every call, so they must bear being
    // repeated on a profile that already had them. With current 152000, a save of 151000 runs 1,
    // 2, 3 and 4, one of 151800 runs 1, 2 and 4, and one of 152000 runs 1 and 2.
    static constexpr SStep kSteps[] = {
        {1, &ISaveMigration::UnlockClearedSuccessors, 0},
        {2, &ISaveMigration::GrantPurchasePrivileges, 0},
        {3, &ISaveMigration::AddEmpireStageScores, 151600},
        {4, &ISaveMigration::ResetEmpireCounters, 152000},
    };
    std::vector<int> ran;
    for (const SStep& row : kSteps) {
        // The second test keeps the versioned steps from running on a save as new as the current
        // version or newer, even when it lies below the row's limit.
        if (row.below != 0 && (saved >= row.below || saved >= current)) continue;
        (profile.*row.run)();
        ran.push_back(row.step);
    }
    return ran;
}

void CDataSystem::SaveAll() {
    if (m_kernel == nullptr || m_kernel->IsSaveSuspended()) return;
    // The profile and the settings are saved independently: a missing Headquarters entity does not
    // keep the settings from being written.
    if (auto* headquarters = dynamic_cast<IHeadquarters*>(m_kernel->GetEntity("Headquarters"))) {
        headquarters->SaveGame();
    }
    if (CEntityProperty* property = m_kernel->GetProperty()) property->SaveSettings();
}

// ---- Settings tables ----

template <class Table>
void CDataSystem::ClearTable(Table& table) {
    // Assigning an empty value puts the table back to its state before any load. STroopLevelTable
    // does not come here, since overload resolution prefers the plain function below to a template
    // that matches equally well.
    table = {};
}

// The troop index points into the TroopLevel rows.
void CDataSystem::ClearTable(STroopLevelTable& table) {
    table = {};
    // The index holds raw pointers to rows that the assignment has just destroyed. Marking it
    // invalid makes the next use rebuild it instead of following them.
    InvalidateTroopLevelIndex();
}

template <class Table>
const Table& CDataSystem::GetTable() const {
    // The reference names a field of the store, so it lasts as long as the data system, but its
    // contents change with a release or a new load.
    return Field<Table>(*m_store);
}

template <class Table>
void CDataSystem::ReleaseTable() {
    ClearTable(Field<Table>(*m_store));
}

template <class Table>
void CDataSystem::LoadTable() {
    // ReadTable has its definitions in the domain sources, so a table added to the list without
    // one fails at link time. The table is not emptied here before the read.
    ReadTable<Table>();
}

template <class Table>
const Table& GetDataTable(const CDataSystem& data) {
    return data.GetTable<Table>();
}

// Every table of the list: its field, its getters, its reader and its release.
#define MF_DEFINE_TABLE(Name, field)                                              \
    template <>                                                                   \
    S##Name##Table& CDataSystem::Field<S##Name##Table>(SStore & store) {          \
        return store.field;                                                       \
    }                                                                             \
    template const S##Name##Table& CDataSystem::GetTable<S##Name##Table>() const; \
    template void CDataSystem::LoadTable<S##Name##Table>();                       \
    template void CDataSystem::ReleaseTable<S##Name##Table>();                    \
    template const S##Name##Table& GetDataTable<S##Name##Table>(const CDataSystem&);
// Each entry first ties the record type to its store field, then instantiates the members and the
// free getter that rely on it. The template bodies are visible only in this source, so without
// these instantiations other sources would not link.
MF_DATA_TABLES(MF_DEFINE_TABLE)
#undef MF_DEFINE_TABLE

// ---- Definition lookups ----

const CStrategyDefinitions& CDataSystem::GetStrategyDefinitions() const { return m_store->strategies; }
// Like the table getters, these return references into the store, so a caller that keeps one sees
// the contents change after a clear or reload.
const CSkeletonDefinitions& CDataSystem::GetSkeletonDefinitions() const { return m_store->skeletons; }
const CGuidanceDefinitions& CDataSystem::GetGuidanceDefinitions() const { return m_store->guidances; }
const CIconDefinitions& CDataSystem::GetIconDefinitions() const { return m_store->icons; }
const CBuffDefinitions& CDataSystem::GetBuffDefinitions() const { return m_store->buffs; }
const CMovieDefinitions& CDataSystem::GetMovieDefinitions() const { return m_store->movies; }
const CRiverDefinitions& CDataSystem::GetRiverDefinitions() const { return m_store->rivers; }
const CPolyMapDefinitions& CDataSystem::GetPolyMapDefinitions() const { return m_store->polyMap; }

// The pointer comes from the behaviour-tree definitions, so ask again after they are cleared or
// loaded anew rather than keeping it.
AIBTDomain* CDataSystem::GetBehaviorDomain() const { return m_store->behaviorTrees.GetDomain(); }

const SSkeletonSetting* CDataSystem::FindSkeletonSetting(const std::string& name) const {
    return m_store->skeletons.Find(name);
}

std::vector<int> CDataSystem::GetGuidanceBatch(int guidanceId) const {
    return m_store->guidances.GetGuidanceBatch(guidanceId);
}

int CDataSystem::GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out,
                                     const TPredicate<SSkeletonSetting>& predicate) const {
    return m_store->skeletons.GetSkeletonSettings(out, predicate);
}

// ---- Lookups over the data system ----

const CStrategyDefinitions& GetStrategyDefinitions(const CDataSystem& data) {
    return data.GetStrategyDefinitions();
}

AIBTDomain* GetBehaviorDomain(const CDataSystem& data) { return data.GetBehaviorDomain(); }

const CSkeletonDefinitions& GetSkeletonDefinitions(const CDataSystem& data) {
    return data.GetSkeletonDefinitions();
}

const CGuidanceDefinitions& GetGuidanceDefinitions(const CDataSystem& data) {
    return data.GetGuidanceDefinitions();
}

const CIconDefinitions& GetIconDefinitions(const CDataSystem& data) { return data.GetIconDefinitions(); }

const CBuffDefinitions& GetBuffDefinitions(const CDataSystem& data) { return data.GetBuffDefinitions(); }

const CMovieDefinitions& GetMovieDefinitions(const CDataSystem& data) { return data.GetMovieDefinitions(); }

const CRiverDefinitions& GetRiverDefinitions(const CDataSystem& data) { return data.GetRiverDefinitions(); }

const CPolyMapDefinitions& GetPolyMapDefinitions(const CDataSystem& data) {
    return data.GetPolyMapDefinitions();
}

const SSkeletonSetting* FindSkeletonSetting(const CDataSystem& data, const std::string& name) {
    return data.FindSkeletonSetting(name);
}

std::vector<int> GetGuidanceBatch(const CDataSystem& data, int guidanceId) {
    return data.GetGuidanceBatch(guidanceId);
}

// Filtering and counting happen in the skeleton definitions; this only passes the predicate on,
// under the type name that callers without the class header can use.
int GetSkeletonSettings(const CDataSystem& data, std::vector<const SSkeletonSetting*>* out,
                        const TDataPredicate<SSkeletonSetting>& predicate) {
    return data.GetSkeletonSettings(out, predicate);
}
