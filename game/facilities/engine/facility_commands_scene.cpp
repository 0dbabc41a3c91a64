// Actors, their graphics, command lists and programs; extra objects;
// particles, creature pictures, the shake and the window effect.
#include "game/facilities/engine/facility_script.h"

#include "game/data/storage/party.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u16 kLinkedGraphicsFemale = 97;
// Script positions are shifted by these amounts before an actor is placed: x 24, y 32 becomes 16,
// 16, and 0, 0 becomes -8, -16, which is why the results are cast to signed values.
constexpr s16 kActorOffsetX = 8;
constexpr s16 kActorOffsetY = 16;
constexpr u8 kLookAroundProgram = 1;
constexpr u32 kPictureListPriority = 0;
constexpr u32 kPictureBgPriority = 0;
constexpr u32 kPictureShade = 8; // half way to black
constexpr u16 kPictureShadeColour = 0;

// The result can be null when the engine has no scene; several handlers below test for that before
// they use it.
FacilityScene *Scene(Thread *t)
{
    return FacilityScriptEngine_GetScene(t->engine);
}

// A list an offset operand points at is read where it lies, through the
// thread's bounded readers; the thread then goes on after the offset.
class ListAtOffset {
public:
    // Reads the offset, remembers where the thread stands after it, then jumps to the list. The
    // position must be saved before the jump, since the jump replaces it. If the thread ends
    // during either step the list stays closed and the callers' loops do not run.
    explicit ListAtOffset(Thread *t) : thread_(t)
    {
        const s32 offset = static_cast<s32>(FacilityScriptThread_ReadU32(t));
        resume_ = t->position;
        if (FacilityScriptThread_HasEnded(t)) {
            return;
        }
        FacilityScriptThread_Jump(t, offset);
        open_ = !FacilityScriptThread_HasEnded(t);
    }
    // Restores the position on every way out of the handler, including a break or an early return.
    // A thread that has ended is left as it is, so a bad list does not put it back into the
    // script.
    ~ListAtOffset()
    {
        if (!FacilityScriptThread_HasEnded(thread_)) {
            thread_->position = resume_;
        }
    }
    // A copy would restore the position a second time when it is destroyed, possibly after the
    // thread has moved on.
    ListAtOffset(const ListAtOffset &) = delete;
    ListAtOffset &operator=(const ListAtOffset &) = delete;

    // Tests the thread again on each call, because any read inside the loop can end it after the
    // list was opened successfully.
    bool IsOpen() const { return open_ && !FacilityScriptThread_HasEnded(thread_); }

private:
    Thread *thread_;
    u32 resume_ = 0;
    bool open_ = false;
};

// A player without a profile gets the same graphics as one whose gender is 0. The result replaces
// FACILITY_MARK_LINKED, which is a mark in the script and not a graphics number.
u16 LinkedGraphics(u32 netId)
{
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(netId);
    return profile != nullptr && profile->gender != 0 ? kLinkedGraphicsFemale : 0;
}

void LoadGraphics(FacilityScene *scene, u16 id, u8 parameter)
{
    const FacilityActorGraphics graphics { id, parameter };
    FacilityScene_LoadActorGraphics(scene, &graphics);
}

// Each entry is an id followed by one parameter byte; the end mark has no parameter. Both are
// checked after reading, so an entry cut short by the end of the file loads nothing.
s32 LoadActorGraphics(Thread *t)
{
    ListAtOffset list(t);
    while (list.IsOpen()) {
        const u16 id = FacilityScriptThread_ReadValue(t);
        if (FacilityScriptThread_HasEnded(t) || id == FACILITY_MARK_LIST_END) {
            break;
        }
        // Read before the id is examined, so an entry for linked players is consumed whole even
        // when there is no link, and the next entry is still read from its proper start.
        const u8 parameter = FacilityScriptThread_ReadU8(t);
        if (FacilityScriptThread_HasEnded(t)) {
            break;
        }
        if (id == FACILITY_MARK_PLAYER) {
            LoadGraphics(Scene(t), FacilityScene_GetPlayerGraphics(t->engine->host), parameter);
        } else if (id == FACILITY_MARK_LINKED) {
            // One entry loads graphics once per connected player: with three connected, net ids 0,
            // 1 and 2 are looked up in turn, all with the same parameter.
            if (CommSys_Exists()) {
                for (u32 netId = 0; netId < CommSys_GetConnectedCount(); netId++) {
                    LoadGraphics(Scene(t), LinkedGraphics(netId), parameter);
                }
            }
        } else {
            LoadGraphics(Scene(t), id, parameter);
        }
    }
    return 0;
}

