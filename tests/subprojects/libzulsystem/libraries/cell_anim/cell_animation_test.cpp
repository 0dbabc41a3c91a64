/*
 * Checks a cell animation against small cell and animation banks built in memory. Initialising an
 * animation on a sequence picks the current cell and fills the SRT values from the first frame;
 * later ticks, frame changes and sequence changes move both on. The current cell points into the
 * loaded cell bank, so the tests compare addresses and keep the banks alive beside the animation.
 * Times, speeds and scales are fixed point with 4096 as one. The last test also follows the
 * character requests made through a transfer state, whose manager is set up before a handle is
 * taken.
 */
#include "cell_anim/cell_animation.h"

#include "cell_anim/cell_oam.h"
#include "image_proxy/cell_transfer_state.h"
#include "support/g2d_banks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Three cells of one OBJ each, told apart by their character names.
test::CellBankDesc ThreeCells(bool transfer = false)
{
    // Attribute 1 holds 1 << 14, size 1, which with shape 0 is a 16 x 16 OBJ. Transfer offsets are
    // 0, 0x100 and 0x200, so a requested offset tells which cell asked for it.
    test::CellBankDesc desc;
    for (u16 i = 0; i < 3; ++i) {
        test::CellDesc cell;
        cell.oams.push_back({ 0, static_cast<u16>(1u << 14), static_cast<u16>(10 + i) });
        cell.transferOffset = 0x100 * i;
        cell.transferSize = 0x80;
        desc.cells.push_back(cell);
    }
    desc.transfer = transfer;
    desc.transferAreaSize = 0x200;
    return desc;
}

test::AnimFrameDesc Frame(u16 cell, u16 duration = 1)
{
    test::AnimFrameDesc frame;
    frame.index = cell;
    frame.duration = duration;
    return frame;
}

// The frame supplies a value for every field, while expected holds just what the element kind lets
// through.
struct SrtCase {
    const char *name;
    u32 elementKind;
    test::AnimFrameDesc frame;
    SrtControl expected;
};

test::AnimFrameDesc SrtFrame(u16 cell, u16 rotation, s32 sx, s32 sy, s16 tx, s16 ty)
{
    test::AnimFrameDesc frame = Frame(cell);
    frame.rotation = rotation;
    frame.scaleX = sx;
    frame.scaleY = sy;
    frame.translationX = tx;
    frame.translationY = ty;
    return frame;
}

// Rotation, scale and translation are non-neutral in each frame, so a field the kind does not
// carry must come out neutral: scale 4096, rotation and translation 0, flag clear. With
// TranslationOnly, scale 8192 and rotation 0x4000 are dropped while (3, 4) stays. The kind is 1 in
// all three, even for IndexOnly with no flags.
const SrtCase kSrtCases[] = {
    { "IndexOnly", ANIM_ELEMENT_INDEX, SrtFrame(1, 0x4000, 8192, 2048, 5, -7), { 1, 4096, 4096, 0, 0, 0, 0 } },
    { "ScaleRotationTranslation", ANIM_ELEMENT_SRT, SrtFrame(1, 0x4000, 8192, 2048, 5, -7),
        { 1, 8192, 2048, 5, -7, 0x4000, SRT_FLAG_SCALE | SRT_FLAG_ROTATION | SRT_FLAG_TRANSLATION } },
    { "TranslationOnly", ANIM_ELEMENT_TRANSLATION, SrtFrame(2, 0x4000, 8192, 2048, 3, 4),
        { 1, 4096, 4096, 3, 4, 0, SRT_FLAG_TRANSLATION } },
};

class CellAnimationSrt : public testing::TestWithParam<SrtCase> {};

