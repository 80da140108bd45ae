/*
 * Runs blocking https transfers through libcurl functions that are looked up at run time. Curl()
 * opens the library once and gives out one shared table of pointers, whose ready flag has to be
 * tested before a pointer is called. PerformCurlTransfer checks the address, builds the header
 * list, lets ConfigureTransfer set the options and then performs the transfer, while callbacks
 * fill the result through capped buffers. The URL helpers use the same table, so they answer false
 * when the library cannot be used.
 */
#include "CurlTransfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "base/knSharedLibrary.h"

namespace {

// libcurl is opened at the first transfer, not linked: it and the libraries
// it needs would otherwise be loaded and bound at every start of the game,
// before its first frame, though no transfer runs until later.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The pointer types come from curl's own declarations through decltype, which gives type checking
// without creating a link dependency. ready turns true only after every name is bound and the
// global initialisation has succeeded.
struct SCurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_free) freeText = nullptr;
    bool ready = false;
};

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
    return knSharedLibrary::Bind("Network", library, name, function);
}

SCurlApi OpenCurl() {
    SCurlApi api;
    void* library = knSharedLibrary::Open("Network", kCurlLibrary);
    if (library == nullptr) return api;
    // The chain stops at the first name that cannot be bound and leaves the later pointers null,
    // which is why a partly filled table is returned with ready still false.
    const bool bound =
        Bind(library, "curl_global_init", api.globalInit) && Bind(library, "curl_easy_init", api.easyInit) &&
        Bind(library, "curl_easy_setopt", api.easySetopt) &&
        Bind(library, "curl_easy_perform", api.easyPerform) &&
        Bind(library, "curl_easy_getinfo", api.easyGetinfo) &&
        Bind(library, "curl_easy_strerror", api.easyStrerror) &&
        Bind(library, "curl_easy_cleanup", api.easyCleanup) &&
        Bind(library, "curl_slist_append", api.slistAppend) &&
        Bind(library, "curl_slist_free_all", api.slistFreeAll) && Bind(library, "curl_url", api.url) &&
        Bind(library, "curl_url_set", api.urlSet) && Bind(library, "curl_url_get", api.urlGet) &&
        Bind(library, "curl_url_cleanup", api.urlCleanup) && Bind(library, "curl_free", api.freeText);
    if (!bound) {
        KN_LOG_ERROR("Network: %s lacks a function the transfers use", kCurlLibrary);
        return api;
    }
    // Kept open for the rest of the process.
    api.ready = api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!api.ready) KN_LOG_ERROR("Network: libcurl did not initialise");
    return api;
}

// Opened once, on whichever thread first needs it.
const SCurlApi& Curl() {
    // C++ initialises a local static once, and other threads wait for it. A failed opening is kept
    // too, so it is not tried again in this process.
    static const SCurlApi api = OpenCurl();
    return api;
}

// unique_ptr calls its deleter only for a non-null pointer, so the table is used here only for a
// handle that the same table created.
struct SCurlDeleter {
    void operator()(CURL* handle) const { Curl().easyCleanup(handle); }
};
struct SListDeleter {
    void operator()(curl_slist* list) const { Curl().slistFreeAll(list); }
};
struct SUrlDeleter {
    void operator()(CURLU* url) const { Curl().urlCleanup(url); }
};

// A reply buffer with its cap; past the cap the transfer stops.
struct SCappedBuffer {
    // Borrowed: points at a string of the SCurlResult being filled, which has to outlive the
    // transfer.
    std::string* bytes = nullptr;
    size_t cap = 0;
    // Tells a reply that passed the cap from other write errors when the error text is chosen.
    bool over = false;
};

size_t AppendBytes(char* data, size_t size, size_t count, void* target) {
    auto* buffer = static_cast<SCappedBuffer*>(target);
    const size_t length = size * count;
    // Compares with the room left instead of adding, so no sum can overflow. With a cap of 100 and
    // 90 bytes stored, 10 more fit and 11 are refused. The min keeps the room at zero, not wrapped
    // around, should the string already be longer than the cap.
    if (length > buffer->cap - std::min(buffer->cap, buffer->bytes->size())) {
        buffer->over = true;
        // Less than given: libcurl ends the transfer with a write error.
        return 0;
    }
    buffer->bytes->append(data, length);
    return length;
}

