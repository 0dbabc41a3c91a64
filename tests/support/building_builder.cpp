/*
 * Builds small models, textures, animations and tables for buildings in memory and places them in
 * a field data tree. Model builders turn box faces into geometry command lists, add materials and
 * render commands, and hand the result to BuildModelFile. AddHomeBuildings combines these with
 * land data, and the two tree functions at the end apply it to a base tree and then set the zone's
 * warp. Much of the data refers to other data by index (shapes, materials, nodes, animation
 * members, building ids), so reordering one list means updating those that point into it.
 */
#include "support/building_builder.h"

#include "g3/g3_params.h"
#include "support/geometry_list_builder.h"
#include "support/land_data_builder.h"
#include "support/model_file_builder.h"
#include "support/model_file_fixture.h"


namespace test {

namespace {

constexpr s32 kTile = 4096;  // a vertex unit, at the models' position scale of 16.0
// The scale is 16.0 with 12 fraction bits, so one tile is 16 units once scaled. Vertex coordinates
// have 16 bits, which keeps a model within 8 tiles of its origin: 8 * 4096 = 32768 no longer fits.
constexpr s32 kTileScale = 16 * 4096;

// Appends the low byte first and drops bits above 16.
void PutU16(std::vector<u8> &bytes, u32 value)
{
    bytes.push_back(static_cast<u8>(value));
    bytes.push_back(static_cast<u8>(value >> 8));
}

void PutU32(std::vector<u8> &bytes, u32 value)
{
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

// Coordinates before the model's position scale, 4096 to 1.0.
struct Corner {
    s32 x, y, z;
};

// One quad; colour 0xFFFF: textured (corners get texels 0-8).
void Quad(GeometryListBuilder &list, const Corner (&c)[4], u16 colour)
{
    // T is 8 at the bottom and 0 at the top, so callers must pass the corners as bottom left,
    // bottom right, top right, top left for the texture to stand upright.
    static constexpr s32 kCoords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    if (colour != 0xFFFF) {
        list.Command(0x20, { colour });
    } else {
        // White leaves the texels untinted when vertex colour and texture are multiplied.
        list.Command(0x20, { 0x7FFF });
    }
    for (int i = 0; i < 4; ++i) {
        if (colour == 0xFFFF) {
            list.Command(0x22, { GX_PackTexCoord(kCoords[i][0] * 4096, kCoords[i][1] * 4096) });
        }
        // The casts keep a negative z inside the low 16 bits: -4096 goes out as 0xF000, without
        // sign bits in the upper half.
        list.Command(0x23, { GX_PackVertexPair(c[i].x, c[i].y), static_cast<u16>(static_cast<s16>(c[i].z)) });
    }
}

// Box faces of [x0, x1] x [0, h] x [z0, z1]; front is +z.
enum Face { kFront, kBack, kLeft, kRight, kTop };

// Corners run anticlockwise as seen from outside the box, starting at the face's bottom left; for
// the top face, the z1 edge counts as the bottom. There is no face for the underside.
void BoxFace(GeometryListBuilder &list, Face face, s32 x0, s32 x1, s32 h, s32 z0, s32 z1, u16 colour)
{
    switch (face) {
    case kFront: {
        const Corner c[4] = { { x0, 0, z1 }, { x1, 0, z1 }, { x1, h, z1 }, { x0, h, z1 } };
        Quad(list, c, colour);
        break;
    }
    case kBack: {
        const Corner c[4] = { { x1, 0, z0 }, { x0, 0, z0 }, { x0, h, z0 }, { x1, h, z0 } };
        Quad(list, c, colour);
        break;
    }
    case kLeft: {
        const Corner c[4] = { { x0, 0, z0 }, { x0, 0, z1 }, { x0, h, z1 }, { x0, h, z0 } };
        Quad(list, c, colour);
        break;
    }
    case kRight: {
        const Corner c[4] = { { x1, 0, z1 }, { x1, 0, z0 }, { x1, h, z0 }, { x1, h, z1 } };
        Quad(list, c, colour);
        break;
    }
    case kTop: {
        const Corner c[4] = { { x0, h, z1 }, { x1, h, z1 }, { x1, h, z0 }, { x0, h, z0 } };
        Quad(list, c, colour);
        break;
    }
    }
}

// One begin and end pair encloses the whole list. That works because the primitive type is
// separate quads and each face sends exactly four vertices.
std::vector<u32> Faces(std::initializer_list<Face> faces, s32 x0, s32 x1, s32 h, s32 z0, s32 z1, u16 colour)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    for (Face f : faces) {
        BoxFace(list, f, x0, x1, h, z0, z1, colour);
    }
    list.Command(0x41);
    return list.words();
}

MaterialSpec Unlit(const std::string &name, bool textured)
{
    MaterialSpec m { name };
    // Diffuse and ambient are both white. Bit 15 also makes the diffuse colour the current vertex
    // colour, which the colour command in front of each quad then replaces.
    m.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    m.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    m.polygonAttrMask = 0xFFFFFFFF;
    if (textured) {
        m.texImageParam = kFormat16Color << 26 | 1u << 16 | 1u << 17;  // repeat in s and t
    }
    return m;
}

ModelSpec ScaledModel(const std::string &name)
{
    ModelSpec model;
    model.name = name;
    model.positionScale = kTileScale;
    // The inverse uses the same fixed point: 4096 * 4096 / 65536 = 256, which is 1/16.
    model.inversePositionScale = 4096 * 4096 / kTileScale;
    return model;
}

TextureBlockSpec CheckerBlock(const std::string &name, u16 colourA, u16 colourB)
{
    std::vector<u8> texels(32);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            // Squares are 2 x 2 texels, so the top row reads 1 1 2 2 1 1 2 2. Entry 0 is not used
            // by the pattern.
            const u8 entry = ((x / 2 + y / 2) % 2 == 0) ? 1 : 2;
            // Two texels share a byte, the even x in the low half: x = 2 and 3 of row 0 make byte
            // 1 equal 0x22.
            texels[(y * 8 + x) / 2] |= static_cast<u8>(entry << (4 * (x & 1)));
        }
    }
    std::vector<u16> colours(16, 0);
    colours[1] = colourA;
    colours[2] = colourB;
    TextureBlockSpec block;
    block.textures = { { name, kFormat16Color << 26, 8, 8, texels, {} } };
    block.palettes = { { name, colours, false } };
    return block;
}

} // namespace

