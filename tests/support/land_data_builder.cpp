/*
 * Assembles terrain test data as byte vectors, with the low byte of each value first. A height
 * section is gathered as tables and flattened by Build, models come from the model file builder,
 * and BuildLandData joins the sections behind their sizes. The order of the appends is the layout
 * itself, so moving one changes the format.
 */
#include "support/land_data_builder.h"

#include "g3/g3_params.h"
#include "support/archive_builder.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"

#include <initializer_list>

namespace test {

namespace {

void Append32(std::vector<u8> &bytes, u32 value)
{
    for (u32 i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
}

void Append16(std::vector<u8> &bytes, u16 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

// 256.0 in 20.12: a block reaches from -256.0 to 256.0 around its centre on both axes.
constexpr s32 kHalfBlock = 256 * 4096;

} // namespace

// A plate is two opposite corners, the normal (0, 1.0, 0) and the constant -y, so that normal
// times point plus constant is 0 on the plate. For y = 4096 (1.0) the constant is -4096.
void HeightSectionParts::AddFlatPlate(s32 x0, s32 z0, s32 x1, s32 z1, s32 y)
{
    // Taken before the two pushes, so it is the index of the first corner, and first + 1 is the
    // second.
    const auto first = static_cast<u16>(points.size());
    points.push_back({ x0, z0 });
    points.push_back({ x1, z1 });
    normals.push_back({ 0, 4096, 0 });
    constants.push_back(-y);
    const auto plate = static_cast<u16>(plates.size());
    plates.push_back({ first, static_cast<u16>(first + 1), static_cast<u16>(normals.size() - 1),
        static_cast<u16>(constants.size() - 1) });
    plateIndices.push_back(plate);
    if (strips.empty()) {
        // The bound is the largest s32, so no z lies beyond this strip.
        strips.push_back({ 0x7FFFFFFF, 0, 0 });
    }
    // The strip made above starts at index 0, so its count is the length of the whole index list:
    // 3 after three plates.
    strips.back().plateCount = static_cast<u16>(plateIndices.size());
}

// One flat plate gives 66 bytes: 16 before the tables, then 16 of points, 12 of normal, 4 of
// constant, 8 of plate, 8 of strip and 2 of index.
std::vector<u8> HeightSectionParts::Build() const
{
    std::vector<u8> bytes;
    Append32(bytes, 0);
    // The six counts stand in the same order as the tables below. Each is cut to 16 bits, so a
    // table must stay under 65536 entries.
    Append16(bytes, static_cast<u16>(points.size()));
    Append16(bytes, static_cast<u16>(normals.size()));
    Append16(bytes, static_cast<u16>(constants.size()));
    Append16(bytes, static_cast<u16>(plates.size()));
    Append16(bytes, static_cast<u16>(strips.size()));
    Append16(bytes, static_cast<u16>(plateIndices.size()));
    for (const auto &p : points) {
        Append32(bytes, static_cast<u32>(p[0]));
        Append32(bytes, static_cast<u32>(p[1]));
    }
    for (const auto &n : normals) {
        for (s32 v : n) {
            Append32(bytes, static_cast<u32>(v));
        }
    }
    for (s32 d : constants) {
        Append32(bytes, static_cast<u32>(d));
    }
    for (const auto &p : plates) {
        Append16(bytes, p.pointA);
        Append16(bytes, p.pointB);
        Append16(bytes, p.normal);
        Append16(bytes, p.constant);
    }
    for (const auto &s : strips) {
        Append32(bytes, static_cast<u32>(s.zBound));
        Append16(bytes, s.plateCount);
        Append16(bytes, s.firstIndex);
    }
    for (u16 i : plateIndices) {
        Append16(bytes, i);
    }
    return bytes;
}

std::vector<u8> FlatHeightSection(s32 y)
{
    HeightSectionParts parts;
    parts.AddFlatPlate(-kHalfBlock, -kHalfBlock, kHalfBlock, kHalfBlock, y);
    return parts.Build();
}

std::vector<u8> OneModelFile()
{
    ModelSpec model;
    model.name = "land";
    model.nodes = { { "land" } };
    return BuildModelFile({ model }, nullptr).bytes;
}

LandDataParts CheckeredFloor(u16 light, u16 dark)
{
    // Vertices in 4.12 units of 64.0 (the model's position scale): the
    // block's 512.0 span is -4.0 .. 4.0.
    GeometryListBuilder list;
    list.Command(0x40, { 1 }); // quads
    for (s32 row = 0; row < 8; ++row) {
        for (s32 column = 0; column < 8; ++column) {
            list.Command(0x20, { (row + column) % 2 == 0 ? light : dark });
            // Column 0 starts at -4.0 and column 7 at 3.0, so the last square ends at 4.0; at the
            // scale of 64.0 that is the block's edge, 256.0.
            const s32 x0 = (column - 4) * 4096;
            const s32 z0 = (row - 4) * 4096;
            const s32 corners[4][2] = { { x0, z0 }, { x0 + 4096, z0 }, { x0 + 4096, z0 + 4096 }, { x0, z0 + 4096 } };
            for (const auto &c : corners) {
                // z goes alone into the second word. The cast to 16 bits keeps its sign bits out
                // of the upper half: -16384 (-4.0) becomes 0x0000C000.
                list.Command(0x23, { GX_PackVertexPair(c[0], 0), static_cast<u16>(static_cast<s16>(c[1])) });
            }
        }
    }
    list.Command(0x41);
    const std::vector<u32> words = list.words();

    ModelSpec model;
    model.name = "land";
    model.nodes = { { "land" } };
    model.positionScale = 64 * 4096;
    // 1/64 in 20.12 is 64, the exact inverse of the scale above.
    model.inversePositionScale = 4096 / 64;
    MaterialSpec floor { "floor" };
    floor.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    floor.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { floor };
    model.shapes = { { "floor", words } };
    // The shape is drawn at the model's position scale, undone after it.
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    LandDataParts parts;
    parts.model = BuildModelFile({ model }, nullptr).bytes;
    return parts;
}

std::vector<u8> BuildLandData(const LandDataParts &parts)
{
    // Any value other than 0xFFFFFFFF is written as it stands, so a test can make the header
    // disagree with the data. The default 1024 attributes give a size of 2048.
    const auto size = [](u32 field, size_t real) { return field == 0xFFFFFFFF ? static_cast<u32>(real) : field; };
    std::vector<u8> bytes;
    Append32(bytes, size(parts.attributeSize, parts.attributes.size() * 2));
    Append32(bytes, size(parts.propsSize, parts.props.size()));
    Append32(bytes, size(parts.modelSize, parts.model.size()));
    Append32(bytes, size(parts.heightSize, parts.heights.size()));
    for (u16 a : parts.attributes) {
        Append16(bytes, a);
    }
    bytes.insert(bytes.end(), parts.props.begin(), parts.props.end());
    bytes.insert(bytes.end(), parts.model.begin(), parts.model.end());
    bytes.insert(bytes.end(), parts.heights.begin(), parts.heights.end());
    return bytes;
}

// Each record is 4 bytes of id, three vectors of 12 bytes and 8 bytes of zero, in the order they
// are put.
std::vector<u8> BuildPropRecords(const std::vector<PropRecord> &records)
{
    std::vector<u8> bytes;
    auto put = [&bytes](s32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<u8>(static_cast<u32>(value) >> (8 * i)));
        }
    };
    for (const PropRecord &r : records) {
        put(static_cast<s32>(r.buildingId));
        for (const auto *part : { &r.position, &r.rotation, &r.scale }) {
            for (s32 v : *part) {
                put(v);
            }
        }
        put(0);
        put(0);
    }
    return bytes;
}

} // namespace test
