// The area map tab reached as a player reaches it: the start menu's index,
// the caught species' entry, the tab bar's area tab (by touch, and by
// Right and A). The species has two day shapes, one day marker, area 10
// as a marker (hidden while unlock 2 is off), another area for any time
// and a night shape. The map's areas and markers take turns (goldens of
// both phases); the knob is dragged within its bounds and to night
// (golden after the palette's three frames), jumps from night to
// morning (the three transfers), snaps back with keys; B slides the
// picture home. Opened at 5:00, 18:00 and 02:00 the tab starts on
// morning, day and night; a species with nothing at night shows the
// plate (golden), which goes when the knob moves to day.
#include "tests/game/creature_index/index_tab_scene.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/area/index_area.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_screen.h"
#include "game/field/menu/start_menu.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/records/index_progress.h"
#include "game/system/files/archive.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/battle_graphics_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/index_area_data.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Regional 1 (seen) has a day shape only; regional 2 (caught) the full set.
test::AreaArchive AreaData()
{
    test::AreaArchive a;
    a.markers.assign(11, test::AreaMarkerRecord { 0, 0, 0 });
    a.markers[3] = { 10, 6, 0 };
    a.markers[10] = { 20, 20, 0 };
    a.shapes.assign(11, test::AreaShapeRecord { 0, 0, 0, 0, {} });
    a.shapes[1] = test::AreaRectangle(4, 4, 6, 5);
    a.shapes[2] = test::AreaRectangle(8, 7, 5, 4);
    a.shapes[4] = test::AreaRectangle(18, 16, 5, 6);
    a.shapes[5] = test::AreaRectangle(20, 3, 5, 6);
    a.shapes[10] = test::AreaRectangle(14, 20, 3, 3);
    const u32 caught = test::IndexRegionalSpecies(2);
    a.lists[{ 1, caught }] = { 3, 10 }; // markers by day
    a.lists[{ 6, caught }] = { 1, 2 };  // areas by day
    a.lists[{ 3, caught }] = { 10, 3 }; // markers at any time
    a.lists[{ 8, caught }] = { 1, 4 };  // areas at any time
    a.lists[{ 7, caught }] = { 5 };     // areas by night
    a.lists[{ 6, test::IndexRegionalSpecies(1) }] = { 2 };
    return a;
}

struct AreaScene : test::IndexTabScene {
    test::AreaArchive areas = AreaData();
    // In place of the usual three seen and one caught.
    std::function<void(IndexProgress *)> progressSetup;

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // The start menu, the progress (three seen, regional 2 caught), unlock
    // 1 set and unlock 2 holding another value; the list on entry row.
    bool ToEntry(s32 downs)
    {
        test::StartPxiChannelInChild();
        Input_Init();
        RunUntilOpen(60);
        VarsFlags *vars = SaveData_GetVarsFlags(save);
        *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
        IndexProgress *progress = SaveData_GetIndexProgress(save);
        IndexProgress_SetObtained(progress);
        if (progressSetup) {
            progressSetup(progress);
        } else {
            SeeThreeCatchOne(progress);
        }
        SystemVars_SetUnlock(vars, 1);
        *VarsFlags_GetVarAddress(vars, 0x4038) = static_cast<u16>(SystemVars_GetUnlockValue(2) + 1);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        if (!OpenIndex()) {
            return false;
        }
        OpenRow(downs);
        return WaitForPage(2);
    }

protected:
    void WriteTabData() override { test::WriteAreaArchive(areas); }
};

IndexAreaView *View(IndexApp *app)
{
    return static_cast<IndexAreaView *>(app->runners[0]->displayContext.work);
}

IndexAreaKnob *Knob(IndexApp *app)
{
    return static_cast<IndexAreaKnob *>(app->runners[1]->logicContext.work);
}

s32 Time(IndexApp *app)
{
    return IndexAreaPage_GetTime(&app->logicModules[6]);
}

bool Bg1Shown()
{
    return (Display_GetMainLayers() & DISPLAY_LAYER_BG1) != 0;
}

