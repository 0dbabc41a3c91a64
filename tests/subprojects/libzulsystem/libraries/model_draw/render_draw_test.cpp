/*
 * Draws small hand-built models and checks the outcome in one of two ways. Most tests catch the
 * command words with Sent() and compare them with a list; those on billboards, envelopes, texture
 * maps and node matrices let the words reach the simulated engine and read its matrices back.
 * DrawModel() describes a model around a render-command stream, Build() turns that into file bytes
 * with a Model inside them, and a RenderObject brings flags, callbacks, animations and records
 * into the draw. A matrix that a draw should start from has to be loaded before it.
 */
#include "model_draw/model_draw.h"

#include "g3/g3_commands.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "sim/g3/sim_geometry_command.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/model_file_builder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Words = std::vector<u32>;

// Every material colour from the material, every polygon-attribute bit too.
constexpr u16 kOwnColours = 0x0FCE;
constexpr u32 kShape[4] = { 0x40, 1, 0x41, 0 };

// The full mask lets the material's whole polygon attribute through, so the expected words can
// repeat these numbers unchanged.
test::MaterialSpec OwnMaterial(const std::string &name, u32 polygonAttr)
{
    test::MaterialSpec m { name };
    m.diffuseAmbient = 0x11112222;
    m.specularEmission = 0x33334444;
    m.polygonAttr = polygonAttr;
    m.polygonAttrMask = 0xFFFFFFFF;
    m.texImageParam = 0x1C000000;
    m.paletteBase = 0x55;
    m.flags = kOwnColours;
    return m;
}

// Nodes: 0 identity without a stack slot, 1 translated by (100, 200, 300) with stack slot 5.
// Materials: 0 opaque, 1 alpha 0. One shape.
test::ModelSpec DrawModel(std::vector<u8> commands, s32 positionScale = 4096)
{
    test::ModelSpec spec;
    spec.renderCommands = std::move(commands);
    test::NodeSrtSpec moved { "moved" };
    // The stack slot starts at bit 11. Bit 0 is clear here and set on the root, which is why this
    // node sends its translation and the root has none.
    moved.flags = 0x6 | 5 << 11;
    moved.translation = { 100, 200, 300 };
    test::NodeSrtSpec root { "root" };
    root.flags = 0x7 | 31 << 11;
    spec.nodes = { root, moved };
    // The attributes differ in bits 16 to 20, the alpha: 31 for the first material and 0 for the
    // second.
    spec.materials = { OwnMaterial("opaque", 0x001F00C0), OwnMaterial("clear", 0x000000C0) };
    spec.shapes = { { "quad", { kShape[0], kShape[1], kShape[2], kShape[3] } } };
    spec.positionScale = positionScale;
    // 2^24 divided by the scale is its inverse with 12 fractional bits: 8192, a scale of two,
    // gives 2048, a half.
    spec.inversePositionScale = positionScale == 4096 ? 4096 : 0x1000000 / positionScale;
    return spec;
}

// The model points into the bytes of the image, so the two have to be kept together for as long as
// the model is used.
struct Drawn {
    test::ModelFileImage image;
    Model *model;
};

Drawn Build(test::ModelSpec spec)
{
    Drawn d { test::BuildModelFile({ std::move(spec) }, nullptr), nullptr };
    // Looked up once the image is in its place in d, as the pointer refers to those bytes.
    d.model = ModelFile_GetModelByIndex(d.image.bytes.data(), 0);
    return d;
}

// The words a call sends, caught in the buffer while a send is held open.
template <typename Call>
Words Sent(Call call)
{
    GeomBuffer buffer {};
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    call();
    Words words(buffer.words, buffer.words + buffer.count);
    // The caught words are dropped here and do not reach the engine. Tests that read matrices back
    // therefore draw without this helper.
    buffer.count = 0;
    GeomBuffer_SetSendBusy(0);
    GeomBuffer_Release();
    return words;
}

Words DrawWords(Model *model, u32 flags = 0)
{
    RenderObject ro;
    RenderObject_Init(&ro, model);
    // Set after RenderObject_Init, so the caller's flags replace whatever the initialisation left
    // there.
    ro.flags = flags;
    return Sent([&] { RenderObject_Draw(&ro); });
}

