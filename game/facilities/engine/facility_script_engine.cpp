/*
 * Runs the facility scripts. An engine owns one scene's script, message bank and shared variables,
 * and gives each of its threads a turn per run. A thread fetches a 16-bit command number, calls
 * its handler from a table merged out of the command lists, and goes on until a handler returns 1,
 * the thread ends or the budget is spent. A failed read or jump clears hasPosition; later reads
 * then give 0 and the thread is stopped and freed. A handler that must wait installs a function
 * that is polled on later runs until it returns 1.
 */
#include "game/facilities/engine/facility_script.h"

#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kScriptArchive = 149;
constexpr u32 kMessageArchive = 26;
constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateCapacity = 64;
constexpr u32 kMessageCapacity = 1024;
// Fills the second-layer columns of scenes that have one layer. Zero could not serve, since it is
// a valid member number in the tiles column.
constexpr u16 kNoSecondLayer = 0xFFFF;

// One scene's settings. FacilitySceneInfo_Get copies the members into an array in this order, so a
// new or moved member needs the same change there and in FacilitySceneField.
struct SceneRow {
    u32 mode;
    u16 script;
    u16 bank;
    u16 music;
    u8 size;
    u16 graphics;
    u16 tilemap;
    u16 tiles;
    u16 palette;
    u16 tilemap2;
    u16 tiles2;
    u16 palette2;
    u8 flagA;
    u8 flagB;
};

constexpr u16 N = kNoSecondLayer;
// The row index is the scene number, so rows can't be reordered. Scenes may share files: 5 and 6
// have scripts of their own but both use bank 304.
const SceneRow kScenes[FACILITY_SCENE_COUNT] = {
    { 0, 4, 204, 1092, 3, 150, 1, 0, 129, 3, 0, 129, 0, 1 },
    { 0, 0, 204, 1092, 3, 150, 2, 0, 129, N, N, N, 0, 1 },
    { 0, 5, 206, 1092, 3, 150, 1, 0, 129, N, N, N, 0, 1 },
    { 5, 1, 365, 1195, 4, 150, 2, 0, 129, 3, 0, 129, 1, 0 },
    { 5, 1, 365, 1195, 1, 150, 1, 0, 129, N, N, N, 1, 1 },
    { 5, 6, 304, 1092, 4, 150, 50, 45, 141, 51, 45, 141, 1, 1 },
    { 5, 7, 304, 1092, 4, 150, 47, 45, 141, 48, 45, 141, 1, 1 },
    { 5, 8, 305, 1092, 1, 150, 49, 45, 141, N, N, N, 1, 1 },
    { 5, 9, 306, 1092, 1, 150, 46, 45, 141, N, N, N, 1, 1 },
    { 5, 3, 549, 1192, 1, 150, 17, 16, 132, N, N, N, 1, 1 },
    { 5, 3, 549, 1192, 4, 150, 20, 14, 131, 22, 19, 133, 1, 1 },
    { 5, 0, 200, 1193, 4, 150, 26, 25, 135, N, N, N, 1, 1 },
    { 5, 0, 200, 1193, 1, 150, 30, 29, 140, 33, 29, 140, 1, 1 },
    { 5, 0, 200, 1193, 1, 150, 28, 27, 136, N, N, N, 1, 1 },
    { 5, 10, 15, 1092, 1, 150, 128, 127, 172, N, N, N, 1, 1 },
    { 5, 2, 537, 1191, 1, 150, 55, 56, 143, N, N, N, 1, 1 },
    { 5, 2, 537, 1191, 4, 150, 52, 54, 142, 57, 89, 169, 1, 1 },
};

// True for 0x8000 to 0x8013. These bounds must match the ids for which
// FacilityScriptThread_GetVarPtr returns a pointer, because FacilityScriptThread_GetValue
// dereferences on the strength of this test.
bool NamesVariable(u16 id)
{
    return id >= FACILITY_VAR_LOCAL && id < FACILITY_VAR_END;
}

