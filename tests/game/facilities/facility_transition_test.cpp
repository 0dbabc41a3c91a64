// The battle-entry transition of command 71: the 19 states frame by frame
// (band, burst, slide, name, darkening, the done flag), transitions 2 and
// 3 alike, and hostile numbers and archive members.
#include "facility_fixture.h"

#include "game/facilities/scene/facility_scene_internal.h"
#include "game/facilities/scene/facility_transition.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "g2d_resource/resource_file.h"
#include "reg/reg_display.h"
#include "support/facility_transition_archive.h"
#include "support/game_data_builder.h"
#include "support/heap_fill.h"
#include "support/text_sprite_cells.h"

#include <cstdio>
#include <algorithm>
#include <set>
#include <utility>

namespace {

using test::FacilityScriptBuilder;

// Raw command number, written with Number(); one u16 operand, the transition number, follows it.
constexpr u16 kBattleTransition = 71;

// Scripts run before the task lists, so a done flag that a task sets is first read by the waiting
// thread in the next call. With a null engine only the script step is skipped; tasks, fades and
// wipes still advance.
void RunFrame(FacilityScriptEngine *engine)
{
    Input_Update();
    if (engine != nullptr) {
        FacilityScriptEngine_Run(engine);
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    BlendFade_Update();
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetVBlankList());
    SysTask_RunList(SysTask_GetIrqList());
}

// What Run saw after each frame. states and doneFlag take one entry per sampled frame and
// burstVisible one per frame of states 7 and 8, while band, the scales and slide take a value only
// when it differs from the last one.
struct Trace {
    std::vector<u32> states;
    std::vector<std::pair<u8, u8>> band;
    std::vector<s32> burstVisible;
    std::vector<s32> firstScale; // burst sprite 0, each value once
    std::vector<s32> lastScale;  // burst sprite 3
    std::vector<s32> slide;
    std::vector<u16> doneFlag;
    // Frames count from 1, so -1 in these three means the event was not seen.
    int doneFrame = -1;
    int nameFrame = -1;
    int endFrame = -1;
    u32 doneAfterState = 0;
    u32 nameWidth = 0;
    std::vector<u8> lastWindows;
};

class FacilityTransitionTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        // 43 entries, so that the last two indices, 41 and 42, exist; the rest are filler.
        std::vector<std::string> yesNo(43, "x");
        yesNo[41] = "YES";
        yesNo[42] = "NO";
        test::WriteFacilityBanks({ { 204, test::RoomTexts() }, { 206, { "ELSEWHERE" } },
            { 200, { "OTHER BANK" } }, { 361, yesNo }, { FACILITY_TRANSITION_BANK, test::FacilityTrainerNames() } });
        test::WriteFacilityTransitionArchive();
        test::WriteGameArchive(35, test::TextSpriteShapeCellBanks());
        BlendFade_Init();
        ScreenWipe_Abort();
    }

    void TearDown() override
    {
        // The count is taken after the fixture's own teardown, so a transition still running at
        // the end of a test has to be gone by then.
        FacilityFixture::TearDown();
        EXPECT_EQ(FacilityBattleTransition_CountRunning(), 0u);
        ScreenWipe_Abort();
    }

    // The script runs the transition command, then sets the shared variable to 1 and ends. A 1
    // there together with no threads left shows that the script got past the command.
    FacilityScriptEngine *OpenTransition(u16 number)
    {
        FacilityScriptBuilder b;
        b.Label().Number(kBattleTransition).U16(number);
        b.Op(test::FacilityOp::SetVar).Var(FACILITY_VAR_SHARED).U16(1).Op(test::FacilityOp::End);
        return Open(b);
    }

    // The flag lives in the first wait variable of thread 0. Without that thread the result is
    // 0xFFFF, which cannot be mistaken for clear (0) or set (1).
    u16 DoneFlag() const
    {
        const FacilityScriptThread *thread = system_.engine->threads[0];
        return thread != nullptr ? thread->waitVars[0] : 0xFFFF;
    }

    // Frames of the transition until its thread has ended.
    Trace Run(u16 number)
    {
        Trace trace;
        EXPECT_NE(OpenTransition(number), nullptr);
        // The bound keeps a thread that never ends from hanging the test; endFrame then stays -1.
        for (int frame = 1; frame <= 400; frame++) {
            RunFrame(system_.engine);
            if (system_.engine->threadCount == 0) {
                trace.endFrame = frame;
                break;
            }
            FacilityBattleTransitionView view {};
            // The transition can be gone while its thread is still waiting, and then there is no
            // view to sample. A flag first seen here is credited to the last state recorded.
            if (!FacilityBattleTransition_Inspect(&view)) {
                trace.doneFlag.push_back(DoneFlag());
                if (DoneFlag() == 1 && trace.doneFrame < 0) {
                    trace.doneFrame = frame;
                    trace.doneAfterState = trace.states.empty() ? 0 : trace.states.back();
                }
                continue;
            }
            trace.states.push_back(view.state);
            trace.doneFlag.push_back(DoneFlag());
            // Entries 1 and 3 are the top and bottom rows of window 0, as the win0v check in the
            // first test shows.
            const std::pair<u8, u8> rows { view.windows[1], view.windows[3] };
            if (trace.band.empty() || trace.band.back() != rows) {
                trace.band.push_back(rows);
            }
            if (view.state == 7 || view.state == 8) {
                trace.burstVisible.push_back(view.visibleBurst);
                for (auto [sprite, values] : { std::pair { 0, &trace.firstScale }, std::pair { 3, &trace.lastScale } }) {
                    // A sprite's scale counts only once it is among the visible ones: sprite 3
                    // needs a count of at least 4.
                    if (view.visibleBurst > sprite && (values->empty() || values->back() != view.burstScale[sprite])) {
                        values->push_back(view.burstScale[sprite]);
                    }
                }
            }
            // The position is ignored until the picture is shown, so the list begins with the
            // first x it is shown at.
            if (view.pictureShown && (trace.slide.empty() || trace.slide.back() != view.slideX)) {
                trace.slide.push_back(view.slideX);
            }
            if (view.nameShown && trace.nameFrame < 0) {
                trace.nameFrame = frame;
            }
            // Only doneFrame is set here. Were the flag set while the transition could still be
            // inspected, doneAfterState would stay 0 and the check for state 18 would fail.
            if (DoneFlag() == 1 && trace.doneFrame < 0) {
                trace.doneFrame = frame;
            }
            trace.nameWidth = view.nameWidth;
            // Two windows of four bytes each: left, top, right, bottom.
            trace.lastWindows.assign(view.windows, view.windows + 8);
        }
        return trace;
    }
};

