/*
 * Runs each city's expedition as a graph of nodes, whose state comes from the table rows and the
 * saved node records together. Entering an open node adds its record and, by the node's type,
 * fills buff offers or draws an event; starting a battle picks the stage and marks the city and
 * node as current. The battle's result then goes to that current node, and taking an offered buff,
 * or having none to take, passes it and so opens the nodes it leads to. Treasure hunt cities
 * differ: they have an element per layer, randomly drawn stages and counted resets instead of the
 * weekly one.
 */
#include "expedition/CEntityExpedition.h"

#include <algorithm>
#include <numeric>

#include "CKernel.h"
#include "CKernelRecordsHost.h"
#include "base/knLog.h"
#include "data/ExpeditionTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "defs/CBuffDefinitions.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kElementCount = 5;
// A layer is ten consecutive rows of the city's list: positions 0 to 9 are layer 0, and position
// 23 is in layer 2.
constexpr int kNodesPerLayer = 10;
// A buff row of this Type acts on the generals at once and is not added to the held buffs.
constexpr int kStrengthBuff = 4;
constexpr const char* kStrengthEffect = "MaxStrengthPercent+";

// Event outcome flags: a battle (the entry's extra names the stage row), the
// listed buffs, a free buff of level 1, one of level 2.
constexpr int kOutcomeBattle = 1;
// The flags are tested one by one and may combine: 6 gives the listed buffs and then a free buff
// of level 1.
constexpr int kOutcomeBuffs = 2;
constexpr int kOutcomeLevel1 = 4;
constexpr int kOutcomeLevel2 = 8;

// Only the part after the last dot is compared, so the effect matches with or without a prefix.
bool IsStrengthEffect(const std::string& func) {
    const size_t dot = func.rfind('.');
    return (dot == std::string::npos ? func : func.substr(dot + 1)) == kStrengthEffect;
}

}  // namespace

bool CEntityExpedition::Init(CKernel* kernel) {
    m_kernel = kernel;
    // Tables set before Init are kept, and so is a host set before it: only the empty default host
    // is replaced below.
    if (kernel != nullptr && m_data == nullptr) m_data = kernel->GetDataSystem();
    m_ownHost = std::make_unique<CKernelRecordsHost>(kernel);
    if (m_host == &NoRecordsHost()) m_host = m_ownHost.get();
    return true;
}

// ---- Tables ----

const SExpeditionSetting* CEntityExpedition::FindNodeRow(int nodeId) const {
    return m_data != nullptr ? FindRow(GetDataTable<SExpeditionTable>(*m_data).Map, nodeId) : nullptr;
}

// The result is a reference, so the empty list has to be static to outlive the call.
const std::vector<SExpeditionSetting*>& CEntityExpedition::CityRows(int cityId) const {
    static const std::vector<SExpeditionSetting*> kNone;
    return m_data != nullptr ? GetExpeditionsOfCity(*m_data, cityId) : kNone;
}

// The position counts within the city's own rows, in their list order, and it decides the node's
// layer. It is -1 when the city has no such node.
int CEntityExpedition::NodePosition(int cityId, int nodeId) const {
    const auto& rows = CityRows(cityId);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Id == nodeId) return static_cast<int>(i);
    }
    return -1;
}

const SExpeditionSetting* CEntityExpedition::FindStartRow(int cityId) const {
    for (const SExpeditionSetting* row : CityRows(cityId)) {
        if (row->Type == kStartNode) return row;
    }
    return nullptr;
}

bool CEntityExpedition::IsTreasureHuntCity(int cityId) const {
    const SEmpireCitySetting* city =
        m_data != nullptr ? FindRow(GetDataTable<SEmpireCityTable>(*m_data).Map, cityId) : nullptr;
    return city != nullptr && city->Type == kTreasureHuntCity;
}

// Gives the numbers 1 to 5 in random order, one for each layer. It uses its own generator, so the
// state of m_random has no influence on it.
std::vector<int> CEntityExpedition::MakeElementOrder() {
    std::vector<int> order(kElementCount);
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 shuffle{std::random_device{}()};
    std::shuffle(order.begin(), order.end(), shuffle);
    return order;
}

// ---- Store ----

