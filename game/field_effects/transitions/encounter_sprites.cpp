/*
 * Loads sprite graphics, makes sprites from them and takes them down again. A set holds one sprite
 * list and four resource collections; loading puts one resource into each, sends characters and
 * palette to VRAM and builds the header only when all four arrived, which is checked before a
 * sprite is added. On top of this, one kind of group opens a set with hidden sprites of one
 * graphic, and another brings in four sprites in turn, each with a scale ramp. Teardown goes from
 * sprites to VRAM and resources, then to the list and the collections.
 */
#include "game/field_effects/transitions/encounter_sprites.h"

#include <cstring>

#include "game/data/trainers/trainer_sprite.h"
#include "game/field_effects/transitions/effect_sprite_ops.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"
#include "image_proxy/vram_location.h"
#include "os/os_cache.h"
#include "reg/reg_display.h"

namespace {

constexpr s32 kFx = 4096;
constexpr u32 kPaletteColours = 16;
constexpr u32 kPaletteBytes = kPaletteColours * sizeof(u16);
constexpr u32 kObjPaletteBytes = 512;
constexpr s32 kMainScreen = 1;

// A sprite is made only from a whole header.
bool IsComplete(const EffectSpriteResources *resources)
{
    for (const SpriteResource *resource : resources->resources) {
        if (resource == nullptr) {
            return false;
        }
    }
    return resources->header.imageProxy != nullptr && resources->header.cellBank != nullptr;
}

} // namespace

void EffectSprites_Init(EffectSprites *set, s32 maxSprites, u32 capacity)
{
    set->list = SpriteRenderer_NewSpriteList(maxSprites, &set->renderer, ENCOUNTER_HEAP);
    // The index doubles as the resource type, so a resource and its collection share one index in
    // the load, the header and the release.
    for (u32 type = 0; type < EFFECT_SPRITE_COLLECTIONS; type++) {
        set->collections[type] = SpriteResource_NewCollection(capacity, type, ENCOUNTER_HEAP);
    }
}

// Pointers are nulled on the way, so a second call finds nothing to do. Sprites and resources of
// the set go first, the order EffectSpriteGroup_Close keeps.
void EffectSprites_Free(EffectSprites *set)
{
    if (set->list != nullptr) {
        SpriteList_Delete(set->list);
        set->list = nullptr;
    }
    for (SpriteResourceCollection *&collection : set->collections) {
        if (collection != nullptr) {
            SpriteResource_FreeCollection(collection);
            collection = nullptr;
        }
    }
}

// The resources are cleared at the start, so an early return leaves a header without image proxy
// or cell bank, and EffectSprites_Add then returns null. One id serves all four members, as each
// goes into its own collection.
void EffectSprites_LoadResources(ArchiveHandle *archive, EffectSprites *set, EffectSpriteResources *resources,
                                 u32 paletteMember, s32 paletteCount, u32 charMember, u32 cellMember, u32 animMember,
                                 s32 id)
{
    *resources = {};
    if (archive == nullptr) {
        return;
    }
    SpriteResource **r = resources->resources;
    if (set->collections[SPRITE_RESOURCE_CHARS] != nullptr) {
        r[0] = SpriteResource_LoadCharsFromOpenArchiveWithTailFlag(set->collections[SPRITE_RESOURCE_CHARS], archive,
                                                                   charMember, 0, id, kMainScreen, ENCOUNTER_HEAP, 1);
    }
    if (set->collections[SPRITE_RESOURCE_PALETTE] != nullptr) {
        r[1] = SpriteResource_LoadPaletteFromOpenArchive(set->collections[SPRITE_RESOURCE_PALETTE], archive,
                                                         paletteMember, 0, id, kMainScreen, paletteCount,
                                                         ENCOUNTER_HEAP);
    }
    if (set->collections[SPRITE_RESOURCE_CELL_BANK] != nullptr) {
        r[2] = SpriteResource_LoadFromOpenArchive(set->collections[SPRITE_RESOURCE_CELL_BANK], archive, cellMember, 0,
                                                  id, SPRITE_RESOURCE_CELL_BANK, ENCOUNTER_HEAP);
    }
    if (set->collections[SPRITE_RESOURCE_CELL_ANIM_BANK] != nullptr) {
        r[3] = SpriteResource_LoadFromOpenArchive(set->collections[SPRITE_RESOURCE_CELL_ANIM_BANK], archive,
                                                  animMember, 0, id, SPRITE_RESOURCE_CELL_ANIM_BANK, ENCOUNTER_HEAP);
    }
    if (r[0] != nullptr) {
        SpriteResource_TransferCharsFreeable(r[0]);
        SpriteResource_DiscardFileData(r[0]);
    }
    if (r[1] != nullptr) {
        SpriteResource_TransferPalette(r[1]);
    }
    if (r[0] == nullptr || r[1] == nullptr || r[2] == nullptr || r[3] == nullptr) {
        return;
    }
    SpriteResource_MakeHeader(&resources->header, id, id, id, id, SPRITE_RESOURCE_NONE, SPRITE_RESOURCE_NONE, 0, 0,
                              set->collections[0], set->collections[1], set->collections[2], set->collections[3],
                              nullptr, nullptr);
}

