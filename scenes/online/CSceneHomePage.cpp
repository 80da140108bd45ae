/*
 * Draws a tabbed page of mail, recommendations, news and service contacts from what is already at
 * hand, then asks for newer data. ShowTab is the centre: it marks the tab seen, builds it and
 * sends the request. The reply comes back through an OnFeed method or OnSyncMailsReply, which
 * rebuilds the tab if it is still open. Text is measured later, when countdown timers in OnUpdate
 * run the LayOut methods. List buttons carry their index in their tag for the click handlers.
 * OnEntry must load the form and read the counters before the first ShowTab.
 */
#include "online/CSceneHomePage.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "CSceneManager.h"
#include "PayCenter.pb.h"
#include "SAppConfig.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/ItemTables.h"
#include "file/knFileUtils.h"
#include "player/CEntityMultiplayer.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollInertia.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;

namespace {

// The counters' keys by tab.
const char* const kCounterKeys[CSceneHomePage::kTabs] = {"mail", "recommend", "announcement", "service"};
// The feed item and path each tab asks for when it opens.
struct STabFeed {
    int item;
    const char* path;
};
// Indexed by the tab number, as kCounterKeys is, so the rows of both tables must stay in the order
// of the kTab constants.
const STabFeed kTabFeeds[CSceneHomePage::kTabs] = {
    {HomeFeed::kMail, HomeFeed::kMailPath},
    {HomeFeed::kRecommendList, HomeFeed::kRecommendPath},
    {HomeFeed::kAnnouncements, HomeFeed::kAnnouncementPath},
    {HomeFeed::kService, HomeFeed::kServicePath},
};
constexpr const char* kLoadingImage = "recommend/loading.webp";
// The scroll viewer's axes: 0 across, 1 down.
constexpr int kVerticalAxis = 1;

// The cast is unchecked: the handlers using it are registered in this page's Init and rely on
// being handed this page.
CSceneHomePage* PageOf(CSceneBase* scene) { return static_cast<CSceneHomePage*>(scene); }

// Fills a placeholder by plain search, so a translated text is not run as a format string. "No.
// %d" with "7" gives "No. 7"; a text without the token comes back unchanged, and a second token
// would stay as it is.
std::string ReplaceFirst(std::string text, const std::string& token, const std::string& value) {
    const size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), value);
    return text;
}

void SetText(CElement* root, const char* name, const std::string& text) {
    PublicMethod::SetRawText(FindChild(root, name), text);
}

void Show(CElement* root, const char* name, bool shown) { PublicMethod::SetVisibleOf(root, name, shown); }

// A label's box grown to hold its whole text, and the group behind it with
// it, never smaller than the viewer that shows them.
void FitTextGroup(CElement* viewer, CElement* group, const char* labelName) {
    auto* label = FindChild<CLabel>(group, labelName);
    if (viewer == nullptr || group == nullptr || label == nullptr) return;
    // With text 300 high in a viewer of 200, group and label become 300 and the rest can be
    // scrolled to; with text 120 high they become 200, so the group still fills the viewer.
    const float height = std::max(label->GetTextHeight(), viewer->GetHeight());
    group->SetHeight(height);
    label->SetHeight(height);
}

void FitButton(CElement* button, const char* labelName) {
    auto* label = FindChild<CLabel>(button, labelName);
    if (button == nullptr || label == nullptr) return;
    // A long caption sets the width, its own plus the padding; a short one gets kButtonMinWidth.
    // The label takes the button's width, so the two keep the same extent.
    const float width =
        std::max(label->GetTextWidth(true) + CSceneHomePage::kButtonPadding, CSceneHomePage::kButtonMinWidth);
    button->SetWidth(width);
    label->SetWidth(width);
}

}  // namespace

// Ties element names to static handlers. A name such as btn_type covers the buttons in the rows of
// a repeater, which is why those handlers read the sender's tag. The mail reply handler is
// registered here too, before ShowTab can send the request it answers.
bool CSceneHomePage::Init(CKernel* /*kernel*/) {
    SetupTopBar();
    struct SRow {
        const char* name;
        GuiEventCallback handler;
    };
    const SRow rows[] = {
        {"btn_type", &GuiEvent_OnBtnTypeClick},
        {"btn_aboutus", &GuiEvent_OnBtnAboutUsClick},
        {"btn_recommend", &GuiEvent_OnBtnRecommendClick},
        {"btn_qq", &GuiEvent_OnBtnQqClick},
        {"btn_qqgroup", &GuiEvent_OnBtnQqGroupClick},
        {"btn_email", &GuiEvent_OnBtnEmailClick},
        {"btn_news_subject", &GuiEvent_OnBtnNewsSubjectClick},
        {"btn_news", &GuiEvent_OnBtnNewsClick},
        {"btn_join", &GuiEvent_OnBtnJoinClick},
        {"btn_mail_subject", &GuiEvent_OnBtnMailSubjectClick},
        {"btn_mail", &GuiEvent_OnBtnMailClick},
        {"btn_equip", [](CKernel* kernel, CElement* sender,
                         CSceneBase*) { PublicMethod::ShowItemTipById(kernel, sender); }},
        {"btn_to_purchase", &GuiEvent_OnBtnToPurchaseClick},
    };
    for (const SRow& row : rows) RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name, row.handler);
    RegisterReplyHandler(PayCenter::SyncMails, &OnSyncMailsReply);
    return true;
}

