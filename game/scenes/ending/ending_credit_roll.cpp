/*
 * Scrolls a long list of text rows through a 256-pixel-high window used as a ring. CreditRoll_Step
 * prints a row just before it enters at the bottom of the screen and erases it after it has left
 * at the top, so a small bitmap serves thousands of pixels of credits. Step changes pixels and
 * offsets in memory, and a V-blank task copies them to the hardware. Each CreditRoll owns its
 * windows, string and task but borrows the config and message loader, which must outlive it.
 */
#include "game/scenes/ending/ending_credit_roll.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/ending/ending.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = ENDING_HEAP;
constexpr s32 kRing = 256;
constexpr s32 kLine = static_cast<s32>(CREDIT_ROLL_LINE_HEIGHT);
// Lines with their top below this row run past the ring's bottom.
constexpr s32 kLastWholeRow = kRing - kLine;
// The height of the screen: a row whose position equals scrollOffset + 192 lies just below the
// last visible line.
constexpr s32 kLead = 192;
constexpr u32 kColours = 0x10200;
constexpr u32 kLeftEdge = 32;
constexpr u32 kStringLength = 256;

// Top of each message in pixels from the start of the credits, indexed by message number. Step
// examines just the next row to print and the next to erase, so the values must ascend.
constexpr u16 kPositions[CREDIT_ROLL_ROWS] = { 0, 16, 146, 167, 297, 318, 448, 469, 525, 546, 602, 623, 679, 700,
    721, 742, 763, 784, 805, 826, 847, 868, 889, 910, 931, 952, 973, 994, 1124, 1140, 1156, 1177, 1198, 1219, 1240,
    1261, 1282, 1303, 1324, 1345, 1366, 1387, 1408, 1429, 1485, 1506, 1562, 1583, 1713, 1734, 1755, 1776, 1797, 1853,
    1874, 1930, 1951, 2081, 2102, 2123, 2144, 2165, 2186, 2207, 2228, 2249, 2270, 2291, 2312, 2368, 2389, 2410, 2431,
    2452, 2473, 2529, 2550, 2571, 2592, 2613, 2669, 2690, 2711, 2732, 2753, 2774, 2795, 2816, 2872, 2893, 2914, 2970,
    2991, 3012, 3033, 3054, 3184, 3205, 3226, 3247, 3268, 3324, 3345, 3366, 3387, 3408, 3429, 3450, 3471, 3527, 3548,
    3678, 3710, 3731, 3752, 3784, 3805, 3826, 3847, 3977, 3998, 4019, 4040, 4061, 4082, 4138, 4159, 4289, 4310, 4331,
    4352, 4408, 4429, 4485, 4506, 4527, 4548, 4604, 4625, 4646, 4667, 4797, 4818, 4839, 4860, 4916, 4937, 4958, 4979,
    5000, 5021, 5042, 5063, 5084, 5105, 5126, 5147, 5168, 5189, 5210, 5266, 5287, 5308, 5329, 5350, 5371, 5392, 5413,
    5434, 5564, 5585, 5606, 5627, 5648, 5669, 5690, 5711, 5732, 5753, 5774, 5795, 5816, 5837, 5858, 5879, 5900, 5921,
    5942, 5963, 5984, 6005, 6026, 6047, 6068, 6089, 6110, 6131, 6152, 6173, 6194, 6215, 6236, 6257, 6278, 6299, 6320,
    6341, 6362, 6383, 6404, 6425, 6446, 6576, 6597, 6618, 6639, 6660, 6790, 6811, 6832, 6853, 6983, 7004, 7025, 7046,
    7176, 7197, 7218, 7239, 7260, 7390, 7411, 7467, 7488, 7544, 7565, 7581 };

} // namespace

struct CreditRoll {
    // Position in the credits of the screen's top line; negative until the first row can reach the
    // top.
    s32 scrollOffset;
    // Stays 192 ahead of scrollOffset, since Step advances both by the same amount.
    s32 leadOffset;
    s32 layer;
    s32 nextPrint;
    s32 nextErase;
    s32 reserved;
    s32 dirty;
    s32 state;
    BgConfig *config;
    Window *window;
    Window *strip;
    MessageLoader *loader;
    String *text;
    SysTask *task;
};

