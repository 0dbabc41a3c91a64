#pragma once
// The move-animation system: one per battle (or contest) plays one
// animation at a time, a script of 32-bit little-endian words loaded from
// archive 8 (moves) or 63 (special effects) and run by a per-frame opcode
// loop. The system keeps the member's size, and every operand, list and
// branch is read within it: a read past the end, an opcode without a
// handler (85 and above, the reserved ones), a full call or loop stack and
// a branch outside the script end the script with the end opcode's
// clean-up, and each fault is counted in the fault log. Effect and sound
// tasks are counted so that the script can wait for them; MoveAnim_Delete
// ends the tasks still live first.
//
// Sources: move_anim.cpp (the system, its accessors and task counts),
// move_anim_script.cpp (the opcode table and the control-flow opcodes),
// move_anim_sound.cpp (sound opcodes and sound tasks),
// move_anim_effect_tasks.cpp (opcodes 45 and 78, the effect tables),
// move_anim_sprites.cpp (the sprite opcodes 56-61, 73-77, 79-83),
// move_anim_backgrounds.cpp (blend and background-change opcodes).
#include "game/graphics/sprites/sprite_system.h"
#include "zul/types.h"

struct BgConfig;
struct CreatureSprite;
struct PaletteData;
struct SysTask;

inline constexpr u32 MOVE_ANIM_BATTLERS = 4;
inline constexpr u32 MOVE_ANIM_ARGS = 10;
inline constexpr u32 MOVE_ANIM_STACK = 3;
inline constexpr u32 MOVE_ANIM_SPRITE_MANAGERS = 4;
inline constexpr u32 MOVE_ANIM_SCRIPT_SPRITES = 10;
inline constexpr u32 MOVE_ANIM_OWN_SPRITES = 5;
inline constexpr u32 MOVE_ANIM_PARTICLE_SLOTS = 16;
inline constexpr u32 MOVE_ANIM_EMITTER_SLOTS = 20;
inline constexpr u32 MOVE_ANIM_TASK_PRIORITY = 1100;
inline constexpr u32 MOVE_ANIM_MOVE_ARCHIVE = 8;
inline constexpr u32 MOVE_ANIM_EFFECT_ARCHIVE = 63;
// A battler type that names no battler: no table is read for it.
inline constexpr u8 MOVE_ANIM_TYPE_ABSENT = 255;

enum MoveAnimTaskKind : u32 {
    MOVE_ANIM_TASK_EFFECT = 1,
    MOVE_ANIM_TASK_SOUND = 2,
};

enum MoveAnimMode : u32 {
    MOVE_ANIM_MODE_BATTLE = 0,
    MOVE_ANIM_MODE_CONTEST = 1,
};

// The picture record the battle keeps of each battler.
struct BattleCreaturePicture {
    u8 *tiles; // 3,200 bytes
    s32 member; // the palette's archive
    s32 paletteMember;
    s32 heightOffset;
};

// What the caller knows of the move or effect being shown.
struct MoveAnimParams {
    u8 command;
    u8 flag;
    u16 moveId;
    s32 hpChange;
    u16 movePower;
    u16 variant;
    u16 attackerDetail;
    u16 flagHalf; // bit 0 the attacker's shield, bit 1 transformed (the cry flag)
    u32 conditionWord;
    u16 attacker;
    u16 defender;
    u16 species[MOVE_ANIM_BATTLERS];
    u8 gender[MOVE_ANIM_BATTLERS];
    u8 shiny[MOVE_ANIM_BATTLERS];
    u8 form[MOVE_ANIM_BATTLERS];
    u32 personality[MOVE_ANIM_BATTLERS];
    u32 statusWord[MOVE_ANIM_BATTLERS];
    u32 effectFlag; // nonzero: a special effect from archive 63
    u32 effectId;
    u32 background;
};
// The battle's wire layout.
static_assert(sizeof(MoveAnimParams) == 88);

