/*
 * Draws particles in hand-set states and checks the geometry commands that come out, word by word
 * where the numbers matter. A test describes definitions, loads them into a manager, creates an
 * emitter, emits a particle, overwrites its fields, then starts a recorder and calls
 * ParticleManager_Draw. Nothing here calls ParticleManager_Update, so a particle is drawn in the
 * state the test gave it. The fixture holds the manager and camera that these steps share, and
 * small helpers turn recorded words back into matrices, vertices and polygon ids. One test skips
 * the manager and calls a rotation function directly.
 */
#include "game/graphics/particles/particle_manager.h"

#include "fx/fx_trig.h"
#include "g3/g3_params.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_geometry_command.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/particle_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 1.0 with 12 fraction bits. Bare numbers in the tests use the same scale: 1024 is 0.25, 8192 is
// 2.0 and 16384 is 4.0.
constexpr s32 kOne = 4096;
const FixedVec3 kOrigin { 0, 0, 0 };

// A camera 10 units back along z, looking down -z: the view axis column is (0, 0, 1).
FixedMtx43 Camera()
{
    FixedMtx43 m {};
    m.m[0][0] = kOne;
    m.m[1][1] = kOne;
    m.m[2][2] = kOne;
    // Row 3 is the translation. World position (1, 2, 0) becomes (1, 2, -10) in view space, which
    // is why billboard matrices below end in -10 * kOne.
    m.m[3][2] = -10 * kOne;
    return m;
}

// Reads a 4x3 matrix command as signed values, row after row: 0 to 8 are the three axis rows, 9 to
// 11 the translation. The command must carry twelve words, so pass only MTX_MULT_43 or
// MTX_LOAD_43.
std::vector<s32> Matrix(const test::PostedCommand &c)
{
    return std::vector<s32>(reinterpret_cast<const s32 *>(c.words), reinterpret_cast<const s32 *>(c.words) + 12);
}

// Flattens a matrix into the same order as Matrix(), so that the two results compare directly.
std::vector<s32> Rows(const FixedMtx43 &m)
{
    std::vector<s32> out;
    for (const auto &row : m.m) {
        out.insert(out.end(), row, row + 3);
    }
    return out;
}

struct Vertex {
    s16 x, y, z;
    bool operator==(const Vertex &) const = default;
};

// Unpacks 16-bit vertices: x in the low half of the first word, y in the high half, z in the low
// half of the second. The casts to s16 bring the sign back: x = -3072 and y = 4096 arrive as
// 0x1000F400.
std::vector<Vertex> Vertices(const test::GeometryRecorder &r)
{
    std::vector<Vertex> out;
    for (const test::PostedCommand &c : r.OfType(GEOMETRY_VTX_16)) {
        out.push_back({ static_cast<s16>(c.words[0] & 0xFFFF), static_cast<s16>(c.words[0] >> 16),
            static_cast<s16>(c.words[1]) });
    }
    return out;
}

struct ParticleDrawTest : testing::Test {
    test::ParticleFileImage file;
    ParticleManager *manager = nullptr;
    FixedMtx43 camera = Camera();

    void SetUp() override
    {
        test::ResetGeometry();
        // A fixed seed makes emission draw the same random numbers on every run.
        ParticleRandom_SetState(0);
    }

    // Builds and loads a resource with the given definitions and a number of equal textures. It
    // can be called repeatedly in one test; each call replaces the manager, so emitters and
    // particles from an earlier call must not be used with the new one.
    void Load(const std::vector<test::ParticleDefinitionSpec> &definitions, u32 textures = 1)
    {
        std::vector<test::ParticleTextureSpec> specs;
        for (u32 i = 0; i < textures; ++i) {
            specs.push_back(test::DiscTexture(2, 1, 0x7FFF));
        }
        file = test::BuildParticleFile(definitions, specs);
        manager = test::NewLoadedManager(file);
        ASSERT_NE(manager, nullptr);
        for (u32 i = 0; i < manager->textureCount; ++i) {
            // Gives the textures video memory addresses by hand. They differ only there, so tests
            // tell them apart by address: texture 0 is at 0x2000, texture 1 at 0x4000.
            manager->textures[i].hasVram = 1;
            manager->textures[i].textureAddress = 0x2000 * (i + 1);
        }
    }

