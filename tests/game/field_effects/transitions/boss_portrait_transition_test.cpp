#include "game/field_effects/transitions/boss_portrait_transition.h"

#include "encounter_effect_fixture.h"
#include "game/graphics/bg/bg_config.h"
#include "gx/gx_window_regs.h"
#include "support/encounter_full_archive.h"
#include "support/encounter_trainer_data.h"
#include "support/temp_dir.h"
#include "reg/reg_memory.h"

#include <cstring>
#include <string>

#include <vector>

namespace {

struct FrameLog {
    s32 portraitX = 0;
    s32 band = 0;
    bool wipeRunning = false;
    s32 mainBrightness = 0;
    u16 bldcnt = 0;
    u16 bldy = 0;
    bool ownColours = false;
};

// Whether the main OBJ palettes hold the colour anywhere.
bool ObjPalettesHold(u16 colour)
{
    for (u32 i = 0; i < 256; ++i) {
        u16 c;
        std::memcpy(&c, PaletteImage + MAIN_OBJ_PALETTE_OFFSET + 2 * i, 2);
        if (c == colour) {
            return true;
        }
    }
    return false;
}

class BossPortrait : public test::EncounterEffectFixture {
protected:
    // Archives of its own: other test programs write theirs at the same time.
    test::TempDir dir;

    void SetUp() override
    {
        EncounterEffectFixture::SetUp();
        test::WriteEncounterFullArchive();
        test::WriteSpecialTrainerPalettes();
        test::WriteSpecialTrainerNames();
    }

    // A colour of the class's own picture palette the silhouette lacks.
    u16 ownColour = 0;

