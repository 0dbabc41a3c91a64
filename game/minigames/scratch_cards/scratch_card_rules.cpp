// The cards' rules: what a card holds, what it wins, where the stylus
// lands and what it scratches.
#include "game/minigames/scratch_cards/scratch_cards.h"

#include "game/system/numbers/random.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

// Holds the scratch cards' logic without drawing or keeping state: callers pass in the arrays that
// are filled, marked or tested. FillPanels and PickPrizes set a card up with Random_Next, so the
// number and order of draws affect every later random result. While scratching, a touch is
// resolved to a panel, MarkMask records the brush, CountRevealArea measures the progress,
// ScratchSurface erases the pixels, and CheckMatch judges the revealed symbols.
constexpr u16 kPrizeTable[] = { 169, 170, 171, 172, 173, 174, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
    194, 195, 196, 197, 198, 199, 200 };
constexpr u32 kPrizeTableSize = std::size(kPrizeTable);
constexpr u32 kPlacementTries = 30;
constexpr u8 kPlacementOffsets[] = { 0, 0, 0, 1, 1, 2, 2, 3, 3 };

struct Rect {
    u32 top;
    u32 bottom;
    u32 left;
    u32 right;
};
constexpr u32 kCardTop = 42;
constexpr u32 kCardBottom = 154;
// Left edge included, right edge not, with gaps between: x 79 is card 0, x 80 to 87 is no card, x
// 88 is card 1.
constexpr u32 kCardColumns[SCRATCH_CARD_CHOICES][2] = { { 0, 80 }, { 88, 138 }, { 144, 195 }, { 204, 254 } };
constexpr u32 kPanelRows[3][2] = { { 21, 54 }, { 68, 100 }, { 114, 148 } };
constexpr u32 kPanelColumns[3][2] = { { 32, 89 }, { 102, 157 }, { 170, 227 } };
constexpr Rect kEndButton = { 164, 191, 76, 180 };
constexpr Rect kEndButtonLast = { 164, 191, 94, 164 };
constexpr u32 kRevealWidth = 25;
constexpr u32 kRevealHeight = 20;
// Each pair is x then y of the area's top left corner, the reverse of Rect's order.
constexpr u32 kRevealCorners[SCRATCH_PANELS][2] = { { 42, 27 }, { 117, 27 }, { 189, 27 }, { 42, 74 }, { 117, 74 },
    { 189, 74 }, { 42, 120 }, { 117, 120 }, { 189, 120 } };
// With 3 before and 2 after, the brush covers 6 by 6 pixels: a touch at x 10 marks 7 to 12.
constexpr s32 kBrushBefore = 3;
constexpr s32 kBrushAfter = 2;
constexpr s32 kSurfaceWidth = 256;
constexpr s32 kSurfaceHeight = 192;
constexpr u32 kTileBytes = 32;
constexpr u32 kMapWidth = 32;
constexpr u16 kTileNumberMask = 0x3FF;

bool Inside(const Rect &r, u32 x, u32 y)
{
    return y >= r.top && y < r.bottom && x >= r.left && x < r.right;
}

// Panels count along the rows: panel 5 is row 5 / 3 = 1 and column 5 % 3 = 2, so top 68 and left
// 170.
Rect PanelRect(u32 panel)
{
    return Rect { kPanelRows[panel / 3][0], kPanelRows[panel / 3][1], kPanelColumns[panel % 3][0],
        kPanelColumns[panel % 3][1] };
}

u32 NextPanel()
{
    return Random_Next() % SCRATCH_PANELS;
}

// Random tries are capped, then the first free panel is taken, so the call ends even on a nearly
// full card. On a full card nothing is written.
void Place(u8 symbols[SCRATCH_PANELS], u8 symbol)
{
    for (u32 tries = 0; tries < kPlacementTries; tries++) {
        const u32 panel = NextPanel();
        if (symbols[panel] == SCRATCH_UNSET) {
            symbols[panel] = symbol;
            return;
        }
    }
    for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
        if (symbols[panel] == SCRATCH_UNSET) {
            symbols[panel] = symbol;
            return;
        }
    }
}

} // namespace

