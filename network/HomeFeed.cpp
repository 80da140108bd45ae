/*
 * Takes in what the home feed downloads, caches it as files in the writable folder and passes it
 * to the home page when that is open. OnDownloaded routes each reply by type: the index is stored
 * and then drives the button's dot and the font downloads, images and fonts are stored before the
 * page is told, and texts go to ApplyToHomePage. The shared state is those files, so order
 * matters: the index has to be written before a font is checked against it, and the recommendation
 * list before its images arrive. Names and links from the feed pass the checks here before they
 * become file names or screens.
 */
#include "HomeFeed.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "SAppConfig.h"
#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knRegularFile.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "progress/CEntityProgress.h"
#include "purchase/CEntityPurchase.h"
#include "util/CVarSet.h"

namespace {

// Given to ApplyToHomePage in place of image or font bytes. It has the shape CFeedRecord::Parse
// accepts, so the call gets past parsing to the notification.
constexpr const char* kParsedText = "[{\"code\":0}]";
constexpr const char* kFormScheme = "game-form://";
// Caps of what a download brings and of what is read back from the cache.
constexpr size_t kMaxTextBytes = size_t{1} << 20;
// ReadFile applies this larger cap to every cached file, texts included.
constexpr size_t kMaxMediaBytes = size_t{16} << 20;

// The four keys that light the home button's dot.
const char* const kDotKeys[] = {"recommend", "service", "announcement", "questionnaire"};

// One row per home font: its file, its address and digest keys in the index,
// and the copy the game ships with.
struct SFontRow {
    const char* file;
    const char* addressKey;
    const char* digestKey;
    // Null when the game ships no copy; such a font can only come from a download.
    const char* bundled;
};
// StoredFontPath picks rows by position, 0 for the normal font and 1 for the special one, so the
// order must stay.
const SFontRow kFonts[] = {
    {"home.otf", "font", "font_chk", "font/home.otf"},
    {"home_sp.otf", "font_sp", "font_sp_chk", nullptr},
};

const SFontRow* FindFont(const std::string& file) {
    for (const SFontRow& row : kFonts) {
        if (file == row.file) return &row;
    }
    return nullptr;
}

// The screens an announcement may open and the argument each takes.
enum class EFormArgument { kInt, kZero, kToken };
struct SFormRow {
    const char* scene;
    // ParseFormLink checks a link's parameter by this: kInt takes any int, kZero only the value 0,
    // kToken only text that IsTokenText accepts.
    EFormArgument argument;
};
const SFormRow kFormScreens[] = {
    {"SceneOpenBizGift", EFormArgument::kInt},
    {"SceneRedeem", EFormArgument::kZero},
    {"SceneKey", EFormArgument::kZero},
    {"SceneLinkEmail", EFormArgument::kInt},
    {"ScenePurchase", EFormArgument::kInt},
    {"SceneServerReward", EFormArgument::kToken},
};

// Spelled out as ASCII ranges so that the answer depends neither on the locale nor on the sign of
// char.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Takes the whole text or fails: "12" and "-3" pass, while "12a", "+5", " 7" and a number outside
// int fail. For "12a" value has already become 12, so use it only after true.
bool ParseDecimal(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

// Null in three cases: no kernel, no entity of that name, or an entity of another type.
template <class Entity>
Entity* EntityOf(const CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<Entity*>(kernel->GetEntity(name)) : nullptr;
}

IScene* FindScene(const CKernel* kernel, const char* name) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    return manager != nullptr ? manager->FindScene(name) : nullptr;
}

// The page is reached through its feed interface, so a scene of that name that does not implement
// it counts as not open.
IHomeFeedPage* OpenPage(const CKernel* kernel) {
    return dynamic_cast<IHomeFeedPage*>(FindScene(kernel, HomeFeed::kPageScene));
}

// The lookup holds a plain pointer to the entity, so it is meant for use right away, as
// ApplyToHomePage does, and not for keeping. Without the entity no gift counts as granted and the
// announcement stays visible.
std::function<bool(int)> GiftLookup(const CKernel* kernel) {
    const auto* progress = EntityOf<CEntityProgress>(kernel, "Progress");
    return [progress](int id) { return progress != nullptr && progress->HasBizGift(id); };
}

std::function<int(int)> BoughtLookup(const CKernel* kernel) {
    const auto* purchase = EntityOf<CEntityPurchase>(kernel, "Purchase");
    return [purchase](int id) { return purchase != nullptr ? purchase->GetBoughtCount(id) : 0; };
}

// Items are numbered from 1 in the feed's flat key list: Key("url_", 3) gives "url_3".
std::string Key(const char* stem, int item) { return stem + std::to_string(item); }

// Stored "home.otf" first: a first start copies the shipped font over.
void CheckFonts(CKernel* kernel, const CFeedRecord& index) {
    for (const SFontRow& row : kFonts) {
        const std::string stored = HomeFeed::ReadFile(row.file);
        const std::string digest = index.Text(row.digestKey);
        // The stored font already matches the index, so nothing is copied or downloaded.
        if (!stored.empty() && HomeFeed::Md5Hex(stored) == digest) continue;
        if (row.bundled == nullptr && HomeFeed::Md5Hex(stored) == digest) continue;
        // The shipped copy only fills a gap. An outdated stored font stays in use until a download
        // replaces it.
        if (stored.empty() && row.bundled != nullptr) {
            int size = 0;
            unsigned char* bytes = knFileUtils::GetInstance()->ReadBinaryFile(row.bundled, &size);
            if (bytes != nullptr && size > 0) {
                HomeFeed::WriteFile(
                    row.file, std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
            }
            // The buffer is owned here and freed outside the size test, so one returned with size
            // 0 is released too; delete[] on null does nothing.
            delete[] bytes;
        }
        // Asked for even when the shipped copy was just written. The file name travels as the tag,
        // by which StoreFont finds the row again.
        const std::string address = index.Text(row.addressKey);
        if (!address.empty() && kernel != nullptr)
            kernel->DownloadFeedItem(address, HomeFeed::kFont, row.file);
    }
}

// A downloaded font is kept only when it is the one the index names.
void StoreFont(const std::string& tag, const std::string& body) {
    const SFontRow* row = FindFont(tag);
    if (row == nullptr) {
        KN_LOG_WARNING("HomeFeed: %s is no home font; not written", tag.c_str());
        return;
    }
    // The index is read back from its file because the font arrives in a later call. The digest is
    // therefore that of the index stored last, and without a readable index the font is refused.
    CFeedRecord index;
    if (!index.Parse(HomeFeed::ReadFile(HomeFeed::kNewIndexFile)) ||
        HomeFeed::Md5Hex(body) != index.Text(row->digestKey)) {
        KN_LOG_WARNING("HomeFeed: %s does not match its digest; not written", tag.c_str());
        return;
    }
    HomeFeed::WriteFile(tag, body);
}

}  // namespace

// ---- CFeedRecord ----

bool CFeedRecord::Parse(const std::string& text) {
    // m_record points into m_document, so it has to be dropped before the document is parsed anew.
    // After a failure it stays null and the getters return their fallbacks.
    m_record = nullptr;
    m_document.Parse(text.data(), text.size());
    // The expected shape is an array whose first element is an object, such as [{"num":2}]; later
    // elements are ignored. IsArray has to come before Empty and the index, which are valid only
    // on an array.
    if (m_document.HasParseError() || !m_document.IsArray() || m_document.Empty() ||
        !m_document[0].IsObject())
        return false;
    m_record = &m_document[0];
    return true;
}

// Accepts a number or its decimal text, so 5 and "5" both give 5. A missing key, 5.5, "5x" or a
// number outside int gives the fallback.
int CFeedRecord::Int(const std::string& key, int fallback) const {
    if (m_record == nullptr) return fallback;
    const auto member = m_record->FindMember(key.c_str());
    if (member == m_record->MemberEnd()) return fallback;
    if (member->value.IsInt()) return member->value.GetInt();
    int value = 0;
    if (member->value.IsString() && ParseDecimal(member->value.GetString(), value)) return value;
    return fallback;
}

// Integers are turned into text, so callers that compare with "1" accept both 1 and "1" from the
// feed.
std::string CFeedRecord::Text(const std::string& key, const std::string& fallback) const {
    if (m_record == nullptr) return fallback;
    const auto member = m_record->FindMember(key.c_str());
    if (member == m_record->MemberEnd()) return fallback;
    if (member->value.IsString()) return member->value.GetString();
    if (member->value.IsInt64()) return std::to_string(member->value.GetInt64());
    return fallback;
}

// ---- SFeedFormLink ----

void SFeedFormLink::FillArguments(CVarSet& arguments) const {
    // With neither kind of argument the set is left as it was.
    if (argument == EArgument::kInt) CVarSet::AddInt(arguments, intValue);
    if (argument == EArgument::kText) CVarSet::AddString(arguments, text.c_str());
}

namespace HomeFeed {

// ---- Files ----

size_t MaxDownloadBytes(int kind) {
    // Kinds not listed get the smaller cap, so a new media kind has to be added here to be allowed
    // 16 MiB.
    switch (kind) {
        case kRecommendImage:
        case kAnnouncementImage:
        case kFont:
            return kMaxMediaBytes;
        default:
            return kMaxTextBytes;
    }
}

// Neither a dot nor a slash passes, so such a name cannot point to another folder.
bool IsSafeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), IsNameChar);
}

