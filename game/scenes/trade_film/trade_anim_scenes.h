#pragma once
// The trade film's scenes 1 (the farewell: the sent creature's picture,
// its messages and cry, then its ball dropping and bouncing) and 2 (the
// departure: the ball rising between the cable lights, the screens
// swapping, the ball shooting off among streaks, a white flash), and the
// later scenes declared further down: the flights (3 and 5), the
// pictures' crossing (4), the landing (6) and the arrival (7). Each
// meets the driver's scene contract; the state records are here for the
// scenes' tests, which read them between frames.
//
// Missing or short archive members leave their part of the picture empty
// (a layer without tiles, a sprite or model not made) and the scene still
// runs its film to the end.
//
// Sources: trade_anim_farewell.cpp, trade_anim_departure.cpp,
// trade_anim_departure_tasks.cpp, trade_anim_flight.cpp,
// trade_anim_cross.cpp, trade_anim_landing.cpp, trade_anim_arrival.cpp.
#include "fx/fx_types.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/trade_film/trade_anim_farewell.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

struct ArchiveHandle;
struct Render3DState;
struct Sprite;
struct String;
struct SysTask;
struct TradeAnimApp;
struct TradeModel;
struct TradeModelSet;

inline constexpr u32 TRADE_SCENE_ARCHIVE = 93;
inline constexpr u32 TRADE_SCENE_BALL_MEMBER = 27;
inline constexpr u32 TRADE_FAREWELL_TEXT_LENGTH = 300;
inline constexpr u32 TRADE_STREAK_PAIRS = 20;
inline constexpr u32 TRADE_STREAK_SEED = 56182737;

struct TradeFarewellScene {
    TradeAnimApp *app;
    u32 subStep;
    u32 frames;
    BgConfig *bgConfig;
    CreatureSpriteManager *pictures;
    CreatureSprite *picture;
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
    Sprite *spriteA;
    Sprite *spriteB;
    TradeSpriteRes spriteRes;
    ImageProxy image;
    PaletteProxy palette;
    Window window;
    String *raw;
    String *text; // the message last formatted
    TradeModelSet *models;
    TradeModel *ball;
    TradeBrightnessState brightness;
    TradeBounceState bounce;
    ArchiveHandle *animArchive;
    Render3DState *render3d;
    u32 textureKey;
    u32 paletteKey;
    u32 layersMade;
};

void *TradeFarewellScene_Init(TradeAnimApp *app);
s32 TradeFarewellScene_Main(void *scene, u32 *step);
void TradeFarewellScene_Exit(void *scene);

struct TradeFlight;
struct TradeStreaks;

struct TradeDepartureScene {
    TradeAnimApp *app;
    u32 subStep;
    u32 frames;
    BgConfig *bgConfig;
    TradeCableLights *lights;
    s32 lightsRunning;
    TradeBgZoom *zoom;
    s32 zoomDone;
    TradeModelSet *models;
    TradeModel *ball;
    TradeFlight *flight;
    SysTask *scrollTask;
    SysTask *alphaTask;
    SysTask *swapTask;
    Sprite *streaks[TRADE_STREAK_PAIRS * 2];
    TradeSpriteRes spriteRes;
    ImageProxy image;
    PaletteProxy palette;
    u32 savedRandom; // drawn at init, the generator's seed again at exit
    s32 swapRequested;
    Render3DState *render3d;
    u32 layersMade;
};

void *TradeDepartureScene_Init(TradeAnimApp *app);
s32 TradeDepartureScene_Main(void *scene, u32 *step);
void TradeDepartureScene_Exit(void *scene);

// The flight of the ball, phases A-G (see the departure's tasks).
enum TradeFlightPhase : u32 {
    TRADE_FLIGHT_RISE = 0,   // A
    TRADE_FLIGHT_AWAY = 1,   // B
    TRADE_FLIGHT_ENTER = 2,  // C
    TRADE_FLIGHT_HOVER = 3,  // D
    TRADE_FLIGHT_DIP = 4,    // E
    TRADE_FLIGHT_PAUSE = 5,  // F
    TRADE_FLIGHT_LEAVE = 6,  // G
};

// Null when the record or its task cannot be made (both flags then 1, so
// the scene moves on).
TradeFlight *TradeFlight_Start(TradeModelSet *set, TradeModel *ball);
void TradeFlight_StartSecondPart(TradeFlight *flight);
u32 TradeFlight_GetPhase(const TradeFlight *flight);
s32 TradeFlight_IsRiseDone(const TradeFlight *flight);
s32 TradeFlight_IsDone(const TradeFlight *flight);
void TradeFlight_Stop(TradeFlight *flight);

// The ball's alpha from start to end over frames (at least 1) on the main
// list; the owner's slot is cleared when it ends. False when not started
// (then the end alpha is set at once).
bool TradeAlpha_Start(SysTask **owner, TradeModel *ball, s32 start, s32 end, s32 frames);
void TradeAlpha_Stop(SysTask **owner);

// The BG2 scroll of both screens on the V-blank list; past 128 pixels it
// starts the streaks once. Null when it cannot be made.
SysTask *TradeScroll_Start(TradeDepartureScene *scene);
void TradeScroll_Stop(SysTask *task);
// The streak task of a scroll, or null before it started.
TradeStreaks *TradeScroll_GetStreaks(SysTask *task);
// Whether the streak pair has been revealed.
s32 TradeStreaks_IsRevealed(const TradeStreaks *streaks, u32 pair);

