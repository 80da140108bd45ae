// libFuzzer target: the settings table readers over arbitrary JSON text. The
// input is sealed once as the file of every table, so each reader, its own
// rules, the cross-links and the lookups all run over the same rows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DataPack.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "file/knFileUtilsLinux.h"

namespace {

// Single file behind every table: the links made at start-up point here, so one write changes all
// the tables.
std::filesystem::path g_input;

// Runs the lookups with the ids that the rows carry.
void Query(CDataSystem& data) {
    // Fixed ids cover a negative, zero and small values whatever the rows hold. The size is tested
    // before a push, so the troop loop, adding two at a time from 4, stops at 26 ids, and the
    // stage loop at 49.
    std::vector<int> ids = {-1, 0, 1, 305};
    for (const auto& [id, row] : data.GetTroopLevelTable().Map) {
        if (ids.size() > 24) break;
        ids.push_back(row->TroopId);
        ids.push_back(id);
    }
    for (const auto& [id, row] : data.GetStageTable().Map) {
        if (ids.size() > 48) break;
        ids.push_back(id);
    }
    std::vector<const SStageSetting*> stages;
    std::vector<const SChapterSetting*> chapters;
    std::vector<const SGeneralSetting*> generals;
    std::vector<const SPaySetting*> offers;
    std::vector<const SEquipmentSetting*> pieces;
    std::set<int> items;
    // Each id is tried as every kind of key, whichever table it came from. The output lists live
    // outside the loop, so a lookup can be handed one that an earlier id has filled.
    for (int id : ids) {
        bool a = false;
        bool b = false;
        data.GetTroopSetting(id, id);
        data.IsLeveledItem(id);
        data.GetStageIndex(id);
        data.GetStageRewardSummary(id, a, b, items);
        data.FindStageReward(id);
        data.GetChapterIndex(id);
        data.FindChapter(id, id, id);
        data.GetLuckPoolGroups(id, generals);
        data.GetGeneralSkins(id, generals);
        data.GetTeamEquipments(id, id, pieces);
        data.FindGemstoneFormula({id, id + 1});
        data.GetPaySettings(id, offers);
        data.FindArenaSeasonStage(id);
        data.GetChaptersOfType(chapters, id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    // mkdtemp writes the final name into this array, so it must be writable, and root is taken
    // from it afterwards.
    char pattern[] = "/tmp/mf_fuzz_tables_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "data");
    g_input = root / "input.bin";
    for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
        // A link can be made before its target exists; the first input creates input.bin. A table
        // named X is reached as data/XSettings.json.
        std::filesystem::create_symlink(g_input, root / "data" / (std::string(table.name) + "Settings.json"));
    }
    knFileUtilsLinux::SetBundleRoot(root.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::vector<unsigned char> sealed = datapack::Seal(std::vector<unsigned char>(bytes, bytes + size));
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Init reads them; trunc drops the tail of a longer earlier input.
    std::ofstream(g_input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    // A new system for each input keeps rows of one run out of the next.
    CDataSystem data;
    data.Init(nullptr);
    Query(data);
    data.Exit(nullptr);
    return 0;
}