// A sealed token is Base64: letters, digits, '+', '/' and the '=' padding.
bool IsTokenText(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/' || c == '=';
    });
}

// Splits at the first dot, so at most one is allowed: "home_sp.otf" passes, while "a.b.c" fails
// because its extension would be "b.c". ".otf" and "home." fail for an empty half.
bool IsSafeFileName(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return IsSafeName(name);
    const std::string extension = name.substr(dot + 1);
    const bool alnum = !extension.empty() && std::all_of(extension.begin(), extension.end(), [](char c) {
        return IsNameChar(c) && c != '_' && c != '-';
    });
    return IsSafeName(name.substr(0, dot)) && alnum;
}

// The callers here ignore the result, so the log line is the only trace of a refused or failed
// write.
bool WriteFile(const std::string& name, const std::string& bytes) {
    if (!IsSafeFileName(name)) {
        KN_LOG_WARNING("HomeFeed: refused the file name \"%s\"", name.c_str());
        return false;
    }
    // Renamed over the old file: a font the game has mapped keeps its bytes.
    if (!kn::WriteFileAtomic(knFileUtils::GetInstance()->GetWritablePath(name), bytes.data(), bytes.size())) {
        KN_LOG_WARNING("HomeFeed: cannot write %s", name.c_str());
        return false;
    }
    return true;
}

