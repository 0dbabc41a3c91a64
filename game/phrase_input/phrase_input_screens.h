#pragma once
// The phrase input's five screen modules and their timed effects, driven
// only by the display's commands (phrase_input_display.cpp): the top
// window with the slots, messages and yes/no menu (layer 0), the button
// bar (layer 3), the word panel of groups and letters (layer 1), the
// two-column word list (layer 2, a 256-row ring) and the lower screen's
// list-mode buttons and page arrows (layer 4). Every module reads the
// application through the queries of phrase_input.h and draws nothing
// that archive 76 does not hold: a missing member leaves its part blank
// while the commands keep their steps and timing.
//
// Sources: phrase_top_window.cpp (top window, button bar),
// phrase_word_panel.cpp (word panel, word list), phrase_touch_panel.cpp,
// phrase_tweens.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BgConfig;
struct MenuCursor;
struct MessageLoader;
struct PhraseInputApp;
struct PhraseInputDisplay;
struct PhraseWordTable;
struct SpriteHandle;
struct String;
struct SysTask;

inline constexpr u32 PHRASE_GRAPHICS_ARCHIVE = 76;
inline constexpr u32 PHRASE_GROUP_BANK = 436;
inline constexpr u32 PHRASE_MESSAGE_BANK = 437;
inline constexpr u32 PHRASE_BAR_BANK = 438;
inline constexpr u32 PHRASE_LAYER_TOP = 0;
inline constexpr u32 PHRASE_LAYER_PANEL = 1;
inline constexpr u32 PHRASE_LAYER_LIST = 2;
inline constexpr u32 PHRASE_LAYER_BAR = 3;
inline constexpr u32 PHRASE_LAYER_TOUCH = 4;
inline constexpr u32 PHRASE_LIST_RING_ROWS = 256;
inline constexpr u32 PHRASE_BUTTON_IMAGE_CELLS = 11 * 7;
// Member 20 holds both list-mode buttons' four frames.
inline constexpr u32 PHRASE_BUTTON_FRAMES_BYTES = 9856;

enum PhraseTweenState : u32 {
    PHRASE_TWEEN_IDLE = 0,
    PHRASE_TWEEN_RUNNING = 1,
    PHRASE_TWEEN_DONE = 2,
};

struct BgScrollTween {
    BgConfig *config;
    u32 layer;
    u32 op; // BG_OP_SET_X or BG_OP_SET_Y
    s32 target;
    s32 position; // 20.12
    s32 step;
    s32 framesLeft;
    u32 state;
    SysTask *task;
};

struct AlphaFadeTween {
    u32 firstPlanes;
    u32 secondPlanes;
    s32 value;
    s32 step;
    s32 target;
    s32 framesLeft;
    u32 state;
    SysTask *task;
};

struct BrightnessTween {
    u32 planes;
    s32 position; // 20.12
    s32 target;   // 20.12
    s32 step;
    s32 framesLeft;
    u32 state;
    SysTask *task;
};

void BgScrollTween_Start(BgScrollTween *tween, BgConfig *config, u32 layer, u32 op, s32 distance, s32 frames);
u32 BgScrollTween_Poll(BgScrollTween *tween);
void AlphaFadeTween_Start(AlphaFadeTween *tween, u32 firstPlanes, u32 secondPlanes, s32 from, s32 to, s32 frames);
u32 AlphaFadeTween_Poll(AlphaFadeTween *tween);
void BrightnessTween_Start(BrightnessTween *tween, u32 planes, s32 from, s32 to, s32 frames);
u32 BrightnessTween_Poll(BrightnessTween *tween);
// Removes a tween's task, if one runs (a module freed mid-effect).
void PhraseTween_Stop(SysTask **task);
// The blend weights an alpha value gives: value >> 3, at most 16, and the
// rest of 16.
void AlphaFadeTween_Weights(s32 value, u32 *first, u32 *second);