bool MarkersShown(IndexAreaView *view)
{
    bool shown = false;
    for (s32 i = 0; i < view->markersInUse; i++) {
        shown = shown || SpriteHandle_GetDrawFlag(view->markers[i]) != 0;
    }
    return shown;
}

bool PlateShown(IndexAreaView *view)
{
    return view->plate != nullptr && SpriteHandle_GetDrawFlag(view->plate) != 0;
}

// Frames until the blink is in the phase, one frame before its brightest.
bool WaitForBlink(AreaScene &scene, s32 phase)
{
    for (int i = 0; i < 200; ++i) {
        IndexAreaView *view = View(IndexApp_GetRunning());
        if (view != nullptr && view->blinkPhase == phase && view->blinkCounter == 15) {
            return true;
        }
        scene.Frame();
    }
    return false;
}

// Colour 3 of sub BG palette 2.
u16 PanelColour()
{
    const u32 at = SUB_BG_PALETTE_OFFSET + 64 + 6;
    return static_cast<u16>(PaletteImage[at] | PaletteImage[at + 1] << 8);
}

std::string NameOf(u16 colour)
{
    const char *times[3] = { "morning", "day", "night" };
    for (u32 t = 0; t < 3; t++) {
        for (u32 p = 0; p < 3; p++) {
            if (test::AreaPanelColour(t, p) == colour) {
                return std::string(times[t]) + std::to_string(p);
            }
        }
    }
    return "other";
}

void Drag(AreaScene &scene, u16 x, u16 y)
{
    test::SetTouch(x, y, 1);
    scene.Frame();
}

