#pragma once
// Fonts 0-2 loaded as the game loads them at its start, for a test whose
// printers must run; taken down again on destruction, before the heaps
// they live in are reset, so that the tests after it find the font manager
// as a program starts (no fonts, no attribute table: text prints at once).
// Header-only.
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

namespace test {

class LoadedFonts {
public:
    LoadedFonts()
    {
        Font_InitManager();
        for (u32 font : kFonts) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
    }
    ~LoadedFonts()
    {
        for (u32 font : kFonts) {
            Font_Unload(font);
        }
        TextPrinter_SetFontAttributes(nullptr);
    }
    LoadedFonts(const LoadedFonts &) = delete;
    LoadedFonts &operator=(const LoadedFonts &) = delete;

private:
    static constexpr u32 kFonts[] = { 0, 1, 2 };
};

} // namespace test
