/*
 * Holds the board's stamps and takes them from creation through settling and motion to removal.
 * PlaceStamp builds a stamp on the field's heap and queues its texture, which FieldVBlank later
 * loads; UpdateField advances the motions, and CollideStamps hands a moving stamp's kind to landed
 * stamps it hits. Joins are counted per chain, and a chain that reaches the threshold sets
 * pendingEffect, which turns into runningEffect once the flash is over. ClearField has to run
 * before anything else. RemoveStamp gives back whatever model, polygon id and chain place a stamp
 * still holds.
 */
#include "game/plaza_footprint/footprint_field.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

// Board positions for every 16th touch coordinate. The gaps are uneven (28672, 30720, 30208 and so
// on), so one scale factor could not replace the table.
constexpr s32 kTouchX[17] = { -238076, -209404, -180732, -150012, -121340, -90620, -61948, -31228, -1020, 28676,
    57348, 88068, 116740, 147460, 176132, 206852, 235524 };
// Values fall as touch y grows, because touch y runs down the screen and board y runs up.
constexpr s32 kTouchY[11] = { 146191, 117519, 87311, 57615, 27919, -2289, -31985, -61681, -91377, -121073, -149745 };
// Half the side of a hit box by size class: 16384 is 4.0, so class 1 gives a box 8.0 wide.
constexpr s32 kHalfSizes[3] = { 10922, 16384, 21844 };
constexpr u16 kThresholds[9] = { 255, 10, 10, 10, 10, 10, 10, 10, 10 };
// Entries must stay within 1-10: SetPendingKind refuses 0 and anything above, and the stamp would
// then never start moving by itself.
constexpr u8 kNatureKinds[25] = { 5, 1, 5, 6, 6, 4, 3, 9, 7, 8, 1, 5, 3, 8, 2, 10, 4, 3, 9, 7, 10, 4, 6, 1, 2 };

// Takes the entry at or below the value and adds sixteenths of the gap to the next. Touch x 40
// gives entry 2 plus 8 steps: -180732 + 30720 / 16 * 8 = -165372.
s32 Interpolate(const s32 *table, u32 last, u32 value)
{
    const u32 i = value / 16 < last ? value / 16 : last;
    s32 result = table[i];
    // At the last entry there is no next one to read, so values past the end stay on it.
    if (i < last) {
        result += ((table[i + 1] - table[i]) / 16) * static_cast<s32>(value % 16);
    }
    return result;
}

// The stamp's texels and colour into its model's texture block, whose
// copy in VRAM the model's upload (or the vertical blank) makes.
void FillModelBlock(FootprintTextureBlock *block)
{
    TextureBlock *target = block->modelBlock;
    if (target == nullptr) {
        return;
    }
    auto *base = reinterpret_cast<u8 *>(target);
    // The block's own size decides whether the copy fits; an offset of 0 counts as no texture
    // data. The palette below is tested in the same way.
    if (TextureBlock_GetTexSize(target) >= FOOTPRINT_TEXTURE_BYTES && target->texOffset != 0) {
        std::memcpy(base + target->texOffset, block->texels, FOOTPRINT_TEXTURE_BYTES);
    }
    if (TextureBlock_GetPlttSize(target) >= sizeof block->palette && target->plttOffset != 0) {
        // Starts at 1, leaving colour 0 as the model has it. Each colour is written low byte
        // first.
        for (u32 i = 1; i < 4; i++) {
            base[target->plttOffset + 2 * i] = static_cast<u8>(block->palette[i]);
            base[target->plttOffset + 2 * i + 1] = static_cast<u8>(block->palette[i] >> 8);
        }
    }
}

// Can stop at the first match, because QueueTextureUpload never enters a block twice.
void TakeFromQueue(FootprintStampField *field, const FootprintTextureBlock *block)
{
    for (FootprintTextureBlock *&slot : field->uploads) {
        if (slot == block) {
            slot = nullptr;
            return;
        }
    }
}