int RunDemonstration()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    AreaScene scene;
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(1)) {
        std::printf("no entry\n");
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    Sound_ResetEffectLog();
    scene.Hold(68, 24, 3);
    if (!scene.WaitForPage(6)) {
        std::printf("no area page\n");
        return 92;
    }
    auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
    IndexAreaView *view = View(app);
    std::printf("area tab %d time %d row sounds %u action sounds %u\n", bar->controller->currentTab, Time(app),
        Sound_CountLoggedEffect(INDEX_SOUND_ROW), Sound_CountLoggedEffect(INDEX_SOUND_ACTION));
    std::printf("counts %d %d %d %d in use %d plate %d\n", view->countMarkersA, view->countAreasA,
        view->countMarkersC, view->countAreasB, view->markersInUse, PlateShown(view) ? 1 : 0);
    s16 mx = 0, my = 0;
    SpriteHandle_GetPosition(view->markers[0], &mx, &my);
    std::printf("marker at %d %d animation %u\n", mx, my, SpriteHandle_GetAnimation(view->markers[0]));
    CreatureSprite *picture = IndexDrawing_GetCreature(&app->drawing, 0);
    std::printf("picture at %d %d\n", CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X),
        CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y));
    // Grid A holds the day shapes only; the area of both lists is not in B.
    std::printf("grid a %d %d grid b %d %d\n", view->gridA[4 * 30 + 4], view->gridA[8 * 30 + 11],
        view->gridB[4 * 30 + 4], view->gridB[16 * 30 + 18]);
    // Never both at once; each shows 32 frames in 64.
    int together = 0, areas = 0, markers = 0;
    for (int i = 0; i < 128; ++i) {
        scene.Frame();
        const bool a = Bg1Shown();
        const bool m = MarkersShown(view);
        together += a && m;
        areas += a;
        markers += m;
    }
    std::printf("together %d areas %d markers %d\n", together, areas, markers);
    int failures = 0;
    failures += !WaitForBlink(scene, 0) || scene.Compare("index_area_areas.png") != 0;
    failures += !WaitForBlink(scene, 1) || scene.Compare("index_area_markers.png") != 0;

    // The knob: grabbed at its centre, dragged past every bound.
    Sound_ResetEffectLog();
    IndexAreaKnob *knob = Knob(app);
    Drag(scene, 128, 96);
    std::printf("grab dragging %d focus %d action %u\n", knob->dragging, IndexTabBar_GetKeyFocus(&app->displayModules[3]),
        Sound_CountLoggedEffect(INDEX_SOUND_ACTION));
    const std::pair<u16, u16> points[] = { { 10, 40 }, { 250, 250 }, { 128, 250 }, { 84, 100 }, { 85, 100 },
        { 169, 100 }, { 170, 100 } };
    for (auto [x, y] : points) {
        Drag(scene, x, y);
        std::printf("drag %d %d knob %d %d time %d\n", x, y, knob->x, knob->y, Time(app));
    }
    scene.Frame({ SIM_BUTTON_LEFT });
    std::printf("left while dragging time %d\n", Time(app));
    Drag(scene, 200, 100);
    test::SetTouch(0, 0, 0);
    scene.Frame();
    scene.Frame();
    std::printf("dropped knob %d %d dragging %d time %d\n", knob->x, knob->y, knob->dragging, Time(app));
    for (int i = 0; i < 6; ++i) {
        scene.Frame();
    }
    view = View(app);
    std::printf("night counts %d %d %d %d shown time %d palette %s\n", view->countMarkersA, view->countAreasA,
        view->countMarkersC, view->countAreasB, view->shownTime, NameOf(PanelColour()).c_str());
    failures += !WaitForBlink(scene, 0) || scene.Compare("index_area_night.png") != 0;

    // Night straight to morning: three transfers.
    Drag(scene, 200, 100);
    std::string colours = NameOf(PanelColour());
    Drag(scene, 30, 100);
    for (int i = 0; i < 4; ++i) {
        const std::string name = NameOf(PanelColour());
        if (colours.size() < name.size() || colours.compare(colours.size() - name.size(), name.size(), name) != 0) {
            colours += " " + name;
        }
        test::SetTouch(30, 100, 1);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
    std::printf("night to morning %s\n", colours.c_str());

    // Keys: the first press only turns key mode on; Left at morning snaps
    // the knob and the frame back, silently.
    Sound_ResetEffectLog();
    scene.Press(SIM_BUTTON_LEFT);
    std::printf("first key time %d knob %d %d\n", Time(app), knob->x, knob->y);
    scene.Press(SIM_BUTTON_LEFT);
    std::printf("left at morning time %d knob %d %d frame %d %d sounds %u %u\n", Time(app), knob->x, knob->y,
        app->drawing.frame.x, app->drawing.frame.y, Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        Sound_CountLoggedEffect(INDEX_SOUND_ROW));
    scene.Press(SIM_BUTTON_RIGHT);
    std::printf("right time %d knob %d %d\n", Time(app), knob->x, knob->y);
    // Up gives the keys back to the tabs: Right then moves the tab cursor.
    scene.Press(SIM_BUTTON_UP);
    scene.Press(SIM_BUTTON_RIGHT);
    auto *barWork = static_cast<IndexTabBarWork *>(app->runners[3]->logicContext.work);
    std::printf("without focus time %d cursor %d\n", Time(app), barWork->grid.column);

    // To night, to the text tab and back: the time is the time of day again.
    test::SetTouch(128, 96, 1);
    scene.Frame();
    test::SetTouch(224, 128, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    scene.Frame();
    const s32 before = Time(app);
    scene.Hold(28, 24, 3);
    const bool text = scene.WaitForPage(2);
    scene.Hold(68, 24, 3);
    const bool area = scene.WaitForPage(6);
    std::printf("away at time %d text %d back %d time %d\n", before, text ? 1 : 0, area ? 1 : 0, Time(app));

    // B: the picture goes home in four steps.
    scene.Press(SIM_BUTTON_B);
    std::string glide;
    s32 lastX = 40, lastY = 120;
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
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 100; ++i) {
        scene.Frame();
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexAreaGolden, TheAreaTabShowsAreasAndMarkersInTurnAndTheKnobChoosesTheTime)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "area tab 1 time 1 row sounds 1 action sounds 0\n",
        // Day: one marker (area 10 hidden, area 3 not again from list C),
        // two day shapes, one other area.
        "counts 1 2 0 1 in use 1 plate 0\n",
        "marker at 142 62 animation 2\n",
        "picture at 40 120\n",
        "grid a 1 1 grid b 0 1\n",
        "together 0 areas 62 markers 62\n",
        "grab dragging 1 focus 1 action 1\n",
        "drag 10 40 knob 24 64 time 0\n",
        "drag 250 250 knob 246 180 time 2\n",
        "drag 128 250 knob 128 132 time 1\n",
        "drag 84 100 knob 84 100 time 0\n",
        "drag 85 100 knob 85 100 time 1\n",
        "drag 169 100 knob 169 100 time 1\n",
        "drag 170 100 knob 170 100 time 2\n",
        "left while dragging time 2\n",
        "dropped knob 200 100 dragging 0 time 2\n",
        // Night: the marker of list C now shows; both other areas in B.
        "night counts 0 1 1 2 shown time 2 palette night0\n",
        "night to morning night0 night1 morning2 morning0\n",
        "first key time 0 knob 30 100\n",
        "left at morning time 0 knob 32 128 frame 32 128 sounds 0 0\n",
        "right time 1 knob 128 96\n",
        "without focus time 1 cursor 2\n",
        "away at time 2 text 1 back 1 time 1\n",
        "glide 44,110 48,100 52,90 56,80\n",
        "failures 0\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The index opened at an hour; the tab opened with Right and A on the
// entry of a row.
int RunAtHour(int hour, s32 downs)
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, hour, 0, 0);
    test::FieldOverlayScope overlays;
    AreaScene scene;
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(downs)) {
        return 91;
    }
    // The first key may only turn key mode on.
    IndexApp *entry = IndexApp_GetRunning();
    auto *barWork = static_cast<IndexTabBarWork *>(entry->runners[3]->logicContext.work);
    for (int i = 0; i < 3 && barWork->grid.column != 1; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
    }
    scene.Press(SIM_BUTTON_A);
    if (!scene.WaitForPage(6)) {
        std::printf("no area page\n");
        return 92;
    }
    IndexApp *app = IndexApp_GetRunning();
    IndexAreaView *view = View(app);
    std::printf("hour %d time %d plate %d markers %d\n", hour, Time(app), PlateShown(view) ? 1 : 0,
        view->markersInUse);
    int failures = 0;
    if (hour == 2) {
        // Nothing at night: the plate stays through the blink.
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("index_area_nothing.png") != 0;
        // The knob to day: a day shape, the plate goes.
        test::SetTouch(224, 128, 1);
        scene.Frame();
        test::SetTouch(128, 96, 1);
        scene.Frame();
        test::SetTouch(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            scene.Frame();
        }
        view = View(app);
        std::printf("at day time %d plate %d areas %d\n", Time(app), PlateShown(view) ? 1 : 0, view->countAreasA);
    }
    scene.Leave();
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexAreaGolden, TheTabStartsOnTheTimeOfDayTheIndexOpenedAt)
{
    struct Case {
        int hour;
        s32 downs;
        const char *line;
    };
    const Case cases[] = {
        { 5, 1, "hour 5 time 0 plate 0 markers 1\n" },
        { 18, 1, "hour 18 time 1 plate 0 markers 1\n" },
        { 2, 0, "hour 2 time 2 plate 1 markers 0\n" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        test::ChildResult child = test::ForkRun([&c] { return RunAtHour(c.hour, c.downs); }, 240);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find(c.line), std::string::npos) << c.line << child.output;
        if (c.hour == 2) {
            EXPECT_NE(child.output.find("at day time 1 plate 0 areas 1\n"), std::string::npos) << child.output;
        }
    }
}

} // namespace

