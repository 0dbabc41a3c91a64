/*
 * Starts, steps and ends a move animation script and gives its effects the battle data they ask
 * for. MoveAnim_Start copies the caller's parameters and environment into the context, loads the
 * script and sets the frame function, which MoveAnim_RunFrame then calls while the animation is
 * running. Effects run as tasks that are counted by kind and listed with their records, so that a
 * delete can end those still alive. The script readers share one position and one fault flag:
 * after a fault MoveAnim_NextWord stops advancing, so callers check the flag rather than the word.
 */
#include "game/move_animation/move_anim.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

// One log shared by all animation systems; it keeps its counts until MoveAnim_ResetFaultLog.
MoveAnimFaultLog sFaultLog;

// Member 290's script depends on the battle background.
constexpr u32 kBackgroundMembers[13] = { 189, 189, 302, 302, 88, 88, 419, 352, 420, 34, 341, 16, 34 };
constexpr u32 kLastMember = 467;
// A battler counts as hidden when at least one of these status bits is set, not only when all are.
constexpr u32 kHiddenStatus = 0x200400c0;
constexpr u32 kAllPlanes = 0x3F;

void PlaySoundEffect(u32 id) { Sound_PlayEffect(id); }
void SetSoundEffectPan(u32 id, s32 pan) { Sound_SetEffectPan(id, 0xFFFF, pan); }
void PlayCry(const void *record, u32 kind, u32 species, u32 form, s32 pan, s32 volume, s32 flag, u32 heapId)
{
    Sound_PlayCryForAnimation(record, kind, species, form, pan, volume, flag, heapId);
}

// The sound layer's own functions, with small wrappers where the table's signature leaves out an
// argument or the call goes by another name.
const MoveAnimSoundCalls kSoundLayerCalls = {
    PlaySoundEffect,
    Sound_StopEffect,
    SetSoundEffectPan,
    Sound_SetAllEffectsPan,
    Sound_IsAnyEffectPlaying,
    Sound_CountPlayingOnPlayerOf,
    PlayCry,
    Sound_IsCreatureCryPlaying,
    Sound_StopCreatureCry,
};
// Never null, because MoveAnim_SetSoundCalls puts the default table back when it is given null.
// Callers can use it without a check.
const MoveAnimSoundCalls *sSoundCalls = &kSoundLayerCalls;

// Battler types 0, 2 and 4 are on the player's side and 1, 3 and 5 on the opponent's. A type above
// 5, such as an absent battler's, is on neither.
bool IsPlayerSide(u8 type) { return type <= 5 && type % 2 == 0; }
bool IsOpponentSide(u8 type) { return type <= 5 && type % 2 == 1; }

// Takes the first free entry. The release function starts as null, which means the record is freed
// with a plain Heap_Free unless MoveAnim_SetTaskRelease says otherwise.
void TrackTask(MoveAnimSystem *system, SysTask *task, void *data, u32 kind)
{
    for (MoveAnimLiveTask &live : system->context->liveTasks) {
        if (live.task == nullptr) {
            live = { task, data, kind, nullptr };
            return;
        }
    }
}

// Clears the entry without freeing the record, which belongs to the task's own end. An entry left
// behind would make MoveAnim_EndLiveTasks remove the task and free its record again.
void UntrackTask(MoveAnimSystem *system, SysTask *task)
{
    for (MoveAnimLiveTask &live : system->context->liveTasks) {
        if (live.task == task) {
            live = {};
            return;
        }
    }
}

} // namespace

const MoveAnimFaultLog *MoveAnim_GetFaultLog()
{
    return &sFaultLog;
}

void MoveAnim_ResetFaultLog()
{
    sFaultLog = {};
}

// A kind outside the counted range adds to no count but still sets the last opcode and value, so
// these two always describe the latest call.
void MoveAnim_LogFault(MoveAnimFault fault, u32 opcode, u32 value)
{
    if (fault < MOVE_ANIM_FAULT_KINDS) {
        sFaultLog.counts[fault]++;
    }
    sFaultLog.lastOpcode = opcode;
    sFaultLog.lastValue = value;
}