// Opcodes are packed four to a word and read from the low byte up: 0x30, 0x31 and 0x29 take the
// next three words, then 0x2A and 0x2B take the last two. The values are those of OwnMaterial().
const Words kOpaqueMaterial = { 0x00293130, 0x11112222, 0x33334444, 0x001F00C0, 0x00002B2A, 0x1C000000, 0x55 };
const Words kQuad = { kShape[0], kShape[1], kShape[2], kShape[3] };
const Words kTranslate = { 0x1C, 100, 200, 300 };

Words Join(std::initializer_list<Words> parts)
{
    Words out;
    for (const Words &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class RenderDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        Global3D_Init();
        // Flushed last, so that each test starts with nothing waiting from the setup.
        GeomBuffer_Flush();
    }
};

// Each case gives a stream, the flags of the render object and the words it must send, so both a
// missing command and one too many fail. The last four cases check that a bad operand or opcode
// stops the draw while what was sent before it stands.
TEST_F(RenderDrawTest, SmallStreamsPostExactlyTheirCommandsInProgramOrder)
{
    struct Case {
        const char *what;
        std::vector<u8> stream;
        Words sent;
        u32 flags = 0;
    };
    // Adding 0x20 to a node description appends a slot to store to, and 0x40 one to restore from.
    // With both, the store slot comes first in the stream, although the restore is sent first:
    // 0x66 ending in 7, 3 restores 3 and stores 7. The display list case holds offset 12 and size
    // 8, low byte first; its command starts at byte 0, so the list is the eight bytes after the
    // two padding bytes.
    const Case cases[] = {
        { "material and shape", { 0x04, 0, 0x05, 0, 0x01 }, Join({ kOpaqueMaterial, kQuad }) },
        { "an invisible node draws no shape", { 0x02, 0, 0, 0x04, 0, 0x05, 0, 0x01 }, kOpaqueMaterial },
        { "the current material on an invisible node is not sent again",
            { 0x04, 0, 0x02, 0, 0, 0x04, 0, 0x02, 0, 1, 0x05, 0, 0x01 }, Join({ kOpaqueMaterial, kQuad }) },
        { "shapes after an alpha-0 material are skipped until one with alpha",
            { 0x04, 1, 0x05, 0, 0x05, 0, 0x04, 0, 0x05, 0, 0x01 }, Join({ kOpaqueMaterial, kQuad }) },
        { "node description with its store slot", { 0x26, 1, 0, 0, 7, 0x01 }, Join({ kTranslate, { 0x13, 7 } }) },
        { "node description restoring and storing", { 0x66, 1, 0, 0, 7, 3, 0x01 },
            Join({ { 0x14, 3 }, kTranslate, { 0x13, 7 } }) },
        { "restore slot alone sits at byte 4", { 0x46, 1, 0, 0, 9, 0x01 }, Join({ { 0x14, 9 }, kTranslate }) },
        { "skip-matrix reuses the stored matrix", { 0x26, 1, 0, 0, 7, 0x06, 1, 0, 0, 0x01 }, { 0x14, 7 },
            RENDER_OBJECT_SKIP_MATRICES },
        { "restore matrix", { 0x03, 12, 0x01 }, { 0x14, 12 } },
        { "position scale and its inverse", { 0x0B, 0x2B, 0x01 }, { 0x1B, 4096, 4096, 4096, 0x1B, 4096, 4096, 4096 } },
        { "a display list in the stream", { 0x0A, 12, 0, 0, 0, 8, 0, 0, 0, 0x01, 0, 0, 0x15, 0, 0, 0, 0x00, 0, 0, 0 },
            { 0x15, 0 } },
        { "skip-drawing leaves out drawing commands", { 0x04, 0, 0x05, 0, 0x03, 2, 0x0B, 0x01 }, {},
            RENDER_OBJECT_SKIP_DRAWING },
        { "no-geometry sends nothing", { 0x04, 0, 0x05, 0, 0x26, 1, 0, 0, 7, 0x01 }, {}, RENDER_OBJECT_NO_GEOMETRY },
        // Each of these ends the draw at the faulty command.
        { "a shape the model lacks", { 0x04, 0, 0x05, 4, 0x05, 0, 0x01 }, kOpaqueMaterial },
        { "a node the model lacks", { 0x02, 9, 1, 0x04, 0, 0x01 }, {} },
        { "an opcode without a size", { 0x04, 0, 0x0E, 0x05, 0, 0x01 }, kOpaqueMaterial },
        { "a stack slot beyond the stack", { 0x03, 40, 0x04, 0, 0x01 }, {} },
    };
    for (const Case &c : cases) {
        Drawn d = Build(DrawModel(c.stream));
        EXPECT_EQ(DrawWords(d.model, c.flags), c.sent) << c.what;
    }
}

