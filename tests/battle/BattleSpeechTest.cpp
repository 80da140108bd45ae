// Every key a general can speak has its text in every string table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "SourceTree.h"
#include "model/legion/BattleSpeech.h"

namespace {

// Keeps the text before the first equals sign, untrimmed. A line "a=b" gives the key a, while "a="
// is passed over because it has no text. A file that cannot be opened gives an empty set.
std::set<std::string> StringKeys(const std::string& language) {
    std::ifstream file(SourceContentDir() + "/config/stringtable_" + language + ".ini");
    std::set<std::string> keys;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0 && equals + 1 < line.size())
            keys.insert(line.substr(0, equals));
    }
    return keys;
}

TEST(BattleSpeechTest, EverySpeechKeyHasATextInEveryLanguage) {
    for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
        SCOPED_TRACE(language);
        const std::set<std::string> keys = StringKeys(language);
        // Stops at a table that could not be read instead of failing once for every key.
        ASSERT_FALSE(keys.empty());
        for (const char* key : BattleSpeech::kAllKeys) EXPECT_TRUE(keys.contains(key)) << key;
    }
}

}  // namespace
