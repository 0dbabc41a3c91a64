#pragma once
// The room on screen and the engine's talk. A scene is made for a row of
// the scene table on its own heap 94: the room's map on main BG3 (and a
// second layer on BG2), as 256-colour extended affine layers in mode 5 or
// 16-colour text layers scrolled by the grid world's map view in mode 0;
// main BG1 the text layer of the message window and menus (frames at
// tiles 985 and 994, font palettes on lines 13 and 14); the lower
// screen's picture on sub BG0 (archive 150 members 125, 126, 171); and
// up to 32 actors standing and walking on a 16 x 16 grid, drawn as grid
// world sprites, the camera following actor record 31. Actors live in the
// application's 32 records and 24 graphics slots, which outlive the scene:
// the application saves them before a child and the new scene adds them
// again. Command lists ({code, count} pairs ended by 0xFD13) walk, turn,
// wait, show and hide an actor, one task each.
//
// Missing or short members are logged and the room shows what it could
// load; a 33rd actor, a 25th graphics id, an unknown actor id and list
// codes above 40 change nothing, logged. Teardown ends every running list
// first. Without heap 94 there is no scene (null) and the room runs
// without one. One message window (layer 1 at (2, 19), 27 x 4 tiles) and one
// script menu at a time: a one-column choice menu or a list of 8 rows
// shown, at most 28 items (a 29th is dropped, logged), writing the chosen
// value, 0xFFFE on cancel, into its result variable; 0xEEDD written into
// it closes the menu without a result.
//
// Sources: facility_scene.cpp, facility_actors.cpp, facility_message.cpp,
// facility_menu.cpp, facility_extra_objects.cpp, facility_particles.cpp,
// facility_screen_effects.cpp, facility_scene_backdrops.cpp,
// facility_pictures.cpp, facility_scene_icons.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct CreatureRecord;
struct FacilityBlinker;
struct FacilitySceneBgAnim;
struct PaletteData;
struct SpriteHandle;
struct FacilitySystem;
struct GridObject;
struct GridSprite;
struct FacilityCommandList;
struct FacilityMenu;
struct FacilityParticles;
struct FacilityScene;
struct FacilityScriptEngine;
struct FacilityScriptThread;
struct MessageLoader;
struct String;
struct StringTemplate;

inline constexpr u32 FACILITY_SCENE_HEAP = 94;
inline constexpr u32 FACILITY_SCENE_HEAP_SIZE = 0x90000;
inline constexpr u8 FACILITY_TEXT_LAYER = 1;
inline constexpr u32 FACILITY_MENU_ITEMS = 28;
inline constexpr u16 FACILITY_NO_DESCRIPTION = 255;
inline constexpr u16 FACILITY_LIST_HEADER_VALUE = 250;

inline constexpr u32 FACILITY_ACTOR_COUNT = 32;
inline constexpr u32 FACILITY_GRAPHICS_SLOTS = 24;
inline constexpr u32 FACILITY_PLAYER_RECORD = 31;
inline constexpr u16 FACILITY_NO_ACTOR = 0xFFFF;
inline constexpr u16 FACILITY_NO_GRAPHICS = 0xFFFF;
inline constexpr u32 FACILITY_LOWER_TILES = 125;
inline constexpr u32 FACILITY_LOWER_TILEMAP = 126;
inline constexpr u32 FACILITY_LOWER_PALETTE = 171;
inline constexpr u32 FACILITY_GRAPHICS_ARCHIVE = 150;
inline constexpr u32 FACILITY_OBJECT_ARCHIVE = 151;
inline constexpr u32 FACILITY_EXTRA_OBJECTS = 8;
inline constexpr u16 FACILITY_NO_KIND = 0xFFFF;
inline constexpr u32 FACILITY_PARTICLE_ARCHIVE = 157;
inline constexpr u32 FACILITY_PARTICLE_SLOTS = 8;
inline constexpr u32 FACILITY_PICTURE_FIRST_ID = 50000;
inline constexpr u32 FACILITY_PICTURE_SLOTS = 4;
inline constexpr u32 FACILITY_SCENE_ICON_SLOTS = 8;