bool CSceneHomePage::OnEntry(const IVarSet& /*arguments*/) {
    // Failure to load the form ends the entry, since the steps after it look up elements in
    // m_form.
    if (!LoadForm(kForm, true)) return false;
    m_corps = GetCurrentCorps(m_kernel);
    Show(m_form, "gb_purchase", false);
    const SAppConfig& config = GetAppConfig();
    const bool china = Language() == "cn";
    // Starting contacts from the configuration, so the service tab has something to show until
    // OnFeedContacts replaces the whole structure. The question and the join link are not set
    // here.
    m_contacts.info1 = china ? config.chinaContactId : config.contactId;
    m_contacts.info2 = china ? config.chinaGroupId : config.groupId;
    m_contacts.link1 = config.ContactLink(Language());
    m_contacts.link2 = config.GroupLink(Language());
    m_contacts.mail = config.supportMail;
    Show(m_form, "lbl_worktime", china);
    StopRecommendScroll();
    m_serviceTimer = kLayoutDelay;
    // Must come before ShowTab, which updates one seen counter but writes all of them to the file;
    // counters not yet loaded would overwrite the stored ones.
    ReadCounters();
    // The first tab is the one the index names.
    CFeedRecord index;
    index.Parse(HomeFeed::ReadFile(HomeFeed::kNewIndexFile));
    // The tab number comes from a file, so it is range-checked: a stored 2 opens the news, while 9
    // or -1 opens the mail.
    const int first = index.Int("index", kTabMail);
    ShowTab(first >= 0 && first < kTabs ? first : kTabMail);
    return true;
}

std::string CSceneHomePage::Language() const { return HomeFeed::Language(m_kernel); }

// ---- Counters ----

void CSceneHomePage::ReadCounters() {
    // Two records with the same keys: what the player has seen and what the feed last announced.
    // With mail at 3 in the first and 4 in the second, the mail tab gets its red point until it is
    // opened.
    CFeedRecord seen;
    CFeedRecord latest;
    seen.Parse(HomeFeed::ReadFile(HomeFeed::kIndexFile));
    latest.Parse(HomeFeed::ReadFile(HomeFeed::kNewIndexFile));
    for (int tab = 0; tab < kTabs; ++tab) {
        m_seen[static_cast<size_t>(tab)] = seen.Int(kCounterKeys[tab]);
        m_latest[static_cast<size_t>(tab)] = latest.Int(kCounterKeys[tab]);
    }
}

// Writes the shape that ReadCounters reads back, one object inside an array. The record is written
// whole, so m_seen must also hold the right values for the tabs that did not change.
void CSceneHomePage::WriteSeenCounters() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartObject();
    for (int tab = 0; tab < kTabs; ++tab) {
        writer.Key(kCounterKeys[tab]);
        writer.Int(m_seen[static_cast<size_t>(tab)]);
    }
    writer.EndObject();
    writer.EndArray();
    HomeFeed::WriteFile(HomeFeed::kIndexFile, buffer.GetString());
}

// ---- Tabs ----

// The tab, mail and news lists keep their items while their counts stay: a
// click on one of them rebuilds its own list, and must not free its button.
void CSceneHomePage::BuildTabs() {
    auto* tabs = FindChild<CRepeater>(FindChild(m_form, "group_type"), "rpt_type");
    if (tabs == nullptr) return;
    tabs->SetItemCount(kTabs, false);
    for (int tab = 0; tab < kTabs; ++tab) {
        CElement* item = tabs->GetItem(tab);
        if (item == nullptr) continue;
        const bool current = tab == m_tab;
        PublicMethod::SetTextKey(FindChild(item, "lbl_type"), PublicMethod::Format("home_type_%d", tab));
        const std::string icon =
            PublicMethod::Format("ui_ico_homepage_type_%d_%s.png", tab, current ? "sel" : "unsel");
        if (PublicMethod::HasImage(icon)) PublicMethod::SetImageOf(item, "img_type", icon);
        Show(item, "img_sel_type", current);
        // Any difference counts, not just a rise: a latest counter that went from 5 down to 1 also
        // raises the point.
        Show(item, "img_red_point", m_latest[static_cast<size_t>(tab)] != m_seen[static_cast<size_t>(tab)]);
        if (CElement* button = FindChild(item, "btn_type")) button->SetTag(tab);
    }
    for (int tab = 0; tab < kTabs; ++tab) {
        // The panels are numbered from 1: tab 0 shows group_pack1 and hides the others.
        Show(m_form, PublicMethod::Format("group_pack%d", tab + 1).c_str(), tab == m_tab);
    }
}

void CSceneHomePage::SelectTab(int tab) {
    // A click on the open tab ends here, so it sends no new request. ShowTab has no such check,
    // because OnEntry needs it to build the first tab even when m_tab already holds that number;
    // its caller must pass a tab in range.
    if (tab == m_tab || tab < 0 || tab >= kTabs) return;
    ShowTab(tab);
}

