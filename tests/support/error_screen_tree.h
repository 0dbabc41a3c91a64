#pragma once
// The data tree the system-wide error and notice screens draw from: the
// demo font, the window frames and the four message banks, each entry
// holding its own label ("Save 1"); the link bank's entry 7 formats a
// number ("Error 12345 seen"). With an entry chosen, only that entry holds
// text (in one bank, or in each bank), so that text on screen tells which
// entry a screen showed. A child process can run code that ends on a
// halting screen and report what the screen showed. Header-only: the test programs that use it link
// the game libraries.
#include "game/graphics/display.h"
#include "game/system/files/archive.h"
#include "game/system/frame/error_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_bg_address.h"
#include "os/os_irq.h"

#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/text_screen.h"

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace test {

inline std::vector<Codes> ErrorScreenEntries(u32 count, const std::string &label, int onlyEntry)
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < count; i++) {
        bool shown = onlyEntry < 0 || static_cast<u32>(onlyEntry) == i;
        entries.push_back(GameText(shown ? label + " " + std::to_string(i) : ""));
    }
    return entries;
}

// onlyEntry -1: every entry labelled; onlyBank -1: the choice holds in
// every bank, else the other banks are empty.
inline void WriteErrorScreenTree(int onlyEntry = -1, int onlyBank = -1)
{
    WriteDemoFontArchive();
    std::vector<std::vector<u8>> frames(26, std::vector<u8>(4));
    frames[0] = CharacterFile(9, 1, FrameSheetPixels(3, 3));
    frames[WindowFrame_GetStandardPaletteMember()] = PaletteFile({ 0, Rgb15(20, 6, 4), Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), BuildArchive(frames));

    auto entryFor = [&](u32 bank) {
        if (onlyBank >= 0 && static_cast<u32>(onlyBank) != bank) {
            return 1 << 30;  // no entry of this bank holds text
        }
        return onlyEntry;
    };
    std::vector<Codes> link = ErrorScreenEntries(8, "Link", entryFor(ERROR_SCREEN_BANK_LINK));
    Codes number = GameChars("Error ");
    Codes slot = Placeholder(0);
    number.insert(number.end(), slot.begin(), slot.end());
    Codes rest = GameText(" seen");
    number.insert(number.end(), rest.begin(), rest.end());
    if (entryFor(ERROR_SCREEN_BANK_LINK) < 0 || entryFor(ERROR_SCREEN_BANK_LINK) == 7) {
        link[7] = number;
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { ERROR_SCREEN_BANK_DEVICE,
              BuildMessageBank(ErrorScreenEntries(2, "Device", entryFor(ERROR_SCREEN_BANK_DEVICE)), 0x1234) },
            { ERROR_SCREEN_BANK_SAVE,
                BuildMessageBank(ErrorScreenEntries(2, "Save", entryFor(ERROR_SCREEN_BANK_SAVE)), 0x2345) },
            { ERROR_SCREEN_BANK_LINK, BuildMessageBank(link, 0x3456) },
            { ERROR_SCREEN_BANK_NOTICE,
                BuildMessageBank(ErrorScreenEntries(17, "Notice", entryFor(ERROR_SCREEN_BANK_NOTICE)), 0x4567) } });
}

// Pixels of the screens' window (26 x 18 tiles from tile 35 of main BG0)
// that are neither empty nor the fill colour: the printed text.
inline u32 ErrorScreenTextPixels()
{
    constexpr u32 kFirstTile = 35;
    constexpr u32 kTiles = 26 * 18;
    const u8 *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_MAIN, 0));
    u32 count = 0;
    for (u32 i = kFirstTile * 32; i < (kFirstTile + kTiles) * 32; i++) {
        for (u32 nibble : { static_cast<u32>(chars[i] & 0xFu), static_cast<u32>(chars[i] >> 4u) }) {
            count += nibble != 0 && nibble != 15;
        }
    }
    return count;
}

// The font the screens print with, without touching the heaps' blocks.
inline void LoadErrorScreenFont()
{
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
}

inline int &ErrorScreenHaltFrames()
{
    static int frames;
    return frames;
}

// In a child: body runs with a host frame hook that, three frames into a
// wait, prints "halted backdrop=XXXX text=N" (the main backdrop colour and
// the window's text pixels) and ends the child with 0. A body that
// returns instead ends the child with its result (after printing
// "returned").
inline ChildResult RunUntilHalted(const std::function<int()> &body)
{
    return ForkRun([&]() -> int {
        ErrorScreenHaltFrames() = 0;
        OS_SetHostFrameHook([] {
            if (++ErrorScreenHaltFrames() == 3) {
                std::printf("halted backdrop=%04X text=%u\n", PaletteRam_GetMainBg()[0], ErrorScreenTextPixels());
                std::fflush(stdout);
                _exit(0);
            }
            OS_RunHostFrameIrqs();
        });
        int result = body();
        std::printf("returned\n");
        std::fflush(stdout);
        return result;
    });
}

// True when the child halted on the error screens' backdrop with text in
// the window.
inline bool HaltedOnErrorScreenWithText(const ChildResult &child)
{
    if (!child.exited || child.exitCode != 0) {
        return false;
    }
    size_t at = child.output.find("halted backdrop=6C21 text=");
    return at != std::string::npos && child.output.compare(at + 26, 2, "0\n") != 0;
}

} // namespace test
