/*
 * Checks how a screen size, a device class and a machine name become a preset, a design size and
 * pixel ratios, and how a started kernel keeps that result together with its list of layout files.
 * The first tests call ComputeScreenLayout and DeviceClassForMachine directly. The KernelTest
 * cases start a kernel and compare what GetScreen and GetLayoutFiles return.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SScreenLayout.h"
#include "kernel/KernelTestSupport.h"

namespace {

// One screen and the layout expected for it. The ratios are screen pixels per design unit: 2048
// pixels over a design width of 1365 give about 1.5004, and 1536 over 1024 give 1.5.
struct SLayoutCase {
    const char* label;
    int width;
    int height;
    int deviceClass;
    const char* machine;
    int preset;
    int designWidth;
    int designHeight;
    int sizeWidth;
    int sizeHeight;
    float ratioX;
    float ratioY;
    bool scaled;
};

// In the phone rows the size is twice the design, as 845 x 390 gives 1690 x 780; in the tablet
// rows the two are equal. The ratio still comes from the real screen: 2532 / 844 = 3, not 1688 /
// 844 = 2.
const SLayoutCase kCases[] = {
    {"tablet 2048x1536", 2048, 1536, 2, "iPad8,1", 2, 1365, 1024, 1365, 1024, 2048.0f / 1365.0f, 1.5f, true},
    {"phone 1334x750", 1334, 750, 0, "iPhone9,1", 0, 667, 375, 1334, 750, 2.0f, 2.0f, false},
    // W / g = 1330 is below 1334: the design becomes 667 x 375, and the fill
    // rule does not apply to a screen narrower than 1334.
    {"phone 1136x640", 1136, 640, 0, "iPhone6,1", 0, 667, 375, 1334, 750, 1136.0f / 667.0f, 640.0f / 375.0f,
     true},
    {"iPhone15,2 takes preset 5", 2556, 1179, 1, "iPhone15,2", 5, 845, 390, 1690, 780, 2556.0f / 845.0f,
     1179.0f / 390.0f, true},
    {"iPhone14,7 keeps the host's class", 2532, 1170, 1, "iPhone14,7", 1, 844, 390, 1688, 780, 3.0f, 3.0f,
     true},
    {"a machine that is no iPhone keeps the class", 1334, 750, 0, "x86_64", 0, 667, 375, 1334, 750, 2.0f,
     2.0f, false},
    // The tablet design would be larger than the screen: the screen is filled.
    {"1600x900 tablet class is filled", 1600, 900, 2, nullptr, 2, 1600, 900, 1600, 900, 1.0f, 1.0f, true},
};

TEST(ScreenLayoutTest, PresetTable) {
    for (const SLayoutCase& c : kCases) {
        SCOPED_TRACE(c.label);
        const SScreenLayout layout = ComputeScreenLayout(c.width, c.height, c.deviceClass, c.machine);
        EXPECT_EQ(layout.preset, c.preset);
        EXPECT_EQ(layout.designWidth, c.designWidth);
        EXPECT_EQ(layout.designHeight, c.designHeight);
        EXPECT_EQ(layout.sizeWidth, c.sizeWidth);
        EXPECT_EQ(layout.sizeHeight, c.sizeHeight);
        // The expected ratios are rounded float quotients, so they are compared within a
        // tolerance, while the whole-number sizes above must match exactly.
        EXPECT_NEAR(layout.pixelRatioX, c.ratioX, 1e-4);
        EXPECT_NEAR(layout.pixelRatioY, c.ratioY, 1e-4);
        EXPECT_EQ(layout.scaled, c.scaled);
        // Indexed by the expected preset, not the returned one, so the insets must come from the
        // right row of kScreenPresets.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(layout.insets[i], kScreenPresets[c.preset].insets[i]);
        // A deviceScale of 0.5 gives an inverseScale of 1, and a deviceScale of 1 gives 0.5.
        EXPECT_FLOAT_EQ(layout.inverseScale, 0.5f / layout.deviceScale);
    }
}

TEST(ScreenLayoutTest, PhonePresetsUseHalfScale) {
    // Indexed by preset: 0, 1 and 5 have half scale, while 2, 3 and 4 have full scale and count as
    // tablets.
    const float expected[kScreenPresetCount] = {0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f};
    for (int preset = 0; preset < kScreenPresetCount; ++preset) {
        // With no machine name the device class passes through unchanged, so the loop variable
        // selects the preset directly.
        const SScreenLayout layout = ComputeScreenLayout(2048, 1536, preset, nullptr);
        EXPECT_EQ(layout.preset, preset);
        EXPECT_FLOAT_EQ(layout.deviceScale, expected[preset]) << preset;
        EXPECT_EQ(layout.tablet, expected[preset] == 1.0f) << preset;
    }
}

TEST(ScreenLayoutTest, MachineIdentifiers) {
    // The number after "iPhone" decides: 15 and 16 turn the class into 5, with or without a comma
    // part, while 14 keeps the class passed in. A bare "iPhone", an iPad with the same 15 and a
    // null name keep it too.
    EXPECT_EQ(DeviceClassForMachine("iPhone15,2", 1), 5);
    EXPECT_EQ(DeviceClassForMachine("iPhone16", 0), 5);
    EXPECT_EQ(DeviceClassForMachine("iPhone14,7", 1), 1);
    EXPECT_EQ(DeviceClassForMachine("iPhone", 0), 0);
    EXPECT_EQ(DeviceClassForMachine("iPad15,2", 2), 2);
    EXPECT_EQ(DeviceClassForMachine(nullptr, 3), 3);
}

TEST(ScreenLayoutTest, UnusableInputFallsBack) {
    const SScreenLayout unknownClass = ComputeScreenLayout(1334, 750, 9, nullptr);
    EXPECT_EQ(unknownClass.preset, 0);
    // A screen without any area still gets the 667 x 375 phone design instead of a design size of
    // zero.
    const SScreenLayout empty = ComputeScreenLayout(0, 0, 0, nullptr);
    EXPECT_EQ(empty.designWidth, 667);
    EXPECT_EQ(empty.designHeight, 375);
}

// The layout files come from the bundle's list: entries with a folder or
// another extension are skipped; without a list only the main file is read.
TEST_F(KernelTest, StartStoresTheLayoutAndTheBundlesLayoutFiles) {
    struct SCase {
        const char* label;
        const char* list;  // null: the bundle has no list
        std::vector<std::string> files;
    };
    // The first list mixes "\n" and "\r\n" and has no newline after its last entry; the carriage
    // return must not end up in a name. The second one also holds an empty line, which yields no
    // entry.
    const SCase cases[] = {
        {"every listed file in order", "layout.xml\nlayout_new.xml\r\nlayout_front.xml",
         {"layout.xml", "layout_new.xml", "layout_front.xml"}},
        {"unsafe or foreign entries skipped", "../escape.xml\nsub/a.xml\nnotes.txt\n\nlayout.xml\n",
         {"layout.xml"}},
        {"no list", nullptr, {"layout.xml"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path bundle = m_dir / "bundle";
        // Removes the list written by the previous case; otherwise the "no list" case would still
        // find one.
        std::filesystem::remove_all(bundle);
        std::filesystem::create_directories(bundle / "layout");
        // The temporary stream closes at the end of this statement, so the list is on disk before
        // Start runs.
        if (c.list != nullptr) std::ofstream(bundle / "layout" / "layouts.txt") << c.list;
        knFileUtilsLinux::SetBundleRoot(bundle.string());
        FakeAll();
        MakeKernel()->Start(2048, 1536, 0, 2, nullptr, "iPad8,1");
        EXPECT_EQ(m_kernel->GetScreen().designWidth, 1365);
        EXPECT_EQ(m_kernel->GetScreen().preset, 2);
        EXPECT_EQ(m_kernel->GetLayoutFiles(), c.files);
        m_kernel->Shutdown();
        // Emptied after the shutdown, so that FakeAll registers the next round's entities afresh.
        CEntityFactory::GetInstance().Clear();
        knFileUtilsLinux::SetBundleRoot("");
    }
}

TEST_F(KernelTest, ExtraLayoutFileReplacesTheList) {
    FakeAll();
    // The fifth argument names a layout file, which becomes the sole entry of the list.
    MakeKernel()->Start(1334, 750, 0, 0, "layout_test.xml", nullptr);
    EXPECT_EQ(m_kernel->GetLayoutFiles(), std::vector<std::string>{"layout_test.xml"});
}

}  // namespace
