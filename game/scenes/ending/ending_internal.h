#pragma once
// The ending's shared record and the scene rows its scene files give.
#include "game/graphics/scene3d/model3d.h"
#include "game/scenes/ending/ending.h"

struct ArchiveHandle;
struct BgConfig;
struct Camera;
struct CreditRoll;
struct MessageLoader;
struct Render3DState;
struct String;
struct SysTask;
struct SpriteSystem;
struct SpriteManager;
struct SpriteHandle;
struct Window;

inline constexpr u32 ENDING_FLIGHT_OBJECTS = 16;
inline constexpr u32 ENDING_WORK_SIZE = 1024;
// Everything but the credit text layer.
inline constexpr u32 ENDING_FADE_PLANES = 61;

struct EndingFlightGroup {
    s16 count;
    s16 period;
    s32 x0;
    s32 xStep;
    s32 y0;
    s32 yStep;
    s32 z0;
    s32 zStep;
};

// The player's figure in the lower corner of the flights: its overlay
// buffer (two images of four tiles) and the four words of its blink.
struct EndingFigure {
    u8 *overlay;
    s32 state;      // -1 while the blink animation plays
    s32 countdown;
    u32 count;
    u32 phase;
};

struct EndingApp {
    const EndingArgs *args;
    BgConfig *bg;
    Render3DState *render3d;
    SysTask *drawTask;
    MessageLoader *texts;
    Window *lastWindow;
    Camera *camera;
    Model3DResource models[4];
    Model3DObject flights[2][ENDING_FLIGHT_OBJECTS];
    EndingFlightGroup groups[2];
    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    // 0 and 1 the player figure, 2-4 the scene's sprites.
    SpriteHandle *handles[5];
    EndingFigure figure;
    alignas(8) u8 work[ENDING_WORK_SIZE];
    ArchiveHandle *archive;
    u32 frameCounter;
    u8 skipState;
    u8 scene;
    u8 sceneReady;
    u8 threeDActive;
    u8 flightGroups;
    u8 pageCounter;
    u8 twoD;
    CreditRoll *rolls[2];
};

using EndingHook = void (*)(EndingApp *app);
using EndingStep = s32 (*)(EndingApp *app, void *work);

struct EndingScene {
    EndingHook init[6];
    EndingHook exit[6];
    EndingStep step;
};

// Rows 0, 2, 4 (ending_flights.cpp) and 1, 3, 5, 6 (ending_pages.cpp).
extern const EndingScene kEndingFlightScenes[3];
extern const EndingScene kEndingPageScenes[4];

void Ending_SwitchTo2D(EndingApp *app);
// A fade of the planes but the credit text on both screens.
void Ending_StartFade(u32 frames, bool in);
bool Ending_FadeDone();
void Ending_ShowMainLayer(u32 layer, bool on);
void Ending_ShowSubLayer(u32 layer, bool on);
// The sub screen's sprites are placed relative to it at this plane height.
inline constexpr s32 ENDING_SUB_OFFSET = 272;

// Draws the 3D scene (flights with the scene's lights) while 3D is active.
void Ending_DrawFlights(EndingApp *app);
// One of scene 2's two upper-screen dancers: an arc in, a hover, a
// half-circle out (phases 0-6); positions and angles in 20.12.
struct EndingDancer {
    s32 phase;
    s32 countdown;
    s32 baseX;
    s32 baseY;
    s32 offsetX;
    s32 offsetY;
    s32 angle;
    s32 speed;
    s32 wobbleAngleX;
    s32 wobbleAngleY;
    s32 wobbleSpeedX;
    s32 wobbleSpeedY;
    u16 rotation;
    u16 flipCount;
    u8 flipped;
};
void Ending_StartDancer(EndingDancer *dancer, u32 n);
// One frame of dancer n; its sprite (handle 2 + n) follows when it exists.
void Ending_StepDancer(EndingApp *app, EndingDancer *dancer, u32 n);

inline constexpr s32 ENDING_FIGURE_ID = 10001;
inline constexpr u32 ENDING_FIGURE_OVERLAY_SIZE = 256;
// Where the overlay's four tiles go from the figure's character base, by
// graphics set (0 the first gender's).
inline constexpr u32 ENDING_FIGURE_OVERLAY_OFFSETS[2][4] = { { 928, 960, 1184, 1216 }, { 2208, 2240, 2464, 2496 } };
// One frame of the figure's animation and blink (sprite 0).
void Ending_UpdatePlayerFigure(EndingApp *app);

// The model slot scene 4 gives an object that wraps at a model count.
u32 Ending_ModelSlotFor(u32 counter);
