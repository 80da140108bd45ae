/*
 * Checks how LoadAppConfig turns a JSON file in the writable folder into the shared SAppConfig
 * that GetAppConfig returns. The cases load a file and then read that shared object, so each load
 * has to replace whatever the case before it left behind. A missing file counts as success with
 * defaults, while a damaged or refused one returns false and leaves no server address. Further
 * cases cover addresses that are not https and paths that are not small regular files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "SAppConfig.h"
#include "TestAlarm.h"
#include "file/knFileUtils.h"

namespace {

// Truncation drops any longer text from an earlier case. The stream closes when the function
// returns, so the path can go straight into LoadAppConfig.
std::string WriteConfig(const std::string& text) {
    const std::string path = knFileUtils::GetInstance()->GetWritablePath("server.json");
    std::ofstream file(path, std::ios::trunc);
    file << text;
    return path;
}

TEST(AppConfigTest, WithoutAFileThereIsNoServerHostSaltOrPin) {
    // No case here writes absent.json, so the file is missing whichever cases ran before.
    const std::string path = knFileUtils::GetInstance()->GetWritablePath("absent.json");
    // A missing file is a normal start and returns true, unlike the damaged files further down.
    EXPECT_TRUE(LoadAppConfig(path));
    const SAppConfig& config = GetAppConfig();
    EXPECT_EQ(config.serverUrl, "");
    EXPECT_EQ(config.pin, "");
    EXPECT_EQ(config.salt, 0);
    EXPECT_EQ(config.platformCode, 10);
    EXPECT_EQ(config.platformName, "ios");
    EXPECT_EQ(config.imageExtension, ".webp");
    EXPECT_EQ(config.region, "global");
    EXPECT_EQ(config.recommendationCount, 3);
    EXPECT_TRUE(config.onlineFeatures);
    EXPECT_TRUE(config.AllowedHosts().empty());
}

TEST(AppConfigTest, FileValuesReplaceTheDefaultsAndNameTheAllowedHosts) {
    // Every value differs from its default, so a key that was not read shows up. The unknown key
    // salt2 must neither fail the load nor touch salt.
    ASSERT_TRUE(LoadAppConfig(WriteConfig(R"({
        "serverUrl": "https://game.example.org/hb", "pin": "AB:CD", "salt": -12345,
        "platformCode": 7, "platformName": "linux", "onlineFeatures": false,
        "serviceUrl": "https://service.example.net/x", "imageExtension": ".png", "region": "cn",
        "recommendationCount": 2, "caFile": "/tmp/ca.pem", "imagePrefixes": ["p0/", "p1/", "p2/"],
        "storeUrl": "https://store.example/", "storeProducts": ["a", "b", "c"],
        "chinaStoreLinks": ["cn0", "cn1", "cn2"], "contactLink": "https://social.example/c",
        "chinaContactLink": "chat://c", "groupLink": "https://social.example/g", "chinaGroupLink": "chat://g",
        "salt2": "ignored"})")));
    const SAppConfig& config = GetAppConfig();
    EXPECT_EQ(config.serverUrl, "https://game.example.org/hb");
    EXPECT_EQ(config.pin, "AB:CD");
    EXPECT_EQ(config.salt, -12345);
    EXPECT_EQ(config.platformCode, 7);
    EXPECT_EQ(config.platformName, "linux");
    EXPECT_FALSE(config.onlineFeatures);
    EXPECT_EQ(config.imageExtension, ".png");
    EXPECT_EQ(config.recommendationCount, 2);
    EXPECT_EQ(config.caFile, "/tmp/ca.pem");
    // Only the bare host names remain, without scheme or path. The store and contact addresses are
    // set too but add no host.
    EXPECT_EQ(config.AllowedHosts(), (std::vector<std::string>{"game.example.org", "service.example.net"}));
    EXPECT_EQ(config.ImagePath(2, "hero"), "p2/hero.png");
    // An index past the three prefixes falls back to the first one and does not wrap: 5 % 3 is 2
    // and would give p2/.
    EXPECT_EQ(config.ImagePath(5, "hero"), "p0/hero.png");
    // Region cn picks the China links even for language en. Index 3 is past the three links, so
    // the plain storeUrl comes back.
    EXPECT_EQ(config.StoreLink("en", 1), "cn1");
    EXPECT_EQ(config.StoreLink("en", 3), "https://store.example/");
    EXPECT_EQ(config.ContactLink("en"), "chat://c");
    EXPECT_EQ(config.GroupLink("cn"), "chat://g");
}

TEST(AppConfigTest, StoreLinkOutsideChinaTakesTheCountryOfTheLanguage) {
    ASSERT_TRUE(LoadAppConfig(WriteConfig(
        R"({"storeUrl": "https://store.example/", "storeProducts": ["a", "b", "c"],
            "contactLink": "https://social.example/c"})")));
    const SAppConfig& config = GetAppConfig();
    // Pairs of language and the country expected in the address. A language without a store of its
    // own, such as de, gets us.
    const std::pair<const char*, const char*> rows[] = {
        {"cn", "cn"}, {"tw", "tw"}, {"ja", "jp"}, {"ko", "kr"}, {"tr", "tr"}, {"en", "us"}, {"de", "us"}};
    for (const auto& row : rows) {
        EXPECT_EQ(config.StoreLink(row.first, 2), std::string("https://store.example/") + row.second + "/c");
    }
    // The file sets neither a region nor a China link, so language cn alone still gets the
    // ordinary contact link.
    EXPECT_EQ(config.ContactLink("cn"), "https://social.example/c");
}

TEST(AppConfigTest, DamagedFileGivesTheDefaults) {
    // A cut-off object, valid JSON whose root is an array, and bytes that are no JSON.
    for (const char* text : {"{\"serverUrl\": ", "[1, 2]", "\x01\x02"}) {
        EXPECT_FALSE(LoadAppConfig(WriteConfig(text))) << text;
        EXPECT_EQ(GetAppConfig().serverUrl, "");
        EXPECT_EQ(GetAppConfig().salt, 0);
    }
    // Wrong types keep the defaults of those keys.
    EXPECT_TRUE(LoadAppConfig(WriteConfig(R"({"salt": "7", "serverUrl": 3, "recommendationCount": 4})")));
    EXPECT_EQ(GetAppConfig().salt, 0);
    EXPECT_EQ(GetAppConfig().serverUrl, "");
    // 4 is not the default of 3, which proves that the good key was read although its neighbours
    // had wrong types.
    EXPECT_EQ(GetAppConfig().recommendationCount, 4);
}

TEST(AppConfigTest, AnAddressOtherThanHttpsIsRefusedWithALogLine) {
    ::testing::internal::CaptureStderr();
    // A refused address blanks only its own key, so the load still succeeds. The upper-case HTTP
    // shows that the spelling of the scheme does not let it through.
    ASSERT_TRUE(LoadAppConfig(WriteConfig(R"({
        "serverUrl": "http://game.example.org/hb", "feedUrl": "ftp://feed.example.org",
        "statisticsUrl": "HTTP://stats.example.org", "serviceUrl": "https://service.example.net/x",
        "salt": 5})")));
    const std::string log = ::testing::internal::GetCapturedStderr();
    const SAppConfig& config = GetAppConfig();
    EXPECT_EQ(config.serverUrl, "");
    EXPECT_EQ(config.feedUrl, "");
    EXPECT_EQ(config.statisticsUrl, "");
    EXPECT_EQ(config.serviceUrl, "https://service.example.net/x");
    EXPECT_EQ(config.AllowedHosts(), std::vector<std::string>{"service.example.net"});
    // The quotes are part of the search, so the log has to name each refused key exactly.
    for (const char* key : {"\"serverUrl\"", "\"feedUrl\"", "\"statisticsUrl\""})
        EXPECT_NE(log.find(key), std::string::npos) << log;
    EXPECT_NE(log.find("not an https address"), std::string::npos) << log;
}

// What may stand in the place of server.json; each reads as no server, at once.
const std::pair<const char*, std::function<void(const std::string&)>> kHostileConfigs[] = {
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"a link to /dev/zero",
     [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
    {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
    {"a file past the cap",
     [](const std::string& path) {
         // The JSON is well formed and its address is good; only the padding of 307200 bytes gives
         // a reason to refuse it.
         std::ofstream file(path);
         file << "{\"serverUrl\": \"https://game.example.org/hb\", \"x\": \"" << std::string(300 * 1024, 'x')
              << "\"}";
     }},
};

TEST(AppConfigTest, AFileThatIsNoSmallRegularFileIsRefusedWithoutBlocking) {
    // A reader that waited on the FIFO would block: the alarm fails the case in seconds.
    const mftest::CTestAlarm alarm(30);
    const std::string path = knFileUtils::GetInstance()->GetWritablePath("server.json");
    for (const auto& [name, make] : kHostileConfigs) {
        SCOPED_TRACE(name);
        ::unlink(path.c_str());
        ::rmdir(path.c_str());
        // The path must be free by now, since mkfifo, symlink and mkdir fail on an existing name.
        // Of the two removals above, unlink clears files, links and FIFOs, and rmdir clears the
        // folder.
        make(path);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadAppConfig(path));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(GetAppConfig().serverUrl, "");
        EXPECT_NE(log.find("Server configuration"), std::string::npos) << log;
    }
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
}

}  // namespace
