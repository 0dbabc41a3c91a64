#pragma once
// The berry tag viewer's screen on the top screen: the 3D flavour chart on
// BG0, the berry's picture and texts on BG1, the tag's backdrop on BG2
// (raised by 8 pixels) and its frame and labels on BG3, from archive 53;
// the twelve windows with bank 398's texts redrawn as eight groups on every
// berry change, the blend registers of the opening (the chart over the
// tag) and of the paging fade (BG1 over BG2). Nothing is drawn without the
// archive; the viewer's logic runs the same.
//
// Sources: berry_tag_draw.cpp.
#include "game/graphics/bg/window.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "zul/types.h"

struct BerryData;
struct Camera;
struct MessageLoader;
struct NumberFont;
struct Render3DState;
struct StringTemplate;

inline constexpr u32 BERRY_TAG_ARCHIVE = 53;
inline constexpr u32 BERRY_TAG_TEXT_BANK = 398;
inline constexpr u32 BERRY_TAG_WINDOWS = 12;

struct BerryTagScreen {
    BgConfig *config;
    Window windows[BERRY_TAG_WINDOWS];
    MessageLoader *texts;
    NumberFont *numbers;
    StringTemplate *words;
    Camera *camera;
    Render3DState *render3d;
    u32 quadsDrawn;
};

// Layers, graphics, 3D engine, windows and camera; the texts of berry.
void BerryTagDraw_Setup(BerryTagScreen *screen, u32 berry, const BerryData *data);
// The eight text groups and the picture of the berry.
void BerryTagDraw_Berry(BerryTagScreen *screen, u32 berry, const BerryData *data);
// BG1 over BG2 with 16 - level and level.
void BerryTagDraw_SetPagingBlend(u32 level);
// The chart's four quads from the current vertices; the buffers swapped.
void BerryTagDraw_Chart(BerryTagScreen *screen, const BerryChartVertex *vertices);
void BerryTagDraw_VBlank(BerryTagScreen *screen);
void BerryTagDraw_Free(BerryTagScreen *screen);
