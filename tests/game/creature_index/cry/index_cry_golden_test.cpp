// The cry tab reached as a player reaches it: the start menu's index, the
// caught species' entry, the tab bar's cry tab (by touch, and by Right and
// A). The sound driver runs two of its frames after every game frame (the
// host's audio output is closed), so a cry's ticks follow the frames. The
// music pauses while the tab is shown; play starts the cry, the trace and
// the meter follow it (golden mid-cry); the pad's lower half slows them to
// a quarter; the dial turns into the filter and into the reverb (golden);
// B slides the picture home and the music and the effects come back.
#include "tests/game/creature_index/index_tab_scene.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/cry/index_cry.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_screen.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_memory.h"
#include "sim7/src/snd/snd_driver.h"
#include "support/battle_graphics_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/index_cry_data.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/sound_layer.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool sSoundOn;

struct CryScene : test::IndexTabScene {
    test::IndexSoundOptions sound;

    bool Open()
    {
        if (!IndexTabScene::Open()) {
            return false;
        }
        // The driver runs on the frames alone.
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return true;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // The start menu, three seen and regional 2 caught, the sound layer on
    // the driver and the music playing; the list on the entry row.
    bool ToEntry(s32 downs)
    {
        test::StartPxiChannelInChild();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        Sound_Init(nullptr, nullptr);
        SndCmd_WaitForDriver();
        sSoundOn = true;
        Sound_PlayBgm(test::kIndexCryMusic);
        Input_Init();
        RunUntilOpen(60);
        VarsFlags *vars = SaveData_GetVarsFlags(save);
        *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
        IndexProgress *progress = SaveData_GetIndexProgress(save);
        IndexProgress_SetObtained(progress);
        SeeThreeCatchOne(progress);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        if (!OpenIndex()) {
            return false;
        }
        OpenRow(downs);
        return WaitForPage(2);
    }

    // Frames until the entry's own cry is over.
    void WaitForQuiet()
    {
        for (int i = 0; i < 200 && Sound_IsCreatureCryPlaying(); ++i) {
            Frame();
        }
    }


protected:
    void WriteTabData() override { test::WriteIndexSoundArchive(sound); }

    void AfterEachFrame() override
    {
        if (sSoundOn) {
            Sound_Update();
            SndCmd_WaitForDriver();
            SndDrv_RunFrame();
            SndDrv_RunFrame();
        }
    }
};

IndexCryTrace *Trace(IndexApp *app)
{
    return static_cast<IndexCryTrace *>(app->runners[0]->logicContext.work);
}

IndexCryView *View(IndexApp *app)
{
    return static_cast<IndexCryView *>(app->runners[0]->displayContext.work);
}

IndexCryControlsWork *Controls(IndexApp *app)
{
    return static_cast<IndexCryControlsWork *>(app->runners[1]->logicContext.work);
}

IndexCryControlsView *ControlsView(IndexApp *app)
{
    return static_cast<IndexCryControlsView *>(app->runners[1]->displayContext.work);
}

u32 MusicTicks()
{
    return Sound_GetHandleTickCount(SOUND_HANDLE_MUSIC);
}

s32 LitCells(const IndexCryView *view)
{
    s32 lit = 0;
    for (const IndexCryColumn &column : view->columns) {
        for (u8 shown : column.shown) {
            lit += shown;
        }
    }
    return lit;
}

s32 Peaks(const IndexCryView *view)
{
    s32 sum = 0;
    for (const IndexCryColumn &column : view->columns) {
        sum += column.peak;
    }
    return sum;
}

// A touch on the play or repeat button: pressed, held (it acts), released.
void Tap(CryScene &scene, u16 x, u16 y)
{
    test::SetTouch(x, y, 1);
    scene.Frame();
    scene.Frame();
    test::SetTouch(0, 0, 0);
    scene.Frame();
}

// Colour 5 of sub BG palette 7.
u16 PadColour()
{
    const u32 at = SUB_BG_PALETTE_OFFSET + 224 + 10;
    return static_cast<u16>(PaletteImage[at] | PaletteImage[at + 1] << 8);
}

// The dial dragged along a circle of radius 20 about its centre, from one
// angle to another (radians, clockwise on the screen as they grow).
void TurnDial(CryScene &scene, double from, double to)
{
    const int steps = static_cast<int>(std::fabs(to - from) / 0.2) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        test::SetTouch(static_cast<u16>(std::lround(51 + 20 * std::cos(a))),
            static_cast<u16>(std::lround(157 + 20 * std::sin(a))), 1);
        scene.Frame();
    }
}