s32 UnloadActorGraphics(Thread *t)
{
    // The operand reader gives an empty result when it fails, and the handlers then do nothing.
    // Returning 0 without setting a wait is also how a completed command ends here.
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        FacilityScene_UnloadActorGraphics(Scene(t), *id);
    }
    return 0;
}

// Adds one actor per entry until the end mark. An entry that cannot be read in full stops the
// loop, while actors added from earlier entries remain.
s32 AddActors(Thread *t)
{
    ListAtOffset list(t);
    while (list.IsOpen()) {
        const u16 actorId = FacilityScriptThread_ReadValue(t);
        if (FacilityScriptThread_HasEnded(t) || actorId == FACILITY_MARK_LIST_END) {
            break;
        }
        const auto entry = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::U8, Operand::U16,
            Operand::U16, Operand::U8, Operand::U8);
        if (!entry) {
            break;
        }
        const auto [graphics, direction, x, y, visible, extra] = *entry;
        FacilityActorDesc desc { graphics, 0, actorId, static_cast<s16>(x - kActorOffsetX),
            static_cast<s16>(y - kActorOffsetY), direction, visible, extra };
        // Stays -1 for ordinary and linked actors; only the player's entry gets a record number.
        // That entry also keeps the player mark as the graphics id in its description.
        s32 record = -1;
        if (graphics == FACILITY_MARK_PLAYER) {
            record = FACILITY_PLAYER_RECORD;
        } else if (graphics == FACILITY_MARK_LINKED) {
            // Only linked entries carry this extra byte. It has to be consumed here, or the next
            // entry would be read one byte too early.
            const auto netId = FacilityScriptThread_ReadOperands(t, Operand::U8);
            if (!netId) {
                break;
            }
            desc.graphicsId = LinkedGraphics(*netId);
        }
        FacilityScene_AddActor(Scene(t), &desc, record);
    }
    return 0;
}

s32 RemoveActor(Thread *t)
{
    // The operand is read before the scene is tested, so the script moves past it even when there
    // is nothing to remove.
    const auto id = FacilityScriptThread_ReadOperands(t, Operand::Value);
    FacilityScene *scene = Scene(t);
    if (!id || scene == nullptr) {
        return 0;
    }
    GridObject *object = nullptr;
    if (FacilityScene_FindActor(scene, *id, &object, nullptr) && object != nullptr) {
        FacilityScene_RemoveActor(scene, object);
    }
    return 0;
}

s32 SetActorVisible(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::U8);
    if (!operands) {
        return 0;
    }
    const auto [id, flag] = *operands;
    GridSprite *sprite = nullptr;
    // An actor that is not found is ignored silently; one that is found but has no sprite raises
    // the assertion and is logged.
    if (FacilityScene_FindActor(Scene(t), id, nullptr, &sprite) && sprite == nullptr) {
        Debug_AssertFailed();
        Facility_Log("actor %u has no sprite to show or hide", id);
    }
    if (sprite != nullptr) {
        GridSprite_SetVisible(sprite, flag);
    }
    return 0;
}

// Takes no operands and leaves the thread's position alone.
s32 Nop2(Thread *)
{
    return 0;
}

// The list's words up to its end pair ({0xFD13, word}) or the file's end.
s32 RunActorCommands(Thread *t)
{
    // The actor id lies before the offset in the script, so it must be read before the list object
    // is built, which consumes the offset and jumps.
    const u16 actorId = FacilityScriptThread_ReadValue(t);
    ListAtOffset list(t);
    if (!list.IsOpen()) {
        return 0;
    }
    // From here the words are taken straight from the file's data, without moving the thread, so
    // the loops need their own bounds test against the file size.
    const FacilityScriptFile *file = t->file;
    const u32 start = t->position;
    u32 words = 0;
    // Both bytes of a word must lie inside the file. With start 10 and size 15, words at 10 and 12
    // are taken and the lone byte at 14 is ignored.
    while (start + 2 * words + 1 < file->size) {
        const u32 at = start + 2 * words;
        const u16 word = static_cast<u16>(file->data[at] | file->data[at + 1] << 8);
        words++;
        // The count is already raised, so an odd count means this word is the first of a pair. The
        // end mark's value in second place is plain data: in 5, mark, mark, 0 the second word is
        // passed over and the third ends the list.
        if (words % 2 == 1 && word == FACILITY_MARK_LIST_END) {
            // Takes the word paired with the end mark as well, if the file still holds it; the
            // example above then gives four words.
            words += start + 2 * words + 1 < file->size ? 1 : 0;
            break;
        }
    }
    // Null covers both a list without a single whole word and a failed allocation, and either one
    // is logged below without starting anything.
    auto *copy = words != 0 ? static_cast<u16 *>(Heap_AllocFromHead(t->engine->heapId, words * sizeof(u16)))
                            : nullptr;
    if (copy == nullptr) {
        Facility_Log("actor %u: command list cannot be read", actorId);
        return 0;
    }
    for (u32 i = 0; i < words; i++) {
        // Words are built from two bytes, low byte first, so the list may begin at an odd position
        // in the file.
        copy[i] = static_cast<u16>(file->data[start + 2 * i] | file->data[start + 2 * i + 1] << 8);
    }
    FacilityScene_StartCommandList(t->engine->host, actorId, copy, words);
    // The buffer lives only as long as the call above, so that call must not keep the pointer for
    // later.
    Heap_Free(copy);
    return 0;
}

