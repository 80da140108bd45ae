// Table loading: CDataSystem::Init over the sealed demo set and over a
// generated set of about 5 MB, each against the bare work on the same 90
// files (open, fstat, read, close; AES-256-CBC and MD5 with the cipher and
// digest fetched once and one context each reused; RapidJSON and rapidxml
// parses), the two run in alternating order; and GetTroopSetting per call.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <rapidxml/rapidxml.hpp>
#include <string>
#include <vector>

#include "SealedBundle.h"
#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "defs/CBehaviorTreeDefinitions.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CGuidanceDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"
#include "file/knFileUtilsLinux.h"
#include "json/JsonUtils.h"
#include "knBuildSettings.h"

namespace {

// Times table loading and troop lookups. InitVsRaw points the process-wide bundle root at a set,
// then lets CDataSystem::Init and CRawLoader::Load take turns over the same files, summing each
// side's time with its own clock. The generated set is built once and kept for later calls, while
// CTroopLevels seals and loads a single table for the two lookup benchmarks. The root is shared
// state, so each benchmark sets it before it loads anything. This constant is the row count of
// each generated table.
constexpr int kGeneratedRows = 1000;

// The logical names of every file Init reads: the XML definitions and the tables.
std::vector<std::string> DataFileNames() {
    std::vector<std::string> names = {
        CStrategyDefinitions::kFileName, CBehaviorTreeDefinitions::kFileName, CSkeletonDefinitions::kFileName,
        CGuidanceDefinitions::kFileName, CIconDefinitions::kFileName,         CBuffDefinitions::kFileName,
        CMovieDefinitions::kFileName,    CRiverDefinitions::kFileName,        CPolyMapDefinitions::kFileName};
    // Each table name is wrapped into its logical path, so "TroopLevel" becomes
    // "json/TroopLevelSettings.json".
    for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
        names.push_back(std::string("json/") + table.name + "Settings.json");
    }
    return names;
}

// A bundle folder of sealed tables made for the run.
class CGeneratedBundle {
    CSealedBundle m_bundle{"mf_bench_data"};

public:
    // Sum of the plain JSON sizes handed to Write, before sealing; files brought in by Copy are
    // not counted.
    size_t bytes = 0;

    std::string Root() const { return m_bundle.GetRoot().string(); }

    void Write(const std::string& table, const std::string& json) {
        m_bundle.WriteTable(table, json);
        bytes += json.size();
    }
    // Passes on a file that is already sealed byte for byte, without opening or sealing it again.
    // Only the file name is kept, not its folders.
    void Copy(const std::filesystem::path& sealed) {
        std::ifstream in(sealed, std::ios::binary);
        m_bundle.WriteRaw(sealed.filename().string(),
                          std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    }
};

// Rows of about 60 bytes with members most tables know; TroopLevel rows come ten
// levels to a troop, each troop with a block of Ids of its own.
std::string GeneratedRows(const std::string& table, int rows) {
    // Row 23 of TroopLevel gets Id 203, TroopId 2 and Level 3. Row 23 of another table gets Id
    // 10023, Type 2, BaseId 10020 and RewardNums [1, 23].
    std::string json = "[";
    for (int i = 0; i < rows; ++i) {
        const int id = 10000 + i;
        // The separator goes before each row but the first, so there is no trailing comma and zero
        // rows give "[]".
        if (i > 0) json += ",\n";
        if (table == "TroopLevel") {
            json += "{\"Id\": " + std::to_string((i / 10) * 100 + i % 10) +
                    ", \"TroopId\": " + std::to_string(i / 10) + ", \"Level\": " + std::to_string(i % 10) +
                    ", \"UpCostNums\": [2, 50]}";
        } else {
            // Subtracting i % 5 gives five neighbouring rows one BaseId: rows 20 to 24 all get
            // 10020.
            json += "{\"Id\": " + std::to_string(id) + ", \"Type\": " + std::to_string(i % 7) +
                    ", \"BaseId\": " + std::to_string(id - i % 5) + ", \"RewardNums\": [1, " +
                    std::to_string(i % 90) + "]}";
        }
    }
    return json + "]";
}

void UseBundle(const std::string& root) {
    // Drops the shared instance before the root changes, so that one made for an earlier benchmark
    // does not live on with the old root.
    knFileUtils::DestroyInstance();
    knFileUtilsLinux::SetBundleRoot(root);
}

// The demo set of the build: bench/ sits beside res/.
std::string DemoRoot() { return knFileUtilsLinux::GetExecutableDir() + "/.."; }

CGeneratedBundle& Generated() {
    // Built on the first call and never deleted. The library may call a benchmark function several
    // times while it settles on an iteration count, and those calls then share one set.
    static CGeneratedBundle* bundle = [] {
        // BM_InitVsRawGenerated sets no log level itself; it relies on this call, which runs
        // before its first Init.
        kn::SetLogLevel(kn::LogLevel::Error);
        auto* made = new CGeneratedBundle();
        for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
            made->Write(table.name, GeneratedRows(table.name, kGeneratedRows));
        }
        // The demo's definitions, so that the set has all of Init's files.
        for (const std::string& name : DataFileNames()) {
            // Runs over the same name list as Init's files but takes only the XML ones, because
            // the tables were generated just above. A definition the demo lacks is passed over.
            const std::filesystem::path path = DemoRoot() + "/res/" + DataFilePath(name.c_str());
            if (path.extension() == ".xml" && std::filesystem::exists(path)) made->Copy(path);
        }
        return made;
    }();
    return *bundle;
}

