/*
 * Gives the generals' tests short ways into a running game: its tables, its bank of generals, item
 * counts and opened screens. Game() looks up m_game on each call, so it follows a test that
 * replaces the game midway. Pointers and references taken before such a replacement must not be
 * used after it.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "generals/CSceneBarracks.h"
#include "generals/CSceneGeneralDetails.h"
#include "generals/CSceneGeneralExpItem.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"
#include "scenes/FrontFixture.h"

// The generals' screens over the demo profile of a new player, in a
// writable folder of the test's own.
class CGeneralsTest : public CFrontTest {
protected:
    CDataSystem& Data() const { return *Kernel()->GetDataSystem(); }
    CGeneralBank& Bank() const { return Game().Corps()->GetBanks().GetGeneralBank(); }
    CFrontHarness& Game() const { return *m_game; }
    CBankGeneralInfo* General(int id) const { return Bank().GetGeneral(id); }

    // Chapter 2 opens once one of its stages is open.
    void OpenChapterTwo() {
        auto* stage = Game().Entity<CEntityStage>("Stage");
        ASSERT_NE(stage, nullptr);
        // Stages 1 to 3 are recorded first, then stage 4 is unlocked; the assertion confirms that
        // this opened the chapter.
        for (const int cleared : {1, 2, 3}) stage->RecordStage(cleared, 0, 1);
        stage->UnlockStage(4);
        ASSERT_TRUE(stage->IsChapterUnlocked(2));
    }
    void SetItem(int itemId, int count) {
        Game().Corps()->GetItemStorage().SetItemCount(Data().GetItemSetting(itemId), count);
    }
    int Items(int itemId) const { return Game().Corps()->GetItemCount(itemId); }

    template <class T>
    T* OpenScreen(const char* name, const CVarSet& arguments = CVarSet()) {
        // The cast gives null if the scene did not open or is of another type, so callers test the
        // result. The wait lets the screen settle before it is used.
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        Game()->Wait(0.4f);
        return screen;
    }
    CSceneBarracks* OpenBarracks() { return OpenScreen<CSceneBarracks>(CSceneBarracks::kName); }
    CSceneGeneralDetails* OpenDetails(CBankGeneralInfo* general, int noBrowse = 0) {
        CVarSet arguments;
        // Arguments go in by place: the number first, then the general.
        CVarSet::AddInt(arguments, noBrowse);
        CVarSet::AddPointer(arguments, general);
        return OpenScreen<CSceneGeneralDetails>(CSceneGeneralDetails::kName, arguments);
    }
    CSceneGeneralExpItem* OpenExp(CBankGeneralInfo* general) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        return OpenScreen<CSceneGeneralExpItem>(CSceneGeneralExpItem::kName, arguments);
    }
    std::string TopName() const {
        return Game()->Top() != nullptr ? Game()->Top()->GetName() : std::string();
    }
    int BoxId() const { return Kernel()->GetSettings().GetInt("MsgBoxId"); }
};
