/*
 * Fills the skill buttons of a general and picks facility photos on a demo form, each from small
 * tables loaded at the start of the test. The tables come first because the builders look up
 * skills, titles and facilities by id. Results are read back as image names, tags and visibility.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuilderFixture.h"
#include "builders/GeneralDetailBuilders.h"
#include "data/TroopTables.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

std::string ImageOf(const CElement* element) {
    const auto* image = dynamic_cast<const CImage*>(element);
    return image != nullptr ? image->GetSourceName() : "<none>";
}

}  // namespace

TEST_F(BuilderTest, SkillButtonsLockThoseAboveTheTitlesSkillCount) {
    // The general's TitleId 1 leads to a SkillCount of 2, which is the number of buttons that stay
    // unlocked. Skill 903 has no icon and 902 is not marked active, so the rows differ in more
    // than their lock.
    LoadTables({{"Skill", R"([{"Id": 901, "BaseId": 901, "Icon": "sk_a", "IsActive": true},
                              {"Id": 902, "BaseId": 902, "Icon": "sk_b"},
                              {"Id": 903, "BaseId": 903}])"},
                {"GeneralTitle", R"([{"Id": 1, "Level": 1, "SkillCount": 2}])"},
                {"General", R"([{"Id": 12, "Type": 1, "Text": "g", "Icon": "g", "Quality": 1, "Level": 1,
                                 "TitleId": 1, "SkillIds": [901, 0, 902, 903, 904]}])"}});
    ASSERT_NE(OpenForm("form_general_detail_demo"), nullptr);
    auto* skills = dynamic_cast<CRepeater*>(harness->Find("rpt_skills"));
    ASSERT_NE(skills, nullptr);
    const auto& generals = kernel->GetDataSystem()->GetGeneralTable().Map;
    // Of the five skill ids, 0 and 904 are dropped, leaving 901, 902 and 903. The lock counts the
    // buttons made: 902 is the second and stays open although it is third in the table list, and
    // 903 is locked.
    FillGeneralSettingSkillButtons(kernel, skills, generals.at(12));

    // Id 0 and the unknown 904 give no button.
    const struct {
        int id;
        const char* icon;
        const char* back;
        bool locked;
    } expected[] = {
        {901, "sk_a.png", "ui_ico_skill_back_1.png", false},
        {902, "sk_b.png", "ui_ico_skill_back_2.png", false},
        {903, "", "ui_ico_skill_back_2.png", true},
    };
    // The count must be right before the loop reads the three items by index.
    ASSERT_EQ(skills->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CElement* item = skills->GetItem(i);
        EXPECT_EQ(item->FindElement("btn_skill")->GetTag(), expected[i].id);
        EXPECT_EQ(ImageOf(item->FindElement("img_skill_ico")), expected[i].icon) << i;
        EXPECT_EQ(item->FindElement("img_skill_lock")->IsVisible(), expected[i].locked) << i;
    }
}

TEST_F(BuilderTest, FacilityPhotosByIdTypeAndAlternate) {
    LoadTables(
        {{"Facility", R"([{"Id": 2601, "Type": 26}, {"Id": 2101, "Type": 21}, {"Id": 501, "Type": 5}])"}});
    ASSERT_NE(OpenForm("form_general_detail_demo"), nullptr);
    CElement* image = harness->Find("img_facility");
    // Facility 2601 has a photo by its own id, while 2101 and 501 use one by type. The alternate
    // flag adds "_2" for type 21 but changes nothing for type 5.
    const struct {
        int facility;
        bool alternate;
        const char* photo;
    } cases[] = {
        {2601, false, "facility_photo_id_2601.png"},
        {2101, false, "facility_photo_type_21.png"},
        {2101, true, "facility_photo_type_21_2.png"},
        {501, true, "facility_photo_type_5.png"},
    };
    for (const auto& c : cases) {
        SetFacilityPhoto(kernel, image, c.facility, c.alternate);
        EXPECT_EQ(ImageOf(image), c.photo) << c.facility;
    }
    // An unknown facility leaves the picture.
    SetFacilityPhoto(kernel, image, 77, false);
    EXPECT_EQ(ImageOf(image), "facility_photo_type_5.png");
}
