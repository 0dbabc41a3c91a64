// The mixing game's screens without a window: the pot's layers, turning
// and pulse from the stir state, the arrows' timing and the stirring
// messages it silences, the result lines' units, the name plates, the
// motions, and archives that are short or damaged.
#include "game/minigames/berry_mixer/mixer_screen.h"

#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/window/touch_sub_window.h"
#include "tp/tp.h"
#include "game/system/input/input.h"
#include "support/berry_mixer_archive.h"
#include "support/input_registers.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs the mixer's screens over archives built for the test and judges them by the state they
// keep: quads, tilemaps, timers and the list of printed entries. Setup writes the data and loads
// the fonts but not the screen, because some tests replace an archive first and then load it
// themselves. From there a test passes in one stir state per frame and reads the result. The
// screen is freed again at the end even if a loop has freed it or it was never loaded, so freeing
// has to accept both.
class MixerScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteTitleDataTree();
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        // The mixer's texts join the title's in one map, because the message archive is written as
        // a whole.
        test::AddBerryMixerBanks(banks);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteBerryMixerArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    void TearDown() override
    {
        // The screen goes before the fonts it prints with.
        MixerScreen_Free(&screen_);
        Font_Unload(0);
        Font_Unload(1);
    }

    void Load(u32 players = 1) { MixerScreen_Load(&screen_, players, nullptr, HEAP_ID_APPLICATION); }

    // Lists the visible quads in ascending order. A quad that could not be loaded is null and
    // counts as hidden.
    std::vector<u32> Shown() const
    {
        std::vector<u32> shown;
        for (u32 q = 0; q < MIXER_POT_QUADS; q++) {
            if (screen_.pot[q] != nullptr && screen_.pot[q]->draw != 0) {
                shown.push_back(q);
            }
        }
        return shown;
    }

    // 0xFFFF stands for nothing printed yet, which also avoids reading before the start of the
    // list.
    u32 LastPrinted() const { return screen_.printed == 0 ? 0xFFFF : screen_.printedEntries[screen_.printed - 1]; }

    test::TempDir dir_;
    MixerScreen screen_ {};
};

// The event fields stay zero, so a plain state is a quiet frame in which nothing new happens.
MixerStirState Stir(u8 phase, u8 gauge, u16 speed = 0, u8 sign = 0)
{
    MixerStirState stir {};
    stir.phase = phase;
    stir.gauge = gauge;
    stir.speed = speed;
    stir.sign = sign;
    return stir;
}

// Phase 0 shows quads 0, 5 and 6, and phase 1 shows 1, 6 and 7, so the layer beneath the fading
// one becomes the next to fade. Phase 2 has nothing left to fade, which the table marks with 8,
// one past the last quad.
TEST_F(MixerScreenTest, ThePotShowsThePhasesLayersAndHidesTheFadingOneAtGaugeZero)
{
    Load();
    ASSERT_NE(screen_.pot[7], nullptr);
    struct Case {
        u8 phase;
        u8 gauge;
        // At gauge 0 the fading quad is hidden and its alpha is left at the last value, hence the
        // 12 and the 20 in those rows.
        std::vector<u32> shown;
        u32 fading;
        u8 alpha;
    };
    // In order: a phase change after the fading quad hid brings the next
    // phase's layers back.
    const Case cases[] = {
        { 0, 31, { 0, 5, 6 }, 5, 31 },
        { 0, 12, { 0, 5, 6 }, 5, 12 },
        { 0, 0, { 0, 6 }, 5, 12 },
        { 1, 20, { 1, 6, 7 }, 6, 20 },
        { 1, 0, { 1, 7 }, 6, 20 },
        { 2, 0, { 2, 7 }, 8, 0 },
        { 2, 31, { 2, 7 }, 8, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << +c.phase << " gauge " << +c.gauge);
        const MixerStirState stir = Stir(c.phase, c.gauge);
        MixerScreen_Update(&screen_, &stir);
        EXPECT_EQ(Shown(), c.shown);
        if (c.fading < MIXER_POT_QUADS) {
            EXPECT_EQ(screen_.pot[c.fading]->alpha, c.alpha);
        }
    }
}