void MoveAnim_SetSoundCalls(const MoveAnimSoundCalls *calls)
{
    sSoundCalls = calls != nullptr ? calls : &kSoundLayerCalls;
}

const MoveAnimSoundCalls *MoveAnim_GetSoundCalls()
{
    return sSoundCalls;
}

// Makes two blocks on the given heap, the system and its context. If the second cannot be had the
// first is given back, so the caller gets either both or null. The zeroing matters: a null script
// and running at 0 are what the first MoveAnim_Start and a delete without a start rely on.
MoveAnimSystem *MoveAnim_Create(u32 heapId)
{
    auto *system = static_cast<MoveAnimSystem *>(Heap_AllocFromHead(heapId, sizeof(MoveAnimSystem)));
    if (system == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(system, 0, sizeof *system);
    system->heapId = heapId;
    system->context = static_cast<MoveAnimContext *>(Heap_AllocFromHead(heapId, sizeof(MoveAnimContext)));
    if (system->context == nullptr) {
        Debug_AssertFailed();
        Heap_Free(system);
        return nullptr;
    }
    std::memset(system->context, 0, sizeof *system->context);
    system->valid = 1;
    return system;
}

// Returns 0 and frees nothing for a null or invalid system. The context goes near the end because
// the list of live tasks is part of it.
s32 MoveAnim_Delete(MoveAnimSystem *system)
{
    if (!MoveAnim_IsValid(system)) {
        return 0;
    }
    // A battle that ends mid-animation takes the animation down with it.
    if (system->running != 0) {
        MoveAnim_EndScript(system);
    }
    // The script's own sprites outlive its end; not the system.
    MoveAnim_FreeOwnSprites(system);
    MoveAnim_EndLiveTasks(system);
    MoveAnim_FreeScript(system);
    system->valid = 0;
    Heap_Free(system->context);
    Heap_Free(system);
    return 1;
}

// Ends every listed task, whether counted or not, together with its record. It is for teardown:
// the tasks get no last run, so whatever they hold besides the record must be given back by a
// release function.
void MoveAnim_EndLiveTasks(MoveAnimSystem *system)
{
    for (MoveAnimLiveTask &live : system->context->liveTasks) {
        if (live.task == nullptr) {
            continue;
        }
        // The entry is copied and cleared before anything is called, so a release function that
        // itself works on the task list cannot meet this task again.
        SysTask *task = live.task;
        void *data = live.data;
        void (*release)(void *) = live.release;
        live = {};
        SysTask_Remove(task);
        if (data != nullptr) {
            // A release function takes over the whole record and must free it itself; there is no
            // Heap_Free after it.
            if (release != nullptr) {
                release(data);
            } else {
                Heap_Free(data);
            }
        }
    }
    // Set to 0 directly, because these tasks did not pass through MoveAnim_EndTask, which would
    // have counted them down.
    system->effectTasks = 0;
    system->soundTasks = 0;
}

void MoveAnim_SetMode(MoveAnimSystem *system, u32 mode)
{
    system->mode = mode;
}

u32 MoveAnim_GetMode(const MoveAnimSystem *system)
{
    return system->mode;
}

u32 MoveAnim_GetHeapId(const MoveAnimSystem *system)
{
    return system->heapId;
}

bool MoveAnim_IsValid(const MoveAnimSystem *system)
{
    return system != nullptr && system->valid == 1;
}

// Turns a requested member into one that can be loaded. Member 290 is replaced by background:
// background 6 gives 419, and 13 or more gives 161. Any other request of 0 or above 467 becomes
// member 1.
u32 MoveAnim_ChooseMember(u32 member, u32 background)
{
    if (member == 290) {
        member = background < 13 ? kBackgroundMembers[background] : 161;
    }
    if (member == 0 || member > kLastMember) {
        member = 1;
    }
    return member;
}

// Returns 1 only when a script is loaded and ready to run. The parameters are copied, but sprites,
// pictures, palettes and tiles are kept as pointers, so what they point to must outlive the
// animation.
s32 MoveAnim_Start(MoveAnimSystem *system, const MoveAnimParams *params, u32 member, const MoveAnimEnvironment *environment)
{
    // Comes before the checks, so the blend registers are reset even when the start is refused.
    MoveAnim_ResetBlend();
    if (!MoveAnim_IsValid(system) || params == nullptr || environment == nullptr) {
        return 0;
    }
    MoveAnim_NoteStart(params, member, environment);
    // A start during a running animation is logged as a fault but still goes ahead, after the old
    // script has been ended.
    if (system->running != 0) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_START_WHILE_RUNNING, 0, member);
        MoveAnim_EndScript(system);
    }
    // A script can still be loaded after its animation has ended. It is freed here, before the
    // pointer is overwritten by the new one.
    MoveAnim_FreeScript(system);
    std::memset(system->particleOrtho, 1, sizeof system->particleOrtho);
    std::memset(system->particleFlip, 0, sizeof system->particleFlip);
    std::memset(system->args, 0, sizeof system->args);
    std::memset(system->loops, 0, sizeof system->loops);
    std::memset(system->callUsed, 0, sizeof system->callUsed);

    MoveAnimContext *context = system->context;
    context->command = params->command;
    context->flag = params->flag;
    context->moveId = params->moveId;
    context->hpChange = params->hpChange;
    context->movePower = params->movePower;
    context->attackerDetail = params->attackerDetail;
    context->conditionWord = params->conditionWord;
    context->variant = params->variant;
    context->background = params->background;
    context->attacker = params->attacker;
    context->defender = params->defender;
    // Only bit 1 is taken: a flagHalf of 2 or 3 gives 1, while 1 or 4 gives 0.
    context->cryFlag = (params->flagHalf >> 1) & 1;

    // Without a sprite system (an undrawn battle) effects find no sprites.
    context->spriteSystem = environment->spriteSystem;
    system->bgConfig = environment->bgConfig;
    system->paletteData = environment->paletteData;
    context->battleType = environment->battleType;
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        context->pictures[b] = environment->pictures[b];
        context->battlerTypes[b] = environment->battlerTypes[b];
        context->creatureSprites[b] = environment->creatureSprites[b];
        context->species[b] = environment->species[b];
        context->gender[b] = environment->gender[b];
        context->shiny[b] = environment->shiny[b];
        context->form[b] = environment->form[b];
        context->personality[b] = environment->personality[b];
        context->statusWord[b] = environment->statusWord[b];
    }
    std::memcpy(system->restoreBackground, environment->restoreBackground, sizeof system->restoreBackground);
    context->recordedCry = environment->recordedCry;
    context->bgPalette = environment->backgroundPalette;
    context->bgCharacters = environment->backgroundTiles;

    member = MoveAnim_ChooseMember(member, params->background);
    system->scriptArchive = environment->archive;
    // A missing archive counts as size 0, so it fails the same test as a member too short to hold
    // one word.
    u32 size = Archive_Exists(system->scriptArchive) ? Archive_GetMemberSizeById(system->scriptArchive, member) : 0;
    if (size < 4) {
        Debug_AssertFailed();
        return 0;
    }
    system->script = static_cast<u32 *>(Archive_LoadMemberById(system->scriptArchive, member, system->heapId));
    if (system->script == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Whole words only: a member of 10 bytes has 2 words, and its last 2 bytes are never read.
    system->scriptWords = size / 4;
    system->position = 0;
    system->fault = 0;

    // Keeps the priorities the four layers had before the script runs; without a background
    // configuration they are stored as 0.
    for (u32 layer = 0; layer < 4; layer++) {
        system->savedPriorities[layer] =
            static_cast<u8>(system->bgConfig != nullptr ? Bg_GetPriority(system->bgConfig, layer) : 0);
    }
    std::memset(system->sprites, 0, sizeof system->sprites);
    std::memset(system->ownSprites, 0, sizeof system->ownSprites);
    std::memset(system->ownSpritePresent, 0, sizeof system->ownSpritePresent);
    system->frameStep = MoveAnim_RunOpcodes;
    system->waitCounter = 0;
    system->soundWaitFrames = 0;
    system->endStarted = 0;
    system->bgFadeMask = system->mode == MOVE_ANIM_MODE_CONTEST ? 7 : 255;
    // Set only after the script is loaded and its state cleared, because MoveAnim_RunFrame calls
    // frameStep as soon as this is nonzero.
    system->running = 1;
    return 1;
}

