// The facility symbols screen: its rules as tables (digits, back box,
// grey, symbol states) and the screen itself reached from the recorder's
// full root menu, run frame by frame as the host runs it: the spin in,
// the rest, the back button, the spin out and the menu again; short
// archives walk the same states with nothing drawn.
#include "game/field/menu/field_apps.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_facility_screen.h"
#include "game/recorder/recorder_internal.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Leading zeros are hidden but still get animation 0, and the units digit shows even when it is
// zero. For 40 the digits are 0, 0, 4, 0 and showing starts at the third. Values past four digits
// are held at 9999, not wrapped: 10000 would otherwise read 0000. The fifth entry is the unit
// sign, animation 10.
TEST(FacilityRecordRules, DigitsShowFromTheFirstNonZeroOneAndTheUnitSignAlways)
{
    struct Case {
        u32 points;
        std::vector<u32> animations;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        { 0, { 0, 0, 0, 0, 10 }, { false, false, false, true, true } },
        { 7, { 0, 0, 0, 7, 10 }, { false, false, false, true, true } },
        { 40, { 0, 0, 4, 0, 10 }, { false, false, true, true, true } },
        { 1005, { 1, 0, 0, 5, 10 }, { true, true, true, true, true } },
        { 1234, { 1, 2, 3, 4, 10 }, { true, true, true, true, true } },
        { 9999, { 9, 9, 9, 9, 10 }, { true, true, true, true, true } },
        { 10000, { 9, 9, 9, 9, 10 }, { true, true, true, true, true } },
        { 65535, { 9, 9, 9, 9, 10 }, { true, true, true, true, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        u32 animations[5];
        bool shown[5];
        FacilityRecord_LayoutDigits(c.points, animations, shown);
        EXPECT_EQ(std::vector<u32>(animations, animations + 5), c.animations);
        EXPECT_EQ(std::vector<bool>(shown, shown + 5), c.shown);
    }
}

// The limits are exclusive: x must lie between 80 and 176 and y between 152 and 176. Each edge is
// tried on both sides with the other coordinate held inside, so a comparison that is off by one
// fails in exactly one row. The two corners check that both tests hold together.
TEST(FacilityRecordRules, TheBackBoxHoldsItsEdgesAndNothingPast)
{
    struct Case {
        u32 x, y;
        bool back;
    };
    const Case cases[] = {
        { 80, 164, false }, { 81, 164, true }, { 175, 164, true }, { 176, 164, false },
        { 128, 152, false }, { 128, 153, true }, { 128, 175, true }, { 128, 176, false },
        { 81, 153, true }, { 175, 175, true }, { 0, 0, false }, { 255, 191, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FacilityRecord_IsBackTouch(c.x, c.y), c.back) << c.x << ", " << c.y;
    }
}

// The single-channel rows give the weights: 2,356 / 31 = 76 for red, 4,681 / 31 = 151 for green
// and 899 / 31 = 29 for blue. They add up to 256, so white stays 31. The division drops the
// remainder: pure blue is 3.5 and becomes 3, not 4.
TEST(FacilityRecordRules, GreyIsTheWeightedSumOfTheChannelsInAllThree)
{
    // Five bits a channel with red lowest; the shifts bind before the ors.
    constexpr auto Rgb = [](u32 r, u32 g, u32 b) { return static_cast<u16>(r | g << 5 | b << 10); };
    struct Case {
        u16 colour;
        u32 grey;
    };
    const Case cases[] = {
        { Rgb(31, 31, 31), 31 }, // 256 x 31 / 256
        { Rgb(31, 0, 0), 9 },    // 2,356 / 256
        { Rgb(0, 31, 0), 18 },   // 4,681 / 256
        { Rgb(0, 0, 31), 3 },    // 899 / 256
        { Rgb(10, 20, 30), 18 }, // (760 + 3,020 + 870) / 256
        { 0, 0 },
        { static_cast<u16>(0x8000 | Rgb(31, 0, 0)), 9 }, // the unused top bit goes
    };
    for (const Case &c : cases) {
        // Only the middle entry is converted. The two around it hold known values, so a range that
        // starts early or runs on by one colour is seen.
        u16 buffer[3] = { 0x1234, c.colour, 0x4321 };
        Palette_ToGreyscale(buffer, 1, 1);
        EXPECT_EQ(buffer[1], Rgb(c.grey, c.grey, c.grey)) << std::hex << c.colour;
        EXPECT_EQ(buffer[0], 0x1234) << "colours outside the range stay";
        EXPECT_EQ(buffer[2], 0x4321);
    }
    Palette_ToGreyscale(nullptr, 0, 16); // no buffer: nothing happens
}

// Runs the recorder host by hand, one Frame() at a time. A test calls WithData(), sets the
// standing in the save, then Start(), ToMenu() and OpenScreen() in that order, since each builds
// on the state the one before leaves. The ASSERT macros in these helpers return only from the
// helper itself, so the calling test goes on after a failure in one.
class FacilityRecordScreen : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    // Handed to the host by pointer; as a member it outlives the host, which is freed in TearDown.
    RecorderHostArgs args_ {};
    Process *host_ = nullptr;
    // Set by the first nonzero result of Process_Run and kept, so a host that has ended is not run
    // again.
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        args_.save = save_;
        args_.fullMenu = 1;
    }
    void TearDown() override
    {
        // A test may stop on any screen. The quit state lets the host walk to its own end before
        // it is freed. A host that was never created, has already ended or has no state yet skips
        // this.
        if (host_ != nullptr && !ended_ && App() != nullptr && App()->topState != nullptr) {
            *App()->topState = RECORDER_TOP_QUIT;
            Until([&] { return ended_; });
        }
        if (host_ != nullptr) {
            Process_Free(host_);
        }
        test::ReleaseAllInput();
    }
    // Archive 162 cut to `members`, archive 146 to `looks` (0: none).
    void WithData(u32 members = 138, u32 looks = 299)
    {
        // The full data is written first and archive 162 is written again only for a cut. With
        // looks at 0 archive 146 is merely not written; one left by an earlier call is not
        // removed.
        test::WriteRecorderData();
        if (members != 138) {
            test::WriteRecorderGraphics(members);
        }
        if (looks != 0) {
            test::WriteRecorderLookArchive(looks);
        }
        Font_Load(0, HEAP_ID_APPLICATION);
    }
    // The symbol variables are read into args_ here, once, so the standing has to be in the save
    // before this call.
    void Start()
    {
        FieldApp_ReadFacilitySymbols(SaveData_GetVarsFlags(save_), args_.facilitySymbols);
        host_ = Process_Create(RecorderHost_GetTemplate(0), &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(host_, nullptr);
    }
    RecorderAppContext *App() { return host_ != nullptr ? RecorderHost_GetContext(host_) : nullptr; }
    // Usable only while the facility screen is open: App() is not checked for null here, and
    // screenWork is null again once the menu is back.
    FacilityRecordWork *Work() { return static_cast<FacilityRecordWork *>(App()->screenWork); }
    // Zero is also the answer when there is no context yet, so a wait for top state 0 has to check
    // App() as well.
    u32 Top()
    {
        RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    // Input is read first so that the host sees a touch in the same frame it was applied. Tasks,
    // the wipe and the vertical blank work follow the host's step, and they go on running after
    // the host has ended.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(host_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // The condition is tested before each frame, so one that already holds costs no frame. With a
    // limit of 3 at most three frames run, with a last test after the third. When the host ends,
    // the loop stops and that last test decides.
    bool Until(const std::function<bool()> &done, int limit = 400)
    {
        for (int i = 0; i < limit && !ended_; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    bool MenuIdle() { return App() != nullptr && Top() == 1 && App()->subState == 0; }
    bool AtRest() { return App() != nullptr && Top() == RECORDER_TOP_FACILITY && App()->subState == 1; }
    // Takes three frames: one before the touch, one with it down and one released. Tests that
    // count frames or look at the very next one apply the input themselves.
    void Touch(u16 x, u16 y)
    {
        Frame();
        test::InputScript {}.Touch(x, y).Apply(0);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    void ToMenu()
    {
        // The opening waits at step 6 for a touch; one made earlier might not be taken.
        ASSERT_TRUE(Until([&] { return App() != nullptr && Top() == 0 && App()->subState == 0 && App()->step == 6; }));
        Touch(128, 96);
        ASSERT_TRUE(Until([&] { return MenuIdle(); }));
    }
    // The root's "Points" entry, up to the first frame of the spin.
    void OpenScreen()
    {
        ASSERT_EQ(App()->enabledCount, 3) << "videos, points and quit with arrival flag 53";
        // Checks that button 1 is the entry meant before it is touched, as its place depends on
        // which entries are enabled.
        ASSERT_EQ(App()->currentMenu[1].kind, 5u);
        // Cleared before the touch, so the effect counts in the tests start from the opening of
        // this screen.
        Sound_ResetEffectLog();
        const MenuButtonSprite &b = App()->menuButtons[1];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
        ASSERT_TRUE(Until([&] { return Top() == RECORDER_TOP_FACILITY && App()->step == 4; }));
        // The menu's own touch sound shares its number with the back button's.
        backBefore_ = Sound_CountLoggedEffect(FACILITY_SE_BACK);
    }
    // The count of the shared sound at the moment the spin begins. BackSounds() subtracts it, so
    // it means something only after OpenScreen().
    u32 backBefore_ = 0;
    u32 BackSounds() { return Sound_CountLoggedEffect(FACILITY_SE_BACK) - backBefore_; }
};

TEST_F(FacilityRecordScreen, SymbolsOfEachStatePointsAndTheSpinInToTheirRestingPoints)
{
    WithData();
    // One symbol at least in each state: 0 not earned, 1 earned, 2 the higher grade. Neighbours
    // differ, so a mix-up of two slots shows.
    const u16 states[5] = { 1, 2, 0, 1, 2 };
    test::SetFacilityStanding(save_, states, 1234);
    Start();
    ToMenu();
    OpenScreen();
    RecorderAppContext *app = App();
    FacilityRecordWork *work = Work();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(Sound_CountLoggedEffect(FACILITY_SE_OPEN), 1u);
    EXPECT_FALSE(app->mainOnLower) << "the sub engine shows on the touch screen";
    EXPECT_EQ(work->points, 1234);
    EXPECT_EQ(std::vector<u32>(work->symbolState, work->symbolState + 5), std::vector<u32>({ 1, 2, 0, 1, 2 }));
    EXPECT_EQ(std::vector<s32>(work->radius, work->radius + 5), std::vector<s32>({ 64, 64, 52, 52, 64 }));
    for (u32 slot = 0; slot < FACILITY_SPRITES; ++slot) {
        EXPECT_NE(work->sprites[slot], nullptr) << "sprite " << slot;
    }
    // Spin in: 18 frames of 20 degrees, each scale up by 0.05 until the
    // last, which sets them to 1 out of the double-size affine mode.
    std::vector<s32> angles;
    int frames = 0;
    // The limit of 40 only keeps a spin that never ends from hanging the test; the exact count is
    // checked after the loop.
    while (app->step == 4 && frames < 40) {
        const float before = work->scale[0];
        Frame();
        ++frames;
        angles.push_back(work->angle[0]);
        // The angle of symbol 0 is zero only after the 18th step, as 18 x 20 = 360 wraps to 0.
        // That is the frame that sets the scale instead of adding to it, so the step check leaves
        // it out.
        if (work->angle[0] != 0) {
            EXPECT_NEAR(work->scale[0], before + 0.05f, 1e-4f) << "frame " << frames;
            EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL].affineMode, 2);
        }
        // Symbol 1 runs 72 degrees ahead. After 15 frames it is at 372, which wraps to 12, and
        // after 18 it is back at 72.
        EXPECT_EQ(work->angle[1], (72 + 20 * frames) % 360);
    }
    EXPECT_EQ(frames, static_cast<int>(FACILITY_SPIN_FRAMES));
    ASSERT_FALSE(angles.empty());
    EXPECT_EQ(angles.front(), 20);
    EXPECT_EQ(angles.back(), 0);
    ASSERT_TRUE(Until([&] { return AtRest(); }, 3));
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(work->scale[i], 1.0f);
        EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL + i].affineMode, 0);
    }
    // These points agree with the radii above, to about a pixel, when measured from (128, 106):
    // symbol 0 is 64 straight up, and symbol 2 is 44 across and 28 down, about 52 away.
    const s16 restX[5] = { 128, 189, 172, 83, 66 };
    const s16 restY[5] = { 42, 87, 134, 134, 87 };
    for (u32 i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FacilitySpriteState &symbol = work->look[FACILITY_SPRITE_SYMBOL + i];
        const FacilitySpriteState &player = work->look[FACILITY_SPRITE_PLAYER + i];
        const FacilitySpriteState &character = work->look[FACILITY_SPRITE_CHARACTER + i];
        EXPECT_EQ(symbol.x, restX[i]);
        EXPECT_EQ(symbol.y, restY[i]);
        // Both figures keep a fixed offset from their symbol. For symbol 1 at (189, 87) the player
        // is at (157, 85) and the facility character at (205, 85).
        EXPECT_EQ(player.x, restX[i] - 32);
        EXPECT_EQ(player.y, restY[i] - 2);
        EXPECT_EQ(character.x, restX[i] + 16);
        EXPECT_EQ(character.y, restY[i] - 2);
        const u32 row = FacilityRecord_GetSymbolRow(i);
        if (states[i] == 0) {
            EXPECT_EQ(symbol.animation, 5u) << "the placeholder";
            EXPECT_EQ(symbol.palette, 9u);
            EXPECT_FALSE(player.shown) << "neither character beside it";
            EXPECT_FALSE(character.shown);
        } else {
            EXPECT_EQ(symbol.animation, row) << "state 2 keeps state 1's picture";
            EXPECT_EQ(symbol.palette, row + 4);
            EXPECT_TRUE(player.shown);
            EXPECT_TRUE(character.shown);
            EXPECT_EQ(character.palette, 10 + i);
        }
        EXPECT_TRUE(symbol.shown);
        // The look entries are the screen's own record; the draw flag is asked of the sprite
        // itself, so the two are shown to agree.
        EXPECT_EQ(SpriteHandle_GetDrawFlag(work->sprites[FACILITY_SPRITE_SYMBOL + i]), 1);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(work->sprites[FACILITY_SPRITE_PLAYER + i]), states[i] != 0 ? 1 : 0);
    }
    // The higher grade is grey in the faded buffer; the earned one keeps
    // its colours.
    const u16 *faded = PaletteData_GetFadedBuffer(app->paletteData, PALETTE_KIND_MAIN_OBJ);
    // The palette line at which the symbol resource was placed; the lines asked for below count
    // from it, 16 colours to a line.
    const s32 base = SpriteSystem_GetPaletteIndex(app->spriteManager, FACILITY_SYMBOL_RESOURCE, RECORDER_SCREEN_MAIN);
    ASSERT_GE(base, 0);
    // A colour is grey when its three five-bit channels are equal. Colour 0 is left out because it
    // is transparent in a sprite palette.
    auto grey = [&](u32 line) {
        for (u32 c = 1; c < 4; ++c) {
            const u16 colour = faded[16 * (base + line) + c];
            if ((colour & 31) != (colour >> 5 & 31) || (colour & 31) != (colour >> 10 & 31)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(grey(FacilityRecord_GetSymbolRow(1))) << "symbol 1, state 2";
    EXPECT_TRUE(grey(FacilityRecord_GetSymbolRow(4))) << "symbol 4, state 2";
    // The lines of earned symbols must keep some colour, which catches a conversion that runs over
    // the whole palette or hits the wrong line.
    EXPECT_FALSE(grey(FacilityRecord_GetSymbolRow(0))) << "symbol 0, state 1";
    EXPECT_FALSE(grey(FacilityRecord_GetSymbolRow(3))) << "symbol 3, state 1";
    // Points 1,234 and the unit sign on the touch screen.
    for (u32 i = 0; i < 5; ++i) {
        const FacilitySpriteState &digit = work->look[FACILITY_SPRITE_DIGIT + i];
        // The five places are 16 apart, from 88 to 152. With 1,234 points the digit in place i
        // happens to be i + 1.
        EXPECT_EQ(digit.x, 88 + 16 * static_cast<s32>(i));
        EXPECT_EQ(digit.y, 72);
        EXPECT_EQ(digit.animation, i < 4 ? i + 1 : 10u);
        EXPECT_TRUE(digit.shown);
    }
    EXPECT_EQ(work->back.x, 80);
    EXPECT_EQ(work->back.y, 232);
    EXPECT_TRUE(work->back.drawn);
}

TEST_F(FacilityRecordScreen, TouchesDuringTheSpinAreIgnoredAndTheBackBoxSpinsOutToTheMenu)
{
    WithData();
    const u16 states[5] = { 1, 1, 1, 1, 1 };
    test::SetFacilityStanding(save_, states, 0);
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Me"));
    Start();
    ToMenu();
    // Counted at the menu before the screen opens, to compare with the count after it has closed.
    const u32 blocks = Heap_GetBlockCount(RECORDER_HEAP);
    OpenScreen();
    RecorderAppContext *app = App();
    // A fresh press inside the box mid-spin, and one held from the spin
    // into the rest: neither is a press of the button.
    Frame();
    Frame();
    test::InputScript {}.Touch(128, 164).Apply(0);
    Frame();
    test::ReleaseAllInput();
    Frame();
    test::InputScript {}.Touch(128, 164).Apply(0);
    ASSERT_TRUE(Until([&] { return AtRest(); }, 40));
    // The stylus stays down for ten frames of the rest state, time enough for a held touch to be
    // taken for a press if only its position were looked at.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_TRUE(AtRest());
    test::ReleaseAllInput();
    Frame();
    EXPECT_EQ(BackSounds(), 0u);
    // Just outside the box: nothing.
    for (auto [x, y] : { std::pair<u16, u16> { 80, 164 }, { 176, 164 }, { 128, 152 }, { 128, 176 } }) {
        // Each point is one pixel outside a different edge, with the other coordinate inside the
        // box.
        Touch(x, y);
        EXPECT_TRUE(AtRest()) << x << ", " << y;
    }
    // Points 0: one digit and the unit sign.
    FacilityRecordWork *work = Work();
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(work->look[FACILITY_SPRITE_DIGIT + i].shown, i >= 3) << i;
    }
    EXPECT_EQ(work->look[FACILITY_SPRITE_DIGIT + 3].animation, 0u);
    // The corner of the box: back, then the spin out.
    test::InputScript {}.Touch(81, 153).Apply(0);
    // One frame only, not Touch(): its release frame would already run the first step of the spin
    // out, and the loop below would count 17 frames and miss the start.
    Frame();
    test::ReleaseAllInput();
    ASSERT_EQ(app->subState, 2);
    EXPECT_EQ(BackSounds(), 1u);
    int frames = 0;
    while (app->subState == 2 && app->step == 0 && frames < 40) {
        const float before = work->scale[0];
        Frame();
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(Sound_CountLoggedEffect(FACILITY_SE_CLOSE), 1u);
            EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL].affineMode, 2) << "double size again";
        }
        // The last frame moves on to the next step, so its scale is not compared.
        if (app->step == 0) {
            EXPECT_NEAR(work->scale[0], before - 0.05f, 1e-4f) << frames;
        }
    }
    EXPECT_EQ(frames, static_cast<int>(FACILITY_SPIN_FRAMES));
    EXPECT_EQ(Sound_CountLoggedEffect(FACILITY_SE_CLOSE), 1u) << "once, when the spin out starts";
    ASSERT_TRUE(Until([&] { return MenuIdle(); }));
    EXPECT_EQ(app->screenWork, nullptr);
    EXPECT_TRUE(app->mainOnLower);
    EXPECT_EQ(app->menuDepth, 0);
    EXPECT_EQ(app->enabledCount, 3);
    EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), blocks) << "the screen leaves nothing behind";
    // And again: the screen opens a second time.
    OpenScreen();
    // The test ends with the screen open, so TearDown also quits the host from here.
    ASSERT_TRUE(Until([&] { return AtRest(); }, 40));
}

