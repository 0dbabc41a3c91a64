#pragma once
// The scratch cards a script hands out: three choices among four cards,
// then three cards of nine panels each, scratched with the stylus. Three
// revealed symbols that match (a wild matches anything) win the card's
// prize of that symbol; the results go into the script's argument block
// card by card and stay there after the application ends.
//
// The rules (filling, prizes, the match, the mask and the scratch surface)
// are apart from the process so they can be checked without a screen. The
// surface pixel (x, y) is the 4-bit pixel of the tile that the surface map
// puts at (x / 8, y / 8); tiles past the character data are left alone.
// A failed allocation of the surface's working copy ends the application
// at once with no prizes (logged). Sprites whose archive members are missing
// are not made and the cards play undrawn.
//
// Sources: scratch_cards.cpp, scratch_card_rules.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 SCRATCH_CARD_HEAP = 115;
inline constexpr u32 SCRATCH_CARD_HEAP_SIZE = 0x48000;
inline constexpr u32 SCRATCH_CARD_ARCHIVE = 184;
inline constexpr u32 SCRATCH_CARD_TEXT_BANK = 540;
inline constexpr u32 SCRATCH_CARDS = 3;
inline constexpr u32 SCRATCH_CARD_CHOICES = 4;
inline constexpr u32 SCRATCH_PANELS = 9;
inline constexpr u32 SCRATCH_PRIZES = 4;
inline constexpr u32 SCRATCH_OPEN_MAX = 3;
inline constexpr u8 SCRATCH_WILD = 4;
inline constexpr u8 SCRATCH_UNSET = 176;
inline constexpr u8 SCRATCH_NO_PANEL = 177;
inline constexpr u16 SCRATCH_SINGLE_PRIZE = 92;
inline constexpr u32 SCRATCH_MASK_WIDTH = 240;
inline constexpr u32 SCRATCH_MASK_HEIGHT = 160;
inline constexpr u32 SCRATCH_REVEAL_CELLS = 380;

// Zeroed by the starting command, kept by the script until it frees it.
struct ScratchCardArgs {
    SaveData *save;
    u16 prizeItems[SCRATCH_CARDS]; // 0 when the card won nothing
    u16 prizeCounts[SCRATCH_CARDS];
    u8 reserved[12];
};
static_assert(sizeof(ScratchCardArgs) == 32);

// Both use the game's generator (Random_Next). Every card holds two wilds,
// three of s, two each of s + 1 and s + 2; the place of item 92 is drawn
// and the other three prizes are distinct entries of the prize table.
void ScratchCard_FillPanels(u8 symbols[SCRATCH_PANELS]);
void ScratchCard_PickPrizes(u16 prizes[SCRATCH_PRIZES]);
u16 ScratchCard_GetPrizeCount(u16 item);

struct ScratchCardMatch {
    bool nearWin;
    bool decided; // three revealed
    bool matched;
    u8 winningSymbol;
};
// The revealed symbols in reveal order (count 0-3).
ScratchCardMatch ScratchCard_CheckMatch(const u8 *revealed, u32 count);

// Hit tests on the lower screen; -1 for none. Bottom and right edges are
// outside.
s32 ScratchCard_FindCard(u32 x, u32 y);
s32 ScratchCard_FindPanel(u32 x, u32 y);
bool ScratchCard_IsOnEndButton(u32 cardIndex, u32 x, u32 y);
// Inclusive of the edges: where a held panel's samples scratch pixels.
bool ScratchCard_IsInsidePanel(u32 panel, u32 x, u32 y);

// The 6 x 6 cells around a sample, kept inside 1-239 by 1-159.
void ScratchCard_MarkMask(u8 *mask, u32 x, u32 y);
u32 ScratchCard_CountRevealArea(const u8 *mask, u32 panel);

// The surface's working pixels: characters (size bytes) and the map's
// entries. Clears the 6 x 6 pixels around the sample inside 1-255 by
// 1-191; returns the number of bytes written.
u32 ScratchCard_ScratchSurface(u8 *characters, u32 size, const u16 *map, u32 mapEntries, u32 x, u32 y);

struct ScratchCardGame;
struct Sprite;

enum ScratchCardStep : u32 {
    SCRATCH_STEP_FADE_IN = 0,
    SCRATCH_STEP_SLIDE_IN_CARDS = 1,
    SCRATCH_STEP_CHOOSE_CARD = 2,
    SCRATCH_STEP_PRESENT_CARD = 3,
    SCRATCH_STEP_SET_UP_CARD = 4,
    SCRATCH_STEP_PLAY = 5,
    SCRATCH_STEP_SLIDE_OUT_CARD = 6,
    SCRATCH_STEP_FADE_OUT = 7,
    SCRATCH_STEP_ENDED = 8,
};

s32 ScratchCard_Init(Process *process, u32 *state);
s32 ScratchCard_Main(Process *process, u32 *state);
s32 ScratchCard_Exit(Process *process, u32 *state);
extern const ProcessTemplate ScratchCard_ProcessTemplate;

// For tests and the frame benchmark.
const u8 *ScratchCard_GetPanelSymbols(const ScratchCardGame *game);
const u16 *ScratchCard_GetCardPrizes(const ScratchCardGame *game);
u32 ScratchCard_GetCardIndex(const ScratchCardGame *game);
u32 ScratchCard_GetRevealCount(const ScratchCardGame *game);
u32 ScratchCard_GetOpenedCount(const ScratchCardGame *game);
bool ScratchCard_IsConfirming(const ScratchCardGame *game);
bool ScratchCard_IsSurfaceShown(const ScratchCardGame *game);
// Bytes of surface tiles sent to VRAM so far.
u32 ScratchCard_GetBytesReloaded(const ScratchCardGame *game);
void ScratchCard_SetPanelSymbols(ScratchCardGame *game, const u8 symbols[SCRATCH_PANELS]);

enum ScratchCardSprite : u32 {
    SCRATCH_SPRITE_PRIZE_ICON, // n 0-3
    SCRATCH_SPRITE_PANEL_SYMBOL, // n 0-8
    SCRATCH_SPRITE_CARD, // n 0-3, until the third choice is made
    SCRATCH_SPRITE_END_BUTTON,
    SCRATCH_SPRITE_COVER,
    SCRATCH_SPRITE_BANNER,
    SCRATCH_SPRITE_HIGHLIGHT, // n 0-2, from the third choice on
    SCRATCH_SPRITE_RESULT, // n 0-2, from the third choice on
};
// Null when there is no such sprite (or its data was missing).
const Sprite *ScratchCard_GetSprite(const ScratchCardGame *game, u32 which, u32 n);