TEST_F(FacilityTransitionTest, TransitionOneRunsItsNineteenStatesFrameByFrame)
{
    const Trace trace = Run(1);
    ASSERT_NE(trace.endFrame, -1) << "the thread went on";
    EXPECT_EQ(Shared(FACILITY_VAR_SHARED), 1);
    // Every state 0-18 came, in order, one at least a frame.
    std::vector<u32> order;
    for (u32 state : trace.states) {
        if (order.empty() || order.back() != state) {
            order.push_back(state);
        }
    }
    std::vector<u32> all;
    // The list starts at 1 because states are sampled after a frame has run, and by then state 0
    // has already moved on.
    for (u32 s = 1; s <= 18; s++) {
        all.push_back(s);
    }
    EXPECT_EQ(order, all) << "states after each frame";
    // The band before its first frame is empty, then opens in 8-line steps.
    const std::vector<std::pair<u8, u8>> band = { { 0, 0 }, { 72, 88 }, { 64, 96 }, { 56, 104 }, { 48, 112 },
        { 46, 114 } };
    EXPECT_EQ(trace.band, band);
    EXPECT_EQ(trace.lastWindows, (std::vector<u8> { 0, 46, 255, 114, 1, 46, 0, 114 }));
    EXPECT_EQ(DisplayRegisters.main.win0v, (46 << 8) | 114) << "the window task wrote the band";
    EXPECT_EQ(DisplayRegisters.main.win0h, (0 << 8) | 255);
    EXPECT_EQ(DisplayRegisters.main.win1h, (1 << 8) | 0);
    // The burst: after 11 frames of count-down one more sprite every third call.
    std::vector<s32> visible(trace.burstVisible.begin(), trace.burstVisible.end());
    // The slice below reads entries 11 to 20, so a shorter list has to stop the test here.
    ASSERT_GE(visible.size(), 21u);
    const std::vector<s32> first(visible.begin() + 11, visible.begin() + 21);
    EXPECT_EQ(first, (std::vector<s32> { 1, 1, 1, 2, 2, 2, 3, 3, 3, 4 }));
    // Sprites 0-2 zoom from 2.0 to 1.0 in 6 steps; sprite 3 stays at 1.0.
    EXPECT_EQ(trace.firstScale, (std::vector<s32> { 0x2000, 0x1D56, 0x1AAB, 0x1800, 0x1556, 0x12AB, 0x1000 }));
    EXPECT_EQ(trace.lastScale, (std::vector<s32> { 0x1000 }));
    // The picture moves 15 pixels a step from 256. After 211 a full step would reach 196, so it
    // stops at 208 instead.
    EXPECT_EQ(trace.slide, (std::vector<s32> { 256, 241, 226, 211, 208 }));
    // The done flag: 0 from the start until the frame of state 18.
    ASSERT_GT(trace.doneFrame, 0);
    EXPECT_EQ(trace.doneAfterState, 18u) << "set in the frame of state 18";
    // Entry i belongs to frame i + 1, so this covers the frames before doneFrame and leaves out
    // the one that set the flag.
    for (int i = 0; i + 1 < trace.doneFrame; i++) {
        EXPECT_EQ(trace.doneFlag[i], 0) << "frame " << i + 1;
    }
    EXPECT_GT(trace.nameFrame, 0);
    EXPECT_GT(trace.nameWidth, 0u) << "the trainer's name from bank 618";
    // Mode 1 in the top bits brightens, and factor 16 is the full amount.
    EXPECT_EQ(DisplayRegisters.sub.master_bright, (1u << 14) | 16) << "the sub screen left white";
}

