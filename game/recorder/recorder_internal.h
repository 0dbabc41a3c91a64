#pragma once
// The recorder's application record and the operations its screens share,
// open to its tests. The host (recorder_host.cpp) owns the record in heap
// 119 for the whole visit; each run of the recorder process makes heap 102
// and everything drawn lives there until the run's exit.
//
// The logic keeps every position itself (buttons, labels, decorations,
// rings) and the sprites only mirror it, so a run without archive 162 or
// with a short member still walks the same states; nothing is drawn then.
//
// Sources: recorder_app.cpp (init, main, free), recorder_cursor.cpp (the
// rings), recorder_menu.cpp (menu tree, buttons, decorations),
// recorder_services.cpp (themes, messages, errors, fades, touch effect),
// recorder_videos.cpp (stored videos, numbers, icon layout, looks),
// recorder_opening.cpp (top state 0), recorder_menu_screen.cpp (top state 1),
// recorder_buttons.cpp (labelled buttons), recorder_stored_video.cpp (top
// state 2), recorder_erase_video.cpp (top state 17), recorder_station.cpp
// (the data station's link), recorder_video_list.cpp (top states 10-12),
// recorder_video_number.cpp (top state 14), recorder_video_upload.cpp
// (top state 15), recorder_list.cpp (the list window and drag scroller),
// recorder_photo_*.cpp (top states 4 and 5, recorder_photo.h); the box
// screens (top states 6, 7) and rankings (8, 9) have headers of their own:
// recorder_box_view.h, recorder_rankings.h.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/online/station/data_station.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_list.h"
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

#include <initializer_list>

struct ArchiveHandle;
struct BgConfig;
struct MessageLoader;
struct PaletteData;
struct BattleSetup;
struct CreatureSpriteManager;
struct Render3DState;
struct SaveData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct SysTask;
struct TextSprite;
struct TextSpriteManager;
struct TextSpriteLayout;
struct TouchButtons;

inline constexpr u32 RECORDER_HEAP = 102;
inline constexpr u32 RECORDER_HEAP_SIZE = 0x55000;
inline constexpr u32 RECORDER_HOST_HEAP = 119;
inline constexpr u32 RECORDER_HOST_HEAP_SIZE = 0x10000;
inline constexpr u32 RECORDER_ARCHIVE = 162;
inline constexpr u32 RECORDER_BANK = 10;
inline constexpr u32 RECORDER_BANK2 = 20;
inline constexpr u32 RECORDER_THEMES = 7;
inline constexpr u32 RECORDER_MENU_SIZE = 5;
inline constexpr u32 RECORDER_DECORATIONS = 6;
inline constexpr u32 RECORDER_RING_SPRITES = 12;
inline constexpr u32 RECORDER_TOP_QUIT = 16;
inline constexpr u32 RECORDER_TOP_ERROR = 18;
inline constexpr u32 RECORDER_TOP_DONE = 255;
inline constexpr s32 RECORDER_SUB_OFFSET = 256; // the sub screen's sprites sit this far below
inline constexpr u32 RECORDER_RECEIVED_MOST = 30;
inline constexpr u32 RECORDER_RECEIVED_ENTRY = 232; // profile and video header area
inline constexpr u32 RECORDER_RECEIVED_VIDEO = 7'504;

enum RecorderScreen : u32 {
    RECORDER_SCREEN_MAIN = 1,
    RECORDER_SCREEN_SUB = 2,
};

// Sound effects.
enum RecorderSound : u32 {
    RECORDER_SE_BUILD = 1371,
    RECORDER_SE_RINGS = 1374,
    RECORDER_SE_ALLOWED = 1379,
    RECORDER_SE_REFUSED = 1380,
};

struct RecorderRingSprite {
    SpriteHandle *sprite;
    s32 x; // 20.12, screen coordinates
    s32 y;
    s16 targetX;
    s16 targetY;
    u32 state; // 0 heading, 1 orbiting
    s32 angle; // 0-719
};

