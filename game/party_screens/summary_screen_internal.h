#pragma once
// The summary screen's state, shared by its sources (the application, the
// pages, the sprites, the chart and picture, the tabs) and read by its
// tests. Not for other modules: they use summary_screen.h.
#include "game/party_screens/summary_screen.h"
#include "game/graphics/window.h"
#include "game/graphics/creature_sprite.h"
#include "game/system/memory/heap.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct Camera;
struct CreatureRecord;
struct CreatureSpriteAnimPlayer;
struct MessageLoader;
struct NumberFont;
struct Render3DState;
struct Sprite;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;

inline constexpr u32 SUMMARY_HEAP = 19;
inline constexpr u32 SUMMARY_HEAP_SIZE = 0x40000 * HEAP_HOST_SIZE_FACTOR;
inline constexpr u32 SUMMARY_GRAPHICS_ARCHIVE = 39;
inline constexpr u32 SUMMARY_FIXED_WINDOWS = 36;
inline constexpr u32 SUMMARY_MAX_PAGE_WINDOWS = 8;
inline constexpr u32 SUMMARY_SPRITE_COUNT = 77;
inline constexpr u32 SUMMARY_SOUND_LOG = 32;
inline constexpr u32 SUMMARY_TAB_LAYER = 4;
inline constexpr u32 SUMMARY_BALL_COUNT = 17;
inline constexpr u32 SUMMARY_RIBBON_ICONS = 12;
inline constexpr u32 SUMMARY_SPARKLES = 12;
inline constexpr u32 SUMMARY_CHART_VERTICES = 16;
inline constexpr u8 SUMMARY_NO_TABS = 15;

enum SummaryState : u32 {
    SUMMARY_STATE_FADE_IN = 0,
    SUMMARY_STATE_WAIT_FADE_IN = 1,
    SUMMARY_STATE_PAGES = 2,
    SUMMARY_STATE_OPEN_MOVES = 3,
    SUMMARY_STATE_OPEN_CONTEST_MOVES = 5,
    SUMMARY_STATE_FORGET_MOVE = 9,
    SUMMARY_STATE_OPEN_RIBBONS = 11,
    SUMMARY_STATE_TOUCH = 14,
    SUMMARY_STATE_TREAT = 15,
    SUMMARY_STATE_FADE_OUT = 18,
    SUMMARY_STATE_WAIT_FADE_OUT = 19,
};

enum SummarySound : u16 {
    SUMMARY_SOUND_DECIDE = 1501,
    SUMMARY_SOUND_PAGE = 1505,
    SUMMARY_SOUND_TAB = 1508,
    SUMMARY_SOUND_MOVE_LIST = 1692,
};

// Sprite numbers with a rule of their own.
enum SummarySpriteId : u32 {
    SUMMARY_SPRITE_TAB_ICONS = 0,
    SUMMARY_SPRITE_HEADER = 8,
    SUMMARY_SPRITE_TYPE_1 = 11,
    SUMMARY_SPRITE_TYPE_2 = 12,
    SUMMARY_SPRITE_MOVE_TYPES = 13,
    SUMMARY_SPRITE_CATEGORY = 18,
    SUMMARY_SPRITE_CREATURE_ICON = 19,
    SUMMARY_SPRITE_STATUS = 20,
    SUMMARY_SPRITE_ARROW_LEFT = 21,
    SUMMARY_SPRITE_ARROW_RIGHT = 22,
    SUMMARY_SPRITE_MARKINGS = 23,
    SUMMARY_SPRITE_SPARKLES = 29,
    SUMMARY_SPRITE_TOUCH = 41,
    SUMMARY_SPRITE_RAISED = 42,
    SUMMARY_SPRITE_HINT = 47,
    SUMMARY_SPRITE_DOTS = 48,
    SUMMARY_SPRITE_SHINY = 53,
    SUMMARY_SPRITE_CURED = 54,
    SUMMARY_SPRITE_RIBBONS = 55,
    SUMMARY_SPRITE_RIBBON_CURSOR = 67,
    SUMMARY_SPRITE_RIBBON_UP = 68,
    SUMMARY_SPRITE_RIBBON_DOWN = 69,
    SUMMARY_SPRITE_RIBBON_MARK = 70,
    SUMMARY_SPRITE_STARS = 71,
    SUMMARY_SPRITE_INFECTION = 76,
};