// The bare work on the files Init reads, with nothing of the project's own
// between the calls: the paths are found before the clock starts.
class CRawLoader {
    struct SFile {
        std::string path;
        // Chooses the parser in LoadOne: rapidxml when true, RapidJSON when false.
        bool xml = false;
    };
    std::vector<SFile> m_files;
    // Fetched once, since in OpenSSL 3 the older EVP_aes_256_cbc() style makes the library look
    // the algorithm up again at each init. This object owns the four OpenSSL handles, which is why
    // copying is deleted below.
    EVP_CIPHER* m_cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_MD* m_md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_CIPHER_CTX* m_cipherCtx = EVP_CIPHER_CTX_new();
    EVP_MD_CTX* m_mdCtx = EVP_MD_CTX_new();
    // Both buffers are reused from file to file and keep their capacity, so after the largest file
    // has passed through them they need no further allocation.
    std::vector<unsigned char> m_bytes;
    std::vector<char> m_plain;

public:
    explicit CRawLoader(const std::string& root) {
        for (const std::string& name : DataFileNames()) {
            const std::string mapped = DataFilePath(name.c_str());
            // The path under res/ is tried first and the one directly under the root second; the
            // first regular file wins. A name found in neither place is left out, which also
            // lowers GetFileCount.
            for (const std::string& path : {root + "/res/" + mapped, root + "/" + mapped}) {
                if (!std::filesystem::is_regular_file(path)) continue;
                m_files.push_back({path, name.ends_with(".xml")});
                break;
            }
        }
    }
    ~CRawLoader() {
        // OpenSSL's free functions accept null, so a failed fetch or allocation needs no check
        // here.
        EVP_CIPHER_CTX_free(m_cipherCtx);
        EVP_MD_CTX_free(m_mdCtx);
        EVP_CIPHER_free(m_cipher);
        EVP_MD_free(m_md);
    }
    CRawLoader(const CRawLoader&) = delete;
    CRawLoader& operator=(const CRawLoader&) = delete;

    size_t GetFileCount() const { return m_files.size(); }

    // Returns how many files read, opened and parsed.
    size_t Load() {
        size_t loaded = 0;
        // A file that fails does not end the pass; it is just not counted.
        for (const SFile& file : m_files) loaded += LoadOne(file) ? 1 : 0;
        benchmark::DoNotOptimize(loaded);
        return loaded;
    }

private:
    bool Read(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0;
        // The size from fstat sets the buffer, and one read call must fill it exactly. A shorter
        // count makes the file fail, and the descriptor is closed on either outcome.
        if (ok) {
            m_bytes.resize(static_cast<size_t>(info.st_size));
            ok = ::read(fd, m_bytes.data(), m_bytes.size()) == static_cast<ssize_t>(m_bytes.size());
        }
        ::close(fd);
        return ok;
    }

