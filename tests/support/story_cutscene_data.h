#pragma once
// The story cutscene's data for its tests: archive 172 (coloured boxes for
// every model member, one-node visibility animations whose lengths can be
// set per member, the sub-screen backgrounds of the second and third
// scenes and the light sprite: a disc in three palettes), archive 12's
// sub-screen background (members 10-12), bank 234 ("MSG n" for entries 0-26,
// entry 22 "HELLO " and the player's name) and the default sprite
// animation file, on top of the evolution scene's fonts and frames.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <functional>
#include <vector>

namespace test {

inline constexpr u32 kStoryCutsceneMembers = 85;
inline constexpr u32 kStoryCutsceneFourSlot3Frames = 530;

// frames(member) < 0 keeps the default length.
struct StoryCutsceneDataOptions {
    std::function<int(u32 member)> frames;
    // Given each member's bytes last: a damaged archive (short or empty members).
    std::function<void(u32 member, std::vector<u8> &bytes)> edit;
    // The same for archive 12.
    std::function<void(u32 member, std::vector<u8> &bytes)> editSub;
    bool bank = true;          // bank 234 present
    u32 bankEntries = 27;      // entries written when present
};

// Frames of an animation member by default; 0 for a model or picture.
u32 StoryCutsceneDefaultFrames(u32 member);
bool IsStoryCutsceneModelMember(u32 member);
std::vector<std::vector<u8>> StoryCutsceneMembers(const StoryCutsceneDataOptions &options = {});
std::vector<Codes> StoryCutsceneMessages(u32 entries = 27);
// Archive 12's members 0-12 (a sky blue sub screen).
std::vector<std::vector<u8>> StoryCutsceneSubMembers();
// Everything above: archives 172 and 12, the message archive with bank
// 234 only, the default sprite animation, the fonts and frames.
void WriteStoryCutsceneData(const StoryCutsceneDataOptions &options = {});
// Archive 172 (and 12) alone, for a tree that has the rest.
void WriteStoryCutsceneArchives(const StoryCutsceneDataOptions &options = {});
// Archive 172 alone.
void WriteStoryCutsceneGraphics(const StoryCutsceneDataOptions &options = {});

} // namespace test