struct PhraseTopWindow {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    Window top;
    Window message;
    Window yesNo;
    SpriteHandle *cursor;
    SpriteHandle *leftArrow;
    SpriteHandle *rightArrow;
    MessageLoader *texts;
    String *work;
    MenuCursor *menuCursor;
    struct {
        s16 x, y;
    } slots[2];
    s32 slotCount;
    u16 firstTile;
    u16 keptPalettes[10 * 16];
    u8 yesNoOpen;
    u8 cursorFocus; // 1 while the slot cursor has the focus look
};

struct PhraseButtonBar {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    SpriteHandle *cursor;
    u8 cursorShown;
};

struct PhraseWordPanel {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    PhraseWordTable *table;
    BgConfig *config;
    u32 step;
    BrightnessTween brightness;
    AlphaFadeTween alpha;
    BgScrollTween scroll;
    Window groups[12];
    Window letters;
    Window back[2];
    SpriteHandle *cursor;
};

struct PhraseWordListView {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    PhraseWordTable *table;
    BgConfig *config;
    Window list;
    Window scratch;
    SpriteHandle *cursor;
    SpriteHandle *upArrow;
    SpriteHandle *downArrow;
    String *word;
    AlphaFadeTween alpha;
    BgScrollTween scroll;
    u32 savedOutside;
    u32 savedWindows;
    u32 fadingOut;
    s32 ring;
    s32 first;
};

struct PhraseTouchPanel {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    BgConfig *config;
    SpriteHandle *upArrow;
    SpriteHandle *downArrow;
    u16 images[8][PHRASE_BUTTON_IMAGE_CELLS];
    u8 imagesLoaded;
    SysTask *switchTask;
};

PhraseTopWindow *PhraseTopWindow_New(PhraseInputDisplay *display, u32 heapId);
void PhraseTopWindow_Free(PhraseTopWindow *window);
void PhraseTopWindow_Setup(PhraseTopWindow *window);
void PhraseTopWindow_Redraw(PhraseTopWindow *window);
u32 PhraseTopWindow_GetSlotCount(const PhraseTopWindow *window);
void PhraseTopWindow_ShowMessage(PhraseTopWindow *window, u32 message);
void PhraseTopWindow_MoveCursor(PhraseTopWindow *window, u32 slot);
void PhraseTopWindow_ShowCursor(PhraseTopWindow *window, u32 shown);
void PhraseTopWindow_SetCursorActive(PhraseTopWindow *window);
void PhraseTopWindow_SetCursorInactive(PhraseTopWindow *window);
void PhraseTopWindow_ShowArrows(PhraseTopWindow *window);
void PhraseTopWindow_HideArrows(PhraseTopWindow *window);
void PhraseTopWindow_OpenYesNo(PhraseTopWindow *window, u32 position);
void PhraseTopWindow_MoveYesNoCursor(PhraseTopWindow *window, u32 position);
void PhraseTopWindow_CloseYesNo(PhraseTopWindow *window);

PhraseButtonBar *PhraseButtonBar_New(PhraseInputDisplay *display, u32 heapId);
void PhraseButtonBar_Free(PhraseButtonBar *bar);
void PhraseButtonBar_Setup(PhraseButtonBar *bar);
void PhraseButtonBar_MoveCursor(PhraseButtonBar *bar, u32 position);
void PhraseButtonBar_ShowCursor(PhraseButtonBar *bar, u32 shown);
u32 PhraseButtonBar_IsCursorShown(const PhraseButtonBar *bar);
void PhraseButtonBar_SetCursorActive(PhraseButtonBar *bar);
void PhraseButtonBar_SetCursorInactive(PhraseButtonBar *bar);
void PhraseButtonBar_Show(PhraseButtonBar *bar);
void PhraseButtonBar_Hide(PhraseButtonBar *bar);

