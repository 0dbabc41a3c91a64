#pragma once
// The capsule editor's work record and the steps its files share: the
// grid and its menu (capsule_editor_grid.cpp), seal editing
// (capsule_editor_placement.cpp), and what the screens show
// (capsule_editor_display.cpp). Tests read the record through
// CapsuleEditor_GetRunning.
#include "game/capsule_editor/capsule_editor.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/graphics/bg/window.h"
#include "game/system/input/touch_buttons.h"
#include "zul/types.h"

inline constexpr u32 CAPSULE_EDITOR_HEAP = 53;
inline constexpr u32 CAPSULE_EDITOR_HEAP_SIZE = 0x80000;
inline constexpr u32 CAPSULE_EDITOR_NO_HOLDER = 255;
inline constexpr s32 CAPSULE_EDITOR_NONE_HELD = 255;
inline constexpr u32 CAPSULE_EDITOR_BUTTONS = 21;
inline constexpr u32 CAPSULE_EDITOR_PAGE_SLOTS = 8;
inline constexpr u32 CAPSULE_EDITOR_MAX_PAGES = 10;
inline constexpr u32 CAPSULE_EDITOR_MENU_ROWS = 5;
inline constexpr s32 CAPSULE_EDITOR_NO_PRIORITY = 255;
inline constexpr u32 CAPSULE_EDITOR_COUNT_LIMIT = 99;
inline constexpr s32 CAPSULE_EDITOR_STAGE_X = 190;
inline constexpr s32 CAPSULE_EDITOR_STAGE_Y = 70;
inline constexpr s32 CAPSULE_EDITOR_STAGE_RADIUS = 60;
inline constexpr s32 CAPSULE_EDITOR_GRID_SHIFT_X = -56;
inline constexpr s32 CAPSULE_EDITOR_GRID_SHIFT_Y = 16;
inline constexpr u32 CAPSULE_EDITOR_SCORE_EVENT = 6;
inline constexpr u32 CAPSULE_EDITOR_FRAMED_BUTTONS = 5; // buttons 8-12
inline constexpr u32 CAPSULE_EDITOR_LABELS = 2;         // done, cancel

enum CapsuleEditorState : s32 {
    CAPSULE_EDITOR_STATE_LIST = 0,
    CAPSULE_EDITOR_STATE_EDIT = 1,
    CAPSULE_EDITOR_STATE_ATTACH = 2,
    CAPSULE_EDITOR_STATE_DETACH = 3,
    CAPSULE_EDITOR_STATE_SWAP = 4,
};

enum CapsuleEditSubState : s32 {
    CAPSULE_EDIT_ENTER = 0,
    CAPSULE_EDIT_IDLE = 4,
    CAPSULE_EDIT_PREVIEW = 5,
    CAPSULE_EDIT_DONE = 6,
    CAPSULE_EDIT_CANCEL = 7,
    CAPSULE_EDIT_LEAVE = 8,
    CAPSULE_EDIT_BACK = 10,
};

enum CapsuleEditorButton : u32 {
    CAPSULE_BUTTON_PAGE_LEFT = 8,
    CAPSULE_BUTTON_PAGE_RIGHT = 9,
    CAPSULE_BUTTON_PREVIEW = 10,
    CAPSULE_BUTTON_DONE = 11,
    CAPSULE_BUTTON_CANCEL = 12,
    CAPSULE_BUTTON_FIRST_PLACEMENT = 13,
};

enum CapsuleEditorSound : u32 {
    CAPSULE_SOUND_MOVE = 1500,
    CAPSULE_SOUND_BACK = 1501,
    CAPSULE_SOUND_DONE = 1506,
    CAPSULE_SOUND_DROP = 1514,
    CAPSULE_SOUND_GRAB = 1515,
    CAPSULE_SOUND_REFUSED = 1522,
    CAPSULE_SOUND_PAGE = 1733,
    CAPSULE_SOUND_COME_OUT = 1734,
};