// The two kinds of excess are treated differently: a symbol value above 2 falls to 0 instead of
// being held at 2, while points are held at the cap. So 3 and 7 read as not earned, and 65,535
// points become 9,999.
TEST_F(FacilityRecordScreen, SymbolVariablesAboveTwoCountAsNotEarnedAndPointsAboveTheCapShowItsValue)
{
    WithData();
    const u16 states[5] = { 3, 0xFFFF, 2, 7, 1 };
    test::SetFacilityStanding(save_, states, 0xFFFF);
    Start();
    ToMenu();
    OpenScreen();
    ASSERT_TRUE(Until([&] { return AtRest(); }, 40));
    FacilityRecordWork *work = Work();
    EXPECT_EQ(std::vector<u32>(work->symbolState, work->symbolState + 5), std::vector<u32>({ 0, 0, 2, 0, 1 }));
    // The stored value itself is capped, not just the digits made from it.
    EXPECT_EQ(work->points, 9999);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(work->look[FACILITY_SPRITE_DIGIT + i].animation, 9u);
    }
    EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL].animation, 5u);
}

TEST(FacilityRecordRules, EachSymbolReadsItsOwnVariable)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    // The variables do not follow the symbols in number order: symbol 2 reads 0x4053 and symbol 4
    // reads 0x4051. Just one is set in each pass, so two swapped variables cannot hide each other.
    const u16 order[5] = { 0x404F, 0x4050, 0x4053, 0x4052, 0x4051 };
    for (u32 symbol = 0; symbol < 5; ++symbol) {
        for (u16 var : order) {
            *VarsFlags_GetVarAddress(vars, var) = 0;
        }
        *VarsFlags_GetVarAddress(vars, order[symbol]) = 2;
        u16 read[5] = { 9, 9, 9, 9, 9 };
        FieldApp_ReadFacilitySymbols(vars, read);
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_EQ(FacilityRecord_GetSymbolState(read, i), i == symbol ? 2u : 0u) << symbol << " " << i;
        }
    }
    // Filled with nines because the first entry is checked directly below; GetSymbolState would
    // turn a leftover 9 into 0 and hide that nothing was written.
    u16 none[5] = { 9, 9, 9, 9, 9 };
    FieldApp_ReadFacilitySymbols(nullptr, none);
    EXPECT_EQ(none[0], 0u) << "no variables read as not earned";
    EXPECT_EQ(FacilityRecord_GetSymbolState(nullptr, 0), 0u);
    EXPECT_EQ(FacilityRecord_GetSymbolState(none, 5), 0u) << "no sixth symbol";
}