// A missing, refused or empty file all read as an empty string, which the callers take as nothing
// stored.
std::string ReadFile(const std::string& name) {
    if (!IsSafeFileName(name)) return std::string();
    // A cached file never blocks or floods the frame: a FIFO, a device or an
    // oversized file in its place reads as none.
    std::string bytes;
    if (!kn::ReadRegularFile(knFileUtils::GetInstance()->GetWritablePath(name), kMaxMediaBytes, bytes))
        bytes.clear();
    return bytes;
}

// Gives 32 lower-case digits, two per byte, so 10 becomes "0a". Callers compare the text exactly,
// so the feed's digests have to be lower case too. Empty when the digest cannot be computed.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string StoredFontPath(bool special) {
    const std::string path = knFileUtils::GetInstance()->GetWritablePath(kFonts[special ? 1 : 0].file);
    // Only a regular file within the cap is handed to the font loader.
    std::size_t size = 0;
    // Opened only to check type and size; the loader gets the path, not this descriptor. An empty
    // file counts as no font.
    const int fd = kn::OpenRegularFile(path, kMaxMediaBytes, size);
    if (fd < 0) return std::string();
    ::close(fd);
    return size > 0 ? path : std::string();
}

// Empty without a kernel or a setting. Cache names then become "mail_.json" and the like, which
// still pass IsSafeFileName.
std::string Language(const CKernel* kernel) {
    const char* value = kernel != nullptr ? kernel->GetSettings().GetString("Language") : nullptr;
    return value != nullptr ? value : "";
}

std::string ImageSuffix() { return GetAppConfig().imageExtension; }

// The language is part of the name, so each language keeps its own cache: "en" gives
// "recommend_en.json". WriteFile and ReadFile check the finished name.
std::string RecommendListFile(const std::string& language) { return "recommend_" + language + ".json"; }
std::string MailFile(const std::string& language) { return "mail_" + language + ".json"; }
std::string ErrorFile(const std::string& language) { return "error_" + language + ".json"; }
std::string RecommendImageFile(const std::string& name, const std::string& language) {
    return "recommend_" + name + "_" + language + ImageSuffix();
}

// ---- Reading the feed ----