void CEntityExpedition::Load(const pb::ProgressArgs& progress) {
    m_expeditions.clear();
    m_currentId = 0;
    m_currentNode = 0;
    m_embattled.assign(progress.treasurehuntembattlerec().begin(), progress.treasurehuntembattlerec().end());
    // The tables have to be set before Load, because each expedition needs them to read its
    // record. The embattled generals above do not.
    if (m_data == nullptr) {
        KN_LOG_WARNING("Expedition: no tables, %d expeditions not read", progress.expeditions_size());
        return;
    }
    for (const pb::ExpeditionArgs& args : progress.expeditions()) {
        auto expedition = std::make_unique<CExpedition>(args.cityid());
        expedition->Load(*m_data, args);
        // A record without an element order gets one now; an existing order is kept, since the
        // layers' elements must not change during a run.
        if (IsTreasureHuntCity(args.cityid()) && args.rndelementidxs_size() == 0) {
            for (int element : MakeElementOrder()) expedition->GetArgs().add_rndelementidxs(element);
        }
        m_expeditions[args.cityid()] = std::move(expedition);
    }
}

void CEntityExpedition::Save(pb::ProgressArgs* progress) const {
    for (const auto& [city, expedition] : m_expeditions) expedition->Save(progress->add_expeditions());
    for (int general : m_embattled) progress->add_treasurehuntembattlerec(general);
}

// ---- Expeditions ----

CExpedition* CEntityExpedition::GetExpedition(int cityId) const {
    const auto it = m_expeditions.find(cityId);
    return it != m_expeditions.end() ? it->second.get() : nullptr;
}

CExpedition* CEntityExpedition::OpenExpedition(int cityId) {
    // An expedition already opened is returned as it is, so opening a city twice neither resets it
    // nor grants another free reset.
    if (CExpedition* known = GetExpedition(cityId)) return known;
    if (m_data == nullptr) return nullptr;
    auto expedition = std::make_unique<CExpedition>(cityId);
    if (IsTreasureHuntCity(cityId)) {
        expedition->GetArgs().set_leftresetcount(1);
        for (int element : MakeElementOrder()) expedition->GetArgs().add_rndelementidxs(element);
    }
    // Taken before the move, which empties the local pointer. The object itself stays where it is
    // when the map grows, so the returned pointer lasts as long as the map entry.
    CExpedition* made = expedition.get();
    m_expeditions[cityId] = std::move(expedition);
    return made;
}

// ---- Nodes ----

int CEntityExpedition::GetNodeStatus(const CExpedition& expedition, int nodeId) const {
    // A record decides alone: once a node has been entered, the ways leading to it no longer
    // matter.
    if (const pb::ExpeditionNodeArgs* node = expedition.FindNode(nodeId))
        return node->finished() ? kPassed : kEntered;
    const SExpeditionSetting* row = FindNodeRow(nodeId);
    if (row == nullptr || row->CityId != expedition.GetCityId()) return kLocked;
    if (row->Type == kStartNode) return kOpen;
    for (const SExpeditionSetting* earlier : CityRows(expedition.GetCityId())) {
        const bool leadsHere =
            std::any_of(earlier->NextIds.begin(), earlier->NextIds.end(),
                        [nodeId](const SExpeditionNext& next) { return next.NextId == nodeId; });
        if (!leadsHere) continue;
        const pb::ExpeditionNodeArgs* passed = expedition.FindNode(earlier->Id);
        // A passed node opens all its next nodes only until one is chosen. If A leads to B and C,
        // both are open once A is passed; entering B stores B as A's nextid, and C is locked again
        // unless another passed node leads there.
        if (passed != nullptr && passed->finished() && passed->nextid() == 0) return kOpen;
    }
    return kLocked;
}

