#pragma once
// Land-data members (a 16-byte header of four section sizes, then tile
// attributes, props, one model file and height data) and their height
// sections, for the overworld's terrain tests.
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

struct HeightSectionParts {
    struct Plate {
        u16 pointA;
        u16 pointB;
        u16 normal;
        u16 constant;
    };
    struct Strip {
        s32 zBound;
        u16 plateCount;
        u16 firstIndex;
    };
    std::vector<std::array<s32, 2>> points; // x, z
    std::vector<std::array<s32, 3>> normals;
    std::vector<s32> constants;
    std::vector<Plate> plates;
    std::vector<Strip> strips;
    std::vector<u16> plateIndices;

    // Adds a flat plate over [x0, x1] x [z0, z1] at height y (all 20.12) to
    // the one strip that covers everything.
    void AddFlatPlate(s32 x0, s32 z0, s32 x1, s32 z1, s32 y);
    std::vector<u8> Build() const;
};

// One flat plate over the whole block at height y.
std::vector<u8> FlatHeightSection(s32 y);

// A model file holding one model of one node ("land").
std::vector<u8> OneModelFile();

struct LandDataParts {
    std::vector<u16> attributes = std::vector<u16>(1024, 0);
    std::vector<u8> props;
    std::vector<u8> model = OneModelFile();
    std::vector<u8> heights = FlatHeightSection(0);
    // Header fields; 0xFFFFFFFF: the section's real size.
    u32 attributeSize = 0xFFFFFFFF;
    u32 propsSize = 0xFFFFFFFF;
    u32 modelSize = 0xFFFFFFFF;
    u32 heightSize = 0xFFFFFFFF;
};

std::vector<u8> BuildLandData(const LandDataParts &parts);

// One 48-byte props-section record: building id, position (20.12),
// rotation angles and scale (1.0 by default); the last 8 bytes are zero.
struct PropRecord {
    u32 buildingId = 0;
    std::array<s32, 3> position {};
    std::array<s32, 3> rotation {};
    std::array<s32, 3> scale { 4096, 4096, 4096 };
};
std::vector<u8> BuildPropRecords(const std::vector<PropRecord> &records);

// Flat ground at height 0 whose model is a floor over the whole block in
// 8 x 8 squares of two colours, drawn unlit from its vertex colours.
LandDataParts CheckeredFloor(u16 light = 0x6B5A, u16 dark = 0x2D08);

} // namespace test
