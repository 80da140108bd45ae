#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One blocking libcurl transfer, shared by the HTTP client and the URL
// session. Only https is spoken, redirects included; peer and host are always
// verified; a CA file replaces the system's trust store when set, and a pin
// also requires the SHA-1 digest of the server's leaf certificate. A reply
// whose body or headers pass their cap fails.
struct SCurlTransfer {
    enum class EMethod { kGet, kPost, kPut, kDelete };
    EMethod method = EMethod::kGet;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    bool followRedirects = false;
    long connectTimeout = 30;
    long totalTimeout = 60;
    // Empty: no cookie options are given.
    std::string cookieFile;
    std::string caFile;
    // Empty: no pin.
    std::vector<uint8_t> pin;
    // The most bytes of body and of header lines taken from a reply.
    size_t maxBodyBytes = size_t{1} << 20;
    size_t maxHeaderBytes = size_t{64} << 10;
    // Set from another thread: the transfer stops at its next progress call.
    const std::atomic<bool>* abort = nullptr;
};

struct SCurlResult {
    // No curl error and a response code could be read.
    bool completed = false;
    long code = -1;
    std::string body;
    std::string headers;
    std::string error;
};

SCurlResult PerformCurlTransfer(const SCurlTransfer& transfer);

// True for an address whose scheme is https.
bool IsHttpsUrl(const std::string& url);
// The address up to its query or fragment, for log lines.
std::string UrlForLog(const std::string& url);

// A certificate pin as text: exactly 40 hex digits; ':', ' ' and '-' may
// separate them. False for anything else (the bytes are then cleared).
bool DecodeCertificatePin(const std::string& text, std::vector<uint8_t>& pin);

// Scheme and host of a URL through libcurl's parser; false when it does not parse.
bool SplitUrlHost(const std::string& url, std::string& scheme, std::string& host);
