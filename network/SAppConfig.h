#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The online configuration of a deployment, read from "server.json" in the
// writable folder: nothing of a host, salt or pin is built into the game.
// Missing keys keep the defaults below; with no file the game has no server.
struct SAppConfig {
    std::string serverUrl;
    std::string pin;
    int32_t salt = 0;
    int platformCode = 10;
    std::string platformName = "ios";
    bool onlineFeatures = true;
    // The main menu's developer row and its screens; off in a player's game.
    bool developer = false;
    std::string serviceUrl;
    // The statistics server (scheme and host); empty: no statistics are sent.
    std::string statisticsUrl;
    std::string imageExtension = ".webp";
    std::string region = "global";
    int recommendationCount = 3;
    // The trusted CA certificates (PEM) instead of the system's; for tests.
    std::string caFile;
    // One prefix per cross-promoted product.
    std::array<std::string, 3> imagePrefixes;
    // The store's address, the product path per kind, and the "cn" links per kind.
    std::string storeUrl;
    std::array<std::string, 3> storeProducts;
    std::array<std::string, 3> chinaStoreLinks;
    std::string contactLink;
    std::string groupLink;
    std::string chinaContactLink;
    std::string chinaGroupLink;
    std::string manualParameter;
    // The home feed's server (scheme and host); empty: no feed is fetched.
    std::string feedUrl;
    // The home page's contact rows and support address.
    std::string contactId;
    std::string groupId;
    std::string chinaContactId;
    std::string chinaGroupId;
    std::string supportMail;

    // The https hosts of the server, service, statistics and feed addresses.
    std::vector<std::string> AllowedHosts() const;
    // An https address on one of those hosts.
    bool IsAllowedLink(const std::string& url) const;
    std::string ImagePath(int index, const std::string& name) const;
    std::string StoreLink(const std::string& language, int kind) const;
    std::string ContactLink(const std::string& language) const;
    std::string GroupLink(const std::string& language) const;
};

// The configuration, read on first use.
const SAppConfig& GetAppConfig();
// Reads the text of a configuration file over the defaults; false (and the
// defaults) when it is not a JSON object.
bool ParseAppConfig(const std::string& text, SAppConfig& config);
// Reads a configuration file over the defaults; a missing file gives the
// defaults, a damaged one the defaults and a log line. Replaces the one
// GetAppConfig returns.
bool LoadAppConfig(const std::string& path);
// Forgets the configuration; the next GetAppConfig reads the file again.
void ResetAppConfig();
// The server settings for the kernel ("CURL", "Salt", "FPrint").
void ApplyAppConfigToKernel();
// Hands a link to the platform's open-URL service.
void OpenConfigLink(const std::string& link);
