#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "controller/IController.h"
#include "model/IBattleHost.h"
#include "ports/IBattleView.h"

namespace Game::ProtoBuf {
class BattleArgs;
}

class CBattleAreaInfo;
class CBattleInfo;
class CDataSystem;
class CKernel;
class IBattleDisplayFactory;

// The base of the battle controllers: owns the one current battle, turns a
// battle file into it and writes it back, and serves the model's host
// services. Main thread only, except the preload's worker step, which reads
// and parses a file on the loader's worker thread and touches nothing else;
// the model itself is always built here on the main thread.
class CBattleController : public IController, public IBattleHost, public IBattleView {
public:
    // Battle files, saves and templates larger than this are refused unread.
    static constexpr std::size_t kMaxBattleFileSize = CBattleFile::kMaxFileSize;

private:
    CDataSystem* m_data = nullptr;
    IBattleDisplayFactory* m_displays = nullptr;
    std::unique_ptr<CBattleInfo> m_battle;
    // The path the current battle was read from, as LoadBattle was given it.
    std::string m_sourcePath;
    bool m_paused = false;
    bool m_needsRefresh = true;
    // The kernel that made the controller (null in tests): its variables.
    CKernel* m_kernelLink = nullptr;
    // The map rebuilds its lists of what is in view even when the view kept still.
    bool m_visibleSetDirty = false;

    bool LoadBattleFrom(const std::string& path);

protected:
    // A fresh model for the record, built completely; null when it cannot
    // be used. The current battle is not touched.
    std::unique_ptr<CBattleInfo> BuildBattle(const Game::ProtoBuf::BattleArgs& args, const std::string& path);

public:
    explicit CBattleController(CDataSystem* data, IBattleDisplayFactory* displays = nullptr);
    ~CBattleController() override;
    CBattleController(const CBattleController&) = delete;
    CBattleController& operator=(const CBattleController&) = delete;

    virtual const char* GetName() const { return "BattleController"; }
    virtual void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    // Makes the file's battle current (from the preload when it holds this
    // path); observers hear events 1 and 2. A file that cannot be read,
    // parsed or built, or that leaves no area, keeps the current battle as
    // it was and answers false.
    virtual bool LoadBattle(const std::string& path);
    // Writes the battle atomically; false (with a log line) when it fails,
    // and then the old file is left as it was.
    virtual bool SaveBattle(const std::string& path);
    virtual void OnLegionAdded(CBattleLegionInfo& /*legion*/) {}
    void OnLegionRemoved(CBattleLegionInfo& /*legion*/) override {}
    virtual bool CanEmbattleArea(const CBattleAreaInfo& area) const;

    CBattleInfo* GetBattle() const { return m_battle.get(); }
    // Replaces the current battle (the old one is destroyed).
    void SetBattle(std::unique_ptr<CBattleInfo> battle);
    CDataSystem* GetData() const { return m_data; }
    IBattleDisplayFactory* GetDisplays() const { return m_displays; }
    void SetDisplays(IBattleDisplayFactory* displays) { m_displays = displays; }
    bool NeedsRefresh() const { return m_needsRefresh; }
    void ClearNeedsRefresh() { m_needsRefresh = false; }

    // ---- Placement ----
    // Puts a legion on a free area, out of the reserve of reserveArea (else of
    // the area) when it waits there; an aid legion, a taken area, another
    // owner (with sameFactionOnly) or the legion's join filter refuse it.
    bool PlaceLegion(CBattleAreaInfo* area, CBattleLegionInfo* legion, bool sameFactionOnly,
                     CBattleAreaInfo* reserveArea = nullptr);
    // Takes a legion off the map into its area's reserve.
    bool StoreLegionInArea(CBattleLegionInfo* legion, bool sameFactionOnly);

    // ---- Paths ----
    // Sets the battle's document path and name from a file path: the text from
    // the first "battle" on, when it holds ".btlx".
    static void SetBattleDocumentPath(CBattleInfo& battle, const std::string& path);
    // The document path SetBattleDocumentPath makes of a file path; "" for a
    // path that names no battle document (a save).
    static std::string DocumentPathOf(const std::string& path);
    // Whether the current battle's document path, read as a template would
    // be, is the very file the battle was read from: a battle of the bundle,
    // not a save and not a file of the player's own outside it.
    bool IsReadFromDocument() const;
    // A path read from a save: relative, under "battle/", no "..", ".btlx".
    static bool IsBattlePath(const std::string& path);
    // Reads and parses a battle file of at most kMaxBattleFileSize bytes.
    static bool ReadBattleArgs(const std::string& path, Game::ProtoBuf::BattleArgs* args);

    // ---- Preload ----
    // What a preload request carries besides its path: two ints (the first
    // form) or a text and an int (the second).
    struct SPreloadParameters {
        int first = 0;
        int second = 0;
        bool withText = false;
        std::string text;
        int number = 0;
    };
    // Starts reading and parsing the file on the loader's worker thread; the
    // next LoadBattle of the same path takes the parsed record. A preload of
    // the same path already held or running does nothing; a record of another
    // path is dropped. False when the loader refused the request.
    static bool PreLoadBattleMT(const std::string& path, int first = 0, int second = 0);
    // The second form does nothing at all while any record is held; the text
    // is copied (null reads as empty).
    static bool PreLoadBattleMT(const std::string& path, const char* text, int number);
    // The path of the parsed record the preload holds; "" when none.
    static std::string GetPreloadedPath();
    // The parameters of the last request handed to the loader.
    static SPreloadParameters GetPreloadParameters();
    static void ClearPreload();
    // How many battle loads of this process have failed.
    static int GetFailedLoads();

    // ---- IBattleHost ----
    CDataSystem* GetDataSystem() override { return m_data; }
    // From the data system's river table; null without one.
    const SRiverSetting* FindRiverSetting(int id) const override;
    bool LoadTemplate(const std::string& path, Game::ProtoBuf::BattleArgs* args) override;
    void NotifyObservers(int event, void* data) override { IController::NotifyObservers(event, data); }
    void SetRefreshRequested() override { m_needsRefresh = true; }

    // ---- The kernel's side ----
    void SetKernel(CKernel* kernel) { m_kernelLink = kernel; }
    void SetVisibleSetDirty(bool dirty) { m_visibleSetDirty = dirty; }
    bool IsVisibleSetDirty() const { return m_visibleSetDirty; }
    CKernel* GetKernelLink() const { return m_kernelLink; }
    int GetIntVariable(const std::string& name) const override;
    void SetIntVariable(const std::string& name, int value) override;
    // The kernel's string table; the key itself without a kernel.
    std::string GetLocalText(const std::string& key) const override;
    IBattleView* GetBattleView() override { return this; }
    bool HasBattleModel() const override { return m_battle != nullptr; }
    // The layers of the map that shows the battle, while there is one.
    bool GetMapLayers(std::vector<SLayer>& layers) const override;
    int GetMapId() const override;
};
