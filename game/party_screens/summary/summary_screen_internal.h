#pragma once
// The summary screen's state, shared by its sources (the application, the
// pages, the sprites, the chart and picture, the tabs) and read by its
// tests. Not for other modules: they use summary_screen.h.
#include "game/party_screens/summary/summary_screen.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/memory/heap.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct BoxCreatureRecord;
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
inline constexpr u32 SUMMARY_MOVE_ROWS = 5;
inline constexpr u32 SUMMARY_NEW_MOVE_ROW = 4;
inline constexpr u32 SUMMARY_HEARTS = 6;
inline constexpr u16 SUMMARY_HEART_EMPTY = 302;
inline constexpr u16 SUMMARY_HEART_FULL = 300;
inline constexpr u32 SUMMARY_PANEL_LAYER = 2;
inline constexpr u32 SUMMARY_TEXT_LAYER = 1;

// Fixed windows with a rule of their own.
enum SummaryWindowId : u32 {
    SUMMARY_WINDOW_ITEM_LABEL = 6,
    SUMMARY_WINDOW_NO_NEW_MOVE = 24,
    SUMMARY_WINDOW_POWER_LABEL = 25,
    SUMMARY_WINDOW_ACCURACY_LABEL = 26,
    SUMMARY_WINDOW_DESCRIPTION_LABEL = 27,
    SUMMARY_WINDOW_CONTEST_LABEL = 29,
    SUMMARY_WINDOW_RIBBON_HINT = 30,
    SUMMARY_WINDOW_ITEM = 32,
    SUMMARY_WINDOW_LEVEL = 33,
    SUMMARY_WINDOW_NICKNAME = 34,
    SUMMARY_WINDOW_HINT = 35,
};

// Text colours (letter, shadow, background).
inline constexpr u32 SUMMARY_LIGHT = 15 << 16 | 14 << 8 | 0;
inline constexpr u32 SUMMARY_DARK = 1 << 16 | 2 << 8 | 0;

enum SummaryState : u32 {
    SUMMARY_STATE_FADE_IN = 0,
    SUMMARY_STATE_WAIT_FADE_IN = 1,
    SUMMARY_STATE_PAGES = 2,
    SUMMARY_STATE_OPEN_MOVES = 3,
    SUMMARY_STATE_CLOSE_MOVES = 4,
    SUMMARY_STATE_OPEN_CONTEST_MOVES = 5,
    SUMMARY_STATE_CLOSE_CONTEST_MOVES = 6,
    SUMMARY_STATE_MOVE_LIST = 7,
    SUMMARY_STATE_SWAP = 8,
    SUMMARY_STATE_FORGET_MOVE = 9,
    SUMMARY_STATE_FORGET_MESSAGE = 10,
    SUMMARY_STATE_OPEN_RIBBONS = 11,
    SUMMARY_STATE_CLOSE_RIBBONS = 12,
    SUMMARY_STATE_RIBBON_BROWSER = 13,
    SUMMARY_STATE_TOUCH = 14,
    SUMMARY_STATE_TREAT = 15,
    SUMMARY_STATE_TREAT_MESSAGES = 16,
    SUMMARY_STATE_TREAT_DONE = 17,
    SUMMARY_STATE_FADE_OUT = 18,
    SUMMARY_STATE_WAIT_FADE_OUT = 19,
};

enum SummarySound : u16 {
    SUMMARY_SOUND_CURSOR = 1500,
    SUMMARY_SOUND_DECIDE = 1501,
    SUMMARY_SOUND_PAGE = 1505,
    SUMMARY_SOUND_TAB = 1508,
    SUMMARY_SOUND_MOVE_LIST = 1692,
};