// The return value tells only that the system is valid. It is 1 also when no animation is running;
// MoveAnim_IsRunning answers that question.
s32 MoveAnim_RunFrame(MoveAnimSystem *system)
{
    if (!MoveAnim_IsValid(system)) {
        return 0;
    }
    if (system->frameStep != nullptr && system->running != 0) {
        system->frameStep(system);
    }
    return 1;
}

bool MoveAnim_IsRunning(const MoveAnimSystem *system)
{
    return system != nullptr && system->running == 1;
}

// Can be called again at no cost: without a script it does nothing and returns 0. Setting
// scriptWords to 0 makes a later read a fault.
s32 MoveAnim_FreeScript(MoveAnimSystem *system)
{
    if (system == nullptr || system->script == nullptr) {
        return 0;
    }
    Heap_Free(system->script);
    system->script = nullptr;
    system->scriptWords = 0;
    system->position = 0;
    return 1;
}

// Takes over data in both outcomes: it is recorded with the task, or freed when the task cannot be
// created. After a null return the caller must not touch it.
SysTask *MoveAnim_StartTask(u32 kind, MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority)
{
    if (kind == MOVE_ANIM_TASK_EFFECT) {
        system->effectTasks++;
    } else if (kind == MOVE_ANIM_TASK_SOUND) {
        system->soundTasks++;
    } else {
        Debug_AssertFailed();
    }
    // The count has already gone up at this point, which is why the failure branch below has to
    // take it back.
    SysTask *task = SysTask_Create(function, data, priority);
    if (task == nullptr) {
        // The list is full: nothing will end the count, so take it back.
        if (kind == MOVE_ANIM_TASK_EFFECT && system->effectTasks != 0) {
            system->effectTasks--;
        } else if (kind == MOVE_ANIM_TASK_SOUND && system->soundTasks != 0) {
            system->soundTasks--;
        }
        if (data != nullptr) {
            // A plain free, since a release function can only be set once the task exists.
            // Anything else the record holds must therefore be acquired after a successful start.
            Heap_Free(data);
        }
        return nullptr;
    }
    TrackTask(system, task, data, kind);
    return task;
}

