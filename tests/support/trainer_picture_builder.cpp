#include "support/trainer_picture_builder.h"

#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/sprite.h"
#include "game/graphics/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

namespace test {

void WriteTrainerPicture(u32 archive, u32 trainerClass, const std::vector<std::vector<u32>> &sequences)
{
    TrainerPictureMembers picture {};
    TrainerSprite_GetPictureMembers(trainerClass, archive == TRAINER_BACK_PICTURE_ARCHIVE ? 0 : 2, &picture);
    std::vector<std::vector<u8>> members(picture.picture + 1, std::vector<u8>(4));
    CharacterDesc chars;
    chars.width = 4;
    chars.height = 4;
    chars.mapping = G2D_MAPPING_1D_32K;
    chars.pixels.assign(4 * 4 * 32, 0x11);
    members[picture.chars] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    PaletteDesc palette;
    palette.colors.assign(16, 0);
    palette.colors[1] = 0x7C1F;
    members[picture.palette] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    CellBankDesc cells;
    CellDesc cell;
    cell.oams.push_back({ 0x00F0, 0x81F0, 0 }); // 32 x 32 centred
    cells.cells.push_back(cell);
    members[picture.cells] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    anims.userAttributes = true;
    for (const std::vector<u32> &frames : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = 1; // forward, once
        for (u32 word : frames) {
            AnimFrameDesc frame;
            frame.userWords = { word };
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    members[picture.anims] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    WriteDataFile(Archive_GetPath(archive), BuildArchive(members));
}

bool TrainerPictureScreen::SetUp(u32 heapId, u32 pictures)
{
    GX_ResetBankState();
    GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
    GX_SetBankForSubObj(GX_VRAM_I);
    VramTransfer_Init(32, heapId);
    system = SpriteSystem_New(heapId);
    SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    SpriteCharTemplate chars { 48, 0x4000, 0x2000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
    SpriteSystem_InitRendering(system, &rendering, &chars, 16);
    // The sprite list reads its default animation as it is made.
    AnimBankDesc defaults;
    defaults.sequences.push_back(SequenceOfDurations({ 1 }, 2));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(defaults)));
    manager = SpriteSystem_NewManager(system);
    SpriteSystem_InitSpriteList(system, manager, 8);
    const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { pictures, pictures, pictures, pictures, 0, 0 };
    return SpriteSystem_InitResources(system, manager, capacities);
}

void TrainerPictureScreen::Free()
{
    if (system != nullptr) {
        SpriteSystem_FreeManager(system, manager);
        SpriteSystem_Free(system);
        VramTransfer_Free();
    }
    system = nullptr;
    manager = nullptr;
}

} // namespace test
