/*
 * Runs a whole game per test and gives the castle tests short ways to drive it. SetUp calls Start,
 * which builds the game over the test's folder; the accessors reach into that game, and the
 * helpers open screens, let time pass and read elements by path. A test may call Start again
 * midway to check what was saved.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Game.pb.h"
#include "RegisterMapCreators.h"
#include "corps/CCorps.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "empire/CEntityEmpire.h"
#include "file/knFileUtils.h"
#include "image/knImage.h"
#include "scenes/FrontFixture.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"

// The castle's screens over the demo profile of a new player, in a writable
// folder of the test's own; the server's clock is noon of the first day.
class EmpireCastleTest : public ::testing::Test {
protected:
    // Declared before the game so that it is destroyed after it, and kept by Start, so a restarted
    // game finds the earlier save.
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;

    void SetUp() override { Start(); }
    void Start() {
        // The old game must be gone before the new one is constructed; assignment alone would have
        // both alive at once.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) { RegisterMapCreators(factory); });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
    }
    void TearDown() override { m_game.reset(); }

    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() const { return *m_game; }
    // The reference belongs to the current game: fetch it again after Start.
    CEntityEmpire& Empire() const { return *m_game->Entity<CEntityEmpire>(CEntityEmpire::kName); }
    CCorps& Corps() const { return *Game().Corps(); }

    // Null when the opened scene is not a T, so callers assert on the result before using it.
    template <class T = CSceneBase>
    T* OpenScreen(const char* name, const CVarSet& arguments = CVarSet()) {
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        Game()->Wait(0.3f);
        return screen;
    }
    CSceneBase* OpenConstruction(int type) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, type);
        return OpenScreen("SceneEmpireConstructBuilding", arguments);
    }
    void CloseAll() {
        Game()->GetManager()->CloseAllScenes(nullptr);
        Game()->Wait(0.3f);
    }
    // The empire as a save brings it with the castle at the level (and the
    // other buildings of a new empire).
    void SetCastleLevel(int level) {
        Game::ProtoBuf::ProgressArgs progress;
        Empire().Save(&progress);
        for (Game::ProtoBuf::EmpireBuildingArgs& building : *progress.mutable_empire()->mutable_buildings()) {
            const SEmpireBuildingSetting* castle = Empire().FindBuildingRow(1, level);
            ASSERT_NE(castle, nullptr) << level;
            // Only the entry holding the castle's current row changes: from level 1 to 5, row (1,
            // 1)'s id becomes row (1, 5)'s. The empire itself stays unchanged until Load.
            if (building.buildingid() == Empire().FindBuildingRow(1, Empire().GetBuildingLevel(1))->Id)
                building.set_buildingid(castle->Id);
        }
        Empire().Load(progress);
        ASSERT_EQ(Empire().GetBuildingLevel(1), level);
    }

    bool Shown(const std::string& path) const { return Game().IsShown(path); }
    std::string ButtonImage(const std::string& path) const {
        const auto* button = dynamic_cast<const GUI::CButton*>(Game()->Find(path));
        const knImage* image = button != nullptr ? button->GetImage(0) : nullptr;
        return image != nullptr ? image->GetName() : std::string("(none)");
    }
    bool Enabled(const std::string& path) const {
        const CElement* element = Game()->Find(path);
        return element != nullptr && element->IsEnabled();
    }
    CSceneBase* Top() const { return Game()->Top(); }
};