TEST_P(CellAnimationSrt, TakesWhatTheElementKindCarries)
{
    const SrtCase &c = GetParam();
    test::AnimBankDesc animDesc;
    test::AnimSequenceDesc sequence;
    sequence.type = c.elementKind;
    sequence.frames = { c.frame };
    animDesc.sequences.push_back(sequence);
    test::LoadedAnimBank anims(animDesc);
    test::LoadedCellBank cells(ThreeCells());
    ASSERT_NE(anims.get(), nullptr);
    ASSERT_NE(cells.get(), nullptr);

    CellAnimation animation;
    // No tick follows: initialising alone has to apply frame 0 to the SRT values and the cell.
    CellAnimation_Init(&animation, anims.Sequence(0), cells.get());
    const SrtControl &srt = animation.srt;
    EXPECT_EQ(srt.kind, c.expected.kind);
    EXPECT_EQ(srt.scaleX, c.expected.scaleX);
    EXPECT_EQ(srt.scaleY, c.expected.scaleY);
    EXPECT_EQ(srt.translationX, c.expected.translationX);
    EXPECT_EQ(srt.translationY, c.expected.translationY);
    EXPECT_EQ(srt.rotation, c.expected.rotation);
    EXPECT_EQ(srt.flags, c.expected.flags);
    EXPECT_EQ(animation.currentCell, &cells->cells[c.frame.index]);
}

// The case names become part of the test names, so googletest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CellAnimationSrt, testing::ValuesIn(kSrtCases),
    [](const testing::TestParamInfo<SrtCase> &info) { return std::string(info.param.name); });

TEST(SrtControl, MatrixRotatesThenScalesAndSettersNeedKindOne)
{
    SrtControl srt;
    SrtControl_Init(&srt, SRT_CONTROL_KIND_ACTIVE);
    // 0x4000 is a quarter turn, with cosine 0 and sine 1. Row 0 is scaled by x and row 1 by y,
    // which gives 1 * 8192 at [0][1] and -1 * 2048 at [1][0].
    SrtControl_SetRotation(&srt, 0x4000);
    SrtControl_SetScale(&srt, 8192, 2048);
    FixedMtx22 m;
    SrtControl_MakeMatrix(&srt, &m);
    EXPECT_EQ(m.m[0][0], 0);
    EXPECT_EQ(m.m[0][1], 8192);
    EXPECT_EQ(m.m[1][0], -2048);
    EXPECT_EQ(m.m[1][1], 0);

    // The same control is initialised again with kind 0. It must lose the earlier 8192 scale and
    // its flags, and then ignore both setters, so scale 1 leaves 4096 in place.
    SrtControl_Init(&srt, 0);
    SrtControl_SetTranslation(&srt, 4, 4);
    SrtControl_SetScale(&srt, 1, 1);
    EXPECT_EQ(srt.translationX, 0);
    EXPECT_EQ(srt.scaleX, 4096);
    EXPECT_EQ(srt.flags, 0);
}

// Sequence 0 shows cells 0, 1, 2; sequence 1 shows cells 2, 0; sequence 2 names cell 5, which the
// three-cell bank lacks. Frames last one tick of 4096. SetUp leaves the animation itself
// uninitialised, so a test must call one of the init functions before anything else.
class CellAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::AnimBankDesc desc;
        test::AnimSequenceDesc three;
        three.frames = { Frame(0), Frame(1), Frame(2) };
        test::AnimSequenceDesc two;
        two.frames = { Frame(2), Frame(0) };
        test::AnimSequenceDesc beyond;
        beyond.frames = { Frame(5) };
        desc.sequences = { three, two, beyond };
        anims = std::make_unique<test::LoadedAnimBank>(desc);
        cells = std::make_unique<test::LoadedCellBank>(ThreeCells(true));
        ASSERT_NE(anims->get(), nullptr);
        ASSERT_NE(cells->get(), nullptr);
    }
    const Cell *CellAt(u32 i) const { return &(*cells)->cells[i]; }

    std::unique_ptr<test::LoadedAnimBank> anims;
    std::unique_ptr<test::LoadedCellBank> cells;
    CellAnimation animation;
};