// The stream itself shows node 0 and hides node 1. Frame 1 agrees with that and frame 0 is its
// opposite, so frame 0 is the one that proves the animation wins.
TEST_F(RenderDrawTest, VisibilityAnimationsOverrideTheStreamsBitAndTheirRemovalRebuildsTheHints)
{
    // Frame 0 hides node 0 and shows node 1; frame 1 the other way round.
    test::AnimFileImage file = test::BuildVisibilityAnimFile({ { false, true }, { true, false } });
    // Asserted, since the code below casts into these bytes and would have no sound header to read
    // otherwise.
    ASSERT_EQ(ModelFile_Check(file.bytes.data(), static_cast<u32>(file.bytes.size())), 1);
    // The position scale between the nodes tells which node drew.
    Drawn d = Build(DrawModel({ 0x02, 0, 1, 0x04, 0, 0x05, 0, 0x02, 1, 0, 0x0B, 0x05, 0, 0x01 }));
    const Words one = { 0x1B, 4096, 4096, 4096 };
    const auto *animation = reinterpret_cast<const AnimHeader *>(file.bytes.data() + file.animation);
    // The object is built inside this memory, which has to outlive its use by the render object.
    std::vector<u8> memory(AnimObject_GetSize(animation, d.model));
    auto *object = reinterpret_cast<AnimObject *>(memory.data());
    AnimObject_Init(object, animation, d.model, nullptr);
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    RenderObject_AddAnimObject(&ro, object);
    // One bit per node: the animation covers nodes 0 and 1.
    EXPECT_EQ(ro.visibilityAnimHint, 0b11u);
    object->frame = 0;
    EXPECT_EQ(Sent([&] { RenderObject_Draw(&ro); }), Join({ kOpaqueMaterial, one, kQuad })) << "only node 1 draws";
    // Frames have 12 fractional bits, so this is frame 1.
    object->frame = 1 << 12;
    EXPECT_EQ(Sent([&] { RenderObject_Draw(&ro); }), Join({ kOpaqueMaterial, kQuad, one }));
    // Back to the frame that contradicts the stream: if the removed animation still had a say, the
    // quad would follow the scale instead of preceding it.
    object->frame = 0;
    RenderObject_RemoveAnimObject(&ro, object);
    EXPECT_EQ(Sent([&] { RenderObject_Draw(&ro); }), Join({ kOpaqueMaterial, kQuad, one })) << "the stream's bits";
    // Read after the draw, by which time the hint has been rebuilt without the animation and is no
    // longer marked stale.
    EXPECT_EQ(ro.visibilityAnimHint, 0u);
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_HINTS_STALE), 0);
}