int RunDemonstration()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    CryScene scene;
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(1)) {
        std::printf("no entry\n");
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    const u32 musicBefore = MusicTicks();
    scene.Hold(108, 24, 3);
    if (!scene.WaitForPage(7)) {
        std::printf("no cry page\n");
        return 92;
    }
    auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
    scene.WaitForQuiet();
    const u32 paused = MusicTicks();
    for (int i = 0; i < 5; ++i) {
        scene.Frame();
    }
    std::printf("cry tab %d music ran %d paused %d fade %u\n", bar->controller->currentTab,
        paused > musicBefore ? 1 : 0, MusicTicks() == paused ? 1 : 0, Sound_GetFadeCounter());
    IndexCryTrace *trace = Trace(app);
    IndexCryView *view = View(app);
    IndexCryControlsWork *controls = Controls(app);
    std::printf("quiet position %u bands %d lit %d length %u\n", trace->position, trace->bands[4], LitCells(view),
        trace->length);

    // Play: 32 samples a frame.
    Tap(scene, 180, 131);
    std::string steps;
    u32 last = trace->position;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
        steps += " " + std::to_string(trace->position - last);
        last = trace->position;
    }
    std::printf("playing %d steps%s\n", controls->playing, steps.c_str());
    int failures = 0;
    for (int i = 0; i < 100 && trace->position < 1200; ++i) {
        scene.Frame();
    }
    std::printf("mid-cry lit %d peaks %d\n", LitCells(view) > 0 ? 1 : 0, view->columns[4].peak > 0 ? 1 : 0);
    failures += scene.Compare("index_cry_playing.png") != 0;

    // The pad's lower half: two octaves down, the cry goes on at a quarter.
    test::SetTouch(179, 170, 1);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    steps.clear();
    last = trace->position;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
        steps += " " + std::to_string(trace->position - last);
        last = trace->position;
    }
    std::printf("low pitch %d exported %d playing %d steps%s\n", controls->pitch,
        IndexCryControls_GetPitch(&app->displayModules[5]), Sound_IsCreatureCryPlaying() ? 1 : 0, steps.c_str());
    // The upper half with the switch left sets the chorus.
    test::SetTouch(215, 100, 1);
    scene.Frame();
    scene.Frame();
    std::printf("upper chorus %d pitch %d pad active %d\n", controls->chorusVolume, controls->pitch,
        controls->padActive);
    const bool bright = PadColour() == test::IndexCryPadColour(true);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    scene.Frame();
    std::printf("pad released %d %d %d bright %d then idle %d\n", controls->pitch, controls->chorusVolume,
        controls->padActive, bright ? 1 : 0, PadColour() == test::IndexCryPadColour(false) ? 1 : 0);

    // The dial: touching it stops the cry; clockwise into the filter, which
    // stops at 32; released on the notch.
    Sound_ResetEffectLog();
    TurnDial(scene, 0.0, 0.0);
    scene.Frame();
    std::printf("dial stops playing %d cry %d\n", controls->playing, Sound_IsCreatureCryPlaying() ? 1 : 0);
    TurnDial(scene, 0.0, 7.0);
    std::printf("clockwise %d notch %d effect %d filter %d size %u clicks %u\n", controls->dialPosition,
        controls->dialNotch, controls->effect, Sound_IsCaptureFilterRunning() ? 1 : 0, Sound_GetCaptureFilterSize(),
        Sound_CountLoggedEffect(INDEX_CRY_SWITCH_SOUND));
    test::SetTouch(0, 0, 0);
    scene.Frame();
    std::printf("released %d\n", controls->dialPosition);
    // The other way past 0 into the reverb, which stops at 56.
    TurnDial(scene, 7.0, 7.0);
    TurnDial(scene, 7.0, 0.0);
    std::printf("back %d effect %d filter %d reverb %d\n", controls->dialPosition, controls->effect,
        Sound_IsCaptureFilterRunning() ? 1 : 0, Sound_IsCaptureReverbRunning() ? 1 : 0);
    TurnDial(scene, 0.0, -7.0);
    std::printf("anticlockwise %d notch %d effect %d filter %d reverb %d\n", controls->dialPosition,
        controls->dialNotch, controls->effect, Sound_IsCaptureFilterRunning() ? 1 : 0,
        Sound_IsCaptureReverbRunning() ? 1 : 0);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    failures += scene.Compare("index_cry_reverb.png") != 0;

    // B: the picture goes home in four steps; the music and the effects
    // come back to what they were.
    scene.Press(SIM_BUTTON_B);
    std::string glide;
    s32 lastX = 48, lastY = 64;
    for (int i = 0; i < 60; ++i) {
        scene.Frame();
        app = IndexApp_GetRunning();
        CreatureSprite *p = app != nullptr ? IndexDrawing_GetCreature(&app->drawing, 0) : nullptr;
        if (p != nullptr) {
            const s32 x = CreatureSprite_GetAttribute(p, CREATURE_SPRITE_X);
            const s32 y = CreatureSprite_GetAttribute(p, CREATURE_SPRITE_Y);
            if (x != lastX || y != lastY) {
                glide += " " + std::to_string(x) + "," + std::to_string(y);
                lastX = x;
                lastY = y;
            }
        }
        if (app != nullptr && IndexModuleRunner_IsRunning(app->runners[0])
            && app->runners[0]->logicData == app->logicModules[0].logicData) {
            break;
        }
    }
    std::printf("glide%s\n", glide.c_str());
    scene.WaitForList();
    const u32 resumed = MusicTicks();
    scene.Frame();
    scene.Frame();
    std::printf("after music %d fade %u reverb %d filter %d\n", MusicTicks() > resumed ? 1 : 0, Sound_GetFadeCounter(),
        Sound_IsCaptureReverbRunning() ? 1 : 0, Sound_IsCaptureFilterRunning() ? 1 : 0);
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 100; ++i) {
        scene.Frame();
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexCryGolden, TheCryTabPlaysTheCryWithItsTraceAndMeterAndBendsIt)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "cry tab 2 music ran 1 paused 1 fade 0\n",
        "quiet position 0 bands 0 lit 0 length 2400\n",
        // A tick a frame: 32 samples at the cry's pitch, 8 two octaves down.
        "playing 1 steps 32 32 32\n",
        "mid-cry lit 1 peaks 1\n",
        "low pitch -1536 exported -1536 playing 1 steps 8 8 8\n",
        // 127 x (215 - 107) / 144.
        "upper chorus 95 pitch 0 pad active 1\n",
        "pad released 0 0 0 bright 1 then idle 1\n",
        "dial stops playing 0 cry 0\n",
        "clockwise 32 notch 8 effect 2 filter 1 size 8 clicks 8\n",
        "released 32\n",
        "back 56 effect 1 filter 0 reverb 1\n",
        "anticlockwise 56 notch 14 effect 1 filter 0 reverb 1\n",
        "glide 50,68 52,72 54,76 56,80\n",
        "after music 1 fade 0 reverb 0 filter 0\n",
        "failures 0\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The tab opened with Right and A; the buttons, the A key, the switch and
