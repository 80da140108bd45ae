// The in-battle general pickers over the demo battle: a general chosen for a
// legion through the HUD's button goes to the legion, which then fights with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllScreensFixture.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "RegisterEntityCreators.h"
#include "SceneEvent.h"
#include "battle/dialogs/CSceneGeneralBattleSelect.h"
#include "command/BattleGeneralCommands.h"
#include "command/CBattleAttackCommand.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

namespace {

// The player's legion without a general, on a field beside the capital.
constexpr int kPlainLegionArea = 102;

class GeneralPickersTest : public AllScreensFixture {
protected:
    void SetUp() override {
        // The player's profile: the battle takes the player's generals from its bank.
        m_moreCreators = [](CEntityFactory& factory) {
            RegisterEntityCreators(factory);
            factory.Register<CUserSystem>("UserSystem");
            factory.Register<CUserActionSystem>("UserActionSystem");
        };
        StartWithAllScreens();
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        Controller()->AddObserver(&m_commands);
    }

    CBattleAreaInfo* Area(int id) const { return Battle()->GetArea(id); }
    std::string TopName() const {
        CSceneBase* top = m_harness->Top();
        return top != nullptr ? top->GetSceneName() : std::string();
    }
    int Pushed(int type) const {
        return static_cast<int>(std::count(CommandLog().begin(), CommandLog().end(), type));
    }
    // A tap on the area, then on the bar's button, which must be offered.
    void TapFunction(int areaId, int index) {
        TapArea(areaId);
        m_harness->Wait(0.3f);
        ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), Area(areaId));
        const std::vector<int> shown = m_hud->GetShownFunctions();
        ASSERT_NE(std::find(shown.begin(), shown.end(), index), shown.end()) << "function " << index;
        ASSERT_TRUE(m_harness->Click("btn_func_" + std::to_string(index)));
        m_harness->Wait(0.4f);
    }
    // The card of the general in the picker's list; null when it is not listed.
    CElement* CardOf(int generalId) const {
        auto* cards = dynamic_cast<CRepeater*>(m_harness->Find("rpt_generals"));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
            const CElement* head = cards->GetItem(i)->FindElement("btn_general_head");
            if (head != nullptr && head->GetTag() == generalId) return cards->GetItem(i);
        }
        return nullptr;
    }
    // A tap at the element's screen centre, through the tracker and the kernel.
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }
};

int g_selectedGeneral = 0;
void NoteSelected(CKernel*, const char*, void* data, void*) {
    g_selectedGeneral = static_cast<int>(reinterpret_cast<intptr_t>(data));
}

TEST_F(GeneralPickersTest, AGeneralChosenForALegionCommandsItAndTheLegionFightsWithIt) {
    CBattleLegionInfo* legion = Area(kPlainLegionArea)->GetLegion();
    ASSERT_NE(legion, nullptr);
    ASSERT_EQ(legion->GetGeneralInfo(), nullptr);
    TapFunction(kPlainLegionArea, 8);
    ASSERT_EQ(TopName(), CSceneGeneralBattleSelect::kName);
    auto* picker = dynamic_cast<CSceneGeneralBattleSelect*>(m_harness->Top());
    ASSERT_NE(picker, nullptr);
    Shoot("general_battle_select");
    // Every general of the player's is listed; the one leading the veterans is marked in service.
    const CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    ASSERT_EQ(picker->GetList().size(), player->GetGeneralList().size());
    int free = 0;
    for (const CBankGeneralInfo* general : picker->GetList()) {
        const CBattleFactionInfo::SGeneral* record = player->FindGeneral(general->GetGeneralId());
        ASSERT_NE(record, nullptr);
        CElement* card = CardOf(general->GetGeneralId());
        ASSERT_NE(card, nullptr) << general->GetGeneralId();
        EXPECT_EQ(card->FindElement("img_used")->IsVisible(), record->Locked) << general->GetGeneralId();
        if (!record->Locked && free == 0) free = general->GetGeneralId();
    }
    ASSERT_GT(free, 0) << "the demo player has no general free to assign";

    // A tap on the card shows its confirm button; the confirm commands the legion.
    ASSERT_TRUE(AddSceneEventSubscriber(CSceneGeneralBattleSelect::kSelectEvent, &NoteSelected, nullptr));
    g_selectedGeneral = 0;
    Tap(CardOf(free)->FindElement("btn_general_head"));
    CElement* confirm = CardOf(free)->FindElement("btn_general_recruit");
    ASSERT_TRUE(confirm->IsVisible());
    Shoot("general_battle_select_chosen");
    Tap(confirm);
    RemoveSceneEventSubscriber(CSceneGeneralBattleSelect::kSelectEvent, &NoteSelected, nullptr);
    EXPECT_EQ(g_selectedGeneral, free);
    EXPECT_EQ(Pushed(CBattleAssignGeneralCommand::kType), 1);
    m_harness->Wait(0.5f);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneGeneralBattleSelect::kName), nullptr);
    ASSERT_NE(legion->GetGeneralInfo(), nullptr);
    EXPECT_EQ(legion->GetGeneralId(), free);
    EXPECT_TRUE(player->FindGeneral(free)->Locked);

    // The legion strikes an enemy next to it, led by its new general.
    ASSERT_TRUE(BackToHud());
    m_hud->GetMap()->SetSelectedArea(nullptr);
    TapArea(kPlainLegionArea);
    m_harness->Wait(0.3f);
    CBattleAreaInfo* target = nullptr;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        const auto* display = area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
        if (target == nullptr && display != nullptr && display->IsAttackable() && area->GetLegion() != nullptr &&
            IsOnScreen(*area))
            target = area;
    }
    ASSERT_NE(target, nullptr) << "no enemy within the legion's reach";
    CBattleLegionInfo* enemy = target->GetLegion();
    const int strength = enemy->GetStrength();
    TapArea(target->GetId());
    ASSERT_TRUE(m_harness->StepUntil([this] { return Pushed(CBattleAttackCommand::kType) > 0; }, 600));
    ASSERT_TRUE(BackToHud(2400));
    EXPECT_EQ(legion->GetGeneralId(), free);
    EXPECT_TRUE(target->GetLegion() != enemy || enemy->GetStrength() < strength);
}

}  // namespace