struct RecorderCursor {
    ArchiveHandle *archive;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    PaletteData *paletteData;
    u32 count;
    u32 heap;
    s32 screen;
    s32 usesFixedPalette;
    s32 subScreenOffset; // 20.12
    RecorderRingSprite sprites[RECORDER_RING_SPRITES];
    u32 teardownStep;
    s32 reference;
    s32 orbiting;
    s32 active;
    SysTask *task;
    s32 radiusX;
    s32 radiusY;
    bool visible;
    u32 animation;
};

struct RecorderCursorTemplate {
    u32 count;
    u32 heap;
    s32 screen;
    s32 usesFixedPalette;
    s32 subScreenOffset;
};

// 0 when it arrived (closer than the minimum or than one step), else 1
// and the move in pixels.
s32 RecorderCursor_StepToward(s32 targetX, s32 targetY, float x, float y, float minimum, float step, float *dx,
    float *dy);
RecorderCursor *RecorderCursor_New(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData,
    const RecorderCursorTemplate *t);
// 1; without the archive or sprites the ring moves in the logic only.
s32 RecorderCursor_Load(RecorderCursor *ring, u32 theme);
void RecorderCursor_SetActive(RecorderCursor *ring, s32 flag);
s32 RecorderCursor_SetTarget(RecorderCursor *ring, s32 x, s32 y);
s32 RecorderCursor_MoveTarget(RecorderCursor *ring, s32 x, s32 y);
s32 RecorderCursor_Place(RecorderCursor *ring, s32 x, s32 y);
s32 RecorderCursor_SetVisible(RecorderCursor *ring, s32 flag);
void RecorderCursor_SetRadius(RecorderCursor *ring, s32 rx, s32 ry);
void RecorderCursor_SetAnimation(RecorderCursor *ring, u32 animation);
void RecorderCursor_SetTheme(RecorderCursor *ring, u32 theme);
// Call until it answers 0; the third call frees the ring.
s32 RecorderCursor_Delete(RecorderCursor *ring);
// One frame of the motion (the V-blank task's body).
void RecorderCursor_Step(RecorderCursor *ring);
u32 RecorderCursor_GetPaletteMember(u32 theme, s32 fixed);

// Menu entries and the tree.
struct MenuEntry {
    u32 enabled;
    u32 labelMessage;
    u32 animation;
    u32 kind;
    u32 nextSubState;
    s32 param;
    const MenuEntry *submenu;
};

struct MenuButtonSprite {
    SpriteHandle *sprite;
    u32 shown;
    TouchShape *touchRect;
    s16 x; // screen coordinates
    s16 y;
    u32 animation;
    u32 paletteOffset;
    bool drawn;
    bool labelShown;
    s16 labelX; // from the button
    s16 labelY;
    String *labelText; // what the label shows
    TextSprite *label;
    TextSpriteLayout *labelLayout;
    CharTransferRange labelChars;
    bool labelCharsTaken;
    s32 screen;
};

struct Decoration {
    SpriteHandle *sprites[2];
    s32 x; // 20.12
    float scaleX;
    s16 step;
    u16 targetX;
    s8 direction;
    u8 angleIndex;
    u32 toggle;
    s32 angle;
    s32 driftFrames;
    s32 counter;
    s32 phase;
    bool taskRunning;
};