namespace {

// Species 349 (national numbering) with hostile area data: its day markers
// run past the 44 sprites and hold ids 0 and past the table, its shapes
// leave the grid or claim more than their 32 cells; at morning its two
// markers of list C use the animations of the second row.
test::AreaArchive HostileData()
{
    test::AreaArchive a;
    a.markers.assign(60, test::AreaMarkerRecord { 1, 1, 0 });
    a.markers[3] = { 10, 6, 1 };
    a.markers[7] = { 2, 2, 0 };
    a.shapes.assign(12, test::AreaShapeRecord { 0, 0, 0, 0, {} });
    a.shapes[1] = test::AreaRectangle(25, 25, 10, 10);
    a.shapes[2] = test::AreaRectangle(0, 0, 8, 8);
    a.shapes[11] = test::AreaRectangle(29, 29, 1, 1);
    std::vector<u32> day = { 3, 0, 9999 };
    for (u32 id = 4; id <= 50; id++) {
        if (id != 7) {
            day.push_back(id);
        }
    }
    a.lists[{ 1, 349 }] = day;
    a.lists[{ 6, 349 }] = { 1, 2, 0, 500 };
    a.lists[{ 4, 349 }] = { 7, 3 };
    a.lists[{ 9, 349 }] = { 11, 77 };
    return a;
}

int RunHostile()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    AreaScene scene;
    scene.areas = HostileData();
    scene.progressSetup = [](IndexProgress *progress) {
        test::IndexTabScene::MarkSeen(progress->seen, 349);
        test::IndexTabScene::MarkSeen(progress->seen, test::IndexRegionalSpecies(2));
        IndexProgress_EnableNational(progress);
    };
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.ToEntry(0)) {
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    std::printf("species %d\n", IndexShared_GetCurrentSpecies(&app->shared));
    scene.Hold(68, 24, 3);
    if (!scene.WaitForPage(6)) {
        return 92;
    }
    IndexAreaView *view = View(app);
    s16 x = 0, y = 0;
    SpriteHandle_GetPosition(view->markers[0], &x, &y);
    s32 cells = 0;
    for (u8 v : view->gridA) {
        cells += v == 1;
    }
    std::printf("day in use %d from a %d from c %d first %d %d animation %u grid a cells %d areas %d %d\n",
        view->markersInUse, view->countMarkersA, view->countMarkersC, x, y, SpriteHandle_GetAnimation(view->markers[0]),
        cells, view->countAreasA, view->countAreasB);
    for (int i = 0; i < 70; ++i) {
        scene.Frame();
    }
    // The knob to morning.
    test::SetTouch(128, 96, 1);
    scene.Frame();
    test::SetTouch(30, 100, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    view = View(app);
    std::string markers;
    for (s32 i = 0; i < view->markersInUse; i++) {
        SpriteHandle_GetPosition(view->markers[i], &x, &y);
        markers += " " + std::to_string(x) + "," + std::to_string(y) + "/"
            + std::to_string(SpriteHandle_GetAnimation(view->markers[i]));
    }
    std::printf("morning time %d markers%s\n", Time(app), markers.c_str());
    scene.Leave();
    std::printf("left\n");
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexAreaGolden, HostileAreaDataIsClippedAndSpecies349MarksHigher)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunHostile, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "species 349\n",
        // 44 sprites taken by list A, none left for list C; marker 3 at
        // (92 + 50, 14 + 30) with the second-row animation of list A. Grid
        // A: 17 cells of the shape leaving the grid (its stored cells
        // inside it) and the 32 stored of the 64 claimed.
        "day in use 44 from a 44 from c 0 first 142 44 animation 4 grid a cells 49 areas 2 1\n",
        "morning time 0 markers 102,24/3 142,44/5\n",
        "left\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace

namespace {

// Archive 188 missing: the tab opens with the plate and nothing else, and
// closes again.
int RunWithoutAreaArchive()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 10, 12, 0, 0);
    test::FieldOverlayScope overlays;
    AreaScene scene;
    if (!scene.Open()) {
        return 90;
    }
    std::remove(Archive_GetPath(INDEX_AREA_ARCHIVE));
    if (!scene.ToEntry(1)) {
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    scene.Hold(68, 24, 3);
    const bool opened = scene.WaitForPage(6);
    IndexAreaView *view = opened ? View(app) : nullptr;
    std::printf("without archive opened %d plate %d markers %d tables %d %d\n", opened ? 1 : 0,
        view != nullptr && PlateShown(view) ? 1 : 0, view != nullptr ? view->markersInUse : -1,
        view != nullptr && view->markerTable != nullptr ? 1 : 0, view != nullptr && view->shapeTable != nullptr ? 1 : 0);
    scene.Leave();
    std::printf("left\n");
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexAreaGolden, WithoutTheAreaArchiveTheTabShowsThePlate)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunWithoutAreaArchive, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("without archive opened 1 plate 1 markers 0 tables 0 0\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("left\n"), std::string::npos) << child.output;
}

} // namespace
