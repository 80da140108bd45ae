#pragma once

// Stand-ins for what the battle model asks of its surroundings: a host that
// records what the model tells the kernel and the controller, display fakes
// that count their redraw requests, a bundle of sealed tables of a test's
// own, and builders of battle records.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleTables.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "defs/CMovieInfo.h"
#include "defs/CRiverDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace battletest {

namespace pb = Game::ProtoBuf;

class CTestHost : public IBattleHost {
public:
    CDataSystem* data = nullptr;
    std::map<int, SRiverSetting> rivers;
    int editorMode = 0;
    std::map<std::string, int> variables;
    // Answers of RandRange in turn; empty means the C library's.
    std::deque<int> draws;
    std::vector<int> events;
    int refreshRequests = 0;
    int weatherStops = 0;
    bool skipping = false;
    bool embattle = false;
    int moviesPlayed = 0;
    int preparedForPlay = 0;
    std::map<int, int> playerTroopLevels;
    std::map<int, int> expeditionLevels;
    std::map<std::string, pb::BattleArgs> templates;
    std::vector<std::string> templateReads;
    bool hasInvasion = false;
    SBattleInvasion invasion;
    bool gameController = false;
    int randomized = 0;
    std::vector<int> withdrawn;

    CDataSystem* GetDataSystem() override { return data; }
    const SRiverSetting* FindRiverSetting(int id) const override {
        const auto found = rivers.find(id);
        return found != rivers.end() ? &found->second : nullptr;
    }
    int GetEditorMode() const override { return editorMode; }
    int GetIntVariable(const std::string& name) const override {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second : 0;
    }
    void SetIntVariable(const std::string& name, int value) override { variables[name] = value; }
    int RandRange(int lo, int hi) override {
        if (draws.empty()) return IBattleHost::RandRange(lo, hi);
        const int value = draws.front();
        draws.pop_front();
        return value;
    }
    void StopWeather() override { ++weatherStops; }
    void PlayMovie(std::unique_ptr<CMovieInfo>) override { ++moviesPlayed; }
    int GetPlayerTroopLevel(int troopId) const override {
        const auto found = playerTroopLevels.find(troopId);
        return found != playerTroopLevels.end() ? found->second : -1;
    }
    int GetExpeditionTroopLevel(int generalId) const override {
        const auto found = expeditionLevels.find(generalId);
        return found != expeditionLevels.end() ? found->second : -1;
    }
    bool GetInvasion(SBattleInvasion* out) const override {
        if (hasInvasion) *out = invasion;
        return hasInvasion;
    }
    bool HasGameController() const override { return gameController; }
    void SetRandomized() override { ++randomized; }
    bool WithdrawToWaiting(CBattleLegionInfo& legion, CBattleAreaInfo& area) override {
        if (!gameController || legion.GetFactionId() != area.GetFactionId()) return false;
        withdrawn.push_back(legion.GetId());
        area.AddSubLegion(legion.GetBattle().TakeLegion(legion.GetId()));
        return true;
    }
    bool LoadTemplate(const std::string& path, pb::BattleArgs* args) override {
        templateReads.push_back(path);
        const auto found = templates.find(path);
        if (found == templates.end()) {
            args->Clear();
            return false;
        }
        *args = found->second;
        return true;
    }
    void NotifyObservers(int event, void*) override { events.push_back(event); }
    // Legion id and text key of every speech, in order.
    std::vector<std::pair<int, std::string>> speeches;
    void ShowGeneralSpeech(CBattleLegionInfo& legion, const std::string& key) override {
        speeches.emplace_back(legion.GetId(), key);
    }
    void SetRefreshRequested() override { ++refreshRequests; }
    bool IsSkipping() const override { return skipping; }
    bool IsEmbattlePhase() const override { return embattle; }
    void OnPreparedForPlay() override { ++preparedForPlay; }
};

// Counts the redraw requests of every display it made, by kind.
class CRecordingDisplays : public IBattleDisplayFactory {
public:
    struct SCounts {
        int grids = 0;
        int areas = 0;
        int rivers = 0;
        int courses = 0;
        int buildings = 0;
    };

private:
    class CDisplay : public IBattleDisplay {
        int* m_counter;

    public:
        explicit CDisplay(int* counter) : m_counter(counter) {}
        void RequestRefresh() override { ++*m_counter; }
    };

public:
    SCounts made;
    SCounts requests;
    std::map<std::string, float> images = {{"edot1.png", 10.0f}};
    float scale = 1.0f;
    int visibleRefreshes = 0;

    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo&) override {
        ++made.grids;
        return std::make_unique<CDisplay>(&requests.grids);
    }
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo&) override {
        ++made.areas;
        return std::make_unique<CDisplay>(&requests.areas);
    }
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo&) override {
        ++made.rivers;
        return std::make_unique<CDisplay>(&requests.rivers);
    }
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo&) override {
        ++made.courses;
        return std::make_unique<CDisplay>(&requests.courses);
    }
    std::unique_ptr<IBattleDisplay> CreateBuildingDisplay(CBattleBuildingInfo&) override {
        ++made.buildings;
        return std::make_unique<CDisplay>(&requests.buildings);
    }
    bool FindImageWidth(const std::string& name, float* width) override {
        const auto found = images.find(name);
        if (found == images.end()) return false;
        *width = found->second;
        return true;
    }
    float GetDisplayScale() const override { return scale; }
    void RefreshVisibleObjects() override { ++visibleRefreshes; }
};

// A bundle folder of sealed tables written by the test; the tables are read
// into a data system of the bundle's own.
class CTableBundle : public CSealedBundle {
public:
    CDataSystem data;

    CTableBundle() : CSealedBundle("mf_battle_tables") {}
    ~CTableBundle() { data.Exit(nullptr); }