struct RecorderAppContext {
    s32 startKind;
    s32 subState;
    s32 step;
    s32 subStep;
    u32 *topState;
    ArchiveHandle *archive;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    TouchButtons *menuTouchButtons;
    TouchShape menuTouchRects[RECORDER_MENU_SIZE];
    MessageLoader *messages;
    MessageLoader *messages2;
    TextSpriteManager *textSprites;
    s32 themeFade;
    u32 themeColour;
    u8 themeIndex;
    Render3DState *render3d;
    // Null when archive 117 (the pictures' shadows) is missing: no pictures.
    CreatureSpriteManager *creatureSprites;
    u32 errorReturnTopState;
    u32 errorMessage;
    s32 errorPhase;
    s32 errorWait;
    u32 vblankBusy;
    u32 spritesBusy;
    s32 screenSwapRequest[2]; // {main engine on the lower screen, done}
    SysTask *screenSwapTask;
    MenuButtonSprite pathButtons[RECORDER_MENU_SIZE];
    MenuButtonSprite menuButtons[RECORDER_MENU_SIZE];
    const MenuEntry *pathEntries[RECORDER_MENU_SIZE];
    s32 menuDepth;
    s32 enabledCount;
    s32 chosenIndex;
    RecorderCursor *cursorRingMain;
    RecorderCursor *cursorRingSub;
    Decoration decorations[RECORDER_DECORATIONS];
    const MenuEntry *currentMenu;
    const MenuEntry *menuStack[RECORDER_MENU_SIZE];
    SaveData *saveData;
    s32 resumeRequested;
    u32 resumeTopState;
    void *screenWork;
    s32 *playRequest;
    s32 chosenParam;
    u32 uploadDone;
    u32 playbackResult;
    s32 videoSlot; // the stored slot a play request plays
    u8 *hostEndFlag;
    u8 *storedVideos[4];
    u8 *storedProfiles[4];
    u32 messageModal;
    u32 messageShown;
    u32 shownMessage; // the bank-10 entry on show, for the screens that ask
    u32 messageScreen; // 1 main, 2 sub
    Window messageWindow;
    bool windowAdded;
    u32 touchEffectActive;
    s32 touchEffectFrame;
    RecorderCursor *touchEffectRing;
    SysTask *touchEffectTask;
    SysTask *vblankTask;
    SysTask *decorationTasks[RECORDER_DECORATIONS];
    // Set when a sprite system, list or resource set-up failed: the run
    // ends on its next frame instead of going on half-built.
    bool setUpFailed;
    u32 panelsDrawn; // icons the last stored-video panel made, for the screens that ask
    bool fullMenu; // arrival flag 53, read by the field when it started the host
    bool mainOnLower;
    u16 facilitySymbols[RECORDER_FACILITY_SYMBOLS]; // from the launch record
    bool titleShown;
    u32 exitStage;
    // Online starts: the data station's client, the last list received
    // (pointers back into the copies once a later request replaced the
    // reply) and the last video downloaded.
    DataStationRequest stationClient;
    // Set by the download handler when the received record failed its
    // checks: the download counts as refused (class 2, code 0).
    bool downloadRejected;
    u8 *receivedEntries[RECORDER_RECEIVED_MOST];
    u8 receivedCopies[RECORDER_RECEIVED_MOST][RECORDER_RECEIVED_ENTRY];
    u8 receivedFlags[RECORDER_RECEIVED_MOST];
    u32 receivedCount;
    u8 *receivedVideo;
    u8 receivedVideoBuffer[RECORDER_RECEIVED_VIDEO];
    u8 receivedWatched;
    u64 uploadedVideoId; // the last upload's, for the upload screen
    s16 checkResult;
    u16 checkDetail;
    ListWindow listWindow;
    DragScroller scroller;
    // Set by a screen that drew this frame's 3D scene itself (the photo
    // screens' display object): the pictures' scene is skipped then.
    bool screenDraws3D;
    // Set by a screen that holds more than its work block (open archives,
    // an overlay): the teardown of a run that ends inside it.
    void (*abandonScreen)(RecorderAppContext *app);
};