// Scenes 3 (the sent ball rising off the lower screen and leaving the
// upper one) and 5 (the received ball coming down the other way): one
// ball orbiting a moving base, the screens swapping once it has left the
// view. Source: trade_anim_flight.cpp.
struct TradeFlightMotion {
    struct TradeFlightScene *scene;
    SysTask *task; // null once the flight has finished (or never started)
    TradeModelSet *set;
    TradeModel *ball;
    FixedVec3 base;
    FixedVec3 offset;
    FixedVec3 position;
    u16 angles[3];
    s32 velocityY;
    s32 velocityZ;
    s32 radiusX;
    s32 radiusY;
    s32 radiusXStep;
    s32 radiusYStep;
    s32 scaleStep;
    s32 changeFrames;
    s32 radiusXTarget;
    s32 radiusYTarget;
    s32 scaleTarget;
    s32 snapToTargets; // the growth of scene 5 ends on its targets
    s32 scale;
    u16 orbit;
    s32 orbitStep;
    u32 phase;
    u32 phaseCounter;
    u32 frames;
    u32 frameCap;
};

struct TradeFlightScene {
    TradeAnimApp *app;
    u32 subStep;
    u32 frames;
    s32 swapRequested;
    TradeSpriteRes spriteRes;
    ImageProxy image;
    PaletteProxy palette;
    Sprite *sprite;
    BgConfig *bgConfig;
    TradeModelSet *models;
    TradeModel *ball;
    TradeFlightMotion motion;
    SysTask *swapTask;
    Render3DState *render3d;
    u32 swaps; // screen swaps done, for the tests
    s32 down;  // scene 5
    u32 layersMade;
};

void *TradeFlightUp_Init(TradeAnimApp *app);
s32 TradeFlightUp_Main(void *scene, u32 *step);
void TradeFlightUp_Exit(void *scene);
void *TradeFlightDown_Init(TradeAnimApp *app);
s32 TradeFlightDown_Main(void *scene, u32 *step);
void TradeFlightDown_Exit(void *scene);

// The background of the flights by the driver's kind: {characters,
// screen, palette member, palette byte offset}; kinds past 3 read as 0.
struct TradeFlightBackground {
    u32 characters;
    u32 screen;
    u32 palette;
    u32 paletteOffset;
};
TradeFlightBackground TradeFlight_GetBackground(u32 kind);

// Scene 4, exchange only: the two creatures' pictures slide past each
// other between the screens, the sent one up and the received one down.
// Source: trade_anim_cross.cpp.
struct TradeCrossScene {
    TradeAnimApp *app;
    u32 subStep;
    s32 framesLeft;
    BgConfig *bgConfig;
    s32 a; // the sent picture's line, 20.12
    s32 b; // the received picture's line
    s32 stepA;
    s32 stepB;
    s32 slideDone;
    SysTask *slideTask;
    u32 layersMade;
};

void *TradeCross_Init(TradeAnimApp *app);
s32 TradeCross_Main(void *scene, u32 *step);
void TradeCross_Exit(void *scene);
// Main BG2 to line b, main BG1 to a and sub BG1 to a + 192, all 9-bit.
void TradeCross_SetScroll(TradeCrossScene *scene, s32 a, s32 b);

// Scene 6: the received ball settles, spinning, before a floor that
// scrolls into place while light bands run through its colours; the ball
// fades and the floor zooms in. Source: trade_anim_landing.cpp.
struct TradeLandingScene {
    TradeAnimApp *app;
    u32 subStep;
    u32 frames;
    BgConfig *bgConfig;
    TradeCableLights *lights;
    s32 lightsRunning;
    TradeBgZoom *zoom;
    s32 zoomDone;
    TradeModelSet *models;
    TradeModel *ball;
    u16 angles[3];
    SysTask *riseTask;
    SysTask *scrollTask;
    SysTask *alphaTask;
    s32 riseY;
    s32 riseStep;
    s32 riseFrames;
    s32 scrollMain;
    s32 scrollSub;
    s32 scrollFrames;
    Render3DState *render3d;
    u32 layersMade;
};

void *TradeLanding_Init(TradeAnimApp *app);
s32 TradeLanding_Main(void *scene, u32 *step);
void TradeLanding_Exit(void *scene);

// Scene 7: the received ball falls, bounces and flashes, the creature
// comes out with its cry, and the closing message shows over a fanfare.
// Source: trade_anim_arrival.cpp.
struct TradeArrivalScene;

struct TradeArrivalBall {
    SysTask **owner; // cleared when the task ends
    u32 phase;
    TradeArrivalScene *scene;
    TradeModel *ball;
    s32 alpha;
    s32 alphaStep;
    s32 alphaFrames;
    FixedVec3 position;
    s32 velocity;
    u16 angles[3];
    s16 speed;
    s16 speedStep;
    s16 speedTarget;
    s32 speedFrames;
    u32 counter;
};

struct TradeArrivalScene {
    TradeAnimApp *app;
    u32 subStep;
    u32 frames;
    s32 fanfarePlaying;
    CreatureSpriteManager *pictures;
    CreatureSprite *picture;
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
    Sprite *lower;
    Sprite *upper;
    TradeSpriteRes spriteRes;
    ImageProxy image;
    PaletteProxy palette;
    BgConfig *bgConfig;
    Window window;
    String *raw;
    String *text; // the message last formatted
    TradeModelSet *models;
    TradeModel *ball;
    TradeBrightnessState brightness;
    SysTask *ballTask;
    TradeArrivalBall ballState;
    ArchiveHandle *animArchive;
    Render3DState *render3d;
    u32 textureKey;
    u32 paletteKey;
    u32 layersMade;
    s32 lastEntry; // the message last shown, -1 before any
    s32 cried;
};

void *TradeArrival_Init(TradeAnimApp *app);
s32 TradeArrival_Main(void *scene, u32 *step);
void TradeArrival_Exit(void *scene);
