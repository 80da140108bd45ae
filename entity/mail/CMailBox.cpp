/*
 * Turns the server's mails and the saved ones into one list for the player, and reads the reward
 * texts and the per-language mail type texts. Load restores the received mails and read ids, Sync
 * builds the list from the server's answer and those records, and Take moves a mail from merely
 * listed to received. A mail's id ties the three containers together; an id leaves the read set
 * once its mail is received. Rewards are kept as text for saving and parsed again on loading.
 */
#include "mail/CMailBox.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "Game.pb.h"
#include "base/knLog.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr size_t kMaxText = 4095;
constexpr size_t kMaxSection = 255;
constexpr size_t kMaxIntegers = 255;
constexpr const char* kLanguages[] = {"cn", "en", "ja", "ko", "tw"};

// The non-empty pieces of the text between the separators.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The pieces are views into the caller's text, so that text must outlive them.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // At start == size the search finds nothing, end becomes size and no piece is added; start
    // then passes size and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

void ReadSection(std::string_view section, SBag& bag) {
    section = section.substr(0, kMaxSection);
    std::vector<int> numbers;
    for (std::string_view piece : Split(section, ',')) {
        if (numbers.size() >= kMaxIntegers) break;
        numbers.push_back(ReadSaturatedInt(piece));
    }
    // Steps over whole pairs: "3,10,4,0,5" adds 10 of type 3, skips type 4 for its amount of 0 and
    // leaves the lone 5 unread.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        if (numbers[i + 1] > 0) bag.AddByType(numbers[i], numbers[i + 1]);
    }
}

bool IsMailLanguage(const std::string& language) {
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                       [&language](const char* known) { return language == known; });
}

// A whole number is accepted as well as a string, so a count may be written 3 or "3"; an absent
// key or another kind of value reads as empty.
std::string StringMember(const rapidjson::Value& object, const std::string& key) {
    const auto found = object.FindMember(key.c_str());
    if (found == object.MemberEnd()) return {};
    if (found->value.IsString()) return found->value.GetString();
    if (found->value.IsInt()) return std::to_string(found->value.GetInt());
    return {};
}

}  // namespace

int ReadSaturatedInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops while the value still fits a long long. The limit is one above INT_MAX so that
        // "-2147483648" is read in full; without a minus the clamp brings the same digits down to
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

SMailReward ParseMailReward(std::string_view text) {
    SMailReward parsed;
    const std::vector<std::string_view> sections = Split(text.substr(0, kMaxText), ';');
    if (!sections.empty()) ReadSection(sections[0], parsed.reward);
    // The section's presence alone sets the flag, even if its pairs add nothing. "1,100;2,50"
    // gives a reward of 100 of type 1 and a condition of 50 of type 2; a third section is ignored.
    if (sections.size() >= 2) {
        parsed.hasCondition = true;
        ReadSection(sections[1], parsed.condition);
    }
    return parsed;
}

std::string GetMailTextFileName(const std::string& language) {
    return IsMailLanguage(language) ? "mail_" + language + ".json" : std::string();
}

bool ReadMailTypeTexts(const std::string& language, const std::string& json, std::vector<SMailType>& out) {
    out.clear();
    if (!IsMailLanguage(language)) {
        KN_LOG_WARNING("Mail texts: language \"%s\" is not one of the five; not read", language.c_str());
        return false;
    }
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        KN_LOG_WARNING("Mail texts: the %s file is not a JSON object", language.c_str());
        return false;
    }
    // A missing count reads as 0, which leaves the list empty yet still returns true.
    const int count = ReadSaturatedInt(StringMember(document, "mail_type_count"));
    for (int type = 1; type <= count; ++type) {
        SMailType texts;
        texts.title = StringMember(document, "mail_type_tile_" + std::to_string(type));
        // Stopping at a gap keeps positions aligned with types: out[0] is type 1. With a count of
        // 5 and titles for 1, 2 and 4, two types are read.
        if (texts.title.empty()) break;
        texts.desc = StringMember(document, "mail_type_desc_" + std::to_string(type));
        const std::string font = StringMember(document, "mail_type_font_sp_" + std::to_string(type));
        if (!font.empty()) texts.fontSp = font;
        out.push_back(std::move(texts));
    }
    return true;
}

// ---- CMailBox ----

void CMailBox::Reset() {
    m_received.clear();
    m_readIds.clear();
    m_list.clear();
}

