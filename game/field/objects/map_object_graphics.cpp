/*
 * Keeps the texture sets, models and frame tables that map objects share, and builds each object's
 * actor from them. A request is served at once when the texture is held or can be read now;
 * otherwise the object goes on a waiting list, and the read goes on a pending list if it can be
 * tried later. Four tasks work these lists off: one reads files, one gives waiting objects their
 * actors, one uploads textures and one drops the uploaded sources. The lists, stores and managers
 * sit in one state block on the manager, which lives from MapObjectManager_InitDrawing to
 * MapObjectManager_FreeDrawing. Releasing an actor frees at most its resource record; textures and
 * store files go through the separate release functions.
 */
#include "game/field/objects/map_object_graphics.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/sprites/resource_collection.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "model_file/model_file.h"

#include <cstring>
#include <initializer_list>

namespace {

// Marks an empty id or member throughout. In the signed id fields it is stored as 65535, not -1,
// so it cannot be mixed up with the -1 that FindTextureSlot returns.
constexpr u32 kNone = 0xFFFF;
constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
// Slots in one part of a store; a loop over the dynamic part starts at this index.
constexpr u32 kStorePart = 4;
constexpr u32 kEndPriority = 255;
// 1.0 in fixed point with 12 fraction bits.
constexpr s32 kOne = 0x1000;
// Figures take the map's fog, except those of this model.
constexpr u32 kFogBit = 15;
constexpr const char *kWithout = "the object is not drawn";
// A model id, not a graphics id: graphics ids 210, 211 and 272 to 275 lead to it.
constexpr u32 kUnfoggedModel = 9;
// Caps the ids taken from the map's list; the preload array has one place more for the end mark.
constexpr u32 kMoveModelSlots = 24;

// Both ends are inclusive. The member belongs to the first id and the following ids take the
// following members, so id 25 in the run { 22, 90, 20 } gives 20 + 3 = 23.
struct MemberRun {
    u16 first;
    u16 last;
    u16 member;
};

// Graphics id runs to texture sets.
constexpr MemberRun kTextureMembers[] = {
    { 0, 0, 90 }, { 1, 20, 0 }, { 21, 21, 92 }, { 22, 90, 20 }, { 97, 97, 91 }, { 98, 99, 93 },
    { 4096, 4099, 95 }, { 120, 177, 99 }, { 180, 181, 157 }, { 178, 179, 159 }, { 182, 182, 161 },
    { 184, 192, 162 }, { 4100, 4288, 171 }, { 193, 193, 361 }, { 194, 194, 360 }, { 195, 208, 362 },
    { 210, 211, 90 }, { 212, 212, 90 }, { 213, 251, 376 }, { 252, 255, 417 }, { 256, 257, 415 },
    { 258, 259, 159 }, { 260, 261, 155 }, { 263, 263, 91 }, { 264, 264, 131 }, { 265, 267, 130 },
    { 268, 269, 365 }, { 270, 273, 363 }, { 274, 275, 363 },
};

// Indexed by model id. Models 0, 9 and 17 name the same member 421, but the store looks files up
// by model id, so each of them takes a slot and a copy of its own.
constexpr u16 kModelMembers[] = { 421, 422, 423, 424, 425, 428, 435, 436, 437, 421, 438, 440, 441, 442, 443, 439, 444,
    421 };
// Animation ids run from 0 to 22; raise this before kResources names a higher one.
constexpr u32 kAnimationCount = 23;

// Closes each range list. The lists are handed on as bare pointers without a length, so one
// without this entry has no end; the third value 2 occurs in no real range.
constexpr Actor3DAnimRange kEnd = { 0, 0, 2 };
// First and last frame are both inclusive, 16 frames a range here. A range's place in its list is
// its animation index, so inserting or reordering ranges changes what an index shows.
constexpr Actor3DAnimRange kRangesA[] = { { 0, 15, 0 }, { 16, 31, 0 }, { 32, 47, 0 }, { 48, 63, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesB[] = { { 0, 15, 0 }, { 16, 31, 0 }, { 32, 47, 0 }, { 48, 63, 0 }, { 64, 79, 0 },
    { 80, 95, 0 }, { 96, 111, 0 }, { 112, 127, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesC[] = { { 0, 15, 0 }, { 16, 31, 0 }, { 32, 47, 0 }, { 48, 63, 0 }, { 64, 71, 0 },
    { 72, 79, 0 }, { 80, 83, 1 }, { 84, 87, 1 }, { 88, 91, 1 }, { 92, 95, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesD[] = { { 0, 2, 0 }, { 3, 5, 0 }, { 6, 9, 0 }, { 10, 11, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesE[] = { { 0, 10, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesF[] = { { 0, 15, 0 }, { 16, 28, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesG[] = { { 0, 15, 0 }, { 16, 31, 0 }, { 32, 47, 0 }, { 48, 63, 0 }, { 64, 68, 1 },
    kEnd };
constexpr Actor3DAnimRange kRangesH[] = { { 0, 60, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesI[] = { { 0, 7, 0 }, { 8, 16, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesJ[] = { { 0, 16, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesK[] = { { 0, 15, 1 }, { 16, 31, 1 }, { 32, 47, 1 }, { 48, 64, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesL[] = { { 0, 32, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesM[] = { { 0, 11, 1 }, { 12, 23, 1 }, { 24, 35, 1 }, { 36, 48, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesN[] = { { 0, 8, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesO[] = { { 0, 20, 1 }, { 21, 41, 1 }, kEnd };
constexpr Actor3DAnimRange kRangesP[] = { { 0, 20, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesQ[] = { { 0, 19, 0 }, kEnd };
constexpr Actor3DAnimRange kRangesR[] = { { 0, 59, 1 }, kEnd };

// Unlike a MemberRun, the whole run shares the same model, animation and ranges. The model indexes
// kModelMembers; the animation is an offset from MAP_OBJECT_FIRST_ANIM_MEMBER.
struct ResourceRun {
    u16 first;
    u16 last;
    u8 model;
    u8 animation;
    const Actor3DAnimRange *ranges;
};

// Grouped by resources, not sorted by id. The runs do not overlap, so their order does not change
// a result; a new run must keep to that, because the first match wins. Id 4100, for example, gets
// model 4, animation 2 and the single range 0 to 60. Ids such as 183, 209 and 262 are in no run.
constexpr ResourceRun kResources[] = {
    { 1, 20, 0, 0, kRangesA }, { 22, 25, 0, 0, kRangesA }, { 27, 83, 0, 0, kRangesA }, { 86, 86, 0, 0, kRangesA },
    { 88, 90, 0, 0, kRangesA }, { 99, 99, 0, 0, kRangesA }, { 120, 150, 0, 0, kRangesA },
    { 158, 158, 0, 0, kRangesA }, { 162, 172, 0, 0, kRangesA }, { 174, 175, 0, 0, kRangesA },
    { 182, 182, 0, 0, kRangesA }, { 185, 185, 0, 0, kRangesA }, { 192, 194, 0, 0, kRangesA },
    { 204, 208, 0, 0, kRangesA }, { 213, 229, 0, 0, kRangesA }, { 231, 247, 0, 0, kRangesA },
    { 0, 0, 0, 1, kRangesB }, { 97, 97, 0, 1, kRangesB }, { 252, 255, 0, 1, kRangesB },
    { 21, 21, 0, 3, kRangesC }, { 98, 98, 0, 3, kRangesC }, { 176, 177, 0, 4, kRangesE },
    { 180, 181, 0, 5, kRangesF }, { 178, 179, 0, 6, kRangesD }, { 173, 173, 0, 7, kRangesI },
    { 151, 153, 0, 8, kRangesJ }, { 265, 267, 0, 8, kRangesJ }, { 186, 187, 0, 9, kRangesB },
    { 26, 26, 0, 11, kRangesG }, { 195, 195, 0, 12, kRangesL }, { 196, 197, 0, 13, kRangesM },
    { 198, 199, 0, 14, kRangesN }, { 200, 201, 0, 15, kRangesO }, { 157, 157, 0, 17, kRangesP },
    { 159, 159, 0, 18, kRangesP }, { 161, 161, 0, 20, kRangesP }, { 256, 257, 0, 22, kRangesR },
    { 84, 84, 1, 0, kRangesA }, { 87, 87, 1, 0, kRangesA }, { 190, 191, 1, 0, kRangesA }, { 85, 85, 2, 0, kRangesA },
    { 4096, 4096, 3, 2, kRangesH }, { 4097, 4288, 4, 2, kRangesH }, { 184, 184, 5, 0, kRangesA },
    { 154, 155, 5, 8, kRangesJ }, { 156, 156, 5, 16, kRangesP }, { 160, 160, 5, 19, kRangesP },
    { 188, 189, 6, 10, kRangesK }, { 202, 202, 7, 0, kRangesA }, { 203, 203, 8, 0, kRangesA },
    { 210, 211, 9, 1, kRangesB }, { 274, 275, 9, 13, kRangesM }, { 272, 273, 9, 14, kRangesN },
    { 230, 230, 11, 21, kRangesQ }, { 248, 248, 12, 0, kRangesA }, { 250, 250, 13, 0, kRangesA },
    { 251, 251, 14, 0, kRangesA }, { 249, 249, 16, 0, kRangesA }, { 212, 212, 15, 1, kRangesB },
    { 263, 263, 15, 1, kRangesB }, { 260, 261, 15, 4, kRangesE }, { 258, 259, 15, 6, kRangesD },
    { 270, 271, 15, 13, kRangesM }, { 268, 269, 15, 14, kRangesN }, { 264, 264, 17, 8, kRangesJ },
};

// Null means the id has no model, which the id getters below turn into kNone.
const ResourceRun *FindResource(u32 graphicsId)
{
    for (const ResourceRun &run : kResources) {
        if (graphicsId >= run.first && graphicsId <= run.last) {
            return &run;
        }
    }
    return nullptr;
}

// A slot is in use when data is set; the id alone does not tell. The slot owns the block, and
// FreeStoreSlot gives it back.
struct StoreSlot {
    s32 id;
    void *data;
    u32 size;
};

// Slots 0-3 resident, 4-7 dynamic.
struct ObjectModelStore {
    StoreSlot slots[MAP_OBJECT_STORE_SLOTS];
};

// One record per graphics id, shared by the actors of that id. Actors are created with a pointer
// to the record, so the array must not move and an entry must not be reused while such an actor
// lives. An id of kNone marks it free.
struct ResourceEntry {
    u32 graphicsId;
    Actor3DResource record;
};

// Free when object is null, so zeroed memory is an empty list. The destination is written later,
// when the texture is there, so it must stay valid until then or the entry must be dropped first.
struct WaitingEntry {
    u32 graphicsId;
    MapObject *object;
    Actor3D **destination;
};

// Free when graphicsId is kNone. The dynamic field remembers which part of the texture slots the
// set goes to once it is read.
struct PendingLoad {
    u32 member;
    u32 graphicsId;
    s32 dynamic;
};

// An entry goes from queued to uploaded to free (graphicsId kNone), one step by RunUploadTask and
// one by RunFinishTask.
struct UploadEntry {
    u32 state; // 0 queued, 1 uploaded
    u32 graphicsId;
};

struct ObjectTextureQueue {
    u32 capacity;
    u32 loadsPerFrame;
    // Counts successful reads, including those made directly by a request, and is reset at the end
    // of RunLoadTask. That task returns early while an actor removal is pending, and the count
    // then stands.
    u32 loadsThisFrame;
    // Set around changes to the upload list. RunUploadTask runs from an interrupt list and does
    // nothing while this is set, so it does not meet an entry half written.
    u32 busy;
    WaitingEntry *waiting;
    PendingLoad *pending;
    UploadEntry *uploads;
    SysTask *loadTask;
    SysTask *waitingTask;
    SysTask *uploadTask;
    SysTask *finishTask;
};

struct MapObjectDrawState {
    u32 recordCount;
    u32 textureResident;
    u32 textureDynamic;
    // Resident ids come first, up to textureResident, and dynamic ids follow. The position alone
    // says which kind a texture is, so ids must not be moved between the parts.
    s32 textureIds[MAP_OBJECT_TEXTURE_SLOTS];
    Actor3DManager *actorManager;
    ResourceEntry *entries;
    TextureResourceManager *textureManager;
    ObjectModelStore models;
    ObjectModelStore animations;
    ObjectTextureQueue queue;
    // Stays open as long as the state lives, and the manager's modelArchive points to the same
    // handle; FreeState closes it.
    ArchiveHandle *archive;
    MapObjectManager *manager;
};

// Null when there is no manager or drawing is not set up, which callers use as their test for
// doing nothing.
MapObjectDrawState *StateOf(const MapObjectManager *manager)
{
    return manager != nullptr ? static_cast<MapObjectDrawState *>(manager->drawState) : nullptr;
}

// The caller owns the returned block; on failure nothing stays allocated, though the size may
// still be filled in. Texture files and copies come from the heap's tail and the longer-held store
// files from its head, which keeps the two apart.
void *ReadMember(MapObjectDrawState *state, u32 member, u32 *size, bool fromTail)
{
    *size = Archive_GetMemberSize(state->archive, member);
    if (*size == 0) {
        return nullptr;
    }
    void *block = fromTail ? Heap_AllocFromTail(kHeap, *size) : Heap_AllocFromHead(kHeap, *size);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A short read counts as a failure, so no caller sees a partly filled block.
    if (Archive_ReadMember(state->archive, member, block) != *size) {
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

// Searches both parts, so a file that is already resident is not loaded a second time into the
// dynamic part.
StoreSlot *FindInStore(ObjectModelStore *store, u32 id)
{
    for (StoreSlot &slot : store->slots) {
        if (slot.data != nullptr && slot.id == static_cast<s32>(id)) {
            return &slot;
        }
    }
    return nullptr;
}

// Loads a member into the store's part (resident 0-3, dynamic 4-7) unless
// already held anywhere; null when the part is full or the read fails.
StoreSlot *LoadIntoStore(MapObjectDrawState *state, ObjectModelStore *store, u32 id, u32 member, bool dynamic)
{
    if (StoreSlot *held = FindInStore(store, id)) {
        return held;
    }
    if (member == kNone) {
        Debug_AssertFailed();
        return nullptr;
    }
    const u32 first = dynamic ? kStorePart : 0;
    for (u32 n = first; n < first + kStorePart; n++) {
        StoreSlot &slot = store->slots[n];
        if (slot.data != nullptr) {
            continue;
        }
        // A failed read leaves data null, so the slot still counts as free for the next attempt.
        slot.data = ReadMember(state, member, &slot.size, false);
        if (slot.data == nullptr) {
            return nullptr;
        }
        slot.id = static_cast<s32>(id);
        return &slot;
    }
    Debug_AssertFailed();
    return nullptr;
}

void FreeStoreSlot(StoreSlot *slot)
{
    if (slot->data != nullptr) {
        Heap_Free(slot->data);
    }
    *slot = StoreSlot { static_cast<s32>(kNone), nullptr, 0 };
}

// Gives the position over both parts, or -1; a result below textureResident is a resident texture.
s32 FindTextureSlot(const MapObjectDrawState *state, u32 graphicsId)
{
    const u32 total = state->textureResident + state->textureDynamic;
    for (u32 n = 0; n < total; n++) {
        if (state->textureIds[n] == static_cast<s32>(graphicsId)) {
            return static_cast<s32>(n);
        }
    }
    return -1;
}

// Takes the first free position in the chosen part and does not spill into the other. With 5
// resident and 20 dynamic slots, a dynamic id can only land in 5 to 24.
bool WriteTextureId(MapObjectDrawState *state, u32 graphicsId, bool dynamic)
{
    const u32 first = dynamic ? state->textureResident : 0;
    const u32 end = dynamic ? state->textureResident + state->textureDynamic : state->textureResident;
    for (u32 n = first; n < end; n++) {
        if (state->textureIds[n] == static_cast<s32>(kNone)) {
            state->textureIds[n] = static_cast<s32>(graphicsId);
            return true;
        }
    }
    Debug_AssertFailed();
    return false;
}

// Called with kNone it finds a free entry instead, since that is the id free entries carry.
PendingLoad *FindPending(MapObjectDrawState *state, u32 graphicsId)
{
    for (u32 n = 0; n < state->queue.capacity; n++) {
        if (state->queue.pending[n].graphicsId == graphicsId) {
            return &state->queue.pending[n];
        }
    }
    return nullptr;
}

// Two limits: the frame's budget of reads, and no reading while the actor manager still has a
// removal pending.
bool MayLoadNow(const MapObjectDrawState *state)
{
    return state->queue.loadsThisFrame < state->queue.loadsPerFrame
        && Actor3D_IsRemovalPending(state->actorManager) == 0;
}

UploadEntry *FreeUpload(MapObjectDrawState *state)
{
    for (u32 n = 0; n < state->queue.capacity; n++) {
        if (state->queue.uploads[n].graphicsId == kNone) {
            return &state->queue.uploads[n];
        }
    }
    return nullptr;
}

// Reads the texture set now: added with its keys, upload queued. False when
// refused (nothing kept); refused is set when the file itself is unsound,
// which a later try would only find again.
bool LoadTexture(MapObjectDrawState *state, u32 member, u32 graphicsId, bool dynamic, bool *refused)
{
    *refused = false;
    state->queue.busy = 1;
    // The entry is found before the read, so a full upload list costs no file access. It is filled
    // in only at the very end, so a failure on the way leaves it free.
    UploadEntry *upload = FreeUpload(state);
    state->queue.busy = 0;
    if (upload == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    u32 size = 0;
    void *file = ReadMember(state, member, &size, true);
    if (file == nullptr) {
        return false;
    }
    // The file is checked before the texture manager gets it, so nothing later works on an unsound
    // one.
    if (!Render3D_CheckTextureMemberFile(file, size, ARCHIVE_ID_MAP_OBJECT_MODELS, member, kWithout)) {
        Heap_Free(file);
        *refused = true;
        return false;
    }
    TextureResource *texture =
        TextureResource_Add(state->textureManager, file, static_cast<s32>(graphicsId), TEXTURE_RESOURCE_TRIMMED, kHeap);
    // Until the add succeeds the file is still ours to free; after it, the failure path below
    // removes the resource instead.
    if (texture == nullptr) {
        Heap_Free(file);
        return false;
    }
    // The keys are needed now, not at upload time: an actor may be built in this same call chain,
    // and MakeEntry puts the keys into its record.
    TextureResource_AllocKeys(texture);
    if (!WriteTextureId(state, graphicsId, dynamic)) {
        TextureResource_Remove(state->textureManager, texture);
        return false;
    }
    // Queued as the last step, when the texture is complete and registered, and under the busy
    // flag because the upload task runs from an interrupt list.
    state->queue.busy = 1;
    *upload = UploadEntry { 0, graphicsId };
    state->queue.busy = 0;
    state->queue.loadsThisFrame++;
    return true;
}

// Whether the requester must wait.
bool RequestTexture(MapObjectDrawState *state, u32 graphicsId, bool dynamic)
{
    if (TextureResource_FindById(state->textureManager, static_cast<s32>(graphicsId)) != nullptr) {
        return false;
    }
    if (FindPending(state, graphicsId) != nullptr) {
        return true;
    }
    const u32 member = ObjectGraphics_GetTextureMember(graphicsId);
    // An id without a texture set queues nothing but still answers that the requester must wait,
    // so its object goes undrawn.
    if (member == kNone) {
        return true;
    }
    bool refused = false;
    if (MayLoadNow(state) && LoadTexture(state, member, graphicsId, dynamic, &refused)) {
        return false;
    }
    // An unsound file is not queued either, as a retry would read the same data again.
    if (refused) {
        return true;
    }
    // Reached when the budget is used up, a removal is pending or the load failed in another way;
    // RunLoadTask tries the entry later.
    if (PendingLoad *free = FindPending(state, kNone)) {
        *free = PendingLoad { member, graphicsId, dynamic ? 1 : 0 };
    } else {
        Debug_AssertFailed();
    }
    return true;
}

// With kNone it returns a free entry, so a caller that has no real id must check that first.
ResourceEntry *FindEntry(MapObjectDrawState *state, u32 graphicsId)
{
    for (u32 n = 0; n < state->recordCount; n++) {
        if (state->entries[n].graphicsId == graphicsId) {
            return &state->entries[n];
        }
    }
    return nullptr;
}

// Returns the shared record for the id and builds it on first use. The texture must already be
// held, because the record takes its keys and data from it; model and frame table are loaded here
// if need be.
ResourceEntry *MakeEntry(MapObjectDrawState *state, u32 graphicsId)
{
    if (ResourceEntry *entry = FindEntry(state, graphicsId)) {
        return entry;
    }
    const ResourceRun *run = FindResource(graphicsId);
    TextureResource *texture = TextureResource_FindById(state->textureManager, static_cast<s32>(graphicsId));
    if (run == nullptr || texture == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Asks for the dynamic part, but LoadIntoStore first looks through both parts, so model 0 and
    // animations 0 to 2, which are loaded at setup, normally take no dynamic slot.
    StoreSlot *model = LoadIntoStore(state, &state->models, run->model, kModelMembers[run->model], true);
    StoreSlot *animation = LoadIntoStore(state, &state->animations, run->animation,
        ObjectGraphics_GetAnimationMember(run->animation), true);
    // Both files are checked before the record points into them. On failure the loaded files stay
    // in their slots until a release function finds them unused.
    if (model == nullptr || animation == nullptr || TexAnimTable_Check(animation->data, animation->size) == 0
        || !Render3D_CheckMemberFile(model->data, model->size, ARCHIVE_ID_MAP_OBJECT_MODELS,
            kModelMembers[run->model], MODEL_FILE_MAGIC_MODEL, kWithout)) {
        return nullptr;
    }
    ResourceEntry *entry = FindEntry(state, kNone);
    if (entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    TexAnimTable table;
    TexAnimTable_Init(animation->data, &table);
    void *textureFile = ResourceCollection_GetData(texture->entry);
    Actor3D_InitResource(&entry->record, model->data, textureFile, run->ranges, &table,
        TextureResource_GetTexKey(texture), TextureResource_GetTex4x4Key(texture),
        TextureResource_GetPaletteKey(texture));
    // Written last, since this is what makes the entry findable; until then it still counts as
    // free.
    entry->graphicsId = graphicsId;
    return entry;
}

// Writes the destination only on success. MapObject_RequestActor has already set it to null, so a
// failure leaves the object without an actor.
void CreateActor(MapObjectDrawState *state, MapObject *object, Actor3D **destination, u32 graphicsId)
{
    ResourceEntry *entry = MakeEntry(state, graphicsId);
    if (entry == nullptr) {
        return;
    }
    Actor3DTemplate t {};
    t.manager = state->actorManager;
    t.resource = &entry->record;
    MapObject_GetDrawPosition(object, &t.position);
    t.scale = { kOne, kOne, kOne };
    Actor3D *actor = Actor3D_Add(&t);
    if (actor == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The actor starts switched off, at the first frame of animation 0; the draw kind's callbacks
    // then choose its animation and visibility.
    Actor3D_SetDrawFlag(actor, 0);
    Actor3D_SetAnim(actor, 0);
    Actor3D_SetAnimRelativeFrame(actor, 0);
    MapObjectActor_SetFog(actor, graphicsId);
    if (Model *model = Actor3D_GetModel(actor)) {
        Model_ClearLightingMaterialFlags(model);
    }
    *destination = actor;
}

// Called with null it finds a free entry, as free entries have no object.
WaitingEntry *FindWaiting(MapObjectDrawState *state, const MapObject *object)
{
    for (u32 n = 0; n < state->queue.capacity; n++) {
        if (state->queue.waiting[n].object == object) {
            return &state->queue.waiting[n];
        }
    }
    return nullptr;
}

// Only active objects count, and they are compared by their effective graphics id. The ignored
// object is normally the one being released, which still carries the id; with null no object is
// left out.
bool IsUsedByOthers(MapObjectManager *manager, u32 graphicsId, const MapObject *ignore)
{
    for (u32 n = 0; n < manager->maxObjects; n++) {
        const MapObject *other = &manager->objects[n];
        if (other != ignore && MapObject_HasStatus(other, MAP_OBJECT_ACTIVE)
            && MapObject_GetEffectiveGraphicsId(other) == graphicsId) {
            return true;
        }
    }
    return false;
}

// Compares model or animation ids rather than graphics ids, since many graphics ids share one
// file. Only objects of render kind 1, drawn as actors, count; effects use nothing from these
// stores.
bool ModelUsedByOthers(MapObjectManager *manager, s32 modelId, bool animation, const MapObject *ignore)
{
    for (u32 n = 0; n < manager->maxObjects; n++) {
        const MapObject *other = &manager->objects[n];
        if (other == ignore || !MapObject_HasStatus(other, MAP_OBJECT_ACTIVE)
            || (ObjectGraphicsInfo_Get(other->graphicsId) & 0xF) != 1) {
            continue;
        }
        const u32 id = animation ? ObjectGraphics_GetAnimationId(other->graphicsId)
                                 : ObjectGraphics_GetModelId(other->graphicsId);
        if (static_cast<s32>(id) == modelId) {
            return true;
        }
    }
    return false;
}

void RemoveTexture(MapObjectDrawState *state, u32 slot)
{
    // Read before anything is cleared: the slot is the only place this function learns the id
    // from.
    const u32 graphicsId = static_cast<u32>(state->textureIds[slot]);
    TextureResource_RemoveById(state->textureManager, static_cast<s32>(graphicsId));
    if (PendingLoad *pending = FindPending(state, graphicsId)) {
        *pending = PendingLoad { kNone, kNone, 0 };
    }
    // A queued upload goes with its texture, so neither interrupt task works on an id that has
    // been removed.
    for (u32 n = 0; n < state->queue.capacity; n++) {
        if (state->queue.uploads[n].graphicsId == graphicsId) {
            state->queue.uploads[n] = UploadEntry { 0, kNone };
        }
    }
    state->textureIds[slot] = static_cast<s32>(kNone);
}

// The four tasks carry the manager, not the state, so each run looks the state up again through
// StateOf.
void LoadTaskMain(SysTask *, void *data)
{
    MapObjectDrawState_RunLoadTask(static_cast<MapObjectManager *>(data));
}

void WaitingTaskMain(SysTask *, void *data)
{
    MapObjectDrawState_RunWaitingTask(static_cast<MapObjectManager *>(data));
}

void UploadTaskMain(SysTask *, void *data)
{
    MapObjectDrawState_RunUploadTask(static_cast<MapObjectManager *>(data));
}

void FinishTaskMain(SysTask *, void *data)
{
    MapObjectDrawState_RunFinishTask(static_cast<MapObjectManager *>(data));
}

// The memory is zeroed, which is an empty list only for waiting entries. The other arrays still
// need kNone written into them, because 0 is a real graphics id.
template <typename T> T *AllocArray(u32 count)
{
    auto *block = static_cast<T *>(Heap_AllocFromHead(kHeap, sizeof(T) * count));
    if (block != nullptr) {
        std::memset(static_cast<void *>(block), 0, sizeof(T) * count);
    }
    return block;
}

// Overwrites without freeing, so it is only for a store that holds nothing yet.
void ClearStore(ObjectModelStore *store)
{
    for (StoreSlot &slot : store->slots) {
        slot = StoreSlot { static_cast<s32>(kNone), nullptr, 0 };
    }
}

// Also takes a state that was only partly built: each pointer is tested, which relies on the state
// having been zeroed before its first allocation. The caller must have removed the tasks and must
// clear the manager's pointers itself.
void FreeState(MapObjectDrawState *state)
{
    for (StoreSlot &slot : state->models.slots) {
        FreeStoreSlot(&slot);
    }
    for (StoreSlot &slot : state->animations.slots) {
        FreeStoreSlot(&slot);
    }
    if (state->textureManager != nullptr) {
        TextureResource_FreeManager(state->textureManager);
    }
    if (state->actorManager != nullptr) {
        Actor3D_FreeManager(state->actorManager);
    }
    for (void *block : { static_cast<void *>(state->entries), static_cast<void *>(state->queue.waiting),
             static_cast<void *>(state->queue.pending), static_cast<void *>(state->queue.uploads) }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    if (state->archive != nullptr) {
        Archive_Close(state->archive);
    }
    Heap_Free(state);
}

} // namespace

// Sets drawing up once; a second call before MapObjectManager_FreeDrawing is refused. If an
// allocation of the state or its parts fails, everything is given back and
// MAP_OBJECT_MANAGER_DRAWING stays clear, and this flag is how a caller learns the outcome.
void MapObjectManager_InitDrawing(MapObjectManager *manager, u32 textureSlots, u32 residentCount,
    const u16 *preload, u32 loadsPerFrame)
{
    if ((manager->flags & MAP_OBJECT_MANAGER_DRAWING) != 0 || manager->drawState != nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (textureSlots > MAP_OBJECT_TEXTURE_SLOTS) {
        textureSlots = MAP_OBJECT_TEXTURE_SLOTS;
    }
    // Keeps the subtraction for the dynamic count from wrapping below zero. With 30 slots and 27
    // resident ones, 3 are left as dynamic.
    if (residentCount > textureSlots) {
        residentCount = textureSlots;
    }
    auto *state = static_cast<MapObjectDrawState *>(Heap_AllocFromHead(kHeap, sizeof(MapObjectDrawState)));
    if (state == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(static_cast<void *>(state), 0, sizeof *state);
    state->manager = manager;
    // The object count sizes the records, the actor manager and the three queue lists alike.
    state->recordCount = manager->maxObjects;
    state->textureResident = residentCount;
    state->textureDynamic = textureSlots - residentCount;
    // Zeroed memory would not do here, since it would read as graphics id 0 in each slot.
    for (s32 &id : state->textureIds) {
        id = static_cast<s32>(kNone);
    }
    ClearStore(&state->models);
    ClearStore(&state->animations);
    state->archive = Archive_Open(ARCHIVE_ID_MAP_OBJECT_MODELS, kHeap);
    const Actor3DManagerTemplate actors { state->recordCount, kHeap };
    state->actorManager = Actor3D_NewManager(&actors);
    state->textureManager = TextureResource_NewManager(static_cast<s32>(textureSlots), kHeap);
    state->entries = AllocArray<ResourceEntry>(state->recordCount);
    ObjectTextureQueue &queue = state->queue;
    queue.capacity = state->recordCount;
    queue.loadsPerFrame = loadsPerFrame;
    queue.waiting = AllocArray<WaitingEntry>(queue.capacity);
    queue.pending = AllocArray<PendingLoad>(queue.capacity);
    queue.uploads = AllocArray<UploadEntry>(queue.capacity);
    // One test covers all the allocations above, so none of them may be used before this point.
    if (state->archive == nullptr || state->actorManager == nullptr || state->textureManager == nullptr
        || state->entries == nullptr || queue.waiting == nullptr || queue.pending == nullptr
        || queue.uploads == nullptr) {
        Debug_AssertFailed();
        FreeState(state);
        return;
    }
    for (u32 n = 0; n < state->recordCount; n++) {
        state->entries[n].graphicsId = kNone;
        queue.pending[n] = PendingLoad { kNone, kNone, 0 };
        queue.uploads[n] = UploadEntry { 0, kNone };
    }
    // Set before the tasks are created, because they reach the state only through the manager.
    manager->drawState = state;
    manager->modelArchive = state->archive;
    const u32 p = manager->taskPriority;
    queue.loadTask = SysTask_Create(LoadTaskMain, manager, p + 1);
    queue.waitingTask = SysTask_Create(WaitingTaskMain, manager, p + 2);
    // Upload and finish run on interrupt lists, apart from the load and waiting tasks, which is
    // why the upload list needs the busy flag.
    queue.uploadTask = SysTask_CreateOnIrqList(UploadTaskMain, manager, kEndPriority);
    queue.finishTask = SysTask_CreateOnVBlankList(FinishTaskMain, manager, kEndPriority);
    // Only the first loadsPerFrame sets are read here and the others become pending. With a budget
    // of 10 and 20 ids, 10 are read now; the first run of the load task finds the budget spent and
    // only resets it, and the second reads the other 10.
    for (u32 n = 0; preload != nullptr && n < residentCount && preload[n] != MAP_OBJECT_PRELOAD_END; n++) {
        RequestTexture(state, preload[n], false);
    }
    // These go into the resident part, which the release functions skip, so they stay until
    // FreeState. One resident animation slot is left over.
    LoadIntoStore(state, &state->models, 0, kModelMembers[0], false);
    for (u32 id = 0; id < 3; id++) {
        LoadIntoStore(state, &state->animations, id, ObjectGraphics_GetAnimationMember(id), false);
    }
    manager->flags |= MAP_OBJECT_MANAGER_DRAWING;
}

void MapObjectManager_FreeDrawing(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if ((manager->flags & MAP_OBJECT_MANAGER_DRAWING) == 0 || state == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Holds the upload task off while the tasks are being removed. It is not lowered again, as the
    // state itself goes next.
    state->queue.busy = 1;
    for (SysTask *task : { state->queue.loadTask, state->queue.waitingTask, state->queue.uploadTask,
             state->queue.finishTask }) {
        if (task != nullptr) {
            SysTask_Remove(task);
        }
    }
    // Comes after the tasks are removed, since they work on this memory.
    FreeState(state);
    manager->drawState = nullptr;
    manager->modelArchive = nullptr;
    manager->flags &= ~MAP_OBJECT_MANAGER_DRAWING;
}

// Gives the object its actor now or later. The destination is null on return if the actor must
// wait or could not be made; RunWaitingTask fills it in once the texture is held.
void MapObject_RequestActor(MapObject *object, Actor3D **destination, u32 graphicsId)
{
    if (destination == nullptr) {
        return;
    }
    *destination = nullptr;
    MapObjectDrawState *state = StateOf(object->manager);
    if (state == nullptr) {
        return;
    }
    bool wait = false;
    switch (MapObjectDrawState_GetTextureState(object->manager, graphicsId)) {
    case OBJECT_TEXTURE_RESIDENT:
    case OBJECT_TEXTURE_DYNAMIC:
        break;
    case OBJECT_TEXTURE_ABSENT:
        // Only an absent texture starts a load, and it may be read at once, in which case there is
        // no wait.
        wait = RequestTexture(state, graphicsId, true);
        break;
    default:
        // The texture is already pending for another request, so this object just joins the wait
        // and shares that load.
        wait = true;
        break;
    }
    if (!wait) {
        CreateActor(state, object, destination, graphicsId);
        return;
    }
    WaitingEntry *entry = FindWaiting(state, nullptr);
    if (entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *entry = WaitingEntry { graphicsId, object, destination };
    MapObject_SetGraphicsPending(object, 1);
}

void MapObject_ReleaseActorForGraphics(MapObject *object, Actor3D **destination, u32 graphicsId)
{
    MapObjectDrawState *state = StateOf(object->manager);
    if (state == nullptr || destination == nullptr) {
        return;
    }
    // Must happen even when there is no actor yet; otherwise RunWaitingTask would later write an
    // actor through a pointer the owner has given up.
    if (WaitingEntry *entry = FindWaiting(state, object)) {
        *entry = WaitingEntry {};
    }
    if (*destination == nullptr) {
        return;
    }
    Actor3D_Remove(*destination);
    *destination = nullptr;
    // Another active object with this id may have an actor that uses the same record, so the
    // record then stays. The object itself is left out of the search because it usually still
    // carries the id.
    if (graphicsId == kNone || IsUsedByOthers(object->manager, graphicsId, object)) {
        return;
    }
    // Only the record is freed. The texture and store files stay, so a later request for this id
    // can build its actor without reading them again.
    if (ResourceEntry *entry = FindEntry(state, graphicsId)) {
        entry->graphicsId = kNone;
    }
}

// Reads the id from the object at the time of the call. If the object has already been given other
// graphics, pass the old id to MapObject_ReleaseActorForGraphics instead, or the wrong record is
// looked up.
void MapObject_ReleaseActor(MapObject *object, Actor3D **destination)
{
    MapObject_ReleaseActorForGraphics(object, destination, MapObject_GetEffectiveGraphicsId(object));
}

void MapObject_SetGraphicsPending(MapObject *object, u32 pending)
{
    if (pending != 0) {
        MapObject_SetStatus(object, MAP_OBJECT_GRAPHICS_PENDING);
    } else {
        MapObject_ClearStatus(object, MAP_OBJECT_GRAPHICS_PENDING);
    }
}

bool MapObject_IsGraphicsPending(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING);
}

// Frees the dynamic files and textures that no active object needs. No object is ignored, so one
// that is going away must have lost its active status first for its resources to be found unused.
void MapObjectDrawState_ReleaseUnused(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr) {
        return;
    }
    for (u32 n = kStorePart; n < MAP_OBJECT_STORE_SLOTS; n++) {
        StoreSlot &model = state->models.slots[n];
        if (model.data != nullptr && !ModelUsedByOthers(manager, model.id, false, nullptr)) {
            FreeStoreSlot(&model);
        }
        StoreSlot &animation = state->animations.slots[n];
        if (animation.data != nullptr && !ModelUsedByOthers(manager, animation.id, true, nullptr)) {
            FreeStoreSlot(&animation);
        }
    }
    const u32 total = state->textureResident + state->textureDynamic;
    // Starts after the resident textures, which stay whether used or not.
    for (u32 n = state->textureResident; n < total; n++) {
        const s32 id = state->textureIds[n];
        if (id != static_cast<s32>(kNone) && !IsUsedByOthers(manager, static_cast<u32>(id), nullptr)) {
            RemoveTexture(state, n);
        }
    }
}

// The narrow form for one graphics id, which may ignore an object that is still active. Each
// resource is judged by itself: ids 84 and 87 share model 1, so releasing 84 while an 87 is active
// keeps the model but lets the texture of 84 go.
void MapObjectDrawState_ReleaseForGraphics(MapObjectManager *manager, u32 graphicsId, const MapObject *ignore)
{
    MapObjectDrawState *state = StateOf(manager);
    const ResourceRun *run = FindResource(graphicsId);
    if (state == nullptr || run == nullptr) {
        return;
    }
    for (u32 n = kStorePart; n < MAP_OBJECT_STORE_SLOTS; n++) {
        StoreSlot &model = state->models.slots[n];
        if (model.data != nullptr && model.id == run->model && !ModelUsedByOthers(manager, model.id, false, ignore)) {
            FreeStoreSlot(&model);
        }
        StoreSlot &animation = state->animations.slots[n];
        if (animation.data != nullptr && animation.id == run->animation
            && !ModelUsedByOthers(manager, animation.id, true, ignore)) {
            FreeStoreSlot(&animation);
        }
    }
    const s32 slot = FindTextureSlot(state, graphicsId);
    // One comparison rejects both a resident texture and the -1 of a missing one.
    if (slot >= static_cast<s32>(state->textureResident) && !IsUsedByOthers(manager, graphicsId, ignore)) {
        RemoveTexture(state, static_cast<u32>(slot));
    }
}

Actor3DManager *MapObjectDrawState_GetActorManager(const MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    return state != nullptr ? state->actorManager : nullptr;
}

TextureResourceManager *MapObjectDrawState_GetTextureManager(const MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    return state != nullptr ? state->textureManager : nullptr;
}

// Hands out a copy, so the caller's record keeps its contents when the shared entry is freed and
// filled for another id.
int MapObjectDrawState_CopyResourceRecord(const MapObjectManager *manager, u32 graphicsId, Actor3DResource *out)
{
    MapObjectDrawState *state = StateOf(manager);
    // The test for kNone matters: FindEntry would take it as a search for a free entry and return
    // one without a valid record.
    ResourceEntry *entry = state != nullptr && graphicsId != kNone ? FindEntry(state, graphicsId) : nullptr;
    if (entry == nullptr) {
        return 0;
    }
    *out = entry->record;
    return 1;
}

// Held slots are looked at before the pending list. With 5 resident slots, slot 3 answers resident
// and slot 5 dynamic. Held means read and registered, not yet uploaded.
ObjectTextureState MapObjectDrawState_GetTextureState(const MapObjectManager *manager, u32 graphicsId)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr) {
        return OBJECT_TEXTURE_ABSENT;
    }
    const s32 slot = FindTextureSlot(state, graphicsId);
    if (slot >= 0) {
        return slot < static_cast<s32>(state->textureResident) ? OBJECT_TEXTURE_RESIDENT : OBJECT_TEXTURE_DYNAMIC;
    }
    if (const PendingLoad *pending = FindPending(state, graphicsId)) {
        return pending->dynamic != 0 ? OBJECT_TEXTURE_QUEUED_DYNAMIC : OBJECT_TEXTURE_QUEUED_RESIDENT;
    }
    return OBJECT_TEXTURE_ABSENT;
}

u32 MapObjectDrawState_CountRecords(const MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    u32 count = 0;
    for (u32 n = 0; state != nullptr && n < state->recordCount; n++) {
        count += state->entries[n].graphicsId != kNone ? 1 : 0;
    }
    return count;
}

// Counts entries still queued and also those uploaded but not yet finished.
u32 MapObjectDrawState_CountUploads(const MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    u32 count = 0;
    for (u32 n = 0; state != nullptr && n < state->queue.capacity; n++) {
        count += state->queue.uploads[n].graphicsId != kNone ? 1 : 0;
    }
    return count;
}

void MapObjectDrawState_RunLoadTask(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr || Actor3D_IsRemovalPending(state->actorManager) != 0) {
        return;
    }
    ObjectTextureQueue &queue = state->queue;
    // Also stops when the budget runs out part of the way; the entries not reached stay pending.
    for (u32 n = 0; n < queue.capacity && MayLoadNow(state); n++) {
        PendingLoad &pending = queue.pending[n];
        if (pending.graphicsId == kNone) {
            continue;
        }
        const PendingLoad load = pending;
        pending = PendingLoad { kNone, kNone, 0 };
        bool refused = false;
        if (!LoadTexture(state, load.member, load.graphicsId, load.dynamic != 0, &refused) && !refused) {
            break;
        }
    }
    // Moves the remaining entries to the front in their old order: if 0 to 9 were served, 10 and
    // 11 move to 0 and 1. New requests take the first free entry and so line up behind the older
    // ones.
    u32 to = 0;
    for (u32 n = 0; n < queue.capacity; n++) {
        if (queue.pending[n].graphicsId != kNone) {
            const PendingLoad keep = queue.pending[n];
            // Cleared before the copy is written back, so an entry that does not move (to equal to
            // n) is kept.
            queue.pending[n] = PendingLoad { kNone, kNone, 0 };
            queue.pending[to++] = keep;
        }
    }
    // Opens the budget for the requests and loads up to the next run.
    queue.loadsThisFrame = 0;
}

void MapObjectDrawState_RunWaitingTask(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr) {
        return;
    }
    for (u32 n = 0; n < state->queue.capacity; n++) {
        // Copied, because the entry is cleared before the object's callbacks run.
        WaitingEntry entry = state->queue.waiting[n];
        if (entry.object == nullptr) {
            continue;
        }
        const ObjectTextureState texture = MapObjectDrawState_GetTextureState(manager, entry.graphicsId);
        if (texture != OBJECT_TEXTURE_RESIDENT && texture != OBJECT_TEXTURE_DYNAMIC) {
            continue;
        }
        // Freed first, so the callbacks below find a waiting list that no longer names this object
        // for the served request.
        state->queue.waiting[n] = WaitingEntry {};
        CreateActor(state, entry.object, entry.destination, entry.graphicsId);
        MapObject_SetGraphicsPending(entry.object, 0);
        // The draw kind takes the new actor over at once: a suspended object goes through its
        // resume callback, another through its ordinary tick.
        if (MapObject_HasStatus(entry.object, MAP_OBJECT_DRAW_SUSPENDED)) {
            entry.object->draw.resume(entry.object);
        } else {
            entry.object->draw.tick(entry.object);
        }
    }
}

void MapObjectDrawState_RunUploadTask(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr || state->queue.busy != 0) {
        return;
    }
    for (u32 n = 0; n < state->queue.capacity; n++) {
        UploadEntry &upload = state->queue.uploads[n];
        if (upload.graphicsId == kNone || upload.state != 0) {
            continue;
        }
        // The texture may be gone by now. The entry is marked uploaded all the same, so the finish
        // task clears it and it does not block the list.
        if (TextureResource *texture = TextureResource_FindById(state->textureManager, static_cast<s32>(upload.graphicsId))) {
            TextureResource_Upload(texture);
        }
        upload.state = 1;
    }
}

// Second half of an upload: only entries already in state 1 lose their source, so the data is
// still there when RunUploadTask needs it. Freeing the entry makes room for LoadTexture, which
// refuses a texture when the list is full.
void MapObjectDrawState_RunFinishTask(MapObjectManager *manager)
{
    MapObjectDrawState *state = StateOf(manager);
    if (state == nullptr) {
        return;
    }
    state->queue.busy = 1;
    for (u32 n = 0; n < state->queue.capacity; n++) {
        UploadEntry &upload = state->queue.uploads[n];
        if (upload.graphicsId == kNone || upload.state != 1) {
            continue;
        }
        TextureResource_DropSourceById(state->textureManager, static_cast<s32>(upload.graphicsId));
        upload = UploadEntry { 0, kNone };
    }
    state->queue.busy = 0;
}

// The caller owns the block and must free it. The size is set to 0 before the early return, so it
// can be read even when the result is null.
void *MapObjectDrawState_ReadMemberCopy(const MapObjectManager *manager, u32 member, u32 *size)
{
    MapObjectDrawState *state = StateOf(manager);
    *size = 0;
    if (state == nullptr || member == kNone) {
        return nullptr;
    }
    return ReadMember(state, member, size, true);
}

// Sets up object drawing for a map, with the map's own list of graphics ids as the resident
// textures. Without a list nothing is preloaded, and textures are read as objects ask for them.
void FieldSystem_InitObjectDrawing(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr) {
        return;
    }
    u16 preload[kMoveModelSlots + 1];
    u32 count = 0;
    if (const auto *list = static_cast<const MoveModelList *>(fieldSystem->moveModelList)) {
        const u32 *ids = MoveModelList_GetIds(list);
        count = MoveModelList_GetCount(list);
        count = count > kMoveModelSlots ? kMoveModelSlots : count;
        for (u32 n = 0; n < count; n++) {
            preload[n] = static_cast<u16>(ids[n]);
        }
    }
    // Written at the clamped count, so the list ends properly when it is empty (index 0) and when
    // it is full (index 24).
    preload[count] = MAP_OBJECT_PRELOAD_END;
    if (fieldSystem->locationMode == LOCATION_MODE_UNDERGROUND || fieldSystem->locationMode == LOCATION_MODE_UNION_ROOM) {
        MapObjectManager_SetShadowsEnabled(manager, 0);
    }
    // The number of texture sets that may be read per frame.
    const u32 loads = fieldSystem->locationMode == LOCATION_MODE_UNION_ROOM ? 5 : 10;
    // Three more resident slots than preloaded ids, so it is the end mark that stops the preload:
    // 24 ids ask for 27 resident slots, and the rest of the table is dynamic.
    MapObjectManager_InitDrawing(manager, MAP_OBJECT_TEXTURE_SLOTS, count + 3, preload, loads);
    PlayerAvatar_InitDrawState(FieldSystem_GetPlayerAvatar(fieldSystem),
        fieldSystem->saveData != nullptr ? MapGimmickState_GetKind(SaveData_GetMapGimmickState(fieldSystem->saveData))
                                         : MAP_GIMMICK_NONE);
    // Skipped when the setup failed; the objects are unfrozen either way.
    if ((manager->flags & MAP_OBJECT_MANAGER_DRAWING) != 0) {
        MapObjectManager_ResumeDrawing(manager);
    }
    MapObjectManager_SetUnfrozen(manager);
}

void FieldSystem_FreeObjectDrawing(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr || (manager->flags & MAP_OBJECT_MANAGER_DRAWING) == 0) {
        return;
    }
    // Suspending comes first, while the draw state and the actors still exist for the objects'
    // callbacks; freeing comes after.
    MapObjectManager_SuspendDrawing(manager);
    MapObjectManager_FreeDrawing(manager);
    MapObjectManager_SetFrozen(manager);
}

// Acknowledges removals to the actor manager, whose pending state holds back texture reads in
// MayLoadNow and RunLoadTask. When drawing is not set up there is no actor manager and nothing
// happens.
void FieldSystem_AckObjectRemovals(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (Actor3DManager *actors = MapObjectDrawState_GetActorManager(manager)) {
        Actor3D_AckRemoval(actors);
    }
}

void MapObjectActor_SetFog(Actor3D *actor, u32 graphicsId)
{
    if (Model *model = Actor3D_GetModel(actor)) {
        // Writes the flag both ways. Graphics id 210 has model 9 and gets it off; an id without a
        // model gives kNone, which is not 9, and gets it on.
        Model_SwitchAllMaterialsFlag(model, kFogBit, ObjectGraphics_GetModelId(graphicsId) != kUnfoggedModel);
    }
}

u32 ObjectGraphics_GetModelId(u32 graphicsId)
{
    const ResourceRun *run = FindResource(graphicsId);
    return run != nullptr ? run->model : kNone;
}

u32 ObjectGraphics_GetAnimationId(u32 graphicsId)
{
    const ResourceRun *run = FindResource(graphicsId);
    return run != nullptr ? run->animation : kNone;
}

const Actor3DAnimRange *ObjectGraphics_GetFrameRanges(u32 graphicsId)
{
    const ResourceRun *run = FindResource(graphicsId);
    return run != nullptr ? run->ranges : nullptr;
}

// The offset into the run is added to its first member: 4097 is one past 4096, so it gives 95 + 1
// = 96. An id in no run gives kNone, which RequestTexture takes as nothing to load.
u32 ObjectGraphics_GetTextureMember(u32 graphicsId)
{
    for (const MemberRun &run : kTextureMembers) {
        if (graphicsId >= run.first && graphicsId <= run.last) {
            return run.member + (graphicsId - run.first);
        }
    }
    return kNone;
}

u32 ObjectGraphics_GetModelMember(u32 modelId)
{
    return modelId < sizeof kModelMembers / sizeof kModelMembers[0] ? kModelMembers[modelId] : kNone;
}

// Animation 22 is the last one accepted; 23 and above give kNone, which LoadIntoStore refuses.
u32 ObjectGraphics_GetAnimationMember(u32 animationId)
{
    return animationId < kAnimationCount ? MAP_OBJECT_FIRST_ANIM_MEMBER + animationId : kNone;
}