void LeaveChain(FootprintStampField *field, u8 chain)
{
    // Also catches FOOTPRINT_NO_CHAIN (255), the value of a stamp that belongs to no chain.
    if (chain >= FOOTPRINT_CHAINS) {
        return;
    }
    // A count already at 0 stays there.
    if (field->chains[chain].live > 0) {
        // Only live goes down; joined keeps counting everyone who was ever dragged in. At live 0
        // FoundChain may reuse the record.
        field->chains[chain].live--;
    } else {
        Debug_AssertFailed();
    }
}

void RemoveStamp(FootprintStampField *field, u32 slot)
{
    FootprintStamp *stamp = field->stamps[slot];
    // An empty slot is accepted, which lets FreeAllStamps run over the whole array.
    if (stamp == nullptr) {
        return;
    }
    // Whenever it was queued, no block may stay queued once its stamp is
    // gone (the vertical blank would copy freed memory).
    TakeFromQueue(field, &stamp->texture);
    LeaveChain(field, stamp->chain);
    // A stamp whose motion already released its id holds 0 here, which the call ignores, so an id
    // reassigned in the meantime is not freed by mistake.
    FootprintBoard_FreePolygonId(field, stamp->state.polygonId);
    Model3D_FreeModel(&stamp->model);
    Heap_Free(stamp);
    field->stamps[slot] = nullptr;
}

// Returns a finished stamp that the caller must store in a slot, or null. Every failing path frees
// what was taken up to then.
FootprintStamp *CreateStamp(FootprintStampField *field, const FootprintStampRecord *record, ArchiveHandle *board,
    ArchiveHandle *pictures, u32 scheduleFlag)
{
    auto *stamp = static_cast<FootprintStamp *>(Heap_AllocFromHead(field->heapId, sizeof(FootprintStamp)));
    if (stamp == nullptr) {
        return nullptr;
    }
    std::memset(stamp, 0, sizeof *stamp);
    // Must follow the memset: 0 is a valid chain, so a zeroed field would make the stamp a member
    // of chain 0.
    stamp->chain = FOOTPRINT_NO_CHAIN;
    stamp->record = *record;
    // The copy in the stamp is corrected, not the caller's record, so later size lookups also use
    // the replacement.
    if (stamp->record.kind > FOOTPRINT_KIND_LAST) {
        Debug_AssertFailed();
        stamp->record.kind = FOOTPRINT_KIND_REPLACEMENT;
    }
    u8 characters[4 * FOOTPRINT_CHARACTER_BYTES];
    // A picture that does not load is no failure: the texels stay zero and the stamp is still
    // made.
    if (FootprintBoard_LoadPicture(stamp->record.kind, stamp->record.form, scheduleFlag, board, pictures,
            field->heapId, characters)
        != 0) {
        const u8 *quadrants[4] = { characters, characters + 32, characters + 64, characters + 96 };
        FootprintBoard_CharactersToTexture(quadrants, stamp->texture.texels);
    }
    stamp->texture.palette[1] = stamp->record.colour;
    if (board != nullptr) {
        Model3D_LoadModel(&stamp->model, board, FOOTPRINT_STAMP_MODEL_MEMBER, field->heapId);
        if (stamp->model.file == nullptr) {
            Heap_Free(stamp);
            return nullptr;
        }
        stamp->texture.modelBlock = stamp->model.textureBlock;
        FillModelBlock(&stamp->texture);
    }
    // The last step that can fail. The queue now points into the stamp, so a later failure would
    // also have to take the block out again before freeing.
    if (FootprintBoard_QueueTextureUpload(field, &stamp->texture) == 0) {
        Model3D_FreeModel(&stamp->model);
        Heap_Free(stamp);
        return nullptr;
    }
    stamp->object.position = FootprintBoard_TouchToWorld(stamp->record.x, stamp->record.y);
    stamp->object.position.z = FOOTPRINT_STAMP_Z;
    stamp->object.scale = { 4096, 4096, 4096 };
    // Stays hidden until the second settling update shows it.
    stamp->object.visible = 0;
    return stamp;
}

} // namespace