std::vector<u8> BuildAreaRecord(u16 buildingSetId, u16 mapTextureSetId, u16 lightKind)
{
    std::vector<u8> bytes;
    PutU16(bytes, buildingSetId);
    PutU16(bytes, mapTextureSetId);
    PutU16(bytes, 0);
    PutU16(bytes, lightKind);
    return bytes;
}

// A negative count writes the real number of ids. Any other value goes into the header as given,
// even if it disagrees with the list that follows.
std::vector<u8> BuildBuildingList(const std::vector<u16> &ids, int count)
{
    std::vector<u8> bytes;
    PutU16(bytes, count < 0 ? static_cast<u32>(ids.size()) : static_cast<u32>(count));
    for (u16 id : ids) {
        PutU16(bytes, id);
    }
    return bytes;
}

// Lays out a 4-byte header, then 4 bytes per building, then 4 per pair. Each range gives a number
// of pairs and the index of its first, counted in pairs and not bytes. Negative counts stand for
// the real sizes, as in BuildBuildingList.
std::vector<u8> BuildMatShapeTable(const std::vector<MatShapeRange> &ranges,
    const std::vector<std::array<u16, 2>> &pairs, int buildingCount, int pairCount)
{
    std::vector<u8> bytes;
    PutU16(bytes, buildingCount < 0 ? static_cast<u32>(ranges.size()) : static_cast<u32>(buildingCount));
    PutU16(bytes, pairCount < 0 ? static_cast<u32>(pairs.size()) : static_cast<u32>(pairCount));
    for (const MatShapeRange &r : ranges) {
        PutU16(bytes, r.pairs);
        PutU16(bytes, r.first);
    }
    for (const auto &p : pairs) {
        PutU16(bytes, p[0]);
        PutU16(bytes, p[1]);
    }
    return bytes;
}

std::vector<u8> BuildBuildingAnimList(u8 automatic, u8 flags, u8 detach, const std::vector<s32> &members)
{
    std::vector<u8> bytes { automatic, flags, detach, 0 };
    for (size_t i = 0; i < 4; ++i) {
        // The list has four slots whatever the input: missing members become -1 (0xFFFFFFFF) and
        // any past the fourth are ignored, so the result is 20 bytes.
        PutU32(bytes, static_cast<u32>(i < members.size() ? members[i] : -1));
    }
    return bytes;
}