void EndWithLog(FacilityScriptThread *thread, const char *what, u32 at)
{
    // The file can be null here, as FacilityScriptThread_GotoLabel reports a missing file through
    // this function too.
    Facility_Log("%s at 0x%X of a %u-byte script: thread ended", what, at,
        thread->file != nullptr ? thread->file->size : 0);
    FacilityScriptThread_Stop(thread);
}

// Reads n bytes at the position, little-endian; past the end ends the thread.
u32 Read(FacilityScriptThread *thread, u32 n)
{
    // A thread that has ended reads 0 without logging again, so a handler with several operands
    // reports the end of the script once.
    if (!thread->hasPosition) {
        return 0;
    }
    const FacilityScriptFile *file = thread->file;
    // The position is compared first so that the subtraction can't wrap. With a 10-byte file and
    // the position at 9, one byte is left and a two-byte read ends the thread. The position
    // doesn't move on a failed read.
    if (file == nullptr || thread->position > file->size || file->size - thread->position < n) {
        EndWithLog(thread, "read past the end", thread->position);
        return 0;
    }
    u32 value = 0;
    for (u32 i = 0; i < n; i++) {
        // The first byte is the lowest: 0x34 followed by 0x12 gives 0x1234.
        value |= static_cast<u32>(file->data[thread->position + i]) << (8 * i);
    }
    thread->position += n;
    return value;
}

// The target is 64-bit so that a position plus a signed offset can't wrap back into the file. A
// target equal to the size is refused too, as no command can start there.
void Goto(FacilityScriptThread *thread, s64 target)
{
    if (!thread->hasPosition) {
        return;
    }
    if (target < 0 || target >= static_cast<s64>(thread->file->size)) {
        EndWithLog(thread, "jump outside the script", thread->position);
        return;
    }
    thread->position = static_cast<u32>(target);
}

// The label table ends where label 0's code starts.
u32 CountLabels(const u8 *data, u32 size)
{
    if (size < 4) {
        return 0;
    }
    // Each table word is an offset counted from the end of that word, so label 0's code starts at
    // 4 plus the first word. A first word of 8 puts the code at byte 12, which leaves room for
    // three labels.
    const u32 first = static_cast<u32>(data[0]) | static_cast<u32>(data[1]) << 8 | static_cast<u32>(data[2]) << 16
        | static_cast<u32>(data[3]) << 24;
    // Added in 64 bits, since a huge first word would wrap in 32 and pass the size test. A count
    // of 0 makes every label lookup fail.
    const u64 start = 4ull + first;
    if (start > size) {
        return 0;
    }
    return static_cast<u32>(start / 4);
}

// The order matters. A pending save is finished first, while the thread and the variable it
// reports to still exist; then the menu and the wait record go, then the files, and the thread
// itself last. The slot is emptied so that it can be reused.
void FreeThread(FacilityScriptEngine *engine, u32 slot)
{
    FacilityScriptThread *thread = engine->threads[slot];
    FacilityScriptThread_FinishSave(thread);
    FacilityMenu_CloseOwnedBy(engine, thread);
    if (thread->waitRecord != nullptr && thread->freeWaitRecord != nullptr) {
        thread->freeWaitRecord(thread->waitRecord);
    }
    // Threads on the engine's own scene borrow its script and bank, which are not theirs to free.
    if (thread->ownsFiles) {
        FacilityScript_FreeFile(thread->file);
        MessageLoader_Free(thread->loader);
    }
    Heap_Free(thread);
    engine->threads[slot] = nullptr;
    engine->threadCount--;
}

// Maps a command number straight to its handler. Each slot starts as FacilityCmd_NotBuilt, so a
// number missing from the lists ends the thread instead of calling null. If two lists name the
// same number, the later list wins.
struct CommandTable {
    FacilityCommand handlers[FACILITY_COMMAND_COUNT];