    // One particle of the emitter, set to a known state.
    Particle *Emit(ParticleEmitter *e, FixedVec3 position, FixedVec3 velocity)
    {
        ParticleManager_Emit(manager, e);
        // Takes the particle just emitted to be the head of the list. The cast from list link to
        // particle relies on the link being at the start of Particle.
        auto *p = reinterpret_cast<Particle *>(e->particles.head);
        p->origin = kOrigin;
        p->position = position;
        p->velocity = velocity;
        p->angle = 0;
        p->baseScale = kOne;
        p->scaleFactor = kOne;
        p->color = 0x7FFF;
        // Base alpha in bits 0 to 4, animated alpha in bits 5 to 9, polygon id from bit 10: both
        // alphas full, id 9. Tests that need to recognise a particle overwrite this word with
        // another id.
        p->alphaWord = 31 | 31 << 5 | 9 << 10;
        return p;
    }

    ParticleEmitter *Create(u32 index)
    {
        ParticleEmitter *e = ParticleManager_CreateEmitter(manager, index, &kOrigin);
        EXPECT_NE(e, nullptr);
        return e;
    }
};

// A particle whose origin and motion add up past 32 bits is drawn at the
// end of the range, not wrapped to the other side.
TEST_F(ParticleDrawTest, APositionPastTheRangeIsDrawnAtItsEnd)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 0);
    d.base.flags |= PARTICLE_DEF_RELATIVE;
    // The offset has the opposite sign to the particle's coordinates. A relative emitter's offset
    // is taken away before drawing, so this pushes x and y further out instead of pulling them
    // back into range.
    d.base.offset[0] = INT32_MIN;
    d.base.offset[1] = INT32_MAX;
    Load({ d });
    ParticleEmitter *e = Create(0);
    Particle *p = Emit(e, { INT32_MAX, INT32_MIN, INT32_MAX }, { 0, 0, 0 });
    // Emit() resets the origin to zero, so the extreme one has to be set afterwards.
    p->origin = { INT32_MAX, INT32_MIN, INT32_MAX };
    // Without the usual -10 along z, the camera leaves the clamped values unchanged and they can
    // be compared exactly.
    camera = {};
    camera.m[0][0] = kOne;
    camera.m[1][1] = kOne;
    camera.m[2][2] = kOne;
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    std::vector<test::PostedCommand> loads = r.OfType(GEOMETRY_MTX_MULT_43);
    ASSERT_FALSE(loads.empty());
    std::vector<s32> m = Matrix(loads.back());
    EXPECT_EQ(m[9], INT32_MAX);
    EXPECT_EQ(m[10], INT32_MIN);
    EXPECT_EQ(m[11], INT32_MAX);
}

