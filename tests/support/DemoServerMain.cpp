// The game server and the home feed on the loopback server, for playing the
// home page by hand: writes FOLDER/server.json pointing at them and serves
// the demo feed, the demo mail, the demo events, a gift code, the reward
// service, the e-mail link's service and the store's medal packs until it
// reads end of input.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "DemoHomeFeed.h"
#include "DemoPurchases.h"
#include "DemoRewardService.h"
#include "ProtocolTestServer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    constexpr int32_t kSalt = 7575;
    CProtocolTestServer server(kSalt);
    if (!server.GetError().empty() || !testsupport::ScriptDemoHomeFeed(server.Http())) {
        std::fprintf(stderr, "server: %s\n", server.GetError().c_str());
        return 1;
    }
    // Without the pay table's medals a medal pack would credit nothing.
    if (!testsupport::ScriptDemoPurchases(server)) {
        std::fprintf(stderr, "server: the demo pay table does not read\n");
        return 1;
    }
    PayCenter::MailArgs mail;
    mail.set_id(1);
    mail.set_type(1);
    mail.set_reward(testsupport::kDemoMailReward);
    server.SetMails({mail});
    // The demo's events: a festival, the double daily tasks, a week of sign-in
    // gifts, an arena season and the limited-time gifts, each running from a
    // day ago for a week.
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    std::vector<PayCenter::ActivityArgs> activities;
    const std::pair<int, const char*> demo[] = {
        {1, ""}, {2, ""}, {100, "2,100;1,5;1201,1;2,200;1,10;1101,1;2,500"}, {1001, ""}, {901, ""}};
    for (const auto& [code, steps] : demo) {
        PayCenter::ActivityArgs& activity = activities.emplace_back();
        activity.set_code(code);
        activity.set_begintime(now - 86400);
        activity.set_endtime(now + 6 * 86400);
        activity.set_reward(steps);
    }
    server.SetActivities(std::move(activities));
    // The gift code the demo announcement asks for.
    server.SetRedemption(testsupport::kDemoGiftCode, testsupport::kDemoGiftGroup, testsupport::kDemoGiftReward);
    // The reservation code and the launch reward of the demo news.
    testsupport::CDemoRewardService rewards(server);
    if (!rewards.Serve()) {
        std::fprintf(stderr, "server: the reward service does not start\n");
        return 1;
    }
    std::ofstream(std::string(argv[1]) + "/server.json")
        << R"({"serverUrl": ")" << server.Url() << R"(", "salt": )" << kSalt << R"(, "caFile": ")"
        << server.CaFile() << R"(", "feedUrl": ")" << server.Http().Url("") << R"(", "serviceUrl": ")"
        << server.Http().Url("") << R"("})";
    std::printf("serving %s\n", server.Url().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
