/*
 * Checks how fonts are described, cached, loaded and drawn onto texture pages. The manager's tests
 * write a font table, load it and ask for fonts by name, then look at keys, reference counts and
 * descriptions. The tests of bitmap, icon and FreeType fonts load the font classes directly, and
 * the FreeType ones read the region uploads that the recording texture lists. Both ways share the
 * FreeType library and its cache of font files, which the manager's Clear shuts down even for
 * fonts it did not make.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/TextTestSupport.h"
#include "file/knAtomicFile.h"
#include "font/knFont.h"
#include "font/knFontFNT.h"
#include "font/knFontFreeType.h"
#include "font/knFontIcon.h"
#include "font/knFontManager.h"
#include "image/knImage.h"

namespace {

using texttest::CUploadTexture;
using texttest::MakeFnt;
using texttest::SFntRecord;

class knFontManagerTest : public texttest::TextTest {
protected:
    // This is the shared instance, so what a test loads into it lasts until Clear; the base
    // TearDown calls that.
    knFontManager& m_fonts = knFontManager::GetInstance();
};

TEST_F(knFontManagerTest, CachedFontOutlivesItsUsersUntilClear) {
    WriteGridFont("grid", u"AB");
    LoadFonts(R"(<Font name="grid"/>)");
    knRefPtr<knFont> first = m_fonts.GetFont("grid");
    knRefPtr<knFont> second = m_fonts.GetFont("grid");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The three references are first, second and the cache's own.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(first->GetKey(), "grid");
    // The plain pointer takes no reference. It stays valid below because the cache still holds the
    // font, and it must not be followed after Clear.
    knFont* const font = first.Get();
    first = nullptr;
    second = nullptr;
    EXPECT_TRUE(m_fonts.IsCached("grid"));
    EXPECT_EQ(font->GetRefCount(), 1);
    // The same address shows that the cached font is handed out again and not a newly built one.
    EXPECT_EQ(m_fonts.GetFont("grid"), font);
    // The cache's own reference goes with Clear.
    m_fonts.Clear();
    EXPECT_FALSE(m_fonts.IsCached("grid"));
}

TEST_F(knFontManagerTest, PerLanguageFontsTakeTheLanguageInKeyAndFile) {
    struct SCase {
        const char* language;
        const char* key;
        const char* file;
    };
    // An empty language adds no suffix, so "num" stays as it is; "cn" gives "num_cn" for both the
    // cache key and the file.
    const SCase cases[] = {{"", "num", "num"}, {"cn", "num_cn", "num_cn"}, {"ko", "num_ko", "num_ko"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.language);
        // The plain file has only '1' and the language files have "12". Files of earlier passes
        // stay in the folder, so finding '2' tells that the language's file was read and not
        // "num.fnt" again.
        WriteGridFont(c.file, c.language[0] == '\0' ? u"1" : u"12");
        LoadFonts(R"(<Font name="num" lang="1"/>)", c.language);
        knRefPtr<knFont> font = m_fonts.GetFont("num");
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetKey(), c.key);
        EXPECT_NE(font->FindGlyph(u'1'), nullptr);
        EXPECT_EQ(font->FindGlyph(u'2') != nullptr, c.language[0] != '\0');
        // The next pass loads another table under the same font name and must start with no cached
        // font.
        m_fonts.Clear();
    }
}

TEST_F(knFontManagerTest, MissingFilesGiveEmptyBitmapFontsButNoOutlineFont) {
    LoadFonts(R"(<Font name="bitmap" file="nothing"/>
                 <Font name="icons" file="nothing" ext="xml"/>
                 <Font name="outline" file="nothing" ext="ttf" size="20"/>)");
    // Two ways to get null: "unknown" has no description, while "outline" has one but no file to
    // open. The failure is not cached either.
    EXPECT_EQ(m_fonts.GetFont("unknown"), nullptr);
    EXPECT_EQ(m_fonts.GetFont("outline"), nullptr);
    EXPECT_FALSE(m_fonts.IsCached("outline"));
    for (const char* name : {"bitmap", "icons"}) {
        knRefPtr<knFont> font = m_fonts.GetFont(name);
        ASSERT_NE(font, nullptr) << name;
        // The one glyph is the line feed, which a font has before it loads a file. It has no
        // picture and no advance, so text with line breaks can still be laid out with an empty
        // font.
        EXPECT_EQ(font->GetGlyphCount(), 1u) << name;
        const knGlyph* lineFeed = font->FindGlyph(u'\n');
        ASSERT_NE(lineFeed, nullptr);
        EXPECT_EQ(lineFeed->image, nullptr);
        EXPECT_EQ(lineFeed->advance, 0.0f);
        EXPECT_EQ(lineFeed->code, knGlyph::kLineFeed);
    }
}

TEST_F(knFontManagerTest, TableSectionsAndDescriptionDefaults) {
    struct SCase {
        bool large;
        bool high;
        float size;
    };
    // Several rules are set up here. The platform name is matched without regard to case and the
    // first match counts, so "IOS" with Helvetica beats the later "ios". Among fonts of one name
    // in a section the last counts, so "f" in PHONE / SD has size 10 and not 1.
    Write("font_resource.xml", R"(<FontResource>
        <SysFont><Entry name="label"><Font platform="android" font="Wrong" file="w.ttf"/>
                                     <Font platform="IOS" font="Helvetica" file="h.ttf"/>
                                     <Font platform="ios" font="Later" file="l.ttf"/></Entry></SysFont>
        <PHONE><SD><Font name="f" size="1"/><Font name="f" size="10"/></SD><HD><Font name="f" size="2"/></HD></PHONE>
        <PAD><SD><Font name="f" size="3"/></SD><HD><Font name="f" size="4"/></HD></PAD>
    </FontResource>)");
    // The size tells which section was read: 10 is PHONE / SD, 2 PHONE / HD, 3 PAD / SD and 4 PAD
    // / HD. The flags are set before the load in each pass.
    const SCase cases[] = {{false, false, 10}, {false, true, 2}, {true, false, 3}, {true, true, 4}};
    for (const SCase& c : cases) {
        m_fonts.SetLargeScreen(c.large);
        m_fonts.SetHighResolution(c.high);
        ASSERT_TRUE(m_fonts.LoadFontResource("font_resource.xml", "en"));
        const knFontDesc* desc = m_fonts.FindDesc("f");
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->size, c.size);
    }
    // The last pass read PAD / HD, where "f" names nothing but its size; the values below are
    // therefore the defaults, with the file taken from the font's name.
    const knFontDesc* desc = m_fonts.FindDesc("f");
    EXPECT_EQ(desc->file, "f");
    EXPECT_EQ(desc->extension, "fnt");
    EXPECT_EQ(desc->defaultColour, kColourWhite);
    EXPECT_EQ(desc->shadowColour, knPackColour(0, 0, 254, 255));
    EXPECT_EQ(desc->shadowOffsetX, 1.0f);
    EXPECT_EQ(desc->shadowOffsetY, 1.0f);
    EXPECT_EQ(desc->offsetY, 0.0f);
    EXPECT_EQ(desc->contentScale, 1.0f);
    EXPECT_FALSE(desc->shadow || desc->perLanguage || desc->hdFile);
    EXPECT_EQ(m_fonts.GetSystemFontName("label"), "Helvetica");
    EXPECT_EQ(m_fonts.GetSystemFontName("other"), "");
    EXPECT_EQ(m_fonts.GetLanguage(), "en");
    // A load that fails still empties the table, so the earlier "f" is gone and desc must not be
    // used after this call.
    EXPECT_FALSE(m_fonts.LoadFontResource("missing.xml", "ja"));
    EXPECT_EQ(m_fonts.FindDesc("f"), nullptr);
}

TEST_F(knFontManagerTest, FontFilesNamedOutsideTheBundleAreNeverRead) {
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::copy_file(system, m_dir / "inside.ttf");
    // Both refused names lead to a font that could be read: the absolute one to the system's file,
    // in a folder the fixture has made a search path, and "sub/../inside", once its dots are
    // folded, to the file that loads as "inside". The name itself has to be the reason for the
    // refusal.
    LoadFonts(R"(<Font name="inside" ext="ttf" size="20" file="inside"/>)"
              R"(<Font name="absolute" ext="ttf" size="20" file=")" +
              system.parent_path().string() +
              R"(/DejaVuSans"/>)"
              R"(<Font name="climbing" ext="ttf" size="20" file="sub/../inside"/>)");
    EXPECT_NE(m_fonts.GetFont("inside"), nullptr);
    for (const char* name : {"absolute", "climbing"}) {
        EXPECT_EQ(m_fonts.GetFont(name), nullptr) << name;
        EXPECT_FALSE(m_fonts.IsCached(name)) << name;
    }
    // The one file is that of "inside"; the refused names opened none.
    EXPECT_EQ(knFontFreeType::GetCachedFileCount(), 1);
    m_fonts.Clear();
}

TEST_F(knFontManagerTest, AddFontKeepsAnExistingDescription) {
    // The last argument picks the larger size: false gives 21, true gives 42.
    const knFontDesc& small = m_fonts.AddFont("sys", "font/sys", false);
    EXPECT_EQ(small.extension, "otf");
    EXPECT_EQ(small.size, 21.0f);
    EXPECT_EQ(small.offsetY, -2.0f);
    EXPECT_EQ(small.shadowColour, knPackColour(0, 0, 0, 200));
    // "sys" is already described, so the other file and the larger size are ignored and 21 stays.
    EXPECT_EQ(m_fonts.AddFont("sys", "font/other", true).size, 21.0f);
    EXPECT_EQ(m_fonts.AddFont("big", "font/sys", true).size, 42.0f);
}

TEST_F(knFontManagerTest, ClearLeavesFontsInUseToTheirHoldersAndDropsTheFontFiles) {
    // The font table names bundle files only: the system's face goes into the bundle.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", m_dir / "DejaVuSans.ttf");
    LoadFonts(R"(<Font name="a" ext="ttf" size="20" file="DejaVuSans"/>)"
              R"(<Font name="b" ext="ttf" size="30" file="DejaVuSans"/>)");
    knRefPtr<knFont> a = m_fonts.GetFont("a");
    knRefPtr<knFont> b = m_fonts.GetFont("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two sizes of one file are two fonts, though they share its bytes.
    EXPECT_NE(a, b);
    // Both faces read the one copy of the file.
    EXPECT_EQ(knFontFreeType::GetCachedFileCount(), 1);
    m_fonts.Clear();
    EXPECT_EQ(knFontFreeType::GetCachedFileCount(), 0);
    EXPECT_FALSE(m_fonts.IsCached("a"));
    EXPECT_EQ(m_fonts.FindDesc("a"), nullptr);
    // The holders keep their fonts, which outlived FreeType: they go safely.
    EXPECT_EQ(a->GetRefCount(), 1);
    a = nullptr;
    b = nullptr;
}

// A font the program stored (a download): it looks as the named font does and
// follows its file, so one written anew over the path is read anew while the
// faces on the old file keep the bytes they mapped.
TEST_F(knFontManagerTest, AFileFontLooksLikeItsFontAndFollowsItsFile) {
    std::filesystem::copy_file(texttest::kLatinFont, m_dir / "DejaVuSans.ttf");
    LoadFonts(R"(<Font name="look" ext="ttf" size="30" file="DejaVuSans" defaultcolor="10,20,30,255"/>)");
    const std::string path = (m_dir / "home.otf").string();
    // An empty name means that no font was added.
    EXPECT_EQ(m_fonts.AddFileFont(path, "look"), "") << "no file yet";
    EXPECT_EQ(m_fonts.AddFileFont((m_dir / "home").string(), "look"), "") << "no extension";

    // The source is read whole and then written over the path in one step, so a face open on the
    // old file doesn't see half of the new one. The ASSERT leaves only this lambda.
    const auto store = [&](const char* source) {
        std::ifstream file(source, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(kn::WriteFileAtomic(path, bytes.data(), bytes.size()));
    };
    // A glyph is made by PrepareGlyphs and only looked up by FindGlyph, so the order matters. -1
    // stands for a glyph that was not found.
    const auto advance = [](const knRefPtr<knFont>& font) {
        font->PrepareGlyphs(u"i");
        const knGlyph* glyph = font->FindGlyph(u'i');
        return glyph != nullptr ? glyph->advance : -1.0f;
    };
    store(texttest::kMonoFont);
    const std::string first = m_fonts.AddFileFont(path, "look");
    ASSERT_FALSE(first.empty());
    // With the file unchanged, adding it again gives the same name and so the same font.
    EXPECT_EQ(m_fonts.AddFileFont(path, "look"), first);
    ASSERT_NE(m_fonts.FindDesc(first), nullptr);
    // Size and colour come from "look"; only the file is the new font's own.
    EXPECT_EQ(m_fonts.FindDesc(first)->size, 30.0f);
    EXPECT_EQ(m_fonts.FindDesc(first)->defaultColour, m_fonts.FindDesc("look")->defaultColour);
    knRefPtr<knFont> mono = m_fonts.GetFont(first);
    ASSERT_NE(mono, nullptr);
    const float monoAdvance = advance(mono);

    store(texttest::kLatinFont);
    const std::string second = m_fonts.AddFileFont(path, "look");
    ASSERT_FALSE(second.empty());
    // The path is the same but the contents are not. The new name keeps the new font apart from
    // the old one in the cache.
    EXPECT_NE(second, first);
    knRefPtr<knFont> latin = m_fonts.GetFont(second);
    ASSERT_NE(latin, nullptr);
    // A narrow "i" in the proportional face, the old face still whole.
    EXPECT_LT(advance(latin), monoAdvance);
    // The old mono file and the new one at the same path. "look" served as a description and was
    // never opened, so its file does not count.
    EXPECT_EQ(knFontFreeType::GetCachedFileCount(), 2);
    // 'm' was not prepared before the file changed, so it has to be drawn from the old bytes now.
    mono->PrepareGlyphs(u"m");
    EXPECT_NE(mono->FindGlyph(u'm'), nullptr);
}

// ---- Bitmap fonts ----

class knFontFNTTest : public texttest::TextTest {};

TEST_F(knFontFNTTest, RecordsGiveGlyphsDividedByTheScale) {
    // Five records give four glyphs: the second '1' takes the place of the first, and the line
    // feed's record is passed over because the font already has that glyph.
    const std::vector<SFntRecord> records = {
        {u'7', 4, 6, 20, 30, -2, 8, 24},    {u'1', 0, 0, 10, 10, 0, 0, 10},
        {u'1', 40, 0, 12, 30, 2, -4, 16},  // replaces the first '1'
        {u'\n', 0, 0, 50, 50, 0, 0, 50},   // the line feed stays picture-less
        {0x4E2D, 100, 0, 30, 30, 0, 0, 30},
    };
    Write("num.fnt", MakeFnt(48, records));
    texttest::WritePng(m_dir / "num.png", 64, 32);
    knFontFNT font;
    // A scale of 2 halves what the records say. For '7', 20 x 30 becomes 10 x 15, the offsets -2
    // and 8 become -1 and 4, the advance 24 becomes 12, and the line height 48 becomes 24.
    ASSERT_TRUE(font.Load("num.fnt", 2.0f));
    EXPECT_EQ(font.GetLineHeight(), 24.0f);
    EXPECT_EQ(font.GetGlyphCount(), 4u);  // '\n', '7', '1', U+4E2D
    const knGlyph* seven = font.FindGlyph(u'7');
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(seven->image, nullptr);
    EXPECT_EQ(seven->code, u'7');
    EXPECT_EQ(seven->advance, 12.0f);
    EXPECT_EQ(seven->image->GetSrcW(), 10.0f);
    EXPECT_EQ(seven->image->GetSrcH(), 15.0f);
    EXPECT_EQ(seven->image->GetHotX(), -1.0f);
    EXPECT_EQ(seven->image->GetHotY(), 4.0f);
    EXPECT_EQ(seven->image->GetTexture(), font.GetTexture());
    // From the second record of '1': 16 / 2 = 8, and below it -4 / 2 = -2. The first record would
    // have given 5 and 0.
    EXPECT_EQ(font.FindGlyph(u'1')->advance, 8.0f);
    EXPECT_EQ(font.FindGlyph(u'1')->image->GetHotY(), -2.0f);
    EXPECT_EQ(font.FindGlyph(u'\n')->image, nullptr);
    EXPECT_NE(font.FindGlyph(0x4E2D), nullptr);
}

TEST_F(knFontFNTTest, CountsBeyondTheFileAreRefused) {
    const SFntRecord one = {u'A', 0, 0, 8, 8, 0, 0, 8};
    struct SCase {
        const char* label;
        std::string bytes;
    };
    // A table needs 8 bytes and 12 more for each record it counts. The first case is 24 bytes
    // long, so a size wrapped to 16 would seem to fit. "One record short" claims 32 bytes and has
    // 20, "record cut" has 19 of 20, and "header cut" 7 of 8.
    const SCase cases[] = {
        // 8 + 12 x 0x15555556 wraps to 16 in 32 bits.
        {"count whose size wraps", MakeFnt(10, {one}, 0x15555556) + std::string(4, '\0')},
        {"largest count", MakeFnt(10, {one, one}, 0xFFFFFFFF)},
        {"one record short", MakeFnt(10, {one}, 2)},
        {"record cut", MakeFnt(10, {one}).substr(0, 19)},
        {"header cut", MakeFnt(10, {}).substr(0, 7)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        knFontFNT font;
        EXPECT_FALSE(
            font.LoadFromMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 1.0f));
        // A refused table adds no glyph, even where its first record is whole; the line feed alone
        // is left.
        EXPECT_EQ(font.GetGlyphCount(), 1u);
    }
    // No records is not an error: the 8 header bytes are a complete table.
    const std::string empty = MakeFnt(10, {});
    knFontFNT font;
    EXPECT_TRUE(font.LoadFromMemory(reinterpret_cast<const uint8_t*>(empty.data()), empty.size(), 0.0f));
    EXPECT_EQ(font.GetLineHeight(), 10.0f);  // a scale of 0 counts as 1
}

TEST_F(knFontFNTTest, ShortPathOrMissingSheetFails) {
    Write("nosheet.fnt", MakeFnt(10, {{u'A', 0, 0, 8, 8, 0, 0, 8}}));
    // The first two paths have no name before the extension. "nosheet.fnt" is a good table without
    // its picture, and "missing.fnt" does not exist.
    for (const char* path : {"fnt", ".fnt", "nosheet.fnt", "missing.fnt"}) {
        knFontFNT font;
        EXPECT_FALSE(font.Load(path, 1.0f)) << path;
        // This holds for "nosheet.fnt" too: its 'A' must not stay behind without a sheet to draw
        // from.
        EXPECT_EQ(font.GetGlyphCount(), 1u) << path;
    }
}

// ---- Icon fonts ----

class knFontIconTest : public texttest::TextTest {};

TEST_F(knFontIconTest, IconsAreNamedWithoutTheirExtension) {
    texttest::WritePng(m_dir / "icons.png", 32, 32);
    // Only the last extension is cut, so "coin.big.png" becomes "coin.big" and "plain" stays
    // whole. "star.png" and "star.webp" both become "star", which makes three icons of four
    // entries.
    Write("icons.xml", R"(<IconFont><Texture name="icons.png"/><Images>
        <Image name="star.png" x="4" y="6" w="20" h="10" refx="2" refy="3"/>
        <Image name="coin.big.png" w="8"/>
        <Image name="plain" x="1" w="12" h="12"/>
        <Image name="star.webp" w="30" h="30"/>
    </Images></IconFont>)");
    knFontIcon font;
    ASSERT_TRUE(font.Load("icons.xml", 2.0f));
    EXPECT_EQ(font.GetIconCount(), 3u);
    const knGlyph* star = font.GetIcon("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->code, knGlyph::kIcon);
    // An icon advances by its own width: 30 / 2 = 15, where the first "star" would have given 10.
    EXPECT_EQ(star->advance, 15.0f);  // the later "star" wins
    ASSERT_NE(star->image, nullptr);
    EXPECT_EQ(star->image->GetSrcW(), 15.0f);
    EXPECT_NE(font.GetIcon("coin.big"), nullptr);
    EXPECT_EQ(font.GetIcon("coin.big")->image->GetSrcH(), 0.5f);  // h defaults to 1
    EXPECT_NE(font.GetIcon("plain"), nullptr);
    // Lookups take the name as stored and do not cut an extension themselves.
    EXPECT_EQ(font.GetIcon("star.png"), nullptr);
    EXPECT_EQ(font.GetIcon("unknown"), nullptr);
    // Only the line feed: icons are not characters.
    EXPECT_EQ(font.GetGlyphCount(), 1u);
}

TEST_F(knFontIconTest, NoTextureNoIcons) {
    Write(
        "icons.xml",
        R"(<IconFont><Texture name="missing.png"/><Images><Image name="a" w="8" h="8"/></Images></IconFont>)");
    knFontIcon font;
    // The entry for "a" is well formed, but without the texture it is not kept.
    EXPECT_FALSE(font.Load("icons.xml", 1.0f));
    EXPECT_EQ(font.GetIcon("a"), nullptr);
}

// ---- FreeType fonts ----

class knFontFreeTypeTest : public texttest::TextTest {
protected:
    // The fonts have to go before the base TearDown, which clears FreeType and takes away the
    // device their page textures came from. Left to the destructor, they would be freed after
    // both.
    void TearDown() override {
        m_fonts.clear();
        texttest::TextTest::TearDown();
    }

    // Pointers and not fonts, so that a reference returned by Open stays good when a second Open
    // makes the vector grow.
    std::vector<std::unique_ptr<knFontFreeType>> m_fonts;

    // An outline of 0 means none. A failed Open is reported but still returns the font, so the
    // test goes on with it.
    knFontFreeType& Open(const char* path, float size, int outline = 0) {
        m_fonts.push_back(std::make_unique<knFontFreeType>(outline));
        EXPECT_TRUE(m_fonts.back()->Open(path, size)) << path;
        return *m_fonts.back();
    }
    // Null while the page has not been made, since the cast of a null pointer is null.
    static CUploadTexture* Page(const knFontFreeType& font, int page) {
        return dynamic_cast<CUploadTexture*>(font.GetPageTexture(page));
    }
};

TEST_F(knFontFreeTypeTest, MissingCharactersAreListedOnceAndPreparedOnce) {
    knFontFreeType& font = Open(texttest::kMonoFont, 20);
    std::u16string missing;
    font.GetMissingChars(u"abca\n", missing);
    // Characters come once and in the order first met. The line feed is not missing, because the
    // font has it from the start.
    EXPECT_EQ(missing, u"abc");
    EXPECT_TRUE(font.PrepareGlyphs(u"ab b"));
    // False tells that there was nothing new to make.
    EXPECT_FALSE(font.PrepareGlyphs(u"ba"));
    font.GetMissingChars(u"abcab c", missing);
    // The string is replaced and not added to. The space is not listed because "ab b" prepared it
    // above.
    EXPECT_EQ(missing, u"c");

    const knGlyph* a = font.FindGlyph(u'a');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->image, nullptr);
    EXPECT_EQ(a->image->GetTexture(), font.GetPageTexture(0));
    EXPECT_EQ(a->image->GetShader(), m_device->GetDefaultProgramId(knGraphics::kLabelNormal));
    EXPECT_GT(a->advance, 0.0f);
    // A space takes no cell: no picture, only its advance.
    const knGlyph* space = font.FindGlyph(u' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->image, nullptr);
    // Equal because the font is monospaced.
    EXPECT_EQ(space->advance, a->advance);
    EXPECT_EQ(font.FindGlyph(u'\n')->image, nullptr);
    EXPECT_EQ(font.GetPageTexture(0)->GetFormat(), 4);
}

TEST_F(knFontFreeTypeTest, FullShelfUploadsOnlyTheNewShelfRows) {
    knFontFreeType& font = Open(texttest::kMonoFont, 20);
    // The page is made with the first glyph.
    EXPECT_EQ(Page(font, 0), nullptr);
    CUploadTexture* page = nullptr;
    // One character a call, until a glyph no longer fits beside the others and the shelf's top
    // moves down from 0.
    for (char16_t c = u'!'; c <= u'~' && font.GetShelfY() == 0; ++c) {
        // The page does not exist before the first glyph, so the count starts at 0; making the
        // page is not itself a region upload.
        const std::size_t before = page != nullptr ? page->uploads.size() : 0;
        ASSERT_TRUE(font.PrepareGlyphs(std::u16string(1, c)));
        page = Page(font, 0);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->uploads.size(), before + 1);
        const CUploadTexture::SUpload& upload = page->uploads.back();
        // An upload spans the page's full width and just the rows of the current shelf.
        EXPECT_EQ(upload.x, 0);
        EXPECT_EQ(upload.width, knFontFreeType::kPageSize);
        EXPECT_EQ(upload.y, font.GetShelfY());
        EXPECT_EQ(upload.height, font.GetShelfHeight());
    }
    // Without this the loop could end at '~' with a single shelf, and the check below would have
    // nothing to show.
    ASSERT_GT(font.GetShelfY(), 0) << "the first shelf never filled";
    // The call that opened the second shelf wrote only there.
    EXPECT_GT(page->uploads.back().y, 0);
    EXPECT_EQ(font.GetPageIndex(), 0);
}

TEST_F(knFontFreeTypeTest, FullPageUploadsItsDirtyRowsBeforeTheNextPage) {
    // Large ideographs fill a page in few calls.
    knFontFreeType& font = Open(texttest::kCjkFont, 60);
    char16_t next = 0x4E00;
    ASSERT_TRUE(font.PrepareGlyphs(std::u16string(1, next++)));
    CUploadTexture* first = Page(font, 0);
    ASSERT_NE(first, nullptr);
    int calls = 0;
    // The limit keeps the loop finite if the page never turns: at most 100 calls of 10 glyphs.
    while (font.GetPageIndex() == 0 && calls < 100) {
        std::u16string batch;
        for (int i = 0; i < 10; ++i) batch.push_back(next++);
        const std::size_t before = first->uploads.size();
        // Taken before the call, while the old page is still current: the bottom of the rows
        // uploaded so far.
        const int shelfBottom = font.GetShelfY() + font.GetShelfHeight();
        ASSERT_TRUE(font.PrepareGlyphs(batch));
        ++calls;
        if (font.GetPageIndex() == 0) continue;
        // The old page got the rows written in this call, up to its last shelf.
        ASSERT_EQ(first->uploads.size(), before + 1);
        const CUploadTexture::SUpload& last = first->uploads.back();
        // The upload starts below the top, so the page is not sent whole again. It starts no lower
        // than the old bottom and ends no higher, which leaves no gap between the rows sent before
        // and the new ones.
        EXPECT_GT(last.y, 0);
        EXPECT_LE(last.y, shelfBottom);
        EXPECT_LE(last.y + last.height, knFontFreeType::kPageSize);
        EXPECT_GE(last.y + last.height, shelfBottom);
    }
    ASSERT_EQ(font.GetPageIndex(), 1);
    CUploadTexture* second = Page(font, 1);
    ASSERT_NE(second, nullptr);
    // The new page gets a single upload, from its top down to the bottom of its current shelf.
    ASSERT_EQ(second->uploads.size(), 1u);
    EXPECT_EQ(second->uploads[0].y, 0);
    EXPECT_EQ(second->uploads[0].height, font.GetShelfY() + font.GetShelfHeight());
    // Glyphs keep the page they were packed on.
    EXPECT_EQ(font.FindGlyph(0x4E00)->image->GetTexture(), first);
    // next already points past the batch, so next - 1 is the last glyph prepared, which went onto
    // the new page.
    EXPECT_EQ(font.FindGlyph(static_cast<char16_t>(next - 1))->image->GetTexture(), second);
}

// Glyphs prepared one call at a time, over several shelves, leave the page
// as it is when they are all prepared in one call: each upload carries the
// glyphs already on its rows.
TEST_F(knFontFreeTypeTest, GlyphsPreparedOneByOneLeaveThePageOfOneCall) {
    std::u16string text;
    for (char16_t c = u'!'; c <= u'~'; ++c) text.push_back(c);
    // Without an outline the page has one byte a pixel, with one it has two, so both layouts are
    // compared.
    for (const int outline : {0, 2}) {
        SCOPED_TRACE(outline);
        knFontFreeType& single = Open(texttest::kLatinFont, 24, outline);
        knFontFreeType& batched = Open(texttest::kLatinFont, 24, outline);
        for (const char16_t c : text) single.PrepareGlyphs(std::u16string(1, c));
        ASSERT_TRUE(batched.PrepareGlyphs(text));
        // The comparison needs several shelves, and all of them on page 0, because that is the
        // only page compared.
        ASSERT_GT(single.GetShelfY(), 0) << "the glyphs took one shelf only";
        ASSERT_EQ(single.GetPageIndex(), 0);
        const CUploadTexture* a = Page(single, 0);
        const CUploadTexture* b = Page(batched, 0);
        ASSERT_TRUE(a && b);
        ASSERT_FALSE(a->pixels.empty());
        // Two blank pages would be equal as well, so at least one byte has to be set.
        EXPECT_NE(std::count(a->pixels.begin(), a->pixels.end(), 0), std::ptrdiff_t(a->pixels.size()));
        EXPECT_TRUE(a->pixels == b->pixels);
    }
}

TEST_F(knFontFreeTypeTest, OutlineFontsUseTwoBytePages) {
    knFontFreeType& plain = Open(texttest::kLatinFont, 24);
    knFontFreeType& outlined = Open(texttest::kLatinFont, 24, 2);
    // The outline of 2 is added above and below: 2 + 2 = 4.
    EXPECT_EQ(outlined.GetLineHeight(), plain.GetLineHeight() + 4.0f);
    ASSERT_TRUE(plain.PrepareGlyphs(u"W"));
    ASSERT_TRUE(outlined.PrepareGlyphs(u"W"));
    ASSERT_NE(outlined.GetPageTexture(0), nullptr);
    EXPECT_EQ(outlined.GetPageTexture(0)->GetFormat(), 6);
    EXPECT_EQ(plain.GetPageTexture(0)->GetFormat(), 4);
    const knImage* thin = plain.FindGlyph(u'W')->image.get();
    const knImage* thick = outlined.FindGlyph(u'W')->image.get();
    ASSERT_TRUE(thin && thick);
    // The outline widens the cell by its width on every side.
    EXPECT_NEAR(thick->GetSrcW(), thin->GetSrcW() + 4.0f, 1.0f);
    EXPECT_EQ(thick->GetShader(), m_device->GetDefaultProgramId(knGraphics::kLabelOutline));
}

TEST_F(knFontFreeTypeTest, FallbackFacesServeWhatTheFontLacks) {
    knFontFreeType& alone = Open(texttest::kLatinFont, 20);
    knFontFreeType& helped = Open(texttest::kLatinFont, 20);
    EXPECT_TRUE(helped.AddFallback(texttest::kCjkFont));
    EXPECT_TRUE(helped.AddFallback(texttest::kHangulFont));
    // A fallback that can't be opened is not counted, so the number below stays 2.
    EXPECT_FALSE(helped.AddFallback("missing.ttf"));
    EXPECT_EQ(helped.GetFallbackCount(), 2);
    const std::u16string text = u"A中한";
    // Without fallbacks the font still makes a glyph for what it lacks, its missing-glyph box, so
    // the lookups below find one in both fonts.
    alone.PrepareGlyphs(text);
    helped.PrepareGlyphs(text);
    // Ideographs and Hangul are a full em wide; DejaVu's missing-glyph box is not.
    EXPECT_NEAR(helped.FindGlyph(u'中')->advance, 20.0f, 1.0f);
    EXPECT_LT(alone.FindGlyph(u'中')->advance, 17.0f);
    EXPECT_NEAR(helped.FindGlyph(u'한')->advance, 20.0f, 3.0f);
    EXPECT_LT(alone.FindGlyph(u'한')->advance, 17.0f);
    // The font's own face comes first; the fallbacks do not change a character it has.
    EXPECT_EQ(helped.FindGlyph(u'A')->advance, alone.FindGlyph(u'A')->advance);
}

TEST_F(knFontFreeTypeTest, FontOutlivingTheShutdownKeepsItsGlyphsOnly) {
    knFontFreeType& font = Open(texttest::kLatinFont, 20);
    ASSERT_TRUE(font.PrepareGlyphs(u"A"));
    // This font was opened without the manager, yet it loses its faces too, because the library is
    // shared.
    knFontManager::GetInstance().Clear();  // FreeType goes, and the faces with it
    EXPECT_NE(font.FindGlyph(u'A')->image, nullptr);
    EXPECT_FALSE(font.HasChar(u'B'));
    // The call still counts as having made something: 'B' is entered without a picture, so looking
    // it up finds a glyph with a null image.
    EXPECT_TRUE(font.PrepareGlyphs(u"B"));
    EXPECT_EQ(font.FindGlyph(u'B')->image, nullptr);
    EXPECT_FALSE(font.AddFallback(texttest::kCjkFont));
    // A new font after it works again.
    knFontFreeType& fresh = Open(texttest::kLatinFont, 20);
    // Opening a font starts FreeType again after the shutdown.
    EXPECT_TRUE(fresh.HasChar(u'B'));
}

TEST_F(knFontFreeTypeTest, UnreadableFilesDoNotOpen) {
    Write("junk.ttf", "not a font at all");
    // Made directly, since the fixture's Open expects success.
    knFontFreeType font(0);
    EXPECT_FALSE(font.Open("missing.ttf", 20));
    EXPECT_FALSE(font.Open("junk.ttf", 20));
    // "junk.ttf" exists and can be read, but it must not stay in the file cache once FreeType has
    // refused it.
    EXPECT_EQ(knFontFreeType::GetCachedFileCount(), 0);
    // An empty text gives nothing to prepare, also for a font with no face.
    EXPECT_FALSE(font.PrepareGlyphs(u""));
}

}  // namespace