// Does not free the task's record, so the ending task does that itself. The kind must be the one
// the task was started with, or the wrong count goes down.
void MoveAnim_EndTask(u32 kind, MoveAnimSystem *system, SysTask *task)
{
    if (kind == MOVE_ANIM_TASK_EFFECT) {
        // The counts are unsigned, so without this test one end too many would wrap 0 round to a
        // huge number and the animation would seem to have tasks for ever.
        if (system->effectTasks != 0) {
            system->effectTasks--;
        }
    } else if (kind == MOVE_ANIM_TASK_SOUND) {
        if (system->soundTasks != 0) {
            system->soundTasks--;
        }
    } else {
        Debug_AssertFailed();
    }
    UntrackTask(system, task);
    SysTask_Remove(task);
}

// Gives a live task the function that frees its record when MoveAnim_EndLiveTasks ends it. A task
// that ends normally does not come through it and must do the same clean-up itself.
void MoveAnim_SetTaskRelease(MoveAnimSystem *system, SysTask *task, void (*release)(void *data))
{
    for (MoveAnimLiveTask &live : system->context->liveTasks) {
        // Free entries hold a null task, so without the second test a null argument would match
        // one and leave a release function in it.
        if (live.task == task && task != nullptr) {
            live.release = release;
            return;
        }
    }
}

// For helper tasks that should not appear in the effect or sound counts. They are still listed, so
// a delete ends them and frees their records like the others.
SysTask *MoveAnim_StartUncountedTask(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority)
{
    SysTask *task = SysTask_Create(function, data, priority);
    if (task == nullptr) {
        if (data != nullptr) {
            Heap_Free(data);
        }
        return nullptr;
    }
    TrackTask(system, task, data, 0);
    return task;
}