void CSceneHomePage::ShowTab(int tab) {
    m_tab = tab;
    // Cancels pending layouts of the tab being left. This has to precede the Build call below,
    // which starts the timers of the new tab.
    for (float* timer : {&m_serviceTimer, &m_recommendTimer, &m_newsTimer, &m_questionTimer}) *timer = -1.0f;
    StopRecommendScroll();
    // Opening a tab counts as seeing it. The value is set before BuildTabs, which would otherwise
    // draw the red point on the tab just opened.
    m_seen[static_cast<size_t>(tab)] = m_latest[static_cast<size_t>(tab)];
    WriteSeenCounters();
    BuildTabs();
    switch (tab) {
        case kTabMail:
            BuildMail();
            break;
        case kTabRecommend:
            BuildRecommendations();
            break;
        case kTabNews:
            BuildNews();
            break;
        default:
            BuildService();
            break;
    }
    const STabFeed& feed = kTabFeeds[tab];
    // Sent after the tab is drawn, so the player sees the data at hand at once and the reply
    // refreshes it.
    HomeFeed::Request(m_kernel, feed.path, feed.item, std::string());
    // Mail has two sources: the feed brings the wording by mail type, the server the mails
    // themselves with their rewards.
    if (tab == kTabMail && m_kernel != nullptr) m_kernel->RequestSyncMails(this);
}

// ---- Mail ----

void CSceneHomePage::BuildMail() {
    CElement* group = FindChild(m_form, "group_pack1");
    auto* subjects = FindChild<CRepeater>(group, "rpt_mail_subject");
    if (subjects == nullptr) return;
    CFeedRecord texts;
    texts.Parse(HomeFeed::ReadFile(HomeFeed::MailFile(Language())));
    const std::vector<SMail> empty;
    const std::vector<SMail>& mails = m_corps != nullptr ? m_corps->GetMailBox().GetList() : empty;
    subjects->SetItemCount(static_cast<int>(mails.size()), false);
    // Keeps the selection within the list: with index 4 and a list cut to 3 mails it becomes 2,
    // and with no mails -1. The next line moves -1 to the first mail once there is one.
    if (m_mail >= static_cast<int>(mails.size())) m_mail = static_cast<int>(mails.size()) - 1;
    if (m_mail < 0 && !mails.empty()) m_mail = 0;
    for (size_t i = 0; i < mails.size(); ++i) {
        CElement* item = subjects->GetItem(static_cast<int>(i));
        if (item == nullptr) continue;
        const SMail& mail = mails[i];
        // The title goes by mail type. A type without one shows the numbered caption with the
        // mail's id instead, so no row is left blank.
        const std::string title = texts.Text(PublicMethod::Format("mail_type_tile_%d", mail.type));
        SetText(item, "lbl_mail_subject",
                title.empty()
                    ? ReplaceFirst(PublicMethod::Localise(m_kernel, "mail_no"), "%d", std::to_string(mail.id))
                    : title);
        Show(item, "img_selected", static_cast<int>(i) == m_mail);
        // Marks mail whose reward is not yet taken, so merely opening a mail does not clear the
        // point.
        Show(item, "img_red_point", !mail.taken);
        Show(item, "img_yellow_point", false);
        if (CElement* button = FindChild(item, "btn_mail_subject")) button->SetTag(static_cast<int>(i));
    }
    Show(group, "lbl_no_mail", mails.empty());
    ShowMail();
}

void CSceneHomePage::ShowMail() {
    CElement* group = FindChild(m_form, "group_pack1");
    const std::vector<SMail> empty;
    const std::vector<SMail>& mails = m_corps != nullptr ? m_corps->GetMailBox().GetList() : empty;
    const bool has = m_mail >= 0 && m_mail < static_cast<int>(mails.size());
    for (const char* name : {"lbl_mail_no", "lbl_mail", "rpt_items", "lbl_received_time", "btn_mail"})
        Show(group, name, has);
    Show(group, "btn_to_purchase", false);
    Show(group, "gb_condition", has && mails[static_cast<size_t>(m_mail)].reward.hasCondition);
    if (!has) return;
    const SMail& mail = mails[static_cast<size_t>(m_mail)];
    SetText(group, "lbl_mail_no",
            ReplaceFirst(PublicMethod::Localise(m_kernel, "mail_no"), "%d", std::to_string(mail.id)));
    CFeedRecord texts;
    texts.Parse(HomeFeed::ReadFile(HomeFeed::MailFile(Language())));
    SetText(group, "lbl_mail", texts.Text(PublicMethod::Format("mail_type_desc_%d", mail.type)));
    if (auto* items = FindChild<CRepeater>(group, "rpt_items")) {
        items->SetItemCount(0, true);
        PublicMethod::FillBagRewardGrid(m_kernel, items, &mail.reward.reward);
    }
    Show(group, "btn_to_purchase", FindPurchaseItem() != nullptr);
    // A mail without a condition counts as affordable even with no corps; one with a condition
    // needs a corps that can afford it.
    const bool affordable =
        !mail.reward.hasCondition || (m_corps != nullptr && m_corps->CanAfford(mail.reward.condition));
    // Taken wins over the other two states. An untaken mail whose condition the corps cannot
    // afford gets mail_get_all_disable and a disabled button.
    const char* caption = mail.taken   ? "mail_get_all_ok"
                          : affordable ? "mail_get_all"
                                       : "mail_get_all_disable";
    if (CElement* button = FindChild(group, "btn_mail")) {
        button->SetText(caption);
        button->SetEnable(!mail.taken && affordable);
    }
    // Called last: the reference to the mail is not used after this, and ApplyHomeFonts fetches
    // the list again.
    if (m_corps != nullptr) m_corps->GetMailBox().Open(mail.id);
    ApplyHomeFonts();
}