// Short or missing members: the screen walks the same states and draws
// nothing it cannot read (ASan and UBSan watch the reads).
TEST_F(FacilityRecordScreen, ShortOrMissingMembersGiveADefinedScreenWithNothingReadOutside)
{
    struct Case {
        u32 members; // archive 162
        u32 looks;   // archive 146 (0: none)
        // Whether the sprites of each kind are expected to exist with the data cut this way.
        bool symbols;
        bool characters;
        bool digits;
    };
    // A count of n keeps members 0 to n - 1. With 65 the symbols' characters at 64 are still
    // there, yet no symbol sprite is made; with 40 the last member is 39. The case without archive
    // 146 has to stay first, since the later ones write it.
    const Case cases[] = {
        { 138, 0, true, false, true },    // no archive 146: no player, facility characters 0-2, 4
        { 138, 126, true, false, true },  // 146 cut before characters 1, 2 and 4
        { 65, 299, false, true, false },  // 162 cut past the symbols' characters (64), before 66
        { 40, 299, false, true, false },  // the symbols' cells (38, 39) in, their characters (64) not
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.members << " " << c.looks);
        // The framework sets the fixture up once per test, so each case renews it by hand.
        // TearDown frees the host but keeps the pointer and the ended flag; both are cleared, or
        // the old host would be freed again and the new one never run.
        TearDown();
        host_ = nullptr;
        ended_ = false;
        SetUp();
        WithData(c.members, c.looks);
        if (c.looks == 0) {
            ASSERT_FALSE(Archive_Exists(146)) << "the first case runs before any archive 146 is written";
        }
        const u16 states[5] = { 1, 2, 0, 1, 1 };
        test::SetFacilityStanding(save_, states, 1234);
        Start();
        ToMenu();
        // Recorded as a failure with a continue, so that the remaining cases still run; an ASSERT
        // here would end the whole test.
        if (App()->enabledCount != 3) {
            ADD_FAILURE() << "no full menu";
            continue;
        }
        OpenScreen();
        ASSERT_TRUE(Until([&] { return AtRest(); }, 40));
        FacilityRecordWork *work = Work();
        EXPECT_EQ(work->sprites[FACILITY_SPRITE_SYMBOL] != nullptr, c.symbols);
        // Character 1 is looked at because it is missing in both cases that lack or cut archive
        // 146.
        EXPECT_EQ(work->sprites[FACILITY_SPRITE_CHARACTER + 1] != nullptr, c.characters);
        EXPECT_EQ(work->sprites[FACILITY_SPRITE_DIGIT] != nullptr, c.digits);
        // Symbol 2 is not earned here, so its placeholder and the positions are expected even
        // where no sprite could be made to show them.
        EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL + 2].animation, 5u) << "the logic is whole";
        EXPECT_EQ(work->look[FACILITY_SPRITE_SYMBOL].x, 128);
        // The back button has to work without its picture too: the box is tested by position, and
        // the spin out runs on the logic alone.
        Touch(128, 164);
        ASSERT_TRUE(Until([&] { return MenuIdle(); }, 100));
        EXPECT_EQ(App()->screenWork, nullptr);
    }
}

} // namespace
