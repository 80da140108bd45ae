#pragma once

#include <string>
#include <utility>
#include <vector>

class CKernel;

// The bodies the reward and e-mail services take: one JSON object whose
// values are all JSON strings (escaped by the writer), in the given order.
std::string JsonOfTexts(const std::vector<std::pair<std::string, std::string>>& members);
// The integer "result" of a service reply; 0 when the body is no JSON
// object or the member is missing or no integer.
int ReadServiceResult(const std::string& body);
// The body every reward service post carries: game, platform, device and the data.
std::string RewardServiceBody(const std::string& data);
// The text key of a numbered result (the prefix and the number); a number the
// string table has no text for shows the table's text for 0.
std::string ResultKey(CKernel* kernel, const char* prefix, int code);
inline std::string RedeemResultKey(CKernel* kernel, int code) {
    return ResultKey(kernel, "redeem_result_", code);
}
