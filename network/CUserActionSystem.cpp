#include "CUserActionSystem.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "CEntityMultiplayer.h"
#include "CKernel.h"
#include "CUserSystem.h"
#include "UserAction.pb.h"
#include "codec/DataCodec.h"
#include "profile/CEntityStage.h"

namespace {

constexpr const char* kBrand = "Apple";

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
    if (IsUserActionEnabled()) m_posts.push_back(text);
}

void CUserActionSystem::PostLaunchAction() {
    const std::string identity = Identity();
    if (!IsUserActionEnabled() || identity.empty()) return;
    auto* stage = dynamic_cast<CEntityStage*>(m_kernel->GetEntity("Stage"));
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (stage == nullptr || corps == nullptr) return;
    const SDevice& device = Device();
    UserAction record;
    record.set_game(m_label);
    record.set_platform(device.platform);
    record.set_version(device.version);
    record.set_uid(identity);
    record.set_action_type(kActionLaunch);
    record.set_time(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
    Launch* launch = record.mutable_launch();
    const auto* users = dynamic_cast<const CUserSystem*>(m_kernel->GetSystem("UserSystem"));
    launch->set_name(users != nullptr ? users->GetBoundAccountName() : std::string());
    const char* area = m_kernel->GetSettings().GetString("CountryCode");
    launch->set_area(area != nullptr ? area : "");
    launch->set_stage(stage->GetCurrentStage());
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
    const std::string bytes = record.SerializeAsString();
    char* text =
        Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    if (text == nullptr) return;
    PostStatisticsText(text);
    std::free(text);
}
