/*
 * Covers the choice of a general's look and the exchange of surplus fragments for items. Both
 * groups of tests open the screens as a player would or with hand-made arguments, tap cells found
 * by their tag, and compare the marks, the profile and the item counts. A small counter subscribes
 * to a scene event for as long as it lives, which lets a test show that an action raised the event
 * once or not at all. Restarts check that a worn look and a finished exchange are kept.
 */
#include "SceneEvent.h"
#include "generals/CSceneGeneralFragmentExchange.h"
#include "generals/CSceneGeneralSkinSelect.h"
#include "generals/GeneralsFixture.h"
#include "widgets/CRepeater.h"

namespace {

// Counts the raises of one scene event while it lives.
class CEventCounter {
    // The counter's own copy of the name, so that the destructor unsubscribes by the same name
    // whatever became of the caller's string.
    std::string m_name;

    // Static because the subscription takes a plain function pointer; the counter itself comes
    // back through the user argument.
    static void OnEvent(CKernel*, const char*, void* data, void* user) {
        auto* self = static_cast<CEventCounter*>(user);
        ++self->count;
        // The raw pointer of the latest raise. The counter does not own it, so it is to be read
        // only while its object lives.
        self->last = data;
    }

public:
    int count = 0;
    void* last = nullptr;
    // The counter's address is what gets subscribed, so the object has to stay where it is until
    // its destructor removes the same name, function and address.
    explicit CEventCounter(const char* name) : m_name(name) { AddSceneEventSubscriber(name, OnEvent, this); }
    ~CEventCounter() { RemoveSceneEventSubscriber(m_name.c_str(), OnEvent, this); }
    // A copy would hold a count but have no subscription under its own address.
    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;
};

class GeneralLooksTest : public CGeneralsTest {
protected:
    // The looks as the player reaches them: the details' looks button.
    CSceneGeneralSkinSelect* OpenLooksFromDetails(int generalId) {
        // The button is pressed only if the details opened; otherwise the helper gives null and
        // the calling test stops.
        if (OpenDetails(General(generalId)) == nullptr || !Game().Press("btn_skin_select")) return nullptr;
        return dynamic_cast<CSceneGeneralSkinSelect*>(Game()->Top());
    }
    // Looks through the named list for the cell whose button has the tag, and gives the cell and
    // not the button, since the marks lie beside it. Null covers both a missing list and a missing
    // tag.
    CElement* Cell(const char* list, const char* button, int tag) const {
        auto* cells = dynamic_cast<CRepeater*>(Game()->Find(list));
        for (int i = 0; cells != nullptr && i < cells->GetItemCount(); ++i) {
            CElement* target = cells->GetItem(i)->FindElement(button);
            if (target != nullptr && target->GetTag() == tag) return cells->GetItem(i);
        }
        return nullptr;
    }
    // A touch on the cell's button, as the player taps it.
    void Tap(const char* list, const char* button, int tag) {
        // The cell is looked up anew for every tap, so no pointer is kept from one tap to the
        // next.
        CElement* cell = Cell(list, button, tag);
        ASSERT_NE(cell, nullptr) << tag;
        const SGuiRect at = cell->FindElement(button)->GetScreenBounds();
        Game()->Touch(1, kTouchBegan, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
        Game()->Touch(1, kTouchEnded, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
        Game()->Wait(0.4f);
    }
    // False also when the cell or its mark is missing, so a false result alone does not prove that
    // the look is in the strip.
    bool WornMark(int lookId) const {
        const CElement* cell = Cell("rpt_skin", "btn_general_head", lookId);
        const CElement* mark = cell != nullptr ? cell->FindElement("img_skin_used") : nullptr;
        return mark != nullptr && mark->IsVisible();
    }
    std::string TipText() const { return Game().TextOf("lbl_name"); }
};

using FragmentExchangeTest = GeneralLooksTest;

TEST_F(GeneralLooksTest, TheStripHoldsTheOwnLookAndEachSkinAndWidensFromFiveCells) {
    struct SCase {
        int general;
        std::vector<int> cells;
        float width;
    };
    // Width 0 stands for a form that is as wide as its cells plus kSideRoom. Four cells keep the
    // fixed narrow width; the fifth makes the form grow.
    const SCase cases[] = {{1002, {1002, 10021, 10022, 10023}, CSceneGeneralSkinSelect::kNarrowWidth},
                           {1001, {1001, 10011, 10012, 10013, 10014}, 0.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.general);
        CSceneGeneralSkinSelect* looks = OpenLooksFromDetails(c.general);
        ASSERT_NE(looks, nullptr);
        std::vector<int> ids;
        for (const SGeneralSetting* row : looks->GetRows()) ids.push_back(row->Id);
        EXPECT_EQ(ids, c.cells);
        auto* strip = dynamic_cast<CRepeater*>(Game()->Find("rpt_skin"));
        ASSERT_NE(strip, nullptr);
        const float cells = strip->GetItemWidth() * static_cast<float>(c.cells.size());
        EXPECT_FLOAT_EQ(Game()->Find("gbox_border")->GetWidth(), cells);
        EXPECT_FLOAT_EQ(looks->GetForm()->GetWidth(),
                        c.width > 0.0f ? c.width : cells + CSceneGeneralSkinSelect::kSideRoom);
        // The own look is worn at first.
        EXPECT_TRUE(WornMark(c.general));
        // The strip lies over the details, and both are removed because the next case opens the
        // details again for another general.
        Game()->GetManager()->RemoveScene(CSceneGeneralSkinSelect::kName);
        Game()->GetManager()->RemoveScene(CSceneGeneralDetails::kName);
        Game()->Wait(0.3f);
    }
}

TEST_F(GeneralLooksTest, AnUnownedSkinTellsWhereItComesFromByItsSkinNameOrElseItsName) {
    ASSERT_NE(OpenLooksFromDetails(1001), nullptr);
    CEventCounter changed("SceneEvent_BankGeneralChangedSkin");
    struct SCase {
        int skin;
        std::string name;
    };
    // 10012 has a skin name of its own. 10014 has none, so the tip falls back to the general's
    // name.
    const SCase cases[] = {{10012, Game().Local("skin_name_10012")}, {10014, "Aldren Voss"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.skin);
        Tap("rpt_skin", "btn_general_head", c.skin);
        ASSERT_EQ(TopName(), "SceneTip");
        const std::string tip = TipText();
        EXPECT_NE(tip.find(c.name), std::string::npos) << tip;
        EXPECT_NE(tip.find(Game().Local(PublicMethod::Format("general_skin_source_%d", c.skin))),
                  std::string::npos)
            << tip;
        Game()->GetManager()->RemoveScene("SceneTip");
        Game()->Wait(0.3f);
    }
    // Skin 0 stands for the own look. The tip is all that happens: nothing is worn and no event is
    // raised.
    EXPECT_EQ(General(1001)->GetSkin(), 0);
    EXPECT_EQ(changed.count, 0);
}

TEST_F(GeneralLooksTest, AnOwnedSkinIsWornOnceAndTheWornLookRaisesNothingAndItLastsARestart) {
    ASSERT_NE(OpenLooksFromDetails(1001), nullptr);
    CEventCounter changed("SceneEvent_BankGeneralChangedSkin");
    Tap("rpt_skin", "btn_general_head", 10011);
    EXPECT_EQ(General(1001)->GetSkin(), 10011);
    EXPECT_EQ(changed.count, 1);
    // This event carries the bank's general, unlike the preview's event, which carries a table
    // row.
    EXPECT_EQ(changed.last, General(1001));
    EXPECT_TRUE(WornMark(10011));
    EXPECT_FALSE(WornMark(1001));
    // The worn look again: nothing.
    Tap("rpt_skin", "btn_general_head", 10011);
    // The count stays at 1 from the first tap, so subscribers are not told of a change that did
    // not happen.
    EXPECT_EQ(changed.count, 1);
    EXPECT_NE(TopName(), "SceneTip");
    // The details under the strip show the look's head.
    m_game.reset();
    // The test calls no save itself before the restart, so the look has to reach the profile
    // without its help.
    m_game = std::make_unique<CFrontHarness>();
    ASSERT_NE(General(1001), nullptr);
    EXPECT_EQ(General(1001)->GetSkin(), 10011);
    ASSERT_NE(OpenLooksFromDetails(1001), nullptr);
    EXPECT_TRUE(WornMark(10011));
    // Back to the own look.
    CEventCounter again("SceneEvent_BankGeneralChangedSkin");
    // The own look has the general's id as its tag, but it is stored as 0 and not as 1001.
    Tap("rpt_skin", "btn_general_head", 1001);
    EXPECT_EQ(General(1001)->GetSkin(), 0);
    EXPECT_EQ(again.count, 1);
}

TEST_F(GeneralLooksTest, ALockedGeneralKeepsItsLook) {
    General(1001)->SetLocked(true);
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    CVarSet::AddPointer(arguments, General(1001));
    // Opened with its arguments, mode 0 and the bank's general, and not through the details.
    ASSERT_NE(OpenScreen<CSceneGeneralSkinSelect>(CSceneGeneralSkinSelect::kName, arguments), nullptr);
    CEventCounter changed("SceneEvent_BankGeneralChangedSkin");
    Tap("rpt_skin", "btn_general_head", 10011);
    // 10011 is a skin this general could otherwise wear, so it is the lock that keeps the look,
    // and it does so without an event.
    EXPECT_EQ(General(1001)->GetSkin(), 0);
    EXPECT_EQ(changed.count, 0);
}

TEST_F(GeneralLooksTest, PreviewTriesEveryLookOfTheBaseAndRaisesTheTriedRow) {
    const SGeneralSetting* skin = Data().GetGeneralTable().Map.at(10012);
    CVarSet arguments;
    CVarSet::AddInt(arguments, CSceneGeneralSkinSelect::kPreviewMode);
    // Preview takes a table row where the other mode takes a bank general. The row given here is a
    // skin's, and the strip still shows all five looks of its base general, with this one marked.
    CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(skin));
    CSceneGeneralSkinSelect* looks =
        OpenScreen<CSceneGeneralSkinSelect>(CSceneGeneralSkinSelect::kName, arguments);
    ASSERT_NE(looks, nullptr);
    EXPECT_EQ(looks->GetRows().size(), 5u);
    EXPECT_TRUE(WornMark(10012));
    CEventCounter tried("SceneEvent_GeneralTestSkin");
    Tap("rpt_skin", "btn_general_head", 10013);
    EXPECT_EQ(tried.count, 1);
    EXPECT_EQ(static_cast<SGeneralSetting*>(tried.last)->Id, 10013);
    EXPECT_TRUE(WornMark(10013));
    Tap("rpt_skin", "btn_general_head", 10013);
    // The tried look is now the marked one, so a second tap raises nothing.
    EXPECT_EQ(tried.count, 1);
    // Nothing of the profile changes.
    EXPECT_EQ(General(1001)->GetSkin(), 0);
}

TEST_F(GeneralLooksTest, TooFewArgumentsLeaveTheStripEmpty) {
    CSceneGeneralSkinSelect* looks = OpenScreen<CSceneGeneralSkinSelect>(CSceneGeneralSkinSelect::kName);
    ASSERT_NE(looks, nullptr);
    // Without a mode and a general there is nothing to list; the screen still opens, with an empty
    // strip.
    EXPECT_TRUE(looks->GetRows().empty());
}

// The demo's two fragment generals at the last title (3001: 30 held; 2002: 25 held).
class CTopTitles {
public:
    static void Raise(CGeneralBank& bank, std::initializer_list<int> ids, int title) {
        // Each id has to be a general the bank holds, because the result is used directly.
        for (const int id : ids) bank.GetGeneral(id)->SetTitleId(title);
    }
};

TEST_F(FragmentExchangeTest, OnlyGeneralsAtTheLastTitleWithFragmentsAreListed) {
    struct SCase {
        const char* what;
        int title3001;
        int title2002;
        int held2002;
        std::vector<int> listed;
    };
    const SCase cases[] = {
        {"both at the top, quality 4 first", 5, 5, 25, {3001, 2002}},
        {"one title below the top is not listed", 5, 4, 25, {3001}},
        {"no fragment held", 5, 5, 0, {3001}},
        {"none at the top", 4, 1, 25, {}},
    };
    // General 1001's item is the medal, no fragment: never traded.
    General(1001)->SetTitleId(5);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same profile runs through all cases, so each one sets both titles and the held count
        // again.
        General(3001)->SetTitleId(c.title3001);
        General(2002)->SetTitleId(c.title2002);
        SetItem(2002, c.held2002);
        auto* exchange = OpenScreen<CSceneGeneralFragmentExchange>(CSceneGeneralFragmentExchange::kName);
        ASSERT_NE(exchange, nullptr);
        EXPECT_EQ(exchange->GetListed(), c.listed);
        EXPECT_EQ(Game().IsShown("lbl_empty"), c.listed.empty());
        Game()->GetManager()->RemoveScene(CSceneGeneralFragmentExchange::kName);
        Game()->Wait(0.3f);
    }
}

TEST_F(FragmentExchangeTest, SharedItemsAreSummedAndTheHoldingLimitOrAnEmptyChoiceDisables) {
    CTopTitles::Raise(Bank(), {3001, 2002}, 5);
    auto* exchange = OpenScreen<CSceneGeneralFragmentExchange>(CSceneGeneralFragmentExchange::kName);
    ASSERT_NE(exchange, nullptr);
    const CElement* button = Game()->Find("btn_exchange");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    Tap("rpt_items", "btn_item", 2002);
    // Each of the 25 fragments of 2002 gives one stone and two soul points: 25 of item 215 and 50
    // of item 1004.
    EXPECT_EQ(exchange->GetPreview(), (std::map<int, int>{{215, 25}, {1004, 50}}));
    EXPECT_TRUE(button->IsEnabled());
    // Adds 3001 to the choice, with 30 fragments: 30 * 2 = 60 iron, and 30 * 3 + 25 * 2 = 140 soul
    // points summed into one entry.
    ASSERT_TRUE(Game().Press("btn_select_all"));
    // 3001 gives 3 soul points and 2 iron a fragment; 2002 2 soul points and a stone.
    EXPECT_EQ(exchange->GetPreview(), (std::map<int, int>{{215, 25}, {220, 60}, {1004, 140}}));
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_get_item"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 3);
    // The rows follow the item ids upwards, as the preview map does, so the soul points come
    // third.
    EXPECT_EQ(rows->GetItem(2)->FindElement("btn_get_item")->GetTag(), 1004);
    EXPECT_EQ(rows->GetItem(2)->FindElement("lbl_get_item_count")->GetText(), "140");
    // A second tap takes the general out again.
    Tap("rpt_items", "btn_item", 3001);
    EXPECT_EQ(exchange->GetSelection(), (std::set<int>{2002}));
    Tap("rpt_items", "btn_item", 3001);
    // 60 more iron over 940 held passes its 999.
    SetItem(220, 940);
    // Taken out and put back, so that the button is worked out again for the new iron count while
    // the choice stays the same.
    Tap("rpt_items", "btn_item", 3001);
    Tap("rpt_items", "btn_item", 3001);
    EXPECT_FALSE(button->IsEnabled());
    // 939 + 60 is exactly 999, and a holding that just reaches the limit is still allowed.
    SetItem(220, 939);
    Tap("rpt_items", "btn_item", 3001);
    Tap("rpt_items", "btn_item", 3001);
    EXPECT_TRUE(button->IsEnabled());
}

TEST_F(FragmentExchangeTest, TheConfirmedExchangeTakesEveryFragmentGrantsTheItemsAndLastsARestart) {
    CTopTitles::Raise(Bank(), {3001, 2002}, 5);
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    // The way in: the fragment button of a general at the last title.
    barracks->Select(3001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    auto* exchange = dynamic_cast<CSceneGeneralFragmentExchange*>(Game()->Top());
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(Game().Press("btn_select_all"));
    // Read just before the exchange, so the checks below compare what was gained and do not depend
    // on what the demo holds.
    const int souls = Items(1004);
    const int iron = Items(220);
    const int stones = Items(215);
    CEventCounter exchanged(CSceneGeneralFragmentExchange::kExchangedEvent);
    ASSERT_TRUE(Game().Press("btn_exchange"));
    ASSERT_EQ(TopName(), "SceneMessageBox");
    EXPECT_EQ(BoxId(), CSceneGeneralFragmentExchange::kConfirmBox);
    const std::string asked = Game().TextOf("lbl_info");
    EXPECT_NE(asked.find("140"), std::string::npos) << asked;
    EXPECT_EQ(Items(3001), 30) << "nothing is traded before the answer";
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Items(3001), 0);
    EXPECT_EQ(Items(2002), 0);
    EXPECT_EQ(Items(1004), souls + 140);
    EXPECT_EQ(Items(220), iron + 60);
    EXPECT_EQ(Items(215), stones + 25);
    // One event for the whole exchange, although two generals were traded.
    EXPECT_EQ(exchanged.count, 1);
    // With no fragments left neither general qualifies any more, so the list and the choice empty
    // themselves and the button goes back to disabled.
    EXPECT_TRUE(exchange->GetListed().empty());
    EXPECT_TRUE(exchange->GetSelection().empty());
    EXPECT_FALSE(Game()->Find("btn_exchange")->IsEnabled());
    m_game.reset();
    // The exchange pointer died with the first game; from here on only the item counts are read,
    // through the new harness.
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(Items(3001), 0);
    EXPECT_EQ(Items(1004), souls + 140);
}

TEST_F(FragmentExchangeTest, ACancelledBoxTradesNothing) {
    CTopTitles::Raise(Bank(), {3001}, 5);
    ASSERT_NE(OpenScreen<CSceneGeneralFragmentExchange>(CSceneGeneralFragmentExchange::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_select_all"));
    ASSERT_TRUE(Game().Press("btn_exchange"));
    ASSERT_EQ(TopName(), "SceneMessageBox");
    ASSERT_TRUE(Game().Press("btn_cancel"));
    // The fragments are taken on the answer and not on opening the box, so cancelling leaves all
    // 30.
    EXPECT_EQ(Items(3001), 30);
}

}  // namespace