// Material 0 is sent three times, with material 1 in between as the callback's cue to change the
// model. Material 1 has alpha 0 and adds no words of its own.
TEST_F(RenderDrawTest, MaterialOptionsComputeOnceIntoTheCacheAndReuseIt)
{
    // 0x40 computes into the cache; a later 0x20 of the same material uses
    // it even after the model changed; a plain command recomputes.
    Drawn d = Build(DrawModel({ 0x44, 0, 0x04, 1, 0x24, 0, 0x04, 1, 0x04, 0, 0x01 }));
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    RenderObject_SetCallback(
        &ro,
        [](RenderState *s) {
            // current[1] is the number of the current material here, so the change is made when
            // material 1 comes up, before material 0 returns.
            if (s->current[1] == 1) {
                Model_SetMaterialDiffuse(s->renderObject->model, 0, 0x7FFF);
            }
        },
        nullptr, 4, RENDER_CALLBACK_C);
    Words words = Sent([&] { RenderObject_Draw(&ro); });
    std::vector<u32> diffuse;
    // Finds the material's first opcode word and takes the word after it. The bound i + 1 keeps
    // that read inside the list.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == 0x00293130) {
            // The low 15 bits hold the diffuse colour: 0x11112222 gives 0x2222.
            diffuse.push_back(words[i + 1] & 0x7FFF);
        }
    }
    // Computed into the cache, reused from it although the model has changed, then computed
    // afresh.
    EXPECT_EQ(diffuse, (std::vector<u32> { 0x2222, 0x2222, 0x7FFF }));
}

// The three points lie along the handling of a command, and the skip flag drops the step that
// follows the point. The callback is registered under 6 while the stream holds 0x26, so the option
// bits are not part of the number.
TEST_F(RenderDrawTest, CallbacksAtEachPointCanSkipTheWorkThatFollows)
{
    struct Case {
        u8 command;
        u8 timing;
        bool skip;
        Words sent;
    };
    const std::vector<u8> stream = { 0x26, 1, 0, 0, 7, 0x04, 0, 0x05, 0, 0x01 };
    const Words node = Join({ kTranslate, { 0x13, 7 } });
    // For the node, a skip at B holds back the transform and a skip at C the store. For the
    // material, a skip at B drops its words while the shape is still drawn. Command 32 lies
    // outside the range of commands, so its callback is not reached and the draw is complete.
    const Case cases[] = {
        { 6, RENDER_CALLBACK_A, false, Join({ node, kOpaqueMaterial, kQuad }) },
        // Skipped at A: the node's own transform is not computed (the
        // scratch result stands for identity), the matrix call still runs.
        { 6, RENDER_CALLBACK_A, true, Join({ { 0x13, 7 }, kOpaqueMaterial, kQuad }) },
        { 6, RENDER_CALLBACK_B, true, Join({ { 0x13, 7 }, kOpaqueMaterial, kQuad }) },
        { 6, RENDER_CALLBACK_C, true, Join({ kTranslate, kOpaqueMaterial, kQuad }) },
        { 4, RENDER_CALLBACK_B, true, Join({ node, kQuad }) },
        { 5, RENDER_CALLBACK_A, true, Join({ node, kOpaqueMaterial }) },
        { 32, RENDER_CALLBACK_A, true, Join({ node, kOpaqueMaterial, kQuad }) },
    };
    // The callback is a plain function pointer, and a lambda that captures nothing can still reach
    // statics. Both are set again for each case.
    static bool sSkip;
    static int sCalls;
    for (const Case &c : cases) {
        Drawn d = Build(DrawModel(stream));
        RenderObject ro;
        RenderObject_Init(&ro, d.model);
        sSkip = c.skip;
        sCalls = 0;
        RenderObject_SetCallback(
            &ro,
            [](RenderState *s) {
                ++sCalls;
                if (sSkip) {
                    s->flags |= RENDER_STATE_SKIP;
                }
            },
            nullptr, c.command, c.timing);
        EXPECT_EQ(Sent([&] { RenderObject_Draw(&ro); }), c.sent) << int(c.command) << " at " << int(c.timing);
        // The stream holds each command once, so one call is expected for a command in range.
        EXPECT_EQ(sCalls, c.command < 32 ? 1 : 0);
    }

    // A callback may move itself to a later point of the same command.
    Drawn d = Build(DrawModel(stream));
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    sCalls = 0;
    RenderObject_SetCallback(
        &ro,
        [](RenderState *s) {
            ++sCalls;
            // The new timing is looked at again within the same command: one call at A and one at
            // C make two.
            s->callbackTimings[6] = RENDER_CALLBACK_C;
        },
        nullptr, 6, RENDER_CALLBACK_A);
    Sent([&] { RenderObject_Draw(&ro); });
    EXPECT_EQ(sCalls, 2);
}