// Overwrites the stamp pointers without freeing them, so FreeAllStamps has to come first on a
// field already in use.
void FootprintBoard_ClearField(FootprintStampField *field, u32 heapId)
{
    std::memset(field, 0, sizeof *field);
    field->heapId = heapId;
}

FixedVec3 FootprintBoard_TouchToWorld(u32 x, u32 y)
{
    return { Interpolate(kTouchX, 16, x), Interpolate(kTouchY, 10, y), 0 };
}

u32 FootprintBoard_PlaceStamp(FootprintStampField *field, const FootprintStampRecord *record, ArchiveHandle *board,
    ArchiveHandle *pictures, u32 scheduleFlag)
{
    // Tests the running effect only; during the flash, while the effect is still pending, stamps
    // are accepted.
    if (field->runningEffect != 0) {
        return 0;
    }
    for (FootprintStamp *&slot : field->stamps) {
        if (slot == nullptr) {
            slot = CreateStamp(field, record, board, pictures, scheduleFlag);
            return slot != nullptr ? 1 : 0;
        }
    }
    return 0;
}

// Steps the flash, then the effect, then each stamp. Removing a stamp inside the loop is harmless
// to the rest, since slots do not move.
void FootprintBoard_UpdateField(FootprintStampField *field, Camera *camera, u32 runState, u32 board)
{
    if (field->pendingEffect != 0) {
        FootprintBoard_StepFlash(field, runState, board);
    }
    if (field->runningEffect != 0 && FootprintBoard_StepEffect(field, camera) != 0) {
        field->runningEffect = 0;
    }
    for (u32 slot = 0; slot < FOOTPRINT_STAMPS; slot++) {
        FootprintStamp *stamp = field->stamps[slot];
        if (stamp == nullptr) {
            continue;
        }
        // Kinds assigned during the last collision pass take hold here, before the motion runs, so
        // the new motion makes its first step in this same update and settling does not run on the
        // cleared state.
        if (stamp->kind == 0 && stamp->pendingKind != 0) {
            stamp->kind = stamp->pendingKind;
        }
        if (FootprintMotion_Update(field, stamp) != 0) {
            RemoveStamp(field, slot);
        }
    }
}

// Runs in two parts: moving stamps drag in landed ones, then a ready effect is imposed on the
// whole field.
void FootprintBoard_CollideStamps(FootprintStampField *field)
{
    FootprintStamp *moving[FOOTPRINT_STAMPS];
    FootprintStamp *settling[FOOTPRINT_STAMPS];
    u32 movingCount = 0;
    u32 settlingCount = 0;
    // The lists are fixed before any kind is handed out. A stamp dragged in now still has kind 0
    // and drags nobody until a later pass, so a chain spreads one contact at a time.
    for (FootprintStamp *stamp : field->stamps) {
        if (stamp == nullptr) {
            continue;
        }
        if (stamp->kind != 0) {
            moving[movingCount++] = stamp;
        } else {
            settling[settlingCount++] = stamp;
        }
    }
    for (u32 i = 0; i < settlingCount; i++) {
        FootprintStamp *q = settling[i];
        for (u32 j = 0; j < movingCount; j++) {
            FootprintStamp *r = moving[j];
            // SetPendingKind refuses stamps that have not landed or already have a kind waiting;
            // the search then goes on with the next moving stamp.
            if (FootprintMotion_Hits(r, q) == 0 || FootprintBoard_SetPendingKind(q, r->kind) == 0) {
                continue;
            }
            if (q->chain == FOOTPRINT_NO_CHAIN) {
                q->chain = r->chain;
                FootprintBoard_JoinChain(field, r->chain, r->kind);
            }
            // One moving stamp is enough; going on could count the stamp in a second chain.
            break;
        }
    }
    if (field->pendingEffect != 0 && field->effectReady != 0) {
        const u8 effect = field->pendingEffect;
        for (u32 slot = 0; slot < FOOTPRINT_STAMPS; slot++) {
            FootprintStamp *stamp = field->stamps[slot];
            // Stamps already in the effect's motion, or about to enter it, carry on undisturbed.
            if (stamp == nullptr || stamp->kind == effect || stamp->pendingKind == effect) {
                continue;
            }
            // Landed stamps without a kind take the effect's motion. Those moving in another way,
            // or not yet landed, are refused and vanish.
            if (FootprintBoard_SetPendingKind(stamp, effect) == 0) {
                RemoveStamp(field, slot);
            }
        }
        // The effect's steps start from a zeroed state, so nothing of an earlier effect may
        // remain.
        std::memset(&field->effect, 0, sizeof field->effect);
        field->runningEffect = effect;
        field->pendingEffect = 0;
        field->effectReady = 0;
    }
}