TEST_F(FacilityTransitionTest, StateTwelveDarkensTheRestAndShowsThePictureInColour)
{
    ASSERT_NE(OpenTransition(1), nullptr);
    FacilityBattleTransitionView view {};
    // State 13 is the first one sampled after state 12 has done its work. The view keeps its last
    // contents if an inspection fails, so the assertion after the loop decides whether 13 was
    // reached.
    for (int frame = 0; frame < 300 && view.state != 13; frame++) {
        RunFrame(system_.engine);
        FacilityBattleTransition_Inspect(&view);
    }
    ASSERT_EQ(view.state, 13u);
    EXPECT_EQ(view.nameShown, 1);
    EXPECT_EQ(view.pictureX, 208);
    EXPECT_EQ(view.pictureY, 80);
    // BG2, BG3 and the backdrop darkened by 14.
    const u16 bldcnt = DisplayRegisters.main.blend.bldcnt;
    // The low six bits are the first blend targets. Comparing all six also shows that BG0, BG1 and
    // the sprites are not darkened by the blend.
    EXPECT_EQ(bldcnt & 0x3F, 4 | 8 | 32);
    EXPECT_EQ(DisplayRegisters.main.blend.bldy & 0x1F, 14);
    // The picture's palette back in colour; the other sprite palettes 14/16
    // towards black, the transition's own (name, burst) left as they are.
    PaletteData *palette = system_.scene->palette;
    const u16 *unfaded = PaletteData_GetUnfadedBuffer(palette, PALETTE_KIND_MAIN_OBJ);
    const u16 *faded = PaletteData_GetFadedBuffer(palette, PALETTE_KIND_MAIN_OBJ);
    ASSERT_LT(view.picturePalette, 14u);
    const u32 picture = view.picturePalette * 16;
    EXPECT_EQ(std::memcmp(faded + picture, unfaded + picture, 32), 0);
    // A palette of nothing but black would pass the comparison above even when darkened. Colour 1
    // is looked at because colour 0 of a sprite palette is transparent.
    EXPECT_NE(unfaded[picture + 1], 0) << "the picture has colours";
    u32 darkened = 0;
    for (u32 slot = 0; slot < 14; slot++) {
        for (u32 c = 0; c < 16; c++) {
            const u16 colour = unfaded[slot * 16 + c];
            // A set bit marks a slot that must keep its colours. In the other slots black is
            // passed over, since it cannot get darker.
            if ((view.paletteMask >> slot & 1) != 0) {
                EXPECT_EQ(faded[slot * 16 + c], colour) << "slot " << slot;
            } else if ((colour & 0x7FFF) != 0) {
                // Only red, the low five bits, is compared. Red 0 has nothing to fall below, so
                // the limit is at least 1 and a 0 that stays 0 passes.
                EXPECT_LT(faded[slot * 16 + c] & 0x1F, std::max(1, (colour & 0x1F))) << "slot " << slot;
                darkened++;
            }
        }
    }
    EXPECT_GT(darkened, 0u) << "the room's own sprite palettes";
    CloseEngine();
}

