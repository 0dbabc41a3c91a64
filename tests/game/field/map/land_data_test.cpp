#include "game/graphics/scene3d/model3d.h"
#include "game/field/map/land_data.h"

#include "game/field/map/area_data.h"
#include "game/field/map/map_matrix.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "model_file/model_file.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/geometry_recorder.h"
#include "support/land_data_builder.h"
#include "support/model_file_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr s32 kTile = 0x10000;
constexpr u32 kMapHeapSize = 0x100000;

// Member n of the land-data archive is cell n's block; its tile (0, 0)
// carries the attribute n + 1 so that tests can tell blocks apart.
std::vector<u8> NumberedBlock(u32 n, u32 modelPadding = 0)
{
    test::LandDataParts parts;
    parts.attributes[0] = static_cast<u16>(n + 1);
    parts.attributes[1] = static_cast<u16>(0x8000 | 0x20);
    parts.props = test::BuildPropRecords({ {}, { 0, { static_cast<s32>(n), 0, 0 } } });
    parts.model.resize(parts.model.size() + modelPadding);
    parts.heights = test::FlatHeightSection(static_cast<s32>(n) * 4096);
    return test::BuildLandData(parts);
}

class LandDataTest : public testing::Test {
protected:
    test::TempDir dir;
    MapMatrix matrix {};
    std::vector<std::vector<u8>> members;
    LandDataLoader *loader = nullptr;
    FixedVec3 player {};
    u32 mapHeapBlocks = 0;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, kMapHeapSize), 0);
        mapHeapBlocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }

    void TearDown() override
    {
        if (loader != nullptr) {
            Release();
        }
    }

    // A width x height matrix whose cell n holds land data n.
    void MakeMatrix(u32 width, u32 height, u32 modelPadding = 0)
    {
        matrix.width = static_cast<u8>(width);
        matrix.height = static_cast<u8>(height);
        members.clear();
        for (u32 n = 0; n < width * height; ++n) {
            matrix.landDataIds[n] = static_cast<u16>(n);
            members.push_back(NumberedBlock(n, modelPadding));
        }
    }

    void WriteArchive() { test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_LAND_DATA), test::BuildArchive(members)); }

    void Open(u32 mode = LAND_DATA_MODE_FULL)
    {
        WriteArchive();
        loader = LandDataLoader_New(&matrix, nullptr, nullptr, mode);
        ASSERT_NE(loader, nullptr);
    }

    void Start(s32 tileX, s32 tileZ)
    {
        LandDataLoader_LoadInitial(loader, tileX, tileZ);
        player = { tileX * kTile + kTile / 2, 0, tileZ * kTile + kTile / 2 };
        LandDataLoader_TrackPosition(loader, &player);
    }

    void Frame()
    {
        LandDataLoader_Update(nullptr, loader);
        SysTask_RunList(SysTask_GetMainList());
    }

    // One walking step of 8 frames.
    void Step(s32 dx, s32 dz)
    {
        for (int i = 0; i < 8; ++i) {
            player.x += dx * kTile / 8;
            player.z += dz * kTile / 8;
            Frame();
        }
    }

    void Settle(int frames = 20)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    std::vector<s32> Window() const
    {
        std::vector<s32> cells;
        for (u32 n = 0; n < 4; ++n) {
            cells.push_back(LandDataLoader_GetBlockMatrixIndex(loader, n));
        }
        return cells;
    }

    // The block tag (attribute of tile 0) of each position; 0xFFFF empty.
    std::vector<u32> Tags() const
    {
        std::vector<u32> tags;
        for (u32 n = 0; n < 4; ++n) {
            tags.push_back(LandDataLoader_GetBlock(loader, n)->attributes[0]);
        }
        return tags;
    }

    void Release()
    {
        LandDataLoader_ReleaseBlocks(loader);
        for (int i = 0; i < 10 && !LandDataLoader_IsReleased(loader); ++i) {
            Frame();
        }
        EXPECT_TRUE(LandDataLoader_IsReleased(loader));
        LandDataLoader_Free(loader);
        loader = nullptr;
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), mapHeapBlocks);
    }
};