void FootprintBoard_DrawStamps(const FootprintStampField *field, FootprintDrawFn draw, void *context)
{
    for (const FootprintStamp *stamp : field->stamps) {
        if (stamp != nullptr) {
            FootprintMotion_Draw(stamp, draw, context);
        }
    }
}

u32 FootprintBoard_FieldVBlank(FootprintStampField *field, u32 runState)
{
    u32 copied = 0;
    for (FootprintTextureBlock *&slot : field->uploads) {
        if (slot != nullptr) {
            // Filled again although creation did so already, because a turning motion rewrites the
            // texels later.
            FillModelBlock(slot);
            if (slot->modelBlock != nullptr) {
                TextureBlock_LoadTextures(slot->modelBlock, 1);
                TextureBlock_LoadPalettes(slot->modelBlock, 1);
            }
            slot->uploads++;
            slot = nullptr;
            copied++;
        }
    }
    // While the board is leaving, the request is kept, not dropped.
    if (field->brightnessRequested != 0 && runState != FOOTPRINT_RUN_LEAVING) {
        field->appliedBrightness = field->brightness;
        field->brightnessRequested = 0;
    }
    return copied;
}

void FootprintBoard_FreeAllStamps(FootprintStampField *field)
{
    for (u32 slot = 0; slot < FOOTPRINT_STAMPS; slot++) {
        RemoveStamp(field, slot);
    }
}

u32 FootprintBoard_CountStamps(const FootprintStampField *field)
{
    u32 count = 0;
    for (const FootprintStamp *stamp : field->stamps) {
        count += stamp != nullptr ? 1 : 0;
    }
    return count;
}

// Builds a square around the position, with top above bottom. When scaled, each side moves out by
// half the growth: class 1 at scale 6144 has 150 percent, width 32768 grows by 16384, and each
// edge shifts by 8192. Scales are cut to whole percents first, so 4288 counts as 104.
FootprintBox FootprintBoard_GetHitBox(const FootprintObject *object, const FootprintStamp *stamp, u32 scaled)
{
    const u32 sizeClass = FootprintBoard_GetSizeClass(stamp->record.kind, stamp->record.form);
    const s32 h = kHalfSizes[sizeClass <= 2 ? sizeClass : 2];
    const s32 x = object->position.x;
    const s32 y = object->position.y;
    FootprintBox box = { x - h, x + h, y + h, y - h };
    if (scaled != 0) {
        const s64 sx = static_cast<s64>(object->scale.x) * 100 / 4096;
        const s64 sy = static_cast<s64>(object->scale.y) * 100 / 4096;
        const s64 w = static_cast<s64>(box.right) - box.left;
        const s64 gx = w * sx / 100 - w;
        box.right += static_cast<s32>(gx / 2);
        box.left -= static_cast<s32>(gx / 2);
        const s64 hgt = static_cast<s64>(box.top) - box.bottom;
        const s64 gy = hgt * sy / 100 - hgt;
        box.top += static_cast<s32>(gy / 2);
        box.bottom -= static_cast<s32>(gy / 2);
    }
    return box;
}

u32 FootprintBoard_BoxesOverlap(const FootprintBox *a, const FootprintBox *b)
{
    // Edges that just touch count as an overlap.
    return b->right >= a->left && a->right >= b->left && a->top >= b->bottom && b->top >= a->bottom ? 1 : 0;
}

