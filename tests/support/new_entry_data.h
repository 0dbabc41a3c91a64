#pragma once
// The new entry's palette cycle files for a battle's data tree: archive 69
// with three 16-colour palettes, colour 0 telling them apart (members 23
// regional first file, 24 national first file, 26 the second file); the
// other members are empty.
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"

#include <vector>

namespace test {

inline constexpr u16 kNewEntryRegionalColour = 0x001F;
inline constexpr u16 kNewEntryNationalColour = 0x03E0;
inline constexpr u16 kNewEntrySecondColour = 0x7C00;

inline std::vector<u8> NewEntryPaletteFile(u16 first)
{
    PaletteDesc desc;
    desc.colors = std::vector<u16>(16, 0x4210);
    desc.colors[0] = first;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

inline void WriteNewEntryArchive()
{
    std::vector<std::vector<u8>> members(27, std::vector<u8>(4));
    members[23] = NewEntryPaletteFile(kNewEntryRegionalColour);
    members[24] = NewEntryPaletteFile(kNewEntryNationalColour);
    members[26] = NewEntryPaletteFile(kNewEntrySecondColour);
    WriteDataFile(Archive_GetPath(69), BuildArchive(members));
}

} // namespace test
