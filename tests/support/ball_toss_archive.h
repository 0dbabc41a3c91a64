#pragma once
// Ball toss's arena archive 158, synthetic: flat-coloured blocks for the
// models, one-node visibility animations for every animation. Bucket
// models 23-25 (orange, purple, green blocks 100 wide and high; 23 with
// a few named nodes beside its root), its
// animations 26-31 (200 frames) and the leader colour 32 (41 frames);
// stand floors 33-35 (4, 3, 2 players: a 320-wide tan, sand or grey
// slab), the stand 36 (a 240-wide blue disc-block) and its spinning twin
// 37 (cyan), animations 38-40 (100 frames); balls 41-44 (red, blue, green,
// yellow 16-unit cubes), the strong ball 45 (white) and the shadow 46 (a
// dark flat square). The touch screen: tiles 12 (blank and three solid
// colours), palette 13 (twelve lines of their own hues), tilemaps 14-17
// (a full floor and three bands); its sprites 4-7 (a ball square in the
// seat's colour, a white aim ring, a dark tap square; four palette lines);
// the name plates 18-22 (a 10 x 4-tile plate at each other seat, rim and
// face in the seat's hue); score markers 0-3 (squares of 8, 16 and 32 in the seat's colour, gold
// in the last phase) and the combo plate 8-11 (orange, white rim). Tests drop members through the map.
#include <map>
#include <vector>

#include "zul/types.h"

namespace test {

inline constexpr u32 kBallTossSceneArchive = 158;
// Bucket model 0's nodes after "root" (node 1 on), each animation a track for every node.
inline constexpr const char *kBallTossBucketNodes[] = { "polySurface2", "pSphere7", "null1", "pTorus1",
    "polySurface12" };

inline constexpr u32 kBallTossMessageArchive = 26;
inline constexpr u32 kBallTossMessageBank = 407;

std::map<u32, std::vector<u8>> BallTossSceneMembers();
// Bank 407: message 0 the upper window's line.
std::vector<u8> BallTossMessageBank();
// The font, window-frame and message archives (bank 407 only) the upper
// screen's text needs (the font archive's palette is the combo digits'),
// and the text sprites' cells (archive 35).
void WriteBallTossTextArchives();
void WriteBallTossSceneArchive(const std::map<u32, std::vector<u8>> &members = BallTossSceneMembers());

} // namespace test