// The count belongs to the engine, not to one thread or actor, so the wait lasts until every list
// it counts has ended, including those that other threads started.
s32 ListsEnded(Thread *t)
{
    return t->engine->runningLists == 0 ? 1 : 0;
}

s32 WaitActorCommands(Thread *t)
{
    return FacilityScriptThread_SetWait(t, ListsEnded);
}

s32 ClearActorProgram(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        // Clearing is setting program 0 with no words.
        FacilityScene_SetActorProgram(t->engine->host, *id, 0, nullptr, 0);
    }
    return 0;
}

s32 SetActorProgram(Thread *t)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value, Operand::Value);
    if (!operands) {
        return 0;
    }
    const auto [id, a, b, c] = *operands;
    // The three values are reinterpreted as signed words, so a script value of 65535 arrives as
    // -1. The program itself is fixed; the script chooses only the actor and these words.
    const s16 words[3] = { static_cast<s16>(a), static_cast<s16>(b), static_cast<s16>(c) };
    FacilityScene_SetActorProgram(t->engine->host, id, kLookAroundProgram, words, 3);
    return 0;
}

s32 LoadExtraObjectKinds(Thread *t)
{
    ListAtOffset list(t);
    FacilityScene *scene = Scene(t);
    ArchiveHandle *archive = nullptr;
    while (list.IsOpen()) {
        const u16 kind = FacilityScriptThread_ReadValue(t);
        if (FacilityScriptThread_HasEnded(t) || kind == FACILITY_MARK_LIST_END) {
            break;
        }
        // Opened at the first kind and shared by the rest, so an empty list never opens the
        // archive. It is closed once after the loop, whichever way the loop ended.
        if (archive == nullptr && scene != nullptr) {
            archive = Archive_Open(FACILITY_OBJECT_ARCHIVE, t->engine->heapId);
        }
        // A kind is registered only after it has loaded, so a failed load leaves no entry for it.
        if (FacilityScene_LoadExtraObjectKind(scene, archive, kind)) {
            FacilityScene_RegisterExtraObjectKind(scene, kind);
        }
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    return 0;
}

s32 UnloadExtraObjectKind(Thread *t)
{
    const auto kind = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (kind && Scene(t) != nullptr) {
        // Undoes both halves of loading: the kind is unloaded first and its registration dropped
        // after.
        FacilityScene_UnloadExtraObjectKind(Scene(t), *kind);
        FacilityScene_ForgetExtraObjectKind(Scene(t), *kind);
    }
    return 0;
}

// Each entry is a kind followed by position, two flags and a slot. The slot comes last in the
// script but decides where the object is stored, so the whole entry is read before anything is
// created.
s32 AddExtraObjects(Thread *t)
{
    ListAtOffset list(t);
    while (list.IsOpen()) {
        const u16 kind = FacilityScriptThread_ReadValue(t);
        if (FacilityScriptThread_HasEnded(t) || kind == FACILITY_MARK_LIST_END) {
            break;
        }
        const auto entry = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value,
            Operand::U8, Operand::U8);
        if (!entry) {
            break;
        }
        const auto [x, y, visible, animating, slot] = *entry;
        SpriteHandle *object = FacilityScene_AddExtraObject(Scene(t), slot, kind);
        // When no object could be made the entry is skipped and the loop goes on with the next
        // one.
        if (object != nullptr) {
            SpriteHandle_SetPosition(object, static_cast<s16>(x), static_cast<s16>(y));
            SpriteHandle_SetDrawFlag(object, visible != 0 ? 1 : 0);
            FacilityScene_SetExtraObjectAnimating(Scene(t), slot, animating != 0);
        }
    }
    return 0;
}

