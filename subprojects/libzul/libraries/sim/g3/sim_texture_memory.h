#pragma once
// Where the renderer finds texels and palettes in the VRAM bank image, for
// the bank masks the VRAM assignment reported. The texture image space is
// the banks A-D of its mask in bank order, one after another, even when they
// are not adjacent in the bank image: the texture loaders place data the
// same way. The texture palette space starts at the bank the palette
// loaders use. Bytes beyond a space read as zero.
#include "zul/types.h"

#include <vector>

bool SIM_HasTextureImageSpace(u32 imageBanks);
bool SIM_HasTexturePaletteSpace(u32 paletteBanks);
u32 SIM_GetTextureImageSpaceSize(u32 imageBanks);
u32 SIM_GetTexturePaletteSpaceSize(u32 paletteBanks);

// size bytes of the space from offset: a pointer into the bank image when
// they lie within one run of adjacent banks, else a copy held in scratch.
const u8 *SIM_ReadTextureImage(u32 imageBanks, u32 offset, u32 size, std::vector<u8> &scratch);
const u8 *SIM_ReadTexturePalette(u32 paletteBanks, u32 offset, u32 size, std::vector<u8> &scratch);
