#pragma once
// Archive 177 as the underground trip's animation reads it: members 0-6 the
// cell-bank, cell-animation, character (male, female), header and palette
// (male, female) tables, 7 onward the files they name. The figure is a
// 16 x 16 square (blue for a male player, red for a female one) with a
// light band at its top; the dust under it is a flat grey bar. Sequence 0
// and 1 of the figure's animation bank show the figure; header 1 uses the
// dust's bank. `members` keeps only the first n members when given. The
// sprite lists' default animation file is written beside it, and the base
// decoration's cursor model, read by path: a flat yellow square 14 units
// wide, 2.0 over its origin. Header-only.
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/field_effects/progress/base_cursor.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/field_effect_archive.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <cstring>
#include <vector>

namespace test {

inline constexpr u32 kUndergroundEffectArchive = 177;

inline std::vector<u8> SpriteTableFile(u32 type, const std::vector<SpriteResourceTableRow> &rows)
{
    std::vector<u8> bytes(4 + rows.size() * sizeof(SpriteResourceTableRow) + sizeof(SpriteResourceTableRow), 0);
    std::memcpy(bytes.data(), &type, 4);
    if (!rows.empty()) {
        std::memcpy(bytes.data() + 4, rows.data(), rows.size() * sizeof(SpriteResourceTableRow));
    }
    const s32 end = SPRITE_RESOURCE_LIST_END;
    std::memcpy(bytes.data() + 4 + rows.size() * sizeof(SpriteResourceTableRow), &end, 4);
    return bytes;
}

inline std::vector<u8> UndergroundFigureChars(u8 body)
{
    // Tiles 0-3 the figure (16 x 16), 4-7 the dust.
    std::vector<u8> pixels(8 * 32, static_cast<u8>(body | body << 4));
    for (u32 tile = 0; tile < 2; ++tile) {
        std::memset(pixels.data() + tile * 32, 0x33, 8);  // the top two rows light
    }
    std::memset(pixels.data() + 4 * 32, 0x44, 4 * 32);
    return pixels;
}

inline CellDesc UndergroundSquareCell(u16 tile)
{
    CellDesc cell;
    cell.oams.push_back({ 0x00F8, 0x41F8, tile });
    cell.maxX = 8;
    cell.maxY = 8;
    cell.minX = -8;
    cell.minY = -8;
    return cell;
}

inline std::vector<std::vector<u8>> UndergroundEffectMembers()
{
    std::vector<std::vector<u8>> members(14);
    const s32 a = static_cast<s32>(kUndergroundEffectArchive);
    members[0] = SpriteTableFile(SPRITE_RESOURCE_CELL_BANK, { { a, 7, 0, 0, 0, 0 } });
    members[1] = SpriteTableFile(SPRITE_RESOURCE_CELL_ANIM_BANK, { { a, 8, 0, 0, 0, 0 }, { a, 11, 0, 1, 0, 0 } });
    members[2] = SpriteTableFile(SPRITE_RESOURCE_CHARS, { { a, 9, 0, 0, 1, 0 } });
    members[3] = SpriteTableFile(SPRITE_RESOURCE_CHARS, { { a, 10, 0, 0, 1, 0 } });
    const s32 headers[2][8] = { { 0, 0, 0, 0, -1, -1, 0, 1 }, { 0, 0, 0, 1, -1, -1, 0, 1 } };
    members[4].resize(sizeof(headers) + 32, 0);
    std::memcpy(members[4].data(), headers, sizeof(headers));
    const s32 end = SPRITE_RESOURCE_LIST_END;
    std::memcpy(members[4].data() + sizeof(headers), &end, 4);
    members[5] = SpriteTableFile(SPRITE_RESOURCE_PALETTE, { { a, 12, 0, 0, 1, 1 } });
    members[6] = SpriteTableFile(SPRITE_RESOURCE_PALETTE, { { a, 13, 0, 0, 1, 1 } });

    CellBankDesc cells;
    cells.cells.push_back(UndergroundSquareCell(0));
    cells.cells.push_back(UndergroundSquareCell(4));
    members[7] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc figure;
    figure.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    figure.sequences.push_back(SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[8] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(figure));
    members[9] = ObjCharacterFile(2, 4, UndergroundFigureChars(1));
    members[10] = ObjCharacterFile(2, 4, UndergroundFigureChars(2));
    AnimBankDesc dust;
    for (u32 s = 0; s < 2; ++s) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = 1;
        dust.sequences.push_back(sequence);
    }
    members[11] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(dust));
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(4, 8, 28);
    colours[2] = Rgb15(28, 6, 6);
    colours[3] = Rgb15(30, 30, 22);
    colours[4] = Rgb15(18, 18, 18);
    members[12] = PaletteFile(colours);
    members[13] = PaletteFile(colours);
    return members;
}

inline std::vector<u8> BaseCursorModel()
{
    return ColouredSquareModel(7, 2 * 4096, Rgb15(31, 28, 4));
}

inline void WriteBaseCursorModel()
{
    WriteDataFile(BASE_CURSOR_MODEL_PATH, BaseCursorModel());
}

inline void WriteUndergroundEffectArchive(size_t members = 14)
{
    std::vector<std::vector<u8>> all = UndergroundEffectMembers();
    all.resize(members < all.size() ? members : all.size());
    WriteDataFile(Archive_GetPath(kUndergroundEffectArchive), BuildArchive(all));
    // Every sprite list reads the default animation file.
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, UndergroundEffectMembers()[8]);
    WriteBaseCursorModel();
}

} // namespace test