void CSceneHomePage::OnFeedMail() {
    if (m_tab == kTabMail) BuildMail();
}

void CSceneHomePage::OnSyncMailsReply(CKernel* /*kernel*/, int /*command*/, const void* body, size_t length,
                                      CSceneBase* scene) {
    CSceneHomePage* page = PageOf(scene);
    PayCenter::SyncMailsRtArgs reply;
    // A failed parse can leave some fields filled, so they are cleared; the mailbox then gets the
    // default code and an empty list.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.Clear();
    std::vector<SServerMail> mails;
    for (const auto& mail : reply.mails()) mails.push_back({mail.id(), mail.type(), mail.reward()});
    // The mailbox is synced whichever tab is open. The redraw can be skipped for the others, as
    // ShowTab builds the mail when its tab is opened.
    if (page->m_corps != nullptr) page->m_corps->GetMailBox().Sync(reply.code(), mails);
    if (page->m_tab == kTabMail) page->BuildMail();
}

// ---- Recommendations ----

void CSceneHomePage::BuildRecommendations() {
    // The stored list serves until OnFeedRecommendations brings one; entries already held are kept
    // and the file is not turned into entries again.
    if (m_recommendations.empty()) {
        CFeedRecord list;
        list.Parse(HomeFeed::ReadFile(HomeFeed::RecommendListFile(Language())));
        m_recommendations = HomeFeed::ReadRecommendations(list, Language());
    }
    CFeedRecord list;
    list.Parse(HomeFeed::ReadFile(HomeFeed::RecommendListFile(Language())));
    m_recommendMove = list.Int("move") != 0;
    Show(FindChild(m_form, "group_pack2"), "lbl_no_games", m_recommendations.empty());
    auto* items = FindChild<CRepeater>(m_form, "rpt_recommend");
    if (items == nullptr) return;
    items->SetItemCount(static_cast<int>(m_recommendations.size()), true);
    // Starts the glide that OnUpdate performs; StopRecommendScroll runs when the time is over. A
    // missing repeater has returned above, so the timer does not start without one.
    m_recommendTimer = kScrollForward;
    for (size_t i = 0; i < m_recommendations.size(); ++i) {
        CElement* item = items->GetItem(static_cast<int>(i));
        const SFeedRecommendation& entry = m_recommendations[i];
        // The keys count from 1: the first entry asks for text_1, with the entry's own name as the
        // fallback.
        const std::string text =
            list.Text(PublicMethod::Format("text_%d", static_cast<int>(i) + 1), entry.name);
        SetText(item, "lbl_recommend", text);
        CElement* image = FindChild(item, "img_recommend");
        PublicMethod::SetTextureOf(image, entry.imageReady
                                              ? knFileUtils::GetInstance()->GetWritablePath(entry.imageFile)
                                              : kLoadingImage);
        if (CElement* button = FindChild(item, "btn_recommend")) button->SetTag(static_cast<int>(i));
    }
    // Each button fits its caption in the font it is drawn in.
    ApplyHomeFonts();
    for (int i = 0; i < items->GetItemCount(); ++i)
        FitButton(FindChild(items->GetItem(i), "btn_recommend"), "lbl_recommend");
}

void CSceneHomePage::OnFeedRecommendations(const std::vector<SFeedRecommendation>& items) {
    // Kept even when another tab is open, because the next build prefers a list that is not empty
    // to the file.
    m_recommendations = items;
    if (m_tab == kTabRecommend) BuildRecommendations();
}

// ---- News ----

bool CSceneHomePage::IsNewsRead(const std::string& subject) const {
    // The subject identifies an item. The "read:" prefix keeps subjects apart from the record's
    // own key, so an item whose subject is "show" is stored as "read:show".
    CFeedRecord read;
    read.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile));
    return read.Int("read:" + subject) > 0;
}

