/*
 * Runs a table of managers, each a fixed pool of actors with a stack of free ones and a circular
 * list of live ones. Adding takes an actor from the stack, binds its model and VRAM keys, and only
 * then links it into the list; removing unlinks it, gives up its VRAM and slot, and returns it to
 * the stack. An actor's mode steers this path: it tells whether the keys are its own to free, how
 * a draw animates the texture, and whether the actor may be removed. Actor3D_InitSystem must set
 * up the table before a manager can be made.
 */
#include "game/graphics/scene3d/actor3d.h"

#include "fx/fx_mtx.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>
#include <initializer_list>

namespace {

struct ManagerTable {
    Actor3DManager *managers;
    u32 count;
};

ManagerTable sTable;
const s32 kSpeedFixDefault = 1;
// Held as a pointer and read at each advance, so a change to the switch itself takes effect at the
// next advance, and the switch must outlive its use here.
const s32 *sSpeedFix = &kSpeedFixDefault;

void ResetActor(Actor3D *actor)
{
    // Zeroing also means mode FREE, no links, no keys and a null rotation; only the scale needs a
    // real value.
    std::memset(actor, 0, sizeof *actor);
    actor->scale = { FX_ONE, FX_ONE, FX_ONE };
}

Actor3D *TakeActor(Actor3DManager *manager)
{
    if (manager->usedCount >= manager->capacity) {
        return nullptr;
    }
    // Entries below usedCount are spent, those from usedCount up are free. With capacity 3 and
    // usedCount 1, this hands out entry 1 and leaves entry 2.
    return manager->freeStack[manager->usedCount++];
}

// Wipes the actor first, so its mode reads FREE to anyone still holding a pointer to it. Whatever
// is needed from it, such as its manager, must be read before this call.
void GiveBack(Actor3DManager *manager, Actor3D *actor)
{
    ResetActor(actor);
    if (manager->usedCount == 0) {
        return;
    }
    manager->freeStack[--manager->usedCount] = actor;
}

// Links just before the sentinel, which is the end of the list, so actors draw in the order they
// were added. An empty list needs no special case, because the sentinel is then its own tail.
void Append(Actor3DManager *manager, Actor3D *actor)
{
    Actor3D *tail = manager->head.previous;
    actor->previous = tail;
    actor->next = &manager->head;
    tail->next = actor;
    manager->head.previous = actor;
}

void Unlink(Actor3D *actor)
{
    // Null links mark an actor that is not listed; clearing them below makes a second call do
    // nothing.
    if (actor->next == nullptr || actor->previous == nullptr) {
        return;
    }
    actor->previous->next = actor->next;
    actor->next->previous = actor->previous;
    actor->next = actor->previous = nullptr;
}

void FreeOwnKeys(Actor3D *actor)
{
    for (TexVramKey key : { actor->texKey, actor->tex4x4Key }) {
        if (key != 0) {
            Gfd_FreeTexVram(key);
        }
    }
    if (actor->plttKey != 0) {
        Gfd_FreePlttVram(actor->plttKey);
    }
    actor->texKey = actor->tex4x4Key = actor->plttKey = 0;
}

void ReleaseSlot(Actor3D *actor)
{
    TexPatternSlot_Clear(actor->slot);
    actor->slot = nullptr;
}

bool SameSizes(const TextureBlock *a, const TextureBlock *b)
{
    return TextureBlock_GetTexSize(a) == TextureBlock_GetTexSize(b)
        && TextureBlock_GetTex4x4Size(a) == TextureBlock_GetTex4x4Size(b)
        && TextureBlock_GetPlttSize(a) == TextureBlock_GetPlttSize(b);
}

// The block's sizes of VRAM, all or none.
bool AllocKeys(const TextureBlock *block, TexVramKey *texKey, TexVramKey *tex4x4Key, PlttVramKey *plttKey)
{
    u32 texSize = TextureBlock_GetTexSize(block);
    u32 tex4x4Size = TextureBlock_GetTex4x4Size(block);
    u32 plttSize = TextureBlock_GetPlttSize(block);
    *texKey = texSize != 0 ? Gfd_AllocTexVram(texSize, 0, 0) : 0;
    *tex4x4Key = tex4x4Size != 0 ? Gfd_AllocTexVram(tex4x4Size, 1, 0) : 0;
    *plttKey = plttSize != 0 ? Gfd_AllocPlttVram(plttSize, TextureBlock_Is4ColorPltt(block), 0) : 0;
    // A size of 0 asks for nothing and leaves key 0, so a zero key is a failure only where its
    // size is not 0.
    if ((texSize == 0 || *texKey != 0) && (tex4x4Size == 0 || *tex4x4Key != 0) && (plttSize == 0 || *plttKey != 0)) {
        return true;
    }
    Debug_AssertFailed();
    // Keys that were granted are given back before the outputs are zeroed, or nothing would hold
    // them and their VRAM would stay taken.
    for (TexVramKey key : { *texKey, *tex4x4Key }) {
        if (key != 0) {
            Gfd_FreeTexVram(key);
        }
    }
    if (*plttKey != 0) {
        Gfd_FreePlttVram(*plttKey);
    }
    *texKey = *tex4x4Key = *plttKey = 0;
    return false;
}

// Copies the table into the actor but keeps plain pointers to the files, as Finish does to the
// ranges. Those must live as long as the actor uses them; the resource struct itself need not.
void BindModel(Actor3D *actor, const Actor3DResource *resource)
{
    actor->modelSet = ModelFile_GetModelSet(resource->modelFile);
    actor->model = ModelSet_GetModel(actor->modelSet, 0);
    actor->textureBlock = ModelFile_GetTextureBlock(resource->modelFile);
    RenderObject_Init(&actor->renderObj, actor->model);
    actor->texPatternFile = resource->texPatternFile;
    actor->table = resource->table;
}

void Finish(Actor3D *actor, const Actor3DResource *resource, u8 mode)
{
    // The mode is tested before it is overwritten: only a new actor is linked, while a re-set one
    // keeps its place in the list. Both start again at animation 0, frame 0.
    if (actor->mode == ACTOR3D_MODE_ADDING) {
        Append(actor->manager, actor);
    }
    actor->mode = mode;
    actor->ranges = resource->ranges;
    actor->anim = 0;
    actor->frame = 0;
}

bool SetUpOwnVram(Actor3D *actor, const Actor3DResource *resource)
{
    ReleaseSlot(actor);
    TextureBlock *previous = actor->textureBlock;
    TextureBlock *block = ModelFile_GetTextureBlock(resource->modelFile);
    // The keys are kept when the old and new blocks need equal sizes of all three kinds. Shared
    // keys belong to the caller, so they are not taken over, and a new actor has no previous block
    // to compare.
    bool keep = actor->mode != ACTOR3D_MODE_SHARED_VRAM && previous != nullptr && block != nullptr
        && SameSizes(previous, block);
    if (!keep) {
        if (actor->mode == ACTOR3D_MODE_OWN_VRAM) {
            FreeOwnKeys(actor);
        }
        if (!AllocKeys(block, &actor->texKey, &actor->tex4x4Key, &actor->plttKey)) {
            return false;
        }
    }
    BindModel(actor, resource);
    // Needs BindModel first: the slot is given the actor's own table and pattern file, which
    // BindModel has just filled in.
    actor->slot = TexPatternSlots_Start(actor->manager->slots, &actor->table,
        ModelFile_GetTextureBlock(actor->texPatternFile), actor->texKey, actor->plttKey, actor->frame);
    Finish(actor, resource, ACTOR3D_MODE_OWN_VRAM);
    return true;
}

void SetUpSharedVram(Actor3D *actor, const Actor3DResource *resource)
{
    ReleaseSlot(actor);
    // Own keys are freed before the resource's keys overwrite them, else their VRAM could no
    // longer be given back.
    if (actor->mode == ACTOR3D_MODE_OWN_VRAM) {
        FreeOwnKeys(actor);
    }
    actor->texKey = resource->texKey;
    actor->tex4x4Key = resource->tex4x4Key;
    actor->plttKey = resource->plttKey;
    BindModel(actor, resource);
    Finish(actor, resource, ACTOR3D_MODE_SHARED_VRAM);
}

// Each listed material of every bound entry of the list dictionary.
template <typename Visit>
void ForBoundMaterials(MaterialsBlock *materials, u16 dictOffset, Visit visit)
{
    if (dictOffset == 0) {
        return;
    }
    auto *bytes = reinterpret_cast<u8 *>(materials);
    auto *dict = reinterpret_cast<ResourceDict *>(bytes + dictOffset);
    for (u32 i = 0; i < dict->count; ++i) {
        auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(dict, i));
        if (item == nullptr || (item->flags & 1) == 0) {
            continue;
        }
        for (u32 j = 0; j < item->count; ++j) {
            // The material indexes are single bytes, found at listOffset from the start of the
            // materials block, not of the dictionary.
            Material *material = Model_GetMaterial(materials, bytes[item->listOffset + j]);
            if (material != nullptr) {
                visit(material);
            }
        }
    }
}