    // Seals the JSON as data/<table>Settings.json and reads it into the data system.
    void Load(const std::string& table, const std::string& json) {
        WriteTable(table, json);
        if (!ReloadTable(data, table)) ADD_FAILURE() << "no table " << table;
    }

    // Seals the XML as data/def_buffs.xml and reads it as the buff definitions.
    void LoadBuffs(const std::string& xml) {
        WriteSealed("def_buffs.xml", xml);
        data.ClearBuffSettings();
        data.LoadBuffSettings();
    }
};

// Reads the standard tables into the bundle's data system.
inline void LoadStandardTables(CTableBundle& bundle) {
    for (const auto& [table, json] : StandardBattleTables()) bundle.Load(table, json);
}

// A field of areas on a map of `cols` columns: the rectangle of cells from
// (x0, y0), w x h, cut into blocks of bw x bh cells, each block one area with
// ids from `firstArea` row by row. Every cell is plain ground.
struct SField {
    int cols = 30;
    int x0 = 0;
    int y0 = 0;
    int w = 6;
    int h = 4;
    int bw = 2;
    int bh = 2;
    int firstArea = 1;

    int AreaAt(int column, int row) const {
        const int blocksPerRow = (w + bw - 1) / bw;
        return firstArea + ((row - y0) / bh) * blocksPerRow + (column - x0) / bw;
    }
    int AreaCount() const { return ((w + bw - 1) / bw) * ((h + bh - 1) / bh); }

    void AddTo(pb::BattleArgs& args) const {
        for (int area = firstArea; area < firstArea + AreaCount(); ++area) args.add_areas()->set_id(area);
        for (int row = y0; row < y0 + h; ++row) {
            for (int column = x0; column < x0 + w; ++column) {
                pb::BattleGridArgs* cell = args.add_grids();
                cell->set_id(column + row * cols);
                cell->set_areaid(AreaAt(column, row));
                for (int terrain : {10000, 0, 0, 0}) cell->add_terrainids(terrain);
            }
        }
    }
};

inline pb::BattleArgs FieldBattle(int mapId, const SField& field) {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_mapid(mapId);
    args.set_gameseed(1234);
    args.mutable_rect()->set_x(field.x0);
    args.mutable_rect()->set_y(field.y0);
    args.mutable_rect()->set_width(field.w);
    args.mutable_rect()->set_height(field.h);
    field.AddTo(args);
    return args;
}

// "" when the texts agree, else the first line where they part, with a few
// lines around it (gtest's own diff is far too slow for records this long).
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = a.rfind('\n', at > 200 ? at - 200 : 0);
    const std::size_t start = from == std::string::npos ? 0 : from;
    return "saved:\n" + a.substr(start, 400) + "\n----- expected:\n" + b.substr(start, 400);
}

inline pb::BattleAreaArgs* FindAreaArgs(pb::BattleArgs& args, int id) {
    for (pb::BattleAreaArgs& area : *args.mutable_areas()) {
        if (area.id() == id) return &area;
    }
    return nullptr;
}

inline pb::BattleGridArgs* FindGridArgs(pb::BattleArgs& args, int id) {
    for (pb::BattleGridArgs& cell : *args.mutable_grids()) {
        if (cell.id() == id) return &cell;
    }
    return nullptr;
}

inline pb::BattleFactionArgs* AddFaction(pb::BattleArgs& args, int id, int group, bool player = false) {
    pb::BattleFactionArgs* faction = args.add_factions();
    faction->set_id(id);
    faction->set_groupid(group);
    if (player) faction->set_isplayer(true);
    return faction;
}

inline pb::BattleLegionArgs* AddLegion(pb::BattleArgs& args, int id, int area, int faction,
                                       int troop = 11101) {
    pb::BattleLegionArgs* legion = args.add_legions();
    legion->set_id(id);
    legion->set_areaid(area);
    legion->set_factionid(faction);
    legion->add_troops()->set_id(troop);
    return legion;
}

}  // namespace battletest

namespace battletest {

// A model over the standard tables, with the recording host and displays.
class BattleModelTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CTestHost m_host;
    CRecordingDisplays m_displays;
    std::unique_ptr<CBattleInfo> m_battle;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_host.data = &m_bundle.data;
    }
    void TearDown() override { m_battle.reset(); }

    CBattleInfo& Build(const pb::BattleArgs& args, bool postLoad = true) {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(args);
        if (postLoad) m_battle->PostLoad();
        return *m_battle;
    }
    pb::BattleArgs Save() const {
        pb::BattleArgs saved;
        m_battle->SaveToArgs(&saved);
        return saved;
    }
};

}  // namespace battletest

namespace battletest {

// The demo content as the build packed it: the sealed tables and the rivers,
// read once per suite, and a host that serves them.
class CPackedDemoTest : public ::testing::Test {
protected:
    static inline CDataSystem* s_data = nullptr;
    static inline CRiverDefinitions* s_rivers = nullptr;
    CTestHost m_host;
    CRecordingDisplays m_displays;

    static void SetUpTestSuite() {
        CPackedBundle::Use(CPackedBundle::GetRoot());
        s_data = new CDataSystem();
        s_data->Init(nullptr);
        s_rivers = new CRiverDefinitions();
        s_rivers->LoadFile();
    }
    static void TearDownTestSuite() {
        s_data->Exit(nullptr);
        delete s_data;
        delete s_rivers;
        s_data = nullptr;
        s_rivers = nullptr;
        CPackedBundle::Use("");
    }
    void SetUp() override {
        m_host.data = s_data;
        for (const auto& [id, river] : s_rivers->GetRivers()) m_host.rivers[id] = *river;
    }
};

}  // namespace battletest