// Hands out the lowest free id. Ids 1-31 use the same-numbered bits of the first word and 32-62
// use bits 0-30 of the second, so id 32 is bit 0 there. Id 0 is never given, as it stands for none
// in a stamp.
u8 FootprintBoard_AllocPolygonId(FootprintStampField *field)
{
    for (u32 id = 1; id <= FOOTPRINT_POLYGON_IDS; id++) {
        const u32 mask = id < 32 ? 0 : 1;
        const u32 bit = id < 32 ? id : id - 32;
        if ((field->polygonMasks[mask] & (1u << bit)) == 0) {
            field->polygonMasks[mask] |= 1u << bit;
            return static_cast<u8>(id);
        }
    }
    return FOOTPRINT_NO_POLYGON_ID;
}

void FootprintBoard_FreePolygonId(FootprintStampField *field, u8 id)
{
    if (id == 0 || id > FOOTPRINT_POLYGON_IDS) {
        return;
    }
    const u32 mask = id < 32 ? 0 : 1;
    const u32 bit = id < 32 ? id : id - 32;
    field->polygonMasks[mask] &= ~(1u << bit);
}

// The whole queue is searched for the block before an empty place is taken, since a gap may lie
// ahead of its entry. The queue keeps a pointer, so the copy sees the texels as they are at that
// time.
u32 FootprintBoard_QueueTextureUpload(FootprintStampField *field, FootprintTextureBlock *block)
{
    for (FootprintTextureBlock *&slot : field->uploads) {
        if (slot == block) {
            return 1;
        }
    }
    for (FootprintTextureBlock *&slot : field->uploads) {
        if (slot == nullptr) {
            slot = block;
            return 1;
        }
    }
    return 0;
}

void FootprintBoard_FoundChain(FootprintStampField *field, FootprintStamp *stamp)
{
    for (u32 i = 0; i < FOOTPRINT_CHAINS; i++) {
        if (field->chains[i].live == 0) {
            // The founder counts as live but not as joined, so a threshold of 10 means ten stamps
            // dragged in besides it.
            field->chains[i] = { 0, 1 };
            stamp->chain = static_cast<u8>(i);
            return;
        }
    }
    // Every chain live (cannot happen with 128 stamps): none.
    Debug_AssertFailed();
}

u16 FootprintBoard_GetChainThreshold(u32 playerCount)
{
    return kThresholds[playerCount < 9 ? playerCount : 8];
}

// Counts a dragged stamp and returns 1 only when this join sets off the effect.
u32 FootprintBoard_JoinChain(FootprintStampField *field, u8 chain, u8 kind)
{
    if (chain >= FOOTPRINT_CHAINS) {
        return 0;
    }
    FootprintChain &record = field->chains[chain];
    record.joined++;
    record.live++;
    // One effect at a time. Because the test is "at least", a chain that passed the threshold
    // during another effect can still trigger with a later join.
    if (field->runningEffect == 0 && field->pendingEffect == 0
        && record.joined >= FootprintBoard_GetChainThreshold(field->playerCount) && kind >= 1
        && kind < FOOTPRINT_KINDS) {
        field->pendingEffect = kind;
        field->flash = {};
        return 1;
    }
    return 0;
}

// Succeeds once per stamp: it must have landed, have no kind yet and none waiting.
u32 FootprintBoard_SetPendingKind(FootprintStamp *stamp, u32 kind)
{
    if ((stamp->flags & 0x0F) == 0 || stamp->kind != 0 || stamp->pendingKind != 0 || kind == 0
        || kind >= FOOTPRINT_KINDS) {
        return 0;
    }
    stamp->pendingKind = static_cast<u8>(kind);
    // The settle state goes; a polygon id is never held while settling.
    stamp->state = {};
    return 1;
}

u32 FootprintBoard_GetNatureKind(u32 personality)
{
    // Personality 32 gives index 7 and so kind 9.
    return kNatureKinds[personality % 25];
}