struct CapsuleEditorHolder {
    u32 holder; // party slot 0-5, 255 none
    BallCapsule *capsule;
};

struct CapsuleEditorIcon {
    u32 holder;
    s32 hasSeals;
};

// The working copy of the shown capsule's seals. priority is the drawing
// priority of the seal's sprite (lower in front), 255 without one.
struct CapsuleEditorPlacement {
    s32 active;
    u8 sealId;
    u8 x;
    u8 y;
    s32 priority;
    s32 translucent;
};

struct BgConfig;
struct CapsuleEditorSprites;
struct MessageLoader;
struct PaletteData;
struct SysTask;

inline constexpr u32 CAPSULE_EDITOR_WINDOWS = 11;
inline constexpr u32 CAPSULE_EDITOR_ARCHIVE = 91;
inline constexpr u32 CAPSULE_EDITOR_TEXT_BANK = 8;
inline constexpr u32 CAPSULE_EDITOR_SEAL_NAME_BANK = 12;

struct CapsuleEditor {
    CapsuleEditorArgs *args;
    CapsuleEditorHolder capsules[BALL_CAPSULE_COUNT];
    u8 *sealCounts;
    BallCapsule backupCapsule;
    u8 backupCounts[SEAL_KIND_COUNT];
    s32 heldPlacement;
    s32 inputEnabled;
    TouchButtons *buttons;
    TouchShape rects[CAPSULE_EDITOR_BUTTONS];
    s32 sortNeeded;
    CapsuleEditorIcon capsuleIcons[BALL_CAPSULE_COUNT];
    CapsuleEditorPlacement placements[BALL_CAPSULE_PLACEMENTS];
    s32 cursorIndex;
    s32 swapIndex;
    s32 state;
    s32 subState;
    s32 returnSubState;
    s32 step;
    s32 counter;
    s32 page;
    s32 pageCount;
    u8 pageSeals[CAPSULE_EDITOR_PAGE_SLOTS];
    CreatureRecord previewCreature;
    s32 previewShown; // a preview creature was copied and is shown
    struct BallThrow *previewBall; // the ball the preview creature comes out of
    struct CreatureSprite *previewPicture;
    s32 previewYOffset;
    bool firstEntryDone;

    // The capsule menu.
    bool menuOpen;
    u8 menuRows[CAPSULE_EDITOR_MENU_ROWS];
    u32 menuRowCount;
    u32 menuTop;
    u32 menuHeight;
    u32 menuCursor;

    // What the screens show (capsule_editor_display.cpp).
    s32 shownMessage;   // bank 8 entry in window 0, -1 cleared
    s32 shownSealName;  // bank 12 entry in window 0, -1 none
    s32 questionMessage; // bank 8 entry in window 2, -1 none
    bool questionShown;
    bool countsShown;
    u32 shownCounts[CAPSULE_EDITOR_PAGE_SLOTS]; // 0xEE for an empty slot
    bool editingLayout; // the case, buttons, markers and labels shown
    s32 layoutX;        // the seals' and layer 5's offset from the editing layout
    s32 layoutY;
    s32 slideBusy;
    s32 slideStep;
    s32 slideFromX;
    s32 slideFromY;
    s32 slideToX;
    s32 slideToY;
    s32 fadeFrames;
    s32 upperDark;
    s32 lowerDim;
    bool mainSpritesShown;
    s32 cursorPriority;
    s32 swapCursorPriority;
    u32 cursorAnimation;
    bool swapCursorShown;
    u32 lastSound;
    u32 soundCount;
    // Buttons 8-12: the frame each shows, and the press animation of
    // 10-12 (pressActive; pressFrames counts its frames from 1, the
    // press's own frame; labelLift raises the done and cancel labels).
    u16 buttonFrames[CAPSULE_EDITOR_FRAMED_BUTTONS];
    bool pressActive;
    u32 pressButton;
    s32 pressFrames;
    s32 labelLift[CAPSULE_EDITOR_LABELS];

