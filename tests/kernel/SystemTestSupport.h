/*
 * Gives system tests a private bundle folder, a recording graphics device and a scripted camera,
 * so drawing can be checked without a GPU. SystemTest installs the folder and the device before a
 * test makes its kernel and takes them out again after the base fixture's teardown. Bundle root,
 * file utilities and graphics device are shared by the whole process, so anything SetUp replaces
 * must be put back. WriteRgbaPng and the bundle writers produce the input files.
 */
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file/knFileUtilsLinux.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "kernel/KernelTestSupport.h"
#include "ports/ICameraEntity.h"

// A plain RGBA PNG of one colour (r | g << 8 | b << 16 | a << 24).
inline void WriteRgbaPng(const std::filesystem::path& path, int width, int height, uint32_t colour) {
    std::filesystem::create_directories(path.parent_path());
    // On a little-endian machine the low byte comes first in memory, which matches
    // PNG_FORMAT_RGBA: 0xFF0000FF is opaque red.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The zero before the pixels turns off conversion to 8 bits, and the one after them stands for
    // a row stride of exactly one image width. ASSERT_NE needs a void function and returns from
    // this one alone, so the caller carries on after a failure.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

// The map camera as the systems see it: a zoom, four ground corners and a
// screen-to-ground mapping that shifts by a fixed offset.
class CFakeCamera : public ICameraEntity {
public:
    // Stays -1 until the first ApplyCamera, so a test can tell "none applied" from camera 0.
    int m_applied = -1;
    std::vector<int> m_applyLog;
    float m_zoom = 1.0f;
    float m_corners[4][2] = {{0, 0}, {1334, 0}, {1334, 750}, {0, 750}};
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void ApplyCamera(int index) override {
        m_applied = index;
        m_applyLog.push_back(index);
    }
    int GetAppliedCamera() const override { return m_applied; }
    void GetCorner(int index, float& x, float& y) const override {
        // The mask keeps the index within the four corners: 4 reads corner 0 again.
        x = m_corners[index & 3][0];
        y = m_corners[index & 3][1];
    }
    float GetZoom() const override { return m_zoom; }
    bool ScreenToWorld(float& x, float& y) const override {
        x += m_offsetX;
        y += m_offsetY;
        return true;
    }
    void SetSmoothing(float /*smoothing*/) override {}
    float GetSmoothing() const override { return 0.1f; }
    // Undoes ScreenToWorld: with m_offsetX at 100, screen x 50 becomes ground x 150 and comes back
    // as 50.
    void WorldToScreen(float& x, float& y) const override {
        x -= m_offsetX;
        y -= m_offsetY;
    }
};

// A kernel whose systems draw on a recording device, over a bundle folder
// of the test's own files.
class SystemTest : public KernelTest {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    std::filesystem::path m_bundle;

    void SetUp() override {
        KernelTest::SetUp();
        m_bundle = m_dir / "bundle";
        std::filesystem::create_directories(m_bundle);
        knFileUtilsLinux::SetBundleRoot(m_bundle.string());
        // Drops an instance left from before the root was changed.
        knFileUtils::DestroyInstance();
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
    }

    void TearDown() override {
        // Runs first, while the recording device is still installed; m_device itself lives as long
        // as the fixture.
        KernelTest::TearDown();
        knGraphics::SetInstance(m_previousDevice);
        knFileUtilsLinux::SetBundleRoot("");
        knFileUtils::DestroyInstance();
    }

    // Registers the fake camera as the entity "Camera" (after FakeAll).
    void FakeCamera() {
        CEntityFactory::GetInstance().Register("Camera", [] { return std::make_unique<CFakeCamera>(); });
    }
    // Null when the kernel's camera is not the fake one, for instance when FakeCamera() was not
    // called.
    CFakeCamera* Camera() const { return dynamic_cast<CFakeCamera*>(m_kernel->GetCamera()); }

    void WriteBundleFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = m_bundle / name;
        // The name may contain folders, such as "layout/a.xml", which are created on the way.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void WriteBundlePng(const std::string& name, int width, int height, uint32_t colour) {
        WriteRgbaPng(m_bundle / name, width, height, colour);
    }
};
