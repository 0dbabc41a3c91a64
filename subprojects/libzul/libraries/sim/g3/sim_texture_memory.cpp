/*
 * Maps offsets in the texture image and palette spaces to bytes of the bank image. A bank mask is
 * first turned into a Space, an ordered list of contiguous runs, from which the size, presence and
 * read functions all work. The Space is rebuilt on each call, so nothing has to be refreshed when
 * the masks change.
 */
#include "sim/g3/sim_texture_memory.h"

#include "reg/reg_memory.h"

#include <algorithm>
#include <cstring>

namespace {

struct Run {
    u32 start;  // in the bank image
    u32 size;
};

// Four runs are enough: at worst the banks A to D each form their own.
struct Space {
    Run runs[4];
    int count;
};

Space TextureSpace(u32 mask)
{
    Space space {};
    // A mask with any bit above bank D gives an empty space.
    if (mask > 0xF) {
        return space;
    }
    for (int bank = VRAM_BANK_A; bank <= VRAM_BANK_D; ++bank) {
        if ((mask & (1u << bank)) == 0) {
            continue;
        }
        Run &last = space.runs[space.count > 0 ? space.count - 1 : 0];
        // A bank that starts where the last run ends extends it, so reads across the two need no
        // copy.
        if (space.count > 0 && last.start + last.size == VRAM_BANK_OFFSETS[bank]) {
            last.size += VRAM_BANK_SIZES[bank];
        } else {
            space.runs[space.count++] = { VRAM_BANK_OFFSETS[bank], VRAM_BANK_SIZES[bank] };
        }
    }
    return space;
}

// By mask / 16 (E = 1, F = 2, G = 4); E and G together are not adjacent.
constexpr int kPaletteFirstBank[8] = {
    -1, VRAM_BANK_E, VRAM_BANK_F, VRAM_BANK_E, VRAM_BANK_G, -1, VRAM_BANK_F, VRAM_BANK_E,
};

Space PaletteSpace(u32 mask)
{
    Space space {};
    // The first test also keeps the table index below 8. Mask 0x30 gives index 3: the run starts
    // at bank E and is as long as E and F together.
    if ((mask & ~0x70u) != 0 || kPaletteFirstBank[mask >> 4] < 0) {
        return space;
    }
    u32 size = 0;
    for (int bank = VRAM_BANK_E; bank <= VRAM_BANK_G; ++bank) {
        if ((mask & (1u << bank)) != 0) {
            size += VRAM_BANK_SIZES[bank];
        }
    }
    space.runs[0] = { VRAM_BANK_OFFSETS[kPaletteFirstBank[mask >> 4]], size };
    space.count = 1;
    return space;
}

u32 SizeOf(const Space &space)
{
    u32 size = 0;
    for (int i = 0; i < space.count; ++i) {
        size += space.runs[i].size;
    }
    return size;
}

// Looks for one run that holds the whole range and otherwise gathers the pieces. With two separate
// runs of 0x20000 bytes, 0x20 bytes from 0x1FFF0 take 0x10 from each. Sums are 64-bit so that
// offset plus size cannot wrap.
const u8 *Read(const Space &space, u32 offset, u32 size, std::vector<u8> &scratch)
{
    u64 base = 0;
    for (int i = 0; i < space.count; ++i) {
        const Run &run = space.runs[i];
        if (offset >= base && offset + static_cast<u64>(size) <= base + run.size) {
            return BankImage + run.start + (offset - base);
        }
        base += run.size;
    }
    // Zeroed first, so whatever the runs do not cover reads as zero. The pointer returned in this
    // case lasts only until scratch is next changed.
    scratch.assign(size, 0);
    u64 wanted = offset;
    u64 end = offset + static_cast<u64>(size);
    base = 0;
    for (int i = 0; i < space.count && wanted < end; ++i) {
        const Run &run = space.runs[i];
        u64 runEnd = base + run.size;
        if (wanted < runEnd) {
            u64 length = std::min(end, runEnd) - wanted;
            std::memcpy(scratch.data() + (wanted - offset), BankImage + run.start + (wanted - base), length);
            wanted += length;
        }
        base = runEnd;
    }
    return scratch.data();
}

} // namespace

bool SIM_HasTextureImageSpace(u32 imageBanks)
{
    return TextureSpace(imageBanks).count > 0;
}

bool SIM_HasTexturePaletteSpace(u32 paletteBanks)
{
    return PaletteSpace(paletteBanks).count > 0;
}

u32 SIM_GetTextureImageSpaceSize(u32 imageBanks)
{
    return SizeOf(TextureSpace(imageBanks));
}

u32 SIM_GetTexturePaletteSpaceSize(u32 paletteBanks)
{
    return SizeOf(PaletteSpace(paletteBanks));
}

const u8 *SIM_ReadTextureImage(u32 imageBanks, u32 offset, u32 size, std::vector<u8> &scratch)
{
    return Read(TextureSpace(imageBanks), offset, size, scratch);
}

const u8 *SIM_ReadTexturePalette(u32 paletteBanks, u32 offset, u32 size, std::vector<u8> &scratch)
{
    return Read(PaletteSpace(paletteBanks), offset, size, scratch);
}