// Application (recorder_app.cpp).
void RecorderApp_Init(RecorderAppContext *app);
s32 RecorderApp_Main(RecorderAppContext *app, u32 *state);
void RecorderApp_Free(RecorderAppContext *app);
void RecorderApp_GotoScreenIfDone(RecorderAppContext *app, u32 next, s32 result, u32 *state);
void RecorderApp_SetSubState(RecorderAppContext *app, s32 n);
void RecorderApp_SetStep(RecorderAppContext *app, s32 n);
// A sprite of the loaded resources at the screen centre, animating; none
// while the sprite system or the palette is missing.
SpriteHandle *RecorderApp_NewSprite(RecorderAppContext *app, s32 resources, s32 palette, s32 screen, s32 priority);
// 1: the main engine on the lower (touch) screen, 0 the reverse; at once.
void RecorderApp_SetScreenSwap(RecorderAppContext *app, s32 value);
// The same between frames (a one-shot V-blank task, which also moves the
// wireless icon to the upper screen's engine); a request made while one
// is pending replaces its value.
void RecorderApp_RequestScreenSwap(RecorderAppContext *app, s32 value);
s32 RecorderApp_IsScreenSwapDone(const RecorderAppContext *app);
void RecorderApp_RequestResume(RecorderAppContext *app, u32 topState);
void RecorderApp_ClearResume(RecorderAppContext *app);
// Ends the recorder with a play request for the stored slot; after the
// video the recorder comes back to the menu it was launched from.
void RecorderApp_RequestPlayback(RecorderAppContext *app, s32 slot);
// Pushes every logic position to the sprites and draws them.
void RecorderApp_SyncSprites(RecorderAppContext *app);
// The standard V-blank step (queued VRAM transfers, palettes, BG updates).
void RecorderApp_VBlank(void *data);
// Main BG2 as the recorder sets it up (after another user re-made it).
void RecorderApp_ResetLayer2(RecorderAppContext *app);
// The save's score event (nothing without a save).
void RecorderApp_AddScore(RecorderAppContext *app, u32 event);

// Host (recorder_host.cpp).
const MenuEntry *RecorderHost_GetRootMenu(const RecorderAppContext *app, s32 startKind);
s32 RecorderHost_IsFullMenu(const RecorderAppContext *app);
void RecorderHost_SetPlayRequest(s32 *pair, s32 a, s32 b);
RecorderAppContext *RecorderHost_GetContext(Process *process);
// The battle of the video playing now; null between videos.
Process *RecorderHost_GetBattle(Process *process);
// A few trainer classes of a video's other side have music of their own.
bool RecorderHost_UsesAltBattleMusic(const BattleSetup *setup);

// Menu tree and buttons (recorder_menu.cpp).
void RecorderMenu_CountEnabled(RecorderAppContext *app);
void RecorderMenu_Refresh(RecorderAppContext *app);
s32 RecorderMenu_Enter(RecorderAppContext *app);
s32 RecorderMenu_Reload(RecorderAppContext *app);
void RecorderMenu_Pop(RecorderAppContext *app);
void RecorderMenu_Launch(RecorderAppContext *app);
s32 RecorderMenu_CheckEntry(RecorderAppContext *app);
void RecorderMenu_InitTouch(RecorderAppContext *app);
void RecorderMenu_UpdateTouch(RecorderAppContext *app);
void RecorderMenu_UpdateTouchRects(RecorderAppContext *app);
void RecorderMenu_ClearTouchRects(RecorderAppContext *app);
void RecorderMenu_OnTouch(u32 button, u32 event, void *data);
void RecorderMenu_LoadButtonGraphics(RecorderAppContext *app);
void RecorderMenu_LoadPathGraphics(RecorderAppContext *app);
void RecorderMenu_CreateButtons(RecorderAppContext *app);
void RecorderMenu_CreateLabels(RecorderAppContext *app);
void RecorderMenu_FreeLabels(RecorderAppContext *app);
void RecorderMenu_SetLabel(RecorderAppContext *app, MenuButtonSprite *button, const MenuEntry *entry);
void RecorderMenu_UpdateButtons(RecorderAppContext *app);
void RecorderMenu_LayoutPath(RecorderAppContext *app);
void RecorderMenu_UpdatePath(RecorderAppContext *app);
void RecorderMenu_HideButtons(RecorderAppContext *app);
void RecorderMenu_DeleteButtons(RecorderAppContext *app);
void RecorderMenu_Hide(RecorderAppContext *app);
void RecorderMenu_Rebuild(RecorderAppContext *app);
// As Rebuild, one level deeper: the next run's pop lands on this menu.
void RecorderMenu_RebuildDeeper(RecorderAppContext *app);
void RecorderApp_CreateDecorations(RecorderAppContext *app);
void RecorderApp_StopDecorations(RecorderAppContext *app);
void RecorderApp_DeleteDecorations(RecorderAppContext *app);
void RecorderApp_DecorationStep(Decoration *decoration);