    // The drawn screens; null without the editor's graphics archive.
    BgConfig *bg;
    Window windows[CAPSULE_EDITOR_WINDOWS];
    MessageLoader *texts;
    MessageLoader *sealNames;
    SysTask *vblankTask;
    CapsuleEditorSprites *sprites; // null without the sprites' members
    PaletteData *palettes;
    bool palettesCopied;
    struct Render3DState *render3d; // null: no 3D layer, the preview draws no picture
    u32 textureKey;
    u32 paletteKey;
    struct CreatureSpriteManager *pictures;
    struct ArchiveHandle *animArchive; // the kinds' picture motions
    struct CreatureSpriteAnimPlayer *animPlayer;
};

CapsuleEditor *CapsuleEditor_GetRunning();

// capsule_editor.cpp
s32 CapsuleEditor_RunState(CapsuleEditor *editor);
void CapsuleEditor_SetState(CapsuleEditor *editor, s32 state, s32 subState, s32 returnSubState);
void CapsuleEditor_PlaySound(CapsuleEditor *editor, u32 sound);
CreatureRecord *CapsuleEditor_GetHolderCreature(CapsuleEditor *editor, u32 capsule);

// capsule_editor_grid.cpp
s32 CapsuleEditor_ListState(CapsuleEditor *editor);
s32 CapsuleEditor_AttachExitState(CapsuleEditor *editor);
s32 CapsuleEditor_DetachState(CapsuleEditor *editor);
s32 CapsuleEditor_SwapState(CapsuleEditor *editor);
u32 CapsuleEditor_MoveGridCursor(s32 *index, u32 repeatKeys);
void CapsuleEditor_RefreshCapsules(CapsuleEditor *editor);
void CapsuleEditor_DetachCapsule(CapsuleEditor *editor, u32 capsule);
void CapsuleEditor_SwapCapsules(CapsuleEditor *editor, u32 a, u32 b);
u32 CapsuleEditor_GetCapsuleCondition(const CapsuleEditor *editor);
void CapsuleEditor_OpenMenu(CapsuleEditor *editor);
s32 CapsuleEditor_MenuEdit(CapsuleEditor *editor);

// capsule_editor_placement.cpp
s32 CapsuleEditor_EditState(CapsuleEditor *editor);
void CapsuleEditor_OnTouchButton(u32 button, u32 event, void *editor);
void CapsuleEditor_SetButtonRects(CapsuleEditor *editor);
void SealPlacements_Load(CapsuleEditor *editor);
s32 SealPlacements_TakeFromCase(CapsuleEditor *editor, u32 slot);
void SealPlacements_Remove(CapsuleEditor *editor, u32 placement);
void SealPlacements_RemoveAll(CapsuleEditor *editor);
void SealPlacements_WriteBack(CapsuleEditor *editor);
u32 SealPlacements_IsChanged(const CapsuleEditor *editor);
void SealPlacements_SortByPriority(CapsuleEditor *editor);
void SealPlacements_RaiseToFront(CapsuleEditor *editor, u32 placement);
bool SealPlacements_IsOnStage(s32 x, s32 y);
void CapsuleEditor_TakeBackups(CapsuleEditor *editor);
void CapsuleEditor_FillPage(CapsuleEditor *editor);
u32 CapsuleEditor_CountPages(const BallCapsules *capsules);
u32 CapsuleEditor_ReadCount(const CapsuleEditor *editor, u32 seal);