TEST_F(ParticleDrawTest, ABillboardBindsItsTextureThenFacesTheCameraAtItsViewPosition)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 0);
    d.base.aspect = 2 * kOne;
    d.base.centerX = 1024;
    d.base.textureBits = 1 | 0 << 4;  // s repeat shift 1, scale target 0
    Load({ d });
    ParticleEmitter *e = Create(0);
    Particle *p = Emit(e, { kOne, 2 * kOne, 0 }, { 0, 0, 0 });
    p->angle = 0x4000;
    p->scaleFactor = kOne / 2;
    test::GeometryRecorder r;
    // Bits 12 and 13 start set and only bit 3 may be left: the draw turns bit 3 on and does not
    // write the other two back.
    DisplayRegisters.disp3dcnt = 0x3000;
    ParticleManager_Draw(manager, &camera);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, 1 << 3);
    const std::vector<u32> expected { GEOMETRY_TEXIMAGE_PARAM, GEOMETRY_PLTT_BASE, GEOMETRY_MTX_MODE,
        GEOMETRY_MTX_IDENTITY, GEOMETRY_MTX_SCALE, GEOMETRY_MTX_MODE, GEOMETRY_POLYGON_ATTR, GEOMETRY_MTX_IDENTITY,
        GEOMETRY_MTX_MULT_43, GEOMETRY_COLOR, GEOMETRY_BEGIN, GEOMETRY_TEXCOORD, GEOMETRY_VTX_16, GEOMETRY_TEXCOORD,
        GEOMETRY_VTX_16, GEOMETRY_TEXCOORD, GEOMETRY_VTX_16, GEOMETRY_TEXCOORD, GEOMETRY_VTX_16 };
    ASSERT_EQ(r.Types(), expected);
    const auto &c = r.Commands();
    EXPECT_EQ(c[0].words[0], GX_PackTexImageParam(2, 1, 2, 1, 0, 0, 1, 0x2000));
    // Matrix mode 3 selects the texture matrix, and mode 1 further down returns to the position
    // matrix. Without the switch back, the particle's own matrix would land on the texture
    // coordinates.
    EXPECT_EQ(c[2].words[0], 3u);
    // A texture side is 8 << size, so sizes 2 and 1 give 32 by 16 texels. The scale lets texture
    // coordinates run from 0 to 1 whatever the size.
    EXPECT_EQ(c[4].words[0], 32u * kOne);
    EXPECT_EQ(c[4].words[1], 16u * kOne);
    EXPECT_EQ(c[5].words[0], 1u);
    EXPECT_EQ(c[6].words[0], GX_PackPolygonAttr(0, 0, 3, 9, 31, 0));
    // wide = 2 x 0.5, base = 0.5; a quarter turn; at (1, 2, -10) in view space.
    EXPECT_EQ(Matrix(c[8]), (std::vector<s32> { 0, kOne, 0, -kOne / 2, 0, 0, 0, 0, kOne, kOne, 2 * kOne, -10 * kOne }));
    EXPECT_EQ(c[9].words[0], 0x7BDEu);  // (31 x 31) >> 5 = 30 per channel
    EXPECT_EQ(c[11].words[0], GX_PackTexCoord(0, 0));
    // A repeat shift of 1 doubles s to 2.0 at the right edge, while t stops at 1.0.
    EXPECT_EQ(c[13].words[0], GX_PackTexCoord(8192, 0));
    EXPECT_EQ(c[15].words[0], GX_PackTexCoord(8192, kOne));
    // The corners stay a unit quad moved by centerX, here x from -3072 to 5120. Size and rotation
    // are in the matrix alone.
    EXPECT_EQ(Vertices(r), (std::vector<Vertex> { { 1024 - kOne, kOne, 0 }, { 1024 + kOne, kOne, 0 },
                               { 1024 + kOne, -kOne, 0 }, { 1024 - kOne, -kOne, 0 } }));
}