// Sprite numbers with a rule of their own.
enum SummarySpriteId : u32 {
    SUMMARY_SPRITE_TAB_ICONS = 0,
    SUMMARY_SPRITE_HEADER = 8,
    SUMMARY_SPRITE_MOVE_CURSOR = 9,
    SUMMARY_SPRITE_SWAP_MARKER = 10,
    SUMMARY_SPRITE_TYPE_1 = 11,
    SUMMARY_SPRITE_TYPE_2 = 12,
    SUMMARY_SPRITE_MOVE_TYPES = 13,
    SUMMARY_SPRITE_NEW_MOVE_TYPE = 17,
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
    u16 messageEntry; // the entry of the last message printed over a page (tests read it)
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
// A boxed list's own record of the entry (kind 2 only; null otherwise).
BoxCreatureRecord *SummaryScreen_GetBoxedEntry(SummaryScreen *screen, u32 index);

// The move to learn shown in row 4 (0 outside mode 2 or when none).
u32 SummaryScreen_GetMoveToLearn(const SummaryScreen *screen);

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
// A page window, or null when the page has fewer.
Window *SummaryScreen_GetPageWindow(SummaryScreen *screen, u32 index);
// Clears the hint window and prints the entry there with the hint icon
// beside it (entry -1: clears only and hides the icon).
void SummaryScreen_ShowHint(SummaryScreen *screen, s32 entry);
// Prints bank 455's entry (numbers set before) in a window; its width in
// pixels, 0 when there is nothing to print.
u32 SummaryScreen_PrintEntry(SummaryScreen *screen, Window *window, u32 entry, s32 x, u32 y, u32 colours, u32 font);
// Prints bank 455's entry with the number, right-aligned to end at x;
// returns where it starts.
u32 SummaryScreen_PrintNumberEndingAt(SummaryScreen *screen, Window *window, u32 entry, s32 number, u32 digits,
    u32 fill, u32 x);
void SummaryScreen_SetNumber(SummaryScreen *screen, u32 value, u32 digits, u32 fill);
// Move row of slot 0-3, or 4 for the move to learn, into its page window.
void SummaryScreen_DrawMoveRow(SummaryScreen *screen, u32 slot);
void SummaryScreen_CopyFixedWindow(SummaryScreen *screen, u32 id);
void SummaryScreen_ClearFixedWindow(SummaryScreen *screen, u32 id);

// Move lists and the move choice (summary_move_lists.cpp).
bool SummaryScreen_MoveCursor(SummaryScreen *screen, s32 delta);
void SummaryScreen_ShowMoveInfo(SummaryScreen *screen);
void SummaryScreen_SwapMoves(SummaryScreen *screen);
void SummaryScreen_ShowContestDots(SummaryScreen *screen);
// Full hearts (0-6) and the bank 210 entry of a contest effect.
u32 SummaryScreen_GetContestHearts(u32 effect);
u32 SummaryScreen_GetContestTextEntry(u32 effect);
void SummaryScreen_HideContestDots(SummaryScreen *screen);
// Six hearts on layer 2, the first full ones full.
void SummaryScreen_SetHearts(SummaryScreen *screen, u32 full);
// Each is called once a frame and returns true when finished.
bool SummaryScreen_OpenBattleMoves(SummaryScreen *screen);
bool SummaryScreen_CloseBattleMoves(SummaryScreen *screen);
bool SummaryScreen_OpenContestMoves(SummaryScreen *screen);
bool SummaryScreen_CloseContestMoves(SummaryScreen *screen);
// Mode 2: the list of the page as it stands opened.
void SummaryScreen_ShowOpenedMoveList(SummaryScreen *screen);
void SummaryScreen_ClearMoveInfo(SummaryScreen *screen);
void SummaryScreen_RunMoveList(SummaryScreen *screen, u32 *state);
void SummaryScreen_RunSwap(SummaryScreen *screen, u32 *state);
void SummaryScreen_RunForgetMove(SummaryScreen *screen, u32 *state);
void SummaryScreen_RunForgetMessage(SummaryScreen *screen, u32 *state);

// The ribbon browser (summary_ribbon_browser.cpp).
void SummaryScreen_MoveRibbonCursor(SummaryScreen *screen, s32 step);
bool SummaryScreen_OpenRibbons(SummaryScreen *screen);
bool SummaryScreen_CloseRibbons(SummaryScreen *screen);
void SummaryScreen_RunRibbonBrowser(SummaryScreen *screen, u32 *state);

// The treat modes (summary_treat.cpp).
void SummaryScreen_CheckTreat(SummaryScreen *screen, u32 *state);
void SummaryScreen_ShowTreatMessage(SummaryScreen *screen, u32 kind);
void SummaryScreen_RunTreat(SummaryScreen *screen, u32 *state);
void SummaryScreen_RunTreatMessages(SummaryScreen *screen, u32 *state);
void SummaryScreen_RunTreatDone(SummaryScreen *screen, u32 *state);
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
// Sprites 11 and 12 with the creature's types where they stand (12 only
// when the types differ).
void SummaryScreen_ShowCreatureTypes(SummaryScreen *screen);
void SummaryScreen_ShowCategoryIcon(SummaryScreen *screen, u32 category);
void SummaryScreen_ShowPageArrows(SummaryScreen *screen, bool shown);
void SummaryScreen_SetRibbonIcon(SummaryScreen *screen, u32 ribbon, u32 position);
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