namespace {

// Uploads pixels and offset together during V-blank, so a new row and the scroll that reveals it
// appear in the same frame. The mask wraps the offset to the ring: 300 becomes 44, and -240
// becomes 16.
void VBlankTask(SysTask *, void *data)
{
    auto *roll = static_cast<CreditRoll *>(data);
    if (roll->dirty != 0) {
        Window_LoadPixels(roll->window);
        roll->dirty = 0;
    }
    Bg_SetOffset(roll->config, static_cast<u32>(roll->layer), BG_OP_SET_Y, roll->scrollOffset & 0xFF);
}

void PrintRow(CreditRoll *roll, u32 row)
{
    MessageLoader_GetString(roll->loader, row, roll->text);
    u32 x = kLeftEdge;
    // Rows 0 and 1 are centred: a width of 200 gives x = (256 - 200) / 2 = 28. Text of 256 pixels
    // or more starts at 0, which keeps x from going negative.
    if (row <= 1) {
        const s32 width = Font_GetStringWidth(0, roll->text, 0);
        x = width >= kRing ? 0 : static_cast<u32>((kRing - width) / 2);
    }
    const s32 y = kPositions[row] % kRing;
    TextPrinter_AddWithColors(roll->window, 0, roll->text, x, static_cast<u32>(y), TEXT_PRINTER_INSTANT_NO_COPY,
        kColours, nullptr);
    if (y > kLastWholeRow) {
        // The part the ring's bottom cuts off continues at its top.
        Window_FillColor(roll->strip, 0);
        TextPrinter_AddWithColors(roll->strip, 0, roll->text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
        // Row 16 is at 763, so y = 763 % 256 = 251 and cut = 5. Five pixel lines fit at the
        // bottom, and the strip's lines from 5 onwards are copied to the top of the ring.
        const u16 cut = static_cast<u16>(kRing - y);
        Window_BlitBitmapRect(roll->window, roll->strip->pixels, 0, cut, kRing, kLine, 0, 0, kRing,
            static_cast<u16>(kLine - cut));
    }
}

// Clears the same area PrintRow filled. For y = 251 that is 5 lines at the bottom and, at the top,
// 251 - (256 - kLine) = kLine - 5 lines.
void EraseRow(CreditRoll *roll, u32 row)
{
    const s32 y = kPositions[row] % kRing;
    if (y > kLastWholeRow) {
        Window_FillRectWithColor(roll->window, 0, 0, static_cast<u16>(y), kRing, static_cast<u16>(kRing - y));
        Window_FillRectWithColor(roll->window, 0, 0, 0, kRing, static_cast<u16>(y - kLastWholeRow));
    } else {
        Window_FillRectWithColor(roll->window, 0, 0, static_cast<u16>(y), kRing, kLine);
    }
}

} // namespace

// An index past the end gives 0, which is also the position of row 0.
u16 CreditRoll_GetRowPosition(u32 row)
{
    return row < CREDIT_ROLL_ROWS ? kPositions[row] : 0;
}

CreditRoll *CreditRoll_New(BgConfig *config, s32 startOffset, u32 layer, u32 palette, MessageLoader *loader)
{
    auto *roll = static_cast<CreditRoll *>(Heap_AllocFromHead(kHeap, sizeof(CreditRoll)));
    if (roll == nullptr) {
        return nullptr;
    }
    std::memset(static_cast<void *>(roll), 0, sizeof *roll);
    roll->scrollOffset = startOffset;
    roll->leadOffset = startOffset + kLead;
    roll->layer = static_cast<s32>(layer & 7);
    roll->config = config;
    roll->loader = loader;
    roll->text = String_New(kStringLength, kHeap);
    roll->window = Window_NewArray(kHeap, 1);
    roll->strip = Window_NewArray(kHeap, 1);
    if (roll->window != nullptr) {
        Window_Add(config, roll->window, static_cast<u8>(roll->layer), 0, 0, 32, 32, static_cast<u8>(palette), 0);
        Window_FillColor(roll->window, 0);
        Window_PutAndCopy(roll->window);
    }
    if (roll->strip != nullptr) {
        // The strip is never put on the layer; it is just a scratch bitmap for rows that wrap.
        Window_Add(config, roll->strip, static_cast<u8>(roll->layer), 0, 0, 32, 2, static_cast<u8>(palette), 0);
    }
    roll->task = SysTask_CreateOnVBlankList(VBlankTask, roll, 0);
    return roll;
}

// Prints at most one row and erases at most one row per call, then scrolls. Returns 1 for a null
// or finished roll; the call that erases the last row still returns 0.
s32 CreditRoll_Step(CreditRoll *roll, s32 step)
{
    if (roll == nullptr || roll->state == CREDIT_ROLL_FINISHED) {
        return 1;
    }
    const s32 lead = roll->leadOffset + step;
    // The state test comes first because nextPrint stops being used as an index once printing has
    // ended.
    if (roll->state == CREDIT_ROLL_PRINTING && lead >= kPositions[roll->nextPrint]) {
        PrintRow(roll, static_cast<u32>(roll->nextPrint));
        roll->dirty = 1;
        if (++roll->nextPrint > static_cast<s32>(CREDIT_ROLL_LAST_PRINTED)) {
            roll->state = CREDIT_ROLL_ERASING;
        }
    }
    roll->leadOffset = lead;
    // The row is now wholly above the screen. Its place in the ring is needed again by a row 256
    // further on, which is printed when scrollOffset reaches this position + 64, so erasing must
    // happen before then.
    if (roll->scrollOffset > kPositions[roll->nextErase] + kLine) {
        EraseRow(roll, static_cast<u32>(roll->nextErase));
        roll->dirty = 1;
        if (++roll->nextErase > static_cast<s32>(CREDIT_ROLL_ROWS - 1)) {
            roll->state = CREDIT_ROLL_FINISHED;
        }
    }
    roll->scrollOffset += step;
    return 0;
}

// The task goes first, since it reads the roll and its window at V-blank. Each window is removed
// before its array is freed.
void CreditRoll_Delete(CreditRoll *roll)
{
    if (roll == nullptr) {
        return;
    }
    if (roll->task != nullptr) {
        SysTask_Remove(roll->task);
    }
    if (roll->text != nullptr) {
        String_Free(roll->text);
    }
    for (Window *w : { roll->window, roll->strip }) {
        if (w != nullptr) {
            Window_Remove(w);
            Window_FreeArray(w, 1);
        }
    }
    Heap_Free(roll);
}

s32 CreditRoll_GetState(const CreditRoll *roll)
{
    return roll->state;
}

s32 CreditRoll_GetScrollOffset(const CreditRoll *roll)
{
    return roll->scrollOffset;
}

s32 CreditRoll_GetNextPrint(const CreditRoll *roll)
{
    return roll->nextPrint;
}

s32 CreditRoll_GetNextErase(const CreditRoll *roll)
{
    return roll->nextErase;
}

// The bitmap in memory, which may be newer than what is on screen until the next V-blank; null if
// the window was not created.
const u8 *CreditRoll_GetPixels(const CreditRoll *roll)
{
    return roll->window != nullptr ? static_cast<const u8 *>(roll->window->pixels) : nullptr;
}
