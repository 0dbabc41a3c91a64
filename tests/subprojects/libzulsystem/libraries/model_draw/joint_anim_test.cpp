/*
 * Builds small joint animation files, binds them to a model through an animation object and
 * compares the evaluated translation, rotation, scale and flags with expected values. Jointed
 * joins the parts: it checks the file, sizes and initialises the object, and At sets the frame and
 * evaluates one track. Frames and matrix elements are fixed-point numbers in which 4096 is one.
 * The last test runs only the file check, on one sound file and several with too few values or an
 * index out of range.
 */
#include "model_draw/model_draw.h"

#include "support/model_file_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::AnimFileImage;
using test::JointPartSpec;
using test::JointTrackSpec;

constexpr s32 kOne = 4096;
// Translation and scale from the tracks; rotation identity.
constexpr u32 kRotationIdentity = 1 << 6;

// sampling is the power of two between stored frames and last the final frame stored at that step;
// after it, each frame has its own value. With sampling 1 and last 6, five values stand for frames
// 0, 2, 4, 6 and 7.
JointPartSpec Sampled(u32 sampling, u32 last, std::vector<s32> values, bool narrow = false)
{
    return { false, 0, 0, sampling, last, narrow, std::move(values) };
}

// An evaluated joint animation over the three-material model (one node).
struct Jointed {
    AnimFileImage file;
    test::ModelFileImage model = test::ThreeMaterialFile();
    std::vector<u8> memory;
    AnimObject *object = nullptr;

    explicit Jointed(AnimFileImage image) : file(std::move(image))
    {
        EXPECT_EQ(ModelFile_Check(file.bytes.data(), static_cast<u32>(file.bytes.size())), 1);
        Model *m = ModelFile_GetModelByIndex(model.bytes.data(), 0);
        auto *animation = reinterpret_cast<const AnimHeader *>(file.bytes.data() + file.animation);
        memory.resize(AnimObject_GetSize(animation, m));
        object = reinterpret_cast<AnimObject *>(memory.data());
        // The joint initialiser is registered before AnimObject_Init, so that it is in place when
        // the object is set up for evaluation.
        AnimObject_SetJointInit(AnimJoint_Init);
        AnimObject_Init(object, animation, m, nullptr);
    }
    JointAnimResult At(s32 frame, u32 track = 0)
    {
        object->frame = frame;
        JointAnimResult r {};
        object->evaluate(&r, object, track);
        return r;
    }
};

AnimFileImage TranslationTrack(u16 frames, u32 flags, JointPartSpec x)
{
    JointTrackSpec track { kRotationIdentity };
    track.translation[0] = std::move(x);
    return test::BuildJointAnimFile(frames, flags, { track }, {}, {});
}

TEST(JointAnim, SampledTracksWithAndWithoutInterpolation)
{
    struct Case {
        const char *what;
        u16 frames;
        u32 flags;  // bit 0 interpolate, bit 1 the last frame blends to frame 0
        JointPartSpec x;
        s32 frame;
        s32 expected;
    };
    const JointPartSpec every = Sampled(0, 3, { 0, 100, 200, 300 });
    // At frame 3.5 this track is three quarters of the way from 800 at frame 2 to 1600 at frame 4,
    // which gives 1400. At frame 7.5 it holds 3200, or with bit 1 set blends halfway to frame 0
    // and gives 1600.
    const JointPartSpec second = Sampled(1, 6, { 0, 800, 1600, 2400, 3200 });
    const JointPartSpec fourth = Sampled(2, 8, { 0, 1600, 3200, 3600, 4000 }, true);
    const Case cases[] = {
        { "every frame", 4, 0, every, 2 * kOne, 200 },
        { "every frame, between", 4, 1, every, kOne + 1024, 125 },
        { "every frame, fraction ignored", 4, 0, every, kOne + 1024, 100 },
        { "second, sampled", 8, 0, second, 4 * kOne, 1600 },
        { "second, midway", 8, 0, second, 3 * kOne, 1200 },
        { "second, after L", 8, 0, second, 7 * kOne, 3200 },
        { "second, interpolated", 8, 1, second, 3 * kOne + 2048, 1400 },
        { "second, interpolated from L", 8, 1, second, 6 * kOne + 2048, 2800 },
        { "second, last frame held", 8, 1, second, 7 * kOne + 2048, 3200 },
        { "second, last frame to frame 0", 8, 3, second, 7 * kOne + 2048, 1600 },
        { "clamped above", 8, 3, second, 100 * kOne, 0 },
        { "clamped above, held", 8, 1, second, 100 * kOne, 3200 },
        { "clamped below", 8, 3, second, -5 * kOne, 0 },
        { "fourth, quarter", 11, 0, fourth, 1 * kOne, 400 },
        { "fourth, midway", 11, 0, fourth, 2 * kOne, 800 },
        { "fourth, three quarters", 11, 0, fourth, 3 * kOne, 1200 },
        { "fourth, after L", 11, 0, fourth, 9 * kOne, 3600 },
        { "fourth, last", 11, 0, fourth, 10 * kOne, 4000 },
        { "fourth, interpolated", 11, 1, fourth, kOne + 2048, 600 },
        { "fourth, interpolated after L", 11, 1, fourth, 9 * kOne + 2048, 3800 },
    };
    for (const Case &c : cases) {
        Jointed j(TranslationTrack(c.frames, c.flags, c.x));
        JointAnimResult r = j.At(c.frame);
        EXPECT_EQ(r.translation.x, c.expected) << c.what;
        EXPECT_EQ(r.flags & JOINT_RESULT_TRANSLATION_ZERO, 0u) << c.what;
        EXPECT_NE(r.flags & JOINT_RESULT_ROTATION_IDENTITY, 0u) << c.what;
    }
}

