#include "CurlTransfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct SCurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct SUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBytes(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

int AbortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(flag);
    return abort != nullptr && abort->load() ? 1 : 0;
}

// The normal chain check first, then the leaf's SHA-1 against the pin.
int VerifyCertificatePin(X509_STORE_CTX* store, void* arg) {
    if (X509_verify_cert(store) != 1) return 0;
    const auto* pin = static_cast<const std::vector<uint8_t>*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (leaf == nullptr || X509_digest(leaf, EVP_sha1(), digest, &length) != 1) return 0;
    if (length != pin->size() || std::memcmp(digest, pin->data(), length) != 0) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 1;
}

CURLcode SslContextInstallPin(CURL*, void* context, void* pin) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), VerifyCertificatePin, pin);
    return CURLE_OK;
}

// Stops at the first option that fails.
CURLcode ConfigureTransfer(CURL* handle, const SCurlTransfer& transfer, curl_slist* headers,
                           char* errorBuffer, SCurlResult& result) {
    const bool hasBody =
        transfer.method == SCurlTransfer::EMethod::kPost || transfer.method == SCurlTransfer::EMethod::kPut;
    const std::vector<uint8_t>* pin = &transfer.pin;
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_TIMEOUT, transfer.totalTimeout);
    set(CURLOPT_CONNECTTIMEOUT, transfer.connectTimeout);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer.caFile.empty()) set(CURLOPT_CAINFO, transfer.caFile.c_str());
    if (!transfer.pin.empty()) {
        set(CURLOPT_SSL_CTX_FUNCTION, SslContextInstallPin);
        set(CURLOPT_SSL_CTX_DATA, const_cast<std::vector<uint8_t>*>(pin));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    if (headers != nullptr) set(CURLOPT_HTTPHEADER, headers);
    if (!transfer.cookieFile.empty()) {
        set(CURLOPT_COOKIEFILE, transfer.cookieFile.c_str());
        set(CURLOPT_COOKIEJAR, transfer.cookieFile.c_str());
    }
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_WRITEFUNCTION, AppendBytes);
    set(CURLOPT_WRITEDATA, &result.body);
    set(CURLOPT_HEADERFUNCTION, AppendBytes);
    set(CURLOPT_HEADERDATA, &result.headers);
    if (transfer.abort != nullptr) {
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, AbortCheck);
        set(CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(transfer.abort));
    }
    switch (transfer.method) {
        case SCurlTransfer::EMethod::kGet:
            if (!transfer.body.empty()) {
                // A GET may carry a body; it stays a GET.
                set(CURLOPT_POSTFIELDS, transfer.body.data());
                set(CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.body.size()));
                set(CURLOPT_CUSTOMREQUEST, "GET");
            }
            break;
        case SCurlTransfer::EMethod::kPost:
            set(CURLOPT_POST, 1L);
            break;
        case SCurlTransfer::EMethod::kPut:
            set(CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case SCurlTransfer::EMethod::kDelete:
            set(CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }
    if (hasBody) {
        set(CURLOPT_POSTFIELDS, transfer.body.empty() ? "" : transfer.body.data());
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.body.size()));
    }
    set(CURLOPT_FOLLOWLOCATION, transfer.followRedirects ? 1L : 0L);
    return code;
}

}  // namespace

SCurlResult PerformCurlTransfer(const SCurlTransfer& transfer) {
    InitCurlOnce();
    SCurlResult result;
    std::unique_ptr<CURL, SCurlDeleter> handle(curl_easy_init());
    if (!handle) {
        result.error = "cannot open a transfer";
        return result;
    }
    std::unique_ptr<curl_slist, SListDeleter> headers;
    for (const std::string& line : transfer.headers) {
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next == nullptr) {
            result.error = "out of memory";
            return result;
        }
        (void)headers.release();
        headers.reset(next);
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURLcode code = ConfigureTransfer(handle.get(), transfer, headers.get(), errorBuffer, result);
    if (code == CURLE_OK) code = curl_easy_perform(handle.get());
    long status = -1;
    if (code == CURLE_OK) code = curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK) {
        result.completed = true;
        result.code = status;
    } else {
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    // The cookie jar is written when the handle is cleaned up.
    handle.reset();
    return result;
}

bool DecodeCertificatePin(const std::string& text, std::vector<uint8_t>& pin) {
    pin.clear();
    std::vector<uint8_t> bytes;
    int nibbles = 0;
    uint8_t current = 0;
    for (const char c : text) {
        if (c == ':' || c == ' ' || c == '-') continue;
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) return false;
        current = static_cast<uint8_t>((current << 4) | value);
        if (++nibbles % 2 == 0) {
            bytes.push_back(current);
            current = 0;
        }
    }
    if (nibbles != 40) return false;
    pin = std::move(bytes);
    return true;
}

bool SplitUrlHost(const std::string& url, std::string& scheme, std::string& host) {
    InitCurlOnce();
    std::unique_ptr<CURLU, SUrlDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* part = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return false;
    scheme = part;
    curl_free(part);
    part = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return false;
    host = part;
    curl_free(part);
    return true;
}
