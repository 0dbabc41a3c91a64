#pragma once
// The dress-up studio: the overworld's child application in which the
// player dresses one party creature by touch, picks a backdrop, presses
// done and confirms twice; the stage is then written as photo 0 and the
// launcher's result becomes 1 (0 after a no at either question).
//
// The lower screen is driven by the main engine while the studio runs
// (the top-screen setting is 1) and the setting is restored at exit. Heaps
// 13 and 14 are made from heap 3. Missing graphics leave parts undrawn; a
// question that cannot be shown counts as no.
//
// Sources: dress_up_studio.cpp (steps and states), dress_up_transitions.cpp
// (the confirm screen and back), dress_up_buttons.cpp (the button bar),
// dress_up_sprites.cpp (its sprites and the slot markers').
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/dress_up_controller.h"
#include "game/dress_up/dress_up_stage.h"
#include "game/dress_up/dress_up_top_screen.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct AccessoryCase;
struct CreatureRecord;
struct DressUpPhoto;
struct GameRecords;
struct Options;
struct TouchButtons;
struct TouchSubWindow;
struct TrainerInfo;
struct Window;

inline constexpr u32 DRESS_UP_HEAP = 13;
inline constexpr u32 DRESS_UP_GRAPHICS_HEAP = 14;
inline constexpr s32 DRESS_UP_STUDIO_LIMIT = 10;
inline constexpr u32 DRESS_UP_BUTTONS = 5;

struct DressUpArgs {
    CreatureRecord *creature;
    DressUpPhoto *photo;
    AccessoryCase *accessoryCase;
    const Options *options;
    GameRecords *gameRecords;
    const TrainerInfo *trainerInfo;
    s32 *result;  // null, or 1 when a photo was saved, else 0
    s32 tutorial; // 1: the two explanations come first
};

enum DressUpMode : s32 {
    DRESS_UP_MODE_ACCESSORIES = 0,
    DRESS_UP_MODE_BACKDROPS = 1,
    DRESS_UP_MODE_DONE = 3,
    DRESS_UP_MODE_FIRST_PENDING = 4,
    DRESS_UP_MODE_SECOND_PENDING = 5,
    DRESS_UP_MODE_SECOND_YES = 6,
    DRESS_UP_MODE_SECOND_NO = 7,
    DRESS_UP_MODE_FIRST_YES = 8,
    DRESS_UP_MODE_FIRST_NO = 9,
    DRESS_UP_MODE_FINISHED = 10,
};

enum DressUpButton : u32 {
    DRESS_UP_BUTTON_NEXT = 0,
    DRESS_UP_BUTTON_PREVIOUS = 1,
    DRESS_UP_BUTTON_ACCESSORIES = 2,
    DRESS_UP_BUTTON_BACKDROPS = 3,
    DRESS_UP_BUTTON_DONE = 4,
};

struct DressUpStudio;

struct StudioButtons {
    u32 frames[DRESS_UP_BUTTONS]; // the animation frame each shows
    s32 x[DRESS_UP_BUTTONS];
    s32 y[DRESS_UP_BUTTONS];
    s32 labelOffsetY;
    u32 labelPalette;
    s32 doneEnabled;
    TouchButtons *touch;
    TouchShape rects[DRESS_UP_BUTTONS];
    DressUpStudio *studio;
    u32 lastSound;
};

struct DressUpStudio {
    DressUpArgs *args;
    ClipGraphics graphics;
    DressUpInventory inventory;
    DressUpNodePool *nodes;
    ClipObjectPool *clips;
    DressUpCase dressUpCase;
    DressUpStage stage;
    BgPanelAnimation backdropAnimation;
    DressUpController controller;
    BgPanel leftPanel;
    StudioButtons buttons;
    DressUpTopScreen top;
    s32 mode;
    s32 transitionDone;
    TouchSubWindow *question;
    Window *messageWindow;
    s32 save;
    const Options *options;
    u8 printer;
    s32 questionShown; // 0 none, 1 first, 2 second
    struct SysTask *vblankTask;
    struct SysTask *transition;
    u32 mainState; // the main step's state, as the step left it
    struct DressUpSprites *sprites; // null without the sprites' members
    // The contest studio's.
    s32 limit;
    u32 rank;
    u32 contestMode;
    u32 category;
    u32 theme;
    struct ContestDressUpLink *link;
    struct ContestDressUpArgs *contestArgs;
    DressUpArgs studioArgs; // a copy of the arguments; args points here
};

// How the studio and the contest studio differ in their making.
struct DressUpStudioSetup {
    s32 limit;
    bool contest; // the contest's insets, the creature on the floor and fixed
    u32 topFlags;
    struct ContestDressUpLink *link; // with the timer
    u32 framesPerSecond;
    u32 titleEntry; // with the title
};

// The record on heap 13 with everything made (heaps 13 and 14 created),
// keeping a copy of the arguments;
// null, nothing left, without arguments or room. Delete frees it all.
DressUpStudio *DressUpStudio_New(Process *process, DressUpArgs *args, const DressUpStudioSetup &setup);
void DressUpStudio_Delete(Process *process, DressUpStudio *studio);

extern const ProcessTemplate DressUpStudio_ProcessTemplate;
// The running studio, for tests and the debug view; null when none runs.
DressUpStudio *DressUpStudio_GetRunning();

// dress_up_buttons.cpp
void StudioButtons_Create(StudioButtons *buttons, DressUpStudio *studio);
void StudioButtons_Free(StudioButtons *buttons);
void StudioButtons_Update(StudioButtons *buttons);
void StudioButtons_Move(StudioButtons *buttons, s32 dx, s32 dy);
void StudioButtons_ShowDressingFrames(StudioButtons *buttons);

// dress_up_sprites.cpp: the buttons', markers' and clock's sprites.
struct DressUpSprites *DressUpSprites_New(const DressUpStudio *studio);
void DressUpSprites_Update(struct DressUpSprites *sprites, const DressUpStudio *studio);
void DressUpSprites_Transfer(struct DressUpSprites *sprites);
void DressUpSprites_Free(struct DressUpSprites *sprites);
void DressUpSprites_SetVisible(struct DressUpSprites *sprites, bool visible);
// A clock digit's affine mode (0 without it).
u8 DressUpSprites_GetDigitAffineMode(const struct DressUpSprites *sprites, u32 n);

// dress_up_transitions.cpp
void DressUpStudio_StartConfirm(DressUpStudio *studio);
void DressUpStudio_StartBack(DressUpStudio *studio);
void DressUpStudio_ShowFirstQuestion(DressUpStudio *studio);
void DressUpStudio_ShowSecondQuestion(DressUpStudio *studio);
// 0 pending, 1 yes, 2 no.
u32 DressUpStudio_ProcessQuestion(DressUpStudio *studio);
void DressUpStudio_RemoveQuestion(DressUpStudio *studio);
void DressUpStudio_DrawLeftPanel(DressUpStudio *studio, u32 variant);
void DressUpStudio_StopTransition(DressUpStudio *studio);
// Priorities 1, 0, 2, 3, the case's layer at its dressing scroll, the bar
// in variant 0, the buttons' dressing frames, left panel variant 0.
void DressUpStudio_ShowDressingLayout(DressUpStudio *studio);