// The counterpart of MoveAnim_StartUncountedTask. Ending such a task with MoveAnim_EndEffectTask
// instead would take one off the count of some other effect.
void MoveAnim_EndUncountedTask(MoveAnimSystem *system, SysTask *task)
{
    UntrackTask(system, task);
    SysTask_Remove(task);
}

SysTask *MoveAnim_StartEffectTaskWithPriority(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority)
{
    return MoveAnim_StartTask(MOVE_ANIM_TASK_EFFECT, system, function, data, priority);
}

SysTask *MoveAnim_StartEffectTask(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data)
{
    return MoveAnim_StartTask(MOVE_ANIM_TASK_EFFECT, system, function, data, MOVE_ANIM_TASK_PRIORITY);
}

SysTask *MoveAnim_StartSoundTaskWithPriority(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority)
{
    return MoveAnim_StartTask(MOVE_ANIM_TASK_SOUND, system, function, data, priority);
}

void MoveAnim_EndEffectTask(MoveAnimSystem *system, SysTask *task)
{
    MoveAnim_EndTask(MOVE_ANIM_TASK_EFFECT, system, task);
}

void MoveAnim_EndSoundTask(MoveAnimSystem *system, SysTask *task)
{
    MoveAnim_EndTask(MOVE_ANIM_TASK_SOUND, system, task);
}

u32 MoveAnim_GetEffectTaskCount(const MoveAnimSystem *system)
{
    return system->effectTasks;
}

u32 MoveAnim_GetSoundTaskCount(const MoveAnimSystem *system)
{
    return system->soundTasks;
}

u32 MoveAnim_GetAttacker(const MoveAnimSystem *system)
{
    return system->context->attacker;
}

u32 MoveAnim_GetDefender(const MoveAnimSystem *system)
{
    return system->context->defender;
}

// An unknown number gives 0, which the caller cannot tell from a value that really is 0. The
// condition word is returned as signed, so its top bit makes the result negative.
s32 MoveAnim_GetParamValue(const MoveAnimSystem *system, u32 number)
{
    const MoveAnimContext *context = system->context;
    switch (number) {
    case 0:
        return context->hpChange;
    case 1:
        return context->movePower;
    case 2:
        return context->attackerDetail;
    case 3:
        return static_cast<s32>(context->conditionWord);
    case 4:
        return context->variant;
    case 5:
        return static_cast<s32>(context->background);
    default:
        return 0;
    }
}

// The arguments are those of the last list read, and the next list overwrites them. An effect that
// needs one over several frames must copy it into its record at the start. Arguments the script
// did not give read as 0.
u32 MoveAnim_GetArg(const MoveAnimSystem *system, u32 index)
{
    if (index >= MOVE_ANIM_ARGS) {
        Debug_AssertFailed();
        return 0;
    }
    return system->args[index];
}

BgConfig *MoveAnim_GetBgConfig(const MoveAnimSystem *system)
{
    return system->bgConfig;
}

PaletteData *MoveAnim_GetPaletteData(const MoveAnimSystem *system)
{
    return system->paletteData;
}

SpriteSystem *MoveAnim_GetSpriteSystem(const MoveAnimSystem *system)
{
    return system->context->spriteSystem;
}