TEST(JointAnim, PackedAndPivotRotations)
{
    // Packed: elements 1000, 2000, -300, 400, 500 and a negative element 5
    // from the low bits.
    std::array<s16, 5> packed = { 1000 << 3 | 1, 2000 << 3 | 2, static_cast<s16>(-300 * 8 | 3), 400 << 3 | 4,
        500 << 3 | 1 };
    // A quarter turn about y and none, pivot 4 (element 4 = 1).
    std::array<s16, 3> quarter = { 4 | 0x20, 0, -kOne };
    // Pivot 4 puts 1 in the centre, and the two numbers fill the corners. With 0x20 the lower left
    // corner is the negative of the upper right one, so the quarter turn's -kOne there gives kOne
    // below.
    std::array<s16, 3> none = { 4 | 0x20, kOne, 0 };
    JointTrackSpec constant { 0x6 | 0x600 };
    constant.rotation = { true, 0 };
    JointTrackSpec pivot { 0x6 | 0x600 };
    // Bit 15 of a rotation index selects the pivot table and the remaining bits the entry, so
    // 0x8000 is quarter, 0x8001 is none, and a plain 0 is the first packed entry.
    pivot.rotation = { true, 0x8000 | 0 };
    JointTrackSpec turning { 0x6 | 0x600 };
    turning.rotation = Sampled(0, 1, { 0x8001, 0x8000 });
    Jointed j(test::BuildJointAnimFile(2, 1, { constant, pivot, turning }, { quarter, none }, { packed }));

    JointAnimResult r = j.At(0, 0);
    // Element 5 joins the low three bits of the fifth word and then of the first four, 1, 1, 2, 3,
    // 4, into 4764, which as a signed 13-bit number is -3428. The last row is the cross product of
    // the first two, rounded down: (2000 * -3428 + 300 * 500) / 4096 gives -1638.
    const s32 expected[9] = { 1000, 2000, -300, 400, 500, -3428, -1638, 807, -74 };
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(r.rotation.m[k / 3][k % 3], expected[k]) << k;
    }
    r = j.At(0, 1);
    const s32 turn[9] = { 0, 0, -kOne, 0, kOne, 0, kOne, 0, 0 };
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(r.rotation.m[k / 3][k % 3], turn[k]) << k;
    }
    // Halfway between none and a quarter turn: an eighth, rows normalised.
    r = j.At(2048, 2);
    // The halfway average of the top row is 2048, 0, -2048. Scaling it back to length 4096 gives
    // 2896, which is 4096 times the cosine of 45 degrees.
    EXPECT_NEAR(r.rotation.m[0][0], 2896, 2);
    EXPECT_NEAR(r.rotation.m[0][2], -2896, 2);
    EXPECT_NEAR(r.rotation.m[1][1], kOne, 1);
    EXPECT_NEAR(r.rotation.m[2][0], 2896, 2);
    EXPECT_NEAR(r.rotation.m[2][2], 2896, 2);
}

