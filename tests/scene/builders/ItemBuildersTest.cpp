/*
 * Checks how an item setting becomes an icon name, a photo name, a display name and a filled
 * header. The name getters are tested alone first; the header test then looks for their results in
 * the label and images of a panel built by hand. The item ids refer to the tables the fixture
 * loads, so the expected names hold for those tables alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuilderFixture.h"
#include "builders/ItemBuilders.h"
#include "data/ItemTables.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

std::string ImageOf(const CElement* element) {
    const auto* image = dynamic_cast<const CImage*>(element);
    return image != nullptr ? image->GetSourceName() : "<none>";
}

}  // namespace

TEST_F(BuilderTest, ItemIconsAndPicturesFallBackToTheTempImages) {
    CDataSystem& data = *kernel->GetDataSystem();
    // The photo's name is the icon's with _photo before the extension: sword_01.png gives
    // sword_01_photo.png.
    const struct {
        int id;
        const char* icon;
        const char* photo;
    } cases[] = {
        {5001, "sword_01.png", "sword_01_photo.png"},
        // No Icon: item_5003.png and its photo, neither drawn.
        {5003, kItemTempIcon, kItemTempPhoto},
        // A name that leaves the image folder is never looked up.
        {5301, kItemTempIcon, kItemTempPhoto},
    };
    for (const auto& c : cases) {
        const SItemSetting* item = data.GetItemSetting(c.id);
        EXPECT_EQ(GetItemIconName(item), c.icon) << c.id;
        EXPECT_EQ(GetItemPhotoName(item), c.photo) << c.id;
    }
    // No item gives an empty icon name but the temp photo, so the two getters differ on null.
    EXPECT_EQ(GetItemIconName(nullptr), "");
    EXPECT_EQ(GetItemPhotoName(nullptr), kItemTempPhoto);
}

TEST_F(BuilderTest, DisplayNamesCarryTheLevelOfLevelledItemsOnly) {
    CDataSystem& data = *kernel->GetDataSystem();
    SetString("item_5101", "Blade");
    SetString("item_5201", "Blade");
    EXPECT_EQ(GetItemDisplayName(kernel, data.GetItemSetting(5101)), "Blade Lv2");
    // Named as another's NextId counts as levelled too.
    EXPECT_EQ(GetItemDisplayName(kernel, data.GetItemSetting(5102)), "item_5102 Lv3");
    EXPECT_EQ(GetItemDisplayName(kernel, data.GetItemSetting(5201)), "Blade");
    EXPECT_EQ(GetItemDisplayName(kernel, nullptr), "");
    EXPECT_EQ(GetItemNameById(nullptr, 5101), "");

    // Every mark with the given level goes, with or without a dot or space, while the spaces
    // around it stay: hence the two spaces in "Blade  of ". Another level, such as 4 against 3, is
    // left alone.
    const struct {
        const char* text;
        int level;
        const char* expected;
    } strips[] = {
        {"Blade Lv 3", 3, "Blade "},
        {"Blade Lv3", 3, "Blade "},
        {"Blade Lv. 3 of Lv.3", 3, "Blade  of "},
        {"Blade", 3, "Blade"},
        {"Blade Lv 4", 3, "Blade Lv 4"},
    };
    for (const auto& s : strips) EXPECT_EQ(StripLevelText(s.text, s.level), s.expected) << s.text;
}

TEST_F(BuilderTest, ItemHeadersShowNamePictureAndQualityBacks) {
    SetString("item_5101", "Blade");
    CElement panel;
    // The panel owns its children; the pointers stay valid as long as it does. The fillers find
    // the children by the ids set here.
    auto* name = static_cast<CLabel*>(panel.AddChild(std::make_unique<CLabel>(), false));
    name->SetId("lbl_item_name");
    auto* icon = static_cast<CImage*>(panel.AddChild(std::make_unique<CImage>(), false));
    icon->SetId("img_sel_item_icon");
    auto* quality = static_cast<CImage*>(panel.AddChild(std::make_unique<CImage>(), false));
    quality->SetId("img_item_quality");
    const SItemSetting* blade = kernel->GetDataSystem()->GetItemSetting(5101);

    FillEquipmentHeader(kernel, &panel, blade);
    EXPECT_EQ(name->GetText(), "Blade Lv2");
    EXPECT_EQ(ImageOf(icon), kItemTempPhoto);
    // The number at the end comes from the item: 2 for 5101, 4 for 5001 below.
    EXPECT_EQ(ImageOf(quality), "ui_ico_equip_back_big_2.png");
    FillEquipSlotHeader(kernel, &panel, blade);
    EXPECT_EQ(ImageOf(quality), "ui_bg_equip_2.png");
    // The item header clears first and fills only with a data system.
    FillItemHeader(nullptr, &panel, blade);
    EXPECT_EQ(name->GetText(), "");
    EXPECT_EQ(ImageOf(icon), "");

    const SItemSetting* sword = kernel->GetDataSystem()->GetItemSetting(5001);
    SetEquipBack(quality, sword);
    EXPECT_EQ(ImageOf(quality), "ui_ico_equip_back_4.png");
    // A null item leaves the back as it was, so the 4 of the sword remains.
    SetEquipBack(quality, nullptr);
    EXPECT_EQ(ImageOf(quality), "ui_ico_equip_back_4.png");
    // Unlike the icon getter, the setter shows the temp icon for a null item.
    SetItemIcon(icon, nullptr);
    EXPECT_EQ(ImageOf(icon), kItemTempIcon);
    SetItemPhoto(icon, sword);
    EXPECT_EQ(ImageOf(icon), "sword_01_photo.png");
    // Nothing to compare: the call has to return without touching the missing image.
    SetItemIcon(nullptr, sword);
}
