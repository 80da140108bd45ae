// The game server and the home feed on the loopback server, for playing the
// home page by hand: writes FOLDER/server.json pointing at them and serves
// the demo feed and the demo mail until it reads end of input.
#include <cstdio>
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
    std::ofstream(std::string(argv[1]) + "/server.json")
        << R"({"serverUrl": ")" << server.Url() << R"(", "salt": )" << kSalt << R"(, "caFile": ")"
        << server.CaFile() << R"(", "feedUrl": ")" << server.Http().Url("") << R"("})";
    std::printf("serving %s\n", server.Url().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