bool CEntityExpedition::EnterNode(int cityId, int nodeId) {
    CExpedition* expedition = GetExpedition(cityId);
    const SExpeditionSetting* row = FindNodeRow(nodeId);
    // Asking for the open state also keeps records unique, as a node that already has one is
    // entered or passed. It refuses nodes of other cities too.
    if (expedition == nullptr || row == nullptr || GetNodeStatus(*expedition, nodeId) != kOpen) return false;
    // The first passed node leading here remembers the way taken.
    for (const SExpeditionSetting* earlier : CityRows(cityId)) {
        const bool leadsHere =
            std::any_of(earlier->NextIds.begin(), earlier->NextIds.end(),
                        [nodeId](const SExpeditionNext& next) { return next.NextId == nodeId; });
        pb::ExpeditionNodeArgs* passed = leadsHere ? expedition->FindNode(earlier->Id) : nullptr;
        if (passed == nullptr || !passed->finished()) continue;
        // This is what closes the other ways out in GetNodeStatus. A way already stored is not
        // overwritten.
        if (passed->nextid() == 0) passed->set_nextid(nodeId);
        break;
    }
    pb::ExpeditionNodeArgs* node = expedition->GetArgs().add_nodes();
    node->set_id(nodeId);
    node->set_finished(false);
    if (row->Type == kBuffNode) {
        // The row's BuffId is used as a level of buffs to draw from, not as the id of one buff.
        FillBuffOffers(*expedition, *node, row->BuffId);
    } else if (row->Type == kEventNode) {
        // This may pass the node at once, when no event is left for it.
        DrawEvent(*expedition, *node);
    }
    return true;
}

void CEntityExpedition::FillBuffOffers(CExpedition& expedition, pb::ExpeditionNodeArgs& node, int level) {
    node.clear_listbuff();
    if (m_data == nullptr) return;
    std::vector<const SExpeditionBuffSetting*> rows;
    GetExpeditionBuffsOfLevel(*m_data, level, rows);
    // Shuffling and then taking rows from the front draws up to kMaxOffers different rows without
    // having to check for repeats.
    std::shuffle(rows.begin(), rows.end(), m_random);
    for (const SExpeditionBuffSetting* row : rows) {
        if (node.listbuff_size() >= kMaxOffers) break;
        // An Only buff can be held once, so GainBuff would refuse it and the offer would be
        // useless. Other buffs may be offered and held again.
        if (row->Only && expedition.HasBuff(row->Id)) continue;
        node.add_listbuff(row->Id);
    }
}

int CEntityExpedition::DrawFreeBuff(int level) {
    if (m_data == nullptr) return 0;
    std::vector<const SExpeditionBuffSetting*> rows;
    GetExpeditionBuffsOfLevel(*m_data, level, rows);
    // Only buffs are left out altogether, so a free buff is never refused as already held. The
    // result is 0 when nothing remains, which the caller skips.
    std::erase_if(rows, [](const SExpeditionBuffSetting* row) { return row->Only; });
    if (rows.empty()) return 0;
    return rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(m_random)]->Id;
}

void CEntityExpedition::DrawEvent(CExpedition& expedition, pb::ExpeditionNodeArgs& node) {
    // Only the events not drawn yet take part; with none left the node passes.
    std::vector<int> free;
    if (m_data != nullptr) {
        for (const SExpeditionEventSetting* row : GetDataTable<SExpeditionEventTable>(*m_data).List) {
            // The second test keeps an event with several rows from being listed twice, so every
            // remaining event has the same chance.
            if (!expedition.HasEvent(row->Id) && std::find(free.begin(), free.end(), row->Id) == free.end())
                free.push_back(row->Id);
        }
    }
    if (free.empty()) {
        node.set_eventid(0);
        PassNode(expedition, node.id());
        return;
    }
    const int eventId = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(m_random)];
    node.set_eventid(eventId);
    // Recorded when drawn, not when played, so no later node of this expedition can draw the same
    // event.
    expedition.GetArgs().add_events(eventId);
}

// True means that the buff was applied or added, false that it is unknown, already held as an Only
// buff, or that there are no tables. ChooseOfferedBuff passes its node only on true.
bool CEntityExpedition::GainBuff(CExpedition& expedition, int buffId) {
    if (m_data == nullptr) return false;
    const auto& rows = GetDataTable<SExpeditionBuffTable>(*m_data).List;
    const auto found = std::find_if(
        rows.begin(), rows.end(), [buffId](const SExpeditionBuffSetting* row) { return row->Id == buffId; });
    if (found == rows.end()) return false;
    const SExpeditionBuffSetting& row = **found;
    if (row.Type == kStrengthBuff) {
        const SBuffSetting* buff =
            row.BuffIds.empty() ? nullptr : GetBuffDefinitions(*m_data).Find(row.BuffIds.front());
        // A strength buff without a definition still counts as gained, so the node it was chosen
        // on can be passed.
        if (buff == nullptr) return true;
        for (const auto& result : buff->Results) {
            if (!IsStrengthEffect(result->Func)) continue;
            // FirstArg is in percent: 20 raises the strength by 0.2, on the same 0 to 1 scale as a
            // general's strengthRate.
            expedition.RaiseLivingStrength(static_cast<float>(result->FirstArg) / 100.0f);
        }
        return true;
    }
    if (row.Only && expedition.HasBuff(buffId)) return false;
    expedition.GetArgs().add_buff(buffId);
    return true;
}

