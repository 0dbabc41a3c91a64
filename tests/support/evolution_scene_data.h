#pragma once
// The evolution scene's data for its tests and benchmark: the kinds (kind
// 7 evolving into 8, and kind 292 for the extra creature; base stats and
// abilities differ per kind, growth 0 the cube of the level), their learnsets, 470
// moves of 10 PP, the creatures' pictures and shadow, a zeroed animation
// archive 147, the item records of the battle bag's data (item 4 a
// ball), the message archive with the kind names (412, "Kind n"),
// move names (647, "Move n"), the yes/no texts (361) and the scene's bank
// 368, the fonts and window frames, the background (archive 118: blue
// diagonal bands), the lower screen (archive 12: a plain green) and the
// particles of archive 124 (13 one-shot bursts of discs; emitters 1, 2, 7,
// 8, 9 and 11 last long enough for the flicker to reach its 2 + 2 swaps).
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <utility>
#include <vector>

namespace test {

inline constexpr u32 kEvolutionOldKind = 7;
inline constexpr u32 kEvolutionNewKind = 8;
// Frames the long bursts emit for.
inline constexpr u16 kEvolutionFlickerBurst = 130;

// Bank 368's texts, one per entry the scene prints, shown with the entry
// number first ("918 " then the text).
std::vector<Codes> EvolutionSceneMessages();
// Every file above; learnsets map a kind to (level, move) entries.
// particles = false leaves archive 124 out.
void WriteEvolutionSceneData(const std::map<u32, std::vector<std::pair<u32, u32>>> &learnsets = {},
    bool particles = true);
// The summary screen's graphics, sprites and texts beside the scene's own
// (whose kind and move names stay), for runs that choose a move to forget
// on it. The scene's kind data and pictures serve the summary too.
void WriteEvolutionSummaryData();
// Archives 118, 12 and 124 alone, for a tree that has the rest.
void WriteEvolutionSceneGraphics();
// Archive 124 alone: member 0 of these bursts, emitter n emitting for
// frames[n] frames.
void WriteEvolutionParticles(const std::vector<u16> &frames);

} // namespace test
