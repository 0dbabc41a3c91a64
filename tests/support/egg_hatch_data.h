#pragma once
// The egg hatch screen's data for its tests: everything the evolution
// scene's data gives (kinds, pictures of kinds 7, 8 and 292, the zeroed
// animation archive 147, fonts, frames, the lower screen of archive 12),
// pictures of kind 490 too, the message archive with the kind names and
// bank 357 ("HATCHED " + name, "NAME " + name + "?", "YES", "NO"),
// archive 118 (warm diagonal bands; the egg's six frames, a cream oval with
// one more crack a frame; two green panels 256 x 32) and archive 119's two
// burst files (four emitters each; bursts last `burstFrames`).
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kEggHatchKind = 7;
inline constexpr u32 kEggHatchSpecialKind = 490;

struct EggHatchDataOptions {
    bool bank = true;       // bank 357 present
    bool particles = true;  // archive 119 present
    u16 burstFrames = 20;
};

void WriteEggHatchData(const EggHatchDataOptions &options = {});
// Bank 357 as above, for a tree whose other banks come from elsewhere.
inline constexpr u32 kEggHatchBank = 357;
std::vector<u8> EggHatchBank();
// Archives 118 and 119 alone, for a tree that has the rest.
void WriteEggHatchScreenFiles(u16 burstFrames = 20);
// Archive 118 as built above, its members replaced where given (an empty
// vector empties one).
std::vector<std::vector<u8>> EggHatchGraphicsMembers();
void WriteEggHatchGraphics(const std::vector<std::vector<u8>> &members);

} // namespace test
