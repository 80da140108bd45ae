// Feeds arbitrary bytes to the home feed's readers as a download would reach
// them: the index with the dot's rule, the announcement and recommendation
// lists, a game-form link and its parameter, and the download handler of
// every item type with a tag taken from the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HomeFeed.h"
#include "util/CVarSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CFeedRecord record;
    record.Parse(input);
    HomeFeed::ShouldShowDot(input, input, input, false);
    HomeFeed::ReadAnnouncements(
        record, [](int id) { return id % 2 == 0; }, [](int id) { return id % 3; });
    HomeFeed::ReadRecommendations(record, "en");

    // A link, a newline, its parameter.
    const size_t split = std::min(input.find('\n'), input.size());
    const std::string link = input.substr(0, split);
    const std::string parameter = split < input.size() ? input.substr(split + 1) : std::string();
    CVarSet arguments;
    HomeFeed::ParseFormLink(link, parameter).FillArguments(arguments);
    HomeFeed::ParseFormLink("game-form://SceneServerReward", parameter).FillArguments(arguments);

    const int type = size > 0 ? static_cast<int>(data[0] % 10) : 0;
    HomeFeed::OnDownloaded(nullptr, true, input, type, link);
    HomeFeed::ApplyToHomePage(nullptr, nullptr, type, input);
    return 0;
}
