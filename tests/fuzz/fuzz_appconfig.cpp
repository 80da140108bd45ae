// The server configuration file and the certificate pin it names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CurlTransfer.h"
#include "SAppConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit size, so zero bytes inside the input reach the parser too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    SAppConfig config;
    if (ParseAppConfig(text, config)) {
        std::vector<uint8_t> pin;
        // A pin may be refused, but one that decodes must have exactly 20 bytes.
        if (DecodeCertificatePin(config.pin, pin) && pin.size() != 20) __builtin_trap();
        (void)config.AllowedHosts();
        (void)config.ImagePath(config.recommendationCount, config.region);
        (void)config.StoreLink(config.region, config.platformCode);
    }
    std::vector<uint8_t> pin;
    // The raw input is tried as a pin as well, which reaches the decoder without a valid
    // configuration around it.
    if (DecodeCertificatePin(text, pin) && pin.size() != 20) __builtin_trap();
    return 0;
}