// The first draw with the record flag fills the arrays and clears the flag; later draws read the
// arrays as long as they stay attached.
TEST_F(RenderDrawTest, ARecordingMadeByOneDrawIsReadByTheNext)
{
    Drawn d = Build(DrawModel({ 0x06, 1, 0, 0, 0x04, 0, 0x01 }));
    // One entry for each of the two nodes and two materials, indexed by their numbers. The arrays
    // belong to the caller and must outlive the draws that use them.
    JointAnimResult joints[2] {};
    MaterialAnimResult materials[2] {};
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    ro.jointRecord = joints;
    ro.materialRecord = materials;
    RenderObject_SetFlag(&ro, RENDER_OBJECT_RECORD);
    Words first = Sent([&] { RenderObject_Draw(&ro); });
    EXPECT_EQ(first, Join({ kTranslate, kOpaqueMaterial }));
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_RECORD), 0);
    EXPECT_EQ(joints[1].translation.y, 200);

    // The model changes; the next draw sends what was recorded.
    joints[1].translation.y = 222;
    Model_SetMaterialDiffuse(d.model, 0, 0x7FFF);
    Words second = Sent([&] { RenderObject_Draw(&ro); });
    EXPECT_EQ(second, Join({ { 0x1C, 100, 222, 300 }, kOpaqueMaterial }));
}

// A model outside the limits must send no words through either way of drawing, not even the
// commands that would have been fine alone. Rule 3 and mode 4 are the values for which
// model_draw_test gets null instead of a function.
TEST_F(RenderDrawTest, ModelsTheCachesCannotHoldAreDrawnAsNothing)
{
    struct Case {
        const char *what;
        void (*spoil)(Model *);
    };
    const Case cases[] = {
        { "65 nodes", [](Model *m) { m->nodeCount = 65; } },
        { "65 materials", [](Model *m) { m->materialCount = 65; } },
        { "scaling rule 3", [](Model *m) { m->scalingRule = 3; } },
        { "texture-matrix mode 4", [](Model *m) { m->textureMatrixMode = 4; } },
    };
    for (const Case &c : cases) {
        Drawn d = Build(DrawModel({ 0x04, 0, 0x05, 0, 0x01 }));
        // The built model is changed in place, so the draw itself has to notice the bad value.
        c.spoil(d.model);
        EXPECT_TRUE(DrawWords(d.model).empty()) << c.what;
        EXPECT_TRUE(Sent([&] { Model_DrawMaterialShape(d.model, 0, 0, true); }).empty()) << c.what;
    }

    // A command running past the model's bytes ends the draw before it.
    Drawn d = Build(DrawModel({ 0x04, 0, 0x05, 0, 0x01 }));
    // Three bytes leave room for the material command and the shape's opcode, but not for the
    // shape's index. The material is sent and the shape is not.
    d.model->size = d.model->renderCommandOffset + 3;
    EXPECT_EQ(DrawWords(d.model), kOpaqueMaterial);
}

// The scale of 2 is followed by its inverse of 1/2, so the matrix is back to its old size for
// whatever is drawn next.
TEST_F(RenderDrawTest, OneMaterialAndShapeUndoTheirPositionScaleEvenWhenTheMaterialIsClear)
{
    Drawn d = Build(DrawModel({ 0x01 }, 8192));
    const Words scale = { 0x1B, 8192, 8192, 8192 };
    const Words inverse = { 0x1B, 2048, 2048, 2048 };
    EXPECT_EQ(Sent([&] { Model_DrawMaterialShape(d.model, 0, 0, true); }),
        Join({ scale, kOpaqueMaterial, kQuad, inverse }));
    // Alpha 0: no shape, but the scale does not stay behind.
    EXPECT_EQ(Sent([&] { Model_DrawMaterialShape(d.model, 1, 0, true); }), Join({ scale, inverse }));
    // With the last argument false the material's words are left out, while the shape and both
    // scales are still sent.
    EXPECT_EQ(Sent([&] { Model_DrawMaterialShape(d.model, 0, 0, false); }), Join({ scale, kQuad, inverse }));
}