// One record: "show" counts the unread items (the main menu's dot reads
// it), "read:<subject>" marks each read one.
void CSceneHomePage::MarkNewsRead(const std::string& subject) const {
    CFeedRecord old;
    old.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartObject();
    int unread = 0;
    // The record is rebuilt from the present announcements, so marks of items no longer listed are
    // dropped. With A, B and C listed, A read earlier and B being marked, it gets read:A, read:B
    // and a "show" of 1.
    for (const SFeedAnnouncement& item : m_announcements) {
        const bool read = item.subject == subject || old.Int("read:" + item.subject) > 0;
        if (!read) ++unread;
        if (!read) continue;
        const std::string key = "read:" + item.subject;
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.Int(1);
    }
    writer.Key("show");
    writer.Int(unread);
    writer.EndObject();
    writer.EndArray();
    HomeFeed::WriteFile(HomeFeed::kAnnouncementIndexFile, buffer.GetString());
}

void CSceneHomePage::BuildNews() {
    CElement* group = FindChild(m_form, "group_pack3");
    auto* subjects = FindChild<CRepeater>(group, "rpt_news_subject");
    if (subjects == nullptr) return;
    const int count = static_cast<int>(m_announcements.size());
    subjects->SetItemCount(count, false);
    // An index beyond a shortened list moves to its last item, an empty list gives -1, and -1
    // moves to the first item when there is one.
    if (m_news >= count) m_news = count - 1;
    if (m_news < 0 && count > 0) m_news = 0;
    // The shown item is read before its point is drawn.
    if (m_news >= 0) MarkNewsRead(m_announcements[static_cast<size_t>(m_news)].subject);
    for (int i = 0; i < count; ++i) {
        CElement* item = subjects->GetItem(i);
        const SFeedAnnouncement& news = m_announcements[static_cast<size_t>(i)];
        SetText(item, "lbl_news_subject", news.subject);
        Show(item, "img_selected", i == m_news);
        Show(item, "img_red_point", !IsNewsRead(news.subject));
        if (CElement* button = FindChild(item, "btn_news_subject")) button->SetTag(i);
    }
    ShowNews();
}

void CSceneHomePage::ShowNews() {
    CElement* group = FindChild(m_form, "group_pack3");
    const bool has = m_news >= 0 && m_news < static_cast<int>(m_announcements.size());
    Show(group, "lbl_no_news", !has);
    for (const char* name : {"lbl_news_title", "img_news", "sclv_news"}) Show(group, name, has);
    Show(group, "btn_news", false);
    if (!has) return;
    const SFeedAnnouncement& news = m_announcements[static_cast<size_t>(m_news)];
    SetText(group, "lbl_news_title", news.title);
    SetText(group, "lbl_news", news.content);
    SetText(group, "lbl_btn", news.buttonText);
    // The picture's id comes from the feed and becomes part of a file name. An id that fails the
    // check gives an empty name, which leads to neither a read nor a download.
    const std::string image =
        HomeFeed::IsSafeName(news.imageId) ? news.imageId + HomeFeed::ImageSuffix() : "";
    const std::string stored = image.empty() ? std::string() : HomeFeed::ReadFile(image);
    // The digest ties the stored picture to this announcement: a file left from an earlier picture
    // under the same id does not match, so it is hidden and requested again.
    // OnFeedAnnouncementImage then calls this method once more.
    if (!stored.empty() && HomeFeed::Md5Hex(stored) == news.digest) {
        PublicMethod::SetTextureOf(FindChild(group, "img_news"),
                                   knFileUtils::GetInstance()->GetWritablePath(image));
    } else {
        Show(group, "img_news", false);
        if (!image.empty() && !news.imageUrl.empty() && m_kernel != nullptr)
            m_kernel->DownloadFeedItem(news.imageUrl, HomeFeed::kAnnouncementImage, news.imageId);
    }
    MarkNewsRead(news.subject);
    // The layout waits for a later OnUpdate, because it measures text and the fonts are set on the
    // next line.
    m_newsTimer = kLayoutDelay;
    ApplyHomeFonts();
}

void CSceneHomePage::SelectNews(int index) {
    if (index == m_news || index < 0 || index >= static_cast<int>(m_announcements.size())) return;
    m_news = index;
    BuildNews();
}

void CSceneHomePage::FollowNewsLink() {
    if (m_news < 0 || m_news >= static_cast<int>(m_announcements.size())) return;
    const SFeedAnnouncement& news = m_announcements[static_cast<size_t>(m_news)];
    // Three outcomes: a browser link goes to OpenConfigLink, an open link starts a scene with its
    // arguments, and any other kind does nothing.
    const SFeedFormLink link = HomeFeed::ParseFormLink(news.link, news.linkData);
    if (link.kind == SFeedFormLink::EKind::kBrowser) {
        if (!news.link.empty()) OpenConfigLink(news.link);
        return;
    }
    if (link.kind != SFeedFormLink::EKind::kOpen) return;
    CVarSet arguments;
    link.FillArguments(arguments);
    auto* manager = dynamic_cast<CSceneManager*>(GetSceneManager());
    if (link.scene == kPurchaseScene && manager != nullptr) {
        manager->OpenSceneWithServerTime(link.scene, arguments);
    } else if (ISceneManager* scenes = GetSceneManager()) {
        scenes->OpenScene(link.scene, arguments);
    }
}

void CSceneHomePage::OnFeedAnnouncements(const std::vector<SFeedAnnouncement>& items) {
    // BuildNews draws from this member alone, so the items are kept even when another tab is open.
    m_announcements = items;
    if (m_tab == kTabNews) BuildNews();
}