void EffectSprites_LoadGraphic(ArchiveHandle *archive, EffectSprites *set, EffectSpriteResources *resources,
                               const EffectSpriteGraphic &graphic, s32 id)
{
    EffectSprites_LoadResources(archive, set, resources, graphic.palette, 1, graphic.chars, graphic.cells,
                                graphic.anims, id);
}

// VRAM is given back while the resource still exists, since those calls need it. With the slots
// and the header cleared, a later EffectSprites_Add returns null and a second release does
// nothing.
void EffectSprites_ReleaseResources(EffectSprites *set, EffectSpriteResources *resources)
{
    SpriteResource **r = resources->resources;
    if (r[0] != nullptr) {
        SpriteResource_ReleaseCharVram(r[0]);
    }
    if (r[1] != nullptr) {
        SpriteResource_ReleasePaletteVram(r[1]);
    }
    for (u32 type = 0; type < EFFECT_SPRITE_COLLECTIONS; type++) {
        if (r[type] != nullptr && set->collections[type] != nullptr) {
            SpriteResource_Remove(set->collections[type], r[type]);
        }
        r[type] = nullptr;
    }
    resources->header = {};
}

Sprite *EffectSprites_Add(EffectSprites *set, const EffectSpriteResources *resources, s32 x, s32 y, s32 z,
                          s32 priority)
{
    // Incomplete resources return null without a report; the assertion below is for a sprite that
    // fails although its header is whole.
    if (set->list == nullptr || !IsComplete(resources)) {
        return nullptr;
    }
    const SpriteSimpleTemplate t { set->list, &resources->header, { x * kFx, y * kFx, z * kFx }, priority,
                                   kMainScreen, ENCOUNTER_HEAP };
    Sprite *sprite = Sprite_AddSimple(&t);
    if (sprite == nullptr) {
        Debug_AssertFailed();
    }
    return sprite;
}

void Sprite_LoadObjPalette(Sprite *sprite, const void *data, u32 size)
{
    if (sprite == nullptr || data == nullptr) {
        return;
    }
    const u32 location = PaletteProxy_GetVramLocation(Sprite_GetPaletteProxy(sprite), VRAM_KIND_MAIN_OBJ);
    if (location == VRAM_LOCATION_NONE || location >= kObjPaletteBytes) {
        return;
    }
    // The copy is cut at the end of the 512 palette bytes: 64 bytes at offset 480 become 32. The
    // check above keeps this unsigned subtraction from wrapping.
    if (size > kObjPaletteBytes - location) {
        size = kObjPaletteBytes - location;
    }
    // Written back first, so that a copy that reads main memory behind the CPU's cache, as DMA
    // does, finds the new colours.
    OS_FlushDataCacheRange(data, size);
    GX_LoadMainObjPalette(data, location, size);
}

