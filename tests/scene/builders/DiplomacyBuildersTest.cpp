/*
 * Checks the builders behind the diplomacy screens in two settings. The `DiplomacyTest` cases work
 * on a demo form with their own strings and compare labels, colours, images and widths after each
 * call. The `BattleDiplomacyTest` cases run on a live battle and look at its factions, their buffs
 * and costs, and a request sent to the network. Many calls reuse one element, so the expected
 * values also show what a call overwrites and what it leaves alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleGoalFixture.h"
#include "BuilderFixture.h"
#include "PayCenter.pb.h"
#include "SealedBundle.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/LabelBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "save/CEntityProperty.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

const CLabel* LabelOf(const CElement* element) { return dynamic_cast<const CLabel*>(element); }

}  // namespace

class DiplomacyTest : public BuilderTest {
protected:
    // The strings must be in place before the builders run, as the expected texts are put together
    // from them. `sign_comma` contains its own trailing space, which is where the space after each
    // comma comes from.
    void SetUp() override {
        BuilderTest::SetUp();
        SetString("diplomacy_favor", "favour %s");
        SetString("diplomacy_credit", "credit %s");
        SetString("diplomacy_refuse", "Refuse: %s");
        SetString("diplomacy_accept", "Accept: %s");
        SetString("sign_comma", ", ");
        SetString("war", "War");
        SetString("alliance", "Alliance");
        ASSERT_NE(OpenForm("form_diplomacy_demo"), nullptr);
    }
};

// Losses belong to refusing and gains to accepting, with favour named before credit in both. {5,
// 0, 0, 3} is a favour gain of 5 and a credit loss of 3, giving "Refuse: credit -3, Accept: favour
// +5". The same comma joins effects and halves. Amounts of 0 or less are left out, and a half with
// nothing in it disappears together with its heading.
TEST_F(DiplomacyTest, AnswerTextsNameWhatIsLostAndGained) {
    struct SCase {
        int favourGain, creditGain, favourLoss, creditLoss;
        std::string text;
    };
    const SCase cases[] = {
        {0, 0, 0, 0, ""},
        {5, 0, 0, 3, "Refuse: credit -3, Accept: favour +5"},
        {0, 0, 4, 0, "Refuse: favour -4"},
        {2, 7, 0, 0, "Accept: favour +2, credit +7"},
        {1, 1, 1, 1, "Refuse: favour -1, credit -1, Accept: favour +1, credit +1"},
        {-5, 0, -1, 0, ""},
    };
    auto* label = harness->Find("lbl_offer");
    for (const SCase& c : cases) {
        // The old text is planted so that the cases expecting an empty string prove that the label
        // was cleared and not merely skipped.
        SetRawText(label, "stale");
        DescribeAnswerEffects(kernel, label, c.favourGain, c.creditGain, c.favourLoss, c.creditLoss);
        EXPECT_EQ(LabelOf(label)->GetStringValue(), c.text) << c.text;
    }
}

TEST_F(DiplomacyTest, BarsSignsArrowsAndRelationNames) {
    CElement* bar = harness->Find("gbox_bar");
    CElement* mask = harness->Find("gbox_bar_mask");
    struct SMask {
        float value, maximum, width;
    };
    // The full bar is 400 wide: 25 of 100 gives 100, and 150 of 100 is held at 400. A maximum of 0
    // shows a full bar instead of dividing by it.
    for (const SMask& c : {SMask{5, 0, 400}, SMask{150, 100, 400}, SMask{25, 100, 100}, SMask{0, 100, 0},
                           SMask{3, 0.5f, 400}}) {
        SetBarMaskRatio(bar, c.value, c.maximum);
        EXPECT_FLOAT_EQ(mask->GetWidth(), c.width) << c.value << "/" << c.maximum;
    }
    // The 400 expected here is the width left by the last case above, since a negative value must
    // not touch the mask.
    SetBarMaskRatio(bar, -1, 100);
    EXPECT_FLOAT_EQ(mask->GetWidth(), 400.0f) << "a negative value leaves the bar";

    CElement* sign = harness->Find("gbox_sign");
    // The arrow image is returned to the caller, while the position is set on the sign that holds
    // it. A value of 0 is written as an empty text, so the second call also has to remove the
    // "50".
    EXPECT_EQ(PlaceFavourArrow(sign, 50, 69.5f, 50.0f), harness->Find("img_sign"));
    EXPECT_FLOAT_EQ(sign->GetX(), 69.5f);
    EXPECT_EQ(LabelOf(harness->Find("lbl_sign"))->GetStringValue(), "50");
    PlaceBarSign(sign, 0, 69.5f, 50.0f);
    EXPECT_EQ(LabelOf(harness->Find("lbl_sign"))->GetStringValue(), "");

    auto* trend = dynamic_cast<CImage*>(harness->Find("img_trend"));
    // Only the sign of the value picks the image; its size plays no part.
    for (const auto& [value, image] :
         std::vector<std::pair<int, std::string>>{{3, "ui_ico_diplomacy_arrow_up.png"},
                                                  {-1, "ui_ico_diplomacy_arrow_down.png"},
                                                  {0, "ui_ico_diplomacy_arrow.png"}}) {
        ShowFavourTrendIcon(trend, value);
        EXPECT_EQ(trend->GetSourceName(), image) << value;
    }

    CElement* relation = harness->Find("lbl_relation");
    // The last argument is appended to the name as it stands. Code 9 has no relation behind it, so
    // neither the name, the colour nor the "!" reaches the label, which keeps the look of code 3.
    ShowRelationName(kernel, relation, 0, " (2)");
    EXPECT_EQ(LabelOf(relation)->GetStringValue(), "War (2)");
    EXPECT_EQ(relation->GetColor(), kRelationWarColour);
    SetRelationLabel(kernel, relation, 3, "");
    EXPECT_EQ(LabelOf(relation)->GetStringValue(), "Alliance");
    EXPECT_EQ(relation->GetColor(), kRelationAllianceColour);
    SetRelationLabel(kernel, relation, 9, "!");
    EXPECT_EQ(LabelOf(relation)->GetStringValue(), "Alliance") << "other codes leave the label";
    EXPECT_EQ(relation->GetColor(), kRelationAllianceColour);
}

// An offer is a list of buff ids, and its kind is read from the effects defined for them.
// `Mercenary+` with 3 is a field troop and with 4 a type three troop; 777 is neither, yet not a
// plain exchange either. `Coin+` makes a resource offer even as the second effect of its buff.
// Unknown ids and an empty offer count as plain. {20004, 20003} is plain as well, because the
// coins sit in the second buff and the first one decides.
TEST_F(DiplomacyTest, OffersAreToldApartByTheirBuffsEffects) {
    {
        CSealedBundle bundle("mf_offers");
        bundle.WriteDefinition("config/def_buffs.xml", R"(<buffs>
  <buff id="20001"><results><faction func="Mercenary+" args="3"/></results></buff>
  <buff id="20002"><results><faction func="Mercenary+" args="4"/></results></buff>
  <buff id="20003"><results><faction func="Props.Defence+" args="1"/><faction func="Coin+" args="50"/></results></buff>
  <buff id="20004"><results><faction func="Props.Defence+" args="1"/></results></buff>
  <buff id="20005"><results><faction func="Mercenary+" args="777"/></results></buff>
</buffs>)");
        // Settings from earlier loads are dropped first so that only the buffs written above take
        // part. Loading happens inside the block, while the bundle object is alive; the checks
        // below work from the loaded settings.
        kernel->GetDataSystem()->ClearBuffSettings();
        kernel->GetDataSystem()->LoadBuffSettings();
    }
    CPackedBundle::Use(CPackedBundle::GetRoot());
    struct SCase {
        std::vector<int> offer;
        bool field, typeThree, plain, resource;
    };
    const SCase cases[] = {
        {{20001}, true, false, false, false},  {{20002}, false, true, false, false},
        {{20003}, false, false, false, true},  {{20004}, false, false, true, false},
        {{20005}, false, false, false, false}, {{4242}, false, false, true, false},
        {{}, false, false, true, false},       {{20004, 20003}, false, false, true, false},
    };
    for (const SCase& c : cases) {
        // `front()` may not be called on an empty vector, so the empty offer gets a name of its
        // own for the failure messages.
        const std::string name = c.offer.empty() ? "empty" : std::to_string(c.offer.front());
        EXPECT_EQ(IsMercenaryOfFieldTroop(kernel, c.offer), c.field) << name;
        EXPECT_EQ(IsMercenaryOfTypeThreeTroop(kernel, c.offer), c.typeThree) << name;
        EXPECT_EQ(IsPlainExchangeOffer(kernel, c.offer), c.plain) << name;
        EXPECT_EQ(FindResourceEffect(kernel, c.offer) != nullptr, c.resource) << name;
    }
    ASSERT_NE(FindResourceEffect(kernel, {20003}), nullptr);
    // The 50 belongs to `Coin+`. The buff's first effect has the argument 1, so this shows that
    // the matching effect is returned and not simply the first.
    EXPECT_EQ(FindResourceEffect(kernel, {20003})->FirstArg, 50);
}

TEST_F(DiplomacyTest, ChallengeScoresAndThePlan) {
    LoadTables({{"ChallConquestBuff", R"([{"Id": 1, "Score": 30}, {"Id": 2, "Score": 12}])"}});
    EXPECT_EQ(SumChallengeBuffScores(kernel, {}), 0);
    // A repeated id counts each time and an unknown one adds nothing: 30 + 12 + 30 + 0 = 72.
    EXPECT_EQ(SumChallengeBuffScores(kernel, {1, 2, 1, 99}), 72);
    SaveDiplomacyPlan(kernel, 3);
    EXPECT_EQ(kernel->GetSettings().GetInt("DiplomacyPlan"), 3);
}

// gtest allows one fixture class per suite, so the tests that need `battle` from `BattleGoalTest`
// get a suite of their own.
class BattleDiplomacyTest : public BattleGoalTest {};

// The other factions still in the battle, the style names of a country's
// troops, the factions a request between two may name, and the ranking sync.
TEST_F(BattleDiplomacyTest, OtherFactionsStyleNamesRelationTargetsAndTheRankingSync) {
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    std::vector<CBattleFactionInfo*> all;
    battle->GetFactions(all);
    std::vector<CBattleFactionInfo*> others;
    CollectOtherFactions(battle, player, others);
    EXPECT_EQ(others.size() + 1, all.size());
    for (CBattleFactionInfo* other : others) EXPECT_NE(other, player);
    // A failed faction is no longer among them; the list is appended to.
    ASSERT_FALSE(others.empty());
    others.back()->MarkFailed();
    // The list starts with the player in it to show that existing entries are kept. One faction
    // dropped and one entry already present cancel out: with 3 others, 1 + 2 is 3 again.
    std::vector<CBattleFactionInfo*> remaining = {player};
    CollectOtherFactions(battle, player, remaining);
    EXPECT_EQ(remaining.size(), others.size());
    // Undone because the relation targets further down are collected from the same battle.
    others.back()->ClearFailed();

    // Without a faction the string keeps its content; with one it is replaced, not appended to, so
    // "kept" is gone afterwards. A legion gets the same name as the faction it belongs to.
    std::string style = "kept";
    FormatTroopStyleName(nullptr, style);
    EXPECT_EQ(style, "kept");
    ASSERT_NE(player->GetCountry(), nullptr);
    FormatTroopStyleName(player, style);
    EXPECT_EQ(style, "Style" + std::to_string(player->GetCountry()->Style));
    std::vector<CBattleLegionInfo*> legions;
    player->GetLegions(&legions);
    ASSERT_FALSE(legions.empty());
    std::string legionStyle;
    FormatLegionStyleName(legions.front(), legionStyle);
    EXPECT_EQ(legionStyle, style);

    ASSERT_FALSE(others.empty());
    CBattleFactionInfo* ally = others.front();
    std::vector<CBattleFactionInfo*> targets;
    // How many targets exist depends on the battle, so no count is fixed. The return value has to
    // agree with the list, and each target must pass the command's own rule, which keeps the
    // choices offered in step with what can be carried out.
    const bool any = CollectRelationTargets(kernel, player, ally, targets);
    EXPECT_EQ(any, !targets.empty());
    for (CBattleFactionInfo* target : targets) {
        EXPECT_NE(target, ally);
        EXPECT_NE(target, player);
        EXPECT_TRUE(CBattleUniteAllianceCommand::CanUnite(*player, *ally, *target));
    }

    ASSERT_TRUE(SendConquestRankingSync(kernel, 12, 30, nullptr));
    ASSERT_FALSE(harness->GetNetwork().GetSent().empty());
    // The request is read back from the bytes sent, so the test covers the order of the two scores
    // as well: 12 is the old one and 30 the new one.
    const auto& sent = harness->GetNetwork().GetSent().back();
    EXPECT_EQ(sent.command, 31);
    EXPECT_FALSE(sent.silent);
    PayCenter::SyncRankingArgs args;
    ASSERT_TRUE(args.ParseFromString(sent.body));
    EXPECT_EQ(args.domain(), "Conquest");
    EXPECT_EQ(args.oldscore(), 12);
    EXPECT_EQ(args.newscore(), 30);
}

TEST_F(BattleDiplomacyTest, FactionsShowTheirCountryBuffRoundsAndCosts) {
    CBattleFactionInfo* faction = battle->GetFaction(2);
    ASSERT_NE(faction, nullptr);
    faction->PushBuff({11001, 3, 0, 0});
    faction->PushBuff({11002, 5, 0, 0});
    faction->PushBuff({11003, 9, 0, 0});
    // Of the two buffs asked for, with 3 and 5 rounds, the longer one counts and they are not
    // added up. 11003 has 9 rounds but is not in the list, so it has no influence. A buff the
    // faction lacks, or no faction at all, gives 0.
    EXPECT_EQ(GetBuffRoundsLeft(faction, {11001, 11002}), 5);
    EXPECT_EQ(GetBuffRoundsLeft(faction, {4242}), 0);
    EXPECT_EQ(GetBuffRoundsLeft(nullptr, {11001}), 0);

    ASSERT_NE(OpenForm("form_diplomacy_demo"), nullptr);
    CElement* panel = harness->Find("gbox_diplomacy");
    SetString("country_2", "Rivermark");
    ShowCountryNameAndFlag(panel, faction, true);
    EXPECT_EQ(harness->Find("lbl_country_name")->GetText(), "Rivermark");
    EXPECT_FALSE(dynamic_cast<CImage*>(harness->Find("img_country_flag"))->GetSourceName().empty());

    // The battle's cost row: coin and tech against the faction's own.
    ASSERT_NE(OpenForm("form_cost_demo"), nullptr);
    CElement* costs = harness->Find("gbox_price_panel");
    faction->SetCoin(100);
    faction->SetTech(10);
    // Coin comes first and tech second. 100 of 100 coin is enough, while 10 of 11 tech is short.
    // The repeater found here is still used after the second fill, where two costs of 0 leave it
    // without rows.
    FillCostRow(costs, faction, 100, 11);
    const auto* rows = dynamic_cast<const CRepeater*>(costs->FindElement("rpt_cost_value"));
    ASSERT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(rows->GetItem(0)->FindElement("lbl_cost_item_value")->GetColor(), kCostEnoughColour);
    EXPECT_EQ(rows->GetItem(1)->FindElement("lbl_cost_item_value")->GetColor(), kCostShortColour);
    FillCoinTechCost(costs, faction, 0, 0);
    EXPECT_EQ(rows->GetItemCount(), 0);
}

// The touched element's tag is the only input: a relation code for one callback, a country number
// for the other, where 2 leads to the string `country_2`. Code 5 has no name to show, so its tip
// scene opens without a form.
TEST_F(DiplomacyTest, TipCallbacksNameTheTouchedRelationOrCountry) {
    SetString("master", "Overlord");
    SetString("country_2", "Rivermark");
    CElement* touched = harness->Find("lbl_relation");
    struct SCase {
        int tag;
        void (*callback)(CKernel*, CElement*);
        std::string name;  // "" : the tip opens without a form
    };
    const SCase cases[] = {
        {11, &OnRelationTipTouched, "Overlord"},
        {0, &OnRelationTipTouched, "War"},
        {5, &OnRelationTipTouched, ""},
        {2, &OnCountryTipTouched, "Rivermark"},
    };
    for (const SCase& c : cases) {
        touched->SetTag(c.tag);
        c.callback(kernel, touched);
        auto* tip = dynamic_cast<CSceneBase*>(harness->GetManager()->FindScene("SceneTip"));
        ASSERT_NE(tip, nullptr) << c.tag;
        if (c.name.empty()) {
            EXPECT_EQ(tip->GetForm(), nullptr) << c.tag;
        } else {
            ASSERT_NE(tip->GetForm(), nullptr) << c.tag;
            EXPECT_EQ(tip->FindElement("lbl_name")->GetText(), c.name) << c.tag;
        }
        harness->GetManager()->CloseScene("SceneTip");
        // The scene goes away over later steps. Without the wait, the next case could find this
        // tip and check the wrong name.
        ASSERT_TRUE(
            harness->StepUntil([this] { return harness->GetManager()->FindScene("SceneTip") == nullptr; }));
    }
}
