/*
 * Creates and runs the pieces of the current and next layers from the object sections of their
 * layer files. Each accepted entry becomes a pool object, and each of the two lists holds its
 * pieces together with a word of 24 hide flags. Pieces read their flag on every update and fade or
 * unfold toward it, so hiding or showing a piece only changes a bit. The current layer's flags are
 * also written to the save state, and boxes in the section can change them. Lists can move between
 * the two slots without their pieces being rebuilt.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kHeaderSize = 12;
constexpr u32 kEntrySize = 12;
constexpr u32 kBoxSize = 20;
constexpr u32 kFlagMask = 0xFFFFFF;
constexpr u32 kHideBits = 24;
constexpr u16 kFadeSound = 1484;
constexpr s32 kBobSpeed = 2048;
constexpr s32 kBobPhaseMax = 0x7FFF;
// Indexed by phase / 4096, so at a speed of 2048 an entry lasts two updates and a full sweep 16.
// The deepest entry, -24576, is 0.375 of a tile down.
constexpr s32 kBobOffsets[8] = { 0, -4096, -8192, -16384, -20480, -22528, -23552, -24576 };
constexpr u32 kObjectPriority = 2;
// Top bit of a pool object's user word. It marks a piece made here; the bits below hold the kind.
constexpr u32 kLayerPieceTag = 0x80000000u;

// Bytes are joined one at a time, low byte first, so the section needs no alignment.
u16 ReadU16(const u8 *p)
{
    return static_cast<u16>(p[0] | p[1] << 8);
}

// The top byte is widened to u32 before its shift; as an int, 0x80 or more would be shifted into
// the sign bit.
u32 ReadU32(const u8 *p)
{
    return static_cast<u32>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<u32>(p[3]) << 24;
}

// The section's header, entries and boxes, once its counts are known to
// fit the bytes it has.
struct ObjectSection {
    u32 count;
    u32 boxCount;
    u32 initialFlags;
    const u8 *entries;
    const u8 *boxes;
};

// A missing or short section just gives false; a zero count, or counts that overrun the size, also
// assert. The result points into the layer's own bytes, so it holds only while the layer keeps
// them.
bool ReadSection(const TornWorldLayer &layer, ObjectSection *out)
{
    *out = {};
    if (layer.objectSection == nullptr || layer.objectSectionSize < kHeaderSize) {
        return false;
    }
    const u8 *bytes = layer.objectSection;
    // Held in 64 bits so that huge counts cannot wrap the sum and pass the check. With 3 entries
    // and 2 boxes the section needs 12 + 36 + 40 = 88 bytes.
    const u64 count = ReadU32(bytes);
    const u64 boxes = ReadU32(bytes + 4);
    if (count == 0 || kHeaderSize + count * kEntrySize + boxes * kBoxSize > layer.objectSectionSize) {
        Debug_AssertFailed();
        return false;
    }
    out->count = static_cast<u32>(count);
    out->boxCount = static_cast<u32>(boxes);
    out->initialFlags = ReadU32(bytes + 8);
    out->entries = bytes + kHeaderSize;
    out->boxes = out->entries + count * kEntrySize;
    return true;
}

TornWorldObjectEntry ReadEntry(const u8 *p)
{
    return { ReadU16(p), ReadU16(p + 2), ReadU16(p + 4), ReadU16(p + 6), static_cast<s16>(ReadU16(p + 8)),
        ReadU16(p + 10) };
}

struct PieceContext {
    s16 index;
    s16 mapId;
    TornWorldObjectEntry entry;
    TornWorldSystem *system;
};

enum PieceStyle : u8 { kBobbing, kUnfolding };

// State of one piece. alpha runs from 0 to 31, position is base plus bob, and slot is null when no
// render slot was free. phase and speed drive bobbing pieces, the two sounds unfolding ones.
struct PieceWork {
    u8 style;
    u8 alpha;
    s8 lastDirection;
    u8 visible;
    u16 appearSound;
    u16 hideSound;
    s32 phase;
    s32 speed;
    s32 bob;
    FixedVec3 base;
    FixedVec3 position;
    PieceContext context;
    TornWorldRenderSlot *slot;
};

// The list is found by map ID and not by a stored index, so after the lists change places a piece
// still reads its own flags once the current map ID has changed too. The u16 step undoes the sign
// extension of IDs from 0x8000 up.
const TornWorldObjectList *OwnList(const PieceWork *work)
{
    const TornWorldSystem *system = work->context.system;
    const bool current = static_cast<u32>(static_cast<u16>(work->context.mapId)) == TornWorld_GetMapId(system);
    return &system->objectLists[current ? 0 : 1];
}

// A set bit hides. The shift stays in range because LayerCanShow lets only bits below 24 through.
bool Hidden(const PieceWork *work)
{
    return ((OwnList(work)->flags >> work->context.entry.hideBit) & 1) != 0;
}

int Piece_Init(PoolObject *object, void *data)
{
    auto *work = static_cast<PieceWork *>(data);
    work->context = *static_cast<const PieceContext *>(ObjectPool_GetObjectContext(object));
    const u32 kind = work->context.entry.modelKind;
    TornWorldSystem *system = work->context.system;
    u32 found = 0;
    work->slot = TornWorld_AcquireRenderSlot(system, kind, &found);
    // A shared slot that was found has already been set up by an earlier piece.
    if (work->slot != nullptr && !found) {
        TornWorld_InitRenderObjectOfKind(system, kind, work->slot);
    }
    ObjectPool_SetObjectUserWord(object, kLayerPieceTag | kind);
    work->style = kind == 22 || kind == 23 ? kUnfolding : kBobbing;
    const TornWorldObjectEntry &entry = work->context.entry;
    Position_SetTileCenterXZ(entry.x, entry.z, &work->base);
    // The entry counts whole tiles, and half a tile is added. Kind 0 at y 2 gives 131072 + 32768,
    // and its offset of -102400 brings that to 61440.
    work->base.y = (static_cast<s32>(entry.y) << 16) + 0x8000;
    FixedVec3 offset;
    TornWorld_GetPlacementOffset(kind, &offset);
    work->base.x += offset.x;
    work->base.y += offset.y;
    work->base.z += offset.z;
    work->position = work->base;
    // Alpha starts at the end its flag asks for, so a new piece neither fades nor sounds until the
    // flag changes.
    work->alpha = Hidden(work) ? 0 : 31;
    if (work->style == kBobbing) {
        // One random number gives both phase and direction, so pieces bob out of step: 0x9001
        // starts at phase 4097 and, being odd, moves backward.
        const u16 random = Random_Next();
        work->phase = random & kBobPhaseMax;
        work->speed = (random & 1) == 0 ? kBobSpeed : -kBobSpeed;
    } else {
        work->appearSound = kind == 23 ? 1483 : 1485;
        work->hideSound = kind == 23 ? 1483 : 1486;
        if (!Hidden(work) && work->slot != nullptr) {
            // A piece that starts out shown is put on its last frame, fully unfolded. Frames are
            // counted in units of 4096.
            AnimResource_SetFrame(&work->slot->animation,
                (AnimResource_GetFrameCount(&work->slot->animation) - 1) * 4096);
        }
    }
    return 1;
}

void Piece_Delete(PoolObject *, void *data)
{
    auto *work = static_cast<PieceWork *>(data);
    TornWorld_ReleaseRenderSlot(work->context.system, work->slot);
    work->slot = nullptr;
}

// A map object's y counts half tiles and the entry's whole ones, hence the doubling: a piece at y
// 3 is matched by an object at y 6.
bool SomeoneStandsOn(const PieceWork *work)
{
    FieldSystem *fieldSystem = work->context.system->fieldSystem;
    auto *objects = fieldSystem != nullptr ? static_cast<MapObjectManager *>(fieldSystem->mapObjectManager) : nullptr;
    if (objects == nullptr) {
        return false;
    }
    const TornWorldObjectEntry &entry = work->context.entry;
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(objects, &index, MAP_OBJECT_ACTIVE)) {
        if (object->x == entry.x && object->y == 2 * entry.y && object->z == entry.z) {
            return true;
        }
    }
    return false;
}

// One alpha step toward the bit's side; the sound on the first frame of a
// new direction.
void Fade(PieceWork *work, s32 step, u16 showSound, u16 hideSound)
{
    const bool hidden = Hidden(work);
    const s8 direction = hidden ? -1 : 1;
    const bool turned = work->lastDirection != direction;
    // Recorded even when alpha is already at its end, so the first update of a new piece settles
    // the direction without a sound.
    work->lastDirection = direction;
    if (hidden && work->alpha > 0) {
        if (turned) {
            TornWorld_PlaySoundOnce(hideSound);
        }
        // The last step is clamped at either end: with a step of 2, alpha 1 goes to 0 here and 30
        // goes to 31 below.
        work->alpha = static_cast<u8>(work->alpha > step ? work->alpha - step : 0);
    } else if (!hidden && work->alpha <= 30) {
        if (turned) {
            TornWorld_PlaySoundOnce(showSound);
        }
        work->alpha = static_cast<u8>(work->alpha + step > 31 ? 31 : work->alpha + step);
    }
}

void Piece_Update(PoolObject *, void *data)
{
    auto *work = static_cast<PieceWork *>(data);
    TornWorldSystem *system = work->context.system;
    if (work->style == kBobbing) {
        const bool current = static_cast<u32>(static_cast<u16>(work->context.mapId)) == TornWorld_GetMapId(system);
        // Only kind 0 in the current layer reacts to being stood on: its dip is halved, for
        // example from -24576 to -12288.
        const bool stoodOn = work->context.entry.modelKind == 0 && current && SomeoneStandsOn(work);
        work->bob = kBobOffsets[(work->phase / 4096) & 7];
        if (stoodOn) {
            work->bob >>= 1;
        }
        work->phase += work->speed;
        // The phase turns back at both ends. Going up, 32000 + 2048 passes 0x7FFF and becomes
        // 30720, still in the last table entry, with the speed reversed.
        if (work->phase < 0) {
            work->phase = 0;
            work->speed = kBobSpeed;
        } else if (work->phase > kBobPhaseMax) {
            work->phase = 30720;
            work->speed = -kBobSpeed;
        }
        Fade(work, 1, kFadeSound, kFadeSound);
    } else {
        AnimResource *animation = work->slot != nullptr ? &work->slot->animation : nullptr;
        if (Hidden(work)) {
            if (animation != nullptr && animation->animation != nullptr) {
                AnimResource_Step(animation, -2 * 4096, 0);
            }
            const s32 frame = animation != nullptr ? AnimResource_GetFrame(animation) / 4096 : 0;
            // Folding runs ahead of the fade, and alpha holds until the frame number has come down
            // to it. From frame 40, a piece at alpha 31 begins to fade on the update that reaches
            // frame 30.
            if (work->alpha >= frame) {
                Fade(work, 2, work->appearSound, work->hideSound);
            }
        } else {
            Fade(work, 2, work->appearSound, work->hideSound);
            if (animation != nullptr && animation->animation != nullptr) {
                AnimResource_Step(animation, 2 * 4096, 0);
            }
        }
    }
    work->position = work->base;
    work->position.y += work->bob;
    work->visible = static_cast<u8>(TornWorld_IsKindVisibleAt(system, work->context.entry.modelKind,
        &work->position));
}

void Piece_Draw(PoolObject *, void *data)
{
    auto *work = static_cast<PieceWork *>(data);
    if (!work->visible || work->alpha == 0 || work->slot == nullptr || work->slot->renderObject.model == nullptr) {
        return;
    }
    // Alpha is written to the model that all pieces of the kind use, so it has to be set right
    // before this draw; another piece may have left its own value there.
    TornWorld_SetKindAlpha(work->context.system, work->context.entry.modelKind, work->alpha);
    Model3D_DrawAt(&work->slot->renderObject, &work->position);
}

constexpr ObjectPoolTemplate kPiece = ObjectPool_MakeTemplate<PieceWork>(Piece_Init, Piece_Delete, Piece_Update,
    Piece_Draw);

bool LayerCanShow(const TornWorldObjectEntry &entry)
{
    const u32 kind = entry.modelKind;
    return entry.hideBit < kHideBits && kind < TORN_WORLD_MODEL_KINDS && kind != 20 && kind != 21 && kind != 24;
}

// The list must be empty. Its flags are set before the pieces are made, because Piece_Init reads
// them to choose the starting alpha.
void BuildList(TornWorldSystem *system, TornWorldObjectList *list, const TornWorldLayer &layer, u32 flags)
{
    ObjectSection section;
    if (list->count != 0 || list->objects != nullptr) {
        Debug_AssertFailed();
        return;
    }
    list->flags = flags & kFlagMask;
    if (!ReadSection(layer, &section)) {
        return;
    }
    const u32 size = section.count * static_cast<u32>(sizeof(PoolObject *));
    list->objects = static_cast<PoolObject **>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, size));
    // The count is still 0 here, so a failed allocation leaves an empty list.
    if (list->objects == nullptr) {
        return;
    }
    std::memset(list->objects, 0, size);
    list->count = static_cast<s32>(section.count);
    FieldEffectManager *effects = system->fieldSystem != nullptr ? FieldSystem_GetFieldEffects(system->fieldSystem)
                                                                 : nullptr;
    for (u32 n = 0; n < section.count && effects != nullptr; ++n) {
        const TornWorldObjectEntry entry = ReadEntry(section.entries + n * kEntrySize);
        if (!LayerCanShow(entry)) {
            // The place in the list stays null, so list index and entry number keep matching; code
            // that walks the list tests for null.
            continue;
        }
        PieceContext context { static_cast<s16>(n), static_cast<s16>(layer.mapId), entry, system };
        list->objects[n] = FieldEffectManager_AddObject(effects, &kPiece, nullptr, 0, &context, kObjectPriority);
    }
}

// The source keeps its copy of the pointer. It has to be cleared afterwards, or both lists would
// own and free the same array.
void MoveList(TornWorldObjectList *from, TornWorldObjectList *to)
{
    if (to->count != 0 || to->objects != nullptr) {
        Debug_AssertFailed();
        return;
    }
    to->flags = from->flags;
    to->count = from->count;
    to->objects = from->objects;
}

// Forgets the pieces without removing them, and leaves the flags as they are.
void ClearList(TornWorldObjectList *list)
{
    list->count = 0;
    list->objects = nullptr;
}

// Runs match on the kind of each active piece in both lists, with the tag bit masked off. Hidden
// pieces count too, so their models stay loaded while they wait to be shown.
template <typename Match>
u32 AnyObject(const TornWorldSystem *system, Match match)
{
    for (const TornWorldObjectList &list : system->objectLists) {
        for (s32 n = 0; n < list.count; ++n) {
            PoolObject *object = list.objects[n];
            if (object != nullptr && ObjectPool_IsObjectActive(object)
                && match(ObjectPool_GetObjectUserWord(object) & ~kLayerPieceTag)) {
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

void TornWorld_BuildObjectLists(TornWorldSystem *system)
{
    TornWorld_BuildCurrentObjectList(system, 0);
    TornWorld_BuildNextObjectList(system);
}

void TornWorld_BuildCurrentObjectList(TornWorldSystem *system, u32 fromFile)
{
    ObjectSection section;
    if (!ReadSection(system->layer, &section)) {
        return;
    }
    // The file sets a bit for a shown object and the list for a hidden one, hence the inversion:
    // 0x000005 becomes 0xFFFFFA, which leaves bits 0 and 2 visible.
    u32 flags = ~section.initialFlags & kFlagMask;
    // Saved flags win when the save state is valid, unless the caller asks for the file's; the
    // file's flags then become the saved ones.
    if (fromFile == 0 && TornWorld_IsSaveStateValid(system)) {
        flags = TornWorld_GetSavedLayerObjectFlags(system);
    } else {
        TornWorld_SaveLayerObjectFlags(system, flags);
    }
    BuildList(system, &system->objectLists[0], system->layer, flags);
}

// The next layer starts from its file, and its flags are not saved. BuildList cuts the inverted
// word to 24 bits.
void TornWorld_BuildNextObjectList(TornWorldSystem *system)
{
    ObjectSection section;
    if (ReadSection(system->nextLayer, &section)) {
        BuildList(system, &system->objectLists[1], system->nextLayer, ~section.initialFlags);
    }
}

// The pieces are removed before the array that names them is freed. The list ends up cleared, so a
// second call does nothing.
void TornWorld_FreeObjectList(TornWorldObjectList *list)
{
    for (s32 n = 0; n < list->count; ++n) {
        if (list->objects[n] != nullptr) {
            ObjectPool_RemoveObject(list->objects[n]);
        }
    }
    if (list->objects != nullptr) {
        Heap_Free(list->objects);
    }
    ClearList(list);
}

void TornWorld_FreeCurrentObjects(TornWorldSystem *system)
{
    TornWorld_FreeObjectList(&system->objectLists[0]);
}

void TornWorld_FreeNextObjects(TornWorldSystem *system)
{
    TornWorld_FreeObjectList(&system->objectLists[1]);
}

void TornWorld_FreeAllObjects(TornWorldSystem *system)
{
    TornWorld_FreeCurrentObjects(system);
    TornWorld_FreeNextObjects(system);
}

void TornWorld_MoveCurrentObjectsToNext(TornWorldSystem *system)
{
    MoveList(&system->objectLists[0], &system->objectLists[1]);
}

void TornWorld_MoveNextObjectsToCurrent(TornWorldSystem *system)
{
    MoveList(&system->objectLists[1], &system->objectLists[0]);
}

void TornWorld_ClearCurrentObjects(TornWorldSystem *system)
{
    ClearList(&system->objectLists[0]);
}

void TornWorld_ClearNextObjects(TornWorldSystem *system)
{
    ClearList(&system->objectLists[1]);
}

// Acts on the current layer only. The piece sees the bit at its next update, and the flags are
// saved at once.
void TornWorld_HideLayerObject(TornWorldSystem *system, u32 bit)
{
    if (bit >= kHideBits) {
        Debug_AssertFailed();
        return;
    }
    system->objectLists[0].flags |= 1u << bit;
    TornWorld_SaveCurrentObjectFlags(system);
}

void TornWorld_ShowLayerObject(TornWorldSystem *system, u32 bit)
{
    if (bit >= kHideBits) {
        Debug_AssertFailed();
        return;
    }
    system->objectLists[0].flags &= ~(1u << bit);
    TornWorld_SaveCurrentObjectFlags(system);
}

// A bit past 23 reads as not hidden, without an assertion.
u32 TornWorld_IsCurrentObjectHidden(const TornWorldSystem *system, u32 bit)
{
    return bit < kHideBits ? (system->objectLists[0].flags >> bit) & 1 : 0;
}

u32 TornWorld_IsNextObjectHidden(const TornWorldSystem *system, u32 bit)
{
    return bit < kHideBits ? (system->objectLists[1].flags >> bit) & 1 : 0;
}

void TornWorld_SaveCurrentObjectFlags(TornWorldSystem *system)
{
    TornWorld_SaveLayerObjectFlags(system, system->objectLists[0].flags);
}

// Matching boxes are applied in file order, so a later box wins over an earlier one on the same
// bit.
void TornWorld_ApplyFlagBoxes(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 direction)
{
    ObjectSection section;
    if (system->objectLists[0].count == 0 || !ReadSection(system->layer, &section)) {
        return;
    }
    for (u32 n = 0; n < section.boxCount; ++n) {
        const u8 *p = section.boxes + n * kBoxSize;
        // A box record has the bit at byte 0, the direction at 4, the action at 6 and six signed
        // box values from 8. Bit 5 with action 0 sets 0x20 in the flags; any other action clears
        // it.
        const u32 bit = ReadU16(p);
        const TornWorldBox box { static_cast<s16>(ReadU16(p + 8)), static_cast<s16>(ReadU16(p + 10)),
            static_cast<s16>(ReadU16(p + 12)), static_cast<s16>(ReadU16(p + 14)), static_cast<s16>(ReadU16(p + 16)),
            static_cast<s16>(ReadU16(p + 18)) };
        if (ReadU16(p + 4) != direction || bit >= kHideBits || !TornWorld_IsInBox(x, y, z, &box)) {
            continue;
        }
        if (ReadU16(p + 6) == 0) {
            TornWorld_HideLayerObject(system, bit);
        } else {
            TornWorld_ShowLayerObject(system, bit);
        }
    }
}

u32 TornWorld_IsModelSlotInUse(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_MODEL_SLOT) {
        Debug_AssertFailed();
    }
    return AnyObject(system, [slot](u32 kind) {
        const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
        return row != nullptr && row->modelSlot == slot;
    });
}

u32 TornWorld_IsAnimationSlotInUse(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_ANIMATION) {
        Debug_AssertFailed();
    }
    return AnyObject(system, [slot](u32 kind) {
        const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
        return row != nullptr && row->animationSlot == slot;
    });
}

u32 TornWorld_IsModelKindInUse(const TornWorldSystem *system, u32 kind)
{
    return AnyObject(system, [kind](u32 used) { return used == kind; });
}

// The tag is checked before the work is read as PieceWork, since another pool object may hold a
// different type. Null outputs are skipped, and the position includes the bob.
u32 TornWorld_GetLayerObjectState(PoolObject *object, u32 *alpha, u32 *visible, FixedVec3 *position)
{
    if (object == nullptr || (ObjectPool_GetObjectUserWord(object) & kLayerPieceTag) == 0) {
        return 0;
    }
    const auto *work = static_cast<const PieceWork *>(ObjectPool_GetObjectWork(object));
    if (alpha != nullptr) {
        *alpha = work->alpha;
    }
    if (visible != nullptr) {
        *visible = work->visible;
    }
    if (position != nullptr) {
        *position = work->position;
    }
    return 1;
}
