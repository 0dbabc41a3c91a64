// The board's 3D scene loads its models from the board archive and sends
// one stamp model per visible stamp object; without the archive it draws
// nothing and still frees cleanly.
#include "game/plaza_footprint/footprint_scene.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks how many stamps the 3D scene draws and which polygon attributes their materials keep. The
// fixture supplies an empty stamp field and a perspective camera, both on one heap. Tests that
// need models write a small archive into a temporary directory, open it, and load the scene from
// it. Stamps become drawable only after field updates, so each test places and updates before it
// draws. Stamps are freed before the scene, and the scene before the archive is closed.
constexpr u32 kHeap = 118;

class FootprintSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x50000), 0);
        field = std::make_unique<FootprintStampField>();
        FootprintBoard_ClearField(field.get(), kHeap);
        camera = Camera_New(kHeap);
        const FixedVec3 target = { 0, -8 * 4096, 0 };
        const CameraAngle angles = {};
        Camera_InitWithTarget(&target, FOOTPRINT_CAMERA_DISTANCE, &angles, 4004, CAMERA_PERSPECTIVE, 0, camera);
    }
    void TearDown() override
    {
        // In the tests that free their stamps themselves this is a second call on an emptied
        // field. It has to come before Heap_Destroy, because the field was set up on that heap.
        FootprintBoard_FreeAllStamps(field.get());
        // FootprintBoard_Draw3D leaves this camera active, so the active pointer is cleared before
        // the camera it points to is freed.
        Camera_ClearActive();
        Camera_Free(camera);
        Heap_Destroy(kHeap);
    }

    // Places count stamps in a row at y 40, 20 apart: three stamps land at x 0, 20 and 40. The u8
    // cast would wrap from the fourteenth stamp on (20 * 13 = 260 becomes 4). A failed ASSERT here
    // only leaves this helper, and the calling test goes on.
    void PlaceAndShow(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            const FootprintStampRecord record = { 0x001F, 25, 1, 0, static_cast<u8>(20 * i), 40, 0 };
            ASSERT_EQ(FootprintBoard_PlaceStamp(field.get(), &record, nullptr, nullptr, 0), 1u);
        }
        for (u32 frame = 0; frame < 2; frame++) {
            FootprintBoard_UpdateField(field.get(), camera, FOOTPRINT_RUN_PLAYING, 0);
        }
    }

    std::unique_ptr<FootprintStampField> field;
    Camera *camera = nullptr;
};

TEST_F(FootprintSceneTest, EveryShownStampIsOneStampModel)
{
    test::TempDir dir;
    const std::vector<u8> model = test::BuildModelFile({ test::ModelSpec {} }, nullptr).bytes;
    std::vector<std::vector<u8>> members(30);
    // The three filled members share one model and the other 27 stay empty. Index 29 is the last,
    // hence the size of 30.
    members[27] = members[28] = members[29] = model;
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_BOARD_ARCHIVE), test::BuildArchive(members));
    ArchiveHandle *archive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, kHeap);
    ASSERT_NE(archive, nullptr);
    FootprintScene scene;
    ASSERT_EQ(FootprintBoard_New3D(&scene, kHeap), 1u);
    FootprintBoard_LoadBoardModel(&scene, archive, 1, kHeap);
    ASSERT_NE(scene.boardModel.file, nullptr);
    ASSERT_NE(scene.stampModel.file, nullptr);
    const u32 placed = 3;
    // Placed after the updates have run, so the field holds four stamps at the draw while only
    // three may be counted.
    const FootprintStampRecord hidden = { 0x001F, 25, 1, 0, 200, 40, 0 };
    PlaceAndShow(placed);
    ASSERT_EQ(FootprintBoard_PlaceStamp(field.get(), &hidden, nullptr, nullptr, 0), 1u); // not shown yet
    FootprintBoard_Draw3D(&scene, field.get(), camera);
    EXPECT_EQ(scene.stampsDrawn, placed);
    EXPECT_EQ(Camera_GetActive(), camera);
    FootprintBoard_FreeAllStamps(field.get());
    FootprintBoard_Free3D(&scene);
    Archive_Close(archive);
}

