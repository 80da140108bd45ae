#include "CUserActionSystem.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "CKernel.h"
#include "CUrlSession.h"
#include "CUserSystem.h"
#include "SAppConfig.h"
#include "UserAction.pb.h"
#include "codec/DataCodec.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityStage.h"

namespace {

constexpr const char* kBrand = "Apple";
constexpr int kFirstConquestStage = 6000001;
constexpr int kConquestStageBase = 6000100;

// A campaign stage's id range decides the type it posts.
struct SStageRange {
    int first;
    int last;
    int type;
};
constexpr SStageRange kStageRanges[] = {
    {50001, 59999, 2},
    {30001, 49999, 3},
};

}  // namespace

CUserActionSystem::SDevice& CUserActionSystem::Device() {
    static SDevice device;
    return device;
}

std::string CUserActionSystem::Identity() const {
    return Device().identity ? Device().identity() : std::string();
}

bool CUserActionSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    // Off until a setting turns it on (a kept value stays).
    if (kernel != nullptr) kernel->GetSettings().Add(kEnabledSetting, CVariableTable::kTypeInt);
    return true;
}

bool CUserActionSystem::Exit(CKernel* /*kernel*/) { return true; }

bool CUserActionSystem::IsUserActionEnabled() const {
    return m_kernel != nullptr && m_kernel->GetSettings().GetInt(kEnabledSetting) > 0;
}

void CUserActionSystem::PostStatisticsText(const std::string& text) {
    if (!IsUserActionEnabled()) return;
    m_posts.push_back(text);
    const std::string& server = GetAppConfig().statisticsUrl;
    if (server.empty()) return;
    HttpRequestRecord record;
    record.method = 1;
    record.url = server + kStatisticsPath;
    record.body = text;
    // Nothing of the answer is read.
    record.maxReplyBytes = 4096;
    CUrlSession::GetInstance()->Send([](bool, const std::string&, int, const std::string&, void*) {}, record,
                                     this);
}

bool CUserActionSystem::StartRecord(UserAction& record, int actionType) const {
    const std::string identity = Identity();
    if (!IsUserActionEnabled() || identity.empty()) return false;
    record.set_game(m_label);
    record.set_platform(Device().platform.empty() ? GetAppConfig().platformName : Device().platform);
    record.set_version(Device().version.empty() ? "unknown" : Device().version);
    record.set_uid(identity);
    record.set_action_type(actionType);
    record.set_time(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
    return true;
}

void CUserActionSystem::Post(const UserAction& record) {
    const std::string bytes = record.SerializeAsString();
    char* text =
        Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    if (text == nullptr) return;
    PostStatisticsText(text);
    std::free(text);
}

void CUserActionSystem::PostLaunchAction() {
    UserAction record;
    if (!StartRecord(record, kActionLaunch)) return;
    auto* stage = dynamic_cast<CEntityStage*>(m_kernel->GetEntity("Stage"));
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (stage == nullptr || corps == nullptr) return;
    const SDevice& device = Device();
    Launch* launch = record.mutable_launch();
    const auto* users = dynamic_cast<const CUserSystem*>(m_kernel->GetSystem("UserSystem"));
    launch->set_name(users != nullptr ? users->GetBoundAccountName() : std::string());
    const char* area = m_kernel->GetSettings().GetString("CountryCode");
    launch->set_area(area != nullptr ? area : "");
    launch->set_stage(stage->GetProgressStageId());
    launch->set_medal(corps->GetMedal());
    launch->set_gold(corps->GetGold());
    launch->set_device_id(device.vendorId);
    launch->set_brand(kBrand);
    launch->set_model(device.model);
    launch->set_cpu(device.cpu);
    launch->set_os(device.os);
    const SScreenLayout& screen = m_kernel->GetScreen();
    launch->set_screen(std::to_string(screen.screenWidth) + "*" + std::to_string(screen.screenHeight));
    launch->set_notch(device.notch ? 1 : 0);
    Post(record);
}

CUserActionSystem::SStageFields CUserActionSystem::MapStage(int stageType, int stageId, int countryId) {
    SStageFields fields;
    if (stageType == kStageConquest) {
        fields.stageType = stageType;
        fields.hasCountry = true;
        fields.countryId = countryId;
        fields.stageId = stageId == kFirstConquestStage ? 0 : stageId - kConquestStageBase;
        return fields;
    }
    fields.stageType = stageType;
    fields.stageId = stageId;
    for (const SStageRange& range : kStageRanges) {
        if (stageId >= range.first && stageId <= range.last) fields.stageType = range.type;
    }
    return fields;
}

void CUserActionSystem::PostStageAction(int stageType, int stageId, int countryId, int stageDo, int result) {
    UserAction record;
    if (!StartRecord(record, kActionStage)) return;
    const SStageFields fields = MapStage(stageType, stageId, countryId);
    Stage* stage = record.mutable_stage();
    stage->set_stage_type(fields.stageType);
    stage->set_stage_id(fields.stageId);
    if (fields.hasCountry) stage->set_country_id(fields.countryId);
    stage->set_stage_do(stageDo);
    if (stageDo == kStageVictory) {
        StageResult* outcome = stage->mutable_stage_result();
        outcome->set_result(result);
        outcome->set_use_time(0);
    }
    Post(record);
}

void CUserActionSystem::PostCostAction(int costType, int id, int doType, int count) {
    UserAction record;
    if (!StartRecord(record, kActionCost)) return;
    Cost* cost = record.mutable_cost();
    cost->set_cost_type(costType);
    cost->set_id(id);
    cost->set_do_type(doType);
    cost->set_count(count);
    Post(record);
}

void CUserActionSystem::PostPurchaseAction(int productId, int price) {
    UserAction record;
    if (!StartRecord(record, kActionPurchase)) return;
    auto* stage = dynamic_cast<CEntityStage*>(m_kernel->GetEntity("Stage"));
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (stage == nullptr || corps == nullptr) return;
    Purchase* purchase = record.mutable_purchase();
    purchase->set_id(productId);
    purchase->set_gold(corps->GetGold());
    purchase->set_medal(corps->GetMedal());
    purchase->set_stage(stage->GetProgressStageId());
    purchase->set_price(price);
    Post(record);
}

void CUserActionSystem::PostSceneAction(int sceneType, const std::string& sceneId, int id) {
    UserAction record;
    if (!StartRecord(record, kActionScene)) return;
    Scene* scene = record.mutable_scene();
    scene->set_scene_type(sceneType);
    scene->set_scene_id(sceneId);
    scene->set_id(id);
    Post(record);
}