s32 RemoveExtraObject(Thread *t)
{
    if (const auto slot = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        FacilityScene_RemoveExtraObject(Scene(t), *slot);
    }
    return 0;
}

// The slot's object, or null after a failed check (empty or above 7).
SpriteHandle *ObjectIn(Thread *t, u16 slot)
{
    SpriteHandle *object = FacilityScene_GetExtraObject(Scene(t), slot);
    if (object == nullptr) {
        Debug_AssertFailed();
        Facility_Log("no extra object in slot %u", slot);
    }
    return object;
}

s32 SetExtraObjectVisible(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::U8)) {
        const auto [slot, flag] = *operands;
        if (SpriteHandle *object = ObjectIn(t, slot)) {
            SpriteHandle_SetDrawFlag(object, flag != 0 ? 1 : 0);
        }
    }
    return 0;
}

s32 FlipExtraObject(Thread *t)
{
    if (const auto slot = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        if (SpriteHandle *object = ObjectIn(t, *slot)) {
            // Sets the flip mode instead of toggling it, so running the command twice leaves the
            // object flipped.
            SpriteHandle_SetFlipMode(object, 1);
        }
    }
    return 0;
}

s32 SetExtraObjectTranslucent(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value)) {
        const auto [slot, flag] = *operands;
        if (SpriteHandle *object = ObjectIn(t, slot)) {
            SpriteHandle_SetObjMode(object, flag != 0 ? 1 : 0);
        }
    }
    return 0;
}

s32 StartExtraObjectAnimation(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value)) {
        const auto [slot, sequence] = *operands;
        if (SpriteHandle *object = ObjectIn(t, slot)) {
            // Choosing the sequence and marking the slot as animating go together: without the
            // mark, ExtraObjectStill would report the object as still and a wait would end at
            // once.
            SpriteHandle_SetAnimation(object, sequence);
            FacilityScene_SetExtraObjectAnimating(Scene(t), slot, true);
        }
    }
    return 0;
}

s32 StopExtraObjectAnimation(Thread *t)
{
    if (const auto slot = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        // Only clears the slot's animating mark; the chosen sequence is not touched. A thread
        // waiting on this slot is released by it too.
        FacilityScene_SetExtraObjectAnimating(Scene(t), *slot, false);
    }
    return 0;
}

// Any one of three things ends the wait: the slot is empty, its animating mark is cleared, or the
// sprite's own animation has finished. An object removed during the wait therefore does not hold
// the thread forever.
s32 ExtraObjectStill(Thread *t)
{
    const u16 slot = t->waitVars[0];
    SpriteHandle *object = FacilityScene_GetExtraObject(Scene(t), slot);
    return object == nullptr || !FacilityScene_IsExtraObjectAnimating(Scene(t), slot) || !SpriteHandle_IsAnimating(object)
        ? 1
        : 0;
}

s32 WaitExtraObjectAnimation(Thread *t)
{
    const auto slot = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (!slot) {
        return 0;
    }
    // The wait function receives nothing but the thread, so the slot is kept in the thread's wait
    // variables until the wait ends.
    t->waitVars[0] = *slot;
    return FacilityScriptThread_SetWait(t, ExtraObjectStill);
}

s32 NewParticleSystem(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value)) {
        const auto [slot, member, projection] = *operands;
        FacilityParticles *particles = FacilityScene_GetParticles(Scene(t));
        // The operands are already consumed here, so the script continues correctly when there is
        // nowhere to load the particles.
        if (particles == nullptr) {
            Facility_Log("particles without a scene");
            return 0;
        }
        FacilityParticles_Load(particles, slot, member, projection);
    }
    return 0;
}

s32 FreeParticleSystem(Thread *t)
{
    if (const auto slot = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        FacilityParticles_Unload(FacilityScene_GetParticles(Scene(t)), *slot);
    }
    return 0;
}

s32 StartParticleEmitter(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value)) {
        const auto [slot, emitter] = *operands;
        FacilityParticles_Emit(FacilityScene_GetParticles(Scene(t)), slot, emitter);
    }
    return 0;
}

// Asks about all particle systems at once, which is why the waiting command takes no slot.
s32 ParticlesDone(Thread *t)
{
    return FacilityParticles_AllDone(FacilityScene_GetParticles(Scene(t))) ? 1 : 0;
}

s32 WaitParticles(Thread *t)
{
    return FacilityScriptThread_SetWait(t, ParticlesDone);
}