// The matrices a command leaves on the engine: position and vector.
struct EngineMatrices {
    FixedMtx43 position;
    FixedMtx33 vector;
};

EngineMatrices Current()
{
    EngineMatrices m {};
    Global3D_ReadCurrentMatrix(&m.position, &m.vector);
    return m;
}

// Vectors are rows here, so the translation is the fourth row.
FixedMtx43 Translation(s32 x, s32 y, s32 z)
{
    return { { { 4096, 0, 0 }, { 0, 4096, 0 }, { 0, 0, 4096 }, { x, y, z } } };
}

// The flush comes first so that commands still waiting go out ahead of the load. Mode 2 addresses
// the position and vector matrices together.
void LoadCurrent(const FixedMtx43 &m)
{
    GeomBuffer_Flush();
    GX_SetMatrixMode(2);
    GX_LoadMatrix43(&m);
}

// The draws go to the engine, since the result under test is the matrix left behind and not the
// words that made it.
TEST_F(RenderDrawTest, BillboardsFaceTheScreenUnderEachGlobalFlag)
{
    // A rotated, scaled, translated current matrix: the billboard keeps the
    // translation and the scale and drops the rotation, also when the
    // camera (here a move along z) sits in the projection.
    const FixedMtx43 start = { { { 0, 8192, 0 }, { -8192, 0, 0 }, { 0, 0, 8192 }, { 40960, 8192, -4096 } } };
    const FixedVec3 eye { 0, 0, 4096 }, up { 0, 4096, 0 }, target { 0, 0, 0 };
    Global3D_LookAt(&eye, &up, &target);
    for (u32 globalFlags : { 0u, GLOBAL3D_CAMERA_IN_PROJECTION, GLOBAL3D_ALL_IN_PROJECTION }) {
        for (u8 opcode : { u8 { 0x07 }, u8 { 0x08 }, u8 { 0x27 } }) {
            auto *g = const_cast<Global3DState *>(Global3D_Get());
            // The two flag bits are cleared before one is set, so a round does not inherit the
            // flag of the round before it.
            g->flags = (g->flags & ~3u) | globalFlags;
            // For the short forms byte 2 reads as a position scale of one.
            Drawn d = Build(DrawModel({ opcode, 0, 11, 0x01 }));
            LoadCurrent(start);
            RenderObject ro;
            RenderObject_Init(&ro, d.model);
            RenderObject_Draw(&ro);
            // This form carries a store slot, and restoring slot 11 checks the stored copy.
            if (opcode == 0x27) {
                GX_RestoreMatrix(11);
            }
            EngineMatrices m = Current();
            std::string what = "flags " + std::to_string(globalFlags) + " opcode " + std::to_string(opcode);
            EXPECT_EQ(m.position.m[3][0], 40960) << what;
            EXPECT_EQ(m.position.m[3][1], 8192) << what;
            EXPECT_EQ(m.position.m[3][2], -4096) << what;
            EXPECT_EQ(m.position.m[0][0], 8192) << what;
            EXPECT_EQ(m.position.m[0][1], 0) << what;
            EXPECT_EQ(m.position.m[1][1], 8192) << what;
            EXPECT_EQ(m.position.m[1][0], 0) << what;
        }
    }
    auto *g = const_cast<Global3DState *>(Global3D_Get());
    g->flags &= ~3u;
}

// A damaged model's matrix at the limits: the billboard's scale, a row's
// length, sums three squares past 63 bits; it is taken unsigned, without
// an overflow, and the translation is kept.
TEST_F(RenderDrawTest, ABillboardOfAHugeMatrixKeepsItsLengthsDefined)
{
    // INT32_MIN squared is 2^62, and three of them make 3 x 2^62: above the signed limit of 2^63 -
    // 1 but below 2^64. Just the translation is checked, as these equal rows hold no direction to
    // compare.
    const FixedMtx43 huge = { { { INT32_MIN, INT32_MIN, INT32_MIN }, { INT32_MIN, INT32_MIN, INT32_MIN },
        { INT32_MIN, INT32_MIN, INT32_MIN }, { 40960, 8192, -4096 } } };
    Drawn d = Build(DrawModel({ 0x07, 0, 11, 0x01 }));
    LoadCurrent(huge);
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    RenderObject_Draw(&ro);
    EngineMatrices m = Current();
    EXPECT_EQ(m.position.m[3][0], 40960);
    EXPECT_EQ(m.position.m[3][1], 8192);
    EXPECT_EQ(m.position.m[3][2], -4096);
}