// libcurl calls this during the transfer; a non-zero return ends it with an error.
int AbortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(flag);
    return abort != nullptr && abort->load() ? 1 : 0;
}

// The normal chain check first, then the leaf's SHA-1 against the pin.
int VerifyCertificatePin(X509_STORE_CTX* store, void* arg) {
    // This callback takes the place of OpenSSL's own verification, so the chain has to be verified
    // here; without this call the pin would be the only check.
    if (X509_verify_cert(store) != 1) return 0;
    const auto* pin = static_cast<const std::vector<uint8_t>*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (leaf == nullptr || X509_digest(leaf, EVP_sha1(), digest, &length) != 1) return 0;
    // Lengths are compared first so that memcmp cannot read past the pin. A SHA-1 digest has 20
    // bytes, so a pin of another length fails.
    if (length != pin->size() || std::memcmp(digest, pin->data(), length) != 0) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 1;
}

// libcurl calls this with the SSL context before the handshake. The pin is passed on as a bare
// pointer into the caller's SCurlTransfer, which has to stay alive until the transfer ends.
CURLcode SslContextInstallPin(CURL*, void* context, void* pin) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), VerifyCertificatePin, pin);
    return CURLE_OK;
}

// Stops at the first option that fails.
CURLcode ConfigureTransfer(CURL* handle, const SCurlTransfer& transfer, curl_slist* headers,
                           char* errorBuffer, SCappedBuffer& body, SCappedBuffer& head) {
    const bool hasBody =
        transfer.method == SCurlTransfer::EMethod::kPost || transfer.method == SCurlTransfer::EMethod::kPut;
    const std::vector<uint8_t>* pin = &transfer.pin;
    CURLcode code = CURLE_OK;
    // After a failure the later calls do nothing, so code keeps the first error. curl_easy_setopt
    // is variadic and converts nothing, so each value must already have the type its option
    // expects, hence 1L and the curl_off_t cast.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = Curl().easySetopt(handle, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_TIMEOUT, transfer.totalTimeout);
    set(CURLOPT_CONNECTTIMEOUT, transfer.connectTimeout);
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer.caFile.empty()) set(CURLOPT_CAINFO, transfer.caFile.c_str());
    if (!transfer.pin.empty()) {
        set(CURLOPT_SSL_CTX_FUNCTION, SslContextInstallPin);
        set(CURLOPT_SSL_CTX_DATA, const_cast<std::vector<uint8_t>*>(pin));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    if (headers != nullptr) set(CURLOPT_HTTPHEADER, headers);
    // The same file is read for cookies at the start and written back at cleanup.
    if (!transfer.cookieFile.empty()) {
        set(CURLOPT_COOKIEFILE, transfer.cookieFile.c_str());
        set(CURLOPT_COOKIEJAR, transfer.cookieFile.c_str());
    }
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, AppendBytes);
    set(CURLOPT_WRITEDATA, &body);
    set(CURLOPT_HEADERFUNCTION, AppendBytes);
    set(CURLOPT_HEADERDATA, &head);
    // Progress calls are off by default; without NOPROGRESS set to 0, AbortCheck would not be
    // called.
    if (transfer.abort != nullptr) {
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, AbortCheck);
        set(CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(transfer.abort));
    }
    switch (transfer.method) {
        case SCurlTransfer::EMethod::kGet:
            // Setting POSTFIELDS turns the request into a POST, so the method name has to be put
            // back afterwards.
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
    // libcurl keeps the POSTFIELDS pointer without copying the bytes, so the body must not change
    // until the transfer is over. An empty body is given as "" with size 0, since a null pointer
    // would make libcurl ask a read callback for data.
    if (hasBody) {
        set(CURLOPT_POSTFIELDS, transfer.body.empty() ? "" : transfer.body.data());
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.body.size()));
    }
    set(CURLOPT_FOLLOWLOCATION, transfer.followRedirects ? 1L : 0L);
    return code;
}

}  // namespace

