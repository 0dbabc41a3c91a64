#pragma once
// The frame's graphics services keep one block each on a game heap. A test
// that ends with an application still open leaves them behind, and the next
// test's heap reset reuses their memory under them; freeing them while their
// heaps still stand lets the next set-up start from nothing. Header-only.
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/frame/vram_transfer.h"

namespace test {

inline void FreeGraphicsSingletons()
{
    if (GlobalOam_Exists()) {
        GlobalOam_Free();
    }
    if (CharTransfer_Exists()) {
        CharTransfer_Free();
    }
    if (PlttTransfer_Exists()) {
        PlttTransfer_Free();
    }
    if (VramTransfer_Exists()) {
        VramTransfer_Free();
    }
}

} // namespace test