    std::vector<FrameLog> Play(u32 index, s32 *done)
    {
        std::vector<FrameLog> log;
        EncounterEffect_Start(index, field.get(), done);
        for (u32 frame = 1; frame <= 400; ++frame) {
            SysTask_RunList(SysTask_GetMainList());
            FrameLog f;
            f.wipeRunning = !ScreenWipe_IsDone();
            const bool finished = done != nullptr && *done == 1;
            if (!finished) {
                f.portraitX = EncounterEffect_GetBossPortraitX();
                f.band = EncounterEffect_GetBossBandScroll();
            }
            SysTask_RunList(SysTask_GetIrqList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
            f.mainBrightness = test::MainBrightness();
            f.bldcnt = DisplayRegisters.main.blend.bldcnt;
            f.bldy = DisplayRegisters.main.blend.bldy;
            f.ownColours = ObjPalettesHold(ownColour);
            log.push_back(f);
            if (finished) {
                break;
            }
        }
        return log;
    }
};

// The wipe starts in frame 105 for every record; the portrait overshoots
// and comes back; the band moves 30 a frame (mod 512) until the end.
TEST_F(BossPortrait, TimingPortraitMotionAndBand)
{
    for (u32 index = 12; index <= 19; ++index) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        s32 done = 0;
        const std::vector<FrameLog> log = Play(index, &done);
        ASSERT_EQ(done, 1);
        u32 wipe = 0;
        for (u32 i = 0; i < log.size() && wipe == 0; ++i) {
            wipe = log[i].wipeRunning ? i + 1 : 0;
        }
        EXPECT_EQ(wipe, 105u);
        std::vector<s32> xs;
        for (const FrameLog &f : log) {
            if (f.portraitX != 0 && (xs.empty() || xs.back() != f.portraitX)) {
                xs.push_back(f.portraitX);
            }
        }
        const std::vector<double> expected = { 272.0, 220.4, 193.5, 191.4, 214.0 };
        ASSERT_EQ(xs.size(), expected.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(xs[i] / 4096.0, expected[i], 0.06) << i;
        }
        // Band steps of 30 through the wipe, up to the frame before the end.
        u32 steps = 0;
        for (size_t i = 1; i + 1 < log.size(); ++i) {
            if (log[i - 1].band != 0 || log[i].band != 0) {
                EXPECT_EQ(log[i].band, (log[i - 1].band + 30) % 512) << i;
                ++steps;
            }
        }
        EXPECT_GT(steps, 80u);
        EXPECT_TRUE(ScreenWipe_IsDone());
        EXPECT_EQ(test::SubBrightness(), 16);
        EXPECT_EQ(GX_GetVisibleWindows(), 0u);
        EXPECT_NE(DisplayRegisters.main.dispcnt & 0x0800, 0u) << "BG3 still shows the band";
        EXPECT_EQ(DisplayRegisters.main.blend.bldy & 0x1F, 0) << "the field no longer darkened";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// The white flash of the portrait: brightness 0, 5, 10, 16 after a pause,
// back to 0 in three more steps, then a countdown of 26 before the wipe.
TEST_F(BossPortrait, TheWhitePeakComesBeforeTheWipe)
{
    s32 done = 0;
    const std::vector<FrameLog> log = Play(12, &done);
    std::vector<s32> levels;
    u32 peak = 0;
    for (u32 i = 20; i < 104; ++i) {
        if (log[i].mainBrightness != log[i - 1].mainBrightness) {
            levels.push_back(log[i].mainBrightness);
            if (log[i].mainBrightness == 16 && peak == 0) {
                peak = i + 1;
            }
        }
    }
    const std::vector<s32> expected = { 5, 10, 16, 11, 6, 0 };
    EXPECT_EQ(levels, expected);
    // The field darkens behind the name from the peak on: BG0 and the backdrop.
    EXPECT_EQ(log[peak - 2].bldy & 0x1F, 0);
    EXPECT_EQ(log[peak - 1].bldy & 0x1F, 14);
    EXPECT_EQ(log[peak - 1].bldcnt & 0x3F, 0x21);
    EXPECT_EQ(log[peak - 1].bldcnt >> 6 & 3, 3) << "darken";
    // The ramp's set-up frame, its four values back, 27 frames of countdown.
    EXPECT_EQ(105u - peak, 1u + 4u + 27u + 1u);
}

TEST_F(BossPortrait, WithoutHeapRoomItEndsAtOnceWhite)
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
    EncounterEffect_Start(15, field.get(), &done);
    EXPECT_EQ(FramesUntil(done), 1u);
    EXPECT_EQ(test::MainBrightness(), 16);
    for (void *block : blocks) {
        Heap_Free(block);
    }
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

} // namespace

namespace {

// The portrait keeps the silhouette (its class's palette 14/16 toward
// black) until the main screen is white, then takes its own colours.
TEST_F(BossPortrait, SilhouetteUntilTheWhitePeak)
{
    const u32 trainerClass = EncounterEffect_GetBossParams(0)->trainerClass;
    ownColour = test::TrainerPictureColours(trainerClass)[2];
    s32 done = 0;
    const std::vector<FrameLog> log = Play(12, &done);
    ASSERT_EQ(done, 1);
    u32 peak = 0;
    // The portrait's white peak, not the opening flash's.
    const s32 finalX = EncounterEffect_GetBossParams(0)->finalX;
    for (u32 i = 0; i < log.size() && peak == 0; ++i) {
        if (log[i].mainBrightness == 16 && log[i].portraitX == finalX) {
            peak = i + 1;
        }
    }
    ASSERT_GT(peak, 20u);
    for (u32 i = 0; i + 1 < peak; ++i) {
        EXPECT_FALSE(log[i].ownColours) << "frame " << i + 1;
    }
    for (u32 i = peak - 1; i + 1 < log.size(); ++i) {
        EXPECT_TRUE(log[i].ownColours) << "frame " << i + 1;
    }
}

// Without the portrait, band or shine members those sprites and images
// stay out; the transition keeps its timing and ends, leaving heap 4 as it
// was.
TEST_F(BossPortrait, MissingMembersStillEnd)
{
    s32 done = 0;
    const size_t frames = Play(12, &done).size();
    const std::vector<std::vector<u32>> cases = { { 55, 56, 57, 58 }, { 15, 16, 17 }, { 51, 52, 53, 54 } };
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
        EXPECT_EQ(Play(12, &done).size(), frames);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

} // namespace