// An extra object as the application keeps it across a child: bits 0-12
// the animation frame, 13 animating, 14 visible, 15 present.
struct FacilityExtraObjectSave {
    s16 x;
    s16 y;
    u8 kind;
    u8 sequence;
    u16 bits;
};
static_assert(sizeof(FacilityExtraObjectSave) == 8);

struct FacilityExtraObjectKeep {
    u16 kinds[FACILITY_EXTRA_OBJECTS]; // loaded kinds, FACILITY_NO_KIND for none
    FacilityExtraObjectSave objects[FACILITY_EXTRA_OBJECTS];
};

// The record an actor is added from (kept across children).
struct FacilityActorDesc {
    u16 graphicsId;
    u16 motion; // the grid world status it starts in
    u16 actorId;
    s16 x;
    s16 y;
    u8 direction;
    u8 visible;
    u8 extra;
};

struct FacilityActorRecord {
    GridObject *object;
    GridSprite *sprite;
    FacilityActorDesc desc;
    u8 program[16]; // kind, step, then 16-bit words
    FacilityCommandList *commandList;
};

struct FacilityActorGraphics {
    u16 id;
    u16 parameter; // the grid world kind it loads in
};

// Empties the application's actor records and graphics slots (a new room).
void FacilitySystem_ClearActors(FacilitySystem *system);

// Null when the scene id is unknown or heap 94 cannot be made.
FacilityScene *FacilityScene_New(FacilitySystem *system);
void FacilityScene_Free(FacilityScene *scene);
BgConfig *FacilityScene_GetBgConfig(FacilityScene *scene);
// The palettes the scene transfers each frame (main OBJ: lines 0-13).
PaletteData *FacilityScene_GetPaletteData(FacilityScene *scene);
void FacilityScene_SaveState(FacilityScene *scene);
void FacilityScene_RestoreState(FacilityScene *scene);
u32 FacilityScene_GetSceneId(const FacilityScene *scene);
// Camera: left x and top y in pixels.
void FacilityScene_GetCamera(const FacilityScene *scene, s16 *x, s16 *y);
void FacilityScene_SetCamera(FacilityScene *scene, s16 x, s16 y);
// One frame of the scene's tasks without the main task list (tests and
// benchmarks): grid update, command lists, dispatch, display.
void FacilityScene_RunTasks(FacilityScene *scene);

// The player's look: 97 for a player of gender 1, else 0.
u16 FacilityScene_GetPlayerGraphics(const FacilitySystem *system);
void FacilityScene_LoadActorGraphics(FacilityScene *scene, const FacilityActorGraphics *graphics);
void FacilityScene_UnloadActorGraphics(FacilityScene *scene, u16 graphicsId);
// Record index -1: the first free record. Null (nothing added) when every
// record is taken or the index is out of range.
GridObject *FacilityScene_AddActor(FacilityScene *scene, const FacilityActorDesc *desc, s32 recordIndex);
void FacilityScene_RemoveActor(FacilityScene *scene, GridObject *object);
// False when no record holds the id.
bool FacilityScene_FindActor(FacilityScene *scene, u16 actorId, GridObject **object, GridSprite **sprite);
FacilityActorRecord *FacilityScene_FindActorRecord(FacilitySystem *system, u16 actorId);
void FacilityScene_SetActorProgram(FacilitySystem *system, u16 actorId, u8 kind, const s16 *words, u32 count);
// Each actor on screen without a command list runs its program: kind 1
// looks around (words: initial direction 0-3, turn order, initial wait),
// turning across and back with waits of 30, 30 and 45 frames; a program
// that reports 1 (a bad direction, an unknown kind) is cleared.
void FacilityScene_RunActorPrograms(FacilitySystem *system);
void FacilityActor_RunProgram(FacilitySystem *system, FacilityActorRecord *record);
s32 FacilityActor_LookAround(FacilitySystem *system, FacilityActorRecord *record);
// Starts the actor's command list (words = {code, count} pairs, at most
// count words read); false when the actor is missing, already runs one
// or has an id above 255 (queued commands carry a byte).
// The engine's running-list count goes up until the list ends.
bool FacilityScene_StartCommandList(FacilitySystem *system, u16 actorId, const u16 *words, u32 wordCount);
// The grid world's parts, for the room commands and tests.
GridSprite *FacilityScene_GetActorSprite(FacilityScene *scene, u32 record);
u32 FacilityScene_CountActors(const FacilityScene *scene);