    CommandTable()
    {
        for (FacilityCommand &handler : handlers) {
            handler = FacilityCmd_NotBuilt;
        }
        for (const FacilityCommandEntry *list : { FacilityScript_CoreCommands, FacilityScript_ServiceCommands,
                 FacilityScript_SceneCommands, FacilityScript_EffectCommands, FacilityScript_FacilityBCommands,
                 FacilityScript_FacilityCCommands, FacilityScript_FacilityDCommands, FacilityScript_FacilityECommands,
                 FacilityScript_FacilityFCommands }) {
            for (const FacilityCommandEntry *e = list; e->handler != nullptr; e++) {
                handlers[e->number] = e->handler;
            }
        }
    }
};

} // namespace

FacilityCommand FacilityScript_GetCommand(u16 number)
{
    // Built on the first call and kept from then on.
    static const CommandTable table;
    return number < FACILITY_COMMAND_COUNT ? table.handlers[number] : FacilityCmd_NotBuilt;
}

s32 FacilityCmd_NotBuilt(FacilityScriptThread *thread)
{
    // The position is already past the two-byte command number and no operand has been read, so
    // subtracting 2 gives where the command starts.
    Facility_Log("command at 0x%X belongs to a facility not built yet: thread ended", thread->position - 2);
    FacilityScriptThread_Stop(thread);
    return 0;
}

// For example, scene 3 with FACILITY_SCENE_MUSIC reads 1195.
u32 FacilitySceneInfo_Get(u32 scene, u32 field)
{
    if (scene >= FACILITY_SCENE_COUNT || field >= FACILITY_SCENE_FIELD_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    const SceneRow &r = kScenes[scene];
    const u32 values[FACILITY_SCENE_FIELD_COUNT] = { r.mode, r.script, r.bank, r.music, r.size, r.graphics, r.tilemap,
        r.tiles, r.palette, r.tilemap2, r.tiles2, r.palette2, r.flagA, r.flagB };
    return values[field];
}

// Takes the three pieces first and tests them together, so one failure path releases whichever of
// them were obtained. The outputs are set on full success alone; the caller then owns both.
bool FacilityScript_LoadFiles(u16 scene, u32 heapId, FacilityScriptFile **file, MessageLoader **loader)
{
    *file = nullptr;
    *loader = nullptr;
    if (scene >= FACILITY_SCENE_COUNT) {
        Facility_Log("scene %u has no files", scene);
        return false;
    }
    const u32 member = FacilitySceneInfo_Get(scene, FACILITY_SCENE_SCRIPT);
    const u32 size = Archive_GetMemberSizeById(kScriptArchive, member);
    auto *record = static_cast<FacilityScriptFile *>(Heap_AllocFromHead(heapId, sizeof(FacilityScriptFile)));
    // An empty member is not loaded and counts as missing.
    void *data = size != 0 ? Archive_LoadMemberById(kScriptArchive, member, heapId) : nullptr;
    MessageLoader *bank
        = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, FacilitySceneInfo_Get(scene, FACILITY_SCENE_BANK), heapId);
    if (record == nullptr || data == nullptr || bank == nullptr) {
        Facility_Log("scene %u: script member %u or its bank missing", scene, member);
        if (record != nullptr) {
            Heap_Free(record);
        }
        if (data != nullptr) {
            Heap_Free(data);
        }
        if (bank != nullptr) {
            MessageLoader_Free(bank);
        }
        return false;
    }
    record->data = static_cast<const u8 *>(data);
    record->size = size;
    record->labelCount = CountLabels(record->data, size);
    *file = record;
    *loader = bank;
    return true;
}

// The label count is worked out again with the data, because FacilityScriptThread_GotoLabel relies
// on it to keep its table reads inside the bytes.
void FacilityScript_SetFileData(FacilityScriptFile *file, const u8 *data, u32 size)
{
    file->data = data;
    file->size = size;
    file->labelCount = CountLabels(data, size);
}

// Frees the script bytes along with the record. A record pointed at the caller's own bytes by
// FacilityScript_SetFileData must therefore not be passed here.
void FacilityScript_FreeFile(FacilityScriptFile *file)
{
    if (file == nullptr) {
        return;
    }
    Heap_Free(const_cast<u8 *>(file->data));
    Heap_Free(file);
}