    // Decrypts m_bytes into m_plain and checks the result. A sealed file is a 20-byte head, whose
    // first 16 bytes are the MD5 digest, followed by the AES-256-CBC ciphertext.
    bool Open() {
        constexpr size_t kHead = 20;
        // Padded CBC output has at least one 16-byte block, so anything under 36 bytes cannot be a
        // sealed file. The check also keeps the subtraction below from wrapping round.
        if (m_bytes.size() < kHead + 16) return false;
        const auto* key = reinterpret_cast<const unsigned char*>(kn::build::kDataKey);
        const auto* iv = reinterpret_cast<const unsigned char*>(kn::build::kDataIv);
        const int cipherLength = static_cast<int>(m_bytes.size() - kHead);
        // The extra room covers the block that an update may write beyond its input length, and
        // the closing zero. A 52-byte file has 32 bytes of ciphertext and gets a 68-byte buffer.
        m_plain.resize(m_bytes.size() + 16);
        auto* out = reinterpret_cast<unsigned char*>(m_plain.data());
        int updated = 0;
        int finished = 0;
        // The update holds back the last block until the final call has checked its padding, so
        // the final call writes at out + updated. For 32 bytes of ciphertext the update gives 16
        // bytes and the final call 0 to 15 more.
        if (EVP_DecryptInit_ex(m_cipherCtx, m_cipher, nullptr, key, iv) != 1 ||
            EVP_DecryptUpdate(m_cipherCtx, out, &updated, m_bytes.data() + kHead, cipherLength) != 1 ||
            EVP_DecryptFinal_ex(m_cipherCtx, out + updated, &finished) != 1) {
            return false;
        }
        const size_t length = static_cast<size_t>(updated + finished);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        // The digest covers the plaintext first and the constant second; the other order would
        // give a different value.
        if (EVP_DigestInit_ex(m_mdCtx, m_md, nullptr) != 1 || EVP_DigestUpdate(m_mdCtx, out, length) != 1 ||
            EVP_DigestUpdate(m_mdCtx, kn::build::kDataDigestConstant,
                             sizeof(kn::build::kDataDigestConstant)) != 1 ||
            EVP_DigestFinal_ex(m_mdCtx, digest, &digestLength) != 1) {
            return false;
        }
        // Both parsers read up to a zero byte. It is written after the plaintext and outside the
        // digested length.
        m_plain[length] = 0;
        // Compares the 16 bytes of an MD5 digest with the start of the head; the head's last four
        // bytes are not looked at here.
        return CRYPTO_memcmp(digest, m_bytes.data(), 16) == 0;
    }

    bool LoadOne(const SFile& file) {
        if (!Read(file.path) || !Open()) return false;
        if (file.xml) {
            // rapidxml edits the text in place and its nodes point into m_plain, so the document
            // must not outlive this call: the next file overwrites the buffer.
            rapidxml::xml_document<> document;
            try {
                document.parse<rapidxml::parse_default>(m_plain.data());
            } catch (const std::exception&) {
                return false;
            }
            return document.first_node() != nullptr;
        }
        rapidjson::Document document;
        // The iterative parser keeps its state on a heap stack, so deeply nested JSON does not use
        // up the call stack.
        document.Parse<rapidjson::kParseIterativeFlag>(m_plain.data());
        return !document.HasParseError();
    }
};

void InitVsRaw(benchmark::State& state, const std::string& root) {
    UseBundle(root);
    // Finds its files here, so the path checks fall outside both clocks.
    CRawLoader raw(root);
    using Clock = std::chrono::steady_clock;
    Clock::duration initTime{}, rawTime{};
    // Whichever side goes first can warm the file cache for the other. The flag flips each round:
    // Init leads in the first, the raw work in the second.
    bool rawFirst = false;
    const auto timeInit = [&](CDataSystem& data) {
        const auto start = Clock::now();
        data.Init(nullptr);
        initTime += Clock::now() - start;
    };
    const auto timeRaw = [&] {
        const auto start = Clock::now();
        raw.Load();
        rawTime += Clock::now() - start;
    };
    // The library's own time column covers Init and the raw work together; only the counters below
    // tell them apart.
    for (auto _ : state) {
        // A fresh object each round, so Init starts with no tables loaded.
        CDataSystem data;
        if (rawFirst) timeRaw();
        timeInit(data);
        if (!rawFirst) timeRaw();
        rawFirst = !rawFirst;
        // Unloading the tables is kept out of the library's time, and the two clocks do not cover
        // it either.
        state.PauseTiming();
        data.Exit(nullptr);
        state.ResumeTiming();
    }
    // Init's speed as a share of the bare work's: raw time over Init time.
    const double speed = initTime.count() > 0
                             ? static_cast<double>(rawTime.count()) / static_cast<double>(initTime.count())
                             : 0;
    const double iterations = static_cast<double>(state.iterations());
    // Counts the files the raw loader found on disk, which can be fewer than the names listed.
    state.counters["files"] = static_cast<double>(raw.GetFileCount());
    state.counters["init_ms"] = std::chrono::duration<double, std::milli>(initTime).count() / iterations;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / iterations;
    // Higher is better: 30 ms of raw work against 40 ms of Init gives 0.75, and 1.00 would mean
    // that Init costs no more than the bare work.
    state.counters["speed_of_raw"] = speed;
    char label[80];
    std::snprintf(label, sizeof(label), "init speed=%.2f of raw (goal >= 0.60)", speed);
    state.SetLabel(label);
}

