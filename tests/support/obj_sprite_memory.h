#pragma once
// What sprites made outside a running field need: the field's OBJ VRAM
// banks (F and G), the OBJ character and palette managers and the OAM pair,
// as the field map sets them up. Freed again on destruction.
// Header-only.
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "gx/gx_vram.h"
#include "zul/types.h"

namespace test {

struct ObjSpriteMemory {
    explicit ObjSpriteMemory(u32 heapId)
    {
        GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
        const CharTransferTemplate chars { 20, 0x8000, 0x4000, heapId };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
        PlttTransfer_Init(20, heapId);
        CharTransfer_ResetAll();
        PlttTransfer_ResetAll();
        OamManager_ResetAll();
        GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, heapId);
    }
    ~ObjSpriteMemory()
    {
        if (GlobalOam_Exists()) {
            GlobalOam_Free();
        }
        CharTransfer_Free();
        PlttTransfer_Free();
    }
    ObjSpriteMemory(const ObjSpriteMemory &) = delete;
    ObjSpriteMemory &operator=(const ObjSpriteMemory &) = delete;
};

} // namespace test
