#pragma once
// A map's heap 4 with texture VRAM and the shared 3D state, over the home
// data tree in a temporary working directory; tests change the tree's
// area members (buildings, lists, texture sets, animations, the
// material-shape table) and write it before they load. Header-only.
#include "game/field/process/field_map.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"

namespace test {

struct AreaFixture {
    TempDir dir;
    FieldDataTree tree = HomeFieldDataTree();

    void Open(u32 heapSize = 0x100000)
    {
        ResetDisplayHardware();
        ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, heapSize);
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B);
        GX_SetBankForTexPltt(GX_VRAM_E);
        Render3D_InitShared(HEAP_ID_FIELD_MAP);
    }

    void Write() { WriteFieldDataTree(tree); }

    void Close()
    {
        Render3D_FreeShared();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
};

} // namespace test