// the pad's refusals.
int RunControls()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    CryScene scene;
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(1)) {
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    auto *barWork = static_cast<IndexTabBarWork *>(app->runners[3]->logicContext.work);
    for (int i = 0; i < 4 && barWork->grid.column != 2; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
    }
    scene.Press(SIM_BUTTON_A);
    if (!scene.WaitForPage(7)) {
        std::printf("no cry page\n");
        return 92;
    }
    scene.WaitForQuiet();
    IndexCryControlsWork *work = Controls(app);
    IndexModule *bar = &app->displayModules[3];
    // Down gives the keys to the panel; A then acts as the play button over
    // three frames of its look.
    scene.Press(SIM_BUTTON_DOWN);
    std::printf("by keys focus %d\n", IndexTabBar_GetKeyFocus(bar));
    scene.Frame({ SIM_BUTTON_A });
    std::string events = std::to_string(work->playEvent);
    scene.Frame();
    events += " " + std::to_string(work->playEvent);
    scene.Frame();
    events += " " + std::to_string(work->playEvent);
    scene.Frame();
    events += " " + std::to_string(work->playEvent);
    std::printf("a key playing %d cry %d events %s frame %d %d\n", work->playing,
        Sound_IsCreatureCryPlaying() ? 1 : 0, events.c_str(), app->drawing.frame.x, app->drawing.frame.y);
    // Outside repeat mode the play button restarts a playing cry.
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    const u32 before = Sound_GetHandleTickCount(SOUND_HANDLE_CRY);
    Tap(scene, 180, 131);
    std::printf("restart playing %d ticks lower %d\n", work->playing,
        Sound_GetHandleTickCount(SOUND_HANDLE_CRY) < before ? 1 : 0);
    // A pad touch begun on the play button is ignored: its lower half
    // would drop the pitch.
    test::SetTouch(180, 140, 1);
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    std::printf("pad on the button ignore %d pitch %d\n", work->padIgnore, work->pitch);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    // The switch stops the cry; dragged 12 pixels right it turns to pan.
    Sound_ResetEffectLog();
    test::SetTouch(40, 67, 1);
    scene.Frame();
    for (u16 x : { 45, 51, 52, 53 }) {
        test::SetTouch(x, 67, 1);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
    IndexCryControlsView *view = ControlsView(app);
    std::printf("switch %d playing %d clicks %u shown %d labels %d\n", work->switchPosition, work->playing,
        Sound_CountLoggedEffect(INDEX_CRY_SWITCH_SOUND), view->shownSwitchPosition,
        view->leftLabel != nullptr && view->rightLabel != nullptr ? 1 : 0);
    // A pad touch begun without a cry is ignored until it ends.
    scene.WaitForQuiet();
    scene.Frame();
    test::SetTouch(215, 100, 1);
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    std::printf("pad without a cry ignore %d pan %d active %d\n", work->padIgnore, work->pan, work->padActive);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    // With a cry: the pan, 127 x (215 - 179) / 72.
    Tap(scene, 180, 131);
    test::SetTouch(215, 100, 1);
    scene.Frame();
    scene.Frame();
    std::printf("pad pans %d chorus %d\n", work->pan, work->chorusVolume);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    // Repeat mode: the button toggles it with sound 1501; play stops a
    // playing cry; a cry is repeated 10 frames after its end.
    Sound_ResetEffectLog();
    Tap(scene, 230, 166);
    std::printf("repeat %d sound %u playing %d\n", work->repeat, Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        work->playing);
    if (work->playing == 1) {
        Tap(scene, 180, 131);
    }
    std::printf("repeat play stops %d\n", work->playing);
    Tap(scene, 180, 131);
    int gap = -1;
    for (int i = 0; i < 200; ++i) {
        scene.Frame();
        if (!Sound_IsCreatureCryPlaying()) {
            gap = 0;
            while (!Sound_IsCreatureCryPlaying() && gap < 40) {
                scene.Frame();
                gap++;
            }
            break;
        }
    }
    std::printf("repeated after %d playing %d\n", gap, work->playing);
    // Repeat off while the cry plays: it finishes and playing clears.
    Tap(scene, 230, 166);
    scene.WaitForQuiet();
    scene.Frame();
    std::printf("repeat off %d playing %d\n", work->repeat, work->playing);
    // To the area tab with the filter on, and back: the picture stays put.
    TurnDial(scene, 0.0, 0.0);
    TurnDial(scene, 0.0, 1.0);
    const s32 turned = work->dialPosition;
    test::SetTouch(0, 0, 0);
    scene.Frame();
    std::printf("dial at %d released %d\n", turned, work->dialPosition);
    const bool filtered = Sound_IsCaptureFilterRunning();
    scene.Hold(68, 24, 3);
    const bool area = scene.WaitForPage(6);
    const u32 musicAway = MusicTicks();
    scene.Frame();
    std::printf("to area %d filter before %d after %d music %d\n", area ? 1 : 0, filtered ? 1 : 0,
        Sound_IsCaptureFilterRunning() ? 1 : 0, MusicTicks() > musicAway ? 1 : 0);
    scene.Hold(108, 24, 3);
    const bool cry = scene.WaitForPage(7);
    s32 x = 0, y = 0;
    IndexDrawing_GetCreaturePosition(&app->drawing, 0, &x, &y);
    std::printf("back to cry %d picture %d %d dial %d\n", cry ? 1 : 0, x, y,
        Controls(app) != nullptr ? Controls(app)->dialPosition : -1);
    scene.Leave();
    std::printf("left\n");
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexCryGolden, TheButtonsTheKeyTheSwitchAndThePadFollowTheirRules)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunControls, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "by keys focus 1\n",
        // Pressed, held, released, then no event; the frame on the button.
        "a key playing 1 cry 1 events 0 2 1 100 frame 180 131\n",
        "restart playing 1 ticks lower 1\n",
        "pad on the button ignore 1 pitch 0\n",
        "switch 1 playing 0 clicks 1 shown 1 labels 1\n",
        "pad without a cry ignore 1 pan 0 active 0\n",
        "pad pans 63 chorus 0\n",
        "repeat 1 sound 1 playing 1\n",
        "repeat play stops 0\n",
        "repeated after 10 playing 1\n",
        "repeat off 0 playing 0\n",
        // Released between notches: down to the notch below.
        "dial at 9 released 8\n",
        "to area 1 filter before 1 after 0 music 1\n",
        // A new visit starts with the dial at 0.
        "back to cry 1 picture 48 64 dial 0\n",
        "left\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The cry's end: the position falls back to 0 and the trace goes flat;
// without a cry the cells go out and the peaks fall; a page switch freezes
// the position. Then a short wave and none at all.
int RunWaves(u32 mode)
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    CryScene scene;
    const u32 caught = test::IndexRegionalSpecies(2);
    if (mode == 1) {
        scene.sound.waves[caught] = std::vector<u8>(10, 0x70);
    } else if (mode == 2) {
        scene.sound.withoutWave.insert(caught);
    }
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(1)) {
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    scene.Hold(108, 24, 3);
    if (!scene.WaitForPage(7)) {
        return 92;
    }
    scene.WaitForQuiet();
    IndexCryTrace *trace = Trace(app);
    IndexCryView *view = View(app);
    std::printf("mode %u wave %d length %u\n", mode, trace->wave != nullptr ? 1 : 0, trace->length);
    Tap(scene, 180, 131);
    // Past the end of the wave: 0, four columns on the way down, then flat.
    u32 highest = 0;
    int flat = 0, fallFrame = -1;
    for (int i = 0; i < 120 && Sound_IsCreatureCryPlaying(); ++i) {
        const u32 before = trace->position;
        scene.Frame();
        highest = trace->position > highest ? trace->position : highest;
        if (before != 0 && trace->position == 0) {
            fallFrame = i;
        }
        if (fallFrame >= 0 && i > fallFrame + 1) {
            flat += view->lastAmplitude == 0 && view->lastPosition == 0 ? 1 : 0;
        }
    }
    std::printf("highest %u fell %d flat frames %d cry %d\n", highest, fallFrame >= 0 ? 1 : 0, flat > 5 ? 1 : 0,
        Sound_IsCreatureCryPlaying() ? 1 : 0);
    if (mode == 0) {
        // A fresh cry to its middle, then stopped: the cells go out.
        Tap(scene, 180, 131);
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        const s32 peaksBefore = Peaks(view);
        std::string lit = std::to_string(LitCells(view));
        TurnDial(scene, 0.0, 0.0);
        test::SetTouch(0, 0, 0);
        for (int i = 0; i < 17; ++i) {
            scene.Frame();
            lit += " " + std::to_string(LitCells(view));
        }
        std::printf("stopped lit %s\n", lit.c_str());
        const s32 peaksHeld = Peaks(view);
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        // The peaks outlast the cells, then fall.
        std::printf("peaks %d when the cells are out %d then %d\n", peaksBefore > 0 ? 1 : 0, peaksHeld > 0 ? 1 : 0,
            Peaks(view));
        // The switch to the list: nothing moves while it runs.
        Tap(scene, 180, 131);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        scene.Frame({ SIM_BUTTON_B });
        int busy = 0, moved = 0;
        u32 held = trace->position;
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
            if (app->runners[0]->logicContext.switchBusy == 1 && app->runners[0]->logicContext.work == trace) {
                busy++;
                moved += trace->position != held ? 1 : 0;
            }
            held = trace->position;
        }
        std::printf("busy frames %d moved %d\n", busy > 0 ? 1 : 0, moved);
        scene.WaitForList();
        scene.Press(SIM_BUTTON_B);
        for (int i = 0; i < 100; ++i) {
            scene.Frame();
        }
    } else {
        scene.Leave();
    }
    std::printf("left\n");
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexCryGolden, TheTraceAndTheMeterFollowTheCryToItsEndAndSurviveShortOrMissingWaves)
{
    struct Case {
        u32 mode;
        std::vector<const char *> lines;
    };
    const Case cases[] = {
        { 0,
            { "mode 0 wave 1 length 2400\n", "highest 2368 fell 1 flat frames 1 cry 0\n", "stopped lit 15 11 9 8 7 6 5 5 4 4 3 3 2 2 1 1 0 0\n", "peaks 1 when the cells are out 1 then 0\n",
                "busy frames 1 moved 0\n", "left\n" } },
        // Ten samples (a word's padding makes 12): every position is past
        // them.
        { 1, { "mode 1 wave 1 length 12\n", "highest 0 fell 0 flat frames 0 cry 0\n", "left\n" } },
        { 2, { "mode 2 wave 0 length 0\n", "highest 0 fell 0 flat frames 0 cry 0\n", "left\n" } },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        test::ChildResult child = test::ForkRun([&c] { return RunWaves(c.mode); }, 280);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        for (const char *line : c.lines) {
            EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
        }
    }
}

} // namespace
