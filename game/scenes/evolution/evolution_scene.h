#pragma once
// The evolution scene: one creature turns into its evolved kind on screen.
// The old and new pictures swap in a flicker that speeds up inside a
// letterbox while particles burst and the screen flashes white; the kind,
// ability, stats and (without a nickname) name change, the index, records
// and watch log note it, and every move the new kind learns at the
// creature's level is offered, a full move list choosing the move to
// forget on the summary screen run as a sub-process on the scene's heap.
// With flags bit 0, B stops the evolution during the flicker and nothing
// of the creature changes. The scene is no application: EvolutionScene_New
// starts a task on the main task list; the caller polls
// EvolutionScene_IsDone once a frame and then calls EvolutionScene_Free.
//
// Flags by caller: 0 an item used in the field, 1 a level gained in the
// field (B may stop it), 3 the end of a battle, 4 the trades (no party).
//
// Bounds: a target kind of 0 or above 493, a null creature or a heap
// without room for the record give null: no scene, the caller goes on as
// after a finished one. A method outside the known ones does nothing after
// the evolution; methods 13 and 14 add the extra creature only with a
// party of at most five and one item 4 in the bag. Without room for the
// particles (0x8000 bytes or less free) the evolution goes on without
// them. Missing graphics or texts are logged and left out; the scene still
// runs to its end.
//
// Sources: evolution_scene.cpp (the record, construction, the state
// machine, the after-evolution step), evolution_scene_graphics.cpp (layers,
// VRAM, blending, letterbox, pictures, particles, V-blank),
// evolution_scene_internal.h.
#include "zul/types.h"

struct ArchiveHandle;
struct Bag;
struct BgConfig;
struct ChoiceMenu;
struct CreatureRecord;
struct CreatureSprite;
struct CreatureSpriteAnimPlayer;
struct CreatureSpriteManager;
struct EvolutionParticles;
struct GameRecords;
struct IndexProgress;
struct MessageLoader;
struct Options;
struct PaletteBlink;
struct PaletteData;
struct Party;
struct Process;
struct Render3DState;
struct String;
struct StringTemplate;
struct SummaryScreenArgs;
struct SysTask;
struct WatchSaveData;
struct Window;

inline constexpr u32 EVOLUTION_SCENE_FLAG_MAY_STOP = 1u << 0;
inline constexpr u32 EVOLUTION_SCENE_FLAG_TWO_INTRO_MESSAGES = 1u << 1;
inline constexpr u32 EVOLUTION_SCENE_FLAGS_ITEM = 0;
inline constexpr u32 EVOLUTION_SCENE_FLAGS_LEVEL = 1;
inline constexpr u32 EVOLUTION_SCENE_FLAGS_BATTLE = 3;
inline constexpr u32 EVOLUTION_SCENE_FLAGS_TRADE = 4;

inline constexpr u32 EVOLUTION_SCENE_MESSAGE_BANK = 368;
inline constexpr u32 EVOLUTION_SCENE_MUSIC = 1141;
inline constexpr u32 EVOLUTION_SCENE_LAST_KIND = 493;
inline constexpr u32 EVOLUTION_SCENE_TEXT_LENGTH = 320;
// Kind and item of the extra creature of methods 13 and 14.
inline constexpr u32 EVOLUTION_SCENE_EXTRA_KIND = 292;
inline constexpr u32 EVOLUTION_SCENE_EXTRA_ITEM = 4;

enum EvolutionSceneState : u8 {
    EVOLUTION_STATE_INTRO_WAIT = 0,
    EVOLUTION_STATE_LETTERBOX = 7,
    EVOLUTION_STATE_FLICKER = 8,
    EVOLUTION_STATE_OPEN = 9,
    EVOLUTION_STATE_CHANGE = 11,
    EVOLUTION_STATE_LEARN = 13,
    EVOLUTION_STATE_SUMMARY = 23,
    EVOLUTION_STATE_END = 40,
    EVOLUTION_STATE_STOPPED = 41,
    EVOLUTION_STATE_LAST = 45,
};

// Window 0's bounds.
struct EvolutionLetterbox {
    u8 left;
    u8 top;
    u8 right;
    u8 bottom;
};

struct EvolutionScene {
    BgConfig *bgConfig;
    Window *window;
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    String *text;
    PaletteData *paletteData;
    CreatureSpriteManager *pictures;
    CreatureSprite *oldPicture;
    CreatureSprite *newPicture;
    Party *party;
    CreatureRecord *creature;
    const Options *options;
    EvolutionParticles *particles;
    Render3DState *render3d;
    Process *summary;
    SummaryScreenArgs *summaryArgs;
    ChoiceMenu *yesNo;
    CreatureSpriteAnimPlayer *animPlayer;
    IndexProgress *indexProgress;
    Bag *bag;
    GameRecords *records;
    WatchSaveData *watchData;
    PaletteBlink *arrowBlink;
    u32 heapId;
    u16 oldKind;
    u16 newKind;
    u8 state;
    u8 printer;
    u8 counter;
    u8 done;
    u32 learnsetPosition;
    u16 moveToLearn;
    u8 slotToForget;
    u8 flicker;
    u8 flickerStep;
    EvolutionLetterbox letterbox;
    s32 method;
    u32 flags;
    ArchiveHandle *spriteData;
    u8 cryDelays[2];
    u8 form;
    SysTask *task;
    u32 textureKey;  // the VRAM kept for the particles
    u32 paletteKey;
    u16 lastEntry;   // of bank 368, the last one printed
};

// Null for a target kind of 0 or above 493, a null creature or a full heap.
EvolutionScene *EvolutionScene_New(Party *party, CreatureRecord *creature, u32 newKind, const Options *options,
    u32 contestPages, IndexProgress *indexProgress, Bag *bag, GameRecords *records, WatchSaveData *watchData,
    s32 method, u32 flags, u32 heapId);
bool EvolutionScene_IsDone(const EvolutionScene *scene);
// Null is ignored.
void EvolutionScene_Free(EvolutionScene *scene);
// Entry of bank 368 formatted with the template into the message window,
// at the player's text speed; the printer's id.
u8 EvolutionScene_Print(EvolutionScene *scene, u32 entry);
