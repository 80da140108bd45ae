// Every picture a layout names fits the box the layout gives its element:
// a picture drawn at its natural size is no larger than the box, and one cut
// into thirds (the extend modes) leaves room for its fixed edges. An image
// with a box whose picture the game sets has a draw mode that fits it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CElement.h"
#include "CGuiManager.h"
#include "PackedBundle.h"
#include "SScreenLayout.h"
#include "controls/CControlFactory.h"
#include "image/CImageResource.h"
#include "widgets/CImage.h"
#include "xml/CXmlDocument.h"

namespace {

// For rounding: half an art pixel on the phone screens.
constexpr float kTolerance = 2.0f;

// The smallest GUI scale a screen of the game's window draws at: a picture's
// natural size in layout units is its image list size over that scale.
float SmallestContentScale() {
    float smallest = 1.0f;
    for (int preset = 0; preset < kScreenPresetCount; ++preset)
        smallest = std::min(smallest, ComputeScreenLayout(1334, 750, preset, nullptr).deviceScale);
    return smallest;
}

// Widgets that draw their picture at its natural size whatever the box and
// the draw mode (a cut, a sector, a mask): their art sets their size.
const char* const kArtSized[] = {"CutImage", "SectorImage", "BgMaskElement"};

// The attributes whose picture widgets draw over their own box.
const char* const kPictureAttributes[] = {"backimage", "image", "normalimage", "pressedimage"};

struct SMisfit {
    std::string where;  // "file: id (tag) attribute=picture"
    std::string why;
};

// The smallest box a picture of that size fits in the draw mode, or a zero
// size for modes that fit any box.
struct SLeast {
    float w = 0.0f;
    float h = 0.0f;
};

SLeast LeastBox(int32_t mode, float w, float h) {
    const float third = 2.0f / 3.0f;
    switch (mode) {
        case kExtNatural:
            return {w, h};
        case kExtHorizontal:
            return {w * third, h};
        case kExtHorizontalStretch:
            return {w * third, 0.0f};
        case kExtVertical:
            return {w, h * third};
        case kExtVerticalStretch:
            return {0.0f, h * third};
        case kExtFrame:
        case kExtNineSlice:
            return {w * third, h * third};
        default:
            return {};
    }
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

// Walks layout documents with the game's widget registry and image list.
class CPictureFitCheck {
    const CGuiCreatorBase& m_registry;
    const CImageResource& m_images;
    const float m_unitsPerPoint;

public:
    // "file: id" of every picture checked, for the callers to see the walk reach it.
    std::set<std::string> checked;
    std::vector<SMisfit> misfits;

    CPictureFitCheck(const CGuiCreatorBase& registry, const CImageResource& images, float contentScale)
        : m_registry(registry), m_images(images), m_unitsPerPoint(1.0f / contentScale) {}

    void Walk(const std::string& file, CXmlDocument& document) {
        for (CXmlNode node = document.FindChild(CXmlNode(), nullptr); !node.IsNull();
             node = document.NextElement(node)) {
            WalkNode(file, node);
        }
    }

private:
    void WalkNode(const std::string& file, const CXmlNode& node) {
        CheckElement(file, node);
        for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
            if (child.IsElement()) WalkNode(file, child);
        }
    }

    void CheckElement(const std::string& file, const CXmlNode& node) {
        // A tag the registry does not know builds nothing.
        std::unique_ptr<CElement> element = m_registry.CreateElement(node.GetName());
        if (!element) return;
        for (const char* name : kArtSized) {
            if (std::strcmp(node.GetName(), name) == 0) return;
        }
        // The element's own reading of its box and draw mode; its type's
        // default mode stays unless the layout names one. With no creator
        // in the GUI manager its children are not built.
        element->CElement::LoadFromXml(node);
        const float boxW = element->GetWidth();
        const float boxH = element->GetHeight();
        if (std::isnan(boxW) || std::isnan(boxH)) return;
        const std::string id = node.GetAttrString("id", "");
        // An image the game fills draws its picture at the picture's size
        // unless a draw mode fits it to the box.
        if (dynamic_cast<CImage*>(element.get()) != nullptr && node.FindAttribute("image") == nullptr &&
            node.FindAttribute("texture") == nullptr && element->GetDrawMode() == kExtNatural) {
            checked.insert(file + ": " + id);
            misfits.push_back({file + ": " + id + " (" + node.GetName() + ")",
                               "the game sets its picture, which keeps its own size with no draw mode, box " +
                                   Number(boxW) + "x" + Number(boxH)});
        }
        // A plain element keeps no back picture: a panel's back is a group's.
        if (std::strcmp(node.GetName(), "Element") == 0 && node.FindAttribute("backimage") != nullptr) {
            misfits.push_back({file + ": " + id + " (Element)", "a plain element draws no back picture"});
        }
        for (const char* attribute : kPictureAttributes) {
            const std::string picture = node.GetAttrString(attribute, "");
            if (picture.empty()) continue;
            const std::string where =
                file + ": " + id + " (" + node.GetName() + ") " + attribute + "=" + picture;
            checked.insert(file + ": " + id);
            const CImageResource::SEntry* entry = m_images.GetEntry(picture);
            if (entry == nullptr) {
                misfits.push_back({where, "the image list has no such picture, so nothing is drawn"});
                continue;
            }
            const float w = entry->w * m_images.GetImageScale() * m_unitsPerPoint;
            const float h = entry->h * m_images.GetImageScale() * m_unitsPerPoint;
            const SLeast least = LeastBox(element->GetDrawMode(), w, h);
            if (least.w > boxW + kTolerance || least.h > boxH + kTolerance) {
                misfits.push_back({where, "picture " + Number(w) + "x" + Number(h) + " in draw mode " +
                                              std::to_string(element->GetDrawMode()) + " needs at least " +
                                              Number(least.w) + "x" + Number(least.h) + ", box " +
                                              Number(boxW) + "x" + Number(boxH)});
            }
        }
    }
};

std::string Describe(const std::vector<SMisfit>& misfits) {
    std::string text;
    for (const SMisfit& m : misfits) text += "\n  " + m.where + ": " + m.why;
    return text;
}

// The packed bundle's image list as the game loads it, and a GUI manager
// with no creator, so that reading an element builds none of its children.
class LayoutPictureFitTest : public ::testing::Test {
protected:
    CPackedBundle m_bundle;
    CControlFactory m_registry;
    CImageResource m_images;
    float m_contentScale = SmallestContentScale();

