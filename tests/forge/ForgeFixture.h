/*
 * Gives the forge and equipment tests short ways to the running game's tables, bag and generals,
 * and helpers that open a scene and read its grid. The accessors look everything up again on each
 * call, so they go on working after a test swaps the harness for a restart. The raw pointers they
 * return do not: a piece pointer ends with its piece or with the harness.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "builders/LocalText.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "forge/CSceneForge.h"
#include "forge/CSceneInfusion.h"
#include "forge/CSceneInfusionPropInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemStorage.h"
#include "scenes/FrontFixture.h"
#include "util/CVarSet.h"

// The forge's screens over the demo profile of a new player: blueprints
// 6201 and 6211, twelve irons (220), four infusion stones (215), the bag's
// pieces 5201 (blade, level 1), 5211 (helm) and 5231 (rune), and general
// 1001 wearing a blade at level 2 (5202).
class CForgeTest : public CFrontTest {
protected:
    CDataSystem& Data() const { return *Kernel()->GetDataSystem(); }
    CCorps& Corps() { return *Game().Corps(); }
    CItemStorage& Bag() { return Corps().GetItemStorage(); }
    CBankGeneralInfo* General(int id) { return Corps().GetBanks().GetGeneralBank().GetGeneral(id); }
    void SetItem(int itemId, int count) { Bag().SetItemCount(Data().GetItemSetting(itemId), count); }
    int Items(int itemId) { return Corps().GetItemCount(itemId); }

    // Returns the first match, still owned by the bag, or null. Worn pieces are not searched: 5202
    // gives null while general 1001 wears it.
    CEquipmentInfo* BagPiece(int equipmentId) {
        for (const auto& piece : Bag().GetEquipments()) {
            if (piece->GetEquipmentId() == equipmentId) return piece.get();
        }
        return nullptr;
    }
    // Counts the bag alone, so equipping a piece lowers the number by one.
    int CountPieces(int equipmentId) {
        int count = 0;
        for (const auto& piece : Bag().GetEquipments())
            count += piece->GetEquipmentId() == equipmentId ? 1 : 0;
        return count;
    }
    // The bag's pieces replaced by n pieces of the equipment row.
    void FillBag(int equipmentId, int n) {
        while (!Bag().GetEquipments().empty()) Bag().RemoveEquipment(Bag().GetEquipments().back().get());
        // CreateEquipment adds the piece to the bag itself, so its result can be dropped. With n
        // at 0 the bag stays empty.
        for (int i = 0; i < n; ++i) Bag().CreateEquipment(Data(), equipmentId);
    }

    template <class T>
    T* OpenScreen(const char* name, const CVarSet& arguments = CVarSet()) {
        // The cast gives null for a failed open as well as for a scene of another type. The wait
        // lets the scene settle before the test touches it.
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        Game()->Wait(0.4f);
        return screen;
    }
    CSceneForge* OpenForge() { return OpenScreen<CSceneForge>(CSceneForge::kName); }
    // The mode goes in first and the piece second; the values have no names to tell them apart.
    CSceneForge* OpenForgeOn(int mode, CEquipmentInfo* piece) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, mode);
        CVarSet::AddPointer(arguments, piece);
        return OpenScreen<CSceneForge>(CSceneForge::kName, arguments);
    }
    // The index of the piece among the forge's grid entries; -1 when absent.
    static int IndexOf(const CSceneForge& forge, const CEquipmentInfo* piece) {
        const auto& entries = forge.GetGridEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].piece == piece) return static_cast<int>(i);
        }
        return -1;
    }
    // Cells of the grid whose button is hidden: the padding.
    int EmptyCells() {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
        if (grid == nullptr) return -1;
        int empty = 0;
        for (int i = 0; i < grid->GetItemCount(); ++i) {
            const CElement* button = PublicMethod::FindChild(grid->GetItem(i), "btn_grid");
            // A cell without such a button is not counted as padding; it has to exist and be
            // hidden.
            empty += button != nullptr && !button->IsVisible() ? 1 : 0;
        }
        return empty;
    }
    // The id of the message box asked for last, as kept in the settings; tests compare it with the
    // constants of the scene that asked.
    int BoxId() const { return Kernel()->GetSettings().GetInt("MsgBoxId"); }
    std::string TopName() { return Game()->Top() != nullptr ? Game()->Top()->GetName() : std::string(); }
    // Matches a part of the name, so a folder in front of it does not matter. It looks through all
    // sounds recorded since the last ClearSounds.
    bool Played(const std::string& sound) {
        for (const std::string& played : Game()->GetSounds()) {
            if (played.find(sound) != std::string::npos) return true;
        }
        return false;
    }
};
