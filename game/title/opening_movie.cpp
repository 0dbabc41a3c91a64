#include "game/title/opening_movie.h"

#include "reg/reg_memory.h"

#include <cstring>

namespace {

void ClearBackdrop(u32 paletteOffset)
{
    const u16 black = 0;
    std::memcpy(PaletteImage + paletteOffset, &black, sizeof black);
}

s32 OpeningMovie_Init(Process *process, u32 *subState)
{
    ClearBackdrop(MAIN_BG_PALETTE_OFFSET);
    ClearBackdrop(SUB_BG_PALETTE_OFFSET);
    return 1;
}

s32 OpeningMovie_Main(Process *process, u32 *subState)
{
    return 0;
}

s32 OpeningMovie_Exit(Process *process, u32 *subState)
{
    return 1;
}

} // namespace

const ProcessTemplate OpeningMovie_ProcessTemplate = {
    OpeningMovie_Init,
    OpeningMovie_Main,
    OpeningMovie_Exit,
    -1,
};
