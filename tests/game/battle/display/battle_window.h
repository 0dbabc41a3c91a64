#pragma once
// The real window for goldens of whole battles, opened in a forked child:
// the capture window with a fresh 3D engine and its program (the creature
// pictures are drawn by it), the text systems with the fonts a battle
// prints with, and every sprite of both screens hidden. Header-only.
#include "game/graphics/sprites/global_oam.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

namespace test {

inline void OpenBattleWindow()
{
    WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("zul");
    ResetGeometry();
    SIM_InitHost();
    SDL_SetEventFilter(DropFocusChanges, nullptr);
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    ResetTextSystems();
    Font_InitManager();
    for (u32 font : { 0u, 1u, 3u }) {
        Font_Load(font, HEAP_ID_APPLICATION);
    }
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
}

} // namespace test