void ScratchCard_FillPanels(u8 symbols[SCRATCH_PANELS])
{
    for (u32 i = 0; i < SCRATCH_PANELS; i++) {
        symbols[i] = SCRATCH_UNSET;
    }
    for (u32 wild = 0; wild < 2; wild++) {
        u32 panel = NextPanel();
        // Ends because at most one of the nine panels is taken at this point.
        while (symbols[panel] != SCRATCH_UNSET) {
            panel = NextPanel();
        }
        symbols[panel] = SCRATCH_WILD;
    }
    // The two wilds leave seven panels, which the first seven offsets fill: with s = 3 that is
    // three of symbol 3, two of 0 and two of 1. The later offsets still draw random numbers.
    const u32 s = Random_Next() & 3;
    for (u8 offset : kPlacementOffsets) {
        Place(symbols, static_cast<u8>((s + offset) % 4));
    }
}

void ScratchCard_PickPrizes(u16 prizes[SCRATCH_PRIZES])
{
    const u32 single = Random_Next() & 3;
    u32 drawn[SCRATCH_PRIZES] = {};
    u32 drawnCount = 0;
    for (u32 place = 0; place < SCRATCH_PRIZES; place++) {
        if (place == single) {
            prizes[place] = SCRATCH_SINGLE_PRIZE;
            continue;
        }
        u32 index = 0;
        bool repeated = true;
        // Draws again until the index is new, so the places outside the single prize get different
        // table entries.
        while (repeated) {
            index = Random_Next() % kPrizeTableSize;
            repeated = false;
            for (u32 i = 0; i < drawnCount; i++) {
                repeated = repeated || drawn[i] == index;
            }
        }
        drawn[drawnCount++] = index;
        prizes[place] = kPrizeTable[index];
    }
}

u16 ScratchCard_GetPrizeCount(u16 item)
{
    return item == SCRATCH_SINGLE_PRIZE ? 1 : 3;
}

// Two symbols can only give a near win; the card is decided at three. The near win is judged on
// the first two even when a third is present.
ScratchCardMatch ScratchCard_CheckMatch(const u8 *revealed, u32 count)
{
    ScratchCardMatch match {};
    if (revealed == nullptr || count < 2) {
        return match;
    }
    const u8 a = revealed[0];
    const u8 b = revealed[1];
    match.nearWin = a == b || a == SCRATCH_WILD || b == SCRATCH_WILD;
    if (count < 3) {
        return match;
    }
    const u8 c = revealed[2];
    match.decided = true;
    const u32 wilds = (a == SCRATCH_WILD) + (b == SCRATCH_WILD) + (c == SCRATCH_WILD);
    bool pairAmongOthers = false;
    // With one wild, x and y are the two other symbols: wild, 2, 2 gives x = 2 and y = 2, and so
    // does 2, wild, 2.
    if (wilds == 1) {
        const u8 x = a == SCRATCH_WILD ? b : a;
        const u8 y = c == SCRATCH_WILD ? b : c;
        pairAmongOthers = x == y;
    }
    match.matched = (a == b && b == c) || wilds >= 2 || pairAmongOthers;
    // Three wilds cannot come up on a card; should they, symbol 0 wins.
    match.winningSymbol = 0;
    // The first symbol that is not wild wins: wild, wild, 3 gives 3.
    for (u8 symbol : { a, b, c }) {
        if (symbol != SCRATCH_WILD) {
            match.winningSymbol = symbol;
            break;
        }
    }
    // The winning symbol is used as a prize index, so a value outside the prizes turns the match
    // into a loss.
    if (match.winningSymbol >= SCRATCH_PRIZES) {
        match.matched = false;
        match.winningSymbol = 0;
    }
    return match;
}

s32 ScratchCard_FindCard(u32 x, u32 y)
{
    if (y < kCardTop || y >= kCardBottom) {
        return -1;
    }
    for (u32 card = 0; card < SCRATCH_CARD_CHOICES; card++) {
        if (x >= kCardColumns[card][0] && x < kCardColumns[card][1]) {
            return static_cast<s32>(card);
        }
    }
    return -1;
}

