/*
 * Loads the torn world's background, palettes and sprite pictures, and keeps a set of sprites
 * circling fixed centres. TornWorld_CreateSprites must fill the system's sprite block before
 * TornWorld_CreateOrbitingSprites adds one pool object per row of kOrbits, because each object's
 * init takes its picture from that block; teardown runs the other way round. Each object's update
 * moves its own sprite, and a separate task updates the whole sprite list. The untinted palettes
 * are also kept in system->colors, from which the height tint works before a vertical blank task
 * uploads the result.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "g2d_resource/g2d_records.h"
#include "g3/g3_engine.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/records/misc_data.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kBgLayer = 2; // main background layer 2
constexpr u32 kBgPalette = 1;
constexpr u32 kBgChars = 0;
constexpr u32 kBgScreen = 2;
constexpr u32 kSpritePalette = 24;
// Resource ids count up from here, one per sprite set, so set 6 is 261. The one shared palette is
// registered under 255 itself.
constexpr s32 kFirstId = 255;
constexpr s32 kMainScreen = 1;
constexpr s32 kPixel = 4096;
// Used twice and it must agree: the renderer's main surface is placed here, and
// TornWorld_StepOrbit shifts every position by the same amount.
constexpr s32 kSurfaceY = -512 * kPixel;
constexpr u16 kProgressVar = 0x4055;
constexpr s32 kEaseStep = 512; // 0.125 degrees a frame
constexpr u32 kFirstTargets = 0x1;
// Bits 1, 2, 4 and 5 of the blend register: BG1, BG2, sprites and backdrop. BG3 is left out, so
// BG0 does not blend with it.
constexpr u32 kSecondTargets = 0x36;

// Turns pixels, degrees and scales into 20.12 fixed point, so D(1.25) is 5120.
#define D(v) static_cast<s32>((v) * 4096)
// The first four rows share set 6 and start a quarter turn apart, the next four form two opposite
// pairs, and the last has radius 0, so it only spins in place.
const TornWorldOrbit kOrbits[TORN_WORLD_ORBITING_SPRITES] = {
    { 6, 3, D(0), D(135), D(104), D(1.25), D(128), D(108), 0, D(2.0) },
    { 6, 3, D(180), D(135), D(104), D(1.25), D(128), D(108), 0, D(2.0) },
    { 6, 3, D(90), D(135), D(104), D(1.25), D(128), D(108), 0, D(2.0) },
    { 6, 3, D(270), D(135), D(104), D(1.25), D(128), D(108), 0, D(2.0) },
    { 1, 2, D(0), D(90), D(60), D(1.0), D(128), D(128), 0, D(1.0) },
    { 2, 2, D(180), D(90), D(60), D(1.0), D(128), D(128), 0, D(1.0) },
    { 3, 1, D(315), D(90), D(42), D(0.75), D(128), D(128), 0, D(1.0) },
    { 4, 1, D(135), D(90), D(42), D(0.75), D(128), D(128), 0, D(1.0) },
    { 5, 0, D(0), D(90), D(0), D(0.5), D(128), D(128), 0, D(1.0) },
};
#undef D

// The row is the variant, the column a sprite's speedColumn, and the value is degrees a frame in
// 20.12: 20480 is 5 degrees. The variant 2 speeds outweigh every ownSpeed in kOrbits, so the
// orbits run backwards there.
constexpr s32 kExtraSpeed[3][4] = {
    { 0, 0, 0, 0 },
    { 2048, 6144, 12288, 20480 },
    { -8192, -18432, -28672, -51200 },
};

void SetBgPriority(u32 layer, u16 priority)
{
    // Only the priority bits may change, as the same register holds the layer's other settings.
    u16 &control = DisplayRegisters.main.bgcnt[layer];
    control = static_cast<u16>((control & ~BGCNT_PRIORITY_MASK) | (priority & BGCNT_PRIORITY_MASK));
}

// An empty member is a piece the data leaves out: nothing is loaded.
bool HasMember(ArchiveHandle *archive, u32 member)
{
    return Archive_HasMember(archive, member, 1);
}

// Lives inside the pool object's fixed work area, so a new field has to keep within the size
// asserted below.
struct OrbitWork {
    TornWorldOrbitState state;
    TornWorldSystem *system;
    const TornWorldOrbit *row;
    Sprite *sprite;
};
static_assert(sizeof(OrbitWork) <= POOL_OBJECT_WORK_SIZE);

// Arguments for InitOrbit, read only while the object is being added.
struct OrbitContext {
    TornWorldSystem *system;
    const TornWorldOrbit *row;
};

// Copies the pointers out of the context, which does not outlive the call that adds the object.
// Testing the cells pointer is enough to know that the set is complete, because
// TornWorld_CreateSprites clears it when another piece of the set is absent.
int InitOrbit(PoolObject *object, void *work)
{
    auto *w = static_cast<OrbitWork *>(work);
    const auto *context = static_cast<const OrbitContext *>(object->context);
    w->system = context->system;
    w->row = context->row;
    TornWorld_InitOrbit(&w->state, w->row, w->system->spriteVariant);
    TornWorldSpriteBlock &block = w->system->sprites;
    if (block.list == nullptr || block.cells[w->row->set] == nullptr) {
        return 1; // no picture: the orbit runs undrawn
    }
    SpriteResourceHeader header;
    const s32 id = kFirstId + static_cast<s32>(w->row->set);
    // Characters, cells and animations go by the set's own id, while the palette id stays kFirstId
    // because all sets share one palette.
    if (!SpriteResource_MakeHeader(&header, id, kFirstId, id, id, -1, -1, 0, 3, block.collections[0],
            block.collections[1], block.collections[2], block.collections[3], nullptr, nullptr)) {
        return 1;
    }
    SpriteSimpleTemplate t { block.list, &header, {}, 0xFFFF, kMainScreen, HEAP_ID_FIELD_MAP };
    w->sprite = Sprite_AddSimple(&t);
    if (w->sprite != nullptr) {
        const FixedVec3 scale { w->row->scale, w->row->scale, w->row->scale };
        Sprite_SetAffineScaleAndMode(w->sprite, &scale, 2);
    }
    return 1;
}

// Takes the sprite out of its list, so it has to run while that list still exists.
void DeleteOrbit(PoolObject *, void *work)
{
    auto *w = static_cast<OrbitWork *>(work);
    if (w->sprite != nullptr) {
        Sprite_Remove(w->sprite);
        w->sprite = nullptr;
    }
}

void UpdateOrbit(PoolObject *object, void *work)
{
    auto *w = static_cast<OrbitWork *>(work);
    FixedVec3 position;
    const u16 rotation = TornWorld_StepOrbit(&w->state, w->row, w->system->spriteVariant, &position);
    // Stored even when there is no sprite, so the object's position stays current.
    object->position = position;
    if (w->sprite != nullptr) {
        Sprite_SetPosition(w->sprite, &position);
        Sprite_SetRotation(w->sprite, rotation);
    }
}

// Nothing to do per object: the sprites belong to the list that RunSpriteUpdate handles as a
// whole.
void DrawOrbit(PoolObject *, void *)
{
}

const ObjectPoolTemplate kOrbitTemplate = { sizeof(OrbitWork), InitOrbit, DeleteOrbit, UpdateOrbit, DrawOrbit };

void RunSpriteUpdate(SysTask *, void *data)
{
    auto *block = static_cast<TornWorldSpriteBlock *>(data);
    if (block->list != nullptr) {
        SpriteList_Update(block->list);
    }
}

// Runs on the vertical blank list so that the palettes change between frames and not halfway down
// a picture.
void RunVBlank(SysTask *, void *data)
{
    TornWorld_TransferHeightTint(static_cast<TornWorldSystem *>(data));
}

} // namespace

const TornWorldOrbit *TornWorld_GetOrbit(u32 row)
{
    return row < TORN_WORLD_ORBITING_SPRITES ? &kOrbits[row] : nullptr;
}

// Starts at the variant's full extra speed with no easing, unlike a variant change later on. A
// variant outside 0 to 2 counts as 0.
void TornWorld_InitOrbit(TornWorldOrbitState *state, const TornWorldOrbit *row, s32 variant)
{
    state->angle = row->startAngle;
    state->extraSpeed = kExtraSpeed[variant < 0 || variant > 2 ? 0 : variant][row->speedColumn & 3];
}

// Advances one frame, then derives position and rotation from the new angle. Row 0 in variant 0
// gains 1.25 degrees a call, so after 72 calls it stands at 90 degrees: x is 128, y is 108 + 104 -
// 512 = -300 pixels, and it is drawn turned by 90 + 135 = 225 degrees.
u16 TornWorld_StepOrbit(TornWorldOrbitState *state, const TornWorldOrbit *row, s32 variant, FixedVec3 *position)
{
    const s32 target = kExtraSpeed[variant < 0 || variant > 2 ? 0 : variant][row->speedColumn & 3];
    if (state->extraSpeed < target) {
        // Stops at the target instead of passing it, which would make the speed swing around it.
        // Going from variant 0 to 1 in column 3 takes 20480 / 512 = 40 frames.
        state->extraSpeed = state->extraSpeed + kEaseStep > target ? target : state->extraSpeed + kEaseStep;
    } else if (state->extraSpeed > target) {
        state->extraSpeed = state->extraSpeed - kEaseStep < target ? target : state->extraSpeed - kEaseStep;
    }
    state->angle = TornWorld_AddAngleDegrees(state->angle, row->ownSpeed + state->extraSpeed);
    const s32 drawAngle = TornWorld_AddAngleDegrees(state->angle, row->angleOffset);
    // The sine and cosine take whole degrees. The fraction stays in state->angle, so slow speeds
    // still add up over several frames.
    const u16 degrees = static_cast<u16>(state->angle / 4096);
    const s64 cos = Math_CosDegreesInRange(degrees);
    const s64 sin = Math_SinDegreesInRange(degrees);
    // The product is 64-bit because a radius of 128 pixels times a cosine of 1.0 is already 2 to
    // the 31st. The shift brings it back to 20.12.
    position->x = row->centreX + static_cast<s32>((row->radius * cos) >> 12);
    position->y = row->centreY + static_cast<s32>((row->radius * sin) >> 12) + kSurfaceY;
    position->z = row->centreZ;
    return Math_DegreesToAngleWrapped(drawAngle / 4096);
}

void TornWorld_SetEdgeColors(TornWorldSystem *system)
{
    for (u16 &colour : system->edgeColors) {
        colour = 0x1084;
    }
    // The hardware picks an entry by polygon id divided by 8, so this colour goes to ids 8 to 15.
    system->edgeColors[1] = 0x1C64;
    GX_SetEdgeColorTable(system->edgeColors);
}

void TornWorld_SetBg0Priority(u16 priority)
{
    SetBgPriority(0, priority);
}

void TornWorld_SetBg1Priority(u16 priority)
{
    SetBgPriority(1, priority);
}

void TornWorld_SetBg2Priority(u16 priority)
{
    SetBgPriority(2, priority);
}

void TornWorld_SetBg3Priority(u16 priority)
{
    SetBgPriority(3, priority);
}

void TornWorld_SetBlendAlpha(u32 firstTargets, u32 secondTargets, u32 weightA, u32 weightB)
{
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, firstTargets, secondTargets, weightA, weightB);
}

// A zero control register turns the blend effect off and drops its targets; the weights stay as
// they were but no longer matter.
void TornWorld_ClearBlend(TornWorldSystem *)
{
    DisplayRegisters.main.blend.bldcnt = 0;
}

// Each piece is loaded only if the archive has it, and the tiles and tilemap also need the field's
// background configuration. The priorities, blending and layer switches are applied whatever was
// loaded.
void TornWorld_LoadBackground(TornWorldSystem *system)
{
    ArchiveHandle *archive = system->archives[2];
    BgConfig *config = system->fieldSystem != nullptr ? FieldSystem_GetBgConfig(system->fieldSystem) : nullptr;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
    if (HasMember(archive, kBgPalette)) {
        PaletteBlock *palette = nullptr;
        void *file = Graphics_GetPaletteDataFromOpenArchive(archive, kBgPalette, &palette, HEAP_ID_FIELD_MAP);
        // Sixteen colours of two bytes are needed; a shorter palette is skipped and system->colors
        // keeps its contents.
        if (palette != nullptr && palette->size >= 32) {
            Bg_LoadPalette(kBgLayer, palette->colors, 32, 0);
            std::memcpy(system->colors, palette->colors, 32);
            // The second copy fills the working half, so it holds valid colours before the first
            // tint is blended.
            std::memcpy(system->colors + 16, palette->colors, 32);
        }
        // Freed only after the last read through palette.
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (config != nullptr && HasMember(archive, kBgChars)) {
        Graphics_LoadBgTilesFromOpenArchive(archive, kBgChars, config, kBgLayer, 0, 0, 0, HEAP_ID_FIELD_MAP);
    }
    if (config != nullptr && HasMember(archive, kBgScreen)) {
        Graphics_LoadBgTilemapFromOpenArchive(archive, kBgScreen, config, kBgLayer, 0, 0, 0, HEAP_ID_FIELD_MAP);
        // The copy to video memory takes the tilemap from the layer's buffer, so a layer without
        // one skips it.
        if (Bg_GetTilemapBuffer(config, kBgLayer) != nullptr) {
            Bg_CopyTilemapToVram(config, kBgLayer);
        }
    }
    // A lower number lies in front, so from front to back the order is BG3, BG1, BG0 and BG2, with
    // the picture loaded above at the very back.
    TornWorld_SetBg0Priority(2);
    TornWorld_SetBg1Priority(1);
    TornWorld_SetBg2Priority(3);
    TornWorld_SetBg3Priority(0);
    TornWorld_SetBlendAlpha(kFirstTargets, kSecondTargets, 0, 16);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
}

void TornWorld_SetFog(TornWorldSystem *system)
{
    auto *fog = system->fieldSystem != nullptr ? static_cast<FieldFog *>(system->fieldSystem->fog) : nullptr;
    if (fog == nullptr) {
        return;
    }
    FieldFog_Set(fog, FIELD_FOG_ENABLE | FIELD_FOG_MODE | FIELD_FOG_SHIFT | FIELD_FOG_OFFSET, 1, 0, 6, 0x7600);
    FieldFog_SetColor(fog, FIELD_FOG_COLOR | FIELD_FOG_ALPHA, 0, 16);
    u8 table[32];
    for (u32 i = 0; i < 32; ++i) {
        // Densities rise from 0 to 62 while the hardware's full value is 127, so even the farthest
        // fog covers only about half.
        table[i] = static_cast<u8>(2 * i);
    }
    FieldFog_SetTable(fog, table);
}

// Set n uses members 3 + 3n for cells, 4 + 3n for characters and 5 + 3n for animations, so set 6
// uses 21, 22 and 23, and the shared palette follows at 24. The block is wiped first without
// freeing anything, so it must not hold live resources.
void TornWorld_CreateSprites(TornWorldSystem *system, TornWorldSpriteBlock *block, ArchiveHandle *archive)
{
    std::memset(block, 0, sizeof *block);
    block->list = SpriteRenderer_NewSpriteList(16, &block->renderer, HEAP_ID_FIELD_MAP);
    SpriteRenderer_SetMainSurfacePosition(&block->renderer, 0, kSurfaceY);
    const u32 capacities[4] = { 7, 1, 7, 7 };
    for (u32 kind = 0; kind < 4; ++kind) {
        block->collections[kind] = SpriteResource_NewCollection(capacities[kind], kind, HEAP_ID_FIELD_MAP);
    }
    for (u32 n = 0; n < TORN_WORLD_SPRITE_SETS; ++n) {
        const s32 id = kFirstId + static_cast<s32>(n);
        if (HasMember(archive, 4 + 3 * n)) {
            block->chars[n] = SpriteResource_LoadCharsFromOpenArchive(block->collections[0], archive, 4 + 3 * n, 0, id,
                kMainScreen, HEAP_ID_FIELD_MAP);
            if (block->chars[n] != nullptr) {
                SpriteResource_TransferCharsFreeable(block->chars[n]);
            }
        }
    }
    if (HasMember(archive, kSpritePalette)) {
        block->palette = SpriteResource_LoadPaletteFromOpenArchive(block->collections[1], archive, kSpritePalette, 0,
            kFirstId, kMainScreen, 5, HEAP_ID_FIELD_MAP);
        const PaletteBlock *palette = block->palette != nullptr ? SpriteResource_GetPaletteData(block->palette) : nullptr;
        if (palette != nullptr) {
            // Copies at most 80 colours, all the room the sprite base range has in system->colors;
            // a smaller palette leaves the rest unchanged.
            std::memcpy(system->colors + 32, palette->colors, 2 * (palette->size / 2 < 80 ? palette->size / 2 : 80));
            SpriteResource_TransferPalette(block->palette);
        }
    }
    for (u32 n = 0; n < TORN_WORLD_SPRITE_SETS; ++n) {
        const s32 id = kFirstId + static_cast<s32>(n);
        if (HasMember(archive, 3 + 3 * n) && HasMember(archive, 5 + 3 * n)) {
            block->cells[n] = SpriteResource_LoadFromOpenArchive(block->collections[2], archive, 3 + 3 * n, 0, id,
                SPRITE_RESOURCE_CELL_BANK, HEAP_ID_FIELD_MAP);
            block->animations[n] = SpriteResource_LoadFromOpenArchive(block->collections[3], archive, 5 + 3 * n, 0, id,
                SPRITE_RESOURCE_CELL_ANIM_BANK, HEAP_ID_FIELD_MAP);
        }
        // Only the pointer is dropped. The loaded resource still belongs to its collection and
        // goes when TornWorld_FreeSprites empties that.
        if (block->chars[n] == nullptr || block->palette == nullptr || block->animations[n] == nullptr) {
            block->cells[n] = nullptr; // a set missing a piece shows nothing
        }
    }
    block->task = SysTask_Create(RunSpriteUpdate, block, 0xFFFF);
}

// The orbit objects must be gone before this, since their delete callback removes sprites from the
// list deleted here.
void TornWorld_FreeSprites(TornWorldSpriteBlock *block)
{
    // The task goes first so that it cannot run on a list that is being taken apart.
    if (block->task != nullptr) {
        SysTask_Remove(block->task);
    }
    // Video memory is given back through the resources, so this has to come before the collections
    // drop them.
    for (SpriteResource *chars : block->chars) {
        if (chars != nullptr) {
            SpriteResource_ReleaseCharVram(chars);
        }
    }
    if (block->palette != nullptr) {
        SpriteResource_ReleasePaletteVram(block->palette);
    }
    for (u32 kind = 0; kind < 4; ++kind) {
        if (block->collections[kind] != nullptr) {
            SpriteResource_RemoveAll(block->collections[kind]);
            SpriteResource_FreeCollection(block->collections[kind]);
        }
    }
    if (block->list != nullptr) {
        SpriteList_Delete(block->list);
    }
    // With every pointer null, a second call does nothing and a later InitOrbit finds no list.
    std::memset(block, 0, sizeof *block);
}

// The variant is set before any object is added, because InitOrbit reads it for the starting
// speed. It is also set when there is no effect manager and no sprite will be made.
void TornWorld_CreateOrbitingSprites(TornWorldSystem *system, FieldEffectManager *effects, TornWorldSpriteBlock *)
{
    system->spriteVariant = 0;
    if (TornWorld_GetMapId(system) == 582 && system->fieldSystem->saveData != nullptr) {
        const u16 *value = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(system->fieldSystem->saveData), kProgressVar);
        const u16 v = value != nullptr ? *value : 0;
        // On map 582 the values 10 to 12 give variant 1 and 13 gives variant 2; anything else, an
        // unreadable variable included, gives 0.
        system->spriteVariant = v >= 10 && v <= 12 ? 1 : (v == 13 ? 2 : 0);
    }
    if (effects == nullptr) {
        return;
    }
    for (u32 row = 0; row < TORN_WORLD_ORBITING_SPRITES; ++row) {
        OrbitContext context { system, &kOrbits[row] };
        // A failed add leaves null in the slot, which TornWorld_FreeOrbitingSprites skips.
        system->orbits[row] = FieldEffectManager_AddObject(effects, &kOrbitTemplate, nullptr, 0, &context, 0);
        if (system->orbits[row] != nullptr) {
            system->orbits[row]->context = nullptr; // only the init reads it, and it lives on this stack
        }
    }
}

void TornWorld_FreeOrbitingSprites(TornWorldSystem *system)
{
    for (PoolObject *&orbit : system->orbits) {
        if (orbit != nullptr) {
            FieldEffectManager_RemoveObject(orbit);
            orbit = nullptr;
        }
    }
}

// The task keeps the system pointer, so it must be removed before the system is freed. A second
// create is reported and the first task stays.
void TornWorld_CreateVBlankTask(TornWorldSystem *system)
{
    if (system->vblankTask != nullptr) {
        Debug_AssertFailed();
        return;
    }
    system->vblankTask = SysTask_CreateOnVBlankList(RunVBlank, system, 128);
}

void TornWorld_RemoveVBlankTask(TornWorldSystem *system)
{
    if (system->vblankTask == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SysTask_Remove(system->vblankTask);
    system->vblankTask = nullptr;
}