void ApplyMaterialOffsets(Actor3D *actor)
{
    // Frame 0x3800 looks up whole frame 3. The entry packs two indexes: 0x0102 means texture 2 and
    // palette 1.
    u16 entry = TexAnimTable_GetEntry(&actor->table, static_cast<u16>(actor->frame >> 12));
    TextureBlock *pattern = ModelFile_GetTextureBlock(actor->texPatternFile);
    MaterialsBlock *materials = Model_GetMaterials(actor->model);
    if (pattern == nullptr || materials == nullptr) {
        return;
    }
    if (TextureDictItem *texture = TextureBlock_GetTexture(pattern, entry & 0xFF)) {
        u32 t = texture->imageParam & 0xFFFF;
        ForBoundMaterials(materials, materials->textureDictOffset, [t](Material *m) {
            // Adds to what the material already holds, so this must run once per bind; a second
            // run would shift twice. The limit check keeps a carry out of the upper 16 bits.
            u32 sum = (m->texImageParam & 0xFFFF) + t;
            if (sum > 0xFFFF) {
                Debug_AssertFailed();
                return;
            }
            m->texImageParam = (m->texImageParam & 0xFFFF0000) | sum;
        });
    }
    if (PaletteDictItem *palette = TextureBlock_GetPalette(pattern, entry >> 8)) {
        // The shift depends on the kind of palette: an offset of 6 is added as 6 when the flag is
        // set and as 3 otherwise.
        u32 p = (palette->flags & 1) != 0 ? palette->offset : palette->offset >> 1;
        ForBoundMaterials(materials, materials->paletteDictOffset, [p](Material *m) {
            u32 sum = (m->paletteBase & 0x1FFFu) + p;
            if (sum > 0x1FFF) {
                Debug_AssertFailed();
                return;
            }
            m->paletteBase = static_cast<u16>((m->paletteBase & ~0x1FFFu) | sum);
        });
    }
}

