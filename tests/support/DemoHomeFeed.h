#pragma once

// The demo home feed: the texts the loopback server serves under the feed's
// paths, for the feed's tests and for playing the home page by hand.

#include <cstdlib>
#include <memory>
#include <string>

#include "LoopbackHttpsServer.h"
#include "codec/DataCodec.h"

namespace testsupport {

inline const char* const kDemoFeedIndex =
    R"([{"index":2,"mail":3,"recommend":2,"announcement":4,"service":1,"questionnaire":0,)"
    R"("font":"","font_sp":"","font_chk":"","font_sp_chk":""}])";

inline const char* const kDemoFeedRecommend =
    R"([{"num":"2","move":1,)"
    R"("name_1":"tidewatch","text_1":"Tidewatch","url_1":"https://example.org/tidewatch","check_1":"",)"
    R"("image_1":"","name_2":"ironvale","text_2":"Ironvale","url_2":"https://example.org/ironvale",)"
    R"("check_2":"","image_2":""}])";

inline const char* const kDemoFeedAnnouncements =
    R"([{"num":6,)"
    R"("id_1":"1","subject_1":"Spring campaign","title_1":"The spring campaign opens",)"
    R"("content_1":"New stages wait on the eastern front.","url_1":"","url_data_1":"","hide_1":"0",)"
    R"("btn_text_1":"","image_1":"","image_id_1":"","check_1":"","sp_font_1":"0",)"
    R"("id_2":"2","subject_2":"Opening gift","title_2":"A gift for every commander",)"
    R"("content_2":"Claim the opening gift once.","url_2":"game-form://SceneOpenBizGift","url_data_2":"601",)"
    R"("hide_2":"1","btn_text_2":"Claim","image_2":"","image_id_2":"","check_2":"","sp_font_2":"0",)"
    R"("id_3":"3","subject_3":"Our site","title_3":"News on the web","content_3":"Read more on our site.",)"
    R"("url_3":"https://example.org/news","url_data_3":"","hide_3":"0","btn_text_3":"Open",)"
    R"("image_3":"","image_id_3":"","check_3":"","sp_font_3":"0",)"
    R"("id_4":"4","subject_4":"Gift codes","title_4":"Redeem a gift code",)"
    R"("content_4":"Have a gift code? Type it in to claim its reward.","url_4":"game-form://SceneKey",)"
    R"("url_data_4":"0","hide_4":"0","btn_text_4":"Redeem","image_4":"","image_id_4":"","check_4":"",)"
    R"("sp_font_4":"0",)"
    R"("id_5":"5","subject_5":"Link your e-mail","title_5":"Link your e-mail for a reward",)"
    R"("content_5":"Link an e-mail address to your profile and claim a reward once it is confirmed.",)"
    R"("url_5":"game-form://SceneLinkEmail","url_data_5":"2","hide_5":"0","btn_text_5":"Link",)"
    R"("image_5":"","image_id_5":"","check_5":"","sp_font_5":"0",)"
    R"("id_6":"6","subject_6":"Reservation reward","title_6":"Claim your reservation reward",)"
    R"("content_6":"Reserved Marchfield before its launch? Your code is MARCH-RSV-2027: type it to claim 50 medals.",)"
    R"("url_6":"game-form://SceneRedeem","url_data_6":"0","hide_6":"0","btn_text_6":"Claim",)"
    R"("image_6":"","image_id_6":"","check_6":"","sp_font_6":"0"}])";

// The reservation code the demo reward service accepts, once per device, and its medals.
inline const char* const kDemoReservationCode = "MARCH-RSV-2027";
inline constexpr int kDemoReservationMedals = 50;
// The launch reward the demo's sealed news claims, once per device, and its medals.
inline const char* const kDemoClaimPath = "/reward/launch";
inline constexpr int kDemoClaimMedals = 100;

// The demo news with one more item whose button claims the launch reward at
// the address given: the link's token is sealed as the game's own tokens are.
inline std::string DemoFeedAnnouncementsWithClaim(const std::string& claimUrl) {
    const std::string plain = R"({"url":")" + claimUrl + R"(","data":"launch-2027"})";
    std::unique_ptr<char, decltype(&std::free)> token(EncryptToken(plain.c_str()), &std::free);
    std::string text = kDemoFeedAnnouncements;
    const std::string count = R"("num":6,)";
    text.replace(text.find(count), count.size(), R"("num":7,)");
    text.erase(text.size() - 2);
    return text + R"(,"id_7":"7","subject_7":"Launch reward","title_7":"A launch reward for every commander",)"
                  R"("content_7":"Marchfield has launched: claim 100 medals once.",)"
                  R"("url_7":"game-form://SceneServerReward","url_data_7":")" +
           std::string(token != nullptr ? token.get() : "") +
           R"(","hide_7":"0","btn_text_7":"Claim","image_7":"","image_id_7":"","check_7":"","sp_font_7":"0"}])";
}

// The gift code the demo server redeems, its group and its reward (gold, then medals).
inline const char* const kDemoGiftCode = "SPRING-2027";
inline const char* const kDemoGiftGroup = "SPRING";
inline const char* const kDemoGiftReward = "2,300,1,20";

// The questionnaire's join button opens an address on the feed's own host.
inline std::string DemoFeedService(const std::string& joinLink) {
    return R"([{"contact_info_1":"Commanders' hall","contact_info_2":"Marchfield group",)"
           R"("contact_link_1":"https://example.org/hall","contact_link_2":"https://example.org/group",)"
           R"("mail":"support@example.org","question":"How did the spring campaign play? Tell us in )"
           R"(five short questions.","join_link":")" +
           joinLink + R"("}])";
}

inline const char* const kDemoFeedMail =
    R"([{"mail_type_count":"1","mail_type_tile_1":"From the staff","mail_type_desc_1":"Rewards sent to you",)"
    R"("mail_type_font_sp_1":"0"}])";

// The reward of the demo mail: gold and pieces of the horsemen, which the
// mail's store button sells.
inline const char* const kDemoMailReward = "2,500,11301,5";

// Scripts every feed path of the server with the demo texts, and the e-mail link's paths.
inline bool ScriptDemoHomeFeed(CLoopbackHttpsServer& server) {
    return server.Script("/popularization/mzc/index/", {200, kDemoFeedIndex}) &&
           server.Script("/popularization/mzc/recommend/", {200, kDemoFeedRecommend}) &&
           server.Script("/popularization/mzc/announcement/",
                         {200, DemoFeedAnnouncementsWithClaim(server.Url(kDemoClaimPath))}) &&
           server.Script("/popularization/mzc/service/", {200, DemoFeedService(server.Url("/survey/"))}) &&
           server.Script("/popularization/mzc/mail/", {200, kDemoFeedMail}) &&
           // The e-mail link: the link is sent, the reward not yet earned.
           server.Script("/link_email/link/", {200, R"({"result":1})"}) &&
           server.Script("/reward/link_email", {200, R"({"result":2})"});
}

}  // namespace testsupport
