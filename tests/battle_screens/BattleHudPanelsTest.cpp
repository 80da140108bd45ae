/*
 * Checks the battle HUD's panels, bars and menus against the battle model on the demo battle. The
 * fixture's tests begin on an idle player turn, change the model or the selection, trigger the
 * matching refresh, event or click, and then read the widgets back by name. Commands are judged by
 * an observer that counts the types pushed since the start of the test. Several tests alter rows
 * of the kernel's own tables through const_cast and put them back before they end. The area
 * picture test needs no battle and calls a static function directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "IMapTool.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SGuiEventRecord.h"
#include "SceneHarness.h"
#include "battle/hud/CBattleHudAreaPanel.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle_screens/BattleHudFixture.h"
#include "builders/TroopPanelBuilders.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "image/CImageResource.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// A full circle in radians, the angle of a cooldown mask that covers the whole icon.
constexpr float kTurn = 6.2831855f;

// The type of every command pushed, read while the command lives.
class CPushedTypes : public IObserver {
public:
    std::vector<int> types;
    void OnNotify(int eventId, void* data) override {
        if (eventId == BattleEvent::kCommandPushed && data != nullptr)
            types.push_back(static_cast<IBattleCommand*>(data)->GetType());
    }
    int Count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

// The panels on the demo battle, from the player's first idle turn.
class BattleHudPanels : public BattleHudFixture {
protected:
    // These pointers are borrowed from the running battle and are never deleted here. They go
    // stale if the battle is left, which is why TearDown compares before it uses the controller.
    CSceneBattleGame* m_screen = nullptr;
    CBattleGameController* m_controller = nullptr;
    CBattleInfo* m_battle = nullptr;
    // Attached only after Start has reached the player's turn, so commands from the opening of the
    // battle are not counted.
    CPushedTypes m_pushed;

    void SetUp() override {
        Start();
        m_screen = m_hud;
        m_controller = Controller();
        m_battle = Battle();
        ASSERT_NE(m_controller, nullptr);
        ASSERT_NE(m_battle, nullptr);
        ASSERT_TRUE(IsPlayerTurnOpen());
        m_controller->AddObserver(&m_pushed);
    }
    void TearDown() override {
        // The observer is a member of this fixture and must be detached before it dies. The stored
        // controller is used only if the kernel still holds that same one; after a left battle the
        // pointer is compared but not followed. The base call comes last because it destroys the
        // harness.
        if (Controller() == m_controller && m_controller != nullptr) m_controller->RemoveObserver(&m_pushed);
        BattleHudFixture::TearDown();
    }

    // Screens over the battle close (the placeholders of later screens).
    // Closes every screen over the battle screen by back, built dialogs and placeholders alike.
    void CloseOverlays() {
        // The count bounds the loop if a screen does not react to back. A top screen that is
        // already closing also ends it, so back is not sent to it a second time.
        for (int i = 0; i < 8; ++i) {
            CSceneBase* top = m_harness->Top();
            if (top == nullptr || top == m_screen || top->IsClosing()) break;
            top->OnBack(Kernel());
            m_harness->Wait(0.3f);
        }
    }
    void WaitIdle() {
        // Running out of frames is not reported from here; a caller notices it through its own
        // assertions.
        m_harness->StepUntil([this] { return !m_controller->IsInputBlocked(); }, 1200);
        m_harness->Wait(0.5f);
    }
    CBattleGameMap* Map() const { return m_screen->GetMap(); }
    template <class T = CElement>
    T* Element(const char* name) const {
        // Gives null both when no element has the name and when it is of another widget type, so a
        // test's null check covers the two cases.
        return dynamic_cast<T*>(m_harness->Find(name));
    }
    // The player's first area with a legion of its own.
    CBattleAreaInfo* PlayerLegionArea() const {
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
            const CBattleLegionInfo* legion = area->GetLegion();
            if (legion != nullptr && legion->GetFaction() == m_battle->GetPlayerFaction()) return area;
        }
        return nullptr;
    }
    CBattleAreaInfo* SelectPlayerLegion() {
        CBattleAreaInfo* area = PlayerLegionArea();
        if (area == nullptr) return nullptr;
        // Selects by a real tap through camera and touch tracker rather than by setting the
        // selection. The result is null if the map did not end up with this area selected, so a
        // non-null result guarantees an area that holds a player's legion.
        TapArea(area->GetId());
        WaitIdle();
        return Map()->GetSelectedArea() == area ? area : nullptr;
    }
    std::string LabelText(const char* name) const {
        const auto* label = Element<CLabel>(name);
        // The placeholder text keeps a missing label from being mistaken for one that is merely
        // empty.
        return label != nullptr ? label->GetStringValue() : std::string("<none>");
    }
    int Pushed(int type) const { return m_pushed.Count(type); }
};

TEST_F(BattleHudPanels, TheEmbattlePhaseOffersOnlyInfoEmbattleRecallAndCapital) {
    m_controller->SetDeployPhase(true);
    const std::set<int> allowed = {12, 13, 17, 21};
    int selected = 0;
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
        Map()->SetSelectedArea(area);
        // An area the map did not take as its selection is skipped, since the bar would then show
        // the buttons of some other selection.
        if (Map()->GetSelectedArea() != area) continue;
        ++selected;
        m_screen->GetFunctionBar().Refresh();
        for (int id : m_screen->GetFunctionBar().GetShown())
            EXPECT_TRUE(allowed.count(id) > 0) << "id " << id;
    }
    // Without this the test would pass even if no area could be selected and nothing was compared.
    EXPECT_GT(selected, 0);
}

TEST_F(BattleHudPanels, TheActiveSkillShowsItsCooldown) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    CBattleLegionInfo* legion = area->GetLegion();
    // Takes whichever skill comes first in the table, so the expected angles are worked out from
    // its CD and not written as constants.
    const SSkillSetting* skill = m_battle->GetData().GetSkillTable().Map.begin()->second;
    ASSERT_NE(skill, nullptr);
    ASSERT_GE(skill->CD, 1);
    legion->GetProps().GivenSkillId = skill->Id;
    ASSERT_EQ(GetLegionSkill(*legion), skill);
    // The mask covers the share of the cooldown still left: with a CD of 5, one round left is
    // 6.2832 / 5 = 1.2566 and five left is the whole turn. A null text means the number is known
    // only at run time and is built from the cooldown.
    struct {
        int cooldown;
        float angle;
        uint32_t colour;
        const char* text;
        bool mask;
    } const rows[] = {
        {1, kTurn / static_cast<float>(skill->CD), 0xff646464u, "1", true},
        {skill->CD, kTurn, 0xff646464u, nullptr, true},
    };
    for (const auto& row : rows) {
        legion->SetGivenSkillCD(row.cooldown);
        m_screen->GetFunctionBar().Refresh();
        const auto* sector = Element<CSectorImage>("img_active_skill_mask");
        ASSERT_NE(sector, nullptr);
        EXPECT_NEAR(sector->GetRadian(), row.angle, 1e-4f) << row.cooldown;
        EXPECT_EQ(Element("img_active_skill_icon")->GetColor(), row.colour);
        EXPECT_EQ(Element("gbox_active_skill_mask")->IsVisible(), row.mask);
        EXPECT_TRUE(Element("gbox_active_skill_cd_ico")->IsVisible());
        EXPECT_EQ(LabelText("lbl_active_skill_cd"),
                  row.text != nullptr ? row.text : std::to_string(row.cooldown));
        // Button 0 must stay in the shown list while the skill cools down; it is greyed, not taken
        // away.
        const auto shown = m_screen->GetFunctionBar().GetShown();
        EXPECT_NE(std::find(shown.begin(), shown.end(), 0), shown.end());
    }
    // Ready again: the full mask goes, the icon is plain.
    legion->SetGivenSkillCD(0);
    m_screen->GetFunctionBar().Refresh();
    // At a cooldown of 0 the sector is back at a whole turn, not at an angle of 0, so the angle
    // alone cannot tell a ready skill from one that has just been used.
    EXPECT_NEAR(Element<CSectorImage>("img_active_skill_mask")->GetRadian(), kTurn, 1e-4f);
    EXPECT_EQ(Element("img_active_skill_icon")->GetColor(), 0xffffffffu);
    EXPECT_FALSE(Element("gbox_active_skill_cd_ico")->IsVisible());
    // Every skill's disc shows its picture, not an empty disc.
    for (const auto& [id, each] : m_battle->GetData().GetSkillTable().Map) {
        legion->GetProps().GivenSkillId = each->Id;
        m_screen->GetFunctionBar().Refresh();
        const auto* icon = Element<CImage>("img_active_skill_icon");
        ASSERT_NE(icon, nullptr);
        // Asks the image resource itself, because a source name can be set on the widget even
        // where no picture of that name exists.
        EXPECT_TRUE(CImageResource::GetInstance()->HasImage(icon->GetSourceName()))
            << "skill " << each->Id << " shows " << icon->GetSourceName();
    }
}

TEST_F(BattleHudPanels, StrengthRowFontAndBarFollowTheNumbers) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    CBattleLegionInfo* legion = area->GetLegion();
    ASSERT_NE(legion->GetTroop(0), nullptr);
    // The troop's row sets the maximum; this test's kernel owns its tables.
    auto* troop = const_cast<STroopSetting*>(legion->GetTroop(0)->GetSetting());
    ASSERT_NE(troop, nullptr);
    ASSERT_EQ(troop->Category, 1);
    // The row belongs to the troop's setting and not to this legion alone, so the old value is
    // kept and written back at the end.
    const int original = troop->Strength;
    struct {
        int troopStrength;
        const char* font;
    } const rows[] = {{15000, "font_text_1"}, {800, "font_text_2o"}};
    for (const auto& row : rows) {
        troop->Strength = row.troopStrength;
        const int maximum = legion->GetMaxStrength();
        // The maximum is read after the row has changed and the strength is set from it.
        // Multiplying before dividing keeps the integer result: a maximum of 800 gives 4000 / 8 =
        // 500, a label of "500/800" and a bar of 28 x 0.625 = 17.5.
        legion->SetStrength(maximum * 5 / 8);
        m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
        // This name hides the table of cases for the rest of the loop body; the loop itself is
        // unaffected because it bound the table before the first pass.
        auto* rows = Element<CRepeater>("rpt_legion_info");
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), 3);
        const CElement* first = rows->GetItem(0);
        const auto* value = dynamic_cast<const CLabel*>(first->FindElement("lbl_add_value"));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetFont(), maximum > 9999 ? "font_text_1" : "font_text_2o");
        // The check before this one ties the font to the maximum and this one ties it to the row,
        // so together they prove that each case really falls on its intended side of 9999.
        EXPECT_EQ(value->GetFont(), row.font);
        EXPECT_EQ(value->GetStringValue(), std::to_string(maximum * 5 / 8) + "/" + std::to_string(maximum));
        const CElement* bar = first->FindElement("img_hp_back");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_NEAR(bar->GetHeight(),
                    28.0f * static_cast<float>(maximum * 5 / 8) / static_cast<float>(maximum), 1e-3f);
    }
    troop->Strength = original;
}

// The day box's corner shows rain or snow; a clear sky leaves it empty
// rather than an empty frame, and the weather coming back shows it again.
TEST_F(BattleHudPanels, TheDayBoxShowsItsWeatherPictureOnlyForRainOrSnow) {
    auto* weather = Element<CImage>("img_weather");
    ASSERT_NE(weather, nullptr);
    const struct {
        int weather;
        const char* image;
    } cases[] = {{1, "ui_ico_terrain_11500.png"}, {0, ""}, {2, "ui_ico_terrain_10200.png"}, {0, ""}};
    // The rows run in order on one widget, so each starts from the picture the previous one left.
    // The clear row between rain and snow proves that the old picture is dropped and not simply
    // replaced.
    for (const auto& row : cases) {
        m_battle->SetWeather(row.weather);
        m_screen->GetTurnBar().RefreshDayWeather();
        EXPECT_EQ(weather->GetSourceName(), row.image) << row.weather;
        EXPECT_EQ(weather->IsVisible(), row.weather != 0) << row.weather;
        if (row.weather != 0) {
            // The right name is not enough: the sprite is null if no art was found for it.
            EXPECT_NE(weather->GetSprite(), nullptr) << row.image << " has no art";
        }
    }
}

TEST_F(BattleHudPanels, BuffRowsAndTheMobilityCostSizeThePanel) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    CBattleLegionInfo* legion = area->GetLegion();
    m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
    CElement* panel = Element("gbox_select_area_info");
    auto* buffs = Element<CRepeater>("rpt_buff_info");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(buffs, nullptr);
    // The legion may already carry buffs, so the counts below are compared with this starting
    // number and not with zero.
    const int before = buffs->GetItemCount();
    const float base = panel->GetHeight();
    const float rowHeight = buffs->GetItemHeight();
    ASSERT_GT(rowHeight, 0.0f);
    // Icons go four to a row.
    int added = 0;
    struct {
        int icons;
        int rows;
    } const cases[] = {{4, 1}, {5, 2}, {8, 2}};
    for (const auto& row : cases) {
        // The count carries on from case to case: the first inserts 22001 to 22004, the second
        // adds 22005 and the third adds 22006 to 22008. Those definitions must exist, as the found
        // pointer is dereferenced at once.
        for (; added < row.icons; ++added)
            ASSERT_TRUE(legion->InsertBuff(*m_battle->GetData().GetBuffDefinitions().Find(22001 + added), 0));
        m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
        ASSERT_EQ(buffs->GetItemCount(), before + row.icons);
        // The height is compared only when no buff was there before, since earlier icons share a
        // row with the new ones. With three already present, five more make eight, which is two
        // rows but only one more than at the start.
        if (before == 0) {
            EXPECT_FLOAT_EQ(panel->GetHeight() - base, static_cast<float>(row.rows) * rowHeight);
        }
    }
    // The cost row shows up to 49.
    auto* gains = Element<CRepeater>("rpt_area_add_info");
    for (int cost : {49, 50}) {
        // Adds the difference rather than the target, because the entry cost may have other parts.
        // A cost of 3 gets 46 added to reach 49, and the next pass adds 1. The assertion confirms
        // that the total landed exactly.
        area->GetProps().ExtraMarchCostMobility += cost - area->GetEntryCost();
        ASSERT_EQ(area->GetEntryCost(), cost);
        m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
        bool found = false;
        for (int i = 0; i < gains->GetItemCount(); ++i) {
            const auto* icon = dynamic_cast<const CImage*>(gains->GetItem(i)->FindElement("img_add_icon"));
            // The cost row has no fixed place among the gains, so it is found by its icon.
            found = found || (icon != nullptr && icon->GetSourceName() == "ui_ico_mobility_cost.png");
        }
        EXPECT_EQ(found, cost <= 49) << cost;
    }
}

// However many gains an area shows (a city's strength, its incomes, the
// step's cost), its legion rows and then its buffs stand below them, inside
// the panel.
TEST_F(BattleHudPanels, TheLegionRowsAndBuffsStandBelowTheGains) {
    const auto* gains = Element<CRepeater>("rpt_area_add_info");
    const auto* legions = Element<CRepeater>("rpt_legion_info");
    const auto* buffs = Element<CRepeater>("rpt_buff_info");
    const CElement* panel = Element("gbox_select_area_info");
    ASSERT_NE(gains, nullptr);
    ASSERT_NE(legions, nullptr);
    ASSERT_NE(buffs, nullptr);
    ASSERT_NE(panel, nullptr);
    // Finds the top and bottom edges of a repeater's rows on the screen. The extremes start
    // inverted so that the first row replaces both; an empty repeater would leave them at 1e9 and
    // -1e9, which is why the item counts are checked before each call.
    const auto span = [](const CRepeater* rows, float& top, float& bottom) {
        top = 1e9f;
        bottom = -1e9f;
        for (int i = 0; i < rows->GetItemCount(); ++i) {
            const SGuiRect bounds = rows->GetItem(i)->GetScreenBounds();
            top = std::min(top, bounds.y);
            bottom = std::max(bottom, bounds.y + bounds.h);
        }
    };
    // The largest number of gains met so far. The final check on it also fails if no area had both
    // gains and a legion to compare.
    int most = 0;
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
        if (area == nullptr || area->GetLegion() == nullptr) continue;
        SCOPED_TRACE("area " + std::to_string(area->GetId()));
        Map()->SetSelectedArea(area);
        m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
        // A frame runs between the refresh and the reading of the bounds, so that they are taken
        // from the panel as it stands after an update.
        m_harness->Step();
        if (gains->GetItemCount() == 0 || legions->GetItemCount() == 0) continue;
        most = std::max(most, gains->GetItemCount());
        float gainTop = 0.0f, gainBottom = 0.0f, legionTop = 0.0f, legionBottom = 0.0f;
        span(gains, gainTop, gainBottom);
        span(legions, legionTop, legionBottom);
        // Half a unit of overlap is allowed for rounding: with the gains ending at 100, legion
        // rows starting at 99.6 pass and at 99.4 fail.
        EXPECT_GE(legionTop + 0.5f, gainBottom);
        // Starts as the end of the legion rows and is overwritten by the end of the buffs when
        // there are any, so the last check is made on whichever block is lowest.
        float bottom = legionBottom;
        if (buffs->GetItemCount() > 0) {
            float buffTop = 0.0f;
            span(buffs, buffTop, bottom);
            EXPECT_GE(buffTop + 0.5f, legionBottom);
        }
        const SGuiRect frame = panel->GetScreenBounds();
        EXPECT_LE(bottom, frame.y + frame.h + 0.5f);
    }
    // A city seat's strength, incomes and cost take three rows of gains.
    EXPECT_GE(most, 5);
}

// A led legion's panel: the first buff row is the general's first fetter
// whose display is of the fetter kind; other kinds and legions without a
// general give none.
TEST_F(BattleHudPanels, TheFirstBuffRowIsTheGeneralsFetterOfTheFetterKind) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    const CBattleGeneralInfo* general = area->GetLegion()->GetGeneralInfo();
    ASSERT_NE(general, nullptr);
    std::vector<const SBuffSetting*> granted;
    // The assertion also makes the later use of the first entry valid.
    ASSERT_GT(general->GetActiveFetters(granted), 0) << "the demo's leader has a fetter";
    // The fetter's display for this test: of the fetter kind, then of another.
    auto* fetter = const_cast<SBuffSetting*>(granted.front());
    // The setting is about to point at a local display, so the old pointer has to be back in place
    // before this function returns; otherwise the table would keep an address that no longer
    // exists.
    const SBuffDisplaySetting* original = fetter->Display;
    SBuffDisplaySetting display;
    display.Icon = "ui_ico_fetter_test.png";
    fetter->Display = &display;
    auto* buffs = Element<CRepeater>("rpt_buff_info");
    ASSERT_NE(buffs, nullptr);
    // Reads the icon of the first buff row afresh on each call, since a refresh may change the
    // rows. No row, or no image in it, gives an empty string.
    const auto firstIcon = [buffs]() -> std::string {
        const CElement* row = buffs->GetItemCount() > 0 ? buffs->GetItem(0) : nullptr;
        const auto* icon =
            row != nullptr ? dynamic_cast<const CImage*>(row->FindElement("img_buff_icon")) : nullptr;
        return icon != nullptr ? icon->GetSourceName() : std::string();
    };
    for (const int kind : {PublicMethod::kBuffKindFetter, PublicMethod::kBuffKindFetter + 1}) {
        SCOPED_TRACE(kind);
        display.Type = kind;
        // The list starts with a null entry on purpose: the expected results do not contain it, so
        // the collector must clear what it is given and not append to it.
        std::vector<const SBuffSetting*> shown = {nullptr};
        PublicMethod::CollectFetterBuffDisplays(Kernel(), general, shown);
        const bool fetterKind = kind == PublicMethod::kBuffKindFetter;
        EXPECT_EQ(shown,
                  fetterKind ? std::vector<const SBuffSetting*>{fetter} : std::vector<const SBuffSetting*>{});
        m_screen->GetAreaPanel().RefreshSelectedAreaPanel();
        // Compares both ways: the test's icon must come first for the fetter kind and must not be
        // first for the neighbouring kind.
        EXPECT_EQ(firstIcon() == display.Icon, fetterKind);
    }
    // Starts filled, so an empty list afterwards proves that a null general still clears it.
    std::vector<const SBuffSetting*> none = {fetter};
    PublicMethod::CollectFetterBuffDisplays(Kernel(), nullptr, none);
    EXPECT_TRUE(none.empty());
    fetter->Display = original;
}

TEST_F(BattleHudPanels, FunctionButtonsOnAnIdlePlayerTurn) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    // A screen over the battle, and the commands pushed.
    struct {
        int index;
        const char* scene;
        int command;
    } const rows[] = {
        {6, "SceneLegionMercenary", 0},
        {17, nullptr, 62},
        {24, nullptr, 230},
        {12, "SceneLegionInfo", 0},
    };
    for (const auto& row : rows) {
        // Selected again for each row, because the previous press or the screen it opened may have
        // changed the selection.
        Map()->SetSelectedArea(area);
        ASSERT_NE(m_screen->GetFunctionBar().GetButton(row.index), nullptr);
        // Counts are compared with the value just before the press, so commands of the same type
        // from earlier rows do not matter. Rows that open a scene carry command 0 and skip the
        // count.
        const int before = row.command != 0 ? Pushed(row.command) : 0;
        // The press as the GUI raises it, whether or not this area offers the button.
        m_harness->Raise(SGuiEventRecord::kEventClick, std::string("btn_func_") + std::to_string(row.index));
        m_harness->Step();
        if (row.scene != nullptr) {
            const auto stack = m_harness->Stack();
            const bool open = std::any_of(stack.begin(), stack.end(), [&](const std::string& name) {
                // The harness may list a scene by its plain name or with a leading plus sign;
                // either counts as open.
                return name == row.scene || name == std::string("+") + row.scene;
            });
            EXPECT_TRUE(open) << row.scene;
            CloseOverlays();
        } else {
            EXPECT_EQ(Pushed(row.command), before + 1) << row.command;
        }
        WaitIdle();
    }
}

TEST_F(BattleHudPanels, FunctionZeroTwiceEntersAndLeavesTheSkillTool) {
    // The demo's skills name no troop types; this test's kernel lets its
    // legions' types cast them, and the table is put back as it was after.
    struct SRestoreTroopTypes {
        std::vector<std::pair<SSkillSetting*, std::vector<int>>> saved;
        // Runs on every way out of the test, including an assertion that returns early, and before
        // TearDown destroys the kernel whose tables it writes to.
        ~SRestoreTroopTypes() {
            for (auto& [skill, types] : saved) skill->TroopTypes = std::move(types);
        }
    } restore;
    for (const auto& entry : m_battle->GetData().GetSkillTable().Map) {
        auto* skill = const_cast<SSkillSetting*>(entry.second);
        // Every skill's types are copied here, before the search below overwrites any of them.
        restore.saved.emplace_back(skill, skill->TroopTypes);
    }
    CBattleAreaInfo* area = nullptr;
    for (CBattleAreaInfo* candidate : m_battle->GetAreaList()) {
        CBattleLegionInfo* legion = candidate->GetLegion();
        // A legion without an active troop is skipped too, because the search takes the troop
        // types from it.
        if (legion == nullptr || legion->GetFaction() != m_battle->GetPlayerFaction() ||
            legion->GetActiveTroop() == nullptr)
            continue;
        const STroopSetting* troop = legion->GetActiveTroop()->GetSetting();
        for (const auto& entry : m_battle->GetData().GetSkillTable().Map) {
            auto* skill = const_cast<SSkillSetting*>(entry.second);
            // Both types of the legion's own troop are written into the skill, so a mismatch of
            // types cannot be what leaves it without targets.
            skill->TroopTypes = {troop->TypeA, troop->TypeB};
            legion->GetProps().GivenSkillId = skill->Id;
            legion->SetGivenSkillCD(0);
            // A skill whose buffs hold by chance may find no target on the next look.
            bool always = true;
            // Sixteen looks in a row must all find a target. A skill that succeeds half the time
            // would get through with a chance of 1 in 65536, so what remains can be relied on for
            // the presses below.
            for (int i = 0; i < 16 && always; ++i) always = m_controller->HasSkillTargets(candidate);
            if (always) break;
            // Cleared after each skill that fails, so that an id above 0 after the loop means that
            // one was found.
            legion->GetProps().GivenSkillId = 0;
        }
        if (legion->GetProps().GivenSkillId > 0) {
            area = candidate;
            break;
        }
    }
    ASSERT_NE(area, nullptr) << "no player legion with a skill target";
    CBattleLegionInfo* legion = area->GetLegion();
    // Kept apart from the props because a refresh may rebuild them and lose the given skill.
    const int skillId = legion->GetProps().GivenSkillId;
    // The props are rebuilt by the buffs each refresh: the given skill is set again just before the press.
    const auto giveSkill = [legion, skillId] {
        legion->GetProps().GivenSkillId = skillId;
        legion->SetGivenSkillCD(0);
    };
    Map()->SetSelectedArea(area);
    m_harness->Step();
    giveSkill();
    ASSERT_TRUE(m_harness->Click("btn_func_0"));
    EXPECT_EQ(Map()->GetCurrentTool()->GetId(), 1010);
    EXPECT_TRUE(Element("gbox_skill_tips")->IsVisible());
    m_harness->Wait(0.5f);
    // Frames have run since the first press, so the skill is given again; the second press must
    // meet the same conditions as the first in order to act as the way out of the tool.
    giveSkill();
    ASSERT_TRUE(m_harness->Click("btn_func_0"));
    EXPECT_EQ(Map()->GetCurrentTool()->GetId(), 1000);
    EXPECT_FALSE(Element("gbox_skill_tips")->IsVisible());
}

TEST(BattleHudAreaPhoto, OnePictureOrNameRowsInPhotoOrder) {
    // Builds a row with just an id and a base id, the two fields these cases vary.
    const auto row = [](int id, int base) {
        STerrainTypeSetting type;
        type.Id = id;
        type.BaseId = base;
        return type;
    };
    const STerrainTypeSetting sole = row(14401, 14400);
    const STerrainTypeSetting plain = row(10000, 10000);
    const STerrainTypeSetting high = row(301, 300);
    const STerrainTypeSetting low = row(121, 120);
    const STerrainTypeSetting hidden = row(11000, 11000);
    // In the first case the picture is named after the base id 14400, not the row's own 14401, and
    // no names are given although other types are present. In the second, 301 comes before 121 but
    // the names come out as 121, 301. The third shows that a null entry and type 11000 add
    // nothing.
    struct {
        std::vector<const STerrainTypeSetting*> types;
        std::string photo;
        std::vector<int> names;
    } const cases[] = {
        {{&plain, &sole, &high}, "ui_area_14400.png", {}},
        {{&high, &low}, "", {121, 301}},
        {{&hidden, nullptr, &high, &low}, "", {121, 301}},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, so names from an earlier one cannot leak into the
        // comparison.
        std::vector<int> names;
        EXPECT_EQ(CBattleHudAreaPanel::PickAreaPhoto(c.types, &names), c.photo);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(BattleHudPanels, MovieCallsAreMatchedWhole) {
    // One trailing space is enough to refuse the call, and the next line shows that a difference
    // in case is as well. The third call is the accepted form.
    EXPECT_FALSE(m_screen->OnMovieInvoke("TryHandleAims() "));
    EXPECT_FALSE(m_screen->OnMovieInvoke("tryhandleaims()"));
    EXPECT_TRUE(m_screen->OnMovieInvoke("TryHandleProvinces()"));
}

TEST_F(BattleHudPanels, RoundGainsShowTheirSignInTheirColour) {
    // Starts from a value that is unlikely as a real net, so a figure left unwritten would show up
    // as a mismatch with its label.
    int nets[3] = {-1000, -1000, -1000};
    m_screen->GetTurnBar().GetRoundNetGains(&nets[0], &nets[1], &nets[2]);
    // A new round refreshes the whole HUD.
    m_screen->OnNotify(BattleEvent::kNewRound, nullptr);
    const char* const names[] = {"lbl_round_coin", "lbl_round_food", "lbl_round_tech"};
    for (int i = 0; i < 3; ++i) {
        const auto* label = Element<CLabel>(names[i]);
        ASSERT_NE(label, nullptr) << names[i];
        const int value = nets[i];
        // Only the plus has to be added, as to_string writes the minus itself: 120 becomes "+120"
        // and -35 becomes "-35".
        EXPECT_EQ(label->GetStringValue(), (value >= 0 ? "+" : "") + std::to_string(value)) << names[i];
        EXPECT_EQ(label->GetColor(), value >= 0 ? 0xff13d004u : 0xff193dd5u) << names[i];
    }
    // A net of exactly 0 is a gain.
    uint32_t colour = 0;
    EXPECT_EQ(CBattleHudTurnBar::FormatGain(0, &colour), "+0");
    EXPECT_EQ(colour, 0xff13d004u);
}

TEST_F(BattleHudPanels, RemoveBuildingOkWithoutASelectedAreaPushesNothing) {
    CBattleAreaInfo* area = SelectPlayerLegion();
    ASSERT_NE(area, nullptr);
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_func_19");
    m_harness->Step();
    // The list must not be empty before its last box is read on the next line.
    ASSERT_FALSE(m_harness->GetBoxes().empty());
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneBattleGame::kMsgBoxRemoveBuilding);
    // The selection goes before the OK.
    Map()->SetSelectedArea(nullptr);
    m_harness->Wait(0.5f);
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    m_harness->Step();
    // The OK is pressed with nothing selected, so the handler has to look at the selection at that
    // moment and not assume the one from when the box opened.
    EXPECT_EQ(Pushed(82), 0);
}

TEST_F(BattleHudPanels, TheAutoButtonKeepsOffTheFirstStages) {
    m_battle->SetGameMode(0);
    // With auto visible, stages 1 and 10 hide the button while 0 and 11 show it, which puts both
    // ends of the hidden range under test. Stage 6000001 hides it too. The last two rows repeat
    // shown stages with auto turned off, which must win over the stage.
    struct {
        int stage;
        bool autoVisible;
        bool shown;
    } const rows[] = {{0, true, true},        {1, true, false},  {10, true, false}, {11, true, true},
                      {6000001, true, false}, {0, false, false}, {11, false, false}};
    for (const auto& row : rows) {
        m_battle->SetRefStageId(row.stage);
        m_battle->SetAutoVisible(row.autoVisible);
        // The new round event is what makes the HUD read the stage and the flag again.
        m_screen->OnNotify(BattleEvent::kNewRound, nullptr);
        EXPECT_EQ(Element("btn_auto")->IsVisible(), row.shown) << row.stage << " " << row.autoVisible;
    }
}

TEST_F(BattleHudPanels, ThePlayersCoinRollsToItsNewStock) {
    CBattleFactionInfo* player = m_battle->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    const int target = player->GetCoin() + 500;
    player->SetCoin(target);
    // Directly after the change the label must still differ from the target, which proves that it
    // rolls and does not jump. With 300 coins the target is 800, and after the wait the text must
    // be exactly "800".
    EXPECT_NE(LabelText("lbl_coin"), std::to_string(target));
    m_harness->Wait(0.6f);
    EXPECT_EQ(LabelText("lbl_coin"), std::to_string(target));
}

TEST_F(BattleHudPanels, ASlideRequestWhileTheMenuMovesIsIgnored) {
    m_battle->SetGameMode(1);
    CElement* content = Element("gbox_conquest_menu_content");
    ASSERT_NE(content, nullptr);
    m_screen->GetMenus().SlideConquestMenu(true);
    // The slide places the content at its closed position at once, before any frame has run, and
    // moves it from there to 0.
    EXPECT_FLOAT_EQ(content->GetX(), -380.0f);
    m_harness->Wait(0.1f);
    // Sent while the opening slide is still under way. It must be neither obeyed nor queued, so
    // after the longer wait the menu is fully open.
    m_screen->GetMenus().SlideConquestMenu(false);
    m_harness->Wait(0.4f);
    EXPECT_TRUE(m_screen->GetMenus().IsConquestMenuOpen());
    EXPECT_FLOAT_EQ(content->GetX(), 0.0f);
    EXPECT_FALSE(Element("gbox_country_res_info")->IsVisible());
    // A horizontal scale of -1 mirrors the switch while the menu is open.
    EXPECT_FLOAT_EQ(Element("imag_conquest_menu_switch")->GetScale().x, -1.0f);
    // Closed again, the resources come back.
    m_screen->GetMenus().SlideConquestMenu(false);
    m_harness->Wait(0.4f);
    EXPECT_FALSE(m_screen->GetMenus().IsConquestMenuOpen());
    // The same request that was ignored in mid-slide works once the menu is at rest, and the
    // content ends where the opening began.
    EXPECT_FLOAT_EQ(content->GetX(), -380.0f);
    EXPECT_TRUE(Element("gbox_country_res_info")->IsVisible());
}

TEST_F(BattleHudPanels, TheRogueMenuIsAsWideAsItsRelics) {
    m_battle->SetGameMode(4);
    auto* grids = Element<CRepeater>("rpt_rogue_grids");
    CElement* content = Element("gbox_rogue_menu_content");
    ASSERT_NE(grids, nullptr);
    ASSERT_NE(content, nullptr);
    // The count has to be set before the slide, as the menu takes its width from the relics when
    // it opens.
    grids->SetItemCount(4, true);
    const float w = grids->GetItemWidth() * 4.0f;
    m_screen->GetMenus().SlideRogueMenu(true);
    // With items 60 wide, w is 240, so the content is 330 wide and starts at -250 before it slides
    // to 0.
    EXPECT_FLOAT_EQ(content->GetWidth(), w + 90.0f);
    EXPECT_FLOAT_EQ(content->GetX(), -(w + 10.0f));
    EXPECT_EQ(Element("img_rogue_menu_back")->GetDrawMode(), 6);
    m_harness->Wait(0.4f);
    EXPECT_FLOAT_EQ(content->GetX(), 0.0f);
    EXPECT_FALSE(Element("gbox_rogue_res_info")->IsVisible());
}

TEST_F(BattleHudPanels, DiplomacyRequestsUnderAutoBattle) {
    CBattleFactionInfo* current = m_battle->GetCurrentFaction();
    ASSERT_NE(current, nullptr);
    std::vector<CBattleFactionInfo*> factions;
    m_battle->GetFactions(factions);
    CBattleFactionInfo* other = nullptr;
    // Keeps the first faction that is not the current one; the rest of the loop changes nothing.
    for (CBattleFactionInfo* faction : factions)
        if (faction != nullptr && faction != current && other == nullptr) other = faction;
    ASSERT_NE(other, nullptr);
    m_controller->SetAutoMode(true);
    // Looks through the whole stack and not just the top, so a scene lying under another one still
    // counts as open.
    const auto opened = [this](const char* scene) {
        const auto stack = m_harness->Stack();
        return std::any_of(stack.begin(), stack.end(), [scene](const std::string& name) {
            return name == scene || name == std::string("+") + scene;
        });
    };
    // From no faction of the battle: dropped.
    SBattleRequirement unknown;
    unknown.SrcFactionId = 987654;
    unknown.AimFactionId = 1;
    m_screen->GetDiplomacyBar().OnRequest(&unknown);
    EXPECT_FALSE(opened("SceneDiplomacyJoinBattle"));
    EXPECT_FALSE(opened("SceneDiplomacyBeRequest"));
    // From a faction that has failed: its request goes, nothing opens.
    current->AddRequirement(other->GetId());
    // The request is recorded with the current faction before its sender is marked as failed, so
    // the check below can tell a request that was removed from one that never existed.
    other->MarkFailed();
    SBattleRequirement failed;
    failed.SrcFactionId = other->GetId();
    m_screen->GetDiplomacyBar().OnRequest(&failed);
    EXPECT_EQ(current->GetRequirements().count(other->GetId()), 0u);
    EXPECT_FALSE(opened("SceneDiplomacyBeRequest"));
    // From a living one: a request to join a war.
    other->ClearFailed();
    SBattleRequirement join;
    // The same faction is used again with its failed mark cleared, so the mark is not what decides
    // here. The aim is now set to the current faction, and the join screen must open even though
    // auto battle is on.
    join.SrcFactionId = other->GetId();
    join.AimFactionId = current->GetId();
    m_screen->GetDiplomacyBar().OnRequest(&join);
    EXPECT_TRUE(opened("SceneDiplomacyJoinBattle"));
}

}  // namespace