// Extra objects: slots 0-7, kinds 0-3 of archive 151. Slots above 7,
// kinds above 3, a used or empty slot in the wrong call and a ninth loaded
// kind change nothing (a failed check, logged); a kind whose members are
// missing or do not load is not loaded, and objects of a kind not loaded
// are not made, logged; unloading a kind removes its objects first. Only
// extra objects come back after a child: the
// scene saves them into the application's keep-alive block and the next
// scene rebuilds them, animating from the frame they had.
void FacilityScene_ClearExtraObjectKeep(FacilityExtraObjectKeep *keep);
bool FacilityScene_LoadExtraObjectKind(FacilityScene *scene, ArchiveHandle *archive, u32 kind);
bool FacilityScene_RegisterExtraObjectKind(FacilityScene *scene, u32 kind);
void FacilityScene_UnloadExtraObjectKind(FacilityScene *scene, u32 kind);
void FacilityScene_ForgetExtraObjectKind(FacilityScene *scene, u32 kind);
bool FacilityScene_IsExtraObjectKindLoaded(const FacilityScene *scene, u32 kind);
SpriteHandle *FacilityScene_AddExtraObject(FacilityScene *scene, u32 slot, u32 kind);
void FacilityScene_RemoveExtraObject(FacilityScene *scene, u32 slot);
SpriteHandle *FacilityScene_GetExtraObject(FacilityScene *scene, u32 slot);
void FacilityScene_SetExtraObjectAnimating(FacilityScene *scene, u32 slot, bool on);
bool FacilityScene_IsExtraObjectAnimating(const FacilityScene *scene, u32 slot);
void FacilityScene_SaveExtraObjects(FacilityScene *scene);
void FacilityScene_RestoreExtraObjects(FacilityScene *scene);

// Creature pictures: ids 50000-50003, each a party creature's front
// picture on archive 27's 80 x 80 frame (members 111-114) under its id,
// its 16 colours blended toward the colour by fraction / 16. An id outside
// the range or already shown, no creature, and missing or short members
// make nothing (logged). Pictures do not come back after a child; the
// scene's teardown frees them.
SpriteHandle *FacilityScene_ShowCreaturePicture(FacilityScene *scene, const CreatureRecord *creature, u32 heapId,
    u32 id, s16 x, s16 y, u32 listPriority, u32 bgPriority, u32 fraction, u16 colour);
void FacilityScene_HideCreaturePicture(FacilityScene *scene, u32 id);
SpriteHandle *FacilityScene_GetCreaturePicture(FacilityScene *scene, u32 id);

// Creature icons (archive 19: the shared palette of three lines, cells 4
// and animations 3 under 2000, a creature's icon characters under 2000 +
// slot) and held-item markers (archive 20: palette 21, cells 19 and
// animations 18 under 2001, characters 20 under 2009), each in one of 8
// slots. Adding before the graphics are loaded, a slot above 7 (a failed
// check), no creature or missing members make nothing (logged); a slot
// taken again gets the new sprite. Unloading the graphics removes their
// sprites; the scene's teardown takes away whatever is left. Neither
// comes back after a child: the scripts add them again.
bool FacilityScene_LoadCreatureIconResources(FacilityScene *scene);
bool FacilityScene_HasCreatureIconResources(const FacilityScene *scene);
bool FacilityScene_HasItemMarkerResources(const FacilityScene *scene);
void FacilityScene_UnloadCreatureIconResources(FacilityScene *scene);
SpriteHandle *FacilityScene_AddCreatureIcon(FacilityScene *scene, const CreatureRecord *creature, u32 slot, s16 x,
    s16 y);