void DrawActor(Actor3D *actor, const FixedMtx33 &identity)
{
    TextureBlock *block = actor->textureBlock;
    if (block != nullptr) {
        TextureBlock_SetTexKeys(block, actor->texKey, actor->tex4x4Key);
        TextureBlock_SetPlttKey(block, actor->plttKey);
        ModelSet_BindTextureBlock(actor->modelSet, block);
    }
    if (actor->mode == ACTOR3D_MODE_SHARED_VRAM) {
        ApplyMaterialOffsets(actor);
    } else if (actor->mode == ACTOR3D_MODE_OWN_VRAM) {
        TexPatternSlot_Apply(actor->slot, actor->frame);
    }
    Render3D_DrawRenderObj(&actor->renderObj, &actor->position,
        actor->rotation != nullptr ? actor->rotation : &identity, &actor->scale);
    if (block != nullptr) {
        ModelSet_ReleaseTextureBlock(actor->modelSet);
        TexVramKey texKey, tex4x4Key;
        // The keys handed back are dropped, as the actor keeps its own copies for the next draw.
        TextureBlock_ReleaseTexKeys(block, &texKey, &tex4x4Key);
        TextureBlock_ReleasePlttKey(block);
    }
}

void DrawManager(Actor3DManager *manager)
{
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    Actor3D *head = &manager->head;
    for (Actor3D *actor = head->next; actor != nullptr && actor != head;) {
        // Any flag but 1 hides the actor and also skips its callback.
        if (actor->drawFlag != 1) {
            actor = actor->next;
            continue;
        }
        // Saved before the callback, because removal wipes the actor's links.
        Actor3D *following = actor->next;
        if (actor->callback != nullptr) {
            actor->callback(actor, actor->user);
            // The sentinel's mode is FREE too, so below it is recognised by address. If the
            // callback also removed the next actor, this manager's pass ends early.
            if (actor->mode == ACTOR3D_MODE_FREE) {
                // Removed by its own callback: go on from its old neighbour
                // while that one is still listed.
                actor = following != nullptr && (following == head || following->mode != ACTOR3D_MODE_FREE)
                    ? following
                    : nullptr;
                continue;
            }
        }
        DrawActor(actor, identity);
        // Read afresh, so neighbours that the callback removed or added are taken into account.
        actor = actor->next;
    }
}

