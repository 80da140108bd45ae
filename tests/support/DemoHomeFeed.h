#pragma once

// The demo home feed: the texts the loopback server serves under the feed's
// paths, for the feed's tests and for playing the home page by hand.

#include <string>

#include "LoopbackHttpsServer.h"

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
    R"([{"num":5,)"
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
    R"("image_5":"","image_id_5":"","check_5":"","sp_font_5":"0"}])";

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
           server.Script("/popularization/mzc/announcement/", {200, kDemoFeedAnnouncements}) &&
           server.Script("/popularization/mzc/service/", {200, DemoFeedService(server.Url("/survey/"))}) &&
           server.Script("/popularization/mzc/mail/", {200, kDemoFeedMail}) &&
           // The e-mail link: the link is sent, the reward not yet earned.
           server.Script("/link_email/link/", {200, R"({"result":1})"}) &&
           server.Script("/reward/link_email", {200, R"({"result":2})"});
}

}  // namespace testsupport