// An envelope command names the slot for the result and the number of sources, then gives a slot,
// a node and a weight for each source. Weights count in 1/256.
TEST_F(RenderDrawTest, EnvelopesBlendTheirNodesAndCacheEachNodeOnce)
{
    test::ModelSpec spec = DrawModel({ 0x09, 4, 2, 5, 0, 128, 5, 0, 128, 0x09, 6, 1, 5, 1, 255, 0x01 });
    spec.envelopes = true;
    Drawn d = Build(spec);
    // Inverse bind matrices: identity for both nodes.
    u8 *table = reinterpret_cast<u8 *>(d.model) + d.model->envelopeOffset;
    for (u32 n = 0; n < 2; ++n) {
        auto *record = reinterpret_cast<s32 *>(table + ENVELOPE_RECORD_SIZE * n);
        for (u32 i = 0; i < 21; ++i) {
            record[i] = 0;
        }
        // Words 0 to 11 are a 4x3 position matrix and words 12 to 20 a 3x3 vector matrix, so these
        // are the two diagonals.
        record[0] = record[4] = record[8] = 4096;
        record[12] = record[16] = record[20] = 4096;
    }
    // Slot 5 is the source for both envelopes and moves by 1.0 along x, so the x translation of a
    // blend shows the sum of its weights.
    LoadCurrent(Translation(4096, 0, 0));
    GX_StoreMatrix(5);
    // Created after the setup, so that the store above is not among the recorded commands.
    test::GeometryRecorder recorder;
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    RenderObject_Draw(&ro);
    // Node 0 twice and node 1 once: two restores of its slot, not three.
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_RESTORE).size(), 2u + 2u) << "two sources and slot 1 twice";
    // One multiplication per node: the second mention of node 0 takes the cached product.
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_MULT_43).size(), 2u);
    // Comes after the counts, since a restore made earlier by the test itself could be counted as
    // well.
    GX_RestoreMatrix(4);
    EngineMatrices half = Current();
    // Two halves of weight 128: 2 x 2048 = 4096 of the translation.
    EXPECT_EQ(half.position.m[3][0], 4096);
    EXPECT_EQ(half.vector.m[0][0], 4096);
    GX_RestoreMatrix(6);
    EngineMatrices full = Current();
    EXPECT_EQ(full.position.m[3][0], 4080) << "255 x 16 of the translation";
}

// Material 2 has a texture matrix with every part absent: reference size
// 8 x 8 and an identity texture matrix.
Drawn MappedModel(std::vector<u8> commands)
{
    test::ModelSpec spec = DrawModel(std::move(commands));
    test::MaterialSpec mapped = OwnMaterial("mapped", 0x001F00C0);
    // Bit 0 adds the texture matrix to the flags. The material becomes number 2, behind the two
    // that DrawModel() makes.
    mapped.flags = kOwnColours | 0x1;
    spec.materials.push_back(mapped);
    return Build(spec);
}

// At file level so that a callback without captures can write to it.
u32 sTextureFormat;

