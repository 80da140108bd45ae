#pragma once

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

// The environment without the named variables, with the additions.
inline std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                            const std::vector<std::string>& add) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool dropped = std::find(drop.begin(), drop.end(), name) != drop.end() ||
                             std::any_of(add.begin(), add.end(), [&](const std::string& a) {
                                 return a.compare(0, name.size() + 1, name + "=") == 0;
                             });
        if (!dropped) out.push_back(entry);
    }
    out.insert(out.end(), add.begin(), add.end());
    return out;
}