// With base scale 4, aspect 0.5 and factor 0.5, the wide side is 8192 without the factor and 4096
// with it; the base side is 16384 or 8192. Target 0 scales both sides, 1 the wide side, 2 the base
// side. Target 5 acts like 2 for draw type 0 but scales neither side for draw type 2.
TEST_F(ParticleDrawTest, ScaleTargetsChooseWhichSideTheScaleFactorReaches)
{
    const struct {
        u32 target;
        u32 drawType;
        s32 wide, base;
    } cases[] = {
        { 0, 0, 4096, 8192 }, { 1, 0, 4096, 16384 }, { 2, 0, 8192, 8192 }, { 5, 0, 8192, 8192 },
        { 5, 2, 8192, 16384 }, { 1, 2, 4096, 16384 },
    };
    for (const auto &t : cases) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, t.drawType);
        d.base.aspect = kOne / 2;
        d.base.textureBits = static_cast<u8>(t.target << 4);
        Load({ d });
        ParticleEmitter *e = Create(0);
        Particle *p = Emit(e, { 0, 0, 0 }, { 0, 0, 0 });
        p->baseScale = 4 * kOne;
        p->scaleFactor = kOne / 2;
        test::GeometryRecorder r;
        ParticleManager_Draw(manager, &camera);
        std::vector<test::PostedCommand> m = r.OfType(GEOMETRY_MTX_MULT_43);
        ASSERT_FALSE(m.empty());
        // At angle 0 nothing is rotated, so the two side lengths stand alone on the diagonal, at 0
        // and 4.
        std::vector<s32> rows = Matrix(m.back());
        EXPECT_EQ(rows[0], t.wide) << t.target << "/" << t.drawType;
        EXPECT_EQ(rows[4], t.base) << t.target << "/" << t.drawType;
    }
}

TEST_F(ParticleDrawTest, DirectionalBillboardsStretchAcrossTheViewAndSkipMotionAlongIt)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 1);
    d.base.stretch = kOne;
    Load({ d });
    ParticleEmitter *e = Create(0);
    // Motion along z is parallel to the view axis, so their cross product is zero and there is no
    // direction to stretch in. The particle must leave no polygon commands at all.
    Emit(e, { 0, 0, 0 }, { 0, 0, 100 });
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    EXPECT_TRUE(r.OfType(GEOMETRY_POLYGON_ATTR).empty());
    EXPECT_TRUE(r.OfType(GEOMETRY_BEGIN).empty());
    ParticleManager_DeleteAllEmitters(manager);

    e = Create(0);
    Emit(e, { kOne, 0, 0 }, { 300, 0, 0 });
    // The recorder is still the one from the first half, so old commands must go before the counts
    // below mean anything.
    r.Clear();
    ParticleManager_Draw(manager, &camera);
    std::vector<test::PostedCommand> m = r.OfType(GEOMETRY_MTX_MULT_43);
    ASSERT_EQ(m.size(), 1u);
    // d = (1, 0, 0) x (0, 0, 1) = (0, -1, 0); k = 0, so the length is (1 + stretch) x base.
    EXPECT_EQ(Matrix(m[0]), (std::vector<s32> { 0, -kOne, 0, 2 * kOne, 0, 0, 0, 0, kOne, kOne, 0, -10 * kOne }));
    EXPECT_EQ(r.OfType(GEOMETRY_VTX_16).size(), 4u);
}

// Unlike billboards, polygons load the camera matrix first and multiply a world matrix onto it, so
// the expected translation is the world position (1, 0, -1) without the camera's -10.
TEST_F(ParticleDrawTest, PolygonsArePlacedUnderTheCameraInTheirPlane)
{
    for (bool xz : { false, true }) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 2);
        d.base.flags |= xz ? PARTICLE_DEF_PLANE_XZ : 0u;
        d.base.aspect = 2 * kOne;
        Load({ d });
        ParticleEmitter *e = Create(0);
        Particle *p = Emit(e, { kOne, 0, -kOne }, { 0, 0, 0 });
        p->angle = 0x4000;
        test::GeometryRecorder r;
        ParticleManager_Draw(manager, &camera);
        std::vector<test::PostedCommand> load = r.OfType(GEOMETRY_MTX_LOAD_43);
        ASSERT_EQ(load.size(), 1u);
        EXPECT_EQ(Matrix(load[0]), Rows(camera));
        std::vector<test::PostedCommand> m = r.OfType(GEOMETRY_MTX_MULT_43);
        ASSERT_EQ(m.size(), 1u);
        // S (2, 1, 1) x RotY(90 degrees): rows (0, 0, -2), (0, 1, 0), (1, 0, 0), at the particle.
        EXPECT_EQ(Matrix(m[0]), (std::vector<s32> { 0, 0, -2 * kOne, 0, kOne, 0, kOne, 0, 0, kOne, 0, -kOne }));
        std::vector<Vertex> v = Vertices(r);
        ASSERT_EQ(v.size(), 4u);
        // The XZ plane moves a corner's y into z: (-1, 1, 0) becomes (-1, 0, 1).
        EXPECT_EQ(v[0], xz ? (Vertex { -kOne, 0, kOne }) : (Vertex { -kOne, kOne, 0 })) << xz;
        EXPECT_EQ(v[2], xz ? (Vertex { kOne, 0, -kOne }) : (Vertex { kOne, -kOne, 0 })) << xz;
    }
}