// The graphics the animation may draw with and where its script lies.
struct MoveAnimEnvironment {
    SpriteSystem *spriteSystem;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    BattleCreaturePicture *pictures[MOVE_ANIM_BATTLERS];
    u8 battlerTypes[MOVE_ANIM_BATTLERS]; // 255: no such battler
    CreatureSprite *creatureSprites[MOVE_ANIM_BATTLERS];
    u32 battleType;
    u16 species[MOVE_ANIM_BATTLERS];
    u8 gender[MOVE_ANIM_BATTLERS];
    u8 shiny[MOVE_ANIM_BATTLERS];
    u8 form[MOVE_ANIM_BATTLERS];
    u32 personality[MOVE_ANIM_BATTLERS];
    u32 statusWord[MOVE_ANIM_BATTLERS];
    u32 archive; // of the script: 8 a move, 63 an effect
    // Archive, characters, palette, tilemap, destination colour, palettes.
    u32 restoreBackground[6];
    const void *recordedCry;
    const u8 *backgroundTiles;
    const u8 *backgroundPalette; // 512 bytes
};

struct MoveAnimLiveTask {
    SysTask *task;
    void *data; // a heap block the task frees at its end, or null
    u32 kind;
    void (*release)(void *data); // frees the block and what it holds; null: the block alone
};
inline constexpr u32 MOVE_ANIM_LIVE_TASKS = 160;

// The battle situation the system owns for the running animation.
struct MoveAnimContext {
    u8 command;
    u8 flag;
    u16 moveId;
    s32 hpChange;
    u16 movePower;
    u16 variant;
    u16 attackerDetail;
    u32 conditionWord;
    u32 background;
    u16 attacker;
    u16 defender;
    u32 currentParticleSlot;
    void *particleSystems[MOVE_ANIM_PARTICLE_SLOTS];
    void *emitters[MOVE_ANIM_EMITTER_SLOTS];
    SpriteSystem *spriteSystem;
    BattleCreaturePicture *pictures[MOVE_ANIM_BATTLERS];
    u8 battlerTypes[MOVE_ANIM_BATTLERS];
    CreatureSprite *creatureSprites[MOVE_ANIM_BATTLERS];
    u32 battleType;
    u16 species[MOVE_ANIM_BATTLERS];
    u8 gender[MOVE_ANIM_BATTLERS];
    u8 shiny[MOVE_ANIM_BATTLERS];
    u8 form[MOVE_ANIM_BATTLERS];
    u32 personality[MOVE_ANIM_BATTLERS];
    u32 statusWord[MOVE_ANIM_BATTLERS];
    const void *recordedCry;
    const void *bgCharacters;
    const void *bgPalette;
    u32 cryFlag;
    // Every counted task still live, which a delete ends.
    MoveAnimLiveTask liveTasks[MOVE_ANIM_LIVE_TASKS];
};

struct MoveAnimLoop {
    u32 start; // word index
    u8 done;
    u8 count;
    s32 active;
};

// Opcode 82's record: the task that draws the own sprites while active.
struct MoveAnimSpriteUpdate {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *sprite;
    u32 active;
};
inline constexpr u32 MOVE_ANIM_UPDATE_SLOTS = 2;
struct MoveAnimSpriteFollow;
struct MoveAnimBgEffect;
struct MoveAnimPictureBgFollow;

struct MoveAnimSystem;
using MoveAnimFrameStep = void (*)(MoveAnimSystem *system);

