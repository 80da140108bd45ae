#pragma once

#include <memory>
#include <string>
#include <vector>

#include "buff/IBuffGeneral.h"
#include "model/CBattleInitableInfo.h"
#include "profile/CGeneralInfo.h"

namespace Game::ProtoBuf {
class BattleGeneralArgs;
}

class CBankGeneralInfo;
class CBattleLegionInfo;
class IBattleDisplay;
struct SBuffSetting;
struct SSkillSetting;

// The general leading a legion: the shared live general with the legion it
// leads, whether it came from the player's bank and its speaker text. Its
// abilities, advantages and skills take the bonuses that buffs put on the
// legion. The legion owns it; constructing it sets the legion's link.
class CBattleGeneralInfo final : public CBattleInitableInfo, public CGeneralInfo, public IBuffGeneral {
    CBattleLegionInfo& m_legion;
    std::unique_ptr<IBattleDisplay> m_display;
    bool m_fromBank = false;
    std::string m_speakerText;

public:
    // The id must name a general row (the callers check it).
    CBattleGeneralInfo(CBattleLegionInfo& legion, int generalId);
    ~CBattleGeneralInfo() override;

    void OnInit() override;
    int GetAbility(int index) const override;
    int GetAdvantage(int troopType) const override;
    int GetBuffAbility(int index) const override { return GetAbility(index); }

    void LoadFromArgs(const Game::ProtoBuf::BattleGeneralArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleGeneralArgs* args) const;
    void CopyFromBankGeneral(const CBankGeneralInfo& general);

    CBattleLegionInfo& GetLegion() const { return m_legion; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    bool IsFromBank() const { return m_fromBank; }
    void SetFromBank(bool fromBank) { m_fromBank = fromBank; }
    const std::string& GetSpeakerText() const { return m_speakerText; }
    void SetSpeakerText(const std::string& text) { m_speakerText = text; }
    // The skill ids with the upgrades and extra ids the legion's buffs name.
    std::vector<int> GetSkillIds() const;
    const SSkillSetting* GetActiveSkill() const;
    // The buff settings of the fetters in force for the legion's faction.
    int GetActiveFetters(std::vector<const SBuffSetting*>& out) const;
};
