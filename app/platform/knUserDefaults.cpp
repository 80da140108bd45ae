/*
 * Keeps named integers in memory, backed by a JSON object in the writable folder. The first get or
 * set loads the file, and each set writes the whole map back. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "platform/knUserDefaults.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knRegularFile.h"

namespace {

// A few integers; anything this large is damage.
constexpr std::size_t kMaxUserDefaultsSize = 1u << 20;

}  // namespace

knUserDefaults& knUserDefaults::GetInstance() {
    static knUserDefaults defaults;
    return defaults;
}

void knUserDefaults::Load() {
    // Set before the file is read, so a failed load is not tried again: the values start empty and
    // the next set writes them out.
    m_loaded = true;
    const std::string path = knFileUtils::GetInstance()->GetWritablePath(kUserDefaultsFile);
    if (path.empty()) return;
    std::string text;
    if (!kn::ReadRegularFile(path, kMaxUserDefaultsSize, text)) return;
    rapidjson::Document document;
    // Iterative: a deeply nested file must not run the parser out of stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        KN_LOG_WARNING("UserDefaults: %s is damaged, starting empty", path.c_str());
        return;
    }
    // By index: clang in C++20 finds rapidjson's iterator comparison ambiguous.
    for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i) {
        const auto& member = document.MemberBegin()[i];
        // Values that do not fit an int are skipped: 5 is kept, while 5.5, "5" and 3000000000 are
        // not. Save writes only the map, so skipped members are gone from the file after the next
        // set.
        if (member.value.IsInt()) m_values[member.name.GetString()] = member.value.GetInt();
    }
}

void knUserDefaults::Save() const {
    const std::string path = knFileUtils::GetInstance()->GetWritablePath(kUserDefaultsFile);
    if (path.empty()) {
        KN_LOG_WARNING("UserDefaults: no writable folder, not saved");
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : m_values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.Int(value);
    }
    writer.EndObject();
    kn::WriteFileAtomic(path, buffer.GetString(), buffer.GetSize());
}

int knUserDefaults::GetInteger(const std::string& key) {
    if (!m_loaded) Load();
    const auto it = m_values.find(key);
    // A missing key reads as 0, the same as a stored 0; knMultipeerManager starts its session
    // count over on that value.
    return it == m_values.end() ? 0 : it->second;
}

void knUserDefaults::SetInteger(const std::string& key, int value) {
    // Loading must come first: otherwise Save would write this key alone and drop the others from
    // the file.
    if (!m_loaded) Load();
    m_values[key] = value;
    Save();
}