TEST_F(LandDataTest, InitialWindowFollowsThePlayersQuadrant)
{
    MakeMatrix(4, 4);
    Open();
    struct Case {
        s32 x, z;
        std::vector<s32> window;
        u32 position;
    };
    const Case cases[] = {
        { 40, 40, { 0, 1, 4, 5 }, 3 },   // block 5, quadrant 0
        { 56, 40, { 1, 2, 5, 6 }, 2 },   // quadrant 1
        { 40, 56, { 4, 5, 8, 9 }, 1 },   // quadrant 2
        { 56, 56, { 5, 6, 9, 10 }, 0 },  // quadrant 3
        { 0, 0, { -1, -1, -1, 0 }, 3 },  // the origin's tile: block 0, quadrant 0
        { 127, 127, { 15, -1, -1, -1 }, 0 },
    };
    for (const Case &c : cases) {
        LandDataLoader_LoadInitial(loader, c.x, c.z);
        EXPECT_EQ(Window(), c.window) << c.x << "," << c.z;
        EXPECT_EQ(LandDataLoader_GetPlayerBlockBuffer(loader), c.position);
        for (u32 n = 0; n < 4; ++n) {
            const LandDataBlock *block = LandDataLoader_GetBlock(loader, n);
            EXPECT_EQ(block->modelLoaded, c.window[n] >= 0 ? 1u : 0u);
            EXPECT_EQ(block->attributes[0], c.window[n] >= 0 ? c.window[n] + 1 : 0xFFFF);
            EXPECT_EQ(block->heights->loaded, c.window[n] >= 0 ? 1u : 0u);
        }
    }
}

TEST_F(LandDataTest, FixedWindowLoadsTheFirstCells)
{
    MakeMatrix(1, 1);
    Open();
    LandDataLoader_SetFixedWindow(loader);
    LandDataLoader_LoadInitial(loader, 3, 3);
    EXPECT_EQ(Window(), (std::vector<s32> { 0, -1, -1, -1 }));
    Release();

    MakeMatrix(1, 2);
    Open();
    LandDataLoader_SetFixedWindow(loader);
    LandDataLoader_LoadInitial(loader, 3, 3);
    EXPECT_EQ(Window(), (std::vector<s32> { 0, -1, 1, -1 }));
}

TEST_F(LandDataTest, CrossingTheMiddleLineStreamsTheBlocksAhead)
{
    MakeMatrix(4, 4);
    Open();
    Start(47, 40); // block 5, quadrant 0
    Step(1, 0);    // onto tile 48: quadrant 1
    EXPECT_EQ(Window(), (std::vector<s32> { 1, 2, 5, 6 }));
    EXPECT_EQ(LandDataLoader_GetPlayerBlockBuffer(loader), 2u);
    Settle();
    EXPECT_EQ(Tags(), (std::vector<u32> { 2, 3, 6, 7 }));
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_EQ(LandDataLoader_GetBlock(loader, n)->modelLoaded, 1u);
        EXPECT_EQ(LandDataLoader_GetBlockHeights(loader, n)->loaded, 1u);
    }
    // Down across the row's middle line: quadrant 3.
    for (int i = 0; i < 8; ++i) {
        Step(0, 1);
    }
    Settle();
    EXPECT_EQ(Window(), (std::vector<s32> { 5, 6, 9, 10 }));
    EXPECT_EQ(Tags(), (std::vector<u32> { 6, 7, 10, 11 }));
    EXPECT_EQ(LandDataLoader_GetPlayerBlockBuffer(loader), 0u);
}

TEST_F(LandDataTest, ABlocksModelIsReadInChunksOverSeveralFrames)
{
    MakeMatrix(4, 4, 60000 - static_cast<u32>(test::OneModelFile().size()));
    Open();
    Start(47, 40);
    player.x += kTile / 8;
    Frame(); // the step starts and the first new block's read with it
    LandDataBlock *block = LandDataLoader_GetBlock(loader, 3);
    EXPECT_EQ(block->attributes[0], 7u); // attributes at once
    EXPECT_EQ(block->modelLoaded, 0u);
    int frames = 1;
    while (!block->modelLoaded && frames < 10) {
        Frame();
        ++frames;
    }
    // 60,000 bytes: two chunks of at most 57,344, then the set-up.
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(block->modelLoaded);
}

