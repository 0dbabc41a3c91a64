#include "game/field_effects/transitions/versus_transition.h"

#include "encounter_effect_fixture.h"
#include "game/field_effects/transitions/particle_screen.h"
#include "game/graphics/particles/particle_system.h"
#include "support/encounter_full_archive.h"
#include "support/encounter_trainer_data.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <vector>

namespace {

// What each frame of a versus transition showed, read after the frame.
struct FrameLog {
    bool go = false;
    u32 screenState = 0;
    bool ready = false;
    bool particles = false;
    s32 emitters = 0;
    s32 flashDone = 0;
    s32 mainBrightness = 0;
    bool wipeRunning = false;
    s32 playerX = 0, playerY = 0, opponentX = 0, opponentY = 0;
};

class VersusTransition : public test::EncounterEffectFixture {
protected:
    // Archives of its own: other test programs write theirs at the same time.
    test::TempDir dir;

    void SetUp() override
    {
        EncounterEffectFixture::SetUp();
        test::WriteEncounterFullArchive();
        test::WriteSpecialTrainerPalettes();
        test::WriteSpecialTrainerNames();
        field->drawFlags = 0xF;
    }

    // Frames from 1 until the task ends; the flash's own done flag is the
    // one the transition watches, read through the screen's states here.
    std::vector<FrameLog> Play(u32 index, s32 *done)
    {
        std::vector<FrameLog> log;
        EncounterEffect_Start(index, field.get(), done);
        for (u32 frame = 1; frame <= 600; ++frame) {
            SysTask_RunList(SysTask_GetMainList());
            const bool finished = SysTask_GetUsedCount(SysTask_GetMainList()) == 0;
            FrameLog f;
            f.wipeRunning = !ScreenWipe_IsDone();
            SysTask_RunList(SysTask_GetIrqList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
            if (const ParticleScreen *screen = ParticleScreen_Get()) {
                f.go = screen->go != 0;
                f.screenState = screen->state;
                f.ready = screen->ready != 0;
                f.particles = screen->particles != nullptr;
                f.emitters = f.particles ? ParticleSystem_GetActiveEmitterCount(screen->particles) : 0;
            }
            f.mainBrightness = test::MainBrightness();
            EncounterEffect_GetVersusPositions(&f.playerX, &f.playerY, &f.opponentX, &f.opponentY);
            log.push_back(f);
            if (finished) {
                break;
            }
        }
        return log;
    }

    template <typename Pred>
    static u32 FirstFrame(const std::vector<FrameLog> &log, Pred pred, u32 from = 1)
    {
        for (u32 i = from - 1; i < log.size(); ++i) {
            if (pred(log[i])) {
                return i + 1;
            }
        }
        return 0;
    }
};

// Flash from frame 3 (one flash: its done flag in its 12th frame); go in
// the 8th frame of the waiting state, the switch at that frame's V-blank
// while the flash still runs, ready one frame later.
TEST_F(VersusTransition, TheParticleScreenSwitchesDuringTheFlashAndIsReadyAFrameLater)
{
    s32 done = 0;
    const std::vector<FrameLog> log = Play(20, &done);
    const u32 go = FirstFrame(log, [](const FrameLog &f) { return f.go; });
    EXPECT_EQ(go, 11u);
    EXPECT_EQ(log[go - 1].screenState, 2u) << "switched at the go frame's V-blank";
    EXPECT_FALSE(log[go - 1].ready);
    EXPECT_TRUE(log[go].ready);
    EXPECT_LT(go, 14u) << "the flash ends in frame 14";
    EXPECT_EQ(done, 1);
}

// Three emitters from member 107; at the white peak member 108 is loaded and
// its four emitters start in the next frame.
TEST_F(VersusTransition, ThreeThenFourEmittersAroundTheWhitePeak)
{
    s32 done = 0;
    const std::vector<FrameLog> log = Play(20, &done);
    const u32 three = FirstFrame(log, [](const FrameLog &f) { return f.emitters == 3; });
    ASSERT_NE(three, 0u);
    const u32 peak = FirstFrame(log, [](const FrameLog &f) { return f.mainBrightness == 16; }, three);
    ASSERT_NE(peak, 0u);
    EXPECT_TRUE(log[peak - 1].particles) << "member 108 loaded in the frame of the peak";
    EXPECT_EQ(log[peak - 1].emitters, 0);
    EXPECT_EQ(log[peak].emitters, 4);
    // The ramps: up in 3 steps, down in 6 after a frame of set-up.
    const u32 back = FirstFrame(log, [](const FrameLog &f) { return f.mainBrightness == 0; }, peak);
    EXPECT_EQ(back - peak, 8u);
    EXPECT_EQ(log[peak - 4].mainBrightness, 0);
}

// Records 0-3 shake for 32 frames, record 4 for 9; the wipe starts the
// frame the shake ends.
TEST_F(VersusTransition, ShakesOf32And9Frames)
{
    std::vector<u32> wipeAfterPeak;
    for (u32 index : { 20u, 24u }) {
        TearDown();
        SetUp();
        s32 done = 0;
        const std::vector<FrameLog> log = Play(index, &done);
        const u32 three = FirstFrame(log, [](const FrameLog &f) { return f.emitters == 3; });
        const u32 back = FirstFrame(log, [](const FrameLog &f) { return f.emitters == 4; }, three);
        const u32 wipe = FirstFrame(log, [](const FrameLog &f) { return f.wipeRunning; }, back);
        ASSERT_NE(wipe, 0u) << index;
        wipeAfterPeak.push_back(wipe - back);
        EXPECT_EQ(done, 1);
    }
    EXPECT_EQ(wipeAfterPeak[0] - wipeAfterPeak[1], 32u - 9u);
}

TEST_F(VersusTransition, EveryRecordEndsWhiteAndGivesTheFieldBack)
{
    for (u32 index = 20; index <= 24; ++index) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        s32 done = 0;
        const std::vector<FrameLog> log = Play(index, &done);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(ScreenWipe_IsDone());
        EXPECT_EQ(test::SubBrightness(), 16);
        EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0u);
        EXPECT_EQ(ParticleScreen_Get(), nullptr);
        EXPECT_EQ(field->drawFlags, 0xFu);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// Refused or missing particle files leave no live emitter: the waits end at
// once and the transition still ends.
TEST_F(VersusTransition, HostileParticleFilesLeaveItWithoutParticles)
{
    std::vector<std::vector<u8>> members = test::EncounterFullMembers();
    members[107].resize(12);
    members[108] = {};
    test::WriteEncounterFullArchive(members);
    s32 done = 0;
    const std::vector<FrameLog> log = Play(21, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(FirstFrame(log, [](const FrameLog &f) { return f.emitters > 0; }), 0u);
    EXPECT_LT(log.size(), 120u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// Missing portraits (the player's and the opponent's), emblem or shine
// members leave those sprites out; the timing holds and it still ends.
TEST_F(VersusTransition, MissingSpriteMembersStillEnd)
{
    s32 done = 0;
    const size_t frames = Play(20, &done).size();
    const std::vector<std::vector<u32>> cases = {
        { 87, 88, 89, 90 }, { 147, 148, 149, 150 }, { 39, 40, 41, 42 }, { 51, 52, 53, 54 } };
    for (const std::vector<u32> &cleared : cases) {
        SCOPED_TRACE(cleared.front());
        TearDown();
        SetUp();
        std::vector<std::vector<u8>> members = test::EncounterFullMembers();
        for (u32 member : cleared) {
            members[member].clear();
        }
        test::WriteEncounterFullArchive(members);
        done = 0;
        EXPECT_EQ(Play(20, &done).size(), frames);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(ParticleScreen_Get(), nullptr);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(VersusTransition, WithoutHeapRoomItEndsAtOnce)
{
    std::vector<void *> blocks;
    for (u32 size : { 4096u, 64u }) {
        while (Heap_GetFreeSize(ENCOUNTER_HEAP) > 0x200) {
            void *block = Heap_AllocFromHead(ENCOUNTER_HEAP, size);
            if (block == nullptr) {
                break;
            }
            blocks.push_back(block);
        }
    }
    s32 done = 0;
    const std::vector<FrameLog> log = Play(22, &done);
    EXPECT_EQ(done, 1);
    EXPECT_LT(log.size(), 120u);
    for (void *block : blocks) {
        Heap_Free(block);
    }
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

// The portraits slide in with an overshoot, the opponent mirrored around
// x 128, then jitter diagonally in opposite directions, changing every two
// frames, by up to 2 pixels.
TEST_F(VersusTransition, PortraitsSlideInThenShake)
{
    s32 done = 0;
    const std::vector<FrameLog> log = Play(20, &done);
    std::vector<double> slide;
    for (const FrameLog &f : log) {
        if (f.playerY == 92 * 4096 && (slide.empty() || slide.back() != f.playerX / 4096.0)) {
            slide.push_back(f.playerX / 4096.0);
            EXPECT_NEAR(f.opponentX / 4096.0, 256.0 - f.playerX / 4096.0, 0.01);
        }
    }
    const std::vector<double> expected = { -128.0, -56.2, -0.9, 38.0, 60.4, 66.4, 56.0 };
    ASSERT_GE(slide.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(slide[i], expected[i], 0.06) << i;
    }
    // The shake: offsets from (56, 92) and (200, 92) of at most 2 pixels,
    // the two always opposite.
    u32 shaking = 0;
    s32 lastSign = 0;
    u32 flips = 0;
    for (const FrameLog &f : log) {
        const s32 dx = f.playerX - 56 * 4096;
        const s32 dy = f.playerY - 92 * 4096;
        if ((dx == 0 && dy == 0) || f.wipeRunning || std::abs(dx) > 2 * 4096 || std::abs(dy) > 2 * 4096) {
            continue;
        }
        ++shaking;
        EXPECT_EQ(f.opponentX - 200 * 4096, -dx);
        EXPECT_EQ(f.opponentY - 92 * 4096, -dy);
        const s32 sign = dx > 0 || dy > 0 ? 1 : -1;
        flips += lastSign != 0 && sign != lastSign ? 1 : 0;
        lastSign = sign;
    }
    EXPECT_GE(shaking, 30u);
    EXPECT_GE(flips, 14u) << "a change of direction every two frames";
}

} // namespace