TEST_F(ParticleDrawTest, TheDiagonalRotationTurnsAboutOneOneOne)
{
    FixedMtx43 r;
    // 0x5555 is 21845, just under a third of the 65536 steps in a full turn. The tolerance of 8
    // absorbs that and the fixed-point rounding.
    ParticleDraw_RotationDiagonal(FX_SinAngle(0x5555), FX_CosAngle(0x5555), &r);
    // A third of a turn about (1, 1, 1) permutes the axes: rows (0, 0, 1), (1, 0, 0), (0, 1, 0).
    EXPECT_NEAR(r.m[0][0], 0, 8);
    EXPECT_NEAR(r.m[0][2], kOne, 8);
    EXPECT_NEAR(r.m[1][0], kOne, 8);
    EXPECT_NEAR(r.m[2][1], kOne, 8);
    EXPECT_NEAR(r.m[2][2], 0, 8);
    // The matrix was declared without a value, so the function has to write the translation row
    // too.
    EXPECT_EQ(r.m[3][0], 0);
}

TEST_F(ParticleDrawTest, DirectionalPolygonsFaceTheirMotionOrAwayFromTheOrigin)
{
    for (bool away : { false, true }) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 3);
        d.base.textureBits = away ? 0x80 : 0;
        Load({ d });
        ParticleEmitter *e = Create(0);
        // Moving along +x; placed at -x so that away-from-the-origin also points along +x.
        Emit(e, { -2 * kOne, 0, 0 }, { 500, 0, 0 });
        test::GeometryRecorder r;
        ParticleManager_Draw(manager, &camera);
        std::vector<test::PostedCommand> m = r.OfType(GEOMETRY_MTX_MULT_43);
        // Speed 500 leaves no trace in the matrix: only the direction of motion counts, as a unit
        // vector.
        ASSERT_EQ(m.size(), 1u);
        // dir = x, ref = y: a = x X y = z, b = x X z = -y; rows (a, dir, b) under RotY(0).
        EXPECT_EQ(Matrix(m[0]), (std::vector<s32> { 0, 0, kOne, kOne, 0, 0, 0, -kOne, 0, -2 * kOne, 0, 0 })) << away;
    }
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 3);
    Load({ d });
    // At rest there is no motion to face. The particle sits away from the origin, so its position
    // must not be used as a direction instead.
    Emit(Create(0), { kOne, 0, 0 }, { 0, 0, 0 });
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    EXPECT_TRUE(r.OfType(GEOMETRY_BEGIN).empty());
}

