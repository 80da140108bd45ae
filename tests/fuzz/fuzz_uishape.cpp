// The buttons' hit masks from arbitrary bytes: the first two bytes give the
// length of "uishape.xml" (the mask names and sizes), the rest is
// "uishape.shp" (the masks). Both are read from a bundle of the run's own as
// the GUI reads them, and every mask is hit-tested across and past its edges.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/knShapeRes.h"

namespace {

std::string g_res;

void Put(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream(g_res + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    char pattern[] = "/tmp/mf_fuzz_uishape_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    const std::string root = pattern;
    g_res = root + "/res";
    if (::mkdir(g_res.c_str(), 0700) != 0) std::abort();
    knFileUtilsLinux::SetBundleRoot(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t xmlSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (xmlSize > size) xmlSize = size;
    Put("uishape.xml", data, xmlSize);
    Put("uishape.shp", data + xmlSize, size - xmlSize);
    // A registry of this input's own: nothing is shared with the next.
    knShapeRes::Registry registry;
    const knRefPtr<knShapeRes> shapes = knShapeRes::Acquire(registry, "uishape");
    if (!shapes) return 0;
    for (const char* name : {"ui_btn_round", "", "a"}) {
        const knShapeRes::Shape* shape = shapes->GetShape(name);
        if (shape == nullptr) continue;
        if (shape->width < 0 || shape->height < 0) __builtin_trap();
        const int right = (shape->width + 1) << knShapeRes::kCellShift;
        const int bottom = (shape->height + 1) << knShapeRes::kCellShift;
        for (int y = -1; y <= bottom; y += 3) {
            for (int x = -1; x <= right; x += 3) knShapeRes::HitTest(shape, x, y);
        }
    }
    return 0;
}