void CMailBox::Load(const pb::CorpsArgs& args) {
    Reset();
    for (const pb::MailReceiveArgs& record : args.mailreceivedargs()) {
        SMail mail;
        mail.id = record.id();
        mail.type = record.type();
        mail.time = record.time();
        mail.rewardText = record.reward();
        mail.reward = ParseMailReward(mail.rewardText);
        mail.taken = true;
        // If an id is saved twice, the later record wins.
        m_received[mail.id] = std::move(mail);
    }
    m_readIds.insert(args.mailreadedargs().begin(), args.mailreadedargs().end());
}

void CMailBox::Save(pb::CorpsArgs* args) const {
    // Appends without clearing, so both mail lists in args must be empty beforehand or entries
    // would repeat.
    for (const auto& [id, mail] : m_received) {
        pb::MailReceiveArgs* record = args->add_mailreceivedargs();
        record->set_id(id);
        record->set_type(mail.type);
        record->set_time(mail.time);
        record->set_reward(mail.rewardText);
    }
    for (int id : m_readIds) args->add_mailreadedargs(id);
}

SMail* CMailBox::FindListed(int id) {
    const auto found =
        std::find_if(m_list.begin(), m_list.end(), [id](const SMail& mail) { return mail.id == id; });
    return found != m_list.end() ? &*found : nullptr;
}

void CMailBox::SortList() {
    std::stable_sort(m_list.begin(), m_list.end(), [](const SMail& a, const SMail& b) {
        if (a.taken != b.taken) return !a.taken;
        // Equal ids cannot occur here, as Sync lists an id once; this makes the order the same
        // after each sync.
        return a.id > b.id;
    });
}

bool CMailBox::Sync(int resultCode, const std::vector<SServerMail>& mails) {
    if (resultCode != 1) return false;
    m_list.clear();
    std::set<int> listed;
    for (const SServerMail& sent : mails) {
        // Of mails sent with the same id, the first is kept.
        if (!listed.insert(sent.id).second) continue;
        SMail mail;
        mail.id = sent.id;
        mail.type = sent.type;
        mail.rewardText = sent.reward;
        mail.reward = ParseMailReward(sent.reward);
        // The server's type and reward are shown, but the taken mark and time come from the
        // player's own record.
        if (const auto received = m_received.find(sent.id); received != m_received.end()) {
            mail.taken = true;
            mail.time = received->second.time;
        }
        m_list.push_back(std::move(mail));
    }
    // A mail the server dropped after the player took it stays, shown as taken.
    for (const auto& [id, mail] : m_received) {
        if (listed.count(id) == 0) m_list.push_back(mail);
    }
    // Runs after listed is complete: a read id is kept only while its mail is still sent and not
    // yet received, so the saved set cannot grow without end.
    std::erase_if(m_readIds, [&](int id) { return listed.count(id) == 0 || m_received.count(id) != 0; });
    SortList();
    return true;
}

void CMailBox::Open(int id) {
    const SMail* mail = FindListed(id);
    // Mails without a condition need no read mark, since HasNotice reports them until they are
    // taken.
    if (mail != nullptr && mail->reward.hasCondition && !mail->taken) m_readIds.insert(id);
}

const SMailReward* CMailBox::Take(int id, int64_t serverNow, const AffordCheck& canAfford) {
    SMail* mail = FindListed(id);
    if (mail == nullptr || m_received.count(id) != 0) return nullptr;
    // An empty canAfford counts as unable to pay, so a mail with a condition is then refused.
    // Refusals come before any change, leaving the mail as it was.
    if (mail->reward.hasCondition && !(canAfford && canAfford(mail->reward.condition))) return nullptr;
    mail->taken = true;
    mail->time = static_cast<int>(serverNow);
    m_readIds.erase(id);
    // The reward is returned from the received map rather than the list, so the pointer outlives
    // the next Sync, which rebuilds the list; Reset and Load end it.
    const SMail& received = m_received[id] = *mail;
    return &received.reward;
}

bool CMailBox::HasNotice(const AffordCheck& canAfford) const {
    return std::any_of(m_list.begin(), m_list.end(), [&](const SMail& mail) {
        if (mail.taken) return false;
        // A conditional mail that was opened but cannot be paid for goes quiet, and gives notice
        // again once canAfford accepts its cost.
        return !mail.reward.hasCondition || m_readIds.count(mail.id) == 0 ||
               (canAfford && canAfford(mail.reward.condition));
    });
}