TEST_F(LandDataTest, AWindowBlockNotReadYetIsBlockedWithoutHeight)
{
    MakeMatrix(4, 4);
    Open();
    Start(47, 40);
    player.x += kTile / 8;
    LandDataLoader_Update(nullptr, loader); // the step starts: block 6 first, then block 2
    // Block 2 (window position 1) waits for block 6.
    EXPECT_EQ(LandDataLoader_GetTileAttribute(loader, 64 + 5, 5), TILE_ATTRIBUTES_NONE);
    u32 position = 9;
    EXPECT_TRUE(LandDataLoader_FindBlockForTile(loader, 64 + 5, 5, &position)); // counts as present
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(LandDataLoader_GetBlockHeights(loader, 1)->loaded, 0u);
    // Block 6 has its attributes; its height waits for the model.
    EXPECT_EQ(LandDataLoader_GetTileAttribute(loader, 64, 32), 7u);
    EXPECT_EQ(LandDataLoader_GetTileAttribute(loader, 65, 32), 0x8020u);
    EXPECT_EQ(LandDataLoader_GetBlockHeights(loader, 3)->loaded, 0u);
    Settle();
    EXPECT_EQ(LandDataLoader_GetBlockHeights(loader, 3)->loaded, 1u);
    EXPECT_EQ(LandDataLoader_GetTileAttribute(loader, 64, 0), 3u);
    EXPECT_EQ(LandDataLoader_GetTileAttribute(loader, 0, 0), TILE_ATTRIBUTES_NONE); // block 0: outside
}

TEST_F(LandDataTest, TurningBackBeforeTheJobEndsCancelsItAndReloads)
{
    MakeMatrix(4, 4, 60000 - static_cast<u32>(test::OneModelFile().size()));
    Open();
    Start(47, 40);
    Step(1, 0);
    Step(-1, 0); // back onto tile 47 while the blocks ahead still load
    Settle(30);
    EXPECT_EQ(Window(), (std::vector<s32> { 0, 1, 4, 5 }));
    EXPECT_EQ(Tags(), (std::vector<u32> { 1, 2, 5, 6 }));
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_EQ(LandDataLoader_GetBlock(loader, n)->modelLoaded, 1u) << n;
    }
}

TEST_F(LandDataTest, EdgesOfTheMatrixStayEmpty)
{
    MakeMatrix(4, 4);
    Open();
    // Along the top row: the upper blocks of each job lie outside.
    Start(47, 8);
    Step(1, 0);
    Settle();
    EXPECT_EQ(Window(), (std::vector<s32> { -1, -1, 1, 2 }));
    EXPECT_EQ(Tags(), (std::vector<u32> { 0xFFFF, 0xFFFF, 2, 3 }));
    // Against the left edge: no shift is planned.
    LandDataLoader_LoadInitial(loader, 0, 40);
    player = { kTile / 2, 0, 40 * kTile + kTile / 2 };
    LandDataLoader_TrackPosition(loader, &player);
    const std::vector<s32> before = Window();
    Step(-1, 0);
    Settle();
    EXPECT_EQ(Window(), before);
}

TEST_F(LandDataTest, ATeleportRecentresTheWindow)
{
    MakeMatrix(4, 4);
    Open();
    Start(40, 40);
    test::AssertCounter asserts;
    player = { 100 * kTile + kTile / 2, 0, 110 * kTile + kTile / 2 };
    Frame();
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(Window(), (std::vector<s32> { 10, 11, 14, 15 })); // block 15, quadrant 0
    EXPECT_EQ(LandDataLoader_GetPlayerBlockBuffer(loader), 3u);
}

TEST_F(LandDataTest, BlockLoadedCallbackSeesEveryBlock)
{
    MakeMatrix(4, 4);
    Open();
    static std::vector<s32> seen;
    seen.clear();
    LandDataLoader_SetBlockLoadedCallback(
        loader, [](void *, s32 index, MapProp *props) { seen.push_back(index * 100 + props[1].position.x); }, nullptr);
    Start(47, 40);
    EXPECT_EQ(seen, (std::vector<s32> { 0, 101, 404, 505 }));
    Step(1, 0);
    Settle();
    EXPECT_EQ(seen, (std::vector<s32> { 0, 101, 404, 505, 606, 202 }));
}