// Two angles are at work. The shown one adds or subtracts the speed on each update, and the
// received one only decides the sound, which plays when it wraps past zero in the direction of
// turning.
TEST_F(MixerScreenTest, ThePotTurnsByTheSpeedAndTheSoundFollowsTheReceivedAngle)
{
    Load();
    MixerStirState stir = Stir(0, 31, MIXER_SPEED_MAX);
    stir.angle = 0xFF00;
    MixerScreen_Update(&screen_, &stir);
    EXPECT_EQ(screen_.shownAngle, MIXER_SPEED_MAX);
    EXPECT_EQ(screen_.pot[5]->rotation, MIXER_SPEED_MAX) << "the turning layers take the shown angle";
    EXPECT_EQ(screen_.pot[0]->rotation, 0) << "the still layers do not turn";
    EXPECT_EQ(screen_.pot[5]->scaleX, MixerStir_GetPotScale(MIXER_SPEED_MAX));
    // Read after the first update, so a sound from the jump to 0xFF00 would not disturb the counts
    // below.
    const u32 before = screen_.turnSounds;
    stir.angle = 0x0040; // wrapped forward
    MixerScreen_Update(&screen_, &stir);
    EXPECT_EQ(screen_.turnSounds, before + 1);
    EXPECT_EQ(screen_.shownAngle, 2 * MIXER_SPEED_MAX);
    stir.sign = 1;
    stir.angle = 0x0020; // backwards, but not wrapped
    MixerScreen_Update(&screen_, &stir);
    EXPECT_EQ(screen_.turnSounds, before + 1);
    EXPECT_EQ(screen_.shownAngle, MIXER_SPEED_MAX);
    stir.angle = 0xFFF0; // wrapped backwards
    MixerScreen_Update(&screen_, &stir);
    EXPECT_EQ(screen_.turnSounds, before + 2);
}

// A leg of four frames yields five values because both ends are shown. Entries 0 to 4 go down and
// 5 to 9 come back up, so 4014 appears twice in a row at the turn.
TEST_F(MixerScreenTest, ThePulseRunsFromFullSizeThenRepeatsThePhasesSwing)
{
    Load();
    MixerScreen_StartPulse(&screen_);
    std::vector<s32> scales;
    for (int i = 0; i < 10; i++) {
        const MixerStirState stir = Stir(0, 31);
        MixerScreen_Update(&screen_, &stir);
        scales.push_back(screen_.pot[0]->scaleX);
    }
    // 4096 towards 4014 over 4 frames, then 4014 back to 4096 over 4.
    EXPECT_EQ(scales[0], FX_ONE);
    EXPECT_EQ(scales[4], 4014);
    EXPECT_EQ(scales[5], 4014);
    EXPECT_EQ(scales[9], FX_ONE);
}

TEST_F(MixerScreenTest, StirringMessagesWaitForTheArrowsAndDoNotRestartTheirOwnKind)
{
    Load();
    // The state is taken by value so that a temporary can be passed, while the screen gets the
    // address of the copy.
    auto update = [&](MixerStirState stir) { MixerScreen_Update(&screen_, &stir); };
    MixerStirState spill = Stir(0, 31);
    spill.spillEvent = 1;
    update(spill);
    EXPECT_EQ(LastPrinted(), 4u) << "a spill in phase 0";
    EXPECT_EQ(screen_.messageTimer, MIXER_MESSAGE_FRAMES);
    update(Stir(0, 31));
    update(spill);
    // One quiet frame and one with the repeated spill each take one from the timer.
    EXPECT_EQ(screen_.messageTimer, MIXER_MESSAGE_FRAMES - 2) << "a second spill does not restart it";
    MixerStirState burn = Stir(0, 31);
    burn.burnEvent = 2;
    update(burn);
    EXPECT_EQ(LastPrinted(), 3u) << "a warning replaces the spill message";
    // The warning has set the timer to its full length, so exactly this many quiet frames bring it
    // to zero.
    for (int i = 0; i < MIXER_MESSAGE_FRAMES; i++) {
        update(Stir(0, 31));
    }
    EXPECT_EQ(screen_.messageTimer, 0);
    // A new direction: the big arrow blinks three 17-frame cycles, and no
    // message shows meanwhile.
    MixerStirState turn = Stir(1, 31);
    turn.directionEvent = 1;
    turn.direction = 1;
    update(turn);
    // The prompt is the direction plus one, which leaves 0 free to mean that no arrow is blinking.
    EXPECT_EQ(screen_.prompt, 2u);
    const u32 printed = screen_.printed;
    MixerStirState spill1 = Stir(1, 31);
    spill1.direction = 1;
    spill1.spillEvent = 1;
    // The loop starts at 1 because the update with the new direction was already the first of the
    // 51 blinking frames.
    for (u32 i = 1; i < MIXER_ARROW_CYCLE * MIXER_PROMPT_CYCLES; i++) {
        update(spill1);
    }
    EXPECT_EQ(screen_.printed, printed) << "no message while the arrow blinks";
    update(spill1);
    update(spill1);
    EXPECT_EQ(screen_.prompt, 0u);
    EXPECT_EQ(LastPrinted(), 6u) << "a spill in phase 1 once the arrow has stopped";
    // Phase 2 has no spill message; turning the wrong way silences burns.
    for (int i = 0; i < MIXER_MESSAGE_FRAMES; i++) {
        update(Stir(2, 31));
    }
    MixerStirState spill2 = Stir(2, 31);
    spill2.spillEvent = 1;
    const u32 before = screen_.printed;
    update(spill2);
    EXPECT_EQ(screen_.printed, before);
    // Sign 1 with direction 0 is the wrong way. The burn in the same state must stay silent, and
    // the arrow is shown instead.
    MixerStirState wrong = Stir(2, 31, 500, 1);
    wrong.burnEvent = 1;
    update(wrong);
    EXPECT_EQ(screen_.wrongWay, 1u);
    EXPECT_EQ(screen_.printed, before);
    EXPECT_TRUE(screen_.arrows[1].active);
}

