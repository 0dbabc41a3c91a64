#pragma once
// A text window on main BG0 for the menu tests, with fonts in which every
// code prints a letter block and the cursor code prints a cursor block
// whose pixels differ from a letter's. Header-only: the test programs that
// use it link the game libraries.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"

#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/font_file_builder.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

// Letters: columns 1-5 of rows 2-13 in the letter colour with a shadow
// column at 6, advancing 7 pixels; column 0 stays clear so that a cursor
// erased just left of the text never touches it.
constexpr u32 kMenuLetterWidth = 7;
// The cursor: columns 0-5 of rows 4-11 in the letter colour.
constexpr u32 kMenuFontGlyphs = 478;

inline FontGlyphDesc MenuLetterGlyph()
{
    FontGlyphDesc glyph;
    glyph.width = kMenuLetterWidth;
    glyph.pixels.assign(16, std::vector<u8>(16, 0));
    for (u32 y = 2; y < 14; y++) {
        for (u32 x = 1; x < 6; x++) {
            glyph.pixels[y][x] = 1;
        }
        glyph.pixels[y][6] = 2;
    }
    return glyph;
}

inline FontGlyphDesc MenuCursorGlyph()
{
    FontGlyphDesc glyph;
    glyph.width = 8;
    glyph.pixels.assign(16, std::vector<u8>(16, 0));
    for (u32 y = 4; y < 12; y++) {
        for (u32 x = 0; x < 6; x++) {
            glyph.pixels[y][x] = 1;
        }
    }
    return glyph;
}

inline std::vector<u8> MenuFontFile()
{
    FontFileDesc font;
    for (u32 code = 1; code <= kMenuFontGlyphs; code++) {
        font.glyphs.push_back(code == MENU_CURSOR_GLYPH ? MenuCursorGlyph() : MenuLetterGlyph());
    }
    return BuildFontFile(font);
}

struct MenuScreen : testing::Test {
    static constexpr u32 kHeap = HEAP_ID_APPLICATION;
    static constexpr u8 kLeft = 2;
    static constexpr u8 kTop = 1;
    static constexpr u8 kWidth = 12;
    static constexpr u8 kHeight = 14;

    TempDir dir;
    BgConfig *config = nullptr;
    Window window {};
    std::vector<String *> strings;

    void SetUp() override
    {
        ResetTextSystems();
        std::vector<u8> font = MenuFontFile();
        WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), BuildArchive({ font, font, font, font }));
        Font_InitManager();
        Font_Load(0, kHeap);

        config = NewTextLayerConfig(kHeap);
        Window_Init(&window);
        Window_Add(config, &window, 0, kLeft, kTop, kWidth, kHeight, 1, 1);
    }

    void TearDown() override
    {
        for (String *s : strings) {
            String_Free(s);
        }
        Window_Remove(&window);
        FreeTextLayerConfig(config);
        Font_Unload(0);
    }

    // A text of n letters, freed with the fixture.
    String *Letters(u32 n)
    {
        String *s = String_New(n + 2, kHeap);
        for (u32 i = 0; i < n; i++) {
            String_AppendChar(s, CHAR_CAPITAL_A);
        }
        strings.push_back(s);
        return s;
    }

    u8 Pixel(u32 x, u32 y) const { return CharPixel4(static_cast<const u8 *>(window.pixels), kWidth, x, y); }

    std::vector<u8> Pixels() const
    {
        const u8 *p = static_cast<const u8 *>(window.pixels);
        return std::vector<u8>(p, p + window.pixelsSize);
    }

    // Letters printed from x on the row whose top is y.
    u32 LettersAt(u32 x, u32 y) const
    {
        u32 n = 0;
        while (x + n * kMenuLetterWidth + 3 < kWidth * 8u && Pixel(x + n * kMenuLetterWidth + 3, y + 8) == 1) {
            n++;
        }
        return n;
    }

    // The cursor block's left column: no letter reaches it.
    bool CursorAt(u32 x, u32 y, u8 letterColor = 1) const { return Pixel(x, y + 8) == letterColor; }

    // One frame with exactly these buttons newly down, then one with none.
    template <typename Step>
    auto Press(const std::vector<SimButton> &buttons, Step step)
    {
        HoldButtons(buttons);
        Input_Update();
        auto result = step();
        ReleaseAllInput();
        Input_Update();
        return result;
    }
};

} // namespace test