s32 ScratchCard_FindPanel(u32 x, u32 y)
{
    for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
        if (Inside(PanelRect(panel), x, y)) {
            return static_cast<s32>(panel);
        }
    }
    return -1;
}

bool ScratchCard_IsOnEndButton(u32 cardIndex, u32 x, u32 y)
{
    return Inside(cardIndex >= SCRATCH_CARDS - 1 ? kEndButtonLast : kEndButton, x, y);
}

// Bottom and right edges count here, unlike in FindPanel: panel 0 accepts y 54 and x 89.
bool ScratchCard_IsInsidePanel(u32 panel, u32 x, u32 y)
{
    if (panel >= SCRATCH_PANELS) {
        return false;
    }
    const Rect r = PanelRect(panel);
    return y >= r.top && y <= r.bottom && x >= r.left && x <= r.right;
}

void ScratchCard_MarkMask(u8 *mask, u32 x, u32 y)
{
    const s32 cx = static_cast<s32>(x);
    const s32 cy = static_cast<s32>(y);
    // Signed coordinates let the brush hang over the edge: at x 1 it runs from -2 to 3, and 1 to 3
    // are marked. Row 0 and column 0 stay unmarked.
    for (s32 my = cy - kBrushBefore; my <= cy + kBrushAfter; my++) {
        for (s32 mx = cx - kBrushBefore; mx <= cx + kBrushAfter; mx++) {
            if (mx >= 1 && mx < static_cast<s32>(SCRATCH_MASK_WIDTH) && my >= 1
                && my < static_cast<s32>(SCRATCH_MASK_HEIGHT)) {
                mask[my * SCRATCH_MASK_WIDTH + mx] = 1;
            }
        }
    }
}

u32 ScratchCard_CountRevealArea(const u8 *mask, u32 panel)
{
    if (panel >= SCRATCH_PANELS) {
        return 0;
    }
    u32 count = 0;
    for (u32 y = 0; y < kRevealHeight; y++) {
        const u32 row = kRevealCorners[panel][1] + y;
        for (u32 x = 0; x < kRevealWidth; x++) {
            // Counts marked cells in a 25 by 20 area, so the result is at most 500.
            count += mask[row * SCRATCH_MASK_WIDTH + kRevealCorners[panel][0] + x] != 0 ? 1 : 0;
        }
    }
    return count;
}

u32 ScratchCard_ScratchSurface(u8 *characters, u32 size, const u16 *map, u32 mapEntries, u32 x, u32 y)
{
    if (characters == nullptr || map == nullptr) {
        return 0;
    }
    u32 written = 0;
    const s32 cx = static_cast<s32>(x);
    const s32 cy = static_cast<s32>(y);
    for (s32 py = cy - kBrushBefore; py <= cy + kBrushAfter; py++) {
        for (s32 px = cx - kBrushBefore; px <= cx + kBrushAfter; px++) {
            if (px < 1 || px >= kSurfaceWidth || py < 1 || py >= kSurfaceHeight) {
                continue;
            }
            const u32 entry = static_cast<u32>(py / 8) * kMapWidth + static_cast<u32>(px / 8);
            if (entry >= mapEntries) {
                continue;
            }
            // Tiles hold 4 bits per pixel: 32 bytes a tile, 4 a row, 2 pixels a byte. Pixel (13,
            // 9) uses map entry 33 and byte 4 + 2 = 6 of that tile. Flip bits are masked off, and
            // a tile used by several entries is cleared in all of them.
            const u32 offset = (map[entry] & kTileNumberMask) * kTileBytes + static_cast<u32>(py % 8) * 4
                + static_cast<u32>(px % 8) / 2;
            if (offset >= size) {
                continue;
            }
            // An even pixel is the low half of its byte, an odd one the high half; the neighbour's
            // half is kept.
            characters[offset] &= (px & 1) != 0 ? 0x0F : 0xF0;
            written++;
        }
    }
    // Counts pixels inside the bounds, including those that were already cleared.
    return written;
}