struct MoveAnimSystem {
    u32 heapId;
    u32 scriptArchive;
    u32 mode;
    s32 valid;
    s32 running;
    u32 *script;
    u32 scriptWords; // the member's size in words: every read stays below it
    u32 position;    // word index of the word about to be read
    u32 callStack[MOVE_ANIM_STACK];
    u8 callUsed[MOVE_ANIM_STACK];
    MoveAnimLoop loops[MOVE_ANIM_STACK];
    u8 particleOrtho[MOVE_ANIM_PARTICLE_SLOTS];
    u8 particleFlip[MOVE_ANIM_PARTICLE_SLOTS];
    u8 waitCounter;
    u16 effectTasks;
    u16 soundTasks;
    u32 args[MOVE_ANIM_ARGS];
    MoveAnimFrameStep frameStep;
    MoveAnimContext *context;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    SpriteManager *spriteManagers[MOVE_ANIM_SPRITE_MANAGERS];
    SpriteHandle *sprites[MOVE_ANIM_SCRIPT_SPRITES];
    u8 spriteManagerSlots[MOVE_ANIM_SCRIPT_SPRITES]; // the manager slot each script sprite is in
    SpriteHandleTemplate lastTemplate;
    SpriteManager *ownSpriteManager;
    SpriteHandle *ownSprites[MOVE_ANIM_OWN_SPRITES];
    u32 ownSpritePresent[MOVE_ANIM_OWN_SPRITES];
    MoveAnimSpriteFollow *follows[MOVE_ANIM_OWN_SPRITES];
    MoveAnimSpriteUpdate updateSlots[MOVE_ANIM_UPDATE_SLOTS];
    u8 bgChangeBusy; // 0 idle, 1 a background change runs, 2 its new picture is in place
    MoveAnimBgEffect *bgEffect; // the scroll or wave the last change started, or null
    MoveAnimPictureBgFollow *pictureBgFollow; // opcode 31's, or null
    u8 soundWaitFrames;
    u8 endStarted;
    u32 restoreBackground[6];
    u32 bgFadeMask;
    u8 savedPriorities[4];
    u8 fault; // set by a bounded read or a handler; the loop ends the script
};

// Faults a script can have; each is counted and the last opcode kept.
enum MoveAnimFault : u32 {
    MOVE_ANIM_FAULT_READ_PAST_END,
    MOVE_ANIM_FAULT_NO_HANDLER,     // 85 and above, reserved opcodes
    MOVE_ANIM_FAULT_NOT_BUILT,      // kept for the log's layout: every opcode that is not reserved has a handler
    MOVE_ANIM_FAULT_CALL_STACK_FULL,
    MOVE_ANIM_FAULT_LOOP_STACK_FULL,
    MOVE_ANIM_FAULT_TARGET_OUTSIDE,
    MOVE_ANIM_FAULT_BAD_SLOT,       // argument index, slot operand
    MOVE_ANIM_FAULT_BAD_EFFECT,     // effect id above 83, sprite effect above 32
    MOVE_ANIM_FAULT_EFFECT_NOT_BUILT,
    MOVE_ANIM_FAULT_COUNT_TOO_LARGE,
    MOVE_ANIM_FAULT_START_WHILE_RUNNING,
    MOVE_ANIM_FAULT_SPINNING,       // too many opcodes in one frame
    MOVE_ANIM_FAULT_NO_EMITTER,     // no such emitter, callback or type pair
    MOVE_ANIM_FAULT_MISSING_MEMBER, // a graphics member absent or empty: nothing loaded
    MOVE_ANIM_FAULT_KINDS,
};

struct MoveAnimFaultLog {
    u32 counts[MOVE_ANIM_FAULT_KINDS];
    u32 lastOpcode;
    u32 lastValue; // the effect id, index or offending word
};
const MoveAnimFaultLog *MoveAnim_GetFaultLog();
void MoveAnim_ResetFaultLog();
void MoveAnim_LogFault(MoveAnimFault fault, u32 opcode, u32 value);

// Null when the heap has no room.
MoveAnimSystem *MoveAnim_Create(u32 heapId);
// Ends the live effect and sound tasks and frees the script first; 0 when
// the system is not valid.
s32 MoveAnim_Delete(MoveAnimSystem *system);
void MoveAnim_SetMode(MoveAnimSystem *system, u32 mode);
u32 MoveAnim_GetMode(const MoveAnimSystem *system);
u32 MoveAnim_GetHeapId(const MoveAnimSystem *system);
bool MoveAnim_IsValid(const MoveAnimSystem *system);
// 1 when the script was loaded and runs. A start while an animation runs
// first runs the end's clean-up.
s32 MoveAnim_Start(MoveAnimSystem *system, const MoveAnimParams *params, u32 member, const MoveAnimEnvironment *environment);
// The member a start loads for a member and background number.
u32 MoveAnim_ChooseMember(u32 member, u32 background);
s32 MoveAnim_RunFrame(MoveAnimSystem *system);
bool MoveAnim_IsRunning(const MoveAnimSystem *system);
s32 MoveAnim_FreeScript(MoveAnimSystem *system);