// An empty slot asserts just as an index out of range does, and both return null, so callers must
// check the result.
SpriteHandle *MoveAnim_GetSprite(const MoveAnimSystem *system, u32 index)
{
    if (index >= MOVE_ANIM_SCRIPT_SPRITES || system->sprites[index] == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return system->sprites[index];
}

// Like MoveAnim_GetSprite, but for the script's own sprites, which are kept in a separate array
// with its own limit.
SpriteHandle *MoveAnim_GetOwnSprite(const MoveAnimSystem *system, u32 index)
{
    if (index >= MOVE_ANIM_OWN_SPRITES || system->ownSprites[index] == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return system->ownSprites[index];
}

SpriteManager *MoveAnim_GetOwnSpriteManager(const MoveAnimSystem *system)
{
    return system->ownSpriteManager;
}

SpriteManager *MoveAnim_GetFirstSpriteManager(const MoveAnimSystem *system)
{
    return system->spriteManagers[0];
}

// Hands out a copy, so the caller can change positions or priorities in it without affecting the
// next copy.
SpriteHandleTemplate *MoveAnim_GetLastSpriteTemplate(SpriteHandleTemplate *out, const MoveAnimSystem *system)
{
    *out = system->lastTemplate;
    return out;
}

u8 MoveAnim_ReadBattlerType(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS ? system->context->battlerTypes[battler] : MOVE_ANIM_TYPE_ABSENT;
}

u32 MoveAnim_GetBattlerSpecies(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS ? system->context->species[battler] : 0;
}

u32 MoveAnim_GetBattlerGender(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS ? system->context->gender[battler] : 0;
}

u32 MoveAnim_GetBattlerForm(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS ? system->context->form[battler] : 0;
}

u32 MoveAnim_GetBattlerPersonality(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS ? system->context->personality[battler] : 0;
}

// A sprite that exists but is not active is returned as null as well, so callers need only the one
// check.
CreatureSprite *MoveAnim_GetCreatureSprite(const MoveAnimSystem *system, u32 battler)
{
    if (battler >= MOVE_ANIM_BATTLERS) {
        return nullptr;
    }
    CreatureSprite *sprite = system->context->creatureSprites[battler];
    return sprite != nullptr && CreatureSprite_IsActive(sprite) ? sprite : nullptr;
}

s32 MoveAnim_GetBattlerPaletteArchive(const MoveAnimSystem *system, u32 battler)
{
    const BattleCreaturePicture *picture = battler < MOVE_ANIM_BATTLERS ? system->context->pictures[battler] : nullptr;
    return picture != nullptr ? picture->member : 0;
}

s32 MoveAnim_GetBattlerPaletteMember(const MoveAnimSystem *system, u32 battler)
{
    const BattleCreaturePicture *picture = battler < MOVE_ANIM_BATTLERS ? system->context->pictures[battler] : nullptr;
    return picture != nullptr ? picture->paletteMember : 0;
}

// Without a picture the result is 0, the same as for a picture that has no offset.
s32 MoveAnim_GetBattlerHeight(const MoveAnimSystem *system, u32 battler)
{
    const BattleCreaturePicture *picture = battler < MOVE_ANIM_BATTLERS ? system->context->pictures[battler] : nullptr;
    return picture != nullptr ? picture->heightOffset : 0;
}

// Gives 1 for battle types such as 2, 3 or 6, and 0 for 1 or 4, since only bit 1 is looked at.
u32 MoveAnim_IsBattleTypeBit1(const MoveAnimSystem *system)
{
    return (system->context->battleType >> 1) & 1;
}

bool MoveAnim_IsBattlerHidden(const MoveAnimSystem *system, u32 battler)
{
    return battler < MOVE_ANIM_BATTLERS && (system->context->statusWord[battler] & kHiddenStatus) != 0;
}

u32 MoveAnim_HasFlag(const MoveAnimContext *context)
{
    return context->flag;
}

u32 MoveAnim_GetEffectBgLayer(const MoveAnimSystem *system)
{
    return system->mode == MOVE_ANIM_MODE_CONTEST ? 2 : 1;
}

u32 MoveAnim_GetBgFadeMask(const MoveAnimSystem *system)
{
    return system->bgFadeMask;
}

// Roles 0 to 3 start from the attacker and defender and their partners; roles 4 to 7 search by
// battler type. Role 5 finds the first battler of type 1 or 3. When nobody matches the answer is
// 0, which is also a valid battler number, so the caller cannot see the difference.
u32 MoveAnim_GetBattlerByRole(const MoveAnimSystem *system, u32 role)
{
    static constexpr u8 kRoleTypes[4][2] = { { 0, 2 }, { 1, 3 }, { 4, 4 }, { 5, 5 } };
    switch (role) {
    case 0: return MoveAnim_GetAttacker(system);
    case 1: return MoveAnim_GetDefender(system);
    case 2: return MoveAnim_GetPartnerBattler(system, MoveAnim_GetAttacker(system));
    case 3: return MoveAnim_GetPartnerBattler(system, MoveAnim_GetDefender(system));
    default: break;
    }
    // Must come before the table is indexed with role - 4, which has entries only for roles 4 to
    // 7.
    if (role > 7) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 0, role);
        return 0;
    }
    const u8 *types = kRoleTypes[role - 4];
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        const u8 type = MoveAnim_ReadBattlerType(system, b);
        if (type == types[0] || type == types[1]) {
            return b;
        }
    }
    return 0;
}