std::vector<u8> CheckerTextureFile(const std::string &name, u16 colourA, u16 colourB)
{
    return BuildTextureFile(CheckerBlock(name, colourA, colourB)).bytes;
}

std::vector<u8> HouseModelFile(s32 halfWidthTiles)
{
    const s32 w = halfWidthTiles * kTile;
    const s32 h = 2 * kTile;
    ModelSpec model = ScaledModel("house");
    model.nodes = { { "house" } };
    model.materials = { Unlit("wall", true), Unlit("roof", false) };
    model.shapes = {
        { "sides", Faces({ kBack, kLeft, kRight }, -w, w, h, -w, w, 0xFFFF) },
        { "roof", Faces({ kTop }, -w, w, h, -w, w, 0x001F | 4 << 5 | 4 << 10) },
        { "front", Faces({ kFront }, -w, w, h, -w, w, 0xFFFF) },
    };
    model.textureLists = { { "wall", { 0 } } };
    model.paletteLists = { { "wall", { 0 } } };
    // The box is its lowest corner followed by its extents. At a half width of 1 it starts at
    // -4096 and is 8192 wide; a half width of 4 would need 32768, too large for the 16-bit field.
    model.box = { static_cast<s16>(-w), 0, static_cast<s16>(-w), static_cast<s16>(2 * w), static_cast<s16>(h),
        static_cast<s16>(2 * w) };
    model.boxScale = kTileScale;
    // Shapes 0 and 2 (sides and front) are drawn with material 0, then shape 1 (roof) with
    // material 1. These numbers follow the order of the lists above.
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x05, 2, 0x04, 1, 0x05, 1, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> DoorBuildingModelFile()
{
    const s32 w = kTile;
    const s32 h = 2 * kTile;
    // The body reaches from 1.5 tiles behind the origin to half a tile in front of it. With the
    // origin at a tile's centre, the front wall stands on that tile's near edge.
    const s32 back = -2 * kTile + kTile / 2;
    const s32 front = kTile / 2;
    ModelSpec model = ScaledModel("door");
    // The door has a node of its own so that a visibility track can hide it and leave the body
    // drawn.
    model.nodes = { { "body" }, { "door" } };
    model.materials = { Unlit("body", false), Unlit("door", false) };
    const u16 body = 10 | 14 << 5 | 22 << 10;
    const u16 door = 18 | 10 << 5 | 4 << 10;
    GeometryListBuilder doorList;
    doorList.Command(0x40, { 1 });
    // Sets the door 128 units in front of the wall (2176 against 2048), so the two don't share a
    // depth. The extra kTile / 16 in the box depth covers this.
    const s32 dz = front + kTile / 32;
    const Corner c[4] = { { -kTile / 2, 0, dz }, { kTile / 2, 0, dz }, { kTile / 2, kTile + kTile / 4, dz },
        { -kTile / 2, kTile + kTile / 4, dz } };
    Quad(doorList, c, door);
    doorList.Command(0x41);
    model.shapes = {
        { "body", Faces({ kFront, kBack, kLeft, kRight, kTop }, -w, w, h, back, front, body) },
        { "door", doorList.words() },
    };
    model.box = { static_cast<s16>(-w), 0, static_cast<s16>(back), static_cast<s16>(2 * w), static_cast<s16>(h),
        static_cast<s16>(front - back + kTile / 16) };
    model.boxScale = kTileScale;
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x02, 1, 1, 0x04, 1, 0x05, 1, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

// Each frame holds one flag per node in DoorBuildingModelFile's order: the body, kept visible,
// then the door.
std::vector<u8> DoorVisibilityAnimFile(const std::vector<bool> &doorVisible)
{
    std::vector<std::vector<bool>> frames;
    for (bool v : doorVisible) {
        frames.push_back({ true, v });
    }
    return BuildVisibilityAnimFile(frames).bytes;
}

// Opening is shown by hiding the door halfway: with 8 frames it is visible in 0-3 and gone in 4-7.
std::vector<u8> DoorOpenAnimFile(u32 frames)
{
    std::vector<bool> visible(frames);
    for (u32 f = 0; f < frames; ++f) {
        visible[f] = f < frames / 2;
    }
    return DoorVisibilityAnimFile(visible);
}

// The reverse of DoorOpenAnimFile: with 6 frames the door is absent in 0-2 and back from 3 on.
std::vector<u8> DoorCloseAnimFile(u32 frames)
{
    std::vector<bool> visible(frames);
    for (u32 f = 0; f < frames; ++f) {
        visible[f] = f >= frames / 2;
    }
    return DoorVisibilityAnimFile(visible);
}

// Carries geometry and a bounding box like PlainBlockModelFile's, but its render commands name no
// material or shape. The box can still be tested against the view while nothing is drawn.
std::vector<u8> UndrawnBlockModelFile()
{
    const s32 w = kTile / 2;
    ModelSpec model = ScaledModel("block");
    model.nodes = { { "block" } };
    model.materials = { Unlit("block", false) };
    model.shapes = { { "block", Faces({ kTop }, -w, w, w, -w, w, 0x4210) } };
    model.box = { static_cast<s16>(-w), 0, static_cast<s16>(-w), static_cast<s16>(2 * w), static_cast<s16>(w),
        static_cast<s16>(2 * w) };
    model.boxScale = kTileScale;
    model.renderCommands = { 0x02, 0, 1, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> PlainBlockModelFile()
{
    const s32 w = kTile / 2;
    ModelSpec model = ScaledModel("block");
    model.nodes = { { "block" } };
    model.materials = { Unlit("block", false) };
    model.shapes = { { "block", Faces({ kFront, kBack, kLeft, kRight, kTop }, -w, w, w, -w, w, 0x4210) } };
    model.box = { static_cast<s16>(-w), 0, static_cast<s16>(-w), static_cast<s16>(2 * w), static_cast<s16>(w),
        static_cast<s16>(2 * w) };
    model.boxScale = kTileScale;
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

std::vector<u8> TexturedFloorModelFile(const std::string &texture)
{
    // Vertices in units of 64.0: the block's 512.0 span is -4.0 .. 4.0.
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    for (s32 row = 0; row < 8; ++row) {
        for (s32 column = 0; column < 8; ++column) {
            // Each quad is 4096 wide, 64 units or four tiles once scaled. Column 0 starts at
            // -16384 and column 7 ends at 16384. The checker is mapped once across each quad.
            const s32 x0 = (column - 4) * 4096;
            const s32 z0 = (row - 4) * 4096;
            const Corner c[4] = { { x0, 0, z0 + 4096 }, { x0 + 4096, 0, z0 + 4096 }, { x0 + 4096, 0, z0 }, { x0, 0, z0 } };
            Quad(list, c, 0xFFFF);
        }
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = "land";
    model.nodes = { { "land" } };
    model.positionScale = 64 * 4096;
    model.inversePositionScale = 4096 / 64;
    model.materials = { Unlit("ground", true) };
    model.shapes = { { "floor", list.words() } };
    // The lists are keyed by texture name and point to material 0, so the name passed in has to
    // match one in the map texture set; AddHomeBuildings uses "ground" for both.
    model.textureLists = { { texture, { 0 } } };
    model.paletteLists = { { texture, { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

// Gives a tile's centre relative to the middle of a 32 x 32 tile block, at height 8.0 to match the
// flat floor. Tile (7, 3) is at x = 7 * 16 + 8 - 256 = -136 and z = -200, each times 4096.
std::array<s32, 3> HomeTilePosition(s32 tileX, s32 tileZ)
{
    return { (tileX * 16 + 8 - 256) * 4096, 8 * 4096, (tileZ * 16 + 8 - 256) * 4096 };
}

// Replaces the tree's area, building and map texture data, then one land block. The tree must
// already have at least 11 land entries, since landData[10] is assigned in place.
void AddHomeBuildings(FieldDataTree &tree)
{
    // The area names building set 1, hence the empty list and the spare texture set at index 0.
    tree.areas = { BuildAreaRecord(1, 0, 1) };
    tree.buildingLists = { BuildBuildingList({}),
        BuildBuildingList({ static_cast<u16>(kHomeHouse), static_cast<u16>(kHomeDetachBuilding),
            static_cast<u16>(kHomeDoor), static_cast<u16>(kHomeFourDoor), static_cast<u16>(kHomeStepBuilding),
            130 }) };
    // Building ids index this vector directly, as they do the animation lists and ranges below.
    // kHomeStepBuilding therefore has to be the highest id used, 130 included.
    tree.buildingModels.assign(kHomeStepBuilding + 1, {});
    tree.buildingModels[0] = PlainBlockModelFile();
    tree.buildingModels[kHomeHouse] = HouseModelFile();
    tree.buildingModels[kHomeDetachBuilding] = DoorBuildingModelFile();
    tree.buildingModels[kHomeDoor] = DoorBuildingModelFile();
    tree.buildingModels[kHomeFourDoor] = DoorBuildingModelFile();
    tree.buildingModels[kHomeStepBuilding] = DoorBuildingModelFile();
    tree.buildingModels[130] = DoorBuildingModelFile();
    tree.buildingTextureSets.assign(2, CheckerTextureFile("wall", 0x5EF7, 0x3DEF));
    tree.mapTextureSets = { CheckerTextureFile("ground", 12 | 22 << 5 | 10 << 10, 8 | 17 << 5 | 7 << 10) };
    // The lists below refer to these by position: 0 and 1 open and close in 8 frames, 2 blinks, 3
    // and 4 open and close in 6, 5 and 6 repeat the first pair, and 7 opens again.
    tree.buildingAnimations = { DoorOpenAnimFile(8), DoorCloseAnimFile(8),
        DoorVisibilityAnimFile({ true, false, true, false }), DoorOpenAnimFile(6), DoorCloseAnimFile(6),
        DoorOpenAnimFile(8), DoorCloseAnimFile(8), DoorOpenAnimFile(8) };
    tree.buildingAnimationLists.assign(kHomeStepBuilding + 1, BuildBuildingAnimList(0, 0, 0, {}));
    tree.buildingAnimationLists[kHomeHouse] = BuildBuildingAnimList(1, 0, 0, { 2 });
    tree.buildingAnimationLists[kHomeDetachBuilding] = BuildBuildingAnimList(1, 0, 1, { 7 });
    tree.buildingAnimationLists[kHomeDoor] = BuildBuildingAnimList(0, 1, 0, { 0, 1 });
    tree.buildingAnimationLists[kHomeFourDoor] = BuildBuildingAnimList(0, 1, 0, { 0, 1, 3, 4 });
    tree.buildingAnimationLists[kHomeStepBuilding] = BuildBuildingAnimList(1, 2, 1, { 5, 6 });
    tree.buildingAnimationLists[130] = BuildBuildingAnimList(0, 1, 0, { 3 });
    std::vector<MatShapeRange> ranges(kHomeStepBuilding + 1, { 0, 0 });
    // The house takes three pairs starting at pair 0; the other buildings have none.
    ranges[kHomeHouse] = { 3, 0 };
    tree.matShapeTable = BuildMatShapeTable(ranges, kHousePairs);

    LandDataParts floor;
    floor.model = TexturedFloorModelFile("ground");
    floor.heights = FlatHeightSection(8 * 4096);
    // Attributes are stored by row, z * 32 + x, so this is tile (8, 6).
    floor.attributes[6 * 32 + 8] = 0xDA;
    floor.attributes[7 * 32 + 8] = 0xDA;
    floor.attributes[6 * 32 + 10] = 0xD9;
    // Tile (4, 5) must stay the same here, in kHomeDoor's position below and in the warps set by
    // the two tree functions.
    floor.attributes[5 * 32 + 4] = 0x8000 | 0x69; // the door's tile
    floor.props = BuildPropRecords({
        { kHomeHouse, HomeTilePosition(7, 3) },
        { kHomeDoor, HomeTilePosition(4, 5) },
        { kHomeFourDoor, HomeTilePosition(1, 5) },
        { kHomeStepBuilding, HomeTilePosition(8, 7) },
        { kHomeDetachBuilding, HomeTilePosition(12, 4) },
        { 130, HomeTilePosition(11, 10) },
    });
    tree.landData[10] = BuildLandData(floor);
}

// The base tree comes first because AddHomeBuildings and the event assignment overwrite entries in
// it. Zone 1's events are replaced as a whole, leaving just the warp on the door's tile.
FieldDataTree HomeWithBuildingsTree()
{
    FieldDataTree tree = HomeFieldDataTree();
    AddHomeBuildings(tree);
    ZoneEvents events;
    events.warps = { { 4, 5, 411, 0 } };
    tree.zoneEvents[1] = BuildZoneEvents(events);
    return tree;
}

// Same buildings on the walking tree, but the door's warp leads to kWalkSecondMap.
FieldDataTree WalkWithBuildingsTree()
{
    FieldDataTree tree = WalkFieldDataTree();
    AddHomeBuildings(tree);
    ZoneEvents homeEvents;
    homeEvents.warps = { { 4, 5, static_cast<u16>(kWalkSecondMap), 0 } };
    tree.zoneEvents[1] = BuildZoneEvents(homeEvents);
    return tree;
}


} // namespace test
