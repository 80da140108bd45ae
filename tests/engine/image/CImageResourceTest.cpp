/*
 * Exercises a registry of sprite sheets: which sheets it reads for a screen, how image names
 * resolve to sheets, and when a sheet takes and gives back its texture. A test writes
 * descriptions, pngs and image_resource.xml into a temporary bundle, calls Load, then creates
 * images directly or through callbacks. Asynchronous requests are answered when RunResourceStep
 * runs, unless the answer is already known inside the call. Texture ownership is followed through
 * reference counts: the sheet holds the reference, while images are merely counted against it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/knLog.h"
#include "engine/image/ImageTestSupport.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/CImageResource.h"
#include "texture/knTextureData.h"

namespace {

// A sheet's image list: 8 x 8 images side by side, or the given rectangles.
std::string SheetXml(const std::vector<std::string>& names, float width = 8) {
    std::string xml = "<Atlas><Texture name=\"unused.png\"/><Images>";
    // Images are laid out from left to right, so the second of two 12-wide images starts at x =
    // 12.
    float x = 0;
    for (const std::string& name : names) {
        xml += "<Image name=\"" + name + "\" x=\"" + std::to_string(int(x)) + "\" y=\"0\" w=\"" +
               std::to_string(int(width)) + "\" h=\"8\" refx=\"4\" refy=\"4\"/>";
        x += width;
    }
    return xml + "</Images></Atlas>";
}

// What a callback received. The starting id of -99 differs from the 0, -1 and positive ids the
// tests expect, so an untouched record is easy to tell apart.
struct Delivery {
    int calls = 0;
    int requestId = -99;
    std::string name;
    knImage* image = nullptr;
    bool immediate = false;
};

ResourceCallback Record(Delivery& delivery) {
    // Holds a reference to the record, so the Delivery must live until its request is answered or
    // cancelled. The record does not own the image: the test has to release it.
    return [&delivery](void*, const int& id, const std::string& name, void* result, const bool& immediate) {
        ++delivery.calls;
        delivery.requestId = id;
        delivery.name = name;
        delivery.image = static_cast<knImage*>(result);
        delivery.immediate = immediate;
    };
}

class CImageResourceTest : public ::testing::Test {
protected:
    // Read while the fixture is being built, before SetUp changes the level, so TearDown can put
    // the old one back.
    const kn::LogLevel m_logLevel = kn::GetLogLevel();
    imagetest::TempBundle m_bundle;
    imagetest::CapsDevice m_device;
    // Declared last and so destroyed first, while the device and the bundle folder still exist.
    CImageResource m_images;

    void SetUp() override {
        kn::SetLogLevel(kn::LogLevel::Error);
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.CreateDefaultShaders();
        knTextureData::RebuildExtensionList();
        // The flags are static and outlive a fixture, so they are reset here and again in
        // TearDown.
        CImageResource::SetScreenFlags(false, false);
    }

    void TearDown() override {
        // Lets loads still pending finish while the registry and device are there to receive them.
        // Clear then returns the sheet textures before the device is unset.
        imagetest::RunResourceStep();
        m_images.Clear();
        CImageResource::SetScreenFlags(false, false);
        knGraphics::SetInstance(nullptr);
        kn::SetLogLevel(m_logLevel);
    }

    void WriteSheet(const std::string& base, const std::vector<std::string>& names) {
        m_bundle.Write(base + ".xml", SheetXml(names));
        // 32 x 8 pixels make the 256 entries; with 8-wide images there is room for several names
        // on a sheet.
        m_bundle.Write(base + ".png",
                       imagetest::EncodeRgbaPng(32, 8, std::vector<uint32_t>(256, 0xFF8040C0u)));
    }

    void WriteRegistry(const std::string& sheets) {
        m_bundle.Write("image_resource.xml", "<ImageResource><SD>" + sheets + "</SD></ImageResource>");
    }

    // The sheet texture's reference count as the cache sees it (one more than
    // the holders, which the probe gives back).
    int CachedRefs(const std::string& file) {
        // If the texture is cached, the probe raises its count by one, and taking that off gives
        // the other holders. If it is not, the probe loads it afresh with a count of 1, giving 0.
        // The file must therefore exist in the bundle.
        knRefPtr<knTexture> probe = m_device.LoadTexture(file, true);
        const int count = probe->GetRefCount() - 1;
        probe = nullptr;
        return count;
    }
};

TEST_F(CImageResourceTest, LoadReadsTheSectionForTheScreen) {
    m_bundle.Write("image_resource.xml",
                   "<ImageResource>"
                   "<SD><Sheet name=\"a.png\"/><Sheet name=\"p.png\" pad=\"1\"/></SD>"
                   "<hd><Sheet name=\"a.png\"/>"
                   "<Sheet name=\"b.png\" lang=\"1\" ext=\"webp\" domain=\"ui\" fix=\"0\" nearest=\"1\"/>"
                   "<Sheet name=\"p.png\" pad=\"1\"/></hd>"
                   "</ImageResource>");
    struct Row {
        bool large;
        bool high;
        int sheets;
        int limit;
        float scale;
    };
    const Row rows[] = {
        {false, false, 1, 0, 1.0f},  // SD; the pad sheet is dropped
        {true, false, 3, 1, 1.0f},   // HD with the pad sheet
        {false, true, 2, 1, 0.5f},   // a high-density phone: HD, no pad sheet, half-size images
        {true, true, 3, 1, 1.0f},
    };
    // The same registry is loaded four times, so the counts also show that each Load replaces the
    // previous list instead of adding to it.
    for (const Row& row : rows) {
        CImageResource::SetScreenFlags(row.large, row.high);
        ASSERT_TRUE(m_images.Load("en"));
        EXPECT_EQ(m_images.GetSheetCount(), row.sheets) << row.large << row.high;
        EXPECT_EQ(m_images.GetSheetLimit(), row.limit) << row.large << row.high;
        EXPECT_FLOAT_EQ(m_images.GetImageScale(), row.scale) << row.large << row.high;
        EXPECT_EQ(m_images.GetSheet(0)->descriptionPath, "a.xml");
        EXPECT_EQ(m_images.GetSheet(0)->imagePath, "a.png");
        // a.png has no fix attribute, which means fix is on unless it is switched off.
        EXPECT_TRUE(m_images.GetSheet(0)->fix);
    }
    // Checks the list left by the last row, the HD one. lang appends the language to both paths,
    // giving b_en, while ext changes the image path and leaves the description as .xml.
    const CImageResource::SSheet* b = m_images.GetSheet(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->descriptionPath, "b_en.xml");
    EXPECT_EQ(b->imagePath, "b_en.webp");
    EXPECT_EQ(b->domain, "ui");
    EXPECT_FALSE(b->fix);
    EXPECT_TRUE(b->nearest);

    m_bundle.Remove("image_resource.xml");
    // A failed Load leaves an empty list, not the sheets of the load before.
    EXPECT_FALSE(m_images.Load("en"));
    EXPECT_EQ(m_images.GetSheetCount(), 0);
}

TEST_F(CImageResourceTest, DomainsPrefixNamesAndTheLaterSheetWins) {
    WriteSheet("a", {"btn", "icon"});
    WriteSheet("b", {"btn"});
    // This sheet has no png: names resolve from the description alone, before a texture is needed.
    // Its icon sits at x = 12 with width 12, against 8 and 8 in sheet a, so the values show which
    // one won.
    m_bundle.Write("c.xml", SheetXml({"skip", "icon"}, 12));
    WriteRegistry(
        "<Sheet name=\"a.png\"/><Sheet name=\"b.png\" domain=\"ui\"/><Sheet name=\"c.png\"/>"
        "<Sheet name=\"d.png\"/>");
    ASSERT_TRUE(m_images.Load(""));
    EXPECT_TRUE(m_images.HasImage("btn"));
    // With its domain, b's btn gets a name of its own and does not replace a's.
    EXPECT_TRUE(m_images.HasImage("ui.btn"));
    EXPECT_FALSE(m_images.HasImage("ui.icon"));
    EXPECT_FALSE(m_images.HasImage("nothing"));
    const CImageResource::SEntry* icon = m_images.GetEntry("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sheet, m_images.GetSheet(2)) << "defined in a and c: c wins";
    EXPECT_FLOAT_EQ(icon->x, 12.0f);
    EXPECT_FLOAT_EQ(icon->w, 12.0f);
    EXPECT_EQ(m_images.GetSheetCount(), 4) << "d has no image list and contributes nothing";
}

TEST_F(CImageResourceTest, SheetsNamedOutsideTheBundleAreRefused) {
    WriteSheet("a", {"btn"});
    WriteSheet("sub/b", {"icon"});
    const struct {
        std::string name;
        const char* what;
    } cases[] = {
        {m_bundle.GetRoot() + "/sub/b.png", "absolute"},
        {"sub/../sub/b.png", "climbing"},
    };
    // Both names lead to the existing sub/b files, so it is the form of the name that gets them
    // refused, not a missing file. The refusal skips that one sheet and Load still succeeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRegistry("<Sheet name=\"a.png\"/><Sheet name=\"" + c.name + "\"/>");
        ASSERT_TRUE(m_images.Load(""));
        EXPECT_EQ(m_images.GetSheetCount(), 1);
        EXPECT_TRUE(m_images.HasImage("btn"));
        EXPECT_FALSE(m_images.HasImage("icon"));
    }
}

TEST_F(CImageResourceTest, TwoImagesOfOneSheetShareOneTextureLoad) {
    WriteSheet("a", {"btn", "icon"});
    WriteRegistry("<Sheet name=\"a.png\" fix=\"0\"/>");
    ASSERT_TRUE(m_images.Load(""));
    knImage* first = m_images.CreateImage("btn", kExtNineSlice);
    knImage* second = m_images.CreateImage("icon", kExtNatural);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "btn");
    EXPECT_EQ(first->GetExtMode(), kExtNineSlice);
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_EQ(first->GetTexture(), m_images.GetSheet(0)->texture);
    EXPECT_EQ(CachedRefs("a.png"), 1) << "the sheet holds one reference";
    // inUse counts the images made from the sheet. It is separate from the texture's reference
    // count, which stays at 1 for two images.
    EXPECT_EQ(m_images.GetSheet(0)->inUse, 2);
    // The plain png is twice its pixels wide: 8 units of 64.
    EXPECT_FLOAT_EQ(first->GetVertices()[1].u, 8.0f / 64.0f);

    // ReleaseImage takes the pointer by reference and clears it, which the next check relies on.
    EXPECT_TRUE(m_images.ReleaseImage(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(m_images.GetSheet(0)->texture, nullptr) << "the second image still uses it";
    EXPECT_TRUE(m_images.ReleaseImage(second));
    EXPECT_EQ(m_images.GetSheet(0)->texture, nullptr) << "not fix: the last image gives it back";
    EXPECT_EQ(CachedRefs("a.png"), 0);

    knImage* none = nullptr;
    EXPECT_FALSE(m_images.ReleaseImage(none));
    auto* unnamed = new knImage();
    // A refused image is not deleted and stays with the caller, hence the delete below.
    EXPECT_FALSE(m_images.ReleaseImage(unnamed));
    delete unnamed;
    EXPECT_EQ(m_images.CreateImage("", kExtNatural), nullptr);
    EXPECT_EQ(m_images.CreateImage("nothing", kExtNatural), nullptr);
}

TEST_F(CImageResourceTest, FixSheetsKeepTheirTexturesWhileFewSheetsHoldOne) {
    std::string sheets;
    for (int i = 0; i < 10; ++i) {
        WriteSheet("s" + std::to_string(i), {"i" + std::to_string(i)});
        // fix is left at its default for the ten sheets, and sheet 0 alone asks for nearest.
        sheets += "<Sheet name=\"s" + std::to_string(i) + ".png\"" + (i == 0 ? " nearest=\"1\"" : "") + "/>";
    }
    WriteRegistry(sheets);
    ASSERT_TRUE(m_images.Load(""));
    // The limit matches half the sheet count rounded down: 10 gives 5, as 3 gave 1 and 1 gave 0 in
    // the screen test.
    ASSERT_EQ(m_images.GetSheetLimit(), 5);
    std::vector<knImage*> images;
    // One image from each of six sheets puts six textures in use, one above the limit.
    for (int i = 0; i < 6; ++i) images.push_back(m_images.CreateImage("i" + std::to_string(i), kExtNatural));
    EXPECT_EQ(images[0]->GetTexture()->GetFilter(), 1) << "nearest sheet";
    // nearest turns on repeat as well as the filter; sheet 1, without it, does not repeat.
    EXPECT_TRUE(images[0]->GetTexture()->IsRepeat());
    EXPECT_FALSE(images[1]->GetTexture()->IsRepeat());

    // The order matters: this release happens with six textures held, so sheet 0 gives its own up.
    // That leaves five, which is within the limit, so the releases in the loop keep theirs.
    m_images.ReleaseImage(images[0]);
    EXPECT_EQ(m_images.GetSheet(0)->texture, nullptr) << "six sheets held textures, the limit is five";
    for (int i = 1; i < 6; ++i) {
        m_images.ReleaseImage(images[size_t(i)]);
        EXPECT_NE(m_images.GetSheet(i)->texture, nullptr) << "five or fewer: fix sheet " << i << " keeps it";
    }
}

TEST_F(CImageResourceTest, TwoAsyncImagesOfOneSheetMakeOneLoad_MT) {
    WriteSheet("a", {"btn", "icon"});
    WriteRegistry("<Sheet name=\"a.png\" fix=\"0\"/>");
    ASSERT_TRUE(m_images.Load(""));
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    // The loader is a shared instance, so the test compares against its count beforehand instead
    // of assuming zero.
    const int before = system->GetRequestCount();
    int ownerA = 0;
    int ownerB = 0;
    Delivery a;
    Delivery b;
    const int id = m_images.CreateImageMT("btn", &ownerA, Record(a), kExtNineSlice);
    EXPECT_GT(id, 0);
    // The second request joins the load already under way for the sheet and gets the same id,
    // though its owner and image differ.
    EXPECT_EQ(m_images.CreateImageMT("icon", &ownerB, Record(b), kExtNatural), id);
    EXPECT_EQ(system->GetRequestCount(), before + 1);
    // Neither callback may run inside the call, because the texture is not there yet.
    EXPECT_EQ(a.calls + b.calls, 0);

    imagetest::RunResourceStep();
    ASSERT_EQ(a.calls, 1);
    ASSERT_EQ(b.calls, 1);
    ASSERT_NE(a.image, nullptr);
    ASSERT_NE(b.image, nullptr);
    EXPECT_EQ(a.requestId, id);
    EXPECT_FALSE(a.immediate);
    EXPECT_EQ(a.name, "btn");
    // Each waiting request keeps its own mode, although both are answered by one load.
    EXPECT_EQ(a.image->GetExtMode(), kExtNineSlice);
    EXPECT_EQ(a.image->GetTexture(), b.image->GetTexture());
    EXPECT_EQ(m_images.GetSheet(0)->texture, a.image->GetTexture());
    EXPECT_EQ(CachedRefs("a.png"), 1) << "the delivered reference went to the sheet";

    // The sheet is loaded now: the next request is answered at once.
    Delivery c;
    // 0 means the callback has already run inside the call, so there is no pending request to wait
    // for.
    EXPECT_EQ(m_images.CreateImageMT("icon", &ownerA, Record(c), kExtNatural), 0);
    ASSERT_EQ(c.calls, 1);
    EXPECT_TRUE(c.immediate);
    ASSERT_NE(c.image, nullptr);
    // image is a copy, so ReleaseImage clears the copy and not the pointer in the record. The
    // records must not be used for drawing or releasing after this loop. With fix off, the third
    // release empties the sheet.
    for (knImage* image : {a.image, b.image, c.image}) m_images.ReleaseImage(image);
    EXPECT_EQ(m_images.GetSheet(0)->texture, nullptr);
    EXPECT_EQ(CachedRefs("a.png"), 0);
}

TEST_F(CImageResourceTest, AsyncRequestsAnswerAtOnceForUnknownNamesAndCachedTextures_MT) {
    WriteSheet("a", {"btn"});
    WriteRegistry("<Sheet name=\"a.png\"/>");
    ASSERT_TRUE(m_images.Load(""));
    int owner = 0;
    Delivery unknown;
    // An unknown name gives -1, yet the callback still runs once with a null image, so a caller
    // waiting on it is not left hanging.
    EXPECT_EQ(m_images.CreateImageMT("nothing", &owner, Record(unknown), kExtNatural), -1);
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_TRUE(unknown.immediate);
    EXPECT_EQ(unknown.image, nullptr);

    // Another holder has the texture in the device cache: the load completes
    // inside the call.
    knRefPtr<knTexture> held = m_device.LoadTexture("a.png", true);
    Delivery cached;
    EXPECT_EQ(m_images.CreateImageMT("btn", &owner, Record(cached), kExtNatural), 0);
    ASSERT_EQ(cached.calls, 1);
    ASSERT_NE(cached.image, nullptr);
    EXPECT_EQ(cached.image->GetTexture(), held);
    EXPECT_EQ(held->GetRefCount(), 2) << "the holder's and the sheet's";
    m_images.ReleaseImage(cached.image);
    held = nullptr;
}

TEST_F(CImageResourceTest, CancelledOwnersAreNotCalledAndAnUnclaimedTextureIsGivenBack_MT) {
    WriteSheet("a", {"btn", "icon"});
    WriteSheet("b", {"other"});
    WriteRegistry("<Sheet name=\"a.png\"/><Sheet name=\"b.png\"/>");
    ASSERT_TRUE(m_images.Load(""));
    // Owners are told apart by address; the values of these two ints play no part.
    int gone = 0;
    int stays = 0;
    Delivery cancelled;
    Delivery kept;
    Delivery alone;
    const int id = m_images.CreateImageMT("btn", &gone, Record(cancelled), kExtNatural);
    EXPECT_EQ(m_images.CreateImageMT("icon", &stays, Record(kept), kExtNatural), id);
    // The image is on sheet b, so this is a second load, with gone as its only waiter.
    EXPECT_GT(m_images.CreateImageMT("other", &gone, Record(alone), kExtNatural), 0);
    // One call withdraws gone from both loads. The load of sheet a still has stays waiting for it.
    m_images.CancelOwner(&gone);

    imagetest::RunResourceStep();
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(alone.calls, 0);
    ASSERT_EQ(kept.calls, 1);
    ASSERT_NE(kept.image, nullptr);
    // The shared id survives, even though the request that started the load was the one cancelled.
    EXPECT_EQ(kept.requestId, id);
    // Sheet b's load went on with nobody waiting: its texture went back.
    EXPECT_EQ(m_images.GetSheet(1)->texture, nullptr);
    EXPECT_EQ(CachedRefs("b.png"), 0);
    m_images.ReleaseImage(kept.image);
}

TEST_F(CImageResourceTest, ClearGivesEverySheetTextureBack) {
    WriteSheet("a", {"btn"});
    WriteRegistry("<Sheet name=\"a.png\"/>");
    ASSERT_TRUE(m_images.Load(""));
    knImage* image = m_images.CreateImage("btn", kExtNatural);
    ASSERT_NE(image, nullptr);
    // Clear comes while an image is still out: the sheet gives its reference back without waiting
    // for the image's release.
    m_images.Clear();
    EXPECT_FALSE(m_images.HasImage("btn"));
    EXPECT_EQ(CachedRefs("a.png"), 0);
    EXPECT_TRUE(m_images.ReleaseImage(image)) << "an image outliving its registry is still deleted";
}

}  // namespace