bool CEntityExpedition::ChooseOfferedBuff(int cityId, int nodeId, int buffId) {
    CExpedition* expedition = GetExpedition(cityId);
    pb::ExpeditionNodeArgs* node = expedition != nullptr ? expedition->FindNode(nodeId) : nullptr;
    if (node == nullptr || node->finished()) return false;
    const auto& offers = node->listbuff();
    if (std::find(offers.begin(), offers.end(), buffId) == offers.end()) return false;
    // The gain comes before the pass, because a refused buff must leave the node unfinished with
    // its offers, and PassNode clears them.
    if (!GainBuff(*expedition, buffId)) return false;
    return PassNode(*expedition, nodeId);
}

// Takes each Value off the roll in turn until less than 1 is left. With the values 30, 50 and 20,
// a roll of 45 leaves 15 and then -35, which picks index 1. The result is -1 when the roll
// outlasts the sum, as 90 does with a sum of 60, or when the list is empty.
int CEntityExpedition::PickEventOutcome(const std::vector<SExpeditionEventEntry>& outcomes, int roll) {
    for (size_t i = 0; i < outcomes.size(); ++i) {
        roll -= outcomes[i].Value;
        if (roll < 1) return static_cast<int>(i);
    }
    return -1;
}

// Returns the index of the outcome drawn. A result of -1 means either a refused call, which
// changes nothing, or a roll that met no outcome, which still passes the node.
int CEntityExpedition::ChooseEventOption(int cityId, int nodeId, int option, std::vector<int>* gained) {
    CExpedition* expedition = GetExpedition(cityId);
    pb::ExpeditionNodeArgs* node = expedition != nullptr ? expedition->FindNode(nodeId) : nullptr;
    if (node == nullptr || node->finished() || node->eventid() == 0 || m_data == nullptr) return -1;
    const auto& events = GetDataTable<SExpeditionEventTable>(*m_data).List;
    const auto event = std::find_if(events.begin(), events.end(), [node](const SExpeditionEventSetting* row) {
        return row->Id == node->eventid();
    });
    // Options are counted from 1, so option 1 reads index 0 below.
    if (event == events.end() || option < 1 || option > static_cast<int>((*event)->Options.size())) return -1;
    const auto& outcomes = (*event)->Options[static_cast<size_t>(option - 1)];
    const int position = PickEventOutcome(outcomes, std::uniform_int_distribution<int>(0, 99)(m_random));
    const auto gain = [&](int buff) {
        // A refused buff (an Only one held already) is not shown as gained.
        if (buff > 0 && GainBuff(*expedition, buff) && gained != nullptr) gained->push_back(buff);
    };
    int stage = 0;
    if (position >= 0) {
        const SExpeditionEventEntry& outcome = outcomes[static_cast<size_t>(position)];
        if ((outcome.Flags & kOutcomeBattle) != 0) {
            for (const SExpeditionStageSetting* row : GetDataTable<SExpeditionStageTable>(*m_data).List) {
                // The outcome's Extra alone does not settle the stage: the row must also belong to
                // this event and this city. With no such row the stage stays 0 and there is no
                // battle.
                if (row->Id == outcome.Extra && row->EventId == node->eventid() && row->CityId == cityId) {
                    stage = row->CampainId;
                    break;
                }
            }
        }
        // Buffs are gained even when the same outcome starts a battle, so they are already held
        // when it is fought.
        if ((outcome.Flags & kOutcomeBuffs) != 0) {
            for (int buff : outcome.Ids) gain(buff);
        }
        if ((outcome.Flags & kOutcomeLevel1) != 0) gain(DrawFreeBuff(1));
        if ((outcome.Flags & kOutcomeLevel2) != 0) gain(DrawFreeBuff(2));
    }
    node->set_eventstage(stage);
    // Without a battle the event ends here. With one, the node stays entered until
    // UpdateFromBattle reports a win.
    if (stage == 0) PassNode(*expedition, nodeId);
    return position;
}

