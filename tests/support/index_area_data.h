#pragma once
// The area map tab's data for a test: a synthetic archive 188 (marker and
// shape tables, each species' area lists by kind) and the tab's members of
// the index graphics archive (69). The look:
// - main screen: a navy sea with a grey land block at the right where the
//   map lies, small red overlays for the unlocked places; areas by time
//   filled orange with a brown rim, the other areas teal with a dark teal
//   rim; markers 16 x 16 squares (yellow by time, pink otherwise, white for
//   the other variant); the plate a grey 128 x 32 bar;
// - touch screen: the knob a 32 x 32 ring, orange in the morning, blue by
//   day, violet at night, on a panel whose lower part takes the time's
//   colour: pale yellow, sky blue or deep navy (in-between colours for the
//   three-frame change).
#include "zul/types.h"

#include <map>
#include <utility>
#include <vector>

namespace test {

inline constexpr u32 kAreaArchive = 188;

struct AreaMarkerRecord {
    u8 column;
    u8 row;
    u8 variant;
};

struct AreaShapeRecord {
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    std::vector<u8> cells; // written as 32 bytes (cut or padded)
};

struct AreaArchive {
    // Indexed by area id; id 0 is a blank record.
    std::vector<AreaMarkerRecord> markers;
    std::vector<AreaShapeRecord> shapes;
    // (kind, species) -> area ids; the closing element is added.
    std::map<std::pair<u32, u32>, std::vector<u32>> lists;
};

// A shape of w x h cells all 1.
AreaShapeRecord AreaRectangle(u8 x, u8 y, u8 w, u8 h);
std::vector<std::vector<u8>> AreaArchiveMembers(const AreaArchive &archive);
void WriteAreaArchive(const AreaArchive &archive);
// The tab's members of archive 69 (the tile sheets 30 and 31 included).
void AddAreaGraphics(std::vector<std::vector<u8>> &members);
// Colour 3 of palette p (0-2) of the panel's file of time t: tells the
// transfers apart.
u16 AreaPanelColour(u32 time, u32 palette);

} // namespace test