// Counted tasks on the main task list. The data is null or a heap block
// the task frees when it ends: a delete frees it for a task still live.
SysTask *MoveAnim_StartTask(u32 kind, MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority);
void MoveAnim_EndTask(u32 kind, MoveAnimSystem *system, SysTask *task);
SysTask *MoveAnim_StartEffectTaskWithPriority(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority);
SysTask *MoveAnim_StartEffectTask(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data);
SysTask *MoveAnim_StartSoundTaskWithPriority(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority);
void MoveAnim_EndEffectTask(MoveAnimSystem *system, SysTask *task);
// A delete that ends the live task hands its block to release instead of
// freeing it: release frees what the record holds (per-line tables, waves,
// fades) and then the block itself.
void MoveAnim_SetTaskRelease(MoveAnimSystem *system, SysTask *task, void (*release)(void *data));
void MoveAnim_EndSoundTask(MoveAnimSystem *system, SysTask *task);
u32 MoveAnim_GetEffectTaskCount(const MoveAnimSystem *system);
u32 MoveAnim_GetSoundTaskCount(const MoveAnimSystem *system);

// Sound tasks: a record from the system's heap, zeroed, that
// MoveAnim_RunSoundTask steps by its behaviour (0 ends at once; 1-3 sweep
// the pan from start to end by step every interval + 1 frames while the
// effect plays; 4 plays the effect at the current pan `repeats` times,
// every interval + 1 frames; 5 plays it once on frame interval + 1) and
// frees when it ends. The record counts as a sound task from its start,
// so one never started holds no wait for sounds.
enum MoveAnimSoundBehaviour : u8 {
    MOVE_ANIM_SOUND_NONE,
    MOVE_ANIM_SOUND_PAN_SWEEP,
    MOVE_ANIM_SOUND_PAN_SWEEP_FIXED,
    MOVE_ANIM_SOUND_PAN_SWEEP_OTHER,
    MOVE_ANIM_SOUND_REPEAT,
    MOVE_ANIM_SOUND_DELAYED,
};
struct MoveAnimSoundTaskData {
    u8 behaviour; // above 5 ends as 0
    u8 interval;  // or the delay
    u8 counter;
    s32 startPan;
    s32 endPan;
    s32 step;
    s32 currentPan;
    u8 repeats;
    u16 id;
    MoveAnimSystem *system;
};
// Null without a system or when the heap has no room.
MoveAnimSoundTaskData *MoveAnim_NewSoundTaskData(MoveAnimSystem *system);
// The task at priority 1100 on the main list; nothing for a null record.
void MoveAnim_StartSoundTaskData(MoveAnimSystem *system, MoveAnimSoundTaskData *data);
void MoveAnim_RunSoundTask(SysTask *task, void *data);

