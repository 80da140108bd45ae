/*
 * Holds one process-wide slot for a map's ground file and reads that file with a size limit; the
 * resolution flag decides which file name is used.
 */
#include "controller/GroundPreload.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "file/knFileUtils.h"

namespace {

// A header and a table of a million tiles.
constexpr size_t kMaxGroundFile = 8 + (4u << 20);

// Atomic, so one thread can set it while another builds a file name.
std::atomic<bool> g_highResolution{false};

}  // namespace

SGroundPreload& SGroundPreload::Get() {
    static SGroundPreload slot;
    return slot;
}

void SGroundPreload::Clear() {
    SGroundPreload& slot = Get();
    slot.battle.clear();
    slot.file.clear();
    slot.bytes.clear();
}

std::string SGroundPreload::FileName(int mapId) {
    char name[48];
    std::snprintf(name, sizeof name, IsHighResolution() ? "map%d_hd.bin" : "map%d.bin", mapId);
    return name;
}

void SGroundPreload::SetHighResolution(bool on) { g_highResolution.store(on); }

bool SGroundPreload::IsHighResolution() { return g_highResolution.load(); }

std::vector<uint8_t> SGroundPreload::Read(const std::string& file) {
    int size = 0;
    // Takes ownership of the returned array, which is freed on both returns; the caller gets a
    // copy, or an empty vector on failure.
    std::unique_ptr<unsigned char[]> data(knFileUtils::GetInstance()->ReadBinaryFile(file, &size, kMaxGroundFile));
    if (data == nullptr || size <= 0) return {};
    return std::vector<uint8_t>(data.get(), data.get() + size);
}