FacilityScriptEngine *FacilityScriptEngine_New(FacilitySystem *host, u32 heapId, u16 scene)
{
    auto *engine = static_cast<FacilityScriptEngine *>(Heap_AllocFromHead(heapId, sizeof(FacilityScriptEngine)));
    if (engine == nullptr) {
        return nullptr;
    }
    // Zeroed at once so that FacilityScriptEngine_Free can take a half-built engine: what was not
    // made yet is null and is skipped.
    std::memset(engine, 0, sizeof *engine);
    engine->host = host;
    engine->heapId = heapId;
    engine->sceneId = scene;
    engine->printerId = 0xFF;
    // The loader has already released its own pieces on failure, so the engine block is the one
    // thing left to free.
    if (!FacilityScript_LoadFiles(scene, heapId, &engine->file, &engine->loader)) {
        Heap_Free(engine);
        return nullptr;
    }
    engine->stringTemplate = StringTemplate_NewEx(kTemplateSlots, kTemplateCapacity, heapId);
    engine->rawMessage = String_New(kMessageCapacity, heapId);
    engine->message = String_New(kMessageCapacity, heapId);
    if (engine->stringTemplate == nullptr || engine->rawMessage == nullptr || engine->message == nullptr) {
        FacilityScriptEngine_Free(engine);
        return nullptr;
    }
    return engine;
}

void FacilityScriptEngine_EndThreads(FacilityScriptEngine *engine)
{
    for (u32 slot = 0; slot < FACILITY_THREAD_SLOTS; slot++) {
        if (engine->threads[slot] != nullptr) {
            FreeThread(engine, slot);
        }
    }
}

// Threads must go first, because they may borrow the engine's file and loader and may still have a
// save to finish through the engine. Null is accepted.
void FacilityScriptEngine_Free(FacilityScriptEngine *engine)
{
    if (engine == nullptr) {
        return;
    }
    if (engine->threadCount != 0) {
        Debug_AssertFailed();
        FacilityScriptEngine_EndThreads(engine);
    }
    FacilityMessage_Release(engine);
    // Points windows a script left open go with their engine.
    for (Window *&w : engine->pointsWindows) {
        if (w != nullptr) {
            Window_FreeArray(w, 1);
            w = nullptr;
        }
    }
    if (engine->stringTemplate != nullptr) {
        StringTemplate_Free(engine->stringTemplate);
    }
    if (engine->rawMessage != nullptr) {
        String_Free(engine->rawMessage);
    }
    if (engine->message != nullptr) {
        String_Free(engine->message);
    }
    FacilityScript_FreeFile(engine->file);
    if (engine->loader != nullptr) {
        MessageLoader_Free(engine->loader);
    }
    Heap_Free(engine);
}

// Takes the lowest free slot. A label outside the table still returns a thread, one that is
// already stopped, and the next engine run frees it; a non-null result doesn't prove that the
// script will run.
FacilityScriptThread *FacilityScriptEngine_StartThread(FacilityScriptEngine *engine, u16 scriptId, u16 label)
{
    u32 slot = 0;
    while (slot < FACILITY_THREAD_SLOTS && engine->threads[slot] != nullptr) {
        slot++;
    }
    if (slot == FACILITY_THREAD_SLOTS) {
        Debug_AssertFailed();
        Facility_Log("a ninth thread (label %u) is not started", label);
        return nullptr;
    }
    auto *thread = static_cast<FacilityScriptThread *>(Heap_AllocFromHead(engine->heapId, sizeof(FacilityScriptThread)));
    if (thread == nullptr) {
        return nullptr;
    }
    std::memset(thread, 0, sizeof *thread);
    thread->engine = engine;
    if (scriptId == FACILITY_SCRIPT_ANY || scriptId == engine->sceneId) {
        thread->file = engine->file;
        thread->loader = engine->loader;
    } else if (FacilityScript_LoadFiles(scriptId, engine->heapId, &thread->file, &thread->loader)) {
        // Marks files loaded for another scene's script, so that FreeThread releases them with the
        // thread.
        thread->ownsFiles = 1;
    } else {
        Heap_Free(thread);
        return nullptr;
    }
    thread->state = FACILITY_THREAD_RUNNING;
    // Must be set before the label lookup, since Goto does nothing for a thread without a
    // position.
    thread->hasPosition = 1;
    thread->position = 0;
    FacilityScriptThread_GotoLabel(thread, label);
    engine->threads[slot] = thread;
    engine->threadCount++;
    return thread;
}

