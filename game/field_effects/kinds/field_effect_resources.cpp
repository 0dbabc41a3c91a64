// The field effects' shared 3D resource set: keyed model and
// texture-animation blocks, textures uploaded at V-blank, actor resources
// tying them together, and the effects' actor manager.
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/field_effects/kinds/model_resource.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr u32 kFogBit = 15;

} // namespace

// A texture on its way to VRAM; the set keeps the pending ones so that a
// set freed before the V-blank takes its tasks with it.
struct FieldEffectTextureUpload {
    // Set by UploadTexture once the image is in VRAM. FinishTexture does nothing until it reads 1,
    // so the source data is not dropped before the upload has run.
    u32 done;
    // Both tasks look the texture up by this key when they run, so the texture must stay in the
    // manager under it for as long as the upload is pending.
    u32 key;
    TextureResourceManager *textures;
    // Kept so that a task, which gets just this block as its data, can take itself off the set's
    // pending list.
    FieldEffectResources *set;
    // Null again once the upload task has removed itself, which tells CancelUpload that there is
    // nothing left to remove.
    SysTask *first;
    SysTask *second;
    FieldEffectTextureUpload *next;
};

namespace {

using TextureUpload = FieldEffectTextureUpload;

// Walks the links rather than the nodes, so the head needs no special case. With a list C, B, A,
// unlinking B stops at the address of C's next field and writes A there; unlinking C writes B into
// set->uploads itself. An upload that is not in the list changes nothing.
void UnlinkUpload(TextureUpload *upload)
{
    for (TextureUpload **link = &upload->set->uploads; *link != nullptr; link = &(*link)->next) {
        if (*link == upload) {
            *link = upload->next;
            return;
        }
    }
}

// Stops an upload at either stage: before the transfer both tasks are still there, after it just
// the second. The tasks go before the block is freed because both hold its address as their data.
// The texture itself stays in the manager; removing it is up to the caller.
void CancelUpload(TextureUpload *upload)
{
    if (upload->first != nullptr) {
        SysTask_Remove(upload->first);
    }
    if (upload->second != nullptr) {
        SysTask_Remove(upload->second);
    }
    UnlinkUpload(upload);
    Heap_Free(upload);
}

// Reports a missing manager or set. The IfLoaded and IfPresent functions therefore test both
// pointers themselves before they call anything that comes through here.
FieldEffectResources *SetOf(FieldEffectManager *manager)
{
    if (manager == nullptr || manager->resources == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return manager->resources;
}

constexpr const char *kLeftOut = "the effect draws without it";

// Loads a member into a store, keeping it only when check accepts its bytes.
void *LoadChecked(FieldEffectManager *manager, KeyedBlockStore *store, u32 key, u32 member,
    bool (*check)(const void *block, u32 size, u32 archiveId, u32 member))
{
    // A missing archive or store gives null without a report, and so does a member of size 0
    // below. Within this function just a failed check asserts.
    if (manager->archive == nullptr || store == nullptr) {
        return nullptr;
    }
    const u32 size = FieldEffectManager_GetMemberSize(manager, member);
    void *block = size != 0 ? KeyedBlockStore_LoadMember(store, key, manager->archive, member, 0) : nullptr;
    if (block == nullptr) {
        return nullptr;
    }
    // The bytes can be checked only once they are in the store, so a refused block is already
    // filed under its key. It has to be freed by that key, or the store would go on handing out a
    // bad block.
    if (!check(block, size, Archive_GetId(manager->archive), member)) {
        Debug_AssertFailed();
        KeyedBlockStore_FreeBlock(store, key);
        return nullptr;
    }
    return block;
}

// Two tests in turn: the general member check with the model magic, then whether a model set can
// be found inside. The second covers a file with a good header but no model set, and names the
// archive and member in its own refusal.
bool IsModelFile(const void *block, u32 size, u32 archiveId, u32 member)
{
    if (!Render3D_CheckMemberFile(block, size, archiveId, member, MODEL_FILE_MAGIC_MODEL, kLeftOut)) {
        return false;
    }
    if (ModelFile_GetModelSet(const_cast<void *>(block)) == nullptr) {
        Render3D_RefuseMember(archiveId, member, kLeftOut);
        return false;
    }
    return true;
}

// The archive id and member are unnamed because the table check has no use for them; they are
// there to fit the check signature LoadChecked calls.
bool IsTexAnimTable(const void *block, u32 size, u32, u32)
{
    return TexAnimTable_Check(block, size) != 0;
}

// First half of a texture load, run once from the IRQ list. It clears first before removing its
// own task, so that a later CancelUpload does not remove the same task a second time.
void UploadTexture(SysTask *task, void *data)
{
    auto *upload = static_cast<TextureUpload *>(data);
    TextureResource_UploadById(upload->textures, static_cast<s32>(upload->key));
    upload->done = 1;
    upload->first = nullptr;
    SysTask_Remove(task);
}

// Second half, run from the V-blank list. If it comes round before UploadTexture has run, it
// returns and stays on the list for the next pass.
void FinishTexture(SysTask *task, void *data)
{
    auto *upload = static_cast<TextureUpload *>(data);
    if (upload->done == 0) {
        return;
    }
    TextureResource_DropSourceById(upload->textures, static_cast<s32>(upload->key));
    // Unlinking needs the block's set and next fields, so it comes before the free. The task is
    // removed through the task argument, which does not depend on the freed block.
    UnlinkUpload(upload);
    Heap_Free(upload);
    SysTask_Remove(task);
}

} // namespace

void FieldEffectManager_InitResources(FieldEffectManager *manager, u32 heapId, u32 actorCount, u32 modelCount,
    u32 texAnimCount, u32 textureCount, u32 modelHeapSize, u32 texAnimHeapSize)
{
    // A second set-up is refused, since replacing the pointer would lose the first set with its
    // stores and pending uploads.
    if (manager == nullptr || manager->resources != nullptr) {
        Debug_AssertFailed();
        return;
    }
    auto *set = static_cast<FieldEffectResources *>(Heap_AllocFromHead(heapId, sizeof(FieldEffectResources)));
    if (set == nullptr) {
        return;
    }
    std::memset(set, 0, sizeof *set);
    set->heapId = heapId;
    set->actorCount = static_cast<u16>(actorCount);
    set->modelCount = static_cast<u16>(modelCount);
    set->texAnimCount = static_cast<u16>(texAnimCount);
    set->textureCount = static_cast<u16>(textureCount);
    set->models = KeyedBlockStore_New(heapId, FIELD_EFFECT_MODEL_HEAP_ID, modelHeapSize, modelCount);
    set->texAnims = KeyedBlockStore_New(heapId, FIELD_EFFECT_TEX_ANIM_HEAP_ID, texAnimHeapSize, texAnimCount);
    set->textures = TextureResource_NewManager(static_cast<s32>(textureCount), heapId);
    const u32 slotBytes = static_cast<u32>(sizeof(FieldEffectActorSlot)) * actorCount;
    const u32 recordBytes = static_cast<u32>(sizeof(FieldEffectActorResource)) * actorCount;
    set->actorSlots = static_cast<FieldEffectActorSlot *>(Heap_AllocFromHead(heapId, slotBytes));
    set->actorRecords = static_cast<FieldEffectActorResource *>(Heap_AllocFromHead(heapId, recordBytes));
    // Slot n points at record n for the life of the set; creating and releasing change the slot's
    // id and the record's contents, not this pairing. Ids start at the free marker 17 because 0 is
    // an ordinary id and a zeroed slot would look taken.
    if (set->actorSlots != nullptr && set->actorRecords != nullptr) {
        std::memset(set->actorRecords, 0, recordBytes);
        for (u32 n = 0; n < actorCount; n++) {
            set->actorSlots[n] = { FIELD_EFFECT_ACTOR_RESOURCE_FREE, &set->actorRecords[n] };
        }
    } else {
        // With either array missing, a count of 0 makes the searches over the slots end at once,
        // so no code follows a record pointer that was never set.
        set->actorCount = 0;
    }
    // The actor manager is sized by the same count as the actor resources: 32 resources also means
    // room for 32 actors.
    const Actor3DManagerTemplate actors { actorCount, heapId };
    set->actorManager = Actor3D_NewManager(&actors);
    manager->resources = set;
}

// Copes with a set whose parts were only partly allocated, hence the null test before each free.
// The manager's own pointer to the set is not cleared here.
void FieldEffectResources_Free(FieldEffectResources *set)
{
    if (set == nullptr) {
        return;
    }
    // Pending uploads go first because their tasks refer to both the set and its texture manager.
    // CancelUpload unlinks the head each time, which is what moves this loop on to its end.
    while (set->uploads != nullptr) {
        CancelUpload(set->uploads);
    }
    // Actors go before the records, models, tables and textures they were built from.
    if (set->actorManager != nullptr) {
        Actor3D_FreeManager(set->actorManager);
    }
    if (set->actorSlots != nullptr) {
        Heap_Free(set->actorSlots);
    }
    if (set->actorRecords != nullptr) {
        Heap_Free(set->actorRecords);
    }
    if (set->models != nullptr) {
        KeyedBlockStore_Free(set->models);
    }
    if (set->texAnims != nullptr) {
        KeyedBlockStore_Free(set->texAnims);
    }
    if (set->textures != nullptr) {
        TextureResource_FreeManager(set->textures);
    }
    Heap_Free(set);
}

// The block returned belongs to the store. Give it back with FieldEffectManager_FreeModel and the
// same key, not with a heap free.
void *FieldEffectManager_LoadModel(FieldEffectManager *manager, u32 key, u32 member)
{
    FieldEffectResources *set = SetOf(manager);
    return set != nullptr ? LoadChecked(manager, set->models, key, member, IsModelFile) : nullptr;
}

void *FieldEffectManager_GetModel(FieldEffectManager *manager, u32 key)
{
    FieldEffectResources *set = SetOf(manager);
    return set != nullptr ? KeyedBlockStore_Get(set->models, key) : nullptr;
}

// Actor resources created with this key were set up on this block, so release them and their
// actors before freeing it.
void FieldEffectManager_FreeModel(FieldEffectManager *manager, u32 key)
{
    if (FieldEffectResources *set = SetOf(manager)) {
        KeyedBlockStore_FreeBlock(set->models, key);
    }
}

void *FieldEffectManager_LoadTexAnim(FieldEffectManager *manager, u32 key, u32 member)
{
    FieldEffectResources *set = SetOf(manager);
    return set != nullptr ? LoadChecked(manager, set->texAnims, key, member, IsTexAnimTable) : nullptr;
}

void FieldEffectManager_FreeTexAnim(FieldEffectManager *manager, u32 key)
{
    if (FieldEffectResources *set = SetOf(manager)) {
        KeyedBlockStore_FreeBlock(set->texAnims, key);
    }
}

namespace {
bool IsTextureFile(FieldEffectManager *manager, void *file, u32 member);
int AddTextureFile(FieldEffectManager *manager, FieldEffectResources *set, u32 key, void *file, u32 keepFile);
} // namespace

int FieldEffectManager_LoadTexture(FieldEffectManager *manager, u32 key, u32 member, u32 keepFile)
{
    FieldEffectResources *set = SetOf(manager);
    if (set == nullptr || set->textures == nullptr) {
        return 0;
    }
    // The file is loaded from the heap's end. It is this function's to free until AddTextureFile
    // is called, which takes it over whether it succeeds or not.
    void *file = FieldEffectManager_LoadMember(manager, member, 1);
    if (file == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    if (!IsTextureFile(manager, file, member)) {
        Debug_AssertFailed();
        Heap_Free(file);
        return 0;
    }
    return AddTextureFile(manager, set, key, file, keepFile);
}

namespace {

// The size checked is that of the heap block, so file must be the start of a heap allocation, as
// FieldEffectManager_LoadMember returns. The archive must be open, since its id is passed to the
// check.
bool IsTextureFile(FieldEffectManager *manager, void *file, u32 member)
{
    return Render3D_CheckTextureMemberFile(file, Heap_GetBlockSize(file), Archive_GetId(manager->archive), member,
               kLeftOut)
        != 0;
}

// Registers the file as a texture, then queues the two tasks that send it to VRAM and drop its
// source. Each later failure undoes the earlier steps, so a return of 0 leaves neither a texture
// nor a task behind. The caller must not touch file again in either case.
int AddTextureFile(FieldEffectManager *manager, FieldEffectResources *set, u32 key, void *file, u32 keepFile)
{
    // The texture manager checks the file against its block; a refused
    // file stays ours.
    TextureResource *texture =
        TextureResource_AddAndAllocKeys(set->textures, file, static_cast<s32>(key), keepFile, manager->heapId);
    if (texture == nullptr) {
        Heap_Free(file);
        return 0;
    }
    auto *upload = static_cast<TextureUpload *>(FieldEffectManager_Alloc(manager, sizeof(TextureUpload), 1));
    // From here on the file has been taken by the texture manager, so failures remove the texture
    // instead of freeing the file.
    if (upload == nullptr) {
        TextureResource_Remove(set->textures, texture);
        return 0;
    }
    SysTask *first = SysTask_CreateOnIrqList(UploadTexture, upload, FIELD_EFFECT_TEXTURE_TASK_PRIORITY);
    // The second task is created only if the first was, so one test of second covers both
    // failures. If first exists and second does not, the branch below removes first before freeing
    // the block it points to.
    SysTask *second = first != nullptr
        ? SysTask_CreateOnVBlankList(FinishTexture, upload, FIELD_EFFECT_TEXTURE_TASK_PRIORITY)
        : nullptr;
    *upload = { 0, key, set->textures, set, first, second, set->uploads };
    if (second == nullptr) {
        Debug_AssertFailed();
        if (first != nullptr) {
            SysTask_Remove(first);
        }
        Heap_Free(upload);
        TextureResource_Remove(set->textures, texture);
        return 0;
    }
    // Linked only when both tasks exist. The block's next field already holds the old head, so
    // this one store puts it at the front.
    set->uploads = upload;
    return 1;
}

} // namespace

// Pending uploads for the key are cancelled before the texture is removed, as their tasks would
// otherwise look up a key that is gone.
void FieldEffectManager_FreeTexture(FieldEffectManager *manager, u32 key)
{
    if (FieldEffectResources *set = SetOf(manager)) {
        for (TextureUpload *upload = set->uploads; upload != nullptr;) {
            // Read before the cancel, which frees the upload and its next field with it.
            TextureUpload *next = upload->next;
            if (upload->key == key) {
                CancelUpload(upload);
            }
            upload = next;
        }
        TextureResource_RemoveById(set->textures, static_cast<s32>(key));
    }
}

// A linear search by id. An id that no slot holds gives null without a report;
// FieldEffectManager_AddActorById adds the report for its callers.
FieldEffectActorResource *FieldEffectManager_GetActorResource(FieldEffectManager *manager, u32 id)
{
    FieldEffectResources *set = SetOf(manager);
    if (set == nullptr || set->actorSlots == nullptr) {
        return nullptr;
    }
    for (u32 n = 0; n < set->actorCount; n++) {
        if (set->actorSlots[n].id == id) {
            return set->actorSlots[n].record;
        }
    }
    return nullptr;
}

FieldEffectActorResource *FieldEffectManager_CreateActorResource(FieldEffectManager *manager, u32 id, u32 modelKey,
    u32 texAnimKey, u32 textureKey, u32 noKeys, const Actor3DAnimRange *ranges)
{
    FieldEffectResources *set = SetOf(manager);
    if (set == nullptr || set->actorSlots == nullptr || id == FIELD_EFFECT_ACTOR_RESOURCE_FREE) {
        return nullptr;
    }
    // Tested before the keys, so a repeated id returns its record even if different keys are
    // passed or the pieces have since been freed.
    if (FieldEffectActorResource *existing = FieldEffectManager_GetActorResource(manager, id)) {
        return existing;
    }
    // Has is asked before Get because Get reports a missing key. A missing piece of any of the
    // three kinds is thus reported once, by the assert below.
    void *model = KeyedBlockStore_Has(set->models, modelKey) ? KeyedBlockStore_Get(set->models, modelKey) : nullptr;
    void *table = KeyedBlockStore_Has(set->texAnims, texAnimKey) ? KeyedBlockStore_Get(set->texAnims, texAnimKey)
                                                                  : nullptr;
    TextureResource *texture = TextureResource_FindById(set->textures, static_cast<s32>(textureKey));
    if (model == nullptr || table == nullptr || texture == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Takes the lowest free slot. With slot ids 3, 17, 5, 17, creating id 9 fills slot 1 and the
    // ids become 3, 9, 5, 17. With no 17 left, the loop runs out and the create is reported and
    // gives null.
    for (u32 n = 0; n < set->actorCount; n++) {
        FieldEffectActorSlot &slot = set->actorSlots[n];
        if (slot.id != FIELD_EFFECT_ACTOR_RESOURCE_FREE) {
            continue;
        }
        slot.id = id;
        // A reused slot still holds the previous resource's data, because releasing does not clear
        // it.
        std::memset(slot.record, 0, sizeof *slot.record);
        TexAnimTable view {};
        TexAnimTable_Init(table, &view);
        // Only the value 1 passes zeros in place of the three VRAM keys; any other value, not just
        // 0, takes the texture's own keys.
        if (noKeys == 1) {
            Actor3D_InitResource(slot.record, model, TextureResource_GetTexture(texture), ranges, &view, 0, 0, 0);
        } else {
            Actor3D_InitResource(slot.record, model, TextureResource_GetTexture(texture), ranges, &view,
                TextureResource_GetTexKey(texture), TextureResource_GetTex4x4Key(texture),
                TextureResource_GetPaletteKey(texture));
        }
        return slot.record;
    }
    Debug_AssertFailed();
    return nullptr;
}

// Frees the slot by putting the marker back in its id. The record is left as it is until the next
// create that takes the slot overwrites it, so don't keep a pointer from an earlier create past
// this call.
void FieldEffectManager_ReleaseActorResource(FieldEffectManager *manager, u32 id)
{
    FieldEffectResources *set = SetOf(manager);
    if (set == nullptr || set->actorSlots == nullptr || id == FIELD_EFFECT_ACTOR_RESOURCE_FREE) {
        return;
    }
    for (u32 n = 0; n < set->actorCount; n++) {
        if (set->actorSlots[n].id == id) {
            set->actorSlots[n].id = FIELD_EFFECT_ACTOR_RESOURCE_FREE;
            return;
        }
    }
    Debug_AssertFailed();
}

Actor3D *FieldEffectManager_AddActor(FieldEffectManager *manager, const FieldEffectActorResource *record,
    const FixedVec3 *position)
{
    FieldEffectResources *set = SetOf(manager);
    // Records start zeroed, so a null modelFile marks one that was never set up with a model.
    if (set == nullptr || set->actorManager == nullptr || record == nullptr || record->modelFile == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A null position places the actor at the origin. The scale starts at 1.0 on each axis.
    const Actor3DTemplate actor { set->actorManager, record, position != nullptr ? *position : FixedVec3 {},
        { FX_ONE, FX_ONE, FX_ONE } };
    Actor3D *added = Actor3D_Add(&actor);
    if (added == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Switched on for each actor as it is added, so effects need not do it themselves.
    if (Model *model = Actor3D_GetModel(added)) {
        Model_SwitchAllMaterialsFlag(model, kFogBit, 1);
    }
    return added;
}

Actor3D *FieldEffectManager_AddActorById(FieldEffectManager *manager, u32 id, const FixedVec3 *position)
{
    const FieldEffectActorResource *record = FieldEffectManager_GetActorResource(manager, id);
    if (record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return FieldEffectManager_AddActor(manager, record, position);
}

// Loads into the caller's ModelResource on the manager's heap, outside the keyed stores and the
// set. Nothing is returned; a caller can tell success by model->model, as
// FieldEffectManager_LoadRenderObject does.
void FieldEffectManager_LoadRenderModel(FieldEffectManager *manager, ModelResource *model, u32 modelIndex,
    u32 member, int fromEnd)
{
    if (manager == nullptr || model == nullptr) {
        return;
    }
    ModelResource_Load(model, modelIndex, manager->archive, member, manager->heapId, fromEnd);
    ModelResource_LoadTexturesLater(model);
}

// The model may not be null when a render object is given, because model->model is read after the
// load.
void FieldEffectManager_LoadRenderObject(FieldEffectManager *manager, ModelResource *model, RenderObject *renderObj,
    u32 member, int fromEnd)
{
    FieldEffectManager_LoadRenderModel(manager, model, 0, member, fromEnd);
    if (renderObj != nullptr) {
        // Cleared before the test, so a model that did not load leaves a zeroed render object
        // rather than old contents.
        std::memset(renderObj, 0, sizeof *renderObj);
        if (model->model != nullptr) {
            RenderObject_Init(renderObj, model->model);
        }
    }
}

// Like the render model, the animation goes into the caller's own struct and uses the manager's
// archive and heap. Despite its name, unused is passed on to AnimResource_LoadOwned.
void FieldEffectManager_LoadRenderAnim(FieldEffectManager *manager, AnimResource *anim, u32 unused, u32 member,
    int fromEnd)
{
    if (manager == nullptr || anim == nullptr) {
        return;
    }
    AnimResource_LoadOwned(anim, unused, manager->archive, member, manager->heapId, fromEnd);
}

void FieldEffectManager_BindRenderAnim(FieldEffectManager *manager, AnimResource *anim, const ModelResource *model,
    const AnimResource *holder, u32 unused)
{
    if (manager == nullptr || anim == nullptr) {
        return;
    }
    AnimResource_LoadAndBind(anim, model, holder, unused, manager->heapId);
}

// Unlike FieldEffectManager_LoadTexture, it asks for the member's size first and returns 0 quietly
// if that is 0.
int FieldEffectManager_LoadTextureIfPresent(FieldEffectManager *manager, u32 key, u32 member, u32 keepFile)
{
    FieldEffectResources *set = manager != nullptr ? manager->resources : nullptr;
    if (set == nullptr || set->textures == nullptr || manager->archive == nullptr
        || FieldEffectManager_GetMemberSize(manager, member) == 0) {
        return 0;
    }
    void *file = FieldEffectManager_LoadMember(manager, member, 1);
    if (file == nullptr) {
        return 0;
    }
    // A key already in use is turned away here, before the texture manager sees the file. The file
    // has not been handed over yet, so it is freed here.
    if (TextureResource_FindById(set->textures, static_cast<s32>(key)) != nullptr
        || !IsTextureFile(manager, file, member)) {
        Heap_Free(file);
        return 0;
    }
    return AddTextureFile(manager, set, key, file, keepFile);
}

// The pieces are tested before the id, so a repeated id whose model, table or texture is gone
// gives null here, where the plain create would return the existing record. A full slot table is
// still reported.
FieldEffectActorResource *FieldEffectManager_CreateActorResourceIfLoaded(FieldEffectManager *manager, u32 id,
    u32 modelKey, u32 texAnimKey, u32 textureKey, u32 noKeys, const Actor3DAnimRange *ranges)
{
    FieldEffectResources *set = manager != nullptr ? manager->resources : nullptr;
    if (set == nullptr || !KeyedBlockStore_Has(set->models, modelKey) || !KeyedBlockStore_Has(set->texAnims, texAnimKey)
        || TextureResource_FindById(set->textures, static_cast<s32>(textureKey)) == nullptr) {
        return nullptr;
    }
    return FieldEffectManager_CreateActorResource(manager, id, modelKey, texAnimKey, textureKey, noKeys, ranges);
}

// Quiet about a missing set, id or model; an actor manager that has no room is still reported by
// FieldEffectManager_AddActor.
Actor3D *FieldEffectManager_AddActorIfLoaded(FieldEffectManager *manager, u32 id, const FixedVec3 *position)
{
    const FieldEffectActorResource *record =
        manager != nullptr && manager->resources != nullptr ? FieldEffectManager_GetActorResource(manager, id) : nullptr;
    return record != nullptr && record->modelFile != nullptr ? FieldEffectManager_AddActor(manager, record, position)
                                                             : nullptr;
}

// Lets a kind's tear-down run in full even when some of its loads failed: a key that was never
// stored is skipped.
void FieldEffectManager_FreeModelIfLoaded(FieldEffectManager *manager, u32 key)
{
    if (manager != nullptr && manager->resources != nullptr && KeyedBlockStore_Has(manager->resources->models, key)) {
        FieldEffectManager_FreeModel(manager, key);
    }
}

void FieldEffectManager_FreeTexAnimIfLoaded(FieldEffectManager *manager, u32 key)
{
    if (manager != nullptr && manager->resources != nullptr
        && KeyedBlockStore_Has(manager->resources->texAnims, key)) {
        FieldEffectManager_FreeTexAnim(manager, key);
    }
}

// Goes through FieldEffectManager_FreeTexture, so an upload still waiting for its V-blank is
// cancelled as well.
void FieldEffectManager_FreeTextureIfLoaded(FieldEffectManager *manager, u32 key)
{
    if (manager != nullptr && manager->resources != nullptr
        && TextureResource_FindById(manager->resources->textures, static_cast<s32>(key)) != nullptr) {
        FieldEffectManager_FreeTexture(manager, key);
    }
}

// The lookup first keeps an unknown id from reaching the assert at the end of
// FieldEffectManager_ReleaseActorResource.
void FieldEffectManager_ReleaseActorResourceIfLoaded(FieldEffectManager *manager, u32 id)
{
    if (manager != nullptr && manager->resources != nullptr && FieldEffectManager_GetActorResource(manager, id)) {
        FieldEffectManager_ReleaseActorResource(manager, id);
    }
}