// Blends one line of 16 colours in a temporary block and sends it to the sprite. When the palette
// file or the block cannot be had, the sprite keeps the colours it has.
void EffectSprites_LoadTrainerPalette(Sprite *sprite, u32 heapId, u32 trainerClass, u32 fraction, u16 colour)
{
    if (sprite == nullptr) {
        return;
    }
    TrainerPictureMembers members {};
    TrainerSprite_GetPictureMembers(trainerClass, TRAINER_PICTURE_FRONT, &members);
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(members.archive, members.palette, &palette, heapId);
    if (file == nullptr || palette == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    auto *blended = static_cast<u16 *>(Heap_AllocFromHead(heapId, kPaletteBytes));
    if (blended != nullptr) {
        // A short palette blends what it has; the rest of the line stays 0.
        u16 source[kPaletteColours] = {};
        // 8 stored bytes fill 4 colours; a longer palette gives its first 32 bytes.
        const u32 stored = palette->size < kPaletteBytes ? palette->size : kPaletteBytes;
        std::memcpy(source, palette->colors, stored);
        Palette_BlendColors(source, blended, kPaletteColours, fraction, colour);
        Sprite_LoadObjPalette(sprite, blended, kPaletteBytes);
        Heap_Free(blended);
    }
    Heap_Free(file);
}

// The collections need only one entry because the group has a single graphic. Slots from count on
// are not written here while EffectSpriteGroup_Close walks all six, so the group has to come in
// with those slots null.
void EffectSpriteGroup_Open(EffectSpriteGroup *group, ArchiveHandle *archive, u32 count,
                            const EffectSpriteGraphic &graphic, s32 x, s32 y)
{
    if (count > EFFECT_GROUP_SPRITES) {
        Debug_AssertFailed();
        count = EFFECT_GROUP_SPRITES;
    }
    EffectSprites_Init(&group->set, static_cast<s32>(count), 1);
    EffectSprites_LoadGraphic(archive, &group->set, &group->resources, graphic, EFFECT_SPRITE_RESOURCE_ID);
    group->count = count;
    for (u32 i = 0; i < count; i++) {
        group->sprites[i] = EffectSprites_Add(&group->set, &group->resources, x, y, 0, 0);
        effect_sprite::Show(group->sprites[i], false);
    }
    // The sprites are hidden by now, so turning the layer on shows none of them.
    // EffectSpriteGroup_Close leaves the layer on.
    DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON;
}

void EffectSpriteGroup_ShowAll(EffectSpriteGroup *group)
{
    for (u32 i = 0; i < group->count; i++) {
        effect_sprite::Show(group->sprites[i], true);
    }
}

void EffectSpriteGroup_Close(EffectSpriteGroup *group)
{
    for (Sprite *&sprite : group->sprites) {
        effect_sprite::Remove(sprite);
    }
    EffectSprites_ReleaseResources(&group->set, &group->resources);
    EffectSprites_Free(&group->set);
}

// The first three sprites scale from 2.0 down to 1.0 in 6 frames. The last stays at 1.0, but its
// ramp still runs and holds back the end of the group. Ramps are set up even for a null sprite, so
// the timing does not depend on which sprites could be made.
void ShineGroup_Init(ShineGroup *group, EffectSprites *set, const EffectSpriteResources *resources, s32 x, s32 y,
                     u32)
{
    *group = {};
    for (u32 i = 0; i < SHINE_SPRITES; i++) {
        Sprite *sprite = EffectSprites_Add(set, resources, x, y, 0, 0);
        group->sprites[i] = sprite;
        const bool grows = i < SHINE_SPRITES - 1;
        FxRamp_Init(&group->scales[i], grows ? 2 * kFx : kFx, kFx, 6);
        if (sprite == nullptr) {
            continue;
        }
        Sprite_SetDrawFlag(sprite, 0);
        if (grows) {
            Sprite_SetAffineMode(sprite, 2);
            if (Sprite_GetAnimationCount(sprite) > 1) {
                Sprite_SetAnimation(sprite, 1);
            }
        }
    }
}

// The cleared countdown lets the first sprite in on call 1, and the reload of 3 brings the others
// on calls 4, 7 and 10. The last ramp needs 7 steps, so the result is first 1 on call 16.
u32 ShineGroup_Step(ShineGroup *group)
{
    u32 result = 1;
    if (group->shown < static_cast<s16>(SHINE_SPRITES)) {
        if (--group->countdown <= 0) {
            group->countdown = 3;
            group->shown++;
        }
        result = 0;
    }
    for (s16 i = 0; i < group->shown; i++) {
        FxRamp &ramp = group->scales[i];
        if (FxRamp_Step(&ramp) != 1) {
            result = 0;
        }
        if (Sprite *sprite = group->sprites[i]) {
            const FixedVec3 scale { ramp.value, ramp.value, ramp.value };
            // The scale comes before the draw flag, so a sprite first appears at its ramp's size.
            // At step 3 a ramp from 2.0 gives 1.5.
            Sprite_SetAffineScale(sprite, &scale);
            Sprite_SetDrawFlag(sprite, 1);
        }
    }
    return result;
}

// The sprites live in the list of the set given to ShineGroup_Init, so this call comes before
// EffectSprites_Free on that set.
void ShineGroup_Free(ShineGroup *group)
{
    for (Sprite *&sprite : group->sprites) {
        effect_sprite::Remove(sprite);
    }
}