void ClearManager(Actor3DManager *manager)
{
    std::memset(manager, 0, sizeof *manager);
}

bool ValidActor(const Actor3D *actor)
{
    if (actor == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

int Actor3D_InitSystem(u32 count, u32 heapId)
{
    if (sTable.managers != nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // One entry more than count is requested and stays outside the table's count, so a count of 0
    // still asks for a non-empty block.
    auto *managers = static_cast<Actor3DManager *>(Heap_AllocFromHead(heapId, sizeof(Actor3DManager) * (count + 1)));
    if (managers == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < count; ++i) {
        // inUse must be 0 before Actor3D_NewManager searches the table.
        ClearManager(&managers[i]);
    }
    sTable = { managers, count };
    return 1;
}

void Actor3D_FreeSystem()
{
    if (sTable.managers == nullptr) {
        return;
    }
    for (u32 i = 0; i < sTable.count; ++i) {
        Actor3D_FreeManager(&sTable.managers[i]);
    }
    Heap_Free(sTable.managers);
    sTable = {};
}

Actor3DManager *Actor3D_NewManager(const Actor3DManagerTemplate *t)
{
    Actor3DManager *manager = nullptr;
    for (u32 i = 0; i < sTable.count && manager == nullptr; ++i) {
        if (sTable.managers[i].inUse == 0) {
            manager = &sTable.managers[i];
        }
    }
    if (manager == nullptr || t == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    ClearManager(manager);
    manager->actors = static_cast<Actor3D *>(Heap_AllocFromHead(t->heapId, sizeof(Actor3D) * (t->capacity + 1)));
    manager->freeStack = static_cast<Actor3D **>(Heap_AllocFromHead(t->heapId, sizeof(Actor3D *) * (t->capacity + 1)));
    manager->slots = TexPatternSlots_New(static_cast<s32>(t->capacity), t->heapId);
    // inUse is set only after all three allocations succeed, so a failure leaves the entry free
    // for the next request.
    if (manager->actors == nullptr || manager->freeStack == nullptr || manager->slots == nullptr) {
        for (void *block : { static_cast<void *>(manager->actors), static_cast<void *>(manager->freeStack) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        TexPatternSlots_Free(manager->slots);
        ClearManager(manager);
        return nullptr;
    }
    manager->inUse = 1;
    manager->drawEnabled = 1;
    manager->capacity = t->capacity;
    ResetActor(&manager->head);
    // A sentinel linked to itself is an empty list. Live actors will point at it inside the
    // manager, so a manager must not be copied or moved.
    manager->head.next = manager->head.previous = &manager->head;
    for (u32 i = 0; i < t->capacity; ++i) {
        ResetActor(&manager->actors[i]);
        manager->freeStack[i] = &manager->actors[i];
    }
    manager->usedCount = 0;
    Heap_InitAllocator(&manager->allocator, t->heapId, 4);
    return manager;
}

int Actor3D_FreeManager(Actor3DManager *manager)
{
    if (manager == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    if (manager->inUse == 0) {
        return 1;
    }
    // Removal clears slots and writes to the free stack, so it must run before these are freed.
    Actor3D_RemoveAll(manager);
    TexPatternSlots_Free(manager->slots);
    Heap_Free(manager->freeStack);
    Heap_Free(manager->actors);
    ClearManager(manager);
    return 1;
}

void Actor3D_RemoveAll(Actor3DManager *manager)
{
    if (manager == nullptr || manager->inUse == 0) {
        return;
    }
    Actor3D *head = &manager->head;
    while (head->next != head && head->next != nullptr) {
        // A node the list should not hold is refused and would be met again for ever.
        if (Actor3D_Remove(head->next) == 0) {
            Debug_AssertFailed();
            return;
        }
    }
}

// Overwrites the whole resource; a null table becomes an empty one. With a texKey of 0,
// Actor3D_SetResource later allocates VRAM for the actor and ignores the other two keys.
void Actor3D_InitResource(Actor3DResource *resource, void *modelFile, void *texPatternFile,
    const Actor3DAnimRange *ranges, const TexAnimTable *table, TexVramKey texKey, TexVramKey tex4x4Key,
    PlttVramKey plttKey)
{
    *resource = { modelFile, texPatternFile, ranges, table != nullptr ? *table : TexAnimTable {}, texKey, tex4x4Key,
        plttKey };
}

void Actor3D_InitResourceOwnVram(Actor3DResource *resource, void *modelFile, void *texPatternFile,
    const Actor3DAnimRange *ranges, const TexAnimTable *table)
{
    Actor3D_InitResource(resource, modelFile, texPatternFile, ranges, table, 0, 0, 0);
}

Actor3D *Actor3D_Add(const Actor3DTemplate *t)
{
    if (t == nullptr || t->manager == nullptr || t->manager->inUse == 0 || t->resource == nullptr
        || t->resource->modelFile == nullptr) {
        return nullptr;
    }
    Actor3D *actor = TakeActor(t->manager);
    if (actor == nullptr) {
        return nullptr;
    }
    actor->manager = t->manager;
    actor->position = t->position;
    // Replaces the default scale of one, so a template whose scale is left at zero gives an actor
    // of zero scale.
    actor->scale = t->scale;
    actor->anim = 0;
    actor->drawFlag = 1;
    // ADDING makes Actor3D_SetResource accept the actor and tells Finish to link it; with FREE the
    // call would be refused.
    actor->mode = ACTOR3D_MODE_ADDING;
    if (Actor3D_SetResource(actor, t->resource) == 0) {
        // Failure comes before the actor is linked, and its keys are already given back, so
        // returning it to the pool is enough.
        GiveBack(t->manager, actor);
        return nullptr;
    }
    return actor;
}

int Actor3D_SetResource(Actor3D *actor, const Actor3DResource *resource)
{
    if (!ValidActor(actor) || actor->mode == ACTOR3D_MODE_FREE || resource == nullptr
        || resource->modelFile == nullptr) {
        return 0;
    }
    if (resource->texKey != 0) {
        SetUpSharedVram(actor, resource);
        return 1;
    }
    return SetUpOwnVram(actor, resource) ? 1 : 0;
}

int Actor3D_Remove(Actor3D *actor)
{
    if (!ValidActor(actor)) {
        return 0;
    }
    if (actor->mode == ACTOR3D_MODE_ADDING) {
        Debug_AssertFailed();
        return 0;
    }
    // An actor already removed is refused, so it cannot be pushed on the free stack twice.
    if (actor->mode == ACTOR3D_MODE_FREE) {
        return 0;
    }
    Actor3DManager *manager = actor->manager;
    Unlink(actor);
    // Shared keys belong to the caller and are left alone.
    if (actor->mode == ACTOR3D_MODE_OWN_VRAM) {
        FreeOwnKeys(actor);
    }
    ReleaseSlot(actor);
    GiveBack(manager, actor);
    manager->removalState = ACTOR3D_REMOVAL_PENDING;
    return 1;
}

void Actor3D_DrawAll()
{
    for (u32 i = 0; i < sTable.count; ++i) {
        Actor3DManager *manager = &sTable.managers[i];
        if (manager->inUse == 0) {
            continue;
        }
        if (manager->drawEnabled == 1) {
            DrawManager(manager);
        }
        // Runs even when the manager's drawing is off, and also covers removals made by its
        // callbacks during this pass.
        if (manager->removalState == ACTOR3D_REMOVAL_PENDING) {
            manager->removalState = ACTOR3D_REMOVAL_DRAWN;
        }
    }
}

// Stays 1 from the removal until it is acknowledged, through both PENDING and DRAWN.
int Actor3D_IsRemovalPending(const Actor3DManager *manager)
{
    return manager != nullptr && manager->removalState != ACTOR3D_REMOVAL_NONE ? 1 : 0;
}

// Works only once Actor3D_DrawAll has run since the last removal: remove, draw, acknowledge goes
// PENDING, DRAWN, NONE. Acknowledging before the draw changes nothing, and another removal starts
// again at PENDING.
void Actor3D_AckRemoval(Actor3DManager *manager)
{
    if (manager != nullptr && manager->removalState == ACTOR3D_REMOVAL_DRAWN) {
        manager->removalState = ACTOR3D_REMOVAL_NONE;
    }
}

void Actor3D_SetPosition(Actor3D *actor, const FixedVec3 *position)
{
    if (ValidActor(actor)) {
        actor->position = *position;
    }
}

// Points into the actor, so it follows later changes and no longer means this actor once it is
// removed.
const FixedVec3 *Actor3D_GetPosition(Actor3D *actor)
{
    return ValidActor(actor) ? &actor->position : nullptr;
}

void Actor3D_SetScale(Actor3D *actor, const FixedVec3 *scale)
{
    if (ValidActor(actor)) {
        actor->scale = *scale;
    }
}

const FixedVec3 *Actor3D_GetScale(Actor3D *actor)
{
    return ValidActor(actor) ? &actor->scale : nullptr;
}

// Keeps the pointer, so the matrix must stay valid for later draws; null goes back to identity.
void Actor3D_SetRotation(Actor3D *actor, const FixedMtx33 *rotation)
{
    if (ValidActor(actor)) {
        actor->rotation = rotation;
    }
}

const FixedMtx33 *Actor3D_GetRotation(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->rotation : nullptr;
}

void Actor3D_SetDrawFlag(Actor3D *actor, u8 flag)
{
    if (ValidActor(actor)) {
        actor->drawFlag = flag;
    }
}

u8 Actor3D_GetDrawFlag(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->drawFlag : 0;
}

// Leaves the frame as it is; if that lies outside the new range, the next Actor3D_AdvanceAnim
// moves it to the range's first frame. anim must be an index into the actor's ranges.
void Actor3D_SetAnim(Actor3D *actor, u16 anim)
{
    if (ValidActor(actor)) {
        actor->anim = anim;
    }
}

u16 Actor3D_GetAnim(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->anim : 0;
}

void Actor3D_SetAnimFrame(Actor3D *actor, u32 frame)
{
    if (ValidActor(actor)) {
        actor->frame = frame;
    }
}

u32 Actor3D_GetAnimFrame(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->frame : 0;
}

void Actor3D_SetAnimRelativeFrame(Actor3D *actor, u32 frame)
{
    if (ValidActor(actor) && actor->ranges != nullptr) {
        // With first 10, a relative frame of 0x1800 (1.5) gives 10 * 4096 + 6144 = 47104, which is
        // frame 11.5.
        actor->frame = actor->ranges[actor->anim].first * FX_ONE + frame;
    }
}

u32 Actor3D_GetAnimRelativeFrame(const Actor3D *actor)
{
    if (!ValidActor(actor) || actor->ranges == nullptr) {
        return 0;
    }
    return actor->frame - actor->ranges[actor->anim].first * FX_ONE;
}

Model *Actor3D_GetModel(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->model : nullptr;
}

u8 Actor3D_GetMode(const Actor3D *actor)
{
    return ValidActor(actor) ? actor->mode : 0;
}

// Unlike Actor3D_GetModel, this takes a null actor without an assertion, as do the next three
// functions.
Model *Actor3D_GetModelUnchecked(const Actor3D *actor)
{
    return actor != nullptr ? actor->model : nullptr;
}

TextureBlock *Actor3D_GetTextureBlock(const Actor3D *actor)
{
    return actor != nullptr ? actor->textureBlock : nullptr;
}

RenderObject *Actor3D_GetRenderObj(Actor3D *actor)
{
    return actor != nullptr ? &actor->renderObj : nullptr;
}

// The callback runs in the draw pass just before the actor is drawn, so changes it makes show in
// the same draw.
void Actor3D_SetCallback(Actor3D *actor, Actor3DCallback callback, void *user)
{
    if (actor != nullptr) {
        actor->callback = callback;
        actor->user = user;
    }
}

int Actor3D_AdvanceAnim(Actor3D *actor, s32 amount)
{
    if (!ValidActor(actor) || actor->ranges == nullptr) {
        return 0;
    }
    // Halves the step when both switches are on: 4096, one whole frame, becomes 2048, so twice as
    // many calls cover the same animation.
    if (*GamePort_Get()->fps60 != 0 && *sSpeedFix != 0) {
        amount >>= 1;
    }
    const Actor3DAnimRange &range = actor->ranges[actor->anim];
    s64 first = static_cast<s64>(range.first) * FX_ONE;
    s64 last = static_cast<s64>(range.last) * FX_ONE;
    s64 frame = actor->frame;
    // A frame left over from another animation is moved to the range's start, and this call does
    // not advance it further.
    if (frame < first || frame > last) {
        actor->frame = static_cast<u32>(first);
        return 0;
    }
    s64 next = frame + amount;
    // The last frame is inclusive. With range 10 to 20, 81000 + 4096 = 85096 passes 81920: a
    // holding animation stays at 81920 and returns 1, another restarts at 40960 and drops the
    // overshoot. Landing exactly on the last frame returns 0; the 1 comes with the next positive
    // step.
    if (next <= last) {
        actor->frame = static_cast<u32>(next);
        return 0;
    }
    if (range.hold != 0) {
        actor->frame = static_cast<u32>(last);
        return 1;
    }
    actor->frame = static_cast<u32>(first);
    return 0;
}

// Applies the current frame to the slot as a draw would, without drawing. Actors on shared VRAM
// have no slot and are skipped.
void Actor3D_UpdateTexPatternSlot(Actor3D *actor)
{
    if (ValidActor(actor) && actor->mode == ACTOR3D_MODE_OWN_VRAM) {
        TexPatternSlot_Apply(actor->slot, actor->frame);
    }
}

void Actor3D_SetSpeedFixSwitch(const s32 *speedFix)
{
    sSpeedFix = speedFix != nullptr ? speedFix : &kSpeedFixDefault;
}