void CSceneHomePage::OnFeedAnnouncementImage() {
    if (m_tab == kTabNews) ShowNews();
}

// ---- Service ----

void CSceneHomePage::BuildService() {
    // Whether a row shows depends on its text being empty or not: with just a mail address set,
    // the email button and its plate are visible, the other two rows are hidden, and so is
    // lbl_no_service.
    CElement* group = FindChild(m_form, "group_pack4");
    PublicMethod::SetTextKey(FindChild(group, "lbl_service_1"), "home_type_3");
    Show(group, "lbl_service_2", false);
    SetText(group, "lbl_contact_info_1", m_contacts.info1);
    SetText(group, "lbl_contact_info_2", m_contacts.info2);
    SetText(group, "lbl_email",
            ReplaceFirst(PublicMethod::Localise(m_kernel, "email_num"), "%s", m_contacts.mail));
    SetText(group, "lbl_version",
            ReplaceFirst(PublicMethod::Localise(m_kernel, "version"), "%s",
                         CNetworkSystem::GetFeedIdentity().appVersion));
    Show(group, "btn_qq", !m_contacts.info1.empty());
    Show(group, "btn_qqgroup", !m_contacts.info2.empty());
    Show(group, "btn_email", !m_contacts.mail.empty());
    // Without contacts the rows' plates go too, and the box says so.
    Show(group, "img_qq_bg", !m_contacts.info1.empty());
    Show(group, "img_qqgroup_bg", !m_contacts.info2.empty());
    Show(group, "img_email_bg", !m_contacts.mail.empty());
    Show(group, "lbl_no_service",
         m_contacts.info1.empty() && m_contacts.info2.empty() && m_contacts.mail.empty());
    SetText(group, "lbl_question", m_contacts.question);
    // The link is tested here to hide the button and again in the click handler before it is
    // opened.
    Show(group, "btn_join", GetAppConfig().IsAllowedLink(m_contacts.joinLink));
    m_serviceTimer = kLayoutDelay;
    m_questionTimer = kLayoutDelay;
    ApplyHomeFonts();
}

void CSceneHomePage::OnFeedContacts(const SFeedContacts& contacts) {
    // Replaces the configured values from OnEntry as a whole: a field that is empty in the new
    // contacts hides its row.
    m_contacts = contacts;
    if (m_tab == kTabService) BuildService();
}

void CSceneHomePage::LayOutService() {
    CElement* group = FindChild(m_form, "gb_service");
    CElement* first = FindChild(group, "lbl_service_1");
    if (first == nullptr) return;
    // Rows are placed downwards from the first label, and a hidden one takes no space. With
    // lbl_service_2 and btn_qq hidden, btn_qqgroup gets the base top plus one kRowStep and
    // btn_email plus two, so no gap is left.
    const SGuiEdges base = first->GetMargin();
    float top = base.top;
    const char* const rows[] = {"lbl_service_2", "btn_qq", "btn_qqgroup", "btn_email", "lbl_worktime"};
    for (const char* name : rows) {
        CElement* row = FindChild(group, name);
        if (row == nullptr || !row->IsVisible()) continue;
        top += kRowStep;
        SGuiEdges margin = row->GetMargin();
        margin.top = top;
        row->SetMargin(margin);
    }
    // Each background with its row, as wide as the row's text.
    struct SBackRow {
        const char* back;
        const char* button;
        const char* label;
    };
    const SBackRow backs[] = {
        {"img_qq_bg", "btn_qq", "lbl_contact_info_1"},
        {"img_qqgroup_bg", "btn_qqgroup", "lbl_contact_info_2"},
        {"img_email_bg", "btn_email", "lbl_email"},
    };
    // Has to follow the loop above, since the plates copy the margins the buttons have just been
    // given.
    for (const SBackRow& row : backs) {
        CElement* back = FindChild(group, row.back);
        CElement* button = FindChild(group, row.button);
        auto* label = FindChild<CLabel>(button, row.label);
        if (back == nullptr || button == nullptr || label == nullptr) continue;
        const float width = label->GetTextWidth(true) + kContactPadding;
        label->SetWidth(width);
        button->SetWidth(width);
        back->SetVisible(button->IsVisible());
        back->SetMargin(button->GetMargin());
        back->SetWidth(width);
    }
}

void CSceneHomePage::LayOutNews() {
    CElement* group = FindChild(m_form, "group_pack3");
    const bool has = m_news >= 0 && m_news < static_cast<int>(m_announcements.size());
    CElement* button = FindChild(group, "btn_news");
    if (button != nullptr) {
        button->SetVisible(has && !m_announcements[static_cast<size_t>(m_news)].link.empty());
        FitButton(button, "lbl_btn");
    }
    auto* scroll = FindChild<CScrollViewer>(group, "sclv_news");
    FitTextGroup(scroll, FindChild(scroll, "gb_news"), "lbl_news");
    // Back to the top, because the viewer may still be scrolled to where the previous news was
    // left.
    if (scroll != nullptr) scroll->ScrollToStart(kVerticalAxis, true);
}

