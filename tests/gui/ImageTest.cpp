/*
 * Checks how image widgets get their sprites, from the request through to delivery. A request for
 * a resource that is already loaded finishes inside the call; otherwise the widget stays loading,
 * and its parent not ready, until RunLoader delivers. A test therefore controls which path it
 * takes by holding a reference beforehand or by leaving the resource unloaded. The remaining tests
 * cover precedence between attributes, sector angles and the size an image takes in its slot.
 */
#include <cmath>
#include <string>

#include "graphics/knTexture.h"
#include "gui/WidgetTestSupport.h"
#include "image/knImage.h"
#include "widgets/CImage.h"

namespace {

class ImageTest : public WidgetTest {
protected:
    // The attributes are pasted into the tag as raw XML, so each value brings its own quotes. A
    // fatal assertion cannot be used in a function that returns a value, so a failed build is
    // recorded and reported to the caller as null.
    CImage* BuildImage(const std::string& attributes) {
        CElement* form = Build(R"(<Form id="form" sound=""><Image id="image" )" + attributes + "/></Form>");
        EXPECT_NE(form, nullptr);
        return form != nullptr ? static_cast<CImage*>(form->FindElement("image")) : nullptr;
    }
};

TEST_F(ImageTest, ACachedTextureIsInstalledAndReportedInsideTheCall) {
    // Holding this reference keeps the texture loaded, which is what makes the request below
    // complete before SetTexture returns.
    knRefPtr<knTexture> held = knGraphics::GetInstance()->LoadTexture("ui_icons.png", true);
    ASSERT_NE(held, nullptr);
    CImage* image = BuildImage("");
    knTexture* delivered = nullptr;
    bool called = false;
    image->SetTexture("ui_icons.png", [&](knTexture* texture) {
        called = true;
        delivered = texture;
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(delivered, held.Get());
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->GetName(), "ui_icons.png");
    EXPECT_TRUE(image->IsReady());
    EXPECT_FALSE(image->IsLoading());
}

TEST_F(ImageTest, AnUncachedTextureIsPendingUntilTheLoaderDelivers) {
    CImage* image = BuildImage("");
    bool called = false;
    image->SetTexture("ui_icons.png", [&](knTexture*) { called = true; });
    // With no reference held beforehand, the request has to wait, and the waiting image also keeps
    // its parent from being ready.
    EXPECT_FALSE(called);
    EXPECT_TRUE(image->IsLoading());
    EXPECT_FALSE(image->IsReady());
    EXPECT_FALSE(image->GetParent()->IsReady());
    RunLoader();
    EXPECT_TRUE(called);
    EXPECT_NE(image->GetSprite(), nullptr);
    EXPECT_TRUE(image->GetParent()->IsReady());
}

TEST_F(ImageTest, ALaterImageRequestCancelsTheOneStillPending) {
    CImage* image = BuildImage("");
    std::vector<std::string> done;
    image->SetImage("ui_btn_normal.png",
                    [&](knImage* sprite) { done.push_back(sprite ? sprite->GetName() : ""); });
    // If the sheet were already loaded, the first request would finish at once and there would be
    // nothing left to cancel.
    ASSERT_TRUE(image->IsLoading()) << "the sheet was already loaded";
    image->SetImage("ui_btn_pressed.png",
                    [&](knImage* sprite) { done.push_back(sprite ? sprite->GetName() : ""); });
    RunLoader();
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->GetName(), "ui_btn_pressed.png");
    // Both callbacks append to the same list, so a report from the cancelled request would add an
    // entry and fail the comparison.
    EXPECT_EQ(done, std::vector<std::string>{"ui_btn_pressed.png"});
    EXPECT_TRUE(image->IsReady());
}

TEST_F(ImageTest, AnImageGoneBeforeItsLoadArrivesIsNeverReached) {
    CImage* image = BuildImage("");
    bool called = false;
    image->SetTexture("ui_icons.png", [&](knTexture*) { called = true; });
    // The image is destroyed here while its request is pending, so the pointer must not be used
    // afterwards; the flag alone shows whether the callback ran.
    image->GetParent()->DeleteChild(image);
    RunLoader();
    EXPECT_FALSE(called);
}

TEST_F(ImageTest, AnEmptyRectangleSideRunsToTheTextureEdge) {
    CImage* image = BuildImage("");
    // Only the corner is set. The sides left at their defaults reach to the texture's edge: a
    // texture 256 logical units wide would give a source width of 256 - 64 = 192.
    knTextureRect rect;
    rect.x = 64.0f;
    rect.y = 32.0f;
    EXPECT_TRUE(image->SetTexture("ui_icons.png", rect, false));
    RunLoader();
    const knImage* sprite = image->GetSprite();
    ASSERT_NE(sprite, nullptr);
    const knTexture* texture = image->GetTexture();
    EXPECT_FLOAT_EQ(sprite->GetSrcX(), 64.0f);
    EXPECT_FLOAT_EQ(sprite->GetSrcW(), static_cast<float>(texture->GetLogicalWidth()) - 64.0f);
    EXPECT_FLOAT_EQ(sprite->GetSrcH(), static_cast<float>(texture->GetLogicalHeight()) - 32.0f);
    EXPECT_FALSE(image->SetTexture("", rect, false));
    EXPECT_EQ(image->GetSprite(), nullptr);
}

TEST_F(ImageTest, AShaderOverridesGreying) {
    const int gray = knGraphics::GetInstance()->GetDefaultProgramId(knGraphics::kSpriteGray);
    struct SCase {
        const char* attributes;
        bool shaded;
    };
    const SCase cases[] = {
        {R"(image="ui_sel_frame.png" gray="true" graywhendisabled="true" shader="effect_sepia")", true},
        {R"(image="ui_sel_frame.png" gray="true" graywhendisabled="true")", false},
    };
    // Keeps the image loaded for the whole loop, so that each widget has its sprite as soon as it
    // is built, without RunLoader. The raw pointer is paired with the ReleaseImage after the loop.
    knImage* warm = CImageResource::GetInstance()->CreateImage("ui_sel_frame.png", kExtNatural);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CImage* image = BuildImage(c.attributes);
        ASSERT_NE(image->GetSprite(), nullptr);
        const int shader = image->GetShader();
        EXPECT_EQ(shader != 0, c.shaded);
        const int expected = c.shaded ? shader : gray;
        EXPECT_EQ(image->GetSprite()->GetShader(), expected);
        // Switching on and then off makes the widget choose its shader again; the choice must come
        // out the same, the custom shader in the first case and the grey program in the second.
        image->SetEnable(true);
        image->SetEnable(false);
        EXPECT_EQ(image->GetSprite()->GetShader(), expected);
        m_manager->DeleteAllChildren(true);
    }
    CImageResource::GetInstance()->ReleaseImage(warm);
}