TEST_F(FacilityTransitionTest, TransitionsTwoAndThreeAreAlike)
{
    const FacilityBattleTransitionInfo *two = FacilityBattleTransition_GetInfo(2);
    const FacilityBattleTransitionInfo *three = FacilityBattleTransition_GetInfo(3);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(std::memcmp(two, three, sizeof *two), 0);
    const Trace a = Run(2);
    CloseEngine();
    const Trace b = Run(3);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.slide, b.slide);
    EXPECT_EQ(a.nameWidth, b.nameWidth);
    EXPECT_NE(a.endFrame, -1);
    // The comma makes CloseEngine finish before Run opens the next engine.
    const Trace c = (CloseEngine(), Run(1));
    EXPECT_NE(a.nameWidth, c.nameWidth) << "another trainer, another name";
}

TEST_F(FacilityTransitionTest, ANumberOutsideOneToSixSetsTheDoneFlagAtOnceLogged)
{
    // The two neighbours of the range 1 to 6, and the largest u16.
    for (u16 number : { 0, 7, 0xFFFF }) {
        SCOPED_TRACE(number);
        ASSERT_NE(OpenTransition(number), nullptr);
        // One frame is enough: the script passes the command, sets the variable and ends without
        // yielding.
        RunFrame(system_.engine);
        EXPECT_EQ(system_.engine->threadCount, 0u);
        EXPECT_EQ(Shared(FACILITY_VAR_SHARED), 1);
        EXPECT_EQ(FacilityBattleTransition_CountRunning(), 0u);
        CloseEngine();
    }
    // The log is counted over the whole loop, one line for each of the three numbers.
    EXPECT_EQ(LogCount("not shown"), 3u);
}