bool ShouldShowDot(const std::string& newIndex, const std::string& seenIndex,
                   const std::string& announcementIndex, bool unreadMail) {
    // The parse results are not tested: a missing or broken file leaves an empty record that
    // answers with the fallback of Int.
    CFeedRecord latest;
    CFeedRecord seen;
    latest.Parse(newIndex);
    seen.Parse(seenIndex);
    for (const char* key : kDotKeys) {
        // Only a higher number is news: 7 against a seen 6 lights the dot, 6 against 6 does not.
        if (latest.Int(key) > seen.Int(key)) return true;
    }
    if (unreadMail) return true;
    CFeedRecord announcements;
    announcements.Parse(announcementIndex);
    return announcements.Int("show") > 0;
}

// An announcement goes away only when the feed allows it with hide_ and its offer is already used.
// With hide_2 set to 1, url_2 leading to SceneOpenBizGift and url_data_2 set to 12, item 2
// disappears once gift 12 is granted. Other links stay visible, and an empty callback counts as
// not used.
bool IsAnnouncementHidden(const CFeedRecord& record, int item, const std::function<bool(int)>& giftGranted,
                          const std::function<int(int)>& boughtCount) {
    if (record.Text(Key("hide_", item)) != "1") return false;
    const std::string link = record.Text(Key("url_", item));
    const int number = record.Int(Key("url_data_", item));
    if (link == std::string(kFormScheme) + "SceneOpenBizGift") return giftGranted && giftGranted(number);
    if (link == std::string(kFormScheme) + "SceneRedeem") return boughtCount && boughtCount(number) > 0;
    return false;
}

std::vector<SFeedAnnouncement> ReadAnnouncements(const CFeedRecord& record,
                                                 const std::function<bool(int)>& giftGranted,
                                                 const std::function<int(int)>& boughtCount) {
    std::vector<SFeedAnnouncement> items;
    // The count comes from the feed, so it is bounded before it drives the loop: -4 becomes 0 and
    // 5000 becomes 1000.
    const int count = std::clamp(record.Int("num"), 0, 1000);
    for (int i = 1; i <= count; ++i) {
        // Hidden items leave no gap, so a position in the result need not match the item's number
        // in the feed.
        if (IsAnnouncementHidden(record, i, giftGranted, boughtCount)) continue;
        SFeedAnnouncement item;
        item.id = record.Text(Key("id_", i));
        item.link = record.Text(Key("url_", i));
        item.linkData = record.Text(Key("url_data_", i));
        item.subject = record.Text(Key("subject_", i));
        item.title = record.Text(Key("title_", i));
        item.content = record.Text(Key("content_", i));
        item.buttonText = record.Text(Key("btn_text_", i));
        item.imageUrl = record.Text(Key("image_", i));
        item.imageId = record.Text(Key("image_id_", i));
        item.digest = record.Text(Key("check_", i));
        item.specialFont = record.Text(Key("sp_font_", i), "0") == "1";
        items.push_back(std::move(item));
    }
    return items;
}

// Unlike announcements, no item is skipped: result i is always feed item i + 1. ApplyToHomePage
// relies on this to find the image address of an entry.
std::vector<SFeedRecommendation> ReadRecommendations(const CFeedRecord& record, const std::string& language) {
    std::vector<SFeedRecommendation> items;
    const int count = std::clamp(record.Int("num"), 0, 1000);
    for (int i = 1; i <= count; ++i) {
        SFeedRecommendation item;
        // An item without a name is called by its number, so its image file still gets a name of
        // its own.
        item.name = record.Text(Key("name_", i), std::to_string(i));
        // A name that fails the check leaves imageFile empty. The item stays in the list without a
        // picture, and ApplyToHomePage requests no download for it.
        if (IsSafeName(item.name)) {
            item.imageFile = RecommendImageFile(item.name, language);
            const std::string stored = ReadFile(item.imageFile);
            // The file is hashed at every reading, so an image that changed in the feed counts as
            // missing until the new one is stored.
            item.imageReady = !stored.empty() && Md5Hex(stored) == record.Text(Key("check_", i));
        }
        // The link is handed over only together with a picture that matches.
        if (item.imageReady) item.link = record.Text(Key("url_", i));
        items.push_back(std::move(item));
    }
    return items;
}