// For each map command, checks the finished texture matrix, the top two bits of the texture word,
// and that the node's matrix is not lost on the way.
TEST_F(RenderDrawTest, EnvironmentAndProjectionMapsBuildTheTextureMatrix)
{
    const FixedMtx43 quarter = { { { 0, 4096, 0 }, { -4096, 0, 0 }, { 0, 0, 4096 }, { 0, 0, 0 } } };
    struct Case {
        u8 opcode;
        FixedMtx43 current;
        FixedMtx44 texture;
        u32 format;
    };
    // In the first case row 0 of the quarter turn is (0, 1, 0), and times the scale of -64 for the
    // second column that is -64 x 4096 = -262144. In the second, the last row is the translation
    // times the scales (64, -64, 16) plus (64, 64, 0): 1 x 64 + 64 = 128, 2 x -64 + 64 = -64 and 3
    // x 16 = 48, each times 4096.
    const Case cases[] = {
        // The vector matrix times the scale (8 x 8, -8 x 8, 16) times the
        // material's texture matrix (its third row zero).
        { 0x0C, quarter, { { { 0, -262144, 0, 0 }, { -262144, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 4096 } } }, 2 },
        // The node's matrix times the projection's: rows 0-2 of the latter,
        // row 3 moved by the translation (1, 2, 3).
        { 0x0D, Translation(4096, 8192, 12288),
            { { { 262144, 0, 0, 0 }, { 0, -262144, 0, 0 }, { 0, 0, 65536, 0 }, { 524288, -262144, 196608, 65536 } } },
            3 },
    };
    for (const Case &c : cases) {
        Drawn d = MappedModel({ 0x04, 2, c.opcode, 2, 0, 0x01 });
        LoadCurrent(c.current);
        RenderObject ro;
        RenderObject_Init(&ro, d.model);
        sTextureFormat = 0;
        // The material's own texture word has zero in its top two bits, so a 2 or 3 seen here was
        // put there by the map command.
        RenderObject_SetCallback(
            &ro, [](RenderState *s) { sTextureFormat = s->materialResult->textureImage >> 30; }, nullptr, c.opcode,
            RENDER_CALLBACK_C);
        RenderObject_Draw(&ro);
        // Commands may still wait in the buffer; the engine's texture matrix is complete once they
        // are flushed.
        GeomBuffer_Flush();
        const SIM::G3::GeometryEngine &engine = *SIM_GetGeometryEngine();
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(engine.texture.m[r][k], c.texture.m[r][k]) << int(c.opcode) << " " << r << k;
            }
        }
        EXPECT_EQ(sTextureFormat, c.format);
        // The node's matrix is back in place afterwards.
        EngineMatrices after = Current();
        EXPECT_EQ(after.position.m[3][2], c.current.m[3][2]);
        EXPECT_EQ(after.position.m[0][1], c.current.m[0][1]);
    }
}

// The draw has to come first, because it stores the matrix that the getter reads back.
TEST_F(RenderDrawTest, NodeMatricesAreReadAndReplacedThroughTheNodesSlot)
{
    // The stream stores to slot 5, the same slot that node 1 names in its flags. The getter goes
    // by the node, so the two must agree.
    Drawn d = Build(DrawModel({ 0x26, 1, 0, 0, 5, 0x01 }));
    RenderObject ro;
    RenderObject_Init(&ro, d.model);
    // An identity start makes the stored matrix the node's own translation of (100, 200, 300).
    LoadCurrent(Translation(0, 0, 0));
    RenderObject_Draw(&ro);
    FixedMtx43 position {};
    FixedMtx33 direction {};
    EXPECT_EQ(RenderObject_GetNodeMatrix(&ro, &position, &direction, 1), 1);
    EXPECT_EQ(position.m[3][0], 100);
    EXPECT_EQ(position.m[3][2], 300);
    EXPECT_EQ(direction.m[1][1], 4096);
    EXPECT_EQ(RenderObject_GetNodeMatrix(&ro, &position, nullptr, 0), 0) << "slot 31: none";

    const FixedMtx43 moved = Translation(7, 8, 9);
    // Half in the direction matrix against one in the position matrix shows that the two are
    // written separately.
    const FixedMtx33 half = { { { 2048, 0, 0 }, { 0, 2048, 0 }, { 0, 0, 2048 } } };
    EXPECT_EQ(RenderObject_SetNodeMatrix(&ro, &moved, &half, 1), 1);
    EXPECT_EQ(RenderObject_GetNodeMatrix(&ro, &position, &direction, 1), 1);
    EXPECT_EQ(position.m[3][1], 8);
    EXPECT_EQ(direction.m[0][0], 2048);
    EXPECT_EQ(RenderObject_SetNodeMatrix(&ro, &moved, nullptr, 9), 0) << "no such node";
}

} // namespace
