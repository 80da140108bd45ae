#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

class CKernel;
class CVarSet;

// The first record of a feed file: every feed text is a JSON array whose
// first element holds the keys. Integers may also come as decimal strings.
class CFeedRecord {
    rapidjson::Document m_document;
    const rapidjson::Value* m_record = nullptr;

public:
    // False (and no record) when the text is not an array led by an object.
    bool Parse(const std::string& text);
    bool IsValid() const { return m_record != nullptr; }
    // The key's integer, or its decimal text; the fallback otherwise.
    int Int(const std::string& key, int fallback = 0) const;
    // The key's text, a number as decimal text; the fallback otherwise.
    std::string Text(const std::string& key, const std::string& fallback = std::string()) const;
};

struct SFeedRecommendation {
    std::string name;
    // Empty until the stored image matches its digest.
    std::string link;
    // The stored image's file in the writable folder.
    std::string imageFile;
    bool imageReady = false;
};

struct SFeedAnnouncement {
    std::string id;
    std::string subject;
    std::string title;
    std::string content;
    std::string link;
    std::string linkData;
    std::string buttonText;
    std::string imageUrl;
    std::string imageId;
    std::string digest;
    bool specialFont = false;
};

struct SFeedContacts {
    std::string info1;
    std::string info2;
    std::string link1;
    std::string link2;
    std::string mail;
    // The questionnaire's text and the address its join button opens.
    std::string question;
    std::string joinLink;
};

// What the feed fills on the open home page.
class IHomeFeedPage {
public:
    virtual ~IHomeFeedPage() = default;
    virtual void OnFeedRecommendations(const std::vector<SFeedRecommendation>& items) = 0;
    virtual void OnFeedContacts(const SFeedContacts& contacts) = 0;
    virtual void OnFeedAnnouncements(const std::vector<SFeedAnnouncement>& items) = 0;
    // The selected announcement's image has arrived.
    virtual void OnFeedAnnouncementImage() = 0;
    virtual void OnFeedFonts() = 0;
    virtual void OnFeedMail() = 0;
};

// A "game-form://" link of an announcement, checked against the screens it may open.
struct SFeedFormLink {
    enum class EKind { kBrowser, kRefused, kOpen };
    EKind kind = EKind::kBrowser;
    std::string scene;
    // No argument (empty parameter), an int or a text.
    enum class EArgument { kNone, kInt, kText };
    EArgument argument = EArgument::kNone;
    int intValue = 0;
    std::string text;
    // The screen's arguments as the link gives them.
    void FillArguments(CVarSet& arguments) const;
};

// The home feed: the completion of every feed download, the files it keeps
// in the writable folder, the main menu's home-button dot and the filling of
// the home page. Files named from feed data take only [A-Za-z0-9_-] and go
// nowhere but the writable folder. Main thread only.
namespace HomeFeed {

enum EItem : int {
    kIndex = 0,
    kRecommendList = 1,
    kRecommendImage = 2,
    kService = 3,
    kAnnouncements = 4,
    kAnnouncementImage = 5,
    kIgnored = 6,
    kFont = 7,
    kMail = 8,
};

// The most bytes a download of the kind may bring: images and fonts are
// larger than the feed's JSON files.
size_t MaxDownloadBytes(int kind);

constexpr const char* kPageScene = "SceneHomePage";
constexpr const char* kMainScene = "SceneMain";
constexpr const char* kNewIndexFile = "newindex.json";
constexpr const char* kIndexFile = "index.json";
constexpr const char* kAnnouncementIndexFile = "announcementIndex.json";
constexpr const char* kIndexPath = "/popularization/mzc/index/";
constexpr const char* kRecommendPath = "/popularization/mzc/recommend/";
constexpr const char* kServicePath = "/popularization/mzc/service/";
constexpr const char* kAnnouncementPath = "/popularization/mzc/announcement/";
constexpr const char* kMailPath = "/popularization/mzc/mail/";

// Only [A-Za-z0-9_-], at least one.
bool IsSafeName(const std::string& name);
// A safe name with at most one extension of letters and digits.
bool IsSafeFileName(const std::string& name);
// Writes the bytes to the writable folder's file; false (nothing written)
// for an unsafe name or a file that cannot be written.
bool WriteFile(const std::string& name, const std::string& bytes);
// The file's bytes; empty when missing or the name is unsafe.
std::string ReadFile(const std::string& name);
// Lower-case hex MD5 of the bytes.
std::string Md5Hex(const std::string& bytes);

// The stored "home.otf" ("home_sp.otf" for the special font) in the
// writable folder; "" while none is stored.
std::string StoredFontPath(bool special);

std::string Language(const CKernel* kernel);
std::string ImageSuffix();
std::string RecommendListFile(const std::string& language);
std::string MailFile(const std::string& language);
std::string ErrorFile(const std::string& language);
std::string RecommendImageFile(const std::string& name, const std::string& language);

// Whether the home button's dot shows for these file texts.
bool ShouldShowDot(const std::string& newIndex, const std::string& seenIndex,
                   const std::string& announcementIndex, bool unreadMail);
// Hidden: "hide_%d" is "1" and the linked gift is granted, or the linked product bought.
bool IsAnnouncementHidden(const CFeedRecord& record, int item, const std::function<bool(int)>& giftGranted,
                          const std::function<int(int)>& boughtCount);
// The announcements that stay visible, in order.
std::vector<SFeedAnnouncement> ReadAnnouncements(const CFeedRecord& record,
                                                 const std::function<bool(int)>& giftGranted,
                                                 const std::function<int(int)>& boughtCount);
// The recommendations of a list text, each with its stored image's state.
std::vector<SFeedRecommendation> ReadRecommendations(const CFeedRecord& record, const std::string& language);
// Only the screens an announcement may open, each with its argument's type.
SFeedFormLink ParseFormLink(const std::string& link, const std::string& parameter);

// The completion of every feed download.
void OnDownloaded(CKernel* kernel, bool success, const std::string& body, int type, const std::string& tag);
// Shows or hides "img_homepage_remind" on the main menu.
void RefreshHomeButtonDot(CKernel* kernel);
void ApplyToHomePage(CKernel* kernel, IHomeFeedPage* page, int type, const std::string& text);
// Queues a feed download from the configured feed host; false without one.
bool Request(CKernel* kernel, const std::string& path, int type, const std::string& tag);

}  // namespace HomeFeed