void CSceneHomePage::LayOutQuestion() {
    CElement* group = FindChild(m_form, "gb_service");
    CElement* scroll = FindChild(group, "sclv_question");
    FitTextGroup(scroll, FindChild(scroll, "gb_question"), "lbl_question");
    FitButton(FindChild(group, "btn_join"), "lbl_join");
}

void CSceneHomePage::StopRecommendScroll() {
    auto* scroll = FindChild<CScrollViewer>(m_form, "sclv_recommend");
    // Runs on entry, at a change of tab and when the glide's timer ends; a viewer without inertia
    // has nothing to stop.
    if (scroll != nullptr && scroll->GetInertia() != nullptr) scroll->GetInertia()->Stop();
}

void CSceneHomePage::OnUpdate(CKernel* kernel, float dt) {
    CSceneTmpForm::OnUpdate(kernel, dt);
    // The recommendations glide while their timer runs: forward, then back.
    if (m_recommendTimer > 0.0f && m_recommendTimer <= kScrollForward && m_recommendMove) {
        if (auto* scroll = FindChild<CScrollViewer>(m_form, "sclv_recommend")) {
            const float step = kScrollSpeed * dt * CGuiManager::GetContentScale();
            // The timer counts down from kScrollForward, so the larger values come first: steps
            // are positive until kLayoutDelay is left and negative for that last stretch.
            scroll->ScrollBy({m_recommendTimer <= kLayoutDelay ? -step : step, 0.0f}, false);
        }
    }
    // Pairs a timer with the method to run at its end, so another delayed layout needs a row here.
    const std::pair<float*, void (CSceneHomePage::*)()> timers[] = {
        {&m_serviceTimer, &CSceneHomePage::LayOutService},
        {&m_recommendTimer, &CSceneHomePage::StopRecommendScroll},
        {&m_newsTimer, &CSceneHomePage::LayOutNews},
        {&m_questionTimer, &CSceneHomePage::LayOutQuestion},
    };
    for (const auto& [timer, layOut] : timers) {
        // A negative value means idle, which is how ShowTab cancels a timer by setting -1.
        if (*timer < 0.0f) continue;
        *timer -= dt;
        // The timer is set to -1 before the call, so the method runs once and a timer it starts
        // itself would not be wiped.
        if (*timer <= 0.0f) {
            *timer = -1.0f;
            (this->*layOut)();
        }
    }
}

// ---- Fonts ----

void CSceneHomePage::ApplyHomeFonts() {
    const std::string font = HomeFeed::StoredFontPath(false);
    const std::string special = HomeFeed::StoredFontPath(true);
    // Special text uses the special font, or the regular one when no special file is stored. With
    // neither stored, or with an element that is not a label, the font stays as it is.
    auto apply = [&](CElement* element, bool specialText) {
        const std::string& path = specialText && !special.empty() ? special : font;
        if (auto* label = dynamic_cast<CLabel*>(element); label != nullptr && !path.empty())
            label->SetFontFile(path);
    };
    // Every item's label of a repeater, each by its own flag.
    auto applyItems = [&](const char* repeater, const char* labelName,
                          const std::function<bool(int)>& isSpecial) {
        auto* items = FindChild<CRepeater>(m_form, repeater);
        for (int i = 0; items != nullptr && i < items->GetItemCount(); ++i)
            apply(FindChild(items->GetItem(i), labelName), isSpecial(i));
    };
    applyItems("rpt_recommend", "lbl_recommend", [](int) { return false; });
    apply(FindChild(m_form, "lbl_question"), false);
    apply(FindChild(m_form, "lbl_join"), false);

    // The bounds are checked because m_news is -1 without news, and because OnFeedAnnouncements
    // can replace the list while another tab is open, leaving the repeater with its old item
    // count.
    const auto newsSpecial = [this](int i) {
        return i >= 0 && i < static_cast<int>(m_announcements.size()) &&
               m_announcements[static_cast<size_t>(i)].specialFont;
    };
    applyItems("rpt_news_subject", "lbl_news_subject", newsSpecial);
    for (const char* name : {"lbl_news_title", "lbl_news", "lbl_btn"})
        apply(FindChild(m_form, name), newsSpecial(m_news));

    const std::vector<SMail> empty;
    const std::vector<SMail>& mails = m_corps != nullptr ? m_corps->GetMailBox().GetList() : empty;
    CFeedRecord texts;
    texts.Parse(HomeFeed::ReadFile(HomeFeed::MailFile(Language())));
    // The flag belongs to the mail's type, not to the single mail: type 3 is special when
    // mail_type_font_sp_3 is "1", and a missing key counts as "0".
    const auto mailSpecial = [&](int i) {
        return i >= 0 && i < static_cast<int>(mails.size()) &&
               texts.Text(PublicMethod::Format("mail_type_font_sp_%d", mails[static_cast<size_t>(i)].type),
                          "0") == "1";
    };
    applyItems("rpt_mail_subject", "lbl_mail_subject", mailSpecial);
    apply(FindChild(m_form, "lbl_mail"), mailSpecial(m_mail));
}