void FacilityScene_RemoveCreatureIcon(FacilityScene *scene, u32 slot);
SpriteHandle *FacilityScene_GetCreatureIcon(FacilityScene *scene, u32 slot);
bool FacilityScene_LoadItemMarkerResources(FacilityScene *scene);
void FacilityScene_UnloadItemMarkerResources(FacilityScene *scene);
SpriteHandle *FacilityScene_AddItemMarker(FacilityScene *scene, u32 slot, s16 x, s16 y);
void FacilityScene_RemoveItemMarker(FacilityScene *scene, u32 slot);
SpriteHandle *FacilityScene_GetItemMarker(FacilityScene *scene, u32 slot);

// Particle systems: slots 0-7 on the 3D layer, each with a work buffer
// from the manager's heap and its own camera (orthographic when the
// projection is non-zero). A slot in the wrong state, a missing member of
// archive 157 or a file the system refuses loads nothing (logged).
FacilityParticles *FacilityParticles_New(u32 heapId);
void FacilityParticles_Free(FacilityParticles *particles);
bool FacilityParticles_Load(FacilityParticles *particles, u32 slot, u32 member, u32 projection);
void FacilityParticles_Unload(FacilityParticles *particles, u32 slot);
bool FacilityParticles_Emit(FacilityParticles *particles, u32 slot, u32 emitter);
// As above, the callback run on the emitter while it is made.
struct ParticleEmitter;
bool FacilityParticles_EmitWithCallback(
    FacilityParticles *particles, u32 slot, u32 emitter, void (*callback)(ParticleEmitter *emitter));
// True when no loaded system has a live emitter (and with none loaded).
bool FacilityParticles_AllDone(const FacilityParticles *particles);
bool FacilityParticles_Exist(const FacilityParticles *particles);
FacilityParticles *FacilityScene_GetParticles(FacilityScene *scene);

// The shake: both offsets negated every period + 1 frames, flips times,
// then 0 after (flips + 1) x (period + 1) frames; it moves the map and
// sprites of scenes that scroll directly (flag A = 1) only. The window
// effect: after delay frames, mode 1 shows window 0 (sprites hidden
// inside the rectangle), any other mode turns the windows off. A second
// one started while one runs replaces it (a failed check).
void FacilityScene_StartShake(FacilityScene *scene, s16 x, s16 y, u8 period, u8 flips);
bool FacilityScene_IsShaking(const FacilityScene *scene);
void FacilityScene_StartWindowEffect(FacilityScene *scene, u8 left, u8 top, u8 right, u8 bottom, s16 delay,
    u8 mode);
bool FacilityScene_IsWindowEffectRunning(const FacilityScene *scene);

// Scene 10's background: BG3 alternates two tile frames (archive 150
// members 14/15 and tilemaps 20/21, each copied at most into its 64 KiB or
// 4 KiB buffer) every 13th frame, and palette 6 cycles through the three
// saved palettes 5-7 every 9th frame. Scene 14's blinker swaps a 2 x 2
// patch at tile (14, 2) of BG3 every third frame. The scenes' create and
// destroy hooks own them.
FacilitySceneBgAnim *FacilitySceneBgAnim_Create(BgConfig *config, PaletteData *palette);
void FacilitySceneBgAnim_Free(FacilitySceneBgAnim *anim);
// One frame of both tasks without the task list (benchmarks).
void FacilityScene_RunBgAnimFrame(FacilitySceneBgAnim *anim);
FacilityBlinker *FacilityScene_NewBlinker(BgConfig *config);
void FacilityScene_FreeBlinker(FacilityBlinker *blinker);

