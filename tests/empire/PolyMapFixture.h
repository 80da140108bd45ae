/*
 * Gives a map test a world whose data, resources and empire are the fixture's own, with a
 * recording device installed as the graphics instance. A test calls Load first, which fills the
 * tables, the map, the atlases and then the empire, and only then draws. What was drawn is read
 * back from the vertices the device has flushed, either whole or matched to one picture.
 */
#pragma once

// The empire map's features and layers over tables and a polygon map of
// the test's own, drawing into the recording device with the demo's
// pictures (the packed bundle's battle-mark atlases copied beside the
// tables).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PackedBundle.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/SPolyMapWorld.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"
#include "systems/CCommonRes.h"

class PolyMapTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the bundle and the device outlive the resources,
    // empire and world declared after them.
    CSealedBundle m_bundle{"mf_empire_map"};
    CDataSystem m_data;
    knRecordingGraphics m_device;
    CCommonRes m_res;
    CEntityEmpire m_empire;
    SPolyMapWorld m_world;

    void SetUp() override {
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.CreateDefaultShaders();
        m_device.BeginFrame(true);
        for (const char* file : {"battleres_hd.xml", "emap_hd.xml", "battleres_hd.png"}) {
            // With an error code the copy does not throw, so the assertion can name the file. A
            // fatal failure in SetUp also keeps the test body from running.
            std::error_code error;
            std::filesystem::copy_file(std::filesystem::path(CPackedBundle::GetRoot()) / file,
                                       m_bundle.GetRoot() / file,
                                       std::filesystem::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << file << ": " << error.message();
        }
        m_world.data = &m_data;
        m_world.res = &m_res;
        m_world.empire = &m_empire;
    }

    void TearDown() override {
        // Pictures are released while the recording device is still the graphics instance. The
        // instance is cleared last, because m_device dies with the fixture and the pointer would
        // dangle.
        m_res.ReleaseAll();
        m_data.Exit(nullptr);
        knGraphics::SetInstance(nullptr);
    }

    // The tables and the polygon map; the empire reads them.
    void Load(const std::vector<std::pair<std::string, std::string>>& tables, const std::string& polyMap) {
        LoadTablesInOrder(m_bundle, m_data, tables);
        // The definition must be in the bundle before LoadPolyMapSettings reads it.
        m_bundle.WriteDefinition("config/def_polymap.xml", polyMap);
        m_data.LoadPolyMapSettings();
        ASSERT_TRUE(m_res.LoadAtlases());
        m_empire.SetData(&m_data);
    }

    // Quads (two triangles, six vertices) of the flushed batch whose
    // texture coordinates are those of the picture.
    int CountQuadsOf(const std::string& name) {
        m_device.Flush();
        knImage* image = m_res.GetImage(name);
        EXPECT_NE(image, nullptr) << name;
        // ASSERT macros need a void function, so a missing picture is reported as -1, which no
        // real count can equal.
        if (image == nullptr) return -1;
        // Pixels in the atlas become fractions of it: a picture at x 100, 50 wide, in a texture
        // 1000 wide spans u 0.1 to 0.15.
        const float u0 = image->GetSrcX() / image->GetTexW();
        const float v0 = image->GetSrcY() / image->GetTexH();
        const float u1 = (image->GetSrcX() + image->GetSrcW()) / image->GetTexW();
        const float v1 = (image->GetSrcY() + image->GetSrcH()) / image->GetTexH();
        int quads = 0;
        for (const auto& flush : m_device.GetFlushes()) {
            for (size_t i = 0; i + 5 < flush.vertices.size(); i += 6) {
                // The bounds of all six vertices are compared, so neither the order of the corners
                // nor a mirrored quad matters. The start values lie outside 0 to 1, so the first
                // vertex replaces them.
                float lowU = 2.0f, lowV = 2.0f, highU = -1.0f, highV = -1.0f;
                for (size_t k = i; k < i + 6; ++k) {
                    lowU = std::min(lowU, flush.vertices[k].u);
                    lowV = std::min(lowV, flush.vertices[k].v);
                    highU = std::max(highU, flush.vertices[k].u);
                    highV = std::max(highV, flush.vertices[k].v);
                }
                // About a fifth of a texel in a texture 2048 wide: it absorbs rounding but still
                // tells neighbouring pictures apart.
                constexpr float kNear = 1e-4f;
                if (std::fabs(lowU - u0) < kNear && std::fabs(lowV - v0) < kNear &&
                    std::fabs(highU - u1) < kNear && std::fabs(highV - v1) < kNear)
                    ++quads;
            }
        }
        return quads;
    }
    // Every flushed vertex.
    std::vector<knVertex> FlushedVertices() {
        m_device.Flush();
        std::vector<knVertex> all;
        for (const auto& flush : m_device.GetFlushes())
            all.insert(all.end(), flush.vertices.begin(), flush.vertices.end());
        return all;
    }
};