// On the DS, polygon alpha 0 means wireframe, not invisible, so such a particle has to be left
// out. Two full alphas stay at 31, while 1 with 15 rounds down to 0 and is skipped as well.
TEST_F(ParticleDrawTest, AlphaZeroSkipsTheParticleAndColoursMultiplyPerChannel)
{
    const struct {
        u32 base, animated;
        u32 alpha;
    } cases[] = { { 31, 0, 0 }, { 16, 31, 16 }, { 31, 31, 31 }, { 1, 15, 0 } };
    for (const auto &c : cases) {
        Load({ test::ParticleDefinitionOf(0, 0) });
        ParticleEmitter *e = Create(0);
        Particle *p = Emit(e, { 0, 0, 0 }, { 0, 0, 0 });
        p->alphaWord = static_cast<u16>(c.base | c.animated << 5 | 7 << 10);
        p->color = 0x001F;
        manager->extraPolygonAttr = 1 << 15;
        test::GeometryRecorder r;
        ParticleManager_Draw(manager, &camera);
        std::vector<test::PostedCommand> attrs = r.OfType(GEOMETRY_POLYGON_ATTR);
        if (c.alpha == 0) {
            EXPECT_TRUE(attrs.empty());
            EXPECT_TRUE(r.OfType(GEOMETRY_COLOR).empty());
            continue;
        }
        ASSERT_EQ(attrs.size(), 1u);
        EXPECT_EQ(attrs[0].words[0], GX_PackPolygonAttr(0, 0, 3, 7, c.alpha, 1 << 15));
        ASSERT_EQ(r.OfType(GEOMETRY_COLOR).size(), 1u);
        // Only the lowest channel of the particle's colour is set, so the others multiply to 0 and
        // the word is just 30.
        EXPECT_EQ(r.OfType(GEOMETRY_COLOR)[0].words[0], 30u);
    }
}

// The polygon ids of the quads drawn, in order (ids mark each particle).
std::vector<u32> DrawnIds(ParticleManager *manager, const FixedMtx43 &camera)
{
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    std::vector<u32> ids;
    for (const test::PostedCommand &c : r.OfType(GEOMETRY_POLYGON_ATTR)) {
        // The polygon id is in bits 24 to 29 of the attribute word.
        ids.push_back(c.words[0] >> 24 & 63);
    }
    return ids;
}

TEST_F(ParticleDrawTest, EmittersDrawNewestFirstOrOldestFirstWithTheOrderBit)
{
    Load({ test::ParticleDefinitionOf(0, 0) });
    Emit(Create(0), { 0, 0, 0 }, { 0, 0, 0 })->alphaWord = 31 | 31 << 5 | 1 << 10;
    Emit(Create(0), { 0, 0, 0 }, { 0, 0, 0 })->alphaWord = 31 | 31 << 5 | 2 << 10;
    ParticleEmitter *hidden = Create(0);
    Emit(hidden, { 0, 0, 0 }, { 0, 0, 0 })->alphaWord = 31 | 31 << 5 | 3 << 10;
    // The hidden emitter still owns a live particle; id 3 must be absent in both orders.
    hidden->state |= PARTICLE_EMITTER_HIDDEN;
    EXPECT_EQ(DrawnIds(manager, camera), (std::vector<u32> { 2, 1 }));
    manager->polygonIds |= PARTICLE_ID_OLDEST_FIRST;
    // Nothing was updated between the two draws, so the order bit alone accounts for the reversal.
    EXPECT_EQ(DrawnIds(manager, camera), (std::vector<u32> { 1, 2 }));
}