// Services (recorder_services.cpp).
u16 RecorderApp_GetThemeColour(const RecorderAppContext *app);
u16 RecorderApp_GetThemeHighlight(const RecorderAppContext *app);
u16 RecorderApp_GetThemeColourOf(u32 theme);
u32 RecorderApp_GetThemeMember(const RecorderAppContext *app, u32 use);
void RecorderApp_LoadBackgrounds(RecorderAppContext *app);
void RecorderApp_ApplyTheme(RecorderAppContext *app);
void RecorderApp_LoadTilemap(RecorderAppContext *app, u32 member, u32 layer);
// A member of the recorder's archive as tiles of a layer; a missing or short
// member (under 8 bytes) loads nothing.
void RecorderApp_LoadTiles(RecorderAppContext *app, u32 member, u32 layer);
// The list screens' layout tiles, on both screens' layers 3 and 7.
inline constexpr u32 RECORDER_LAYOUT_TILES = 62;
void RecorderApp_LoadLayoutTiles(RecorderAppContext *app);
s32 RecorderApp_ShowSubMessage(RecorderAppContext *app, u32 entry);
s32 RecorderApp_ShowModalMessage(RecorderAppContext *app, u32 entry);
void RecorderApp_HideSubMessage(RecorderAppContext *app);
void RecorderApp_ShowTitle(RecorderAppContext *app);
void RecorderApp_RemoveTitle(RecorderAppContext *app);
void RecorderApp_ShowError(RecorderAppContext *app, u32 requestType, u32 code, u32 errorClass);
u32 RecorderApp_GetErrorMessage(RecorderAppContext *app, u32 requestType, u32 code, u32 errorClass);
s32 RecorderApp_ErrorScreen(RecorderAppContext *app);
void RecorderApp_Tint(RecorderAppContext *app, u32 kind, u16 mask, u32 fraction, u16 colour);
// Fraction 0 on every palette of the four kinds.
void RecorderApp_ClearTints(RecorderAppContext *app);
// Tint towards the theme colour; a negative fraction counts as 0.
void RecorderApp_ThemeTint(RecorderAppContext *app, u32 kind, u16 mask, s32 fraction);
// Clears the tilemaps of the layers (nothing without a BG config).
void RecorderApp_ClearTilemaps(RecorderAppContext *app, std::initializer_list<u32> layers);
// Shows or hides the layers of the mask on both screens.
void RecorderApp_ShowLayers(u32 mask, bool shown);
// A screen's first step: the menu's sprites and the lower backdrop tinted
// away over the fade counter; true once fully tinted.
bool RecorderApp_TintMenuAway(RecorderAppContext *app, s32 *fade);
// A screen's last fade: the lower screen's tint counted back down; true
// once it is gone.
bool RecorderApp_TintScreenBack(RecorderAppContext *app, s32 *fade);
// To the menu's idle state once the screen swap is done.
void RecorderApp_BackToMenu(RecorderAppContext *app);
// No room for a screen's work: the menu rebuilt and back to it.
void RecorderApp_NoRoomForScreen(RecorderAppContext *app);
// Tints cleared (the menu's sprites left tinted for its own fade-in), then
// back to the menu.
void RecorderApp_EndTintedScreen(RecorderAppContext *app, s32 *fade);
// The shared window on main BG2; Show answers 1 when one is already open.
s32 RecorderApp_ShowMessage(RecorderAppContext *app, u32 entry);
void RecorderApp_ReprintMessage(RecorderAppContext *app, u32 entry);
// Prints the text (the entry's own when null) and records the entry as shown.
void RecorderApp_ReprintMessageText(RecorderAppContext *app, u32 entry, const String *text);
inline constexpr u32 RECORDER_NO_MESSAGE = 0xFFFFFFFF; // an empty window
void RecorderApp_HideMessage(RecorderAppContext *app);