TEST_F(LandDataTest, ModelsOnlyModeKeepsNoAttributesOrHeights)
{
    MakeMatrix(2, 2);
    Open(LAND_DATA_MODE_MODELS_ONLY);
    Start(8, 8);
    EXPECT_EQ(Window(), (std::vector<s32> { -1, -1, -1, 0 }));
    EXPECT_EQ(LandDataLoader_GetBlock(loader, 3)->modelLoaded, 1u);
    EXPECT_EQ(LandDataLoader_GetBlock(loader, 3)->attributes[0], 0xFFFFu);
    EXPECT_EQ(LandDataLoader_GetBlockHeights(loader, 3), nullptr);
}

TEST_F(LandDataTest, HostileMembersLeaveTheirBlockEmpty)
{
    struct Case {
        const char *what;
        void (*spoil)(test::LandDataParts &);
        std::string line = "land data 0 is refused (";
    };
    const Case cases[] = {
        { "an attribute size of 2046", [](test::LandDataParts &p) { p.attributeSize = 2046; } },
        { "props past the member", [](test::LandDataParts &p) { p.propsSize = 0x7FFFFFF0; } },
        { "a model section over 61440 bytes", [](test::LandDataParts &p) { p.model.resize(61444); } },
        { "heights past the member", [](test::LandDataParts &p) { p.heightSize += 4; } },
        { "no model file", [](test::LandDataParts &p) { p.model.assign(64, 0xEE); },
            test::RefusedMemberLine(ARCHIVE_ID_LAND_DATA, 0, "its block stays empty") },
        { "no model section", [](test::LandDataParts &p) { p.model.clear(); },
            test::RefusedMemberLine(ARCHIVE_ID_LAND_DATA, 0, "its block stays empty") },
        { "two models", [](test::LandDataParts &p) {
             test::ModelSpec a;
             a.nodes = { { "a" } };
             test::ModelSpec b = a;
             b.name = "second";
             p.model = test::BuildModelFile({ a, b }, nullptr).bytes;
         } },
        { "height arrays over the buffer", [](test::LandDataParts &p) {
             test::HeightSectionParts h;
             h.AddFlatPlate(0, 0, 1, 1, 0);
             h.points.resize(4700);
             p.heights = h.Build();
         } },
        { "a plate index past the plates", [](test::LandDataParts &p) {
             test::HeightSectionParts h;
             h.AddFlatPlate(0, 0, 1, 1, 0);
             h.plateIndices[0] = 7;
             p.heights = h.Build();
         } },
    };
    MakeMatrix(2, 2);
    for (const Case &c : cases) {
        test::LandDataParts parts;
        c.spoil(parts);
        members[0] = test::BuildLandData(parts);
        Open();
        test::AssertCounter asserts;
        // A tree of its own: its refused members are told afresh.
        Render3D_ForgetRefusedMembers();
        testing::internal::CaptureStdout();
        Start(40, 40); // block 3, quadrant 0: window 0, 1, 2, 3
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.line), std::string::npos) << c.what << ": " << said;
        const LandDataBlock *block = LandDataLoader_GetBlock(loader, 0);
        EXPECT_EQ(block->modelLoaded, 0u) << c.what;
        EXPECT_EQ(block->attributes[5], 0xFFFFu) << c.what;
        EXPECT_EQ(block->matrixIndex, -1) << c.what;
        EXPECT_EQ(LandDataLoader_GetBlock(loader, 3)->modelLoaded, 1u) << c.what;
        Release();
    }
}

TEST_F(LandDataTest, HostileStreamedMemberLeavesItsBlockEmpty)
{
    MakeMatrix(4, 4);
    test::LandDataParts parts;
    test::HeightSectionParts h;
    h.AddFlatPlate(0, 0, 1, 1, 0);
    h.plates[0].normal = 3;
    parts.heights = h.Build();
    members[6] = test::BuildLandData(parts);
    Open();
    Start(47, 40);
    test::AssertCounter asserts;
    testing::internal::CaptureStdout();
    Step(1, 0);
    Settle();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("land data 6 is refused"), std::string::npos);
    const LandDataBlock *block = LandDataLoader_GetBlock(loader, 3);
    EXPECT_EQ(block->modelLoaded, 0u);
    EXPECT_EQ(block->heights->loaded, 0u);
    EXPECT_EQ(block->attributes[0], 0xFFFFu);
    EXPECT_EQ(LandDataLoader_GetBlock(loader, 1)->modelLoaded, 1u);
}