// Leaving out the parents wins over the order flag: with both set, only the child with id 2 is
// drawn.
TEST_F(ParticleDrawTest, ChildrenDrawAfterBeforeOrInsteadOfTheirParents)
{
    const struct {
        u32 flags;
        std::vector<u32> ids;
    } cases[] = {
        { 0, { 1, 2 } },
        { PARTICLE_DEF_CHILDREN_FIRST, { 2, 1 } },
        { PARTICLE_DEF_CHILDREN_FIRST | PARTICLE_DEF_NO_PARENTS, { 2 } },
        { PARTICLE_DEF_NO_PARENTS, { 2 } },
    };
    for (const auto &c : cases) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 0);
        d.base.flags |= c.flags;
        d.child = ParticleChildBlock {};
        d.child->perEmission = 1;
        d.child->lifetime = 10;
        d.child->textureIndex = 1;
        d.child->flags = 2 << PARTICLE_CHILD_DRAW_SHIFT;  // children as polygons
        Load({ d }, 2);
        ParticleEmitter *e = Create(0);
        Particle *parent = Emit(e, { 0, 0, 0 }, { 0, 0, 0 });
        parent->alphaWord = 31 | 31 << 5 | 1 << 10;
        // The child is made by hand from the manager's free list. Copying the parent also
        // overwrites the link, so it has to happen before the push; done afterwards, it would
        // break the children list.
        auto *child = reinterpret_cast<Particle *>(ParticleList_PopFront(&manager->freeParticles));
        *child = *parent;
        child->alphaWord = 31 | 31 << 5 | 2 << 10;
        ParticleList_PushFront(&e->children, &child->link);
        test::GeometryRecorder r;
        ParticleManager_Draw(manager, &camera);
        std::vector<u32> ids;
        std::vector<u32> textures;
        for (const test::PostedCommand &cmd : r.Commands()) {
            if (cmd.type == GEOMETRY_POLYGON_ATTR) {
                ids.push_back(cmd.words[0] >> 24 & 63);
            }
            if (cmd.type == GEOMETRY_TEXIMAGE_PARAM) {
                // The low 16 bits hold the address in units of 8 bytes, so 0x400 stands for
                // 0x2000.
                textures.push_back((cmd.words[0] & 0xFFFF) * 8);
            }
        }
        EXPECT_EQ(ids, c.ids) << c.flags;
        // The children bind the child block's texture and are placed as polygons.
        EXPECT_EQ(textures.size(), c.ids.size());
        // The parent is a billboard and loads no camera matrix, so the single load belongs to the
        // child.
        EXPECT_EQ(r.OfType(GEOMETRY_MTX_LOAD_43).size(), 1u);
    }
}

TEST_F(ParticleDrawTest, AnimatedTexturesBindPerParticleAndMissingTexturesDrawUntextured)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 0);
    d.texture = ParticleTextureAnim { { 0, 1 }, 2, 10, 0, 0 };
    Load({ d }, 2);
    ParticleEmitter *e = Create(0);
    Emit(e, { 0, 0, 0 }, { 0, 0, 0 })->texture = 1;
    // Only textures 0 and 1 are loaded. This particle was emitted last and is drawn first.
    Emit(e, { 0, 0, 0 }, { 0, 0, 0 })->texture = 9;
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    std::vector<test::PostedCommand> t = r.OfType(GEOMETRY_TEXIMAGE_PARAM);
    // One bind for the emitter with texture 0, then one for each particle. Index 9 binds 0, so the
    // particle does not keep the texture bound before it.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].words[0] & 0xFFFF, 0x2000u / 8);
    EXPECT_EQ(t[1].words[0], 0u);  // texture 9 does not exist
    EXPECT_EQ(t[2].words[0] & 0xFFFF, 0x4000u / 8);
}

TEST_F(ParticleDrawTest, RelativeEmittersDrawWithoutTheOffsetAndTranslateByItInViewSpace)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(0, 0);
    d.base.flags |= PARTICLE_DEF_RELATIVE;
    d.base.offset[0] = 3 * kOne;
    Load({ d });
    ParticleEmitter *e = Create(0);
    Particle *p = Emit(e, { 0, 0, 0 }, { 0, 0, 0 });
    // The emitter was created at the origin, so its position is the offset itself.
    p->origin = e->position;  // (3, 0, 0)
    test::GeometryRecorder r;
    ParticleManager_Draw(manager, &camera);
    std::vector<test::PostedCommand> t = r.OfType(GEOMETRY_MTX_TRANSLATE);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(static_cast<s32>(t[0].words[0]), 3 * kOne);
    std::vector<test::PostedCommand> m = r.OfType(GEOMETRY_MTX_MULT_43);
    ASSERT_EQ(m.size(), 1u);
    // Origin 3 less offset 3 leaves 0, and the translate command puts the 3 back. If the matrix
    // kept the offset, the particle would land at 6.
    EXPECT_EQ(Matrix(m[0])[9], 0);
}

} // namespace