s32 FacilityScriptEngine_Run(FacilityScriptEngine *engine)
{
    if (engine->threadCount == 0) {
        return 1;
    }
    // Slots run in ascending order. If a handler starts a thread in a higher slot, it gets its
    // first turn in this same pass; in a lower slot it waits for the next one.
    for (u32 slot = 0; slot < FACILITY_THREAD_SLOTS; slot++) {
        if (engine->threads[slot] != nullptr && FacilityScriptThread_Run(engine->threads[slot]) == 0) {
            FreeThread(engine, slot);
        }
    }
    return engine->threadCount == 0 ? 1 : 0;
}

// The new bank is opened before the old one is freed, so a failed load leaves the engine with a
// working bank.
void FacilityScriptEngine_ChangeMessageBank(FacilityScriptEngine *engine, u16 scene, u32 heapId)
{
    const u32 bank = FacilitySceneInfo_Get(scene, FACILITY_SCENE_BANK);
    if (scene >= FACILITY_SCENE_COUNT || bank == FacilitySceneInfo_Get(engine->sceneId, FACILITY_SCENE_BANK)) {
        return;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, bank, heapId);
    if (loader == nullptr) {
        Facility_Log("bank %u missing: the old bank stays", bank);
        return;
    }
    // Threads borrowing the engine's loader are moved to the new one before the old is freed;
    // otherwise they would keep a dangling pointer. Threads with their own loader are left alone.
    for (FacilityScriptThread *thread : engine->threads) {
        if (thread != nullptr && thread->loader == engine->loader) {
            thread->loader = loader;
        }
    }
    MessageLoader_Free(engine->loader);
    engine->loader = loader;
}

// Returns a copy the caller owns, meant to be handed to FacilityScriptEngine_RestoreSharedVars. It
// is null when the heap has no room, which the restore accepts by changing nothing.
u16 *FacilityScriptEngine_SaveSharedVars(FacilityScriptEngine *engine, u32 heapId)
{
    auto *block = static_cast<u16 *>(Heap_AllocFromHead(heapId, sizeof engine->sharedVars));
    if (block != nullptr) {
        std::memcpy(block, engine->sharedVars, sizeof engine->sharedVars);
    }
    return block;
}

void FacilityScriptEngine_RestoreSharedVars(FacilityScriptEngine *engine, u16 *block)
{
    if (block == nullptr) {
        return;
    }
    // The block is used up even when there is no engine to restore into, so the caller must not
    // free it or pass it again.
    if (engine != nullptr) {
        std::memcpy(engine->sharedVars, block, sizeof engine->sharedVars);
    }
    Heap_Free(block);
}

FacilityScene *FacilityScriptEngine_GetScene(FacilityScriptEngine *engine)
{
    return FacilitySystem_GetScene(engine->host);
}