// Outside contest mode the answer is 0 whatever the species; in it the battler's species and form
// decide.
u32 MoveAnim_ShouldFlipInContest(const MoveAnimSystem *system, u32 role)
{
    if (system->mode != MOVE_ANIM_MODE_CONTEST) {
        return 0;
    }
    const u32 battler = MoveAnim_GetBattlerByRole(system, role);
    return CreatureSpriteData_CanFlip(MoveAnim_GetBattlerSpecies(system, battler), MoveAnim_GetBattlerForm(system, battler));
}

// Roles 0, 1 and 2 give layers 1, 2 and 3, and anything higher stays at 3. Layer 0 is never
// returned.
u32 MoveAnim_GetBgLayer(const MoveAnimSystem *, u32 role)
{
    return role <= 2 ? role + 1 : 3;
}

// Kinds 0, 1 and 2 give layers 0, 1 and 3. Kind 3 depends on the mode, being layer 2 in a contest
// and 1 elsewhere, and unknown kinds fall back to 3.
u32 MoveAnim_GetBgLayerByKind(const MoveAnimSystem *system, u32 kind)
{
    static constexpr u32 kLayers[3] = { 0, 1, 3 };
    if (kind == 3) {
        return MoveAnim_GetEffectBgLayer(system);
    }
    return kind < 3 ? kLayers[kind] : 3;
}

// Does nothing when the environment given to MoveAnim_Start had no background configuration or no
// tiles.
void MoveAnim_LoadContextBgTiles(MoveAnimSystem *system, u32 layer)
{
    if (system->bgConfig != nullptr && system->context->bgCharacters != nullptr) {
        Bg_LoadTiles(system->bgConfig, layer, system->context->bgCharacters, 0x10000, 0);
    }
}

void MoveAnim_LoadContextBgPalette(MoveAnimSystem *system)
{
    if (system->paletteData != nullptr && system->context->bgPalette != nullptr) {
        PaletteData_LoadBuffer(system->paletteData, system->context->bgPalette, PALETTE_KIND_MAIN_BG, 0, 512);
    }
}

// Turns a value written for a player's battler acting on an opponent's. A value of 10 stays 10
// that way round and becomes -10 the other way. Between two battlers of the player's side both 10
// and -10 give -10, and between two opponents both give 10. A type on neither side leaves it
// alone, and contest mode negates the result last.
s32 MoveAnim_MirrorValue(const MoveAnimSystem *system, s8 value)
{
    // Widened before any negation, so that -128 can become 128, which an s8 could not hold.
    s32 v = value;
    u8 attacker = MoveAnim_ReadBattlerType(system, system->context->attacker);
    u8 defender = MoveAnim_ReadBattlerType(system, system->context->defender);
    if (IsPlayerSide(attacker) && IsOpponentSide(defender)) {
        // as written
    } else if (IsOpponentSide(attacker) && IsPlayerSide(defender)) {
        v = -v;
    } else if (IsPlayerSide(attacker) && IsPlayerSide(defender)) {
        v = v > 0 ? -v : v;
    } else if (IsOpponentSide(attacker) && IsOpponentSide(defender)) {
        v = v < 0 ? -v : v;
    }
    return system->mode == MOVE_ANIM_MODE_CONTEST ? -v : v;
}

// Returns the step to add, not the new position, and ignores the sign of step. It is not shortened
// to the distance left: from 0 to 3 with step 5 gives 5, so callers that must land exactly need
// their own check.
s8 MoveAnim_StepToward(s8 from, s8 to, s8 step)
{
    s32 magnitude = step < 0 ? -step : step;
    if (from < to) {
        return static_cast<s8>(magnitude);
    }
    if (from > to) {
        return static_cast<s8>(-magnitude);
    }
    return 0;
}