// Status word bits of SummaryData.
inline constexpr u32 SUMMARY_STATUS_ICON_MASK = 0x0FFFFFFF;
inline constexpr u32 SUMMARY_STATUS_EGG = 1u << 28;
inline constexpr u32 SUMMARY_STATUS_SHINY = 1u << 29;
inline constexpr u32 SUMMARY_STATUS_INFECTED = 1u << 30;
inline constexpr u32 SUMMARY_STATUS_CURED = 1u << 31;
inline constexpr u8 SUMMARY_LEVEL_NO_GENDER = 1u << 7;

struct SummaryData {
    String *speciesName;
    String *nickname;
    String *trainerName;
    u16 species;
    u16 heldItem;
    u8 types[2];
    u8 levelByte;  // bits 0-6 the level; bit 7 no gender mark
    u8 genderBall; // bits 0-1 the gender, 2-7 the ball
    u32 trainerId;
    u32 experience;
    u32 levelStart;
    u32 nextLevelStart;
    u16 hp;
    u16 maxHp;
    u16 stats[5];
    u8 ability;
    u8 nature;
    u16 moves[4];
    u8 pp[4];
    u8 maxPp[4];
    u8 trainerGender;
    u8 contest[6];
    u8 likedFlavour;
    u16 markings;
    u16 form;
    u32 statusWord;
    u32 ribbons[4];
};

struct ConditionChart {
    s16 current[SUMMARY_CHART_VERTICES][3];
    s16 step[SUMMARY_CHART_VERTICES][3];
    s16 target[SUMMARY_CHART_VERTICES][3];
    u32 stepCount;
};

// What a sprite shows, kept whether or not its graphics could be made.
struct SummarySpriteState {
    bool shown;
    s16 x;
    s16 y;
    u16 animation;
    u16 frame;
    u16 palette;
};

struct SummaryScreen {
    SummaryScreenArgs *args;
    BgConfig *bgConfig;
    Window windows[SUMMARY_FIXED_WINDOWS];
    bool windowsAdded;
    Window *pageWindows;
    u8 pageWindowCount;
    SummaryData data;
    u8 ribbonCount;
    ArchiveHandle *pictureArchive;
    CreatureSpriteManager *pictures;
    CreatureSprite *picture;
    CreatureSpriteAnimPlayer *animPlayer;
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
    u8 flip;
    Render3DState *render3d;
    u32 texVramKey;
    u32 plttVramKey;
    Camera *camera;
    ConditionChart chart;
    u32 chartQuadsDrawn; // frames the chart was sent to the 3D engine
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    Sprite *sprites[SUMMARY_SPRITE_COUNT];
    SummarySpriteState spriteStates[SUMMARY_SPRITE_COUNT];
    u16 ballPicture; // archive 39 members of the ball icon shown
    u16 ballPalette;
    MessageLoader *messages;       // bank 455
    MessageLoader *ribbonMessages; // bank 535
    MessageLoader *moveNames;      // bank 647
    NumberFont *numberFont;
    StringTemplate *stringTemplate;
    String *scratch;
    String *playerName;
    u8 page;
    u8 moveCursor;
    u8 subState;
    u8 tabByte; // low nibble the tab layout, high nibble 1: the exit tab was touched
    u8 sparklePhase;
    u8 sparkleCounter;
    u8 sparkleIndex;
    u8 sparkleCount;
    u8 touchCounter;
    u8 touchSubState;
    u8 touchedTab;
    u8 returnState;
    u8 ribbonCursor;
    u8 ribbonRowOffset;
    u8 selectedRibbon;
    bool starsOn;
    bool finished;
    u16 sounds[SUMMARY_SOUND_LOG];
    u8 soundCount;
    u16 cries[SUMMARY_SOUND_LOG];
    u8 cryCount;
};

// The application (summary_screen.cpp).
void SummaryScreen_PlaySound(SummaryScreen *screen, u16 effect);
bool SummaryScreen_IsEgg(const SummaryScreen *screen);
bool SummaryScreen_IsPageShown(const SummaryScreen *screen, u32 page);
u32 SummaryScreen_CountPages(const SummaryScreen *screen);
void SummaryScreen_StepPage(SummaryScreen *screen, s32 delta);
void SummaryScreen_ShowPage(SummaryScreen *screen, u32 page);
bool SummaryScreen_StepCreature(SummaryScreen *screen, s32 delta);
// The entry as a full record: a party's or array's own, or (kind 2) the
// screen's converted copy. Null for an entry outside the list.
const CreatureRecord *SummaryScreen_GetCreature(SummaryScreen *screen, u32 index, CreatureRecord *scratch);

