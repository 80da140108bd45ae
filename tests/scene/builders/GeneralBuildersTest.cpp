/*
 * Fills general cards, detail panels and sort menus on demo forms and checks the images, tags,
 * texts and order that come out. Owned generals are created through Own and then changed with
 * setters, and a fill has to run again before such a change shows in the form. The sorting tests
 * need no form: they compare id lists, with the property values noted beside each general. Tags
 * matter throughout, as the cards and buttons carry their general, element or option id in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "CGuiManager.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralSort.h"
#include "data/TroopTables.h"
#include "defs/SSkeletonSetting.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

// The text a label shows for the key: the string table's, or the key itself.
inline std::string Shown(const std::string& key) {
    // Without a string table the key stands for itself, so the expected text matches in both
    // setups.
    const auto* table = CGuiManager::GetTextTable();
    return table != nullptr ? std::string(table->GetString(key.c_str())) : key;
}


std::string ImageOf(const CElement* element) {
    const auto* image = dynamic_cast<const CImage*>(element);
    return image != nullptr ? image->GetSourceName() : "<none>";
}

std::vector<std::string> Stars(const CElement* card) {
    std::vector<std::string> stars;
    // Reads the star pictures from left to right, one entry per repeater item. A card without the
    // list gives an empty vector, which cannot equal the six-entry expectations.
    const auto* list = dynamic_cast<const CRepeater*>(card->FindElement("rpt_title"));
    if (list == nullptr) return stars;
    for (int i = 0; i < list->GetItemCount(); ++i)
        stars.push_back(ImageOf(list->GetItem(i)->FindElement("img_title_star")));
    return stars;
}

std::vector<int> Ids(const std::vector<CBankGeneralInfo*>& generals) {
    // Dereferences each entry, so the list must be free of null pointers. SortGenerals removes
    // them, which is why a list that held one can be passed here afterwards.
    std::vector<int> ids;
    for (const CBankGeneralInfo* general : generals) ids.push_back(general->GetGeneralId());
    return ids;
}

}  // namespace

TEST_F(BuilderTest, TitleStarsAreSixFullOrEmpty) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* card = harness->Find("gbox_general_card");
    ASSERT_NE(card, nullptr);
    const std::vector<std::string> empty(6, "ui_ico_star_1.png");
    const std::vector<std::string> full(6, "ui_ico_star.png");
    // The list has six stars whatever the title is; the title decides how many are full. Title 0
    // gives six empty ones and title 9 is capped at six full ones.
    ShowTitleStars(card->FindElement("rpt_title"), 0);
    EXPECT_EQ(Stars(card), empty);
    ShowTitleStars(card->FindElement("rpt_title"), 9);
    EXPECT_EQ(Stars(card), full);
    ShowTitleStars(card->FindElement("rpt_title"), 2);
    // With title 2, indexes 0 and 1 are full, so these two lines check both sides of the boundary.
    EXPECT_EQ(Stars(card)[1], "ui_ico_star.png");
    EXPECT_EQ(Stars(card)[2], "ui_ico_star_1.png");
}

TEST_F(BuilderTest, GeneralCardsShowTheLookOfASkinOverTheBaseQuality) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* card = harness->Find("gbox_general_card");
    ASSERT_NE(card, nullptr);

    // A row the player does not own.
    FillGeneralCardByGeneralId(kernel, card, 7);
    // The id is written to the card and to its head button, so a click on either can be traced to
    // the general.
    EXPECT_EQ(card->GetTag(), 7);
    EXPECT_EQ(card->FindElement("btn_general_head")->GetTag(), 7);
    EXPECT_EQ(ImageOf(card->FindElement("img_quality")), "general_quality_2.png");
    EXPECT_EQ(ImageOf(card->FindElement("img_head_photo")), "image/mediumheads/g7.png");
    EXPECT_EQ(card->FindElement("lbl_level")->GetText(), "3");
    EXPECT_EQ(Stars(card)[1], "ui_ico_star.png");

    // An owned general wearing the skin 13: skin head and name, base quality and id.
    CBankGeneralInfo* owned = Own(12);
    ASSERT_NE(owned, nullptr);
    // Skin 13 changes the picture and the name, but the tag must remain 12, the id of the general
    // that wears it.
    owned->SetSkin(13);
    owned->SetLevel(4);
    FillGeneralCardByGeneralId(kernel, card, 12);
    EXPECT_EQ(card->GetTag(), 12);
    EXPECT_EQ(ImageOf(card->FindElement("img_quality")), "general_quality_3.png");
    EXPECT_EQ(ImageOf(card->FindElement("img_head_photo")), "image/mediumheads/g12_skin.png");
    EXPECT_EQ(card->FindElement("lbl_name")->GetText(), "gen_twelve_skin");
    EXPECT_EQ(card->FindElement("lbl_level")->GetText(), "4");
    EXPECT_FALSE(card->FindElement("icon_skin")->IsVisible());

    // A removed general counts as not owned: the row's card.
    owned->SetLocked(true);
    FillGeneralCardByGeneralId(kernel, card, 12);
    // The skin's picture g12_skin.png has to be gone as well, since it belonged to the owned
    // general and not to the table row.
    EXPECT_EQ(ImageOf(card->FindElement("img_head_photo")), "image/mediumheads/g12.png");
    // An unknown id leaves the card as it was.
    FillGeneralCardByGeneralId(kernel, card, 999);
    // Tag 12 is left from the fill before, which shows that the lookup of 999 failed before
    // anything was written to the card.
    EXPECT_EQ(card->GetTag(), 12);

    // Table text that is not a plain name loads no file.
    FillGeneralCardById(kernel, card, 31);
    EXPECT_EQ(ImageOf(card->FindElement("img_head_photo")), "");
    // A name with a path part, relative or absolute, gives an empty file name, so table text
    // cannot lead out of the picture folders.
    EXPECT_EQ(GeneralPhotoFile("../x"), "");
    EXPECT_EQ(GeneralHeadFile("/abs"), "");
    // The tables may name the picture with its ".png" or without: one suffix either way.
    EXPECT_EQ(GeneralPhotoFile("general_1001.png"), "image/generalphotos/general_1001.png");
    EXPECT_EQ(GeneralPhotoFile("general_1001"), "image/generalphotos/general_1001.png");
    EXPECT_EQ(GeneralHeadFile("g12.png"), "image/mediumheads/g12.png");

    ClearGeneralCard(card);
    // A cleared card has tag 0 and an empty level text, so the card can be reused without showing
    // the previous general.
    EXPECT_EQ(card->GetTag(), 0);
    EXPECT_EQ(card->FindElement("lbl_level")->GetText(), "");
}

TEST_F(BuilderTest, ExperienceBarFillsToTheNextLevelAndReadsMaxAtTheTop) {
    CBankGeneralInfo* general = Own(12);
    ASSERT_NE(general, nullptr);
    // The text shows the experience gained within the current level. At level 2 a total of 100 has
    // been used up by level 1, so it reads "0/100". The mask is 310 wide when full: 50 of 100
    // gives 155, and 150 of 100 is capped at 310.
    const struct {
        int level;
        int totalExp;
        const char* text;
        float width;
    } cases[] = {
        {1, 150, "150/100", 310.0f},
        {1, 50, "50/100", 155.0f},
        {2, 100, "0/100", 0.0f},
        {5, 900, "Max", 310.0f},
    };
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_general_detail");
    ASSERT_NE(panel, nullptr);
    for (const auto& c : cases) {
        general->SetLevel(c.level);
        general->SetTotalExp(c.totalExp);
        // The bar is shown on the same panel for each case, so a width left over from the case
        // before would be noticed.
        ShowGeneralExpBar(panel, general);
        EXPECT_EQ(panel->FindElement("lbl_cur_exp")->GetText(), c.text) << c.totalExp;
        EXPECT_FLOAT_EQ(panel->FindElement("gbox_exp_mask")->GetWidth(), c.width) << c.totalExp;
    }

    // The animated bar runs a width tween and ends at the target.
    general->SetLevel(1);
    general->SetTotalExp(50);
    // The loop above ended with a full bar of 310. Starting from 0 makes sure that the 155 at the
    // end comes from the animation.
    panel->FindElement("gbox_exp_mask")->SetWidth(0.0f);
    AnimateGeneralExpBar(kernel, panel, 0, general);
    // The wait has to be longer than the tween, because the width is compared with the final value
    // and not with one on the way.
    harness->Wait(0.5f);
    EXPECT_FLOAT_EQ(panel->FindElement("gbox_exp_mask")->GetWidth(), 155.0f);
}

TEST_F(BuilderTest, DetailPanelShowsFitTroopElementAndBody) {
    CBankGeneralInfo* general = Own(12);
    ASSERT_NE(general, nullptr);
    // The element starts inactive, so the first fill must draw its icon in grey. The icon is still
    // chosen by the element number 2, active or not.
    general->SetElementActive(false);
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_general_detail");
    ASSERT_NE(panel, nullptr);
    FillGeneralDetailPanel(kernel, panel, general, true, nullptr);
    CElement* fit = panel->FindElement("btn_general_fit_troop");
    EXPECT_TRUE(fit->IsVisible());
    // The tags hold the numbers behind the pictures: 3 for the fitting troop and, on the button
    // below, 2 for the element.
    EXPECT_EQ(fit->GetTag(), 3);
    EXPECT_TRUE(panel->FindElement("btn_ele")->IsVisible());
    EXPECT_EQ(panel->FindElement("btn_ele")->GetTag(), 2);
    auto* element = dynamic_cast<CImage*>(panel->FindElement("img_ele"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetSourceName(), "ui_ico_element_big_2.png");
    EXPECT_TRUE(element->IsGray());
    EXPECT_TRUE(panel->FindElement("img_general_body_photo")->IsVisible());
    EXPECT_EQ(ImageOf(panel->FindElement("img_general_body_photo")), "image/generalphotos/g12.png");
    // Changing the flag alone does not touch the form; the second fill turns the grey off. The
    // element pointer from the first fill is used again here, since the panel is filled in place.
    general->SetElementActive(true);
    FillGeneralDetailPanel(kernel, panel, general, false, nullptr);
    EXPECT_FALSE(element->IsGray());
}

// A general whose picture is a skeleton shows it, and the caller hears when
// it has loaded; the photo stays hidden.
TEST_F(BuilderTest, ABodyWithASkeletonLoadsItAndTellsTheCaller) {
    // The test needs a skeleton setting called "flag", because the general's Icon is compared with
    // such names to choose between skeleton and photo.
    ASSERT_NE(kernel->GetDataSystem()->FindSkeletonSetting("flag"), nullptr);
    SGeneralSetting general;
    general.Id = 99;
    general.Icon = "flag";
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_general_detail");
    ASSERT_NE(panel, nullptr);
    // The callback stores into this local through a reference, so the variable has to live until
    // the loading has finished. The general on the stack also lasts to the end of the test.
    CSkeletonAnimation* loaded = nullptr;
    ShowGeneralBodyImage(kernel, panel, &general,
                         [&loaded](CSkeletonAnimation* element) { loaded = element; });
    auto* body = dynamic_cast<CSkeletonAnimation*>(panel->FindElement("skel_general"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsVisible());
    EXPECT_FALSE(panel->FindElement("img_general_body_photo")->IsVisible());
    // The file name and the visibility are set at once, while the drawable comes later. That is
    // why the load is awaited before GetDrawable is checked.
    EXPECT_FALSE(body->GetSkeletonFile().empty());
    // Steps the harness up to 120 times until the callback has run, and checks that it received
    // the very element found on the panel.
    EXPECT_TRUE(harness->StepUntil([&] { return loaded == body; }, 120));
    EXPECT_NE(body->GetDrawable(), nullptr);
}

// The selection marks show and play the selection effect; hidden, they stop showing.
TEST_F(BuilderTest, TheSelectionEffectPlaysInBothMarks) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* card = harness->Find("gbox_general_card");
    ASSERT_NE(card, nullptr);
    ShowGeneralSelectEffect(kernel, card, true);
    // Both marks are checked by name, and SCOPED_TRACE tells which of them failed.
    for (const char* name : {"skel_head_sel_1", "skel_head_sel_2"}) {
        SCOPED_TRACE(name);
        auto* mark = dynamic_cast<CSkeletonAnimation*>(card->FindElement(name));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->IsVisible());
        EXPECT_FALSE(mark->GetSkeletonFile().empty());
    }
    ShowGeneralSelectEffect(kernel, card, false);
    EXPECT_FALSE(card->FindElement("skel_head_sel_1")->IsVisible());
    EXPECT_FALSE(card->FindElement("skel_head_sel_2")->IsVisible());
}

TEST_F(BuilderTest, SortOptionsFillTheDropDownAndHighlightTheCurrent) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    CElement* panel = harness->Find("gbox_sort_panel");
    ASSERT_NE(panel, nullptr);
    CElement* button = panel->FindElement("btn_general_sort_option");
    // Options past the table select attack power.
    FillGeneralSortOptions(panel, 20);
    // Option 20 is out of range, so the button gets 12, the option for attack power. The tag is
    // what the drop-down later reads as the current option.
    EXPECT_EQ(button->GetTag(), 12);
    EXPECT_EQ(ImageOf(button->FindElement("img_option_cur_item_icon")), "ui_ico_general_attackpower.png");
    auto* list = dynamic_cast<CRepeater*>(panel->FindElement("rpt_general_sort_option"));
    ASSERT_NE(list, nullptr);
    // This count has to hold before the items are read by index below.
    ASSERT_EQ(list->GetItemCount(), kGeneralSortOptionCount);
    // An item's tag equals its index, so the clicked tag can be used directly as the sort option.
    EXPECT_EQ(list->GetItem(8)->FindElement("btn_general_sort_option_item")->GetTag(), 8);
    EXPECT_EQ(ImageOf(list->GetItem(8)->FindElement("img_option_item_icon")), "ui_ico_general_quality.png");
    EXPECT_EQ(list->GetItem(8)->FindElement("lbl_option_item_name")->GetText(), Shown("quality"));

    // Opening the drop-down marks the current option only.
    CElement* dropdown = panel->FindElement("gbox_general_sort_option");
    // The first toggle opens the list and the second closes it. The marks follow the button's tag,
    // so only index 12 is marked.
    ToggleGeneralSortDropdown(panel);
    EXPECT_TRUE(dropdown->IsVisible());
    for (int i = 0; i < kGeneralSortOptionCount; ++i)
        EXPECT_EQ(list->GetItem(i)->FindElement("img_option_item_sel")->IsVisible(), i == 12) << i;
    ToggleGeneralSortDropdown(panel);
    EXPECT_FALSE(dropdown->IsVisible());
    // An option outside the range is ignored here and not replaced: the button keeps tag 12,
    // unlike the fill above, which falls back to attack power.
    SetGeneralSortIcon(button, 14);
    EXPECT_EQ(button->GetTag(), 12);
    SetGeneralSortIcon(button, 3);
    // Opening the list sets the marks again from the button's tag, so the new option 3 is marked
    // without filling the list a second time.
    ToggleGeneralSortDropdown(panel);
    EXPECT_TRUE(list->GetItem(3)->FindElement("img_option_item_sel")->IsVisible());
    CloseGeneralSortDropdown(panel);
    EXPECT_FALSE(dropdown->IsVisible());
}

TEST_F(BuilderTest, SortingKeepsBlocksAndBreaksTiesByQualityThenBaseId) {
    CBankGeneralInfo* a = Own(21);  // property 1 50, quality 2
    CBankGeneralInfo* b = Own(22);  // 50, quality 4
    CBankGeneralInfo* c = Own(23);  // 70, quality 3
    CBankGeneralInfo* d = Own(24);  // 10, quality 3, element 1
    ASSERT_TRUE(a && b && c && d);
    // The null entry has to disappear from the list, as the result below has four ids.
    std::vector<CBankGeneralInfo*> list = {a, nullptr, b, c, d};
    // Option 0 sorts by property 1 from high to low: 23 has 70 and comes first, 24 has 10 and
    // comes last. 22 and 21 tie at 50, and quality 4 goes before quality 2.
    SortGenerals(list, 0, false, false);
    EXPECT_EQ(Ids(list), (std::vector<int>{23, 22, 21, 24}));
    // Quality: equal quality puts the lower base id first.
    SortGenerals(list, 8, false, false);
    // Generals 23 and 24 both have quality 3, so the lower base id decides, and 23 goes first.
    EXPECT_EQ(Ids(list), (std::vector<int>{22, 23, 24, 21}));
    // Above 13 nothing is sorted.
    list = {d, a, c, b};
    // The list is put in an order that no earlier sort produced, so an accidental sort would show.
    SortGenerals(list, 14, false, false);
    EXPECT_EQ(Ids(list), (std::vector<int>{24, 21, 23, 22}));

    // Blocks: can upgrade and priority (A), can upgrade (B), priority (C), rest (D).
    player->generals.SetSoulCounter([](int id) { return id == 21 || id == 23 ? 10 : 0; });
    // At title 1 the next title costs 10 souls.
    for (CBankGeneralInfo* general : {a, b, c, d}) general->SetTitleId(1);
    a->SetFav(true);
    d->SetFav(true);
    EXPECT_TRUE(a->CanUpgradeTitle());
    EXPECT_TRUE(c->CanUpgradeTitle());
    EXPECT_FALSE(b->CanUpgradeTitle());
    list = {b, c, d, a};
    // With grouping on, the block outweighs the property. 21 can upgrade and has priority, 23 can
    // upgrade, 24 has priority and 22 has neither, so 24 with 10 stands before 22 with 50.
    SortGenerals(list, 0, false, true);
    EXPECT_EQ(Ids(list), (std::vector<int>{21, 23, 24, 22}));
    // Without grouping only the priority flag splits.
    SortGenerals(list, 0, false, false);
    EXPECT_EQ(Ids(list), (std::vector<int>{21, 24, 23, 22}));
}

TEST_F(BuilderTest, BattleSortBringsThePreferredElementForwardStably) {
    CBankGeneralInfo* a = Own(21);
    CBankGeneralInfo* b = Own(22);
    CBankGeneralInfo* c = Own(23);
    CBankGeneralInfo* d = Own(24);
    ASSERT_TRUE(a && b && c && d);
    // Only 24 gets an active element here. Having the element in its table row is not enough for
    // the test, so it is switched on explicitly.
    d->SetElementActive(true);
    std::vector<CBankGeneralInfo*> list = {a, b, c, d};
    // The list is first sorted by option 0, giving 23, 22, 21, 24, and then 24 moves to the front
    // for element 1. The others keep their sorted order behind it.
    SortBattleGenerals(list, 0, 1);
    EXPECT_EQ(Ids(list), (std::vector<int>{24, 23, 22, 21}));
    // Element 0: those without an active element first, in sorted order.
    SortBattleGenerals(list, 0, 0);
    EXPECT_EQ(Ids(list), (std::vector<int>{23, 22, 21, 24}));
    EXPECT_EQ(GetExpeditionSortOption(1), 5);
    EXPECT_EQ(GetExpeditionSortOption(3), 2);
}
