#pragma once
// The trade screen's texts and data for its tests: bank 354 (entries 1-12
// print template slots 0-11, the slot names; the others a short word that
// starts with the entry's number, "M15 " for entry 15, and the
// questions name slot 0 and 1 where the screen fills them), and the data
// the screen and its summary visit read (the summary screen's archives and
// banks, the creature icons).
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kTradeScreenBank = 354;

std::vector<Codes> TradeScreenMessages();
// Archive 54: the palettes (member 0: BG lines 0 and 8, OBJ lines 1-3), the
// main screen's panels (tiles 1, maps 3 and 4: the own side blue, the
// partner's green, name bars, the quit plate, a striped floor whose stripes
// run along the scroll), the sub screen's two info panels (2, 5, 6), and
// the sprites: main (7-9) the own cursor framing a slot's name in the
// pulsing colour 29, the partner's in orange, item (3, 4) and capsule (21)
// marks, the exchange arrows (20), the twelve icons (5-16) on the icon
// characters at byte 4,672; sub (10-12) the two pictures (0, 1, 4) on
// characters 0 and 100, the balls (5-21) and the genders (22, 23).
std::vector<std::vector<u8>> TradeScreenGraphicsMembers();
// Bank 354 and the summary screen's banks, for a fixture's message archive.
std::map<u32, std::vector<u8>> TradeScreenBanks();
// Archive 54, the summary screen's graphics, sprites, kinds, the pictures of
// kinds 1, 4, 25 and 133 and the sprite lists' default animation file.
void WriteTradeScreenData();

} // namespace test