TEST_F(MixerScreenTest, OneSpillReadsInTheSingularAndOtherCountsInThePlural)
{
    Load();
    struct Case {
        u32 spills;
        u32 burns;
        u32 spillEntry;
        u32 burnEntry;
    };
    // Entry 13 is the singular and 15 the plural, shared by both lines. Zero takes the plural as
    // well.
    const Case cases[] = { { 1, 0, 13, 15 }, { 0, 1, 15, 13 }, { 2, 9999, 15, 15 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.spills << " spills, " << c.burns << " burns");
        MixerResults results {};
        results.spills = c.spills;
        results.burns = c.burns;
        screen_.printed = 0;
        MixerScreen_PrintResultLines(&screen_, &results);
        // Labels 10, 12 and 14, the time 11 and the two counts.
        ASSERT_EQ(screen_.printed, 6u);
        EXPECT_EQ(screen_.printedEntries[3], c.spillEntry);
        EXPECT_EQ(screen_.printedEntries[5], c.burnEntry);
    }
}

TEST_F(MixerScreenTest, AloneTheUpperScreenHasNoPlatesAndItsOwnBackground)
{
    struct Case {
        u32 players;
        u16 bandTile;
        bool plates;
    };
    const Case cases[] = { { 1, 2, false }, { 2, 3, true }, { 4, 3, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players");
        Load(c.players);
        // Fetched anew after each load, because the buffer goes when the screen is freed at the
        // end of the pass.
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(screen_.bg, 5));
        ASSERT_NE(map, nullptr);
        // A map entry holds the tile in its low bits and the palette row from bit 12 up, so tile 2
        // in row 3 reads 0x3002.
        EXPECT_EQ(map[0], c.bandTile | 3u << 12) << "tilemap 2 alone, 3 with several, palette row 3";
        // The names are null on purpose: a plate is still printed for each player.
        const TrainerInfo *names[4] {};
        screen_.printed = 0;
        MixerScreen_DrawNamePlates(&screen_, names, c.players);
        EXPECT_EQ(screen_.printed, c.plates ? c.players : 0u);
        // Plate k at (5 + 12 (k mod 2), 13 + 5 (k / 2)) in palette row 2.
        EXPECT_EQ(map[13 * 32 + 5] >> 12, c.plates ? 2u : 3u);
        MixerScreen_Free(&screen_);
    }
}