TEST_F(FacilityTransitionTest, MissingOrShortMembersOfArchive112ShowNothing)
{
    // A well-formed palette file that holds only three colours, so its size is what fails and not
    // its format.
    const auto shortPalette = [] {
        test::PaletteDesc desc;
        desc.colors = { 0, 0x7FFF, 0x001F };
        return test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(desc));
    };
    struct Case {
        const char *what;
        u32 member;
        std::vector<u8> bytes;
    };
    const std::vector<Case> cases = {
        { "burst characters missing", 144, {} },
        { "background tilemap missing", 141, {} },
        { "name palette missing", 11, {} },
        { "cycling palette short", 143, shortPalette() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set each round, so only the member under test is damaged.
        std::vector<std::vector<u8>> members = test::FacilityTransitionMembers();
        members[c.member] = c.bytes;
        test::WriteFacilityTransitionArchive(members);
        ASSERT_NE(OpenTransition(1), nullptr);
        RunFrame(system_.engine);
        EXPECT_EQ(system_.engine->threadCount, 0u) << "the done flag read 1 at once";
        EXPECT_EQ(FacilityBattleTransition_CountRunning(), 0u);
        CloseEngine();
    }
    // An archive that ends before the transitions' members.
    std::vector<std::vector<u8>> members = test::FacilityTransitionMembers();
    // Members 0 to 99 remain, so 141, 143 and 144 from the cases above no longer exist.
    members.resize(100);
    test::WriteFacilityTransitionArchive(members);
    ASSERT_NE(OpenTransition(4), nullptr);
    RunFrame(system_.engine);
    EXPECT_EQ(system_.engine->threadCount, 0u);
    CloseEngine();
    // No archive 112 at all: asked for nothing, shown nothing.
    ASSERT_EQ(std::remove(Archive_GetPath(FACILITY_TRANSITION_ARCHIVE)), 0);
    ASSERT_NE(OpenTransition(2), nullptr);
    RunFrame(system_.engine);
    EXPECT_EQ(system_.engine->threadCount, 0u);
    // Six openings failed: the four cases, the cut archive and the missing file.
    EXPECT_GE(LogCount("archive 112 incomplete"), 6u);
}

TEST_F(FacilityTransitionTest, WithoutBank618TheTransitionRunsWithoutAName)
{
    // Replaces the banks SetUp wrote, leaving only the room's own texts.
    test::WriteFacilityBanks({ { 204, test::RoomTexts() } });
    const Trace trace = Run(5);
    EXPECT_NE(trace.endFrame, -1);
    EXPECT_EQ(trace.nameWidth, 0u);
    EXPECT_GE(LogCount("cannot be shown"), 1u);
}

TEST_F(FacilityTransitionTest, ItsThreadOrItsRoomGoingFirstLeavesNothingRunning)
{
    ASSERT_NE(OpenTransition(6), nullptr);
    for (int frame = 0; frame < 30; frame++) {
        RunFrame(system_.engine);
    }
    ASSERT_EQ(FacilityBattleTransition_CountRunning(), 1u);
    // First half: the thread goes while the transition runs on. The fill then watches the freed
    // heap memory for 150 frames, long enough for the transition to finish and try to report.
    FacilityScriptEngine_EndThreads(system_.engine);
    {
        const test::HeapFill freed(FACILITY_HEAP);
        for (int frame = 0; frame < 150; frame++) {
            RunFrame(system_.engine);
        }
        EXPECT_TRUE(freed.Untouched()) << "the done flag written into the freed thread";
    }
    EXPECT_EQ(FacilityBattleTransition_CountRunning(), 0u) << "it ran to its end";
    CloseEngine();
    ASSERT_NE(OpenTransition(6), nullptr);
    for (int frame = 0; frame < 30; frame++) {
        RunFrame(system_.engine);
    }
    ASSERT_EQ(FacilityBattleTransition_CountRunning(), 1u);
    // Second half: the room goes first. The transition must end with it and still set the flag, or
    // the thread would wait for good.
    FacilitySystem_DestroyScene(&system_);
    EXPECT_EQ(FacilityBattleTransition_CountRunning(), 0u);
    // Two frames, because a wait that ends in one frame lets the next command run only in the
    // following one.
    RunFrame(system_.engine);
    RunFrame(system_.engine);
    EXPECT_EQ(system_.engine->threadCount, 0u) << "the done flag was set";
}

} // namespace