// Pages and layout (summary_pages.cpp).
// Whether a data archive the screen reads is there (logged when not): the
// values it holds then read as 0.
bool SummaryScreen_HasArchive(u32 archive);
void SummaryScreen_LoadCreatureData(SummaryScreen *screen);
void SummaryScreen_FreeCreatureData(SummaryScreen *screen);
void SummaryScreen_InitScreens(SummaryScreen *screen);
void SummaryScreen_AddFixedWindows(SummaryScreen *screen);
void SummaryScreen_DrawCreatureWindows(SummaryScreen *screen);
void SummaryScreen_AllocPageWindows(SummaryScreen *screen);
void SummaryScreen_FreePageWindows(SummaryScreen *screen);
void SummaryScreen_DrawPage(SummaryScreen *screen);
void SummaryScreen_LoadPageBackground(SummaryScreen *screen);
void SummaryScreen_ClearPageArea(SummaryScreen *screen);
void SummaryScreen_FreeScreens(SummaryScreen *screen);
// Bars as the page shows them: pixels and the tilemap cells of layer 3.
u32 SummaryScreen_GetExpBarPixels(const SummaryData *data);
u32 SummaryScreen_GetExpToNextLevel(const SummaryData *data);
void SummaryScreen_DrawExpBar(SummaryScreen *screen);
void SummaryScreen_DrawHpBar(SummaryScreen *screen);

// Sprites (summary_sprites.cpp).
void SummaryScreen_InitSprites(SummaryScreen *screen);
void SummaryScreen_FreeSprites(SummaryScreen *screen);
void SummaryScreen_SetSprite(SummaryScreen *screen, u32 id, bool shown);
void SummaryScreen_PlaceSprite(SummaryScreen *screen, u32 id, s32 x, s32 y);
void SummaryScreen_AnimateSprite(SummaryScreen *screen, u32 id, u32 animation);
void SummaryScreen_PlaceTabIcons(SummaryScreen *screen);
void SummaryScreen_ShowTypeIcons(SummaryScreen *screen);
void SummaryScreen_ShowCreatureIcons(SummaryScreen *screen);
void SummaryScreen_ShowMarks(SummaryScreen *screen);
void SummaryScreen_ShowRibbonIcons(SummaryScreen *screen);
void SummaryScreen_PlaceHintIcon(SummaryScreen *screen, s32 window);
void SummaryScreen_ResetSparkles(SummaryScreen *screen);
void SummaryScreen_RunSparkles(SummaryScreen *screen);
u32 SummaryScreen_GetSparkleCount(u32 value);
void SummaryScreen_ShowConditionStars(SummaryScreen *screen, bool on);
void SummaryScreen_AnimateConditionStars(SummaryScreen *screen);
void SummaryScreen_ShowTouchFeedback(SummaryScreen *screen, s32 x, s32 y);
void SummaryScreen_UpdateTouchFeedback(SummaryScreen *screen);
u32 SummaryScreen_GetRibbonAt(const SummaryScreen *screen, u32 position);
// One frame of the shown sprites' animations, then their drawing.
void SummaryScreen_UpdateSprites(SummaryScreen *screen);
void SummaryScreen_TransferSprites(SummaryScreen *screen);

// The chart, the picture and the 3D frame (summary_chart.cpp).
void SummaryChart_Init3D(SummaryScreen *screen);
void SummaryChart_InitCamera(SummaryScreen *screen);
void SummaryPicture_Create(SummaryScreen *screen);
void SummaryPicture_StartAnimation(SummaryScreen *screen);
void SummaryPicture_Reload(SummaryScreen *screen);
void SummaryChart_GetVertexPosition(u32 row, u32 value, s16 *out);
void SummaryChart_Reset(SummaryScreen *screen);
void SummaryChart_SetTargets(SummaryScreen *screen);
void SummaryChart_StepAnimation(SummaryScreen *screen);
void SummaryChart_DrawFrame(SummaryScreen *screen);
void SummaryChart_Free3D(SummaryScreen *screen);

// Tabs (summary_tabs.cpp).
struct SummaryTab {
    u8 page;
    u8 palette;
    u8 x;
    u8 y;
};
void SummaryTabs_Init(SummaryScreen *screen);
void SummaryTabs_DrawButton(SummaryScreen *screen, const SummaryTab *tab, u32 state);
void SummaryTabs_DrawAll(SummaryScreen *screen);
s32 SummaryTabs_GetPressed(SummaryScreen *screen);
s32 SummaryTabs_GetHeld(SummaryScreen *screen);
u32 SummaryTabs_UpdatePress(SummaryScreen *screen);
void SummaryTabs_GetButtonCentre(const SummaryScreen *screen, s32 *x, s32 *y);
u32 SummaryTabs_GetButtonPage(const SummaryScreen *screen, u32 tab);
u32 SummaryTabs_GetCount(const SummaryScreen *screen);