TEST_F(MixerScreenTest, TheTouchButtonsBesideTheQuestionAnswerYesOrNo)
{
    test::WriteTouchPanelArchive();
    struct Case {
        u16 y;
        u32 answer;
    };
    // The buttons at tile (24, 8), 6 x 4 tiles each, one tile row apart.
    for (const Case c : { Case { 80, 1 }, Case { 120, 2 } }) {
        SCOPED_TRACE(c.y);
        Load();
        ASSERT_NE(screen_.yesNo, nullptr);
        EXPECT_EQ(MixerScreen_StepYesNo(&screen_), 0u) << "not started: no answer";
        MixerScreen_StartYesNo(&screen_);
        u32 answer = 0;
        for (int frame = 0; frame < 30 && answer == 0; frame++) {
            // The stylus is held for two frames and then lifted. The sample must be delivered
            // before Input_Update, which reads it for the step that follows.
            test::SetTouch(216, c.y, frame < 2 ? 1 : 0);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
            Input_Update();
            answer = MixerScreen_StepYesNo(&screen_);
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(screen_.yesNo->state, 0u) << "the buttons go once answered";
        // Lifts the stylus for good, so the next button does not begin with a touch already down.
        test::SetTouch(0, 0, 0);
        MixerScreen_Free(&screen_);
    }
}

TEST_F(MixerScreenTest, MotionsEndExactlyWhereTheyWereSent)
{
    MixerMotion linear;
    MixerMotion_InitLinear(&linear, 4096, 4014, 4);
    std::vector<s32> values;
    bool done = false;
    while (!done) {
        done = MixerMotion_Step(&linear);
        values.push_back(linear.value);
    }
    // The way is 82 down in four frames; the parts 20.5, 41 and 61.5 lose their fractions, giving
    // 20, 41 and 61, and the last step lands exactly on the target.
    EXPECT_EQ(values, (std::vector<s32> { 4096, 4076, 4055, 4035, 4014 }));
    // The berries' flights: from rest, speeding up, landing on the mark.
    MixerMotion fall;
    MixerMotion_InitAccelerated(&fall, -32 * FX_ONE, 88 * FX_ONE, 0, 32);
    s32 previous = fall.value;
    s32 gap = 0;
    for (int t = 0; t <= 32; t++) {
        done = MixerMotion_Step(&fall);
        // From rest each step must be at least as long as the one before, less 1 for rounding.
        EXPECT_GE(fall.value - previous, gap - 1) << t;
        gap = fall.value - previous;
        previous = fall.value;
    }
    EXPECT_TRUE(done);
    // The tolerance of 64 is a sixty-fourth of a pixel, with 4096 to the pixel.
    EXPECT_NEAR(fall.value, 88 * FX_ONE, 64);
    MixerMotion none;
    MixerMotion_InitLinear(&none, 5, 9, 0);
    EXPECT_TRUE(MixerMotion_Step(&none));
    EXPECT_EQ(none.value, 9) << "no frames: at the end at once, no division by zero";
}

TEST_F(MixerScreenTest, AShortOrDamagedArchiveLeavesThePotBlankInsteadOfCrashing)
{
    struct Case {
        const char *what;
        std::function<void(std::vector<std::vector<u8>> &)> damage;
        u32 quadsMissing;
    };
    // The damage shows which data the quads share: member 34 serves three of them, member 39 a
    // single one, and the tilemaps none. Keeping the first eight members leaves no quad at all.
    const Case cases[] = {
        { "only the backgrounds", [](auto &m) { m.resize(8); }, 8 },
        { "an empty batter texture", [](auto &m) { m[34].clear(); }, 3 },
        { "a batter texture of noise", [](auto &m) { m[34].assign(64, 0x5A); }, 3 },
        { "a truncated rim palette", [](auto &m) { m[39].resize(10); }, 1 },
        { "no tilemaps", [](auto &m) { m[2].clear(); m[4].clear(); m[7].assign(20, 0xFF); }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set for each row, so the damage does not add up. It has to be written before
        // Load, which reads it.
        std::vector<std::vector<u8>> members = test::BerryMixerArchiveMembers();
        c.damage(members);
        test::WriteBerryMixerArchive(members);
        Load(2);
        u32 missing = 0;
        for (Sprite3D *quad : screen_.pot) {
            missing += quad == nullptr ? 1 : 0;
        }
        EXPECT_EQ(missing, c.quadsMissing);
        const MixerStirState stir = Stir(1, 10, 900);
        // Updating, drawing and printing the plates must step over the null quads; reaching the
        // end of the pass is the rest of the test.
        MixerScreen_Update(&screen_, &stir);
        MixerScreen_Draw(&screen_);
        const TrainerInfo *names[2] {};
        MixerScreen_DrawNamePlates(&screen_, names, 2);
        MixerScreen_Free(&screen_);
    }
}

} // namespace