// Missing arguments, a missing save and a missing party all lead to the same log line and a null
// result. Slots count from 0: with three creatures, 0 to 2 are accepted and 3 is refused.
const CreatureRecord *PartyCreature(Thread *t, u32 slot)
{
    const FacilityAppArgs *args = FacilitySystem_GetArgs(t->engine->host);
    const Party *party = args != nullptr && args->save != nullptr ? SaveData_GetParty(args->save) : nullptr;
    if (party == nullptr || slot >= Party_GetCount(party)) {
        Facility_Log("creature picture: no party creature %u", slot);
        return nullptr;
    }
    return Party_GetCreature(party, slot);
}

// The last two words are read and not used.
s32 ShowCreaturePicture(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value,
        Operand::U16, Operand::U16, Operand::U16);
    if (!operands) {
        return 0;
    }
    // The two unused words must still be read, because otherwise the next command would begin four
    // bytes too early. The id is the number that HideCreaturePicture later takes to remove this
    // picture.
    const auto [slot, x, y, id, unused1, unused2] = *operands;
    static_cast<void>(unused1);
    static_cast<void>(unused2);
    if (const CreatureRecord *creature = PartyCreature(t, slot)) {
        FacilityScene_ShowCreaturePicture(Scene(t), creature, FACILITY_HEAP, id, static_cast<s16>(x),
            static_cast<s16>(y), kPictureListPriority, kPictureBgPriority, kPictureShade, kPictureShadeColour);
    }
    return 0;
}

s32 HideCreaturePicture(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::U16)) {
        FacilityScene_HideCreaturePicture(Scene(t), *id);
    }
    return 0;
}

s32 StartShake(Thread *t)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value, Operand::Value);
    if (operands) {
        // The first two values may be negative after the cast, while the last two keep only their
        // low eight bits: 300 would become 44.
        const auto [x, y, period, flips] = *operands;
        FacilityScene_StartShake(Scene(t), static_cast<s16>(x), static_cast<s16>(y), static_cast<u8>(period),
            static_cast<u8>(flips));
    }
    return 0;
}

s32 ShakeEnded(Thread *t)
{
    // Inverts the scene's answer, since a wait function reports 1 when it is finished.
    return FacilityScene_IsShaking(Scene(t)) ? 0 : 1;
}

s32 WaitShake(Thread *t)
{
    return FacilityScriptThread_SetWait(t, ShakeEnded);
}

s32 StartWindowEffect(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value,
        Operand::Value, Operand::Value, Operand::Value);
    if (operands) {
        // The four edges are cut to eight bits, so 255 is the largest that survives and 256 turns
        // into 0. The delay keeps sixteen bits and is signed.
        const auto [left, top, right, bottom, delay, on] = *operands;
        FacilityScene_StartWindowEffect(Scene(t), static_cast<u8>(left), static_cast<u8>(top), static_cast<u8>(right),
            static_cast<u8>(bottom), static_cast<s16>(delay), static_cast<u8>(on));
    }
    return 0;
}

s32 WindowEffectEnded(Thread *t)
{
    return FacilityScene_IsWindowEffectRunning(Scene(t)) ? 0 : 1;
}

s32 WaitWindowEffect(Thread *t)
{
    return FacilityScriptThread_SetWait(t, WindowEffectEnded);
}

} // namespace

// Pairs each script command number with its handler; the null handler marks the end. A const
// object at namespace scope is private to its file by default in C++, and extern makes the table
// reachable from others. A handler's operand reads must match the script's layout for its number,
// as the thread's next command starts where they stop.
extern const FacilityCommandEntry FacilityScript_SceneCommands[] = {
    { 34, LoadActorGraphics },
    { 35, UnloadActorGraphics },
    { 36, AddActors },
    { 37, RemoveActor },
    { 38, SetActorVisible },
    { 39, Nop2 },
    { 40, RunActorCommands },
    { 41, WaitActorCommands },
    { 42, LoadExtraObjectKinds },
    { 43, UnloadExtraObjectKind },
    { 44, AddExtraObjects },
    { 45, RemoveExtraObject },
    { 46, SetExtraObjectVisible },
    { 47, FlipExtraObject },
    { 48, SetExtraObjectTranslucent },
    { 49, StartExtraObjectAnimation },
    { 50, StopExtraObjectAnimation },
    { 51, WaitExtraObjectAnimation },
    { 65, NewParticleSystem },
    { 66, FreeParticleSystem },
    { 67, StartParticleEmitter },
    { 68, WaitParticles },
    { 69, ShowCreaturePicture },
    { 70, HideCreaturePicture },
    { 76, StartShake },
    { 77, WaitShake },
    { 78, StartWindowEffect },
    { 79, WaitWindowEffect },
    { 83, ClearActorProgram },
    { 84, SetActorProgram },
    { 0, nullptr },
};