// Draws a stage not used by similar nodes and stores it in the node's record. The caller must have
// checked that the tables are there.
int CEntityExpedition::DrawTreasureStage(CExpedition& expedition, const SExpeditionSetting& row,
                                         pb::ExpeditionNodeArgs& node) {
    const auto& stages = GetDataTable<SStageTable>(*m_data).Map;
    // A stored stage is reused, so asking again or retrying a lost battle gives the same one. It
    // is drawn anew only if the stage table no longer has it.
    if (node.rndstageidrec() > 0 && FindRow(stages, node.rndstageidrec()) != nullptr)
        return node.rndstageidrec();
    const int layer = NodePosition(expedition.GetCityId(), row.Id) / kNodesPerLayer;
    const auto sameKind = [&row](int type) {
        if (row.Type == kFinalBattleNode) return type == kFinalBattleNode;
        // Start nodes and nodes of Type 4 count as one kind, so neither repeats a stage used by
        // the other in the same layer.
        if (row.Type == kStartNode || row.Type == 4) return type == kStartNode || type == 4;
        return type == row.Type;
    };
    std::vector<int> used;
    for (const pb::ExpeditionNodeArgs& other : expedition.GetArgs().nodes()) {
        const SExpeditionSetting* otherRow = FindNodeRow(other.id());
        if (otherRow == nullptr || other.rndstageidrec() == 0 || !sameKind(otherRow->Type)) continue;
        const bool sameLayer = NodePosition(expedition.GetCityId(), other.id()) / kNodesPerLayer == layer;
        // Final battles avoid stages used by any other final battle of the expedition, the other
        // kinds only those of their own layer. If the row lists 11, 12 and 13 and 12 is used in
        // the layer, the draw is between 11 and 13.
        if (row.Type == kFinalBattleNode || sameLayer) used.push_back(other.rndstageidrec());
    }
    std::vector<int> left;
    for (int stage : row.CampainId) {
        if (std::find(used.begin(), used.end(), stage) == used.end()) left.push_back(stage);
    }
    // With every listed stage used the result is 0, and StartNodeBattle then refuses the battle.
    if (left.empty()) return 0;
    const int stage = left[std::uniform_int_distribution<size_t>(0, left.size() - 1)(m_random)];
    node.set_rndstageidrec(stage);
    return stage;
}

// Not a plain getter: in a treasure hunt city the first call draws the stage and records it. The
// node must have been entered, otherwise the result is 0.
int CEntityExpedition::GetNodeStage(int cityId, int nodeId) {
    CExpedition* expedition = GetExpedition(cityId);
    pb::ExpeditionNodeArgs* node = expedition != nullptr ? expedition->FindNode(nodeId) : nullptr;
    const SExpeditionSetting* row = FindNodeRow(nodeId);
    if (node == nullptr || row == nullptr || m_data == nullptr) return 0;
    if (row->Type == kEventNode) return std::max(node->eventstage(), 0);
    if (IsTreasureHuntCity(cityId)) return DrawTreasureStage(*expedition, *row, *node);
    return row->CampainId.empty() ? 0 : row->CampainId.front();
}

// Replaces the expedition's generals with copies of the bank's present ones. Generals without
// troops are left out, and the first troop gives the troop level.
void CEntityExpedition::TakeBankGenerals(CExpedition& expedition) {
    expedition.ClearGenerals();
    std::vector<const CBankGeneralInfo*> generals;
    m_host->GetBankGenerals(generals);
    for (const CBankGeneralInfo* general : generals) {
        if (general->GetTroopIds().empty()) continue;
        pb::BankGeneralArgs bank;
        general->SaveBankGeneral(&bank);
        CExpeditionGeneral& joined = expedition.AddGeneral(*m_data, bank);
        joined.troopLevel = m_host->GetTroopLevel(general->GetTroopIds().front());
    }
}