TEST(JointAnim, IdentityNodesModelPartsAndTheMap)
{
    // The top byte of the flags is the node number: identity belongs to node 1, which the one-node
    // model lacks, so the map has a single entry and track 1 is evaluated directly.
    JointTrackSpec identity { 1 | 1u << 24 };
    JointTrackSpec model { 0x4 | 0x80 | 0x400 };
    Jointed j(test::BuildJointAnimFile(1, 0, { model, identity }, {}, {}));
    EXPECT_EQ(j.object->mapCount, 1);
    EXPECT_EQ(j.object->map[0], ANIM_MAP_EXISTS | 0);
    EXPECT_EQ(j.At(0, 1).flags, 7u);

    // The model's own parts come from the node of the command being drawn.
    test::ModelSpec spec = test::ThreeMaterialModel();
    test::NodeSrtSpec node { "root", 0x0008 | 5 << 4 };
    node.translation = { 10, 20, 30 };
    node.rotation = { 1000, 2000 };
    node.scale = { 8192, 8192, 8192 };
    node.inverseScale = { 2048, 2048, 2048 };
    spec.nodes = { node };
    // The parts are read through the active render state's command and node dictionary, not from
    // the model j was bound to, so this second model supplies them.
    test::ModelFileImage withNode = test::BuildModelFile({ spec }, nullptr);
    const u8 command[4] = { 0x06, 0, 0, 0 };
    RenderState state {};
    state.current = command;
    state.nodeInfo = Model_GetNodeDict(ModelFile_GetModelByIndex(withNode.bytes.data(), 0));
    state.jointScaleFunc = ModelDraw_GetJointScaleFunc(0);
    RenderState_SetActive(&state);
    JointAnimResult r = j.At(0, 0);
    RenderState_SetActive(nullptr);
    EXPECT_EQ(r.translation.x, 10);
    EXPECT_EQ(r.translation.z, 30);
    EXPECT_EQ(r.rotation.m[1][2], kOne) << "pivot 5";
    EXPECT_EQ(r.rotation.m[0][0], 1000);
    EXPECT_EQ(r.scale.y, 8192);
    EXPECT_EQ(r.flags, JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE) << "rule 0 ran once";

    // Outside a draw the model's parts count as absent.
    r = j.At(0, 0);
    EXPECT_EQ(r.flags & 7, 7u);
}

TEST(JointAnim, TracksThatLeaveTheFileAreRefused)
{
    // Frames 0, 2, 4, 6 and 7 need five values, so four are too few. With last 3 and every frame
    // stored, four are needed and three given.
    const struct {
        const char *what;
        AnimFileImage image;
        bool sound;
    } cases[] = {
        { "sound", TranslationTrack(8, 1, Sampled(1, 6, { 0, 1, 2, 3, 4 })), true },
        { "too few values", TranslationTrack(8, 1, Sampled(1, 6, { 0, 1, 2, 3 })), false },
        { "interpolation reads one more", TranslationTrack(4, 1, Sampled(0, 3, { 0, 1, 2 })), false },
        { "rotation index", [] {
              JointTrackSpec t { 0x6 | 0x600 };
              t.rotation = { true, 200 };  // the tables have no counts: past the file's end
              return test::BuildJointAnimFile(1, 0, { t }, {}, { { 0, 0, 0, 0, 0 } });
          }(), false },
        { "pivot beyond 8", [] {
              JointTrackSpec t { 0x6 | 0x600 };
              t.rotation = { true, 0x8000 };
              return test::BuildJointAnimFile(1, 0, { t }, { { 9, 0, 0 } }, {});
          }(), false },
        { "map beyond the tracks", test::BuildJointAnimFile(1, 0, { JointTrackSpec { 1 | 2u << 24 } }, {}, {}), false },
    };
    for (const auto &c : cases) {
        u32 length = static_cast<u32>(c.image.bytes.size());
        EXPECT_EQ(ModelFile_Check(c.image.bytes.data(), length), c.sound ? 1 : 0) << c.what;
    }
}

} // namespace