// Messages.
struct FacilityMessageParams {
    u8 speed;
    u8 autoAdvance;
    u8 font;
};
// Prints entry n of the loader; null params: the saved text speed, font 1.
// False (nothing printed) without a scene.
bool FacilityMessage_Print(FacilityScriptEngine *engine, const MessageLoader *loader, u32 entry, bool canSpeedUp,
    const FacilityMessageParams *params);
bool FacilityMessage_OpenWindow(FacilityScriptEngine *engine);
void FacilityMessage_CloseWindow(FacilityScriptEngine *engine);
s32 FacilityMessage_IsPrinterDone(FacilityScriptThread *thread);
u32 FacilityMessage_GetFrameDelay(u32 textSpeedOption);
// The engine's window, yes/no and wait icon go (the scene is going away).
void FacilityMessage_Release(FacilityScriptEngine *engine);

// How a facility trainer speaks (part of the trainer records): kind -1 is
// an entry of a message bank, kinds 0-4 a sentence of that kind.
struct FacilityTrainerText {
    s16 kind;
    s16 entry; // or the sentence's template
    s16 words[2];
};
static_assert(sizeof(FacilityTrainerText) == 8);
inline constexpr u32 FACILITY_TRAINER_BANK = 614;

// The sentence's text into destination; an invalid sentence gives an
// empty text.
void FacilityMessage_BuildSentence(String *destination, u32 kind, u32 templateId, u16 word0, u16 word1);
// Speed-up byte 0xFF prints at once.
bool FacilityMessage_PrintSentence(FacilityScriptEngine *engine, u32 speed, u32 kind, u32 templateId, u16 word0,
    u16 word1, u8 speedUp);
// Prints the record (an entry of bank 614 or the given bank, or its
// sentence at the saved speed) and makes the thread wait for the printer;
// the calling command returns 1.
s32 FacilityMessage_PrintTrainerText(FacilityScriptThread *thread, const FacilityTrainerText *record);
s32 FacilityMessage_PrintTrainerTextFromBank(FacilityScriptThread *thread, const FacilityTrainerText *record,
    u32 bank);

// Menus. New: null when the record or the bank cannot be had; the result
// variable is 0, then 0xEEEE.
FacilityMenu *FacilityMenu_New(FacilityScriptEngine *engine, FacilityScriptThread *owner, u8 x, u8 y, u8 cursor,
    u8 canCancel, u16 *result, StringTemplate *stringTemplate, const MessageLoader *loader, bool list);
void FacilityMenu_AddChoice(FacilityMenu *menu, u16 entry, u16 description, u16 value);
void FacilityMenu_AddListItem(FacilityMenu *menu, u16 entry, u16 description, u16 value);
void FacilityMenu_Start(FacilityMenu *menu);
void FacilityMenu_SetAlignRight(FacilityMenu *menu, u8 flag);
void FacilityMenu_SetAlignBottom(FacilityMenu *menu, u8 flag);
// A running list: 0xFFFE and closed without a sound. Null: nothing.
void FacilityMenu_Cancel(FacilityMenu *menu);
// Its thread ended with it open: closed, the result left as it was.
void FacilityMenu_CloseUnwritten(FacilityMenu *menu);
// Every menu of the thread (null: of the engine), closed unwritten.
void FacilityMenu_CloseOwnedBy(const FacilityScriptEngine *engine, const FacilityScriptThread *thread);
FacilityScriptThread *FacilityMenu_GetThread(const FacilityMenu *menu);
u32 FacilityMenu_GetItemCount(const FacilityMenu *menu);
// The shown window's place and size in tiles; false before it is shown.
bool FacilityMenu_GetWindowRect(const FacilityMenu *menu, u8 *x, u8 *y, u8 *width, u8 *height);
u32 FacilityMenu_CountOpen();