int CEntityExpedition::StartNodeBattle(int cityId, int nodeId) {
    CExpedition* expedition = GetExpedition(cityId);
    const SExpeditionSetting* row = FindNodeRow(nodeId);
    if (expedition == nullptr || row == nullptr || GetNodeStatus(*expedition, nodeId) != kEntered) return 0;
    const int stage = GetNodeStage(cityId, nodeId);
    // Checked before anything below, so a refused start leaves the generals and the current node
    // as they were.
    if (stage <= 0) return 0;
    // Only the start node takes generals from the bank, and again at each attempt. Later nodes go
    // on with the strength and morale left by the battles before.
    if (row->Type == kStartNode) TakeBankGenerals(*expedition);
    m_currentId = cityId;
    m_currentNode = nodeId;
    return stage;
}

int CEntityExpedition::WonBattleBuffLevel(const CExpedition& /*expedition*/,
                                          const pb::ExpeditionNodeArgs& node) const {
    const SExpeditionSetting* row = FindNodeRow(node.id());
    if (row == nullptr) return 0;
    // An event node has its level on the stage row of the battle it led to, the other nodes on
    // their own row.
    if (row->Type != kEventNode) return row->BuffId;
    for (const SExpeditionStageSetting* stage : GetDataTable<SExpeditionStageTable>(*m_data).List) {
        if (stage->CampainId == node.eventstage()) return stage->BuffId;
    }
    return 0;
}

// Strength and morale are written back after a defeat too; the steps after them need a win. The
// result goes to the node set by the last StartNodeBattle.
void CEntityExpedition::UpdateFromBattle(const std::vector<SBattleGeneral>& generals, bool won) {
    CExpedition* expedition = GetCurrentExpedition();
    if (expedition == nullptr || m_data == nullptr) return;
    for (const SBattleGeneral& result : generals) {
        CExpeditionGeneral* general = expedition->FindGeneral(result.generalId);
        if (general == nullptr) continue;
        float rate = std::clamp(result.strengthRate, 0.0f, 1.0f);
        // A NaN passes through the clamp, since every comparison with it is false. The negated
        // test catches it and makes it 0.
        if (!(rate >= 0.0f)) rate = 0.0f;
        general->strengthRate = rate;
        // A morale of -1 means the battle reported none, so the old value stays.
        if (result.morale != -1) general->morale = result.morale;
    }
    pb::ExpeditionNodeArgs* node = expedition->FindNode(m_currentNode);
    if (!won || node == nullptr || node->finished()) return;
    // Buffs that last one battle end with it.
    auto* buffs = expedition->GetArgs().mutable_buff();
    std::vector<int> kept;
    for (int id : *buffs) {
        const auto& rows = GetDataTable<SExpeditionBuffTable>(*m_data).List;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [id](const SExpeditionBuffSetting* buff) { return buff->Id == id; });
        // Continuity 0 marks a buff for one battle. Ids without a table row are kept. This runs
        // before the new offers are filled, so an Only buff that has just ended can be offered
        // again.
        if (row == rows.end() || (*row)->Continuity != 0) kept.push_back(id);
    }
    buffs->Clear();
    for (int id : kept) buffs->Add(id);
    FillBuffOffers(*expedition, *node, WonBattleBuffLevel(*expedition, *node));
    // With nothing on offer the player would have no choice to make, and the choice is what passes
    // the node after a win.
    if (node->listbuff_size() == 0) PassNode(*expedition, m_currentNode);
}

bool CEntityExpedition::PassNode(CExpedition& expedition, int nodeId) {
    pb::ExpeditionNodeArgs* node = expedition.FindNode(nodeId);
    if (node == nullptr) return false;
    node->set_finished(true);
    node->clear_listbuff();
    const SExpeditionSetting* row = FindNodeRow(nodeId);
    // Passing the final node ends the whole expedition. IsWeekFinished reads the first flag and
    // IsComplete the second.
    if (row != nullptr && row->Type == kFinalNode) {
        expedition.GetArgs().set_finished(true);
        expedition.GetArgs().set_haveeverfinished(true);
    }
    return true;
}

int CEntityExpedition::GetNodeElement(const CExpedition& expedition, int nodeId) const {
    const int position = NodePosition(expedition.GetCityId(), nodeId);
    const auto& elements = expedition.GetArgs().rndelementidxs();
    const int layer = position / kNodesPerLayer;
    // The position needs its own test, because -1 / 10 is 0 and an unknown node would get the
    // first layer's element. Position 23 reads index 2, the third element; a city without an order
    // gives 0.
    return position >= 0 && layer < elements.size() ? elements.Get(layer) : 0;
}