struct AlphaFade {
    s32 level;
    s32 weight;
};
void AlphaFade_Init(AlphaFade *fade, u32 screens);
s32 AlphaFade_Step(AlphaFade *fade, u32 direction, u32 screens);
void FadeCounter_Init(s32 *counter);
s32 FadeCounter_Step(s32 *counter, u32 direction);

void RecorderApp_PlaceCursorRing(RecorderAppContext *app, RecorderCursor *ring, s32 x, s32 y);
void RecorderApp_TouchFeedback(RecorderAppContext *app);
void RecorderApp_StartTouchEffect(RecorderAppContext *app);
void RecorderApp_TouchEffectStep(RecorderAppContext *app);

// Stored videos and panels (recorder_videos.cpp).
void RecorderApp_LoadStoredVideos(RecorderAppContext *app);
void RecorderApp_FreeStoredVideos(RecorderAppContext *app);
// Marks slot chosenParam empty in the save in memory; save.bin keeps the
// video until the game is next saved.
s32 RecorderApp_EraseStoredVideo(RecorderAppContext *app);
// The video number's template entry (11 or 12) and its three groups.
u32 RecorderApp_FormatVideoNumber(u64 id, u32 *first, u32 *second, u32 *third);
// Icon slots of a header: positions (0-11) of the icons made in order,
// their count as the answer.
u32 VideoPanel_LayoutIcons(const u8 *header, u32 positions[12], u16 species[12]);
u32 VideoPanel_GetIconPriority(u32 position);
s32 VideoPanel_IsTeamMode(const u8 *header);
u32 TrainerLook_Get(u32 look, u32 use);
// The name, or entry 332 when font 0 cannot print it.
void RecorderApp_FixName(RecorderAppContext *app, String *name);

// Labelled buttons (recorder_buttons.cpp): a button-set sprite with its
// label. Positions are screen coordinates of the button's screen.
void RecorderApp_NewLabelButton(RecorderAppContext *app, MenuButtonSprite *button, s32 screen, u32 entry, s16 x,
    s16 y, s16 labelX, s16 labelY, u32 animation, bool labelShown);
// The label's text sprite, a child of the button, drawn once shown; the
// palette follows the screen. Needs the button's sprite and a set-up app.
void LabelButton_CreateLabel(MenuButtonSprite *button, RecorderAppContext *app, s32 screen, s32 listPriority);
// Bank-10 entry as the text (empty when out of range), then printed.
void LabelButton_SetLabel(MenuButtonSprite *button, RecorderAppContext *app, u32 entry);
// Prints the button's current text into its label.
void LabelButton_PrintLabel(MenuButtonSprite *button, RecorderAppContext *app);
void LabelButton_Place(MenuButtonSprite *button, s16 x, s16 y, s16 labelX, s16 labelY);
void LabelButton_Show(MenuButtonSprite *button, bool shown, bool labelShown);
void LabelButton_FreeLabel(MenuButtonSprite *button);
void LabelButton_Free(MenuButtonSprite *button);

// The stored video screen (top state 2, recorder_stored_video.cpp) and the
// erase screen (top state 17, recorder_erase_video.cpp); 1 from the stored
// video screen ends the run for the host to play the slot.
s32 StoredVideo_Run(RecorderAppContext *app);
s32 EraseVideo_Run(RecorderAppContext *app);

