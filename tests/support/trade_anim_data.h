#pragma once
// The data the trade film reads, into the working directory: the creature
// kinds (every kind the flip flag given) and the sprite list's default
// animation file (WriteTradeAnimData); the scenes' archives and texts
// (WriteTradeSceneData).
//
// Archive 93 of the scenes: the farewell's background (members 21-23:
// diagonal bands of two colours), its sprite banks (7-10: a ring, looping
// as animation 1, and a closing ball of 8 frames as animation 0), the
// departure's zoomed floor (0, 2, 3: a 256-colour checker whose two
// colours come from the background variant's slice; 1 is the landing's
// floor of rings over the same tiles), the cable (4, 5: a
// column of 15 tiles along entries 1-15 of extended palette slot 3), the
// streaks (11-14: a thin bar), the crossing's bars (18-20), the flights' skies (15-17, and 24-26 for the
// online kind: stripes of three colours per kind) and the ball model (27: a red box of half
// size 7.5). Archive 7 holds the pictures' frames (262 mirrored, 263
// plain), naming the tiles in the picture loader's sprite order. Archive 147 gives every kind a cry delay of 30 frames and a
// still motion; bank 350 holds entries 0-5, each beginning with its
// number ("M0 ", "M1 "...) and naming the template's slots (entry 2 both
// the received nickname and the partner).
#include "support/archive_builder.h"
#include "support/creature_data_tree.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

// The sprite list's default animation file.
inline void WriteTradeSpriteDefaults()
{
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
}

inline void WriteTradeAnimData(bool noFlip = false)
{
    SpeciesFields fields;
    fields.noFlip = noFlip;
    WriteCreatureDataTree(fields);
    WriteTradeSpriteDefaults();
}

inline constexpr u32 kTradeCryDelay = 30;

// Archive 93's members by number (a test drops or damages some).
std::map<u32, std::vector<u8>> TradeSceneMembers();
// Bank 350's entries.
std::vector<Codes> TradeSceneMessages();
// Archives 93, 147, the pictures of the kinds given (archives 4, 5, 94 and
// the shadow 117) and, unless the caller writes its own message archive,
// none of the texts: banks go through TradeSceneMessages.
void WriteTradeSceneArchives(const std::vector<u32> &kinds);
// Everything for a film run alone: the kinds, the scenes' archives, the
// fonts and frames (archives 14 and 38) and the message archive with bank
// 350 and the kind names.
void WriteTradeSceneData(const std::vector<u32> &kinds, bool noFlip = false);

} // namespace test