TEST_F(CellAnimationTest, SetSequenceKeepFrameKeepsIndexAndTimeOrResets)
{
    CellAnimation_Init(&animation, anims->Sequence(0), cells->get());
    // A tick of 4096 uses up frame 0 and returns 1 for the change; the half tick after it returns
    // 0 and leaves time 2048 on frame 1. Sequence 1 then takes over at that index and time, and
    // its frame 1 is cell 0.
    EXPECT_EQ(CellAnimation_Tick(&animation, 4096), 1);
    EXPECT_EQ(CellAnimation_Tick(&animation, 2048), 0);
    EXPECT_EQ(animation.currentCell, CellAt(1));
    CellAnimation_SetSequenceKeepFrame(&animation, anims->Sequence(1));
    EXPECT_EQ(AnimController_GetFrameIndex(&animation.controller), 1);
    EXPECT_EQ(animation.controller.time, 2048);
    EXPECT_EQ(animation.currentCell, CellAt(0));

    // Frame 2 does not exist in the two-frame sequence: it starts over.
    CellAnimation_SetSequence(&animation, anims->Sequence(0));
    CellAnimation_SetFrame(&animation, 2);
    // Puts a non-zero time on frame 2, so that the reset to time 0 below can be seen.
    CellAnimation_Tick(&animation, 2048);
    CellAnimation_SetSequenceKeepFrame(&animation, anims->Sequence(1));
    EXPECT_EQ(AnimController_GetFrameIndex(&animation.controller), 0);
    EXPECT_EQ(animation.controller.time, 0);
    EXPECT_EQ(animation.currentCell, CellAt(2));
    // An index equal to the frame count is refused with 0, and the current cell stays.
    EXPECT_EQ(CellAnimation_SetFrame(&animation, 2), 0);
    EXPECT_EQ(animation.currentCell, CellAt(2));
}

TEST_F(CellAnimationTest, ACellBeyondTheBankIsACellWithoutObjs)
{
    CellAnimation_Init(&animation, anims->Sequence(2), cells->get());
    EXPECT_EQ(animation.currentCell, nullptr);
    OamEntry out[2] = {};
    EXPECT_EQ(Cell_MakeOams(out, 2, animation.currentCell, nullptr, nullptr, 0, false), 0u);
}

TEST_F(CellAnimationTest, RestartAndStartWakeAnEndedSequence)
{
    CellAnimation_Init(&animation, anims->Sequence(0), cells->get());
    // Forces a play mode that stops at the end. At speed 3 one tick covers three frames, which
    // runs past frame 2: the animation goes inactive but keeps showing the last cell.
    animation.controller.playModeOverride = ANIM_PLAY_FORWARD;
    CellAnimation_SetSpeed(&animation, 3 * 4096);
    CellAnimation_Tick(&animation, 4096);
    EXPECT_EQ(animation.controller.active, 0u);
    EXPECT_EQ(animation.currentCell, CellAt(2));
    CellAnimation_Restart(&animation);
    EXPECT_EQ(animation.controller.active, 1u);
    EXPECT_EQ(animation.currentCell, CellAt(0));
    // Stopped by hand this time, to show that Start also gets a halted animation ticking again.
    animation.controller.active = 0;
    EXPECT_EQ(CellAnimation_Tick(&animation, 4096), 0);
    CellAnimation_Start(&animation);
    EXPECT_EQ(CellAnimation_Tick(&animation, 4096), 1);
}

TEST_F(CellAnimationTest, StreamedCellsRequestTheirCharacters)
{
    CellTransferState states[2];
    // The callback copies nothing and returns 1, so the test looks at what the state records and
    // not at moved data.
    CellTransferState_InitManager(states, 2, [](u32, u32, const void *, u32) -> u32 { return 1; });
    u8 source[0x400] = {};
    s32 handle = CellTransferState_Alloc();
    CellAnimation_InitWithTransfer(&animation, anims->Sequence(0), cells->get(), handle, VRAM_LOCATION_NONE, 0x800,
        VRAM_LOCATION_NONE, source, nullptr, sizeof source);
    const CellTransferState *state = CellTransferState_Get(handle);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->areaSize, 0x200u);
    EXPECT_EQ(state->destinations.addresses[VRAM_KIND_MAIN_OBJ], 0x800u);
    // Initialising already requests cell 0. The tick moves to cell 1 and replaces the request with
    // offset 0x100 * 1.
    EXPECT_EQ(state->requestOffset, 0u);
    EXPECT_EQ(state->requestSize, 0x80u);
    CellAnimation_Tick(&animation, 4096);
    EXPECT_EQ(state->requestOffset, 0x100u);
    EXPECT_EQ(state->pendingBits, 7u);
    // The manager was given an array on this test's stack, so it must let go of it before the
    // array goes out of scope.
    CellTransferState_InitManager(nullptr, 0, nullptr);
}

} // namespace