void BM_InitVsRawDemo(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    InitVsRaw(state, DemoRoot());
}
BENCHMARK(BM_InitVsRawDemo)->Unit(benchmark::kMillisecond);

void BM_InitVsRawGenerated(benchmark::State& state) {
    CGeneratedBundle& bundle = Generated();
    InitVsRaw(state, bundle.Root());
    state.counters["plain_mb"] = static_cast<double>(bundle.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_InitVsRawGenerated)->Unit(benchmark::kMillisecond);

// A TroopLevel table of the given row count (ten levels to a troop) with random queries.
class CTroopLevels {
    // Declared before data and so destroyed after it, which keeps the sealed files in place for as
    // long as the table system exists.
    CGeneratedBundle m_bundle;

public:
    CDataSystem data;
    int troops = 0;

    // Needs at least 10 rows: with fewer, troops is 0 and the queries would take a remainder by
    // zero.
    explicit CTroopLevels(int rows) : troops(rows / 10) {
        m_bundle.Write("TroopLevel", GeneratedRows("TroopLevel", rows));
        UseBundle(m_bundle.Root());
        data.LoadTable<STroopLevelTable>();
    }
    ~CTroopLevels() { data.Exit(nullptr); }
};

void BM_GetTroopSetting(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CTroopLevels levels(static_cast<int>(state.range(0)));
    // The fixed seed gives the same queries in each run. They are drawn before the loop, so the
    // random generator is not timed.
    std::mt19937 random(3);
    std::vector<std::pair<int, int>> queries(4096);
    for (auto& query : queries) {
        // Levels 0 to 34 are asked for while a troop has rows for 0 to 9 only, so about 25 queries
        // in 35 name a level beyond the troop's last row.
        query = {static_cast<int>(random() % static_cast<unsigned>(levels.troops)),
                 static_cast<int>(random() % 35)};
    }
    size_t next = 0;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the index like a remainder but without a
        // division.
        const auto& [troop, level] = queries[next++ & 4095];
        benchmark::DoNotOptimize(levels.data.GetTroopSetting(troop, level));
    }
}
BENCHMARK(BM_GetTroopSetting)->Arg(1000)->Arg(10000);

// What one call costs as a scan of the Id map, for comparison with the index.
void BM_GetTroopSettingByScan(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CTroopLevels levels(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    size_t next = 0;
    std::vector<std::pair<int, int>> queries(4096);
    for (auto& query : queries) {
        query = {static_cast<int>(random() % static_cast<unsigned>(levels.troops)),
                 static_cast<int>(random() % 31)};
    }
    for (auto _ : state) {
        const auto& [troop, level] = queries[next++ & 4095];
        const STroopLevelSetting* found = nullptr;
        const STroopLevelSetting* top = nullptr;
        // An exact level ends the scan early, while a level without a row walks the whole map,
        // keeping the troop's highest row as it goes. For troop 2 and level 12 it ends with the
        // row of level 9.
        for (const auto& [id, row] : levels.data.GetTroopLevelTable().Map) {
            if (row->TroopId != troop) continue;
            if (row->Level == level) {
                found = row;
                break;
            }
            if (top == nullptr || row->Level > top->Level) top = row;
        }
        benchmark::DoNotOptimize(found != nullptr ? found : top);
    }
}
BENCHMARK(BM_GetTroopSettingByScan)->Arg(1000)->Arg(10000);

}  // namespace
