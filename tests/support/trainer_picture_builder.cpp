/*
 * Builds one trainer class's picture members in memory, places them in an archive at the indexes
 * the game looks up, and sets up a sprite screen to show them on. WriteTrainerPicture takes its
 * bytes from TrainerPictureFiles. TrainerPictureScreen owns its sprite system and manager from
 * SetUp until Free.
 */
#include "support/trainer_picture_builder.h"

#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

namespace test {

std::vector<std::vector<u8>> TrainerPictureFiles(const std::vector<TrainerSequence> &sequences, u16 colour)
{
    // 64 tiles of 32 bytes; each 0x11 byte holds two 4-bit pixels of colour 1.
    std::vector<u8> pixels(8 * 8 * 32, static_cast<u8>(0x11));
    CellBankDesc cells;
    CellDesc cell;
    // Both positions are -32 in two's complement, 0xE0 in 8 bits for y and 0x1E0 in 9 bits for x,
    // which centres the object; 0xC000 selects the 64 x 64 size.
    cell.oams.push_back({ static_cast<u16>(0x00E0), static_cast<u16>(0xC000 | 0x01E0), 0 });
    cell.minX = -32;
    cell.maxX = 32;
    cell.minY = -32;
    cell.maxY = 32;
    cells.cells.push_back(cell);
    AnimBankDesc anims;
    anims.userAttributes = true;
    for (const TrainerSequence &sequence : sequences) {
        AnimSequenceDesc desc;
        desc.playMode = ANIM_PLAY_FORWARD;
        for (const TrainerFrame &f : sequence) {
            AnimFrameDesc frame;
            frame.duration = f.duration;
            // There is only cell 0, so frames differ just in duration and attribute.
            frame.index = 0;
            frame.userWords = { f.attribute };
            desc.frames.push_back(frame);
        }
        anims.sequences.push_back(desc);
    }
    std::vector<u16> colours(16, 0);
    colours[1] = colour;
    // WriteTrainerPicture picks these files by position, so their order must stay as it is.
    return { ObjCharacterFile(8, 8, pixels), PaletteFile(colours), G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)), std::vector<u8>(4) };
}

void WriteTrainerPicture(u32 archive, u32 trainerClass, const std::vector<std::vector<u32>> &sequences)
{
    TrainerPictureMembers picture {};
    TrainerSprite_GetPictureMembers(trainerClass, archive == TRAINER_BACK_PICTURE_ARCHIVE ? 0 : 2, &picture);
    std::vector<TrainerSequence> frames;
    for (const std::vector<u32> &words : sequences) {
        TrainerSequence sequence;
        for (u32 word : words) {
            sequence.push_back({ 1, word });
        }
        frames.push_back(sequence);
    }
    const std::vector<std::vector<u8>> made = TrainerPictureFiles(frames, 0x7C1F);
    // The picture index sets the archive's length, so the other four indexes must not exceed it.
    // The picture member itself stays a 4-byte filler.
    std::vector<std::vector<u8>> members(picture.picture + 1, std::vector<u8>(4));
    members[picture.chars] = made[0];
    members[picture.palette] = made[1];
    members[picture.cells] = made[2];
    members[picture.anims] = made[3];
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
    // On false, system and manager remain set, so Free still has them to release.
    return SpriteSystem_InitResources(system, manager, capacities);
}

void TrainerPictureScreen::Free()
{
    // The null check, with the pointers cleared below, lets Free run before SetUp or twice. The
    // manager goes first because freeing it takes the system.
    if (system != nullptr) {
        SpriteSystem_FreeManager(system, manager);
        SpriteSystem_Free(system);
        VramTransfer_Free();
    }
    system = nullptr;
    manager = nullptr;
}

} // namespace test