// capsule_editor_display.cpp
void CapsuleEditor_SetUpDisplay(CapsuleEditor *editor);
void CapsuleEditor_TearDownDisplay(CapsuleEditor *editor);
void CapsuleEditor_DrawMenu(CapsuleEditor *editor);
// The cancel question, message 14, in window 2 of the lower screen.
void CapsuleEditor_ShowQuestion(CapsuleEditor *editor, bool shown);
void CapsuleEditor_ShowMessage(CapsuleEditor *editor, s32 entry);
void CapsuleEditor_ShowSealName(CapsuleEditor *editor, u32 seal);
void CapsuleEditor_DrawCounts(CapsuleEditor *editor);
void CapsuleEditor_StartSlide(CapsuleEditor *editor, s32 direction);
void CapsuleEditor_StartFade(CapsuleEditor *editor);
// Buttons 10-12 sink and rise again over six frames.
void CapsuleEditor_StartPressAnimation(CapsuleEditor *editor, u32 button);
// Toward black, fractions of 16 from `from` to `to`.
enum CapsuleEditorFade : u32 {
    CAPSULE_FADE_UPPER_DARK,   // main BG 0-1 and main OBJ: 0 to 16
    CAPSULE_FADE_UPPER_BACK_1, // main BG 1: 16 to 0
    CAPSULE_FADE_UPPER_OUT_1,  // main BG 1: 0 to 16
    CAPSULE_FADE_UPPER_LIGHT,  // main BG 0 and main OBJ: 16 to 0
    CAPSULE_FADE_LOWER_DIM,    // sub BG 0, 1, 3, 11 and sub OBJ: 0 to 10
    CAPSULE_FADE_LOWER_UNDIM,  // the same: 10 to 0
};
void CapsuleEditor_Fade(CapsuleEditor *editor, CapsuleEditorFade fade);
void CapsuleEditor_ShowMainSprites(CapsuleEditor *editor, bool shown);
bool CapsuleEditor_IsFading(const CapsuleEditor *editor);
void CapsuleEditor_UpdateDisplay(CapsuleEditor *editor);
void CapsuleEditor_ShowEditingLayout(CapsuleEditor *editor, bool shown);
// Preview steps 0-8; the sub-state becomes 4 at the end.
void CapsuleEditor_RunPreview(CapsuleEditor *editor);

// capsule_editor_sprites.cpp: the capsule icons and the cursor on the
// upper screen, the placed seals and the case icons on the lower one,
// following the work record once a frame.
void CapsuleEditor_SetUpSprites(CapsuleEditor *editor);
void CapsuleEditor_UpdateSprites(CapsuleEditor *editor);
void CapsuleEditor_TransferSprites(CapsuleEditor *editor);
void CapsuleEditor_TearDownSprites(CapsuleEditor *editor);
// The done (0) and cancel (1) labels; null when not made.
const struct TextSprite *CapsuleEditor_GetLabel(const CapsuleEditor *editor, u32 label);
// capsule_editor_picture.cpp: the 3D layer of the upper screen and the
// preview's creature picture on it.
void CapsuleEditor_SetUp3D(CapsuleEditor *editor);
void CapsuleEditor_TearDown3D(CapsuleEditor *editor);
// After the state each frame: pictures, then particles, then the swap.
void CapsuleEditor_Draw3D(CapsuleEditor *editor);
void CapsuleEditor_UploadPictures(CapsuleEditor *editor);
// Hidden at (192, 48 + its offset row); none without the picture files.
void CapsuleEditor_CreatePreviewPicture(CapsuleEditor *editor);
void CapsuleEditor_ShowPreviewPicture(CapsuleEditor *editor, bool shown);
// scale in 256ths, about the picture's offset row
void CapsuleEditor_ScalePreviewPicture(CapsuleEditor *editor, s32 scale);
bool CapsuleEditor_IsPreviewPictureAnimating(const CapsuleEditor *editor);
// Its frame script again, and its kind's motion of the front face.
void CapsuleEditor_RestartPreviewPicture(CapsuleEditor *editor);
void CapsuleEditor_DeletePreviewPicture(CapsuleEditor *editor);

// The blend registers of both screens, at set-up and in the preview.
void CapsuleEditor_InitBlending();
// Null without the sprites (the preview's ball then runs without one).
struct SpriteSystem *CapsuleEditor_GetSpriteSystem(const CapsuleEditor *editor);