PhraseWordPanel *PhraseWordPanel_New(PhraseInputDisplay *display, u32 heapId);
void PhraseWordPanel_Free(PhraseWordPanel *panel);
void PhraseWordPanel_Setup(PhraseWordPanel *panel);
void PhraseWordPanel_MoveCursor(PhraseWordPanel *panel, u32 cell);
void PhraseWordPanel_ShowCursor(PhraseWordPanel *panel, u32 shown);
void PhraseWordPanel_StartOpen(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsOpenDone(PhraseWordPanel *panel);
void PhraseWordPanel_StartClose(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsCloseDone(PhraseWordPanel *panel);
void PhraseWordPanel_StartDim(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsDimDone(PhraseWordPanel *panel);
void PhraseWordPanel_StartFadeOut(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsFadeOutDone(PhraseWordPanel *panel);
void PhraseWordPanel_StartFadeIn(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsFadeInDone(PhraseWordPanel *panel);
void PhraseWordPanel_StartPageSlide(PhraseWordPanel *panel);
u32 PhraseWordPanel_IsPageSlideDone(PhraseWordPanel *panel);
void PhraseWordPanel_ShowPage(PhraseWordPanel *panel);
void PhraseWordPanel_ResetY(PhraseWordPanel *panel);

PhraseWordListView *PhraseWordListView_New(PhraseInputDisplay *display, u32 heapId);
void PhraseWordListView_Free(PhraseWordListView *view);
void PhraseWordListView_Setup(PhraseWordListView *view);
void PhraseWordListView_DrawFirstPage(PhraseWordListView *view);
void PhraseWordListView_StartFadeIn(PhraseWordListView *view);
u32 PhraseWordListView_IsFadeInDone(PhraseWordListView *view);
void PhraseWordListView_StartFadeOut(PhraseWordListView *view);
u32 PhraseWordListView_IsFadeOutDone(PhraseWordListView *view);
void PhraseWordListView_ShowSprites(PhraseWordListView *view, u32 shown);
void PhraseWordListView_MoveCursor(PhraseWordListView *view, u32 screenIndex);
void PhraseWordListView_StartScroll(PhraseWordListView *view, s32 rows);
u32 PhraseWordListView_IsScrollDone(PhraseWordListView *view);

PhraseTouchPanel *PhraseTouchPanel_New(PhraseInputDisplay *display, u32 heapId);
void PhraseTouchPanel_Free(PhraseTouchPanel *panel);
void PhraseTouchPanel_Setup(PhraseTouchPanel *panel);
void PhraseTouchPanel_StartSwitchAnimation(PhraseTouchPanel *panel);
u32 PhraseTouchPanel_IsSwitchDone(const PhraseTouchPanel *panel);
void PhraseTouchPanel_ShowArrows(PhraseTouchPanel *panel, u32 shown);
void PhraseTouchPanel_SetArrowLook(PhraseTouchPanel *panel, u32 arrow, u32 pressed);

// The letter grid of the panel: a cell's character and its pixel position
// in the letters window; a cell above 26 reads as cell 0.
u32 LetterGrid_GetCount();
u16 LetterGrid_GetCharacter(u32 cell);
void LetterGrid_GetPosition(u32 cell, s32 *x, s32 *y);

// Shared by the modules (phrase_input_display.cpp).
bool PhraseGraphics_Readable(u32 member);
int PhraseGraphics_Compressed(u32 member);
// An upper-screen sprite (set 0) or a lower-screen one (set 1), hidden;
// null when the sprites could not be made.
SpriteHandle *PhraseInputDisplay_AddSprite(PhraseInputDisplay *display, u32 set, s16 x, s16 y, u32 listPriority,
    u32 bgPriority, u16 animation);
void PhraseSprite_Show(SpriteHandle *sprite, bool shown);
void PhraseSprite_Place(SpriteHandle *sprite, s16 x, s16 y, u16 animation);
void PhraseSprite_SetAnimation(SpriteHandle *sprite, u16 animation);
BgConfig *PhraseInputDisplay_GetBgConfig(const PhraseInputDisplay *display);
u32 PhraseInputDisplay_GetHeap(const PhraseInputDisplay *display);