void CSceneHomePage::OnFeedFonts() { ApplyHomeFonts(); }

// ---- Purchase ----

const SItemSetting* CSceneHomePage::FindPurchaseItem() const {
    if (m_corps == nullptr || m_kernel == nullptr || m_kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& mails = m_corps->GetMailBox().GetList();
    if (m_mail < 0 || m_mail >= static_cast<int>(mails.size())) return nullptr;
    const auto& table = GetDataTable<SItemTable>(*m_kernel->GetDataSystem()).Map;
    // The first reward item of the purchase category wins, and ids absent from the table are
    // skipped. ShowMail uses the result to show the button and the click handler to open the
    // scene, so both go by the same rule.
    for (const SIntTriple& entry : mails[static_cast<size_t>(m_mail)].reward.reward.Items) {
        const auto found = table.find(entry.Id);
        if (found != table.end() && found->second->Category == kPurchaseItemCategory) return found->second;
    }
    return nullptr;
}

// ---- Clicks ----

void CSceneHomePage::GuiEvent_OnBtnTypeClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) PageOf(scene)->SelectTab(sender->GetTag());
}

void CSceneHomePage::GuiEvent_OnBtnAboutUsClick(CKernel*, CElement*, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneContact", CVarSet());
}

void CSceneHomePage::GuiEvent_OnBtnRecommendClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneHomePage* page = PageOf(scene);
    // The tag is checked against the present list, which a feed reply may have replaced since the
    // button was built.
    if (sender == nullptr || sender->GetTag() < 0 ||
        sender->GetTag() >= static_cast<int>(page->m_recommendations.size()))
        return;
    const std::string& link = page->m_recommendations[static_cast<size_t>(sender->GetTag())].link;
    if (!link.empty()) OpenConfigLink(link);
}

void CSceneHomePage::GuiEvent_OnBtnQqClick(CKernel*, CElement*, CSceneBase* scene) {
    if (!PageOf(scene)->m_contacts.link1.empty()) OpenConfigLink(PageOf(scene)->m_contacts.link1);
}

void CSceneHomePage::GuiEvent_OnBtnQqGroupClick(CKernel*, CElement*, CSceneBase* scene) {
    if (!PageOf(scene)->m_contacts.link2.empty()) OpenConfigLink(PageOf(scene)->m_contacts.link2);
}

void CSceneHomePage::GuiEvent_OnBtnEmailClick(CKernel*, CElement*, CSceneBase* scene) {
    if (!PageOf(scene)->m_contacts.mail.empty()) OpenConfigLink("mailto:" + PageOf(scene)->m_contacts.mail);
}

void CSceneHomePage::GuiEvent_OnBtnNewsSubjectClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) PageOf(scene)->SelectNews(sender->GetTag());
}

void CSceneHomePage::GuiEvent_OnBtnNewsClick(CKernel*, CElement*, CSceneBase* scene) {
    PageOf(scene)->FollowNewsLink();
}

void CSceneHomePage::GuiEvent_OnBtnJoinClick(CKernel*, CElement*, CSceneBase* scene) {
    const std::string& link = PageOf(scene)->m_contacts.joinLink;
    if (!GetAppConfig().IsAllowedLink(link)) {
        KN_LOG_WARNING("HomePage: the join address is not on a configured https host; not opened");
        return;
    }
    OpenConfigLink(link);
}

void CSceneHomePage::GuiEvent_OnBtnMailSubjectClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneHomePage* page = PageOf(scene);
    // A click on the mail already shown changes nothing. There is no upper check on the tag, as
    // BuildMail brings an index beyond the list back into it.
    if (sender == nullptr || sender->GetTag() == page->m_mail) return;
    page->m_mail = sender->GetTag();
    page->BuildMail();
}

void CSceneHomePage::GuiEvent_OnBtnMailClick(CKernel* kernel, CElement*, CSceneBase* scene) {
    CSceneHomePage* page = PageOf(scene);
    if (page->m_corps == nullptr) return;
    const auto& mails = page->m_corps->GetMailBox().GetList();
    if (page->m_mail < 0 || page->m_mail >= static_cast<int>(mails.size())) return;
    const int64_t now = kernel != nullptr ? static_cast<int64_t>(kernel->GetCurrentTime()) : 0;
    // A successful take rebuilds the tab, which refreshes the red point and the button's caption;
    // otherwise the page stays as drawn.
    if (page->m_corps->TakeMail(mails[static_cast<size_t>(page->m_mail)].id, now)) page->BuildMail();
}

void CSceneHomePage::GuiEvent_OnBtnToPurchaseClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneHomePage* page = PageOf(scene);
    const SItemSetting* item = page->FindPurchaseItem();
    auto* manager = dynamic_cast<CSceneManager*>(page->GetSceneManager());
    if (item == nullptr || manager == nullptr) return;
    CVarSet arguments;
    // The scene gets BaseId from the item's setting, not the Id of the reward entry that led to
    // it.
    CVarSet::AddInt(arguments, item->BaseId);
    manager->OpenSceneWithServerTime(kPurchaseScene, arguments);
}
