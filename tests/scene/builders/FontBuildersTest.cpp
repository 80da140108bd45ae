/*
 * Applies language-dependent fonts and scales to a reward form label and checks which entry of the
 * lists is taken. The current language is read from the kernel's settings, so it has to be set
 * before each apply call. The label keeps its state between calls, and the later checks build on
 * that.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuilderFixture.h"
#include "builders/FontBuilders.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

TEST_F(BuilderTest, LanguageFontsFallBackToTheDefaults) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* root = harness->Find("gbox_reward_panel");
    auto* label = dynamic_cast<CLabel*>(harness->Find("lbl_reward_title"));
    ASSERT_NE(label, nullptr);
    CVarSet one;
    CVarSet::AddString(one, "font_text_1");
    CVarSet two;
    CVarSet::AddString(two, "font_text_1");
    CVarSet::AddString(two, "font_text_2o");
    CVarSet scales;
    CVarSet::AddFloat(scales, 2.0f);
    CVarSet::AddFloat(scales, 0.0f);

    // "cn" reads index 0 and "en" index 1. With the list one, "en" finds no second entry and takes
    // the default font_text_3; its scale entry is 0, so the default 1.0 is used.
    const struct {
        const char* language;
        const IVarSet* fonts;
        const char* font;
        float scale;
    } cases[] = {
        {"en", &one, "font_text_3", 1.0f},   // one entry: none for index 1
        {"en", &two, "font_text_2o", 1.0f},  // scale 0 takes the default
        {"cn", &two, "font_text_1", 2.0f},
    };
    for (const auto& c : cases) {
        kernel->GetSettings().SetString("Language", c.language);
        ApplyLanguageFont(kernel, label, c.fonts, &scales, "font_text_3", 1.0f);
        EXPECT_EQ(label->GetActiveFont(), c.font) << c.language;
        EXPECT_FLOAT_EQ(label->GetRequestedScale().x, c.scale) << c.language;
    }
    // A language without an index changes nothing.
    kernel->GetSettings().SetString("Language", "fr");
    // The label still has font_text_1 from the "cn" case. Falling back to the default would have
    // changed it to font_text_3, so the unchanged font shows that the call did nothing.
    ApplyLanguageFont(kernel, label, &one, &scales, "font_text_3", 1.0f);
    EXPECT_EQ(label->GetActiveFont(), "font_text_1");
    EXPECT_EQ(GetLanguageIndex("fr"), -1);

    kernel->GetSettings().SetString("Language", "en");
    // The empty name and the missing element are passed over, and the valid label between them is
    // still updated. The scale list may be null.
    ApplyLanguageFontToElements(kernel, root, {"", "lbl_reward_title", "lbl_missing"}, &one, nullptr,
                                "font_text_3", 1.0f);
    EXPECT_EQ(label->GetActiveFont(), "font_text_3");
}