// Turns an announcement's link into a screen to open, using kFormScreens as the list of permitted
// targets. A link without the form scheme returns the untouched default result; a form link ends
// as either kOpen or kRefused.
SFeedFormLink ParseFormLink(const std::string& link, const std::string& parameter) {
    SFeedFormLink result;
    const std::string scheme = kFormScheme;
    if (link.compare(0, scheme.size(), scheme) != 0) return result;
    // Set first, so each later return means refused unless kOpen was set on purpose.
    result.kind = SFeedFormLink::EKind::kRefused;
    const std::string scene = link.substr(scheme.size());
    const SFormRow* row = nullptr;
    for (const SFormRow& candidate : kFormScreens) {
        // The whole rest of the link has to equal the table's name; "SceneKey/x" matches nothing.
        if (scene == candidate.scene) row = &candidate;
    }
    if (row == nullptr) {
        KN_LOG_WARNING("HomeFeed: a link to %s is not followed", scene.c_str());
        return result;
    }
    // Filled in before the argument is checked, so a refused result can carry a scene name too.
    // Only kind says whether it may be opened.
    result.scene = scene;
    // An empty parameter opens a listed screen without an argument, whatever kind its row names.
    if (parameter.empty()) {
        result.kind = SFeedFormLink::EKind::kOpen;
        return result;
    }
    int value = 0;
    const bool isInt = ParseDecimal(parameter, value);
    // SceneKey with "0" is accepted and with "1" refused; ScenePurchase takes "7" but not "7x".
    const bool accepted = (row->argument == EFormArgument::kInt && isInt) ||
                          (row->argument == EFormArgument::kZero && isInt && value == 0) ||
                          (row->argument == EFormArgument::kToken && IsTokenText(parameter));
    if (!accepted) {
        KN_LOG_WARNING("HomeFeed: a link to %s has a bad argument", scene.c_str());
        return result;
    }
    result.kind = SFeedFormLink::EKind::kOpen;
    if (row->argument == EFormArgument::kToken) {
        result.argument = SFeedFormLink::EArgument::kText;
        result.text = parameter;
    } else {
        result.argument = SFeedFormLink::EArgument::kInt;
        result.intValue = value;
    }
    return result;
}

// ---- The handler ----

void OnDownloaded(CKernel* kernel, bool success, const std::string& body, int type, const std::string& tag) {
    // A failed download changes nothing, so the cached files stay in use. The range test relies on
    // kIndex being the lowest and kMail the highest type.
    if (!success || type < kIndex || type > kMail) return;
    const std::string language = Language(kernel);
    switch (type) {
        case kIndex: {
            CFeedRecord index;
            // Parsed before it is written, so a broken reply cannot replace the last good index.
            if (!index.Parse(body)) {
                KN_LOG_WARNING("HomeFeed: the index does not parse; kept the last one");
                return;
            }
            // Has to come before the next two steps: the dot is computed from this file, and
            // StoreFont later takes its digest from it.
            WriteFile(kNewIndexFile, body);
            if (FindScene(kernel, kMainScene) != nullptr) RefreshHomeButtonDot(kernel);
            CheckFonts(kernel, index);
            return;
        }
        case kRecommendImage:
            if (IsSafeName(tag)) {
                WriteFile(RecommendImageFile(tag, language), body);
            } else {
                KN_LOG_WARNING("HomeFeed: refused the recommendation name \"%s\"", tag.c_str());
            }
            break;
        case kAnnouncementImage:
            if (IsSafeName(tag)) {
                WriteFile(tag + ImageSuffix(), body);
            } else {
                KN_LOG_WARNING("HomeFeed: refused the image id \"%s\"", tag.c_str());
            }
            break;
        // Returns at once, so the page is not notified either.
        case kIgnored:
            return;
        case kFont:
            StoreFont(tag, body);
            break;
        default:
            // List, contact, announcement and mail texts are used only while the page is open;
            // otherwise the reply is dropped and nothing is cached.
            if (IHomeFeedPage* page = OpenPage(kernel)) ApplyToHomePage(kernel, page, type, body);
            return;
    }
    // Reached even when the file was refused above. For recommendations the page gets a list
    // checked afresh against the stored files, so a refused image just stays not ready.
    if (IHomeFeedPage* page = OpenPage(kernel)) ApplyToHomePage(kernel, page, type, kParsedText);
}

