#pragma once
// Synthetic data of the scratch cards and the facility records board:
// archive 184 (palettes, the card, frame and backdrop pictures, the
// scratch surface: a tile of its own in colour 1 for every cell over the
// nine panels), bank 540,
// archive 150 and 12 (the board's pictures) and banks 16 and 412. Options
// make the hostile shapes: a surface map naming tiles past the character
// data, a palette shorter than the copy.
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

struct ScratchCardDataOptions {
    bool mapPastTiles = false; // every surface map entry names tile 1,000 (past the 769)
    bool shortPalettes = false; // palettes of 4 bytes, the sprites' and the ring's too
    bool noSprites = false; // the sprite members (10-33) empty
    bool texts = true;
    u32 surfaceBytes = 0; // a larger surface of blank tiles, to fill the heap
};

// Archive 184 and the message banks the cards and the board print.
void WriteScratchCardData(const ScratchCardDataOptions &options = {});
// Archives 150 and 12 (unless withArchive is false, for the missing case).
void WriteRecordsBoardData(bool withArchive = true);
// Bank 16 entry n reads "E<n>", entries 38-43 with slot 0 after it (the
// number formats); bank 412 entry s is "S<s>"; bank 540 entry n "C<n>"
// with slot 0.
void WriteScratchBoardBanks();
// The same banks, for a tree that writes them with its own.
std::map<u32, std::vector<u8>> ScratchBoardBanks();

// The surface's characters as archive 184 holds them.
std::vector<u8> ScratchSurfaceCharacters();

} // namespace test