// The data station's link (recorder_station.cpp). Online starts only; the
// screens ask IsIdle before each request step and read the outcome with
// GetResult, which also turns a received video that failed its checks
// into a refused download.
void RecorderStation_Init(RecorderAppContext *app);
s32 RecorderStation_IsActive(const RecorderAppContext *app);
s32 RecorderStation_IsIdle(const RecorderAppContext *app);
void RecorderStation_Update(RecorderAppContext *app);
void RecorderStation_Free(RecorderAppContext *app);
DataStationRequest *RecorderStation_Get(RecorderAppContext *app);
s32 RecorderStation_GetResult(const RecorderAppContext *app, DataStationResult *out);
void RecorderStation_OnBoxUploaded(void *data, const DataStationResult *result);
void RecorderStation_OnBoxList(void *data, const DataStationResult *result);
void RecorderStation_OnRankingKinds(void *data, const DataStationResult *result);
void RecorderStation_OnRankings(void *data, const DataStationResult *result);
void RecorderStation_OnDownload(void *data, const DataStationResult *result);
// Keeps the id the station gave the upload (0 after a failure).
void RecorderStation_OnVideoUploaded(void *data, const DataStationResult *result);
void RecorderApp_OnReceivedList(void *data, const DataStationResult *result);
// The received record as the current recording (heap 119, so it outlives
// the run); false when it failed the checks (then none is kept).
bool RecorderApp_UseReceivedVideo(RecorderAppContext *app);
s32 RecorderApp_IsVideoStored(const RecorderAppContext *app, u64 id);
void RecorderApp_ClearCheck(RecorderAppContext *app);
// 0 while the store runs, else 1; *outcome the store's last answer.
s32 RecorderApp_CheckVideo(RecorderAppContext *app, s32 slot, u8 watched, u32 *outcome);
void RecorderApp_SetPlaybackResult(RecorderAppContext *app, u32 value);
// The received entries point at their copies again.
void RecorderApp_ResetReceived(RecorderAppContext *app);

// The online battle-video lists (top states 10-12, recorder_video_list.cpp).
s32 VideoList_Run(RecorderAppContext *app);
// A list row's six icon cells from a video header: the first side's
// creatures from column 0, the second's after them (from column 3 in a
// four-trainer battle); species 0 and 494 and above stay empty.
void VideoList_LayoutRow(const u8 *header, u16 species[6], u8 forms[6]);
// The icon number of a grid cell while the list is shown (-1 otherwise);
// *hasSprite whether the cell holds a creature's icon.
s32 VideoList_GetIconNumber(RecorderAppContext *app, u32 row, u32 column, bool *hasSprite);

// The dress-up photo screens (top states 4 and 5, recorder_photo.h) and
// their result handlers of requests 20000 and 20001.
s32 PhotoUpload_Run(RecorderAppContext *app);
s32 PhotoBrowse_Run(RecorderAppContext *app);
void PhotoUpload_OnResult(void *data, const DataStationResult *result);
void PhotoBrowse_OnPhotosReceived(void *data, const DataStationResult *result);

// Opening (recorder_opening.cpp) and menu screen (recorder_menu_screen.cpp).
s32 RecorderOpening_Run(RecorderAppContext *app);
s32 RecorderMenu_DropInStep(RecorderAppContext *app);
s32 RecorderMenuScreen_Run(RecorderAppContext *app);
u32 RecorderMenu_GetThemeEdge();

struct MenuSlide {
    s16 startX, startY, targetX, targetY, stepX, stepY;
    u8 phase;
    u8 framesLeft;
    MenuButtonSprite *button;
    RecorderCursor *ring;
    s32 *running;
    s32 *nearEnd;
};
// One frame of a slide; 1 once it has finished (the record may go).
s32 MenuSlide_Step(MenuSlide *slide);
