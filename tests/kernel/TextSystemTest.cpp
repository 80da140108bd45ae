/*
 * Starts kernels with the property entity and the text system and checks which language they
 * settle on, which string table they then read and which fonts they load. The language travels
 * from locstrings.xml or a stored setting into the "Language" setting, and from there to the table
 * file and the font manager. One fixture writes a small bundle of its own; the other reads the
 * packed bundle of the build and measures its layouts, fonts and translations. The bundle root and
 * the font manager are shared by the whole process, so both fixtures reset them on the way out.
 * Settings and bundle files must be in place before StartKernel, because that is when they are
 * read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "SScreenLayout.h"
#include "TestPaths.h"
#include "engine/text/TextTestSupport.h"
#include "file/knFileUtils.h"
#include "font/knFont.h"
#include "font/knFontManager.h"
#include "kernel/KernelTestSupport.h"
#include "save/CEntityProperty.h"
#include "systems/CTextSystem.h"
#include "xml/CXmlDocument.h"

namespace {

using ::testing::ElementsAre;

// A kernel with the real settings entity and text system over a bundle of
// sealed string tables.
class TextSystemTest : public KernelTest {
protected:
    std::filesystem::path m_bundle;

    // The base class goes first because it provides m_dir. Each table's greeting names its own
    // language, so a single lookup tells which table was loaded.
    void SetUp() override {
        KernelTest::SetUp();
        m_bundle = m_dir / "bundle";
        knFileUtilsLinux::SetBundleRoot(m_bundle.string());
        for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
            Bundle(std::string("data/stringtable_") + language + ".ini",
                   texttest::Seal(std::string("[common]\ngreeting=hello in ") + language + "\n"));
        }
        Bundle("font_resource.xml",
               R"(<FontResource><PHONE><SD><Font name="f" lang="1"/></SD></PHONE></FontResource>)");
        // The kernel is made but not started, which leaves a test room to write locstrings.xml or
        // a setting that the start will read.
        FakeAll({"Property", "TextSystem"});
        MakeKernel();
    }

    // The kernel's fixture is torn down first, while the font manager and the bundle root are
    // still as the test left them. Only then are both cleared for the next test.
    void TearDown() override {
        KernelTest::TearDown();
        knFontManager::GetInstance().Clear();
        knFileUtilsLinux::SetBundleRoot("");
    }

    void Bundle(const std::string& name, const std::string& bytes) {
        texttest::WriteFile(m_bundle / name, bytes);
    }
    // The language is put into the XML as it stands, without escaping, so a value holding < or &
    // would break the document.
    void LocStrings(const std::string& language) {
        Bundle("locstrings.xml",
               "<plist><dict><key>language</key><string>" + language + "</string></dict></plist>");
    }

    // Asked from the kernel at each call, because some tests shut the kernel down and start it
    // again; a pointer kept across that would be stale.
    CTextSystem* Text() const { return m_kernel->GetTextSystem(); }
    std::string Language() const { return m_kernel->GetSettings().GetString("Language"); }
};

// Follows one language, ja, from locstrings.xml through the setting to the table and the fonts,
// and then through a restart.
TEST_F(TextSystemTest, FirstStartTakesTheLanguageOfLocStringsAndStoresIt) {
    LocStrings("ja");
    StartKernel();
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Language(), "ja");
    EXPECT_TRUE(m_kernel->IsLanguage("ja"));
    EXPECT_THAT(Text()->GetTableFiles(), ElementsAre("stringtable_ja.ini"));
    EXPECT_STREQ(Text()->GetString("greeting"), "hello in ja");
    EXPECT_STREQ(m_kernel->FormatText("greeting"), "hello in ja");
    // A key without a text comes back as itself, so a gap shows up on the screen instead of as an
    // empty label.
    EXPECT_STREQ(Text()->GetString("missing_key"), "missing_key");
    // The fonts of the language.
    EXPECT_EQ(knFontManager::GetInstance().GetLanguage(), "ja");
    EXPECT_NE(knFontManager::GetInstance().FindDesc("f"), nullptr);

    // Saved with the settings: the next start keeps it whatever locstrings says.
    EXPECT_TRUE(m_kernel->GetProperty()->IsChanged());
    // The save has to succeed before the shutdown, since the second start reads the language from
    // what was saved. Changing the file to ko in between proves that the saved ja wins over it.
    ASSERT_TRUE(m_kernel->GetProperty()->SaveSettings());
    ShutdownKernel();
    LocStrings("ko");
    StartKernel();
    EXPECT_EQ(Language(), "ja");
}

TEST_F(TextSystemTest, WithoutLocStringsTheLanguageIsEnglish) {
    StartKernel();
    EXPECT_EQ(Language(), "en");
    EXPECT_STREQ(Text()->GetString("greeting"), "hello in en");
}

TEST_F(TextSystemTest, UnknownLanguagesFallBackToEnglish) {
    // Never a path: whatever the setting or the file says.
    const std::string settings[] = {"fr",       "EN",  "../data/stringtable_cn",
                                    "cn/../ko", "en ", std::string(300, 'x')};
    for (const std::string& value : settings) {
        SCOPED_TRACE(value);
        // The value goes in between MakeKernel and StartKernel, so the text system meets it at its
        // start. Each round uses a fresh kernel, so no round inherits the corrected "en" of the
        // one before.
        MakeKernel()->GetSettings().SetString("Language", value.c_str());
        StartKernel();
        // The setting itself is corrected too, not just the table chosen: "EN" and "en " also end
        // up as the exact code "en".
        EXPECT_EQ(Language(), "en");
        EXPECT_THAT(Text()->GetTableFiles(), ElementsAre("stringtable_en.ini"));
        EXPECT_STREQ(Text()->GetString("greeting"), "hello in en");
        ShutdownKernel();
    }
    // The same rule for the other source, the file: a value shaped like a path ends as English,
    // for the fonts as well as for the texts.
    LocStrings("../../secret");
    MakeKernel()->GetSettings().SetString("Language", "");
    StartKernel();
    EXPECT_EQ(Language(), "en");
    EXPECT_EQ(knFontManager::GetInstance().GetLanguage(), "en");
}

TEST_F(TextSystemTest, ReloadStringsChangesTextsAtOnceButNotTheFonts) {
    LocStrings("cn");
    StartKernel();
    EXPECT_STREQ(Text()->GetString("greeting"), "hello in cn");
    m_kernel->GetSettings().SetString("Language", "tw");
    // ReloadStrings reads the setting again and swaps the table, but the fonts stay those of the
    // language the kernel started with, here cn.
    Text()->ReloadStrings();
    EXPECT_STREQ(Text()->GetString("greeting"), "hello in tw");
    EXPECT_EQ(knFontManager::GetInstance().GetLanguage(), "cn");
    // An unknown language goes through the same fallback on a reload as on a start, and "en" is
    // written back over "de".
    m_kernel->GetSettings().SetString("Language", "de");
    Text()->ReloadStrings();
    EXPECT_STREQ(Text()->GetString("greeting"), "hello in en");
    EXPECT_EQ(Language(), "en");
}

TEST_F(TextSystemTest, MissingTablesShowTheKeysAndExitEmptiesEverything) {
    // The language is a known one, so the fallback to English does not apply: the setting stays ko
    // and lookups return their keys.
    std::filesystem::remove(m_bundle / "data/stringtable_ko.ini");
    LocStrings("ko");
    StartKernel();
    EXPECT_EQ(Language(), "ko");
    EXPECT_STREQ(Text()->GetString("greeting"), "greeting");
    // A reload recovers from the missing table without a restart, which also gives Exit something
    // to empty.
    m_kernel->GetSettings().SetString("Language", "en");
    Text()->ReloadStrings();
    EXPECT_TRUE(Text()->HasString("greeting"));
    Text()->Exit(m_kernel);
    EXPECT_FALSE(Text()->HasString("greeting"));
    EXPECT_EQ(knFontManager::GetInstance().FindDesc("f"), nullptr);
}

// The packed bundle's fonts as the kernel loads them for the game's window.
class TextSystemPackedFontsTest : public KernelTest {
protected:
    // Build output, which may be absent; the tests look for font_resource.xml there before they
    // start the kernel.
    const std::filesystem::path m_root = std::filesystem::path(testsupport::BinaryDir()) / "res";

    void SetUp() override {
        KernelTest::SetUp();
        // The file helper is destroyed before the root changes, so its next use creates it anew
        // over the packed bundle. No kernel is made here: each test does that itself.
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
        FakeAll({"Property", "TextSystem"});
    }

    void TearDown() override {
        KernelTest::TearDown();
        knFontManager::GetInstance().Clear();
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
    }

    // The lowest box of every element that names a font, over the packed layouts.
    std::map<std::string, float> LowestBoxByFont() const {
        std::map<std::string, float> lowest;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "layout")) {
            if (entry.path().extension() != ".xml") continue;
            CXmlDocument document;
            // The iterator yields full paths, while LoadFile wants a name relative to the bundle
            // root, hence the rebuilt "layout/..." name. A file that fails to load is reported and
            // the rest are still read.
            EXPECT_TRUE(document.LoadFile("layout/" + entry.path().filename().string()));
            Walk(document, CXmlNode(), lowest);
        }
        return lowest;
    }

    // Goes through the tree depth first; the empty node passed by the caller stands for the top of
    // the document. Elements without a font or with no positive height add nothing, but their
    // children are still visited. Boxes of 30, 24 and 40 for one font leave 30, 24 and 24 in turn.
    static void Walk(CXmlDocument& document, const CXmlNode& parent, std::map<std::string, float>& lowest) {
        for (CXmlNode node = document.FindChild(parent, nullptr); !node.IsNull();
             node = document.NextElement(node)) {
            const std::string font = node.GetAttrString("font", "");
            const float height = node.GetAttrFloat("height", 0.0f);
            if (!font.empty() && height > 0.0f) {
                // Looked up before the write, because lowest[font] would insert a 0 for a new font
                // and the minimum would then stick at 0.
                const auto found = lowest.find(font);
                lowest[font] = found == lowest.end() ? height : std::min(found->second, height);
            }
            Walk(document, node, lowest);
        }
    }
};

TEST_F(TextSystemPackedFontsTest, ALineOfEveryLayoutFontFitsItsLowestLabelAndDrawsCrisp) {
    // The harness's window: a phone, whose layout units are half a device point.
    if (!std::filesystem::exists(m_root / "font_resource.xml")) FAIL() << "the bundle is not packed";
    StartKernel();
    const SScreenLayout& screen = m_kernel->GetScreen();
    ASSERT_FALSE(screen.tablet);
    ASSERT_FLOAT_EQ(screen.deviceScale, 0.5f);
    // A line holds room above the capitals and below the descenders.
    constexpr float kTolerance = 2.0f;

    const std::map<std::string, float> lowest = LowestBoxByFont();
    // Guards against an empty result: with no fonts found, the loop below would check nothing and
    // pass.
    ASSERT_TRUE(lowest.count("font_text_1") && lowest.count("font_text_2") && lowest.count("font_text_3bo"));
    for (const auto& [name, box] : lowest) {
        SCOPED_TRACE(name + " on a box " + std::to_string(static_cast<int>(box)) + " high");
        const knFontDesc* desc = knFontManager::GetInstance().FindDesc(name);
        ASSERT_NE(desc, nullptr) << "the layouts name a font the table lacks";
        knRefPtr<knFont> font = knFontManager::GetInstance().GetFont(name);
        ASSERT_NE(font, nullptr);
        // Device points to layout units, as a label measures its text.
        const float line = font->GetLineHeight() / screen.deviceScale;
        EXPECT_LE(line, box + kTolerance);
        // Not shrunk out of sight either.
        EXPECT_GE(line, box / 4.0f);
        // Rasterised at least at the screen pixels it covers, never scaled up.
        EXPECT_GE(desc->contentScale, screen.pixelRatioY);
    }
}

// The keys of the English source table.
std::vector<std::string> EnglishKeys() {
    // A file that cannot be opened yields an empty list rather than an error; the test that uses
    // the keys catches this by asking for more than 100.
    std::ifstream in(testsupport::SourceDir() + "/content/config/stringtable_en.ini");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        // Asking for equals > 0 drops lines without a key and also ensures that line[0] exists.
        // The key ends at the first '=', so "a=b=c" gives "a", and blanks around it are kept.
        if (equals != std::string::npos && equals > 0 && line[0] != ';' && line[0] != '[')
            keys.push_back(line.substr(0, equals));
    }
    return keys;
}

// What a text does with the values it is given: its printf conversions in
// order (the formatter fills them by position) and its numbered placeholders,
// sorted.
std::string ArgumentUse(const std::string& text) {
    // "%%" stands first so that "%%d" is taken as a percent sign followed by a letter; otherwise
    // the match would start at the second % and find a conversion. Only d, s and f are recognised
    // as conversions. "{1} has %d of %s {0}" becomes "printf %d %s, placeholders {0} {1}".
    static const std::regex kToken(R"(%%|%[-+ 0#]*[0-9]*(\.[0-9]*)?[dsf]|\{[0-9]+\})");
    std::string conversions;
    std::vector<std::string> placeholders;
    for (std::sregex_iterator m(text.begin(), text.end(), kToken), end; m != end; ++m) {
        const std::string token = m->str();
        if (token[0] == '{') {
            placeholders.push_back(token);
        } else if (token != "%%") {
            // The whole token is kept, flags and width included, so "%d" and "%02d" count as
            // different uses.
            conversions += " " + token;
        }
    }
    // Numbered placeholders may move about in a translation, so their order is evened out. Repeats
    // stay, so using {0} twice differs from using it once.
    std::sort(placeholders.begin(), placeholders.end());
    std::string use = "printf" + conversions + ", placeholders";
    for (const std::string& placeholder : placeholders) use += " " + placeholder;
    return use;
}

using TextSystemPackedTablesTest = TextSystemPackedFontsTest;

// A translation writes the values its English text writes: the same printf
// conversions in the same order, and the same numbered placeholders.
TEST_F(TextSystemPackedTablesTest, EveryLanguageWritesTheValuesOfTheEnglishText) {
    if (!std::filesystem::exists(m_root / "font_resource.xml")) FAIL() << "the bundle is not packed";
    const std::vector<std::string> keys = EnglishKeys();
    ASSERT_GT(keys.size(), 100u);
    std::map<std::string, std::string> english;
    // English has to come first: it fills the map the other languages are compared with.
    for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
        SCOPED_TRACE(language);
        MakeKernel()->GetSettings().SetString("Language", language);
        StartKernel();
        // Without this a language that fell back to English would be compared with itself and
        // pass.
        ASSERT_TRUE(m_kernel->IsLanguage(language));
        for (const std::string& key : keys) {
            const char* text = m_kernel->GetTextSystem()->GetString(key.c_str());
            // GetString returns the key for a missing text, and a key without placeholders would
            // look like a text that uses no values. The check tells a missing translation from a
            // plain one.
            ASSERT_TRUE(m_kernel->GetTextSystem()->HasString(key.c_str())) << key;
            if (std::string(language) == "en") {
                english[key] = ArgumentUse(text);
            } else {
                EXPECT_EQ(ArgumentUse(text), english[key]) << key << ": " << text;
            }
        }
        ShutdownKernel();
    }
}

}  // namespace