// Gives a thread its turn and returns 0 when it is finished and can be freed, 1 while it lives.
s32 FacilityScriptThread_Run(FacilityScriptThread *thread)
{
    if (thread->state == FACILITY_THREAD_STOPPED) {
        return 0;
    }
    if (thread->state > FACILITY_THREAD_WAITING) {
        return 1;
    }
    if (thread->state == FACILITY_THREAD_WAITING) {
        if (thread->wait != nullptr) {
            // Just the value 1 ends a wait. The script then resumes on the next run, not in this
            // one.
            if (thread->wait(thread) == 1) {
                thread->state = FACILITY_THREAD_RUNNING;
                thread->wait = nullptr;
            }
            return thread->state == FACILITY_THREAD_STOPPED ? 0 : 1;
        }
        // Waiting without a wait function has nothing to poll, so the thread carries on at once.
        thread->state = FACILITY_THREAD_RUNNING;
    }
    for (u32 done = 0; done < FACILITY_THREAD_COMMAND_BUDGET; done++) {
        // Catches a handler that ended the thread but returned 0, and a return from the outermost
        // level, which clears the position without changing the state.
        if (!thread->hasPosition) {
            thread->state = FACILITY_THREAD_STOPPED;
            return 0;
        }
        const u32 at = thread->position;
        const u16 number = FacilityScriptThread_ReadU16(thread);
        // A failed read also gives 0, which could be taken for command number 0, so the position
        // is tested before the number is used.
        if (!thread->hasPosition) {
            thread->state = FACILITY_THREAD_STOPPED;
            return 0;
        }
        if (number >= FACILITY_COMMAND_COUNT) {
            Debug_AssertFailed();
            Facility_Log("command %u at 0x%X: thread ended", number, at);
            FacilityScriptThread_Stop(thread);
            return 0;
        }
        if (FacilityScript_GetCommand(number)(thread) == 1) {
            // A handler returning 1 ends the turn. If it also stopped the thread, 0 is returned so
            // that the engine frees it now rather than a run later.
            return thread->state == FACILITY_THREAD_STOPPED && !thread->hasPosition ? 0 : 1;
        }
    }
    // The thread keeps its position and goes on next time; the flag limits the message to one per
    // thread.
    if (!thread->budgetLogged) {
        thread->budgetLogged = 1;
        Facility_Log("%u commands in one frame: the thread yields", FACILITY_THREAD_COMMAND_BUDGET);
    }
    return 1;
}

u8 FacilityScriptThread_ReadU8(FacilityScriptThread *thread)
{
    return static_cast<u8>(Read(thread, 1));
}

u16 FacilityScriptThread_ReadU16(FacilityScriptThread *thread)
{
    return static_cast<u16>(Read(thread, 2));
}

u32 FacilityScriptThread_ReadU32(FacilityScriptThread *thread)
{
    return Read(thread, 4);
}

// Ids from 0x8000 are the thread's own variables, from 0x8008 the engine's shared ones and from
// 0x8010 the wait variables: 0x8009 is sharedVars[1] and 0x8012 is waitVars[2]. Lower ids and the
// three marks give null quietly, other ids fail a check. The pointer lasts as long as the thread
// or engine that holds the variable.
u16 *FacilityScriptThread_GetVarPtr(FacilityScriptThread *thread, u16 id)
{
    if (id < FACILITY_VAR_LOCAL || id == FACILITY_MARK_PLAYER || id == FACILITY_MARK_LINKED
        || id == FACILITY_MARK_LIST_END) {
        return nullptr;
    }
    if (id < FACILITY_VAR_SHARED) {
        return &thread->localVars[id - FACILITY_VAR_LOCAL];
    }
    if (id < FACILITY_VAR_WAIT) {
        return &thread->engine->sharedVars[id - FACILITY_VAR_SHARED];
    }
    if (id < FACILITY_VAR_END) {
        return &thread->waitVars[id - FACILITY_VAR_WAIT];
    }
    Debug_AssertFailed();
    return nullptr;
}

// Numbers outside the variable range stand for themselves: 5 gives 5, while 0x8003 gives the
// content of localVars[3]. A script therefore can't write 0x8000 to 0x8013 as plain values.
u16 FacilityScriptThread_GetValue(FacilityScriptThread *thread, u16 id)
{
    if (!NamesVariable(id)) {
        return id;
    }
    return *FacilityScriptThread_GetVarPtr(thread, id);
}

u16 FacilityScriptThread_ReadValue(FacilityScriptThread *thread)
{
    return FacilityScriptThread_GetValue(thread, FacilityScriptThread_ReadU16(thread));
}

u16 *FacilityScriptThread_ReadVarPtr(FacilityScriptThread *thread)
{
    const u16 id = FacilityScriptThread_ReadU16(thread);
    // Without this test the 0 from a failed read would look like a bad id and trip the check
    // below.
    if (!thread->hasPosition) {
        return nullptr;
    }
    u16 *var = FacilityScriptThread_GetVarPtr(thread, id);
    if (var == nullptr && id < FACILITY_VAR_END) {
        Debug_AssertFailed(); // ids above were checked by GetVarPtr
    }
    return var;
}