    void SetUp() override {
        CGuiManager::DestroyInstance();
        CGuiManager::GetInstance()->SetCreator(nullptr);
        CGuiManager::SetContentScale(m_contentScale);
        CGuiManager::SetUnsafeInsets({});
        CImageResource::SetScreenFlags(false, false);
        ASSERT_TRUE(m_images.Load("en")) << "the packed bundle has no image list";
        ASSERT_FLOAT_EQ(m_images.GetImageScale(), 1.0f);
        // The game's phone screens draw pictures at twice their list size.
        ASSERT_FLOAT_EQ(m_contentScale, 0.5f);
    }

    void TearDown() override { CGuiManager::DestroyInstance(); }

    std::vector<SMisfit> Check(const std::string& xml) {
        CXmlDocument document;
        char* buffer = new char[xml.size() + 1];
        std::memcpy(buffer, xml.c_str(), xml.size() + 1);
        EXPECT_TRUE(document.LoadBuffer(buffer, "fixture"));
        CPictureFitCheck check(m_registry, m_images, m_contentScale);
        check.Walk("fixture", document);
        return check.misfits;
    }
};

}  // namespace

TEST_F(LayoutPictureFitTest, TheCheckFindsPicturesThatDoNotFitOrDoNotDraw) {
    // On the phone screens ui_btn_normal.png draws 384 x 128 units, ui_sel_frame.png 192 x 192.
    const struct {
        const char* name;
        const char* element;
        bool misfit;
    } cases[] = {
        {"a button drawn at natural size in a smaller box",
         R"(<Button id="b" normalimage="ui_btn_normal.png" width="88" height="40"/>)", true},
        {"the pressed picture counts too",
         R"(<Button id="b" normalimage="ui_btn_normal.png" pressedimage="ui_sel_frame.png" drawmode="hextend"
                    width="384" height="128"/>)",
         true},
        {"a stretched button", R"(<Button id="b" normalimage="ui_btn_normal.png" drawmode="stretch"
                                          width="88" height="40"/>)",
         false},
        {"a box the natural picture fits",
         R"(<Image id="i" image="ui_btn_normal.png" width="400" height="128"/>)", false},
        {"within the rounding tolerance",
         R"(<Image id="i" image="ui_btn_normal.png" width="382" height="126"/>)", false},
        {"an unknown draw mode is the natural size",
         R"(<Image id="i" image="ui_btn_normal.png" drawmode="stretched" width="88" height="40"/>)", true},
        {"a nine-slice box smaller than the two fixed thirds",
         R"(<Image id="i" image="ui_sel_frame.png" drawmode="extend" width="120" height="200"/>)", true},
        {"a nine-slice box that holds both thirds",
         R"(<Image id="i" image="ui_sel_frame.png" drawmode="extend" width="128" height="128"/>)", false},
        {"a group cuts its back picture in thirds by default",
         R"(<Group id="g" backimage="ui_sel_frame.png" width="128" height="128"/>)", false},
        {"a label's back picture is natural by default",
         R"(<Label id="l" backimage="ui_sel_frame.png" width="128" height="128"/>)", true},
        {"an automatic size is the picture's", R"(<Image id="i" image="ui_btn_normal.png" height="40"/>)",
         false},
        {"an image the game fills, with no draw mode", R"(<Image id="i" width="40" height="40"/>)", true},
        {"an image the game fills into its box",
         R"(<Image id="i" drawmode="uniform_scale" width="40" height="40"/>)", false},
        {"a picture the image list lacks",
         R"(<Image id="i" image="ui_no_such_picture.png" width="40" height="40"/>)", true},
        {"a back picture on a plain element",
         R"(<Element id="e" backimage="ui_sel_frame.png" width="400" height="400"/>)", true},
        {"a tag the registry does not build",
         R"(<Sprite id="s" image="ui_btn_normal.png" width="8" height="8"/>)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SMisfit> misfits =
            Check(std::string("<Layouts><Form id=\"f\">") + c.element + "</Form></Layouts>");
        EXPECT_EQ(!misfits.empty(), c.misfit) << Describe(misfits);
    }
    // Nested elements are reached, templates included.
    const std::vector<SMisfit> nested = Check(R"(<Layouts>
        <Form id="f"><Element id="e"><Image id="deep" image="ui_sel_frame.png" width="20" height="20"/></Element></Form>
        <Template id="t"><Button id="row" normalimage="ui_btn_normal.png" width="20" height="20"/></Template>
    </Layouts>)");
    ASSERT_EQ(nested.size(), 2u) << Describe(nested);
    EXPECT_NE(nested[0].where.find("deep"), std::string::npos);
    EXPECT_NE(nested[1].where.find("row"), std::string::npos);
}

TEST_F(LayoutPictureFitTest, EveryPackedLayoutDrawsItsPicturesInTheirBoxes) {
    const std::filesystem::path folder = std::filesystem::path(CPackedBundle::GetRoot()) / "layout";
    CPictureFitCheck check(m_registry, m_images, m_contentScale);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml") continue;
        const std::string name = entry.path().filename().string();
        CXmlDocument document;
        ASSERT_TRUE(document.LoadFile("layout/" + name)) << name;
        check.Walk(name, document);
        ++files;
    }
    EXPECT_GT(files, 0) << "no layouts under " << folder;
    // The walk reaches the battle HUD's buttons and icons.
    for (const char* id : {"layout_strategy.xml: btn_pause", "layout_strategy.xml: btn_end",
                           "layout_strategy.xml: btn_idle_legion", "layout_strategy.xml: img_coin"}) {
        EXPECT_EQ(check.checked.count(id), 1u) << id;
    }
    EXPECT_TRUE(check.misfits.empty())
        << check.misfits.size() << " pictures do not fit:" << Describe(check.misfits);
}
