// Feeds arbitrary bytes to the mail readers as a server's mail list and a
// downloaded mail text file would reach them: the reward text of each mail,
// a sync of the list with takes and a reload, and the type texts of a file
// whose language and body come from the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Game.pb.h"
#include "mail/CMailBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ParseMailReward(input);

    // Mails separated by newlines; the first byte of each picks its id.
    std::vector<SServerMail> mails;
    size_t start = 0;
    while (start < input.size() && mails.size() < 64) {
        const size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        SServerMail mail;
        mail.id = line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 16;
        mail.type = static_cast<int>(mails.size());
        mail.reward = std::string(line);
        mails.push_back(std::move(mail));
        start = end + 1;
    }
    CMailBox box;
    box.Sync(1, mails);
    const CMailBox::AffordCheck canAfford = [](const SBag& cost) { return cost.GetCounter(2) < 500; };
    for (const SServerMail& mail : mails) {
        box.Open(mail.id);
        box.Take(mail.id, 1000, canAfford);
    }
    box.HasNotice(canAfford);
    box.Sync(1, {});
    Game::ProtoBuf::CorpsArgs saved;
    box.Save(&saved);
    CMailBox reloaded;
    reloaded.Load(saved);

    // "<language>:<json>"
    const size_t colon = input.find(':');
    if (colon != std::string_view::npos) {
        std::vector<SMailType> types;
        ReadMailTypeTexts(std::string(input.substr(0, colon)), std::string(input.substr(colon + 1)), types);
        GetMailTextFileName(std::string(input.substr(0, colon)));
    }
    return 0;
}
