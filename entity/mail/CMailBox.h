#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/SBag.h"

namespace Game::ProtoBuf {
class CorpsArgs;
}

// A mail's reward text read: the reward and, when the text has a second
// section, the cost the corps must be able to pay (checked, not paid).
struct SMailReward {
    SBag reward;
    SBag condition;
    bool hasCondition = false;
};

// The mail reward text: sections split at ";" (empty ones skipped; the first
// the reward, the second the condition), each split at "," into integers
// read in (type code, amount) pairs; pairs with an amount of 0 or less add
// nothing. The text is cut at 4095 characters, a section at 255, and at most
// 255 integers are read from a section; a trailing single integer is ignored.
SMailReward ParseMailReward(std::string_view text);
// atoi's reading (leading blanks, a sign, digits up to the first other
// character), held at INT_MIN / INT_MAX where atoi's result is undefined.
int ReadSaturatedInt(std::string_view text);

// A mail as the server sends it.
struct SServerMail {
    int id = 0;
    int type = 0;
    std::string reward;
};

// A mail of the list: what the server sent, its reward read, and whether
// the player took it (with the time of the take).
struct SMail {
    int id = 0;
    int type = 0;
    std::string rewardText;
    SMailReward reward;
    bool taken = false;
    int time = 0;
};

// One type of the downloaded mail texts.
struct SMailType {
    std::string title;
    std::string desc;
    std::string fontSp = "0";
};

// The mail text file of a language: "mail_<lang>.json"; empty for a language
// other than cn, en, ja, ko and tw, so that no other name is ever made.
std::string GetMailTextFileName(const std::string& language);
// Types 1..mail_type_count of the file, up to the first without a title;
// false (nothing read) for a language outside the five or a text that is not
// a JSON object.
bool ReadMailTypeTexts(const std::string& language, const std::string& json, std::vector<SMailType>& out);

// The corps' mails: the received ones by id (saved), the ids read but not
// taken (saved) and the current list from the last sync (not saved). Owned
// by the corps. Main thread only.
class CMailBox {
public:
    // Whether the corps could pay a cost.
    using AffordCheck = std::function<bool(const SBag& cost)>;

private:
    std::map<int, SMail> m_received;
    std::set<int> m_readIds;
    std::vector<SMail> m_list;

    SMail* FindListed(int id);
    // Taken first last; newer (higher id) first.
    void SortList();

public:
    void Reset();
    void Load(const Game::ProtoBuf::CorpsArgs& args);
    void Save(Game::ProtoBuf::CorpsArgs* args) const;

    // A SyncMails answer: the list is replaced on result 1 only (true then).
    bool Sync(int resultCode, const std::vector<SServerMail>& mails);
    // The player opened the mail: one with a condition not yet taken counts as read.
    void Open(int id);
    // The mail for the player at the time: refused (null) when it is not
    // listed, already received, or its condition cannot be met. Otherwise it is
    // marked taken and received and its reward is given back for the corps to grant.
    const SMailReward* Take(int id, int64_t serverNow, const AffordCheck& canAfford);
    // Any listed mail not taken whose condition is absent, met, or not yet read.
    bool HasNotice(const AffordCheck& canAfford) const;

    const std::vector<SMail>& GetList() const { return m_list; }
    const std::map<int, SMail>& GetReceived() const { return m_received; }
    const std::set<int>& GetReadIds() const { return m_readIds; }
    bool IsReceived(int id) const { return m_received.count(id) != 0; }
};
