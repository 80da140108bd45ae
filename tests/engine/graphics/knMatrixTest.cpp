/*
 * Checks the matrix functions and the camera built on them with points and elements worked out by
 * hand. The helpers apply a matrix to a point, build lopsided sample matrices and compare element
 * by element. The matrix tests fix the storage order and clip-space signs that the camera tests
 * then rely on, from the combined matrix down to screen positions. The camera fixture also needs a
 * running device, because screen positions depend on its logical size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/knCamera.h"
#include "graphics/knMtx44.h"
#include "graphics/recording/knRecordingGraphics.h"

namespace {

// x' = M (x, y, z, 1), perspective divide left to the caller.
void Apply(const knMtx44& m, float x, float y, float z, float out[4]) {
    // Element (row r, column c) lies at m[c * 4 + r], so the translation is in m[12] to m[14].
    // out[3] is the w that a perspective matrix makes different from 1.
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    }
}

knMtx44 Sample(float base) {
    knMtx44 m;
    for (int i = 0; i < 16; ++i) {
        // The i % 3 term keeps the values from being a plain ramp, and the matrix is not
        // symmetric: for base 1, m[1] is 0.5 and m[4] is 2. Swapped rows and columns would
        // therefore show.
        m[i] = base + static_cast<float>(i) * 0.5f - static_cast<float>(i % 3);
    }
    return m;
}

void ExpectNear(const knMtx44& a, const knMtx44& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
    }
}

}  // namespace

TEST(knMtx44Test, MultiplyIsColumnMajor) {
    // Translation after scale: scaling happens first, in the column-major sense.
    knMtx44 t;
    knMtx44 s;
    knMtx44::SetTranslation(t, 10.0f, 20.0f, 30.0f);
    knMtx44::SetScale(s, 2.0f, 3.0f, 4.0f);
    knMtx44 ts;
    // Multiply(out, a, b) applies b to the point first: x = 1 * 2 + 10 = 12. The other order would
    // give (1 + 10) * 2 = 22.
    knMtx44::Multiply(ts, t, s);
    float p[4];
    Apply(ts, 1.0f, 1.0f, 1.0f, p);
    EXPECT_FLOAT_EQ(p[0], 12.0f);
    EXPECT_FLOAT_EQ(p[1], 23.0f);
    EXPECT_FLOAT_EQ(p[2], 34.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    EXPECT_FLOAT_EQ(ts[12], 10.0f);
    EXPECT_FLOAT_EQ(ts[0], 2.0f);
}

// The output may be the same object as either input or both. Writing results straight into it
// would destroy elements that later sums still read, so this rule has to survive a rewrite of
// Multiply.
TEST(knMtx44Test, MultiplyIntoAnInputGivesTheSameResult) {
    const knMtx44 a = Sample(1.0f);
    const knMtx44 b = Sample(-2.0f);
    knMtx44 expected;
    knMtx44::Multiply(expected, a, b);

    knMtx44 intoA = a;
    knMtx44::Multiply(intoA, intoA, b);
    ExpectNear(intoA, expected);

    knMtx44 intoB = b;
    knMtx44::Multiply(intoB, a, intoB);
    ExpectNear(intoB, expected);

    knMtx44 square = a;
    knMtx44 squareExpected;
    knMtx44::Multiply(squareExpected, a, a);
    knMtx44::Multiply(square, square, square);
    ExpectNear(square, squareExpected);
}

TEST(knMtx44Test, OrthoMapsTheLogicalScreenToClipSpace) {
    knMtx44 m;
    // Bottom is 750 and top is 0, which turns y over: logical y 0 lands on clip y 1, the top edge.
    knMtx44::SetOrtho(m, 0.0f, 1334.0f, 750.0f, 0.0f, -1.0f, 1.0f);
    struct Case {
        float x, y, clipX, clipY;
    } cases[] = {{0, 0, -1, 1}, {1334, 750, 1, -1}, {667, 375, 0, 0}, {1334, 0, 1, 1}};
    for (const Case& c : cases) {
        float p[4];
        Apply(m, c.x, c.y, 0.0f, p);
        EXPECT_NEAR(p[0], c.clipX, 1e-5f);
        EXPECT_NEAR(p[1], c.clipY, 1e-5f);
        EXPECT_FLOAT_EQ(p[3], 1.0f);
    }
    // With near -1 and far 1 the depth scale is -2 / (1 - -1) = -1, and the depth offset is 0.
    EXPECT_FLOAT_EQ(m[10], -1.0f);
    EXPECT_FLOAT_EQ(m[14], 0.0f);
}

TEST(knMtx44Test, PerspectiveElementsAndDegenerateFrustums) {
    knMtx44 m;
    ASSERT_NE(knMtx44::SetPerspective(m, 90.0f, 2.0f, 1.0f, 101.0f), nullptr);
    EXPECT_NEAR(m[0], 0.5f, 1e-5f);  // cot(45 degrees) / aspect
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(m[10], -102.0f / 100.0f, 1e-5f);
    // This -1 copies -z into w, which gives the divide by distance.
    EXPECT_FLOAT_EQ(m[11], -1.0f);
    EXPECT_NEAR(m[14], -2.0f * 101.0f / 100.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m[15], 0.0f);

    struct Case {
        // Each of these would lead to a division by zero. SetPerspective answers null and must
        // leave the matrix untouched, which is why a copy is compared afterwards.
        const char* what;
        float fovy, aspect, zNear, zFar;
    } degenerate[] = {{"aspect 0", 60, 0, 1, 10}, {"near = far", 60, 1.5f, 5, 5}, {"fovy 0", 0, 1.5f, 1, 10}};
    for (const Case& c : degenerate) {
        knMtx44 kept = Sample(3.0f);
        const knMtx44 before = kept;
        EXPECT_EQ(knMtx44::SetPerspective(kept, c.fovy, c.aspect, c.zNear, c.zFar), nullptr) << c.what;
        ExpectNear(kept, before);
    }
}

TEST(knMtx44Test, LookAtMovesTheEyeToTheOrigin) {
    knMtx44 m;
    knMtx44::SetLookAt(m, {3.0f, 4.0f, 10.0f}, {3.0f, 4.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    float p[4];
    Apply(m, 3.0f, 4.0f, 10.0f, p);  // the eye itself
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 0.0f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0f, 1e-5f);
    Apply(m, 3.0f, 4.0f, 0.0f, p);  // the centre lies ahead, on -z
    EXPECT_NEAR(p[2], -10.0f, 1e-5f);
    // The point is the eye plus (1, 2, 0), so those offsets should come back unchanged.
    Apply(m, 4.0f, 6.0f, 10.0f, p);  // right and up stay right and up
    EXPECT_NEAR(p[0], 1.0f, 1e-5f);
    EXPECT_NEAR(p[1], 2.0f, 1e-5f);
}

// The result is an approximation: about 0.4992 where the exact value is 0.5. A vector of length 2
// scaled by it ends up about 0.998 long, so code using it must not expect exact unit length.
TEST(knMtx44Test, FastInvSqrtIsSlightlyLow) {
    const float r = FastInvSqrt(4.0f);
    EXPECT_NEAR(r, 0.4992f, 0.0002f);
    EXPECT_LT(r, 0.5f);
    EXPECT_NEAR(FastInvSqrt(100.0f), 0.1f, 0.001f);
}

// WorldToScreen takes no device, yet its result is in logical screen units, so a started device
// has to be the current instance.
class knCameraTest : public ::testing::Test {
protected:
    std::unique_ptr<knRecordingGraphics> m_device = std::make_unique<knRecordingGraphics>();
    knGraphics* m_previous = nullptr;

    void SetUp() override {
        m_previous = knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
    }
    void TearDown() override { knGraphics::SetInstance(nullptr); }
};

TEST_F(knCameraTest, NewCameraIsPerspectiveWithIdentityMatrices) {
    const knCamera camera;
    EXPECT_EQ(camera.GetKind(), knCamera::kPerspective);
    ExpectNear(camera.GetProjection(), knMtx44());
    ExpectNear(camera.GetView(), knMtx44());
    ExpectNear(camera.GetModel(), knMtx44());
}

// The kind changes even when the matrix is refused, so kPerspective does not prove that the
// projection is a perspective one.
TEST_F(knCameraTest, DegeneratePerspectiveKeepsTheProjectionButChangesTheKind) {
    knCamera camera;
    camera.SetOrtho(0, 100, 50, 0, -1, 1);
    const knMtx44 ortho = camera.GetProjection();
    ASSERT_EQ(camera.GetKind(), knCamera::kOrthographic);
    camera.SetPerspective(60.0f, 0.0f, 1.0f, 10.0f);
    EXPECT_EQ(camera.GetKind(), knCamera::kPerspective);
    ExpectNear(camera.GetProjection(), ortho);
}

TEST_F(knCameraTest, MvpIsProjectionTimesViewTimesModel) {
    knCamera camera;
    camera.SetPerspective(60.0f, 1.5f, 1.0f, 100.0f);
    camera.SetLookAt({1.0f, 2.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    knMtx44 model;
    knMtx44::SetTranslation(model, 5.0f, -3.0f, 2.0f);
    camera.SetModelMatrix(model);

    knMtx44 viewModel;
    knMtx44 expected;
    knMtx44::Multiply(viewModel, camera.GetView(), camera.GetModel());
    // The model is applied to a point first, then the view, then the projection.
    knMtx44::Multiply(expected, camera.GetProjection(), viewModel);
    knMtx44 mvp;
    camera.GetMVP(mvp);
    ExpectNear(mvp, expected);

    // The other order differs for these matrices, so the test can tell.
    knMtx44 wrong;
    knMtx44 pv;
    knMtx44::Multiply(pv, camera.GetModel(), camera.GetView());
    knMtx44::Multiply(wrong, pv, camera.GetProjection());
    EXPECT_GT(std::fabs(wrong[12] - mvp[12]) + std::fabs(wrong[14] - mvp[14]), 0.1f);
}

TEST_F(knCameraTest, ProjectRunsDownTheScreen) {
    knCamera camera;
    camera.SetOrtho(0, 200, 100, 0, -1, 1);
    struct Case {
        float x, y, u, v;
    } cases[] = {{0, 0, 0, 0}, {200, 100, 1, 1}, {50, 75, 0.25f, 0.75f}};
    // Project gives fractions of the screen from the top left. For (50, 75) the clip position is
    // (-0.5, -0.5), so u = (-0.5 + 1) / 2 = 0.25 and v = (1 + 0.5) / 2 = 0.75.
    for (const Case& c : cases) {
        const knVec2 p = camera.Project({c.x, c.y, 0.0f});
        EXPECT_NEAR(p.x, c.u, 1e-5f);
        EXPECT_NEAR(p.y, c.v, 1e-5f);
    }
}

TEST_F(knCameraTest, WorldToScreenOfTheCentreIsHalfTheLogicalScreen) {
    knCamera camera;
    camera.SetOrtho(-10, 10, -5, 5, -1, 1);
    const knVec2 centre = camera.WorldToScreen({0.0f, 0.0f, 0.0f});
    // The world origin projects to (0.5, 0.5), which the logical size of 1334 x 750 turns into
    // (667, 375).
    EXPECT_NEAR(centre.x, 667.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 375.0f, 1e-3f);

    // The device's own screen camera maps logical units to themselves.
    const knVec2 p = m_device->GetCamera().WorldToScreen({100.0f, 50.0f, 0.0f});
    EXPECT_NEAR(p.x, 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, 50.0f, 1e-3f);
}
