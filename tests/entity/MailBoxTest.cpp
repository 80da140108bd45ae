#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "mail/CMailBox.h"

namespace pb = Game::ProtoBuf;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The bag's counters and items as (type, amount) pairs, ascending by type.
Pairs PairsOf(const SBag& bag) {
    Pairs pairs;
    for (int type = 0; type < SBag::kCounterTypes; ++type) {
        if (const int amount = bag.GetCounter(type); amount != 0) pairs.emplace_back(type, amount);
    }
    for (const SIntTriple& item : bag.Items) pairs.emplace_back(item.Id, item.Count);
    return pairs;
}

}  // namespace

TEST(MailRewardTest, TheRewardTextReadsSectionsAndPairs) {
    const std::string longSection = "1,7," + std::string(300, ',') + "2,9";
    std::string manyIntegers;
    for (int i = 0; i < 200; ++i) manyIntegers += "1,1,";
    struct SCase {
        std::string text;
        Pairs reward;
        bool hasCondition;
        Pairs condition;
    };
    const SCase cases[] = {
        {"", {}, false, {}},
        {"1,500,2,20;5,3", {{1, 500}, {2, 20}}, true, {{5, 3}}},
        {"1,500;", {{1, 500}}, false, {}},
        {";5,3", {{5, 3}}, false, {}},
        {"1,-5,2,7", {{2, 7}}, false, {}},
        {"1,,,500", {{1, 500}}, false, {}},
        {"2,100,3", {{2, 100}}, false, {}},
        {"2,10;1,1;2,5", {{2, 10}}, true, {{1, 1}}},
        {"1201,3", {{1201, 3}}, false, {}},
        // Beyond int: held at INT_MAX, not wrapped.
        {"99999999999", {}, false, {}},
        {"2,99999999999", {{2, INT_MAX}}, false, {}},
        {"2,-99999999999", {}, false, {}},
        {" 2, 12x", {{2, 12}}, false, {}},
        // The section is cut at 255 characters: the pair behind the commas is lost.
        {longSection, {{1, 7}}, false, {}},
        // 255 characters of "1,1," hold 63 pairs and a last "1,1".
        {manyIntegers, {{1, 64}}, false, {}},
        // The text is cut at 4095 characters: the condition behind it is lost.
        {std::string(4095, ',') + ";5,3", {}, false, {}},
        {std::string(4094, ',') + "2,10;5,3", {}, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const SMailReward parsed = ParseMailReward(c.text);
        EXPECT_EQ(PairsOf(parsed.reward), c.reward);
        EXPECT_EQ(parsed.hasCondition, c.hasCondition);
        EXPECT_EQ(PairsOf(parsed.condition), c.condition);
    }
}

TEST(MailRewardTest, TheSaturatingReadEqualsAtoiInRange) {
    for (const char* text :
         {"0", "12", "-12", "+7", "  42", "2147483647", "-2147483648", "12abc", "abc", "", "-", "\t-3x"}) {
        EXPECT_EQ(ReadSaturatedInt(text), std::atoi(text)) << text;
    }
    EXPECT_EQ(ReadSaturatedInt("2147483648"), INT_MAX);
    EXPECT_EQ(ReadSaturatedInt("-2147483649"), INT_MIN);
    EXPECT_EQ(ReadSaturatedInt("999999999999999999999999"), INT_MAX);
}

TEST(MailRewardTest, TheMailTextsComeOnlyInTheFiveLanguages) {
    for (const char* language : {"cn", "en", "ja", "ko", "tw"})
        EXPECT_EQ(GetMailTextFileName(language), std::string("mail_") + language + ".json");
    const std::string json =
        R"({"mail_type_count": "3", "mail_type_tile_1": "Gift", "mail_type_desc_1": "For you",
            "mail_type_font_sp_1": "2", "mail_type_tile_2": "Apology", "mail_type_desc_2": "Sorry"})";
    for (const char* language : {"de", "../en", "en/../../x", "EN", ""}) {
        EXPECT_EQ(GetMailTextFileName(language), "") << language;
        std::vector<SMailType> types;
        EXPECT_FALSE(ReadMailTypeTexts(language, json, types)) << language;
        EXPECT_TRUE(types.empty());
    }
    std::vector<SMailType> types;
    ASSERT_TRUE(ReadMailTypeTexts("en", json, types));
    // Type 3 has no title: reading stops there.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].title, "Gift");
    EXPECT_EQ(types[0].fontSp, "2");
    EXPECT_EQ(types[1].desc, "Sorry");
    EXPECT_EQ(types[1].fontSp, "0");
    EXPECT_FALSE(ReadMailTypeTexts("ja", "[1, 2]", types));
    EXPECT_FALSE(ReadMailTypeTexts("ja", "{", types));
}