void RefreshHomeButtonDot(CKernel* kernel) {
    // The dot is looked up step by step through its parents, and a missing element at any level
    // ends the refresh quietly.
    auto* main = dynamic_cast<CSceneBase*>(FindScene(kernel, kMainScene));
    if (main == nullptr) return;
    CElement* box = main->FindElement("bottom_box");
    CElement* button = box != nullptr ? box->FindElement("btn_homepage") : nullptr;
    CElement* dot = button != nullptr ? button->FindElement("img_homepage_remind") : nullptr;
    if (dot == nullptr) return;
    const CCorps* corps = GetCurrentCorps(kernel);
    // Sets the dot both ways, so it also goes out once kIndexFile, the index already seen, has
    // caught up and nothing else calls for it.
    dot->SetVisible(ShouldShowDot(ReadFile(kNewIndexFile), ReadFile(kIndexFile),
                                  ReadFile(kAnnouncementIndexFile),
                                  corps != nullptr && corps->HasMailNotice()));
}

void ApplyToHomePage(CKernel* kernel, IHomeFeedPage* page, int type, const std::string& text) {
    const std::string language = Language(kernel);
    CFeedRecord record;
    // Text that does not parse is kept in the language's error file, replacing the one before.
    // This happens ahead of the page test, so it works without a page too.
    if (!record.Parse(text)) {
        KN_LOG_WARNING("HomeFeed: a feed text of type %d does not parse", type);
        WriteFile(ErrorFile(language), text);
        return;
    }
    if (page == nullptr) return;
    switch (type) {
        case kRecommendList: {
            // Stored before the downloads are requested, because each arriving image makes the
            // kRecommendImage case read this list again.
            WriteFile(RecommendListFile(language), text);
            const std::vector<SFeedRecommendation> items = ReadRecommendations(record, language);
            for (size_t i = 0; i < items.size(); ++i) {
                // The vector counts from 0 and the feed from 1: entry 0 takes its address from
                // "image_1". The name goes along as the tag and decides the file name when the
                // image arrives.
                const int item = static_cast<int>(i) + 1;
                if (!items[i].imageReady && !items[i].imageFile.empty() && kernel != nullptr)
                    kernel->DownloadFeedItem(record.Text(Key("image_", item)), kRecommendImage,
                                             items[i].name);
            }
            page->OnFeedRecommendations(items);
            break;
        }
        case kRecommendImage: {
            // text is only a placeholder here, so the list comes from the cache and every image is
            // checked again.
            CFeedRecord list;
            list.Parse(ReadFile(RecommendListFile(language)));
            page->OnFeedRecommendations(ReadRecommendations(list, language));
            break;
        }
        case kService: {
            const SAppConfig& config = GetAppConfig();
            const bool china = language == "cn";
            SFeedContacts contacts;
            // Each contact detail the feed leaves out comes from the app's configuration, with
            // separate ids for "cn". question and join_link have no such substitute.
            contacts.info1 = record.Text("contact_info_1", china ? config.chinaContactId : config.contactId);
            contacts.info2 = record.Text("contact_info_2", china ? config.chinaGroupId : config.groupId);
            contacts.link1 = record.Text("contact_link_1", config.ContactLink(language));
            contacts.link2 = record.Text("contact_link_2", config.GroupLink(language));
            contacts.mail = record.Text("mail", config.supportMail);
            contacts.question = record.Text("question");
            contacts.joinLink = record.Text("join_link");
            page->OnFeedContacts(contacts);
            break;
        }
        case kAnnouncements:
            page->OnFeedAnnouncements(ReadAnnouncements(record, GiftLookup(kernel), BoughtLookup(kernel)));
            break;
        case kAnnouncementImage:
            page->OnFeedAnnouncementImage();
            break;
        case kFont:
            page->OnFeedFonts();
            break;
        case kMail:
            // Written before the notification, because OnFeedMail carries no text and the file is
            // where the mail can be read.
            WriteFile(MailFile(language), text);
            page->OnFeedMail();
            break;
        default:
            break;
    }
}

// False with nothing requested when there is no kernel or no feed address. path is appended to the
// base as it is, so the caller supplies any slash needed between them.
bool Request(CKernel* kernel, const std::string& path, int type, const std::string& tag) {
    const std::string& base = GetAppConfig().feedUrl;
    if (kernel == nullptr || base.empty()) return false;
    return kernel->DownloadFeedItem(base + path, type, tag);
}

}  // namespace HomeFeed
