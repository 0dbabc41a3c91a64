#pragma once
// Stored forms of the alternate world's archives: the layer archive's
// directory (member 0) and layer files (181), the planes' attribute grids
// (182) and a graphics archive (183) of empty members. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <vector>

namespace test {

struct TornBox {
    s16 x, y, z, width, height, depth;
};

struct TornPlaneRecord {
    u16 kind;
    u16 gridMember;
    TornBox box;
    u16 rowLength;
};

struct TornTurnRecord {
    u16 direction;
    TornBox box;
    s16 moveX, moveY, moveZ, roll, duration;
    u16 arcAxis, arcNegated;
    s16 finalDirection, newKind;
    u16 newPlane;
};

struct TornCameraRecord {
    TornBox box;
    s16 angleX, angleY, angleZ;
    u16 direction;
    s32 frames;
};

struct TornDirectoryRecord {
    u32 mapId;
    u16 layerMember; // the file is member + 1
    s16 originX, originY, originZ;
};

inline void PutU16(std::vector<u8> &out, u32 value)
{
    out.push_back(static_cast<u8>(value));
    out.push_back(static_cast<u8>(value >> 8));
}

inline void PutU32(std::vector<u8> &out, u32 value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void PutBox(std::vector<u8> &out, const TornBox &box)
{
    for (s16 v : { box.x, box.y, box.z, box.width, box.height, box.depth }) {
        PutU16(out, static_cast<u16>(v));
    }
}

inline std::vector<u8> TornDirectory(const std::vector<TornDirectoryRecord> &entries)
{
    std::vector<u8> out;
    PutU32(out, static_cast<u32>(entries.size()));
    for (const TornDirectoryRecord &e : entries) {
        PutU32(out, e.mapId);
        PutU16(out, e.layerMember);
        PutU16(out, static_cast<u16>(e.originX));
        PutU16(out, static_cast<u16>(e.originY));
        PutU16(out, static_cast<u16>(e.originZ));
    }
    return out;
}

struct TornLayerRecord {
    std::vector<TornPlaneRecord> planes;
    std::vector<TornTurnRecord> turns;
    std::vector<TornCameraRecord> cameras;
    std::vector<u8> objects; // the object section as stored; empty: none
};

struct TornObjectRecord {
    u16 hideBit;
    u16 modelKind;
    u16 x;
    s16 y;
    u16 z;
};

struct TornFlagBoxRecord {
    u16 bit;
    u16 direction;
    u16 show; // 0 sets the bit (hides)
    TornBox box;
};

// An object section: counts, the initial flag word, entries, flag boxes.
// count overrides the stored object count when not 0xFFFFFFFF.
inline std::vector<u8> TornObjectSection(u32 initialFlags, const std::vector<TornObjectRecord> &objects,
    const std::vector<TornFlagBoxRecord> &boxes, u32 count = 0xFFFFFFFF)
{
    std::vector<u8> out;
    PutU32(out, count != 0xFFFFFFFF ? count : static_cast<u32>(objects.size()));
    PutU32(out, static_cast<u32>(boxes.size()));
    PutU32(out, initialFlags);
    for (const TornObjectRecord &o : objects) {
        PutU16(out, o.hideBit);
        PutU16(out, 0);
        PutU16(out, o.modelKind);
        PutU16(out, o.x);
        PutU16(out, static_cast<u16>(o.y));
        PutU16(out, o.z);
    }
    for (const TornFlagBoxRecord &b : boxes) {
        PutU16(out, b.bit);
        PutU16(out, 0);
        PutU16(out, b.direction);
        PutU16(out, b.show);
        PutBox(out, b.box);
    }
    return out;
}

// Sections in order; a section of no entries is stored with size 0.
inline std::vector<u8> TornLayerFile(const TornLayerRecord &layer)
{
    std::vector<u8> planes, turns, cameras;
    if (!layer.planes.empty()) {
        PutU32(planes, static_cast<u32>(layer.planes.size()));
        for (const TornPlaneRecord &p : layer.planes) {
            PutU16(planes, p.kind);
            PutU16(planes, p.gridMember);
            PutBox(planes, p.box);
            PutU16(planes, p.rowLength);
            PutU16(planes, 0);
        }
    }
    if (!layer.turns.empty()) {
        PutU32(turns, static_cast<u32>(layer.turns.size()));
        for (const TornTurnRecord &t : layer.turns) {
            PutU16(turns, 0);
            PutU16(turns, t.direction);
            PutU32(turns, 0);
            PutBox(turns, t.box);
            for (s16 v : { t.moveX, t.moveY, t.moveZ, t.roll, t.duration }) {
                PutU16(turns, static_cast<u16>(v));
            }
            PutU16(turns, t.arcAxis);
            PutU16(turns, t.arcNegated);
            PutU16(turns, static_cast<u16>(t.finalDirection));
            PutU16(turns, static_cast<u16>(t.newKind));
            PutU16(turns, t.newPlane);
        }
    }
    if (!layer.cameras.empty()) {
        PutU32(cameras, static_cast<u32>(layer.cameras.size()));
        for (const TornCameraRecord &c : layer.cameras) {
            PutBox(cameras, c.box);
            PutU16(cameras, static_cast<u16>(c.angleX));
            PutU16(cameras, static_cast<u16>(c.angleY));
            PutU16(cameras, static_cast<u16>(c.angleZ));
            PutU16(cameras, c.direction);
            PutU32(cameras, static_cast<u32>(c.frames));
        }
    }
    std::vector<u8> out;
    PutU32(out, 0);
    PutU32(out, static_cast<u32>(planes.size()));
    PutU32(out, static_cast<u32>(turns.size()));
    PutU32(out, static_cast<u32>(cameras.size()));
    PutU32(out, layer.objects.empty() ? 0 : 1);
    out.insert(out.end(), planes.begin(), planes.end());
    out.insert(out.end(), turns.begin(), turns.end());
    out.insert(out.end(), cameras.begin(), cameras.end());
    out.insert(out.end(), layer.objects.begin(), layer.objects.end());
    return out;
}

// A grid of rows x rowLength cells, each its own index unless given.
inline std::vector<u8> TornGrid(u32 rowLength, u32 rows, u16 fill = 0xFFFF)
{
    std::vector<u8> out;
    for (u32 i = 0; i < rowLength * rows; ++i) {
        PutU16(out, fill == 0xFFFF ? i : fill);
    }
    return out;
}

// A graphics archive (183) that shows: a background of dark blue and violet
// checks (members 0-2), seven sprite sets of one 16 x 16 square each in
// colours 1-7 of palette 0 (members 3-23) and the sprites' palette (24).
inline std::vector<std::vector<u8>> TornGraphicsMembers()
{
    std::vector<std::vector<u8>> members(25);
    std::vector<u8> bgPixels(2 * 32, 0);
    for (u32 i = 0; i < 32; ++i) {
        bgPixels[i] = 0x11;
        bgPixels[32 + i] = 0x22;
    }
    members[0] = CharacterFile(2, 1, bgPixels);
    std::vector<u16> bgColours(16, 0);
    bgColours[1] = Rgb15(2, 3, 10);
    bgColours[2] = Rgb15(8, 3, 12);
    members[1] = PaletteFile(bgColours);
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 row = 0; row < 32; ++row) {
        for (u32 column = 0; column < 32; ++column) {
            screen.entries.push_back(static_cast<u16>(((row / 2 + column / 2) & 1) != 0 ? 1 : 0));
        }
    }
    members[2] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    for (u32 n = 0; n < 7; ++n) {
        CellBankDesc cells;
        CellDesc cell;
        cell.oams.push_back({ 0x00F8, 0x41F8, 0 });
        cell.maxX = 8;
        cell.maxY = 8;
        cell.minX = -8;
        cell.minY = -8;
        cells.cells.push_back(cell);
        members[3 + 3 * n] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
        const u8 colour = static_cast<u8>(n + 1);
        members[4 + 3 * n] = ObjCharacterFile(2, 2, std::vector<u8>(4 * 32, static_cast<u8>(colour | colour << 4)));
        AnimBankDesc anims;
        anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
        members[5 + 3 * n] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    }
    std::vector<u16> spriteColours(80, 0);
    const u16 shades[7] = { Rgb15(31, 31, 31), Rgb15(31, 24, 8), Rgb15(8, 28, 31), Rgb15(31, 8, 24),
        Rgb15(12, 31, 12), Rgb15(31, 31, 8), Rgb15(20, 16, 31) };
    for (u32 n = 0; n < 7; ++n) {
        spriteColours[1 + n] = shades[n];
    }
    members[24] = PaletteFile(spriteColours);
    return members;
}

// The sprite lists' default cell animation, which the mode's list opens.
inline void WriteDefaultSpriteAnimation()
{
    AnimBankDesc anims;
    anims.sequences.push_back(SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP));
    WriteDataFile("data/clact_default.NANR", G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)));
}

inline void WriteTornWorldArchives(const std::vector<std::vector<u8>> &layerArchive,
    const std::vector<std::vector<u8>> &grids, const std::vector<std::vector<u8>> &graphics = {})
{
    WriteDataFile(Archive_GetPath(TORN_WORLD_LAYER_ARCHIVE), BuildArchive(layerArchive));
    WriteDataFile(Archive_GetPath(TORN_WORLD_GRID_ARCHIVE), BuildArchive(grids));
    WriteDataFile(Archive_GetPath(TORN_WORLD_GRAPHICS_ARCHIVE),
        BuildArchive(graphics.empty() ? std::vector<std::vector<u8>>(25) : graphics));
    WriteDefaultSpriteAnimation();
}

} // namespace test
