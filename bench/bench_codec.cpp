// Reading a sealed data file against the bare OpenSSL work it needs: the
// AES-256-CBC decipher and the MD5 of the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SealedBundle.h"
#include "codec/DataCodec.h"
#include "file/knFileUtils.h"
#include "knBuildSettings.h"

namespace {

// 4 << 20 is 4,194,304 bytes, a whole number of 16-byte AES blocks.
constexpr std::size_t kPlainSize = 4u << 20;
// The file part must match the name under which SealedFile writes its bundle entry, or LoadOnce
// finds nothing to load.
constexpr char kName[] = "json/BenchSettings.json";

// EVP takes unsigned bytes, hence the cast. AES-256-CBC reads 32 bytes of key and 16 of IV through
// these pointers.
const unsigned char* DataKey() { return reinterpret_cast<const unsigned char*>(kn::build::kDataKey); }
const unsigned char* DataIv() { return reinterpret_cast<const unsigned char*>(kn::build::kDataIv); }

// A 4 MiB table in a bundle of its own, sealed once per process.
class SealedFile {
    // Held as a member so that the bundle lives as long as the sealed bytes, which through File()
    // means until the process exits.
    CSealedBundle m_bundle{"mf_bench_codec"};

public:
    std::vector<unsigned char> sealed;

    SealedFile() {
        std::string plain;
        // The last row starts below kPlainSize and may run past it by less than its own length, so
        // 128 spare bytes avoid a reallocation.
        plain.reserve(kPlainSize + 128);
        for (int row = 0; plain.size() < kPlainSize; ++row) {
            // The attack value varies with the row but stays below 1000: row 30 gives 1110 % 1000
            // = 110.
            plain += "{\"Id\": " + std::to_string(row) + ", \"Attack\": " + std::to_string(row * 37 % 1000) +
                     ", \"Name\": \"troop_" + std::to_string(row) + "\"},\n";
        }
        // Cuts the text to the exact size that LoadOnce and RawOnce check for. The last row may be
        // cut in the middle, which does no harm as the text is not parsed here.
        plain.resize(kPlainSize);
        sealed = CSealedBundle::Seal(plain);
        if (sealed.empty()) std::abort();
        m_bundle.WriteRaw("BenchSettings.json", sealed);
        // Touches the singleton during set-up, so its first use does not fall into a timed load.
        knFileUtils::GetInstance();
    }
};

// The local static is built on the first call and shared by the three benchmarks, so the sealing
// is paid for once.
SealedFile& File() {
    static SealedFile file;
    return file;
}

std::size_t LoadOnce() {
    int length = 0;
    // The loader hands over an array that the caller must free, and doing so is part of the
    // measured time.
    std::unique_ptr<char[]> plain(LoadEncryptedDataFile(kName, &length));
    if (!plain || static_cast<std::size_t>(length) != kPlainSize) std::abort();
    benchmark::DoNotOptimize(plain.get());
    return static_cast<std::size_t>(length);
}

// The floor: the same decipher and digest straight through EVP, in memory.
std::size_t RawOnce(const std::vector<unsigned char>& sealed, std::vector<unsigned char>& out) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int updated = 0, finished = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, DataKey(), DataIv());
    // The first 16 bytes hold the MD5 and the cipher text starts at byte 20. The caller gives out
    // 16 bytes more than the sealed size, which leaves room for the block EVP may hold back and
    // for the constant added below.
    EVP_DecryptUpdate(ctx, out.data(), &updated, sealed.data() + 20, static_cast<int>(sealed.size() - 20));
    // Writes what is left of the last block once its padding is removed, so it must go right
    // behind the bytes already written.
    EVP_DecryptFinal_ex(ctx, out.data() + updated, &finished);
    EVP_CIPHER_CTX_free(ctx);
    const std::size_t plain = static_cast<std::size_t>(updated + finished);
    // The digest covers the plain text followed by these four bytes, so they are appended in place
    // before hashing.
    std::memcpy(out.data() + plain, kn::build::kDataDigestConstant, 4);
    unsigned char md[16];
    unsigned int mdLength = 0;
    EVP_Digest(out.data(), plain + 4, md, &mdLength, EVP_md5(), nullptr);
    // A failed decipher shows up here as a wrong length or digest and ends the run, so no time is
    // reported for bad output.
    if (plain != kPlainSize || std::memcmp(md, sealed.data(), 16) != 0) std::abort();
    benchmark::DoNotOptimize(md);
    return plain;
}

void BM_LoadEncryptedDataFile(benchmark::State& state) {
    // Builds the sealed file before the loop; otherwise the first timed load would include making
    // and sealing 4 MiB.
    File();
    for (auto _ : state) LoadOnce();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}
BENCHMARK(BM_LoadEncryptedDataFile)->Unit(benchmark::kMillisecond);

void BM_RawDecryptAndMd5(benchmark::State& state) {
    const std::vector<unsigned char>& sealed = File().sealed;
    // One buffer serves all passes, so its allocation stays out of the raw figure.
    std::vector<unsigned char> out(sealed.size() + 16);
    for (auto _ : state) RawOnce(sealed, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}
BENCHMARK(BM_RawDecryptAndMd5)->Unit(benchmark::kMillisecond);

// Both in turn within one run, so the ratio compares like with like.
// Expected to stay within 1.3.
void BM_LoadToRawRatio(benchmark::State& state) {
    const std::vector<unsigned char>& sealed = File().sealed;
    std::vector<unsigned char> out(sealed.size() + 16);
    using Clock = std::chrono::steady_clock;
    Clock::duration load{}, raw{};
    for (auto _ : state) {
        const auto start = Clock::now();
        LoadOnce();
        // This one reading ends the load and starts the raw pass, so nothing between the two goes
        // uncounted.
        const auto middle = Clock::now();
        RawOnce(sealed, out);
        const auto end = Clock::now();
        load += middle - start;
        raw += end - middle;
    }
    // A ratio of sums over all iterations, not a mean of ratios: 130 ms against 100 ms gives 1.30.
    // A raw sum of zero gives 0 instead of a division by zero.
    const double ratio =
        raw.count() > 0 ? static_cast<double>(load.count()) / static_cast<double>(raw.count()) : 0;
    state.counters["load_to_raw"] = ratio;
    char label[64];
    // The limit is just printed beside the figure; a higher ratio does not fail the run.
    std::snprintf(label, sizeof(label), "load/raw=%.2f (expected <= 1.30)", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_LoadToRawRatio)->Unit(benchmark::kMillisecond);

}  // namespace