void MoveAnim_ResetBlend()
{
    // With no first-target plane no layer is blended. The weights of 8 and 8, half and half out of
    // 16, still apply to semi-transparent sprites over any plane.
    GX_SetMainBlendAlpha(0, kAllPlanes, 8, 8);
}

// Reads without moving the position. Outside the script it sets the fault flag and returns 0,
// which is also a legal word, so the flag has to be checked.
u32 MoveAnim_ReadWord(MoveAnimSystem *system, u32 position)
{
    if (system->script == nullptr || position >= system->scriptWords) {
        // Only the first fault is logged; later reads after it would otherwise replace its
        // position in the log.
        if (system->fault == 0) {
            MoveAnim_LogFault(MOVE_ANIM_FAULT_READ_PAST_END, 0, position);
        }
        system->fault = 1;
        return 0;
    }
    const u8 *bytes = reinterpret_cast<const u8 *>(system->script + position);
    // Puts the word together from low byte to high: 0x22, 0x01, 0, 0 gives 0x122, or 290. The last
    // byte is widened first because shifting it by 24 as a signed int could reach the sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<u32>(bytes[3]) << 24);
}

// Moves on only while there is no fault, so the position stays where reading first failed.
u32 MoveAnim_NextWord(MoveAnimSystem *system)
{
    u32 word = MoveAnim_ReadWord(system, system->position);
    if (system->fault == 0) {
        system->position++;
    }
    return word;
}

void MoveAnim_AdvancePc(MoveAnimSystem *system)
{
    MoveAnim_SkipWords(system, 1);
}

void MoveAnim_SkipWords(MoveAnimSystem *system, u32 count)
{
    // Added in 64 bits so that a huge count cannot wrap: position 5 plus 0xFFFFFFFF would come out
    // as 4 in 32 bits and pass the range test.
    MoveAnim_SetPc(system, static_cast<u64>(system->position) + count);
}

void MoveAnim_SetPc(MoveAnimSystem *system, u64 position)
{
    // One past the last word is where a script without an end arrives; only
    // a read there is a fault.
    if (position > system->scriptWords) {
        // The position is left unchanged on a bad target; the fault flag is what tells the script
        // runner about it.
        system->fault = 1;
        MoveAnim_LogFault(MOVE_ANIM_FAULT_TARGET_OUTSIDE, 0, static_cast<u32>(position));
        return;
    }
    system->position = static_cast<u32>(position);
}

// Skips one word, then reads a count that must equal the expected one, then that many words into
// out, which needs room for count. A different count returns 0 with out untouched. If the script
// ends inside the list the result is also 0, but out has been partly written.
s32 MoveAnim_ReadWordList(MoveAnimSystem *system, u32 *out, u32 count)
{
    MoveAnim_AdvancePc(system);
    u32 n = MoveAnim_NextWord(system);
    if (system->fault != 0 || n != count) {
        return 0;
    }
    for (u32 i = 0; i < count; i++) {
        out[i] = MoveAnim_NextWord(system);
    }
    return system->fault == 0 ? 1 : 0;
}

// Reads a count and that many words into the shared arguments. The opcode is used only for the
// fault log.
void MoveAnim_ReadArgList(MoveAnimSystem *system, u32 opcode)
{
    u32 count = MoveAnim_NextWord(system);
    // Cleared first, so an opcode with fewer arguments does not see those of the one before it.
    std::memset(system->args, 0, sizeof system->args);
    if (count > MOVE_ANIM_ARGS) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_COUNT_TOO_LARGE, opcode, count);
    }
    // The loop runs over the full count even when only the first MOVE_ANIM_ARGS words are stored,
    // so that the position ends up behind the whole list. The fault test stops a huge count at the
    // end of the script.
    for (u32 i = 0; i < count && system->fault == 0; i++) {
        u32 word = MoveAnim_NextWord(system);
        if (i < MOVE_ANIM_ARGS) {
            system->args[i] = word;
        }
    }
}
