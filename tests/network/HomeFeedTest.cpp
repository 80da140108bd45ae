/*
 * Checks the home feed from the request to the files on disk, along with the parsers that read its
 * answers. The fixture cases point the configuration at a loopback HTTPS server, send
 * HomeFeed::Request through the kernel's network system and run frames until the URL session is
 * idle, then compare request counts and stored files. The HomeFeedFiles cases work on the writable
 * folder directly, with bad names, tags and file kinds. The remaining cases pass texts to the
 * record, dot, announcement and link functions and need no network.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "CUrlSession.h"
#include "DemoHomeFeed.h"
#include "HomeFeed.h"
#include "LoopbackHttpsServer.h"
#include "SAppConfig.h"
#include "TestAlarm.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "network/NetworkTestSupport.h"
#include "save/CEntityProperty.h"
#include "util/CVarSet.h"

namespace {

namespace fs = std::filesystem;

std::string Writable(const std::string& name) { return knFileUtils::GetInstance()->GetWritablePath(name); }

// Creates missing parent folders first, which the bundle's font folder needs. The temporary stream
// closes at the end of its statement, so the file is complete on return.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, so a comparison with expected content fails instead of
// throwing.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every file the writable folder holds, below it too.
std::vector<std::string> WritableFiles() {
    std::vector<std::string> files;
    // The name x only serves to obtain a path; its parent is the writable folder itself.
    const fs::path root = fs::path(Writable("x")).parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    return files;
}

// The feed as the game fetches it: the kernel's network system over the URL
// session to the loopback server, named by the server configuration.
class HomeFeedDownload : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each case, so the server's request log starts
    // empty every time.
    CLoopbackHttpsServer m_server;
    CKernel* m_kernel = nullptr;
    CNetworkSystem* m_network = nullptr;
    fs::path m_bundle;

    void SetUp() override {
        // The steps below need the server's address, so a server that failed to start ends the
        // set-up here.
        ASSERT_EQ(m_server.GetError(), "");
        // Files left by an earlier run would pass for a stored font or index and change the number
        // of requests.
        for (const char* name : {"home.otf", "home_sp.otf", "newindex.json"}) fs::remove(Writable(name));
        const std::string path = Writable("server.json");
        // feedUrl makes the loopback host an allowed one, and caFile supplies the certificate to
        // check it against.
        WriteText(path, "{\"feedUrl\": \"" + m_server.Url("") + "\", \"caFile\": \"" +
                            CLoopbackHttpsServer::Certificates().caFile + "\"}");
        ASSERT_TRUE(LoadAppConfig(path));
        // Drops a session built under an earlier configuration; the next GetInstance creates one
        // after the load above.
        CUrlSession::DestroyInstance();
        // The process id keeps test processes that run side by side out of each other's folder.
        m_bundle = fs::temp_directory_path() / ("mf-feed-bundle-" + std::to_string(::getpid()));
        // The text differs from every served or stored font in the cases, so a result shows which
        // source it came from.
        WriteText((m_bundle / "font" / "home.otf").string(), "BUNDLED-FONT");
        knFileUtilsLinux::SetBundleRoot(m_bundle.string());
        CEntityFactory::GetInstance().Clear();
        // Registered before the kernel is asked for its network system, because the cast below
        // expects exactly this class.
        CEntityFactory::GetInstance().Register<CNetworkSystem>("Network");
        m_kernel = CKernel::GetInstance();
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel->GetNetwork());
        ASSERT_NE(m_network, nullptr);
        m_kernel->GetProperty()->SetValue("Language", "en");
        // These four values and the language above come back in the query of the index request.
        CNetworkSystem::SetFeedIdentity({"dev-7", "1.5.27", "linux", "eu"});
    }
    // GoogleTest calls this even when SetUp stopped at an ASSERT, hence the check for a kernel
    // that may not exist. The identity, bundle root and configuration outlive the fixture object
    // and are reset so that later cases do not inherit them.
    void TearDown() override {
        CUrlSession::DestroyInstance();
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        CNetworkSystem::SetFeedIdentity({});
        knFileUtilsLinux::SetBundleRoot("");
        fs::remove_all(m_bundle);
        ResetAppConfig();
    }

    // Runs the network system's frames until the URL session has sent
    // everything and handed out every answer; true when the server has seen
    // that many requests by then.
    bool RunUntilRequests(size_t count) {
        // The update comes before the idle check because handling one answer may start another
        // request, as the index does for the font.
        const bool idle = WaitUntil([&] {
            m_network->OnUpdate(m_kernel, 0.016f);
            return CUrlSession::GetInstance()->IsIdle();
        });
        // The count covers all requests since the server started, not just those of this call.
        return idle && m_server.GetRequests().size() == count;
    }
    // Builds an index with one record whose home font lives on the loopback host, so the digest
    // passed in decides whether the font is fetched and kept.
    std::string Index(const std::string& fontDigest) const {
        return "[{\"recommend\":\"2\",\"font\":\"" + m_server.Url("/fonts/home") + "\",\"font_chk\":\"" +
               fontDigest + "\",\"font_sp\":\"\",\"font_sp_chk\":\"" + HomeFeed::Md5Hex("") + "\"}]";
    }
};

TEST_F(HomeFeedDownload, TheIndexIsStoredAndAskedWithTheFeedQuery) {
    ASSERT_TRUE(testsupport::ScriptDemoHomeFeed(m_server));
    ASSERT_TRUE(HomeFeed::Request(m_kernel, HomeFeed::kIndexPath, HomeFeed::kIndex, "0"));
    ASSERT_TRUE(RunUntilRequests(1));
    // The answer must be stored byte for byte, not parsed and written out again.
    EXPECT_EQ(ReadText(Writable("newindex.json")), testsupport::kDemoFeedIndex);
    const std::string path = m_server.GetRequests()[0].path;
    EXPECT_EQ(path,
              "/popularization/mzc/index/?lan=en&openid=dev-7&version=1.5.27&platform=linux&symbol=eu"
              "&local=unknown");
}

TEST_F(HomeFeedDownload, TheHomeFontIsFetchedOnlyWhenItsDigestDiffersAndKeptOnlyWhenItMatches) {
    const std::string served = "SERVED-FONT-2";
    struct SCase {
        const char* name;
        // Empty: no stored font.
        std::string stored;
        // The MD5 that the index claims for the font. It is compared with the stored file before a
        // fetch and with the served bytes after it.
        std::string indexDigest;
        // 1 is the index alone, 2 is the index and then the font.
        size_t requests;
        // Content of home.otf once all is quiet. In the stale row the digest of OLD-FONT differs
        // from the index, the font is fetched, its digest matches and it replaces the old one.
        std::string after;
    };
    const SCase cases[] = {
        // The shipped font is copied first, then the served one replaces it.
        {"missing", "", HomeFeed::Md5Hex(served), 2, served},
        {"matching", "OLD-FONT", HomeFeed::Md5Hex("OLD-FONT"), 1, "OLD-FONT"},
        {"stale", "OLD-FONT", HomeFeed::Md5Hex(served), 2, served},
        // The served bytes are not the ones the index names: nothing is written.
        {"wrong digest", "OLD-FONT", HomeFeed::Md5Hex("OTHER"), 2, "OLD-FONT"},
        {"wrong digest, first start", "", HomeFeed::Md5Hex("OTHER"), 2, "BUNDLED-FONT"},
    };
    ASSERT_TRUE(m_server.Script("/fonts/home", {200, served}));
    // Running total, since the server's log is not cleared between rows: 2, 3, 5, 7, 9.
    size_t seen = 0;
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove(Writable("home.otf"));
        // An empty entry leaves the font missing, so the bundled copy comes into play.
        if (!row.stored.empty()) WriteText(Writable("home.otf"), row.stored);
        ASSERT_TRUE(m_server.Script("/popularization/mzc/index/", {200, Index(row.indexDigest)}));
        ASSERT_TRUE(HomeFeed::Request(m_kernel, HomeFeed::kIndexPath, HomeFeed::kIndex, "0"));
        seen += row.requests;
        ASSERT_TRUE(RunUntilRequests(seen));
        // No further request follows.
        for (int i = 0; i < 20; ++i) m_network->OnUpdate(m_kernel, 0.016f);
        EXPECT_EQ(m_server.GetRequests().size(), seen);
        EXPECT_EQ(ReadText(Writable("home.otf")), row.after);
        // The special font's digest is that of no file: it is never asked for.
        EXPECT_FALSE(fs::exists(Writable("home_sp.otf")));
    }
}

TEST_F(HomeFeedDownload, AFeedAddressOffTheConfiguredHostsIsNeverFetched) {
    // The digest 00 cannot match the MD5 of any font, so the digest check alone would ask for a
    // download. Only the host, which the configuration does not name, holds it back.
    const std::string index = "[{\"font\":\"https://elsewhere.example/home\",\"font_chk\":\"00\"}]";
    ASSERT_TRUE(m_server.Script("/popularization/mzc/index/", {200, index}));
    ASSERT_TRUE(HomeFeed::Request(m_kernel, HomeFeed::kIndexPath, HomeFeed::kIndex, "0"));
    ASSERT_TRUE(RunUntilRequests(1));
    for (int i = 0; i < 20; ++i) m_network->OnUpdate(m_kernel, 0.016f);
    EXPECT_EQ(m_server.GetRequests().size(), 1u);
    // Only the shipped copy.
    EXPECT_EQ(ReadText(Writable("home.otf")), "BUNDLED-FONT");
}

TEST(HomeFeedFiles, NamesFromTheFeedKeepToTheWritableFolder) {
    struct SCase {
        const char* name;
        bool safe;
    };
    // A good name is a stem of letters, digits, underscores or hyphens, one dot and a plain
    // extension. So tide-2 may hold a hyphen, but x.j-s may not have one after the dot, and
    // x.tar.gz has a dot too many.
    const SCase cases[] = {{"home.otf", true},      {"recommend_tide-2_en.webp", true},
                           {"newindex.json", true}, {"../x", false},
                           {"a/b.json", false},     {"a\\b", false},
                           {"..", false},           {"", false},
                           {".json", false},        {"x.", false},
                           {"x.tar.gz", false},     {"/etc/passwd", false},
                           {"x.j-s", false},        {"sp ace.json", false}};
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HomeFeed::IsSafeFileName(row.name), row.safe);
        // WriteFile must apply the same rule itself, so a caller that skips the name check still
        // cannot write elsewhere.
        EXPECT_EQ(HomeFeed::WriteFile(row.name, "x"), row.safe);
    }
    // IsSafeName judges a part of a name, without extension, so even a single dot is refused.
    EXPECT_FALSE(HomeFeed::IsSafeName("a.b"));
    EXPECT_TRUE(HomeFeed::IsSafeName("Az09_-"));
}

TEST(HomeFeedFiles, HostileTagsWriteNothingAnywhere) {
    const std::vector<std::string> before = WritableFiles();
    // Where the tag ../x would land as an image: one level above the writable folder.
    const fs::path outside = fs::path(Writable("x")).parent_path().parent_path() / "x.webp";
    struct SCase {
        int type;
        const char* tag;
    };
    const SCase cases[] = {{HomeFeed::kRecommendImage, "../x"},    {HomeFeed::kRecommendImage, "a/b"},
                           {HomeFeed::kAnnouncementImage, "../x"}, {HomeFeed::kAnnouncementImage, ".."},
                           {HomeFeed::kAnnouncementImage, ""},     {HomeFeed::kFont, "../home.otf"},
                           {HomeFeed::kFont, "other.otf"},         {HomeFeed::kFont, "home.otf"}};
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.tag);
        // Calls the download handler directly, as if a fetch had succeeded with this body. No
        // kernel or server is needed for these tags.
        HomeFeed::OnDownloaded(nullptr, true, "hostile", row.type, row.tag);
    }
    // A font with no index to check it against is not kept either.
    EXPECT_EQ(WritableFiles(), before);
    // The listing above covers only the writable folder, so a file that escaped it needs a check
    // of its own.
    EXPECT_FALSE(fs::exists(outside));
}

TEST(HomeFeedFiles, ACachedFileThatIsNoSmallRegularFileReadsAsNoneAtOnce) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    const std::pair<const char*, std::function<void(const std::string&)>> hostile[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a file past the cap",
         [](const std::string& path) {
             WriteText(path, "x");
             // Grows the file to 17 MiB, 17825792 bytes, by setting its size, which avoids writing
             // that much data.
             fs::resize_file(path, 17 << 20);
         }},
    };
    // One name for each kind of cached file: the indexes, the recommendation text, its image and
    // the font. A read limit that differs by kind is thus tried for each.
    const char* names[] = {HomeFeed::kNewIndexFile,          HomeFeed::kIndexFile,
                           HomeFeed::kAnnouncementIndexFile, "recommend_en.json",
                           "recommend_tide_en.webp",         "home.otf"};
    for (const auto& [kind, make] : hostile) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(kind) + " as " + name);
            const std::string path = Writable(name);
            // Removes the link itself and not its target. The name must be free before make runs,
            // or mkfifo and symlink fail.
            fs::remove(path);
            make(path);
            // The same empty result as for a missing file, so callers have one case to handle.
            EXPECT_EQ(HomeFeed::ReadFile(name), "");
            fs::remove(path);
        }
    }
    // What the cache holds in the common case still reads.
    WriteText(Writable(HomeFeed::kIndexFile), "{\"recommend\": 2}");
    EXPECT_EQ(HomeFeed::ReadFile(HomeFeed::kIndexFile), "{\"recommend\": 2}");
}

TEST(HomeFeedRecord, IntegersMayBeDecimalTexts) {
    CFeedRecord record;
    ASSERT_TRUE(record.Parse(R"([{"a":3,"b":"12","c":"12x","d":"","e":true,"f":"-4","g":"99999999999"}])"));
    struct SCase {
        const char* key;
        int value;
    };
    // A text counts only if all of it is a decimal number that fits an int: 12x gives 0 and is not
    // cut to 12, and 99999999999 is beyond 2147483647. The boolean and the missing key zz give 0
    // as well.
    const SCase cases[] = {{"a", 3}, {"b", 12}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", -4}, {"g", 0}, {"zz", 0}};
    for (const SCase& row : cases) EXPECT_EQ(record.Int(row.key), row.value) << row.key;
    // The conversion works the other way too: a JSON number reads as its digits.
    EXPECT_EQ(record.Text("a"), "3");
    EXPECT_EQ(record.Text("zz", "none"), "none");
    // A record needs an array whose first element is an object. A bare object, an empty array and
    // a text cut off before its end are all refused.
    for (const char* text : {"", "{}", "[]", "[1]", "[[]]", "{\"a\":1}", "[{\"a\":1"}) {
        EXPECT_FALSE(CFeedRecord().Parse(text)) << text;
    }
}

TEST(HomeFeedDot, ShowsForANewerIndexUnreadMailOrAnUnreadAnnouncement) {
    struct SCase {
        const char* name;
        // Index just fetched, compared with the one below that was last seen. A counter raises the
        // dot only when it is greater here, and one that is absent counts as 0: questionnaire 1
        // against an empty record is newer, recommend 1 against 2 is not.
        const char* newIndex;
        const char* seen;
        // Announcement records; a show value of 1 raises the dot whatever the counters say.
        const char* announcements;
        bool mail;
        bool dot;
    };
    const SCase cases[] = {
        {"all seen", R"([{"recommend":2,"service":1,"announcement":4,"questionnaire":1}])",
         R"([{"recommend":2,"service":1,"announcement":4,"questionnaire":1}])", "", false, false},
        {"newer recommend", R"([{"recommend":3}])", R"([{"recommend":2}])", "", false, true},
        {"newer service", R"([{"service":"2"}])", R"([{"service":1}])", "", false, true},
        {"newer announcement", R"([{"announcement":5}])", R"([{"announcement":"4"}])", "", false, true},
        {"newer questionnaire", R"([{"questionnaire":1}])", R"([{}])", "", false, true},
        {"older index", R"([{"recommend":1}])", R"([{"recommend":2}])", "", false, false},
        // The mail counter is the page's own: only the corps' unread mail counts.
        {"newer mail counter", R"([{"mail":9}])", R"([{"mail":1}])", "", false, false},
        {"unread mail", R"([{}])", R"([{}])", "", true, true},
        {"announcement shown", R"([{}])", R"([{}])", R"([{"show":1}])", false, true},
        {"announcement not shown", R"([{}])", R"([{}])", R"([{"show":0}])", false, false},
        {"no seen index, positive", R"([{"service":1}])", "", "", false, true},
        {"no seen index, zero", R"([{"service":0}])", "", "", false, false},
        {"damaged files", "garbage", "[{", "{", false, false},
    };
    // Damaged or empty texts must behave like records without values, so they neither raise the
    // dot nor stop the check.
    for (const SCase& row : cases) {
        EXPECT_EQ(HomeFeed::ShouldShowDot(row.newIndex, row.seen, row.announcements, row.mail), row.dot)
            << row.name;
    }
}

TEST(HomeFeedAnnouncements, HiddenOnlyOnceTheirGiftOrProductIsTaken) {
    // The number at the end of each key ties the fields of one announcement together, and num
    // gives their count as a text. hide appears both as text and as number, and both must work.
    const std::string text =
        R"([{"num":"5",)"
        R"("subject_1":"gift taken","hide_1":"1","url_1":"game-form://SceneOpenBizGift","url_data_1":"601",)"
        R"("subject_2":"gift open","hide_2":"1","url_2":"game-form://SceneOpenBizGift","url_data_2":"602",)"
        R"("subject_3":"bought","hide_3":1,"url_3":"game-form://SceneRedeem","url_data_3":"7",)"
        R"("subject_4":"not bought","hide_4":"1","url_4":"game-form://SceneRedeem","url_data_4":"8",)"
        R"("subject_5":"not hiding","hide_5":"0","url_5":"game-form://SceneOpenBizGift","url_data_5":"601"}])";
    CFeedRecord record;
    ASSERT_TRUE(record.Parse(text));
    // Stand for the player's state: gift 601 is taken, and product 7 was bought once.
    const auto gift = [](int id) { return id == 601; };
    const auto bought = [](int id) { return id == 7 ? 1 : 0; };
    std::vector<std::string> subjects;
    for (const SFeedAnnouncement& item : HomeFeed::ReadAnnouncements(record, gift, bought))
        subjects.push_back(item.subject);
    // Gift taken and bought are dropped because hide is 1 and their id is used up. Not hiding
    // names the taken gift 601 too, but its hide is 0, so it stays. The rest keep the order of the
    // feed.
    EXPECT_EQ(subjects, (std::vector<std::string>{"gift open", "not bought", "not hiding"}));
}

TEST(HomeFeedLinks, OnlyListedScreensOpenWithArgumentsOfTheirType) {
    using EKind = SFeedFormLink::EKind;
    using EArgument = SFeedFormLink::EArgument;
    struct SCase {
        const char* link;
        const char* parameter;
        EKind kind;
        EArgument argument;
        int intValue;
        const char* text;
    };
    // The screen decides which parameters are valid. SceneOpenBizGift takes a whole number or
    // nothing, SceneRedeem opens with 0 but not with 1, and SceneServerReward takes text with +, /
    // and = but not with _ or -. A screen that is not listed is refused whatever its parameter,
    // and an https address goes to the browser.
    const SCase cases[] = {
        {"game-form://SceneOpenBizGift", "12", EKind::kOpen, EArgument::kInt, 12, ""},
        {"game-form://SceneOpenBizGift", "", EKind::kOpen, EArgument::kNone, 0, ""},
        {"game-form://SceneOpenBizGift", "12a", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://SceneRedeem", "0", EKind::kOpen, EArgument::kInt, 0, ""},
        {"game-form://SceneRedeem", "1", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://ScenePurchase", "3", EKind::kOpen, EArgument::kInt, 3, ""},
        {"game-form://ScenePurchase", "three", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://SceneServerReward", "aB+9/x==", EKind::kOpen, EArgument::kText, 0, "aB+9/x=="},
        {"game-form://SceneServerReward", "ab_C-9", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://SceneKey", "", EKind::kOpen, EArgument::kNone, 0, ""},
        {"game-form://SceneLinkEmail", "2", EKind::kOpen, EArgument::kInt, 2, ""},
        {"game-form://SceneServerReward", "../x", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://SceneOption", "", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://SceneLogo", "1", EKind::kRefused, EArgument::kNone, 0, ""},
        {"game-form://", "", EKind::kRefused, EArgument::kNone, 0, ""},
        {"https://example.org/news", "", EKind::kBrowser, EArgument::kNone, 0, ""},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(std::string(row.link) + " " + row.parameter);
        const SFeedFormLink link = HomeFeed::ParseFormLink(row.link, row.parameter);
        EXPECT_EQ(link.kind, row.kind);
        // Refused and browser links open no screen, so their arguments are not compared.
        if (link.kind != EKind::kOpen) continue;
        EXPECT_EQ(link.argument, row.argument);
        CVarSet arguments;
        link.FillArguments(arguments);
        if (row.argument == EArgument::kNone) {
            // No parameter must mean an empty set, not a 0 or an empty text that the screen could
            // take for a value.
            EXPECT_EQ(arguments.GetCount(), 0);
        }
        if (row.argument == EArgument::kInt) {
            ASSERT_EQ(arguments.GetCount(), 1);
            // The type is checked before the value, so a number passed on as text does not count
            // as right.
            EXPECT_EQ(arguments.GetType(0), IVarSet::kTypeInt);
            EXPECT_EQ(arguments.GetInt(0), row.intValue);
        }
        if (row.argument == EArgument::kText) {
            ASSERT_EQ(arguments.GetCount(), 1);
            EXPECT_EQ(arguments.GetType(0), IVarSet::kTypeString);
            EXPECT_STREQ(arguments.GetString(0), row.text);
        }
    }
}

}  // namespace