TEST_F(FootprintSceneTest, ATranslucentStampsOwnModelTakesIdAndAlphaFromTheGlobalAttribute)
{
    test::TempDir dir;
    test::ModelSpec spec;
    spec.nodes = { { "root" } };
    test::MaterialSpec material { "stamp" };
    // With every mask bit set, any bit that the code clears shows up in the comparison below.
    material.polygonAttrMask = 0xFFFFFFFF;
    spec.materials = { material };
    std::vector<std::vector<u8>> members(30);
    members[28] = members[29] = test::BuildModelFile({ spec }, nullptr).bytes;
    test::WriteDataFile(Archive_GetPath(FOOTPRINT_BOARD_ARCHIVE), test::BuildArchive(members));
    ArchiveHandle *archive = Archive_Open(FOOTPRINT_BOARD_ARCHIVE, kHeap);
    FootprintScene scene;
    ASSERT_EQ(FootprintBoard_New3D(&scene, kHeap), 1u);
    FootprintBoard_LoadBoardModel(&scene, archive, 0, kHeap);
    // Nature 1 swells and fades (translucent), nature 8 grows (opaque).
    for (const u32 personality : { 1u, 8u }) {
        const FootprintStampRecord record = { 0x001F, 25, personality, 0, 128, 80, 0 };
        ASSERT_EQ(FootprintBoard_PlaceStamp(field.get(), &record, archive, nullptr, 0), 1u);
    }
    for (u32 frame = 0; frame < 43; frame++) {
        FootprintBoard_UpdateField(field.get(), camera, FOOTPRINT_RUN_PLAYING, 0);
        FootprintBoard_FieldVBlank(field.get(), FOOTPRINT_RUN_PLAYING);
    }
    // The kind is not the nature number: nature 8 gives kind 7.
    ASSERT_EQ(field->stamps[0]->kind, 1);
    ASSERT_EQ(field->stamps[1]->kind, 7);
    FootprintBoard_Draw3D(&scene, field.get(), camera);
    EXPECT_EQ(scene.stampsDrawn, 2u);
    const auto maskOf = [](const FootprintStamp *stamp) {
        return Model_GetMaterial(Model_GetMaterials(stamp->model.model), 0)->polygonAttrMask;
    };
    // The cleared bits are 16 to 20 (alpha) and 24 to 29 (polygon id), which leaves 0xC0E0FFFF.
    // The opaque stamp below keeps its full mask.
    EXPECT_EQ(maskOf(field->stamps[0]), 0xFFFFFFFFu & ~0x3F1F0000u);
    EXPECT_EQ(maskOf(field->stamps[1]), 0xFFFFFFFFu);
    FootprintBoard_FreeAllStamps(field.get());
    FootprintBoard_Free3D(&scene);
    Archive_Close(archive);
}

TEST_F(FootprintSceneTest, WithoutTheArchiveNothingIsDrawn)
{
    FootprintScene scene;
    ASSERT_EQ(FootprintBoard_New3D(&scene, kHeap), 1u);
    FootprintBoard_LoadBoardModel(&scene, nullptr, 0, kHeap);
    EXPECT_EQ(scene.boardModel.file, nullptr);
    PlaceAndShow(2);
    FootprintBoard_Draw3D(&scene, field.get(), camera);
    EXPECT_EQ(scene.stampsDrawn, 0u);
    FootprintBoard_Free3D(&scene);
    // Measured after the first free, so only the second one could change it.
    const u32 before = Heap_GetFreeSize(kHeap);
    FootprintBoard_Free3D(&scene); // a second free frees nothing twice
    EXPECT_EQ(Heap_GetFreeSize(kHeap), before);
}

} // namespace
