/*
 * Checks that equipping a general in a rogue battle moves pieces between the battle's pack and the
 * general by battle commands, leaving the player's profile alone. The fixture starts an ordinary
 * battle, switches its mode and listens for finished commands. Each test prepares one slot of a
 * general who leads a legion, opens a screen on that slot and presses its buttons. It then
 * compares three things: the general's slot, the pack and the list of finished command types. The
 * mode and the slot have to be prepared before a screen opens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CElement.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "RegisterEntityCreators.h"
#include "SceneEvent.h"
#include "battle_screens/AllScreensFixture.h"
#include "command/BattleRogueCommands.h"
#include "corps/CCorps.h"
#include "forge/CSceneEquip.h"
#include "forge/CSceneEquipInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"

// A general's equipment slot in a rogue battle: the battle's pack instead of
// the bag, the take-on (200) and take-off (201) commands instead of the
// profile, and no piece of the bank's generals offered.
namespace {

constexpr int kRogueMode = 4;

class EquipSlotRogueTest : public AllScreensFixture {
protected:
    // The types of the commands finished, each once (the HUD passes the event on again).
    std::vector<int> m_finished;
    // The last command counted, kept only to compare addresses; it is not followed, as the command
    // may be gone by then.
    const void* m_last = nullptr;

    // Static because the event system takes a plain function; the fixture comes back through the
    // user pointer given at subscription.
    static void OnFinished(CKernel*, const char*, void* data, void* user) {
        auto* self = static_cast<EquipSlotRogueTest*>(user);
        const auto* command = static_cast<const IBattleCommand*>(data);
        // The same command can arrive twice in a row, and only its first arrival is counted. This
        // lets the tests compare the whole list and so also notice an unwanted extra command.
        if (command == nullptr || command == self->m_last) return;
        self->m_last = command;
        self->m_finished.push_back(command->GetType());
    }

    void SetUp() override {
        m_moreCreators = [](CEntityFactory& factory) {
            RegisterEntityCreators(factory);
            factory.Register<CUserSystem>("UserSystem");
            factory.Register<CUserActionSystem>("UserActionSystem");
        };
        StartWithAllScreens();
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        // The mode is changed on the battle that is already loaded, so the screens opened later
        // see a rogue battle.
        Battle()->SetGameMode(kRogueMode);
        AddSceneEventSubscriber("FinishCommand", &OnFinished, this);
    }
    void TearDown() override {
        // Unsubscribed with the same function and user pointer, and before the base teardown, so
        // that no event raised while the battle is taken down reaches this fixture.
        RemoveSceneEventSubscriber("FinishCommand", &OnFinished, this);
        AllScreensFixture::TearDown();
    }

    // The first general found leading a legion on an area of the player's faction, or null. Areas
    // without a legion and legions without a general are passed over.
    CBattleGeneralInfo* LedGeneral() const {
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
            if (legion != nullptr && area->GetFaction() == Battle()->GetPlayerFaction() &&
                legion->GetGeneralInfo() != nullptr)
                return legion->GetGeneralInfo();
        }
        return nullptr;
    }
    // The arguments are read by position, general first and then slot. The general is taken as
    // CGeneralInfo, so a battle general is converted before the pointer is stored. Null comes back
    // when the opened scene is not a T.
    template <class T>
    T* OpenSlot(const char* name, CGeneralInfo* general, int slot) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        CVarSet::AddInt(arguments, slot);
        auto* screen = dynamic_cast<T*>(m_harness->Open(name, arguments));
        m_harness->Wait(0.4f);
        return screen;
    }
    // Compares addresses, so it tells whether this very piece is held and not merely one of the
    // same ID.
    bool InPack(const CEquipmentInfo* piece) const {
        for (const auto& held : Battle()->GetPack().GetEquipments())
            if (held.get() == piece) return true;
        return false;
    }
    // An element can be visible itself while a hidden parent keeps it off the screen, so both are
    // asked.
    bool Shown(const char* name) const {
        const CElement* element = m_harness->Find(name);
        return element != nullptr && element->IsVisible() && element->IsParentVisible();
    }
};

TEST_F(EquipSlotRogueTest, OnlyThePacksPiecesAreOfferedAndTheCommandsMoveThem) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(IsEquippableLegion(led->GetLegion()));
    CCorps* corps = GetCurrentCorps(Kernel());
    ASSERT_NE(corps, nullptr);
    // This general wears a piece in the same slot 0, which gives the screen something it could
    // wrongly offer.
    CBankGeneralInfo* banked = corps->GetBanks().GetGeneralBank().GetGeneral(1001);
    ASSERT_NE(banked, nullptr);
    const CEquipmentInfo* bankBlade = banked->GetEquipment(0);
    ASSERT_NE(bankBlade, nullptr);
    const size_t bagPieces = corps->GetItemStorage().GetEquipments().size();
    // With the slot empty, whatever is worn there later must have come from the take-on command.
    led->ClearEquipment(0);
    CEquipmentInfo* packed = Battle()->GetPack().CreateEquipment(Battle()->GetData(), 5221);
    ASSERT_NE(packed, nullptr);

    CSceneEquip* screen = OpenSlot<CSceneEquip>(CSceneEquip::kName, led, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetCandidates().size(), 1u) << "neither the bag's blade nor a banked general's";
    EXPECT_EQ(screen->GetCandidates()[0].piece, packed);
    ASSERT_TRUE(Shown("btn_equip"));
    ASSERT_TRUE(m_harness->Click("btn_equip"));
    m_harness->Wait(0.5f);
    ASSERT_NE(led->GetEquipment(0), nullptr);
    EXPECT_EQ(led->GetEquipment(0)->GetEquipmentId(), 5221);
    // The count falls to 0, so the piece was moved out of the pack and not copied.
    EXPECT_EQ(Battle()->GetPack().CountEquipments(5221), 0);
    EXPECT_EQ(m_finished, (std::vector<int>{CBattleTakeOnEquipmentCommand::kType}));
    // The profile is not touched.
    EXPECT_EQ(banked->GetEquipment(0), bankBlade);
    EXPECT_EQ(corps->GetItemStorage().GetEquipments().size(), bagPieces);

    // The popup takes it off through its command; Upgrade is not offered.
    ASSERT_NE(OpenSlot<CSceneEquipInfo>(CSceneEquipInfo::kName, led, 0), nullptr);
    EXPECT_FALSE(Shown("btn_upgrade"));
    ASSERT_TRUE(m_harness->Click("btn_unequip"));
    m_harness->Wait(0.5f);
    EXPECT_EQ(led->GetEquipment(0), nullptr);
    EXPECT_EQ(Battle()->GetPack().CountEquipments(5221), 1);
    EXPECT_EQ(m_finished, (std::vector<int>{CBattleTakeOnEquipmentCommand::kType,
                                            CBattleTakeOffEquipmentCommand::kType}));
    EXPECT_EQ(corps->GetItemStorage().GetEquipments().size(), bagPieces);
}

TEST_F(EquipSlotRogueTest, ALegionThatMayNotChangeEquipmentHasItsButtonsDisabled) {
    CBattleGeneralInfo* led = LedGeneral();
    ASSERT_NE(led, nullptr);
    led->ClearEquipment(0);
    CEquipmentInfo* packed = Battle()->GetPack().CreateEquipment(Battle()->GetData(), 5221);
    ASSERT_NE(packed, nullptr);
    // Locked before the screen opens, so its buttons are set up with the lock in force.
    led->GetLegion().GetProps().EquipLocked = true;
    CSceneEquip* screen = OpenSlot<CSceneEquip>(CSceneEquip::kName, led, 0);
    ASSERT_NE(screen, nullptr);
    // The pack's piece is still offered and selected, so the disabled button below is due to the
    // lock and not to an empty choice.
    ASSERT_EQ(screen->GetSelection(), 0);
    const CElement* equip = m_harness->Find("btn_equip");
    ASSERT_NE(equip, nullptr);
    EXPECT_FALSE(equip->IsEnabled());
    // Calls the handler directly, past the disabled button: the handler must refuse by itself,
    // leaving the slot empty, the piece in the pack and no command finished.
    screen->OnEquipClicked();
    EXPECT_EQ(led->GetEquipment(0), nullptr);
    EXPECT_TRUE(InPack(packed));
    EXPECT_TRUE(m_finished.empty());
}

}  // namespace