bool FacilityScriptThread_HasEnded(const FacilityScriptThread *thread)
{
    return !thread->hasPosition;
}

// Returns 1 so that a handler can return the call's result and end its turn. A thread that has
// already ended is not set waiting, which would bring it back to life.
s32 FacilityScriptThread_SetWait(FacilityScriptThread *thread, FacilityWait wait)
{
    if (thread->hasPosition) {
        thread->state = FACILITY_THREAD_WAITING;
        thread->wait = wait;
    }
    return 1;
}

// Marks the thread as ended but frees nothing, because the handler that led here is still using
// it. The engine frees it once the run returns 0.
void FacilityScriptThread_Stop(FacilityScriptThread *thread)
{
    thread->state = FACILITY_THREAD_STOPPED;
    thread->hasPosition = 0;
    thread->wait = nullptr;
}

void FacilityScriptThread_Jump(FacilityScriptThread *thread, s32 offset)
{
    Goto(thread, static_cast<s64>(thread->position) + offset);
}

void FacilityScriptThread_Call(FacilityScriptThread *thread, s32 offset)
{
    if (!thread->hasPosition) {
        return;
    }
    // A 20th call jumps without a return position.
    if (thread->callDepth < FACILITY_CALL_DEPTH - 1) {
        thread->returnStack[thread->callDepth++] = thread->position;
    }
    FacilityScriptThread_Jump(thread, offset);
}

void FacilityScriptThread_Return(FacilityScriptThread *thread)
{
    // A return with no call open ends the script; FacilityScriptThread_Run notices the missing
    // position and stops the thread.
    if (thread->callDepth == 0) {
        thread->hasPosition = 0;
        return;
    }
    thread->position = thread->returnStack[--thread->callDepth];
}

void FacilityScriptThread_GotoLabel(FacilityScriptThread *thread, u16 label)
{
    const FacilityScriptFile *file = thread->file;
    // A label below the count has its four bytes inside the file, because the table was measured
    // against the file size.
    if (file == nullptr || label >= file->labelCount) {
        EndWithLog(thread, "label outside the table", label);
        return;
    }
    const u32 at = label * 4u;
    const u32 word = static_cast<u32>(file->data[at]) | static_cast<u32>(file->data[at + 1]) << 8
        | static_cast<u32>(file->data[at + 2]) << 16 | static_cast<u32>(file->data[at + 3]) << 24;
    // The word counts from its own end: label 1 sits at byte 4, so a word of 20 there leads to
    // byte 28.
    Goto(thread, static_cast<s64>(at) + 4 + word);
}

// Gives 0 for less, 1 for equal and 2 for greater, the codes FacilityScript_ConditionHolds
// expects.
u8 FacilityScript_CompareValues(u16 a, u16 b)
{
    return a < b ? 0 : a == b ? 1 : 2;
}

// Conditions 0 to 5 mean less, equal, greater, at most, at least and different. Comparing 3 with 7
// gives 0, so conditions 0, 3 and 5 hold. An unknown condition never holds.
bool FacilityScript_ConditionHolds(u8 condition, u8 result)
{
    switch (condition) {
    case 0: return result == 0;
    case 1: return result == 1;
    case 2: return result == 2;
    case 3: return result != 2;
    case 4: return result != 0;
    case 5: return result != 1;
    default: return false;
    }
}

u32 FacilityScript_CountDigits(u32 number)
{
    u32 limit = 10;
    // The limit is ten to the power of the digit count: 4096 is not below 1,000 but is below
    // 10,000, so it has 4 digits, and 0 has 1. The last multiplication gives 1,000,000,000, which
    // still fits in 32 bits.
    for (u32 digits = 1; digits <= 8; digits++, limit *= 10) {
        if (number < limit) {
            return digits;
        }
    }
    return 1;
}