TEST_F(ImageTest, ASectorAngleComesFromRadiansBeforeDegrees) {
    struct SCase {
        const char* attributes;
        float radian;
    };
    // 90 degrees is pi / 2 = 1.5707964. When both attributes are given, radian="1" is used and the
    // degrees are ignored.
    const SCase cases[] = {
        {R"(degree="90")", 1.5707964f},
        {R"(radian="1" degree="90")", 1.0f},
        {"", 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CElement* form = Build(std::string(R"(<Form id="form" sound=""><SectorImage id="s" )") +
                               c.attributes + "/></Form>");
        auto* sector = static_cast<CSectorImage*>(form->FindElement("s"));
        ASSERT_NE(sector, nullptr);
        EXPECT_NEAR(sector->GetRadian(), c.radian, 1e-6f);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(ImageTest, ATextureWinsOverAnImageName) {
    // With resource_mt="false" the sprite is present right after the build, so this test needs no
    // RunLoader.
    CImage* image = BuildImage(R"(texture="ui_icons.png" image="ui_btn_normal.png" resource_mt="false")");
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->GetName(), "ui_icons.png");
    EXPECT_NE(image->GetTexture(), nullptr);
}

TEST_F(ImageTest, AnImageWithoutASizeFillsItsSlot) {
    // The image names no width or height, so after the frame it takes the 300 x 200 of the element
    // around it and not the size of its picture.
    CElement* form = Build(R"(<Form id="form" sound=""><Element width="300" height="200">
        <Image id="image" image="ui_btn_round.png"/></Element></Form>)");
    Frame();
    CElement* image = form->FindElement("image");
    EXPECT_FLOAT_EQ(image->GetArrangedSize().x, 300.0f);
    EXPECT_FLOAT_EQ(image->GetArrangedSize().y, 200.0f);
}

}  // namespace
