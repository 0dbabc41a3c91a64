#pragma once
// The cry tab's data for a test: its members of the index graphics archive
// (69) and a sound archive with a cry for every species. The look:
// - main screen: a navy ground, the picture panel at the left, a grey band
//   under the trace, which is bright green; meter cells green squares with
//   a dark rim, peak markers yellow bars;
// - touch screen: a slate bed for the switch with an orange knob, a teal
//   bed for the dial with a white knob and a dark notch, the pad a dark
//   teal ring (bright cyan while its upper part is touched) with a ring of
//   green spokes turning in its middle, the play button green (bright when on)
//   and the repeat button orange (bright when on).
// Every cry lasts kIndexCryTicks ticks over a wave of kIndexCryWaveSamples
// samples whose runs on either side of the middle grow and shrink, so that
// the meter's bands change as the cry goes on.
#include "zul/types.h"

#include <map>
#include <set>
#include <vector>

namespace test {

inline constexpr u32 kIndexCryTicks = 90;
inline constexpr u32 kIndexCryWaveSamples = 2400;
// A looping sequence on the music player, for the music's pause.
inline constexpr u32 kIndexCryMusic = 600;

struct IndexSoundOptions {
    // Species with a wave of their own (a short one, say).
    std::map<u32, std::vector<u8>> waves;
    // Species whose cry's bank has no wave.
    std::set<u32> withoutWave;
};

// The cry tab's members of archive 69 (member 6's colours are the entry
// pages' and are written by the index builder).
void AddCryGraphics(std::vector<std::vector<u8>> &members);
// The wave every species shares.
std::vector<u8> IndexCryWave();
// The sound archive at the game's path.
void WriteIndexSoundArchive(const IndexSoundOptions &options = {});
// Colours of sub BG palette 7's colour 5: the pad idle and active.
u16 IndexCryPadColour(bool active);

} // namespace test
