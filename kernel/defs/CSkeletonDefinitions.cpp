/*
 * Turns each skeleton element into a setting that m_list owns and m_byName points to. When a name
 * repeats, both settings stay in the list and are offered to the predicate of GetSkeletonSettings,
 * while Find returns the later one. The low-memory flag is applied while loading, so it has to be
 * set before Load; changing it afterwards leaves loaded settings as they are.
 */
#include "defs/CSkeletonDefinitions.h"

#include "util/StringUtils.h"

namespace {

constexpr const char* kLowMemoryPrefix = "[mini]";

}  // namespace

CSkeletonDefinitions::CSkeletonDefinitions() { m_byName.max_load_factor(1.0f); }

CSkeletonDefinitions::~CSkeletonDefinitions() = default;

void CSkeletonDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "skeletons");
    for (CXmlNode element = FirstItem(document, root, "skeleton"); !element.IsNull();
         element = document.NextElement(element)) {
        auto setting = std::make_unique<SSkeletonSetting>();
        setting->Name = element.GetAttrString("name", "");
        setting->Skel = element.GetAttrString("skel", "");
        setting->SkelR = element.GetAttrString("skel-r", "");
        setting->Atlas = element.GetAttrString("atlas", "");
        setting->Skin = element.GetAttrString("skin", "");
        setting->Scale = element.GetAttrFloat("scale", 1.0f);
        setting->Mix = element.GetAttrFloat("mix", 0.0f);
        setting->OffsetX = element.GetAttrFloat("offset-x", 0.0f);
        setting->OffsetY = element.GetAttrFloat("offset-y", 0.0f);
        setting->OffsetZ = element.GetAttrFloat("offset-z", 0.0f);
        setting->UiScale = element.GetAttrFloat("ui-scale", 1.0f);
        setting->UiOffsetX = element.GetAttrFloat("ui-offset-x", 0.0f);
        setting->UiOffsetY = element.GetAttrFloat("ui-offset-y", 0.0f);
        setting->UiOffsetZ = element.GetAttrFloat("ui-offset-z", 0.0f);

        // Names in pairs: a, b, c, d maps a to b and c to d; an odd last
        // name maps to the empty name.
        // The list helper reads at most 4095 characters of the text.
        std::string names[kMaxRefSkinNames];
        const int count =
            ParseStringArray(element.GetAttrString("ref-skins", ""), ",", names, kMaxRefSkinNames);
        // For three names, i = 2 finds 3 < 3 false, so the third name gets the empty string and no
        // slot past count is read. A repeated first name keeps its last pair.
        for (int i = 0; i < count; i += 2) {
            setting->RefSkins[names[i]] = i + 1 < count ? names[i + 1] : std::string();
        }

        // Needs both the device mode and the setting's own permission; "a.skel" then becomes
        // "[mini]a.skel".
        if (m_lowMemory && element.GetAttrBool("allow-low-memory", false)) {
            setting->Skel.insert(0, kLowMemoryPrefix);
            setting->SkelR.insert(0, kLowMemoryPrefix);
            setting->Atlas.insert(0, kLowMemoryPrefix);
        }
        // The raw pointer is taken before the move empties setting. It survives growth of m_list,
        // which moves the owning pointers and not the settings.
        m_byName[setting->Name] = setting.get();
        m_list.push_back(std::move(setting));
    }
}

const SSkeletonSetting* CSkeletonDefinitions::Find(const std::string& name) const {
    // A setting without a name is still in the list, but it cannot be found here.
    if (name.empty()) return nullptr;
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? found->second : nullptr;
}

int CSkeletonDefinitions::GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out,
                                              const Predicate& predicate) const {
    // Emptied before the predicate is tested, so an empty predicate also leaves no old results
    // behind.
    if (out != nullptr) out->clear();
    if (!predicate) return 0;
    int count = 0;
    for (const std::unique_ptr<SSkeletonSetting>& setting : m_list) {
        if (!predicate(setting.get())) continue;
        ++count;
        if (out != nullptr) out->push_back(setting.get());
    }
    return count;
}

void CSkeletonDefinitions::Clear() {
    // The map goes first because its pointers lead into the settings that m_list deletes. The
    // low-memory flag is kept.
    m_byName.clear();
    m_list.clear();
}