int CEntityExpedition::GetNodeElement() const {
    const CExpedition* expedition = GetCurrentExpedition();
    return expedition != nullptr && m_currentNode != 0 ? GetNodeElement(*expedition, m_currentNode) : 0;
}

int CEntityExpedition::GetNodeCountry(int countryId) const {
    if (countryId != kElementCountry) return countryId;
    const int element = GetNodeElement();
    // The placeholder country becomes one of the ids right after it: element 3 gives
    // kElementCountry + 3. Without a current node or an element the id is returned unchanged.
    return element > 0 ? kElementCountry + element : countryId;
}

bool CEntityExpedition::IsWeekFinished(int cityId) const {
    const CExpedition* expedition = GetExpedition(cityId);
    // Treasure hunt cities never count here, since RefreshWeek does not reset them.
    return expedition != nullptr && !IsTreasureHuntCity(cityId) && expedition->GetArgs().finished();
}

bool CEntityExpedition::IsComplete(int cityId) const {
    const CExpedition* expedition = GetExpedition(cityId);
    return expedition != nullptr && expedition->GetArgs().haveeverfinished();
}

bool CEntityExpedition::IsStarted(int cityId) const {
    const CExpedition* expedition = GetExpedition(cityId);
    const SExpeditionSetting* start = FindStartRow(cityId);
    const pb::ExpeditionNodeArgs* node =
        expedition != nullptr && start != nullptr ? expedition->FindNode(start->Id) : nullptr;
    // Entering the start node is not enough: it must be passed, the same condition ManualReset
    // sets.
    return node != nullptr && node->finished();
}

bool CEntityExpedition::IsWeekFastRewardTaken(int cityId) const {
    const CExpedition* expedition = GetExpedition(cityId);
    return expedition != nullptr && expedition->GetArgs().isgetweekfastreward();
}

bool CEntityExpedition::ClaimWeekFastReward(int cityId) {
    CExpedition* expedition = GetExpedition(cityId);
    // The flag allows one claim until it is cleared. Only the claim is recorded here; paying the
    // reward is left to the caller.
    if (expedition == nullptr || expedition->GetArgs().isgetweekfastreward()) return false;
    expedition->GetArgs().set_isgetweekfastreward(true);
    return true;
}

// ---- Resets ----

bool CEntityExpedition::ManualReset(int cityId) {
    CExpedition* expedition = GetExpedition(cityId);
    const SExpeditionSetting* start = FindStartRow(cityId);
    if (expedition == nullptr || start == nullptr) return false;
    const pb::ExpeditionNodeArgs* node = expedition->FindNode(start->Id);
    if (node == nullptr || !node->finished()) return false;
    pb::ExpeditionArgs& args = expedition->GetArgs();
    // Free resets are used up first, and the item is spent only when none is left. All other
    // checks come earlier, so a refused reset costs nothing.
    if (args.leftresetcount() > 0) {
        args.set_leftresetcount(args.leftresetcount() - 1);
    } else if (!m_host->SpendItems(kResetItem, 1)) {
        return false;
    }
    expedition->Reset();
    if (IsTreasureHuntCity(cityId)) {
        for (int element : MakeElementOrder()) expedition->GetArgs().add_rndelementidxs(element);
    }
    // The node belonged to the old run. At 0, GetNodeElement gives no element until the next
    // battle starts.
    if (m_currentId == cityId) m_currentNode = 0;
    return true;
}

bool CEntityExpedition::RefreshWeek() {
    const int64_t now = m_host->GetServerTime();
    // Without a server time the week is unknown, and nothing may be reset on a guess.
    if (now <= 0) return false;
    const int week = WeekNumber(now);
    // The stored week number makes the refresh run once per week, whatever number of times it is
    // called.
    if (week == m_host->GetExpeditionSerial()) return false;
    m_host->SetExpeditionSerial(week);
    for (auto& [city, expedition] : m_expeditions) {
        if (!IsTreasureHuntCity(city)) {
            expedition->Reset();
            if (m_currentId == city) m_currentNode = 0;
        } else if (expedition->GetArgs().leftresetcount() <= 0) {
            expedition->GetArgs().set_leftresetcount(1);
        }
    }
    return true;
}
