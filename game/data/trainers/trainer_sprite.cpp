/*
 * Turns a trainer class and a face into archive members and builds a battle sprite from them.
 * Creation loads chars, palette, cells and animations under ids derived from the resource index,
 * and adds the sprite only when all four loads succeeded. No record of the loads is kept: freeing
 * rebuilds the same ids from the index, so the caller must pass the one the sprite was created
 * with.
 */
#include "game/data/trainers/trainer_sprite.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr s32 kMainScreenVram = 1;
constexpr int kPlain = 0;
constexpr s32 kPictureDrawPriority = 0;

s32 Id(s32 base, u32 index)
{
    return base + static_cast<s32>(index);
}

// Cells and cell animations share one id, so it is passed twice, once to the unload call of each
// kind.
void Unload(SpriteManager *manager, u32 index)
{
    SpriteSystem_UnloadChars(manager, Id(TRAINER_PICTURE_CHARS_ID, index));
    SpriteSystem_UnloadPalette(manager, Id(TRAINER_PICTURE_PALETTE_ID, index));
    SpriteSystem_UnloadCellBank(manager, Id(TRAINER_PICTURE_CELLS_ID, index));
    SpriteSystem_UnloadCellAnimBank(manager, Id(TRAINER_PICTURE_CELLS_ID, index));
}

} // namespace

void TrainerSprite_GetPictureMembers(u32 trainerClass, u32 face, TrainerPictureMembers *out)
{
    u32 archive = TRAINER_FRONT_PICTURE_ARCHIVE;
    if (face == TRAINER_PICTURE_BACK) {
        archive = TRAINER_BACK_PICTURE_ARCHIVE;
    } else if (face != TRAINER_PICTURE_FRONT) {
        Debug_AssertFailed();
    }
    // Class 3 starts at member 15: chars 15, palette 16, cells 17, animations 18, picture 19.
    const u32 first = trainerClass * 5;
    *out = { archive, first, first + 1, first + 2, first + 3, first + 4 };
}

SpriteHandle *TrainerPicture_NewBattleSprite(SpriteSystem *spriteSystem, SpriteManager *manager,
    PaletteData *paletteData, s32 x, s32 y, u32 trainerClass, u32 face, u32 resourceIndex, u32)
{
    TrainerPictureMembers members {};
    TrainerSprite_GetPictureMembers(trainerClass, face, &members);
    // Tested before the first load, so this exit has nothing to release.
    if (spriteSystem == nullptr || manager == nullptr || !Archive_Exists(members.archive)) {
        return nullptr;
    }
    const s32 chars = Id(TRAINER_PICTURE_CHARS_ID, resourceIndex);
    const s32 palette = Id(TRAINER_PICTURE_PALETTE_ID, resourceIndex);
    const s32 cells = Id(TRAINER_PICTURE_CELLS_ID, resourceIndex);
    const bool charsLoaded = SpriteSystem_LoadChars(spriteSystem, manager, members.archive, members.chars, kPlain,
        kMainScreenVram, chars);
    // A negative slot counts as a failed palette load, both in the test before the sprite is added
    // and in the clean-up.
    const s8 slot = paletteData != nullptr
        ? SpriteSystem_LoadPaletteWithPaletteData(paletteData, PALETTE_KIND_MAIN_OBJ, spriteSystem, manager,
              members.archive, members.palette, kPlain, 1, kMainScreenVram, palette)
        : SpriteSystem_LoadPalette(spriteSystem, manager, members.archive, members.palette, kPlain, 1,
              kMainScreenVram, palette);
    const bool cellsLoaded
        = SpriteSystem_LoadCellBank(spriteSystem, manager, members.archive, members.cells, kPlain, cells);
    const bool animsLoaded
        = SpriteSystem_LoadCellAnimBank(spriteSystem, manager, members.archive, members.anims, kPlain, cells);
    SpriteHandle *handle = nullptr;
    if (charsLoaded && slot >= 0 && cellsLoaded && animsLoaded) {
        SpriteHandleTemplate t {};
        // Positions are narrowed to 16 bits, so x and y must lie within -32,768 to 32,767.
        t.x = static_cast<s16>(x);
        t.y = static_cast<s16>(y);
        t.priority = kPictureDrawPriority;
        t.screen = SPRITE_SCREEN_MAIN;
        t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
        t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
        t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
        t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
        // The template starts zeroed, which would leave id 0 in the types this picture does not
        // use; they have to be marked as none one by one.
        for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
            t.resourceIds[type] = SPRITE_RESOURCE_NONE;
        }
        handle = SpriteSystem_AddSprite(spriteSystem, manager, &t);
    }
    // A picture that cannot be made releases only what it loaded itself: an
    // id already taken belongs to another picture.
    if (handle == nullptr) {
        if (charsLoaded) {
            SpriteSystem_UnloadChars(manager, chars);
        }
        if (slot >= 0) {
            SpriteSystem_UnloadPalette(manager, palette);
        }
        if (cellsLoaded) {
            SpriteSystem_UnloadCellBank(manager, cells);
        }
        if (animsLoaded) {
            SpriteSystem_UnloadCellAnimBank(manager, cells);
        }
    }
    return handle;
}

// The sprite goes before the resources it draws from. A null handle skips only the deletion: the
// ids of the index are still unloaded.
void TrainerPicture_FreeBattleSprite(SpriteManager *manager, SpriteHandle *handle, u32 resourceIndex)
{
    if (handle != nullptr) {
        SpriteHandle_Delete(handle);
    }
    if (manager != nullptr) {
        Unload(manager, resourceIndex);
    }
}