// Accessors for effect tasks.
u32 MoveAnim_GetAttacker(const MoveAnimSystem *system);
u32 MoveAnim_GetDefender(const MoveAnimSystem *system);
s32 MoveAnim_GetParamValue(const MoveAnimSystem *system, u32 number);
// 0 for an index above 9.
u32 MoveAnim_GetArg(const MoveAnimSystem *system, u32 index);
BgConfig *MoveAnim_GetBgConfig(const MoveAnimSystem *system);
PaletteData *MoveAnim_GetPaletteData(const MoveAnimSystem *system);
SpriteSystem *MoveAnim_GetSpriteSystem(const MoveAnimSystem *system);
// Null for an index outside the slots or an empty slot.
SpriteHandle *MoveAnim_GetSprite(const MoveAnimSystem *system, u32 index);
SpriteHandle *MoveAnim_GetOwnSprite(const MoveAnimSystem *system, u32 index);
SpriteManager *MoveAnim_GetOwnSpriteManager(const MoveAnimSystem *system);
SpriteManager *MoveAnim_GetFirstSpriteManager(const MoveAnimSystem *system);
SpriteHandleTemplate *MoveAnim_GetLastSpriteTemplate(SpriteHandleTemplate *out, const MoveAnimSystem *system);
// The type of a battler; MOVE_ANIM_TYPE_ABSENT for a battler above 3.
u8 MoveAnim_ReadBattlerType(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_GetBattlerSpecies(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_GetBattlerGender(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_GetBattlerForm(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_GetBattlerPersonality(const MoveAnimSystem *system, u32 battler);
// Null when the battler has none or it is not active.
CreatureSprite *MoveAnim_GetCreatureSprite(const MoveAnimSystem *system, u32 battler);
s32 MoveAnim_GetBattlerPaletteArchive(const MoveAnimSystem *system, u32 battler);
s32 MoveAnim_GetBattlerPaletteMember(const MoveAnimSystem *system, u32 battler);
s32 MoveAnim_GetBattlerHeight(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_IsBattleTypeBit1(const MoveAnimSystem *system);
bool MoveAnim_IsBattlerHidden(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_HasFlag(const MoveAnimContext *context);
u32 MoveAnim_GetEffectBgLayer(const MoveAnimSystem *system);
u32 MoveAnim_GetBgFadeMask(const MoveAnimSystem *system);
// Roles: 0 attacker, 1 defender, 2 and 3 their partners, 4-7 the first
// battler of types 0 or 2, 1 or 3, 4, 5 (battler 0 when none is); a role
// above 7 gives battler 0 and is logged.
u32 MoveAnim_GetBattlerByRole(const MoveAnimSystem *system, u32 role);
// 1 in contest mode when the role's battler's picture may be mirrored,
// else 0.
u32 MoveAnim_ShouldFlipInContest(const MoveAnimSystem *system, u32 role);
u32 MoveAnim_GetBgLayer(const MoveAnimSystem *system, u32 role);
// Kinds 0-3: layers 0, 1, 3 and the effect layer; layer 3 for others.
u32 MoveAnim_GetBgLayerByKind(const MoveAnimSystem *system, u32 kind);
// The battle background the context keeps, back into a layer and the
// main BG palette; nothing without it.
void MoveAnim_LoadContextBgTiles(MoveAnimSystem *system, u32 layer);
void MoveAnim_LoadContextBgPalette(MoveAnimSystem *system);
inline constexpr auto MoveAnim_GetBgLayerAlt = MoveAnim_GetBgLayer;
s32 MoveAnim_MirrorValue(const MoveAnimSystem *system, s8 value);
s8 MoveAnim_StepToward(s8 from, s8 to, s8 step);
void MoveAnim_ResetBlend();

// Bounded script reads: a word past the end reads as 0 and marks the
// fault that ends the script.
u32 MoveAnim_ReadWord(MoveAnimSystem *system, u32 position);
u32 MoveAnim_NextWord(MoveAnimSystem *system);
void MoveAnim_AdvancePc(MoveAnimSystem *system);
void MoveAnim_SkipWords(MoveAnimSystem *system, u32 count);
void MoveAnim_SetPc(MoveAnimSystem *system, u64 position);
// Skips the opcode, reads a count word; 0 when it differs from count.
s32 MoveAnim_ReadWordList(MoveAnimSystem *system, u32 *out, u32 count);
// Reads a count word and that many argument words into the argument words
// (the rest 0); a count above 10 fills 10 and skips the others.
void MoveAnim_ReadArgList(MoveAnimSystem *system, u32 opcode);
// The end opcode's clean-up, run by the end and by a fault; running 0.
void MoveAnim_EndScript(MoveAnimSystem *system);

// Sound calls go through this table, which tests replace; null restores
// the sound layer's own.
struct MoveAnimSoundCalls {
    void (*playEffect)(u32 id);
    void (*stopEffect)(u32 id, s32 fadeFrames);
    void (*setEffectPan)(u32 id, s32 pan);
    void (*setAllEffectsPan)(s32 pan);
    bool (*isAnyEffectPlaying)();
    u32 (*countPlayingOnPlayerOf)(u32 id);
    void (*playCry)(const void *record, u32 kind, u32 species, u32 form, s32 pan, s32 volume, s32 flag, u32 heapId);
    bool (*isCryPlaying)();
    void (*stopCry)(s32 fadeFrames);
};
void MoveAnim_SetSoundCalls(const MoveAnimSoundCalls *calls);
const MoveAnimSoundCalls *MoveAnim_GetSoundCalls();
