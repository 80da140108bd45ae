// The game server and the home feed on the loopback server, for playing the
// home page by hand: writes FOLDER/server.json pointing at them and serves
// the demo feed, the demo mail, a demo activity, a gift code and the e-mail
// link's service until it reads end of input.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "DemoHomeFeed.h"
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
    PayCenter::MailArgs mail;
    mail.set_id(1);
    mail.set_type(1);
    mail.set_reward(testsupport::kDemoMailReward);
    server.SetMails({mail});
    // A week-long activity, so that the main menu's "Events" shows.
    PayCenter::ActivityArgs activity;
    activity.set_code(1);
    const auto now = static_cast<int32_t>(std::time(nullptr));
    activity.set_begintime(now - 3600);
    activity.set_endtime(now + 7 * 86400);
    activity.set_reward("1,100;2,200");
    server.SetActivities({activity});
    // The gift code the demo announcement asks for.
    server.SetRedemption(testsupport::kDemoGiftCode, testsupport::kDemoGiftGroup, testsupport::kDemoGiftReward);
    std::ofstream(std::string(argv[1]) + "/server.json")
        << R"({"serverUrl": ")" << server.Url() << R"(", "salt": )" << kSalt << R"(, "caFile": ")"
        << server.CaFile() << R"(", "feedUrl": ")" << server.Http().Url("") << R"(", "serviceUrl": ")" << server.Http().Url("")
        << R"("})";
    std::printf("serving %s\n", server.Url().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