TEST(MailBoxTest, AMailIsTakenOnceAndStaysTakenWhenTheServerDropsIt) {
    CMailBox box;
    int gold = 0;
    const CMailBox::AffordCheck canAfford = [&gold](const SBag& cost) { return cost.GetCounter(2) <= gold; };
    ASSERT_TRUE(box.Sync(1, {{1, 4, "2,100"}, {2, 5, "1,5;2,300"}, {3, 4, ""}}));
    EXPECT_TRUE(box.HasNotice(canAfford));
    // A failed sync changes nothing.
    EXPECT_FALSE(box.Sync(99, {}));
    EXPECT_EQ(box.GetList().size(), 3u);

    const SMailReward* reward = box.Take(1, 5000, canAfford);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(PairsOf(reward->reward), (Pairs{{2, 100}}));
    EXPECT_EQ(box.Take(1, 5001, canAfford), nullptr) << "a double take is refused";
    // The condition asks for 300 gold.
    box.Open(2);
    EXPECT_EQ(box.GetReadIds(), (std::set<int>{2}));
    EXPECT_EQ(box.Take(2, 5002, canAfford), nullptr);
    // The empty mail can be taken and grants nothing.
    const SMailReward* nothing = box.Take(3, 5003, canAfford);
    ASSERT_NE(nothing, nullptr);
    EXPECT_TRUE(nothing->reward.IsEmpty());
    EXPECT_FALSE(box.HasNotice(canAfford)) << "mail 2 is read and cannot be met";
    gold = 300;
    EXPECT_TRUE(box.HasNotice(canAfford));

    // Listed again, mail 1 is still taken; dropped by the server, mail 3 stays
    // listed as taken with its time.
    ASSERT_TRUE(box.Sync(1, {{1, 4, "2,100"}, {2, 5, "1,5;2,300"}}));
    EXPECT_EQ(box.Take(1, 6000, canAfford), nullptr);
    ASSERT_EQ(box.GetList().size(), 3u);
    EXPECT_EQ(box.GetList()[0].id, 2) << "not taken first";
    for (const SMail& mail : box.GetList()) {
        if (mail.id == 1) {
            EXPECT_EQ(mail.time, 5000);
        }
        if (mail.id == 3) {
            EXPECT_TRUE(mail.taken);
            EXPECT_EQ(mail.time, 5003);
        }
    }
    EXPECT_EQ(box.GetReadIds(), (std::set<int>{2}));
    // Mail 2 leaves the read set when the server no longer lists it.
    ASSERT_TRUE(box.Sync(1, {}));
    EXPECT_TRUE(box.GetReadIds().empty());

    // Saved and loaded, the received mails come back with their texts read again.
    pb::CorpsArgs saved;
    box.Save(&saved);
    CMailBox loaded;
    loaded.Load(saved);
    ASSERT_EQ(loaded.GetReceived().size(), 2u);
    EXPECT_EQ(PairsOf(loaded.GetReceived().at(1).reward.reward), (Pairs{{2, 100}}));
    pb::CorpsArgs again;
    loaded.Save(&again);
    EXPECT_EQ(saved.SerializeAsString(), again.SerializeAsString());
}
