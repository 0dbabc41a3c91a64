#pragma once
// What the screen wipe tests share: fresh display images, heaps and task
// lists; one game frame as the main loop runs it (the wipe's update, then
// the end-of-frame list); the window and brightness images of a screen;
// and the rectangles the H-blank callbacks write for each line when fed a
// V-count sequence of their own.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <array>

namespace test {

constexpr u32 kWipeHeap = HEAP_ID_APPLICATION;
constexpr u16 kWipeRed = 0x001F;
constexpr u16 kWipeDispStatHBlank = 1u << 1;

inline EngineRegisters &EngineOf(u32 screen)
{
    return screen == SCREEN_WIPE_MAIN ? DisplayRegisters.main : DisplayRegisters.sub;
}

// The register images back to zero; unlike the hardware reset this keeps
// the main memory image, where the heaps and task lists live.
inline void ClearDisplayRegisters()
{
    DisplayRegisters = DisplayRegisterImage {};
}

inline void RunEndOfFrame()
{
    SysTask_RunList(SysTask_GetVBlankList());
}

inline void WipeFrame()
{
    ScreenWipe_Update();
    RunEndOfFrame();
}

inline u32 WindowEnable(u32 screen)
{
    return EngineOf(screen).dispcnt >> 13 & 7;
}

inline s32 Brightness(u32 screen)
{
    return GX_DecodeMasterBrightness(&EngineOf(screen).master_bright);
}

constexpr u16 WindowH(u32 left, u32 right)
{
    return static_cast<u16>(left << 8 | right);
}

struct LineSpan {
    u16 left;
    u16 right;
    bool operator==(const LineSpan &) const = default;
};

// One H-blank per line: the V-count shows the line before (191 for line 0).
struct LineRects {
    std::array<LineSpan, 192> window[2];
    std::array<u8, 192> outside;
};

inline LineRects RunHBlanks(u32 screen)
{
    LineRects out {};
    u16 saved = DisplayRegisters.dispstat;
    DisplayRegisters.dispstat |= kWipeDispStatHBlank;
    for (u32 line = 0; line < 192; line++) {
        DisplayRegisters.vcount = static_cast<u16>(line == 0 ? 191 : line - 1);
        System_HBlankHandler();
        const EngineRegisters &r = EngineOf(screen);
        out.window[0][line] = { static_cast<u16>(r.win0h >> 8), static_cast<u16>(r.win0h & 0xFF) };
        out.window[1][line] = { static_cast<u16>(r.win1h >> 8), static_cast<u16>(r.win1h & 0xFF) };
        out.outside[line] = static_cast<u8>(r.winout & 0x3F);
    }
    DisplayRegisters.vcount = 0;
    DisplayRegisters.dispstat = saved;
    return out;
}

class ScreenWipeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        HBlank_ClearCallback();
        baseBlocks = Heap_GetBlockCount(kWipeHeap);
    }

    void TearDown() override
    {
        ScreenWipe_Abort();
        RunEndOfFrame();
        HBlank_ClearCallback();
    }

    u32 baseBlocks = 0;
};

} // namespace test