// Blocks until the transfer ends. An HTTP error status is still a completed transfer: a 404 gives
// completed true and code 404. When completed is false, code stays -1 and error holds the reason.
SCurlResult PerformCurlTransfer(const SCurlTransfer& transfer) {
    const SCurlApi& curl = Curl();
    SCurlResult result;
    if (!curl.ready) {
        result.error = "libcurl cannot be used";
        return result;
    }
    if (!IsHttpsUrl(transfer.url)) {
        result.error = "refused: not an https address";
        return result;
    }
    std::unique_ptr<CURL, SCurlDeleter> handle(curl.easyInit());
    if (!handle) {
        result.error = "cannot open a transfer";
        return result;
    }
    std::unique_ptr<curl_slist, SListDeleter> headers;
    for (const std::string& line : transfer.headers) {
        // On failure the append returns null and leaves the old list alone; headers still owns
        // that list and frees it on return.
        curl_slist* next = curl.slistAppend(headers.get(), line.c_str());
        if (next == nullptr) {
            result.error = "out of memory";
            return result;
        }
        (void)headers.release();
        // The append returns the head of the list, which from the second header on is the pointer
        // already owned. Without the release above, reset would free the very list it was given.
        headers.reset(next);
    }
    // Zeroed so that an empty first character means libcurl wrote no message; the generic text for
    // the code is used then.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SCappedBuffer bodyBuffer{&result.body, transfer.maxBodyBytes};
    SCappedBuffer headBuffer{&result.headers, transfer.maxHeaderBytes};
    CURLcode code =
        ConfigureTransfer(handle.get(), transfer, headers.get(), errorBuffer, bodyBuffer, headBuffer);
    if (code == CURLE_OK) code = curl.easyPerform(handle.get());
    long status = -1;
    if (code == CURLE_OK) code = curl.easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK) {
        result.completed = true;
        result.code = status;
    } else if (bodyBuffer.over || code == CURLE_FILESIZE_EXCEEDED) {
        // Two cases end here: libcurl refused the size the server announced, or AppendBytes
        // counted more bytes than the cap allows.
        result.error = "the reply body is larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else if (headBuffer.over) {
        result.error =
            "the reply headers are larger than " + std::to_string(transfer.maxHeaderBytes) + " bytes";
    } else {
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl.easyStrerror(code);
    }
    if (!result.completed) {
        // Nothing of a refused reply is handed on.
        result.body.clear();
        result.headers.clear();
    }
    // The cookie jar is written when the handle is cleaned up.
    handle.reset();
    return result;
}

bool IsHttpsUrl(const std::string& url) {
    std::string scheme;
    std::string host;
    return SplitUrlHost(url, scheme, host) && scheme == "https";
}

// The query is left out so that its values do not reach the log: "/list?id=5#top" becomes "/list".
// With neither mark present, find_first_of gives npos and the whole text is kept.
std::string UrlForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The digits are collected in a local vector and moved out only on success. An empty pin means "no
// pin" to ConfigureTransfer, so a caller has to look at the return value and not just pass the
// vector on.
bool DecodeCertificatePin(const std::string& text, std::vector<uint8_t>& pin) {
    pin.clear();
    std::vector<uint8_t> bytes;
    int nibbles = 0;
    uint8_t current = 0;
    for (const char c : text) {
        // Separators are skipped wherever they stand, even inside a pair: "A:B" gives the byte
        // 0xAB.
        if (c == ':' || c == ' ' || c == '-') continue;
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) return false;
        // For "3f" current is first 3, then 3 * 16 + 15 = 63, and the second digit completes the
        // byte.
        current = static_cast<uint8_t>((current << 4) | value);
        if (++nibbles % 2 == 0) {
            bytes.push_back(current);
            current = 0;
        }
    }
    // 40 digits make the 20 bytes that VerifyCertificatePin compares; an odd count fails here as
    // well.
    if (nibbles != 40) return false;
    pin = std::move(bytes);
    return true;
}

// The outputs count only when this returns true: scheme may already be overwritten when reading
// the host fails.
bool SplitUrlHost(const std::string& url, std::string& scheme, std::string& host) {
    const SCurlApi& curl = Curl();
    if (!curl.ready) return false;
    std::unique_ptr<CURLU, SUrlDeleter> handle(curl.url());
    if (!handle || curl.urlSet(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* part = nullptr;
    if (curl.urlGet(handle.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return false;
    scheme = part;
    // The text from curl_url_get belongs to the caller, so it is copied first and then released
    // with curl_free.
    curl.freeText(part);
    part = nullptr;
    if (curl.urlGet(handle.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return false;
    host = part;
    curl.freeText(part);
    return true;
}