TEST_F(LandDataTest, ReleaseWaitsForRunningReads)
{
    MakeMatrix(4, 4, 60000 - static_cast<u32>(test::OneModelFile().size()));
    Open();
    Start(47, 40);
    Step(1, 0); // reads are running
    LandDataLoader_ReleaseBlocks(loader);
    EXPECT_FALSE(LandDataLoader_IsReleased(loader));
    Release();
}

TEST_F(LandDataTest, DrawSendsEachLoadedBlockAtItsCentre)
{
    MakeMatrix(2, 2);
    members[3] = test::BuildLandData(test::CheckeredFloor());
    matrix.altitudes[3] = 2;
    Open();
    Start(40, 40); // window 0, 1, 2, 3
    test::GeometryRecorder recorder;
    LandDataLoader_Draw(loader, nullptr);
    // Block 3 went last: its centre and altitude are the base translation.
    EXPECT_EQ(Global3D_GetBaseTranslation()->x, (256 + 512) * 4096);
    EXPECT_EQ(Global3D_GetBaseTranslation()->y, 16 * 4096);
    EXPECT_EQ(Global3D_GetBaseTranslation()->z, (256 + 512) * 4096);
    size_t lists = 0;
    for (const test::PostedCommand &c : recorder.Commands()) {
        lists += c.type == GEOMETRY_COMMAND_LIST || c.type == GEOMETRY_BEGIN ? 1 : 0;
    }
    EXPECT_GE(lists, 1u);
}

TEST_F(LandDataTest, AreaLightingClearsTheLandModelsLightingFlags)
{
    test::ModelSpec spec;
    spec.nodes = { { "land" } };
    spec.materials = { test::MaterialSpec { "lit" } };
    spec.materials[0].flags |= 0x40 | 0x80 | 0x200 | 0x400 | 0x1;
    test::LandDataParts parts;
    parts.model = test::BuildModelFile({ spec }, nullptr).bytes;
    MakeMatrix(1, 1);
    members[0] = test::BuildLandData(parts);
    WriteArchive();
    for (u8 kind : { 0, 1, 3 }) {
        AreaData area {};
        area.record[6] = kind;
        loader = LandDataLoader_New(&matrix, &area, nullptr, LAND_DATA_MODE_FULL);
        ASSERT_NE(loader, nullptr);
        LandDataLoader_LoadInitial(loader, 8, 8);
        const LandDataBlock *block = LandDataLoader_GetBlock(loader, 3);
        ASSERT_EQ(block->modelLoaded, 1u);
        const Material *material = Model_GetMaterial(Model_GetMaterials(block->renderObject.model), 0);
        const u16 expected = kind == 1 ? 0x6C0 : 0; // kinds 0 and 3 use the area's lights
        EXPECT_EQ(material->flags & 0x6C0, expected) << int(kind);
        EXPECT_EQ(material->flags & 0x1, 0x1) << int(kind); // other flags stay
        Release();
    }
}

TEST_F(LandDataTest, BlockOriginsAndRefusedLoaders)
{
    MakeMatrix(3, 2);
    matrix.altitudes[4] = 2;
    FixedVec3 origin {};
    LandData_GetBlockOrigin(4, 3, &matrix, &origin);
    EXPECT_EQ(origin.x, (256 + 512) * 4096);
    EXPECT_EQ(origin.z, (256 + 512) * 4096);
    EXPECT_EQ(origin.y, 16 * 4096);
    LandData_GetBlockOrigin(-1, 3, &matrix, &origin);
    EXPECT_EQ(origin.x, 256 * 4096);
    EXPECT_EQ(origin.z, 256 * 4096);
    EXPECT_EQ(origin.y, 0);
    WriteArchive();
    test::AssertCounter asserts;
    EXPECT_EQ(LandDataLoader_New(&matrix, nullptr, nullptr, 2), nullptr);
    EXPECT_EQ(LandDataLoader_New(nullptr, nullptr, nullptr, 0), nullptr);
    MapMatrix empty {};
    EXPECT_EQ(LandDataLoader_New(&empty, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), mapHeapBlocks);
}

} // namespace
