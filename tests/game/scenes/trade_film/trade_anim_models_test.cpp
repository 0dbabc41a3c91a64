// The trade film's model set: the camera it makes, models read from an
// archive member with their textures, the alpha written into the model's
// materials, and members that are missing or not model files.
#include "game/scenes/trade_film/trade_anim_models.h"

#include "game/graphics/scene3d/camera.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/model_file.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/model_file_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets a fresh three-slot model set on the scene heap, reading from an archive the
// fixture has just written, and drives it through loading, alpha, angles, scale and drawing. The
// teardown frees the set before it counts the heap's blocks, so every test, whatever it loads,
// also checks that nothing stays allocated and that no camera stays active.
constexpr u32 kArchive = 147;

class TradeModelSetTest : public testing::Test {
protected:
    test::TempDir dir_;
    TradeModelSet *set_ = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_SCENE_HEAP_ID, 0x20000));
        // Member 0 is a model file with three materials and member 1 is 64 bytes of filler; with
        // just two members, index 9 lies past the archive's end.
        test::WriteDataFile(Archive_GetPath(kArchive),
            test::BuildArchive({ test::ThreeMaterialFile().bytes, std::vector<u8>(64, 0x5A) }));
        set_ = TradeModelSet_New(3, 0, 10 * 4096, 0);
        ASSERT_NE(set_, nullptr);
    }

    void TearDown() override
    {
        TradeModelSet_Free(set_);
        EXPECT_EQ(Camera_GetActive(), nullptr);
        EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_SCENE_HEAP_ID), 0u) << "files, slots, camera and set freed";
        Heap_Destroy(TRADE_ANIM_SCENE_HEAP_ID);
    }

    // Keeps bits 16 to 20, the five-bit alpha field, so the answer is 0x1F0000 when the whole
    // field is masked in and 0 when none of it is.
    static u32 MaterialAlphaMask(const TradeModel *slot, u32 n)
    {
        return Model_GetMaterial(Model_GetMaterials(slot->model), n)->polygonAttrMask & (0x1Fu << 16);
    }
};

TEST_F(TradeModelSetTest, TheCameraLooksAtTheTargetFromItsDistance)
{
    EXPECT_EQ(Camera_GetActive(), set_->camera);
    const FixedVec3 position = TradeModelSet_GetCameraPosition(set_);
    // The target is (0, 10, 0) in units of 4096. The sum of the three offsets equals the straight
    // distance only when the camera lies along one axis from the target.
    const s64 far = std::llabs(position.x) + std::llabs(position.y - 10 * 4096) + std::llabs(position.z);
    EXPECT_EQ(far, 300 * 4096);
    EXPECT_EQ(Camera_GetFovY(set_->camera), 4004);
    EXPECT_EQ(Camera_GetDistance(set_->camera), 300 * 4096);
    for (u32 i = 0; i < set_->count; ++i) {
        const TradeModel &slot = set_->slots[i];
        EXPECT_EQ(slot.visible, 0);
        EXPECT_EQ(slot.scale.x, 4096);
        EXPECT_EQ(slot.scale.z, 4096);
        EXPECT_EQ(slot.angles[1], 0);
        EXPECT_EQ(slot.alpha, TRADE_MODEL_OPAQUE);
    }
}

TEST_F(TradeModelSetTest, AModelIsReadWithItsTexturesAndTakesItsAlpha)
{
    TradeModel *slot = TradeModelSet_LoadModel(set_, 1, kArchive, 0, 4096, -8192, 12, 1);
    ASSERT_EQ(slot, &set_->slots[1]);
    ASSERT_NE(slot->model, nullptr);
    ASSERT_NE(slot->textureBlock, nullptr);
    EXPECT_EQ(slot->position.y, -8192);
    EXPECT_EQ(slot->visible, 1);
    ASSERT_EQ(slot->model->materialCount, 3);
    struct Case {
        u32 alpha;
        u32 kept;
        u32 mask;
    };
    // The order matters: 12 clears the mask that 31 leaves set, and 99, held to 31, must set it
    // again in all three materials, so a mask that changes in one direction only fails.
    for (const Case &c : { Case { 31, 31, 0x1Fu << 16 }, Case { 12, 12, 0 }, Case { 99, 31, 0x1Fu << 16 }, Case { 0, 0, 0 } }) {
        TradeModel_SetAlpha(slot, c.alpha);
        EXPECT_EQ(slot->alpha, c.kept);
        for (u32 n = 0; n < 3; ++n) {
            EXPECT_EQ(MaterialAlphaMask(slot, n), c.mask) << "alpha " << c.alpha << " material " << n;
        }
    }
    // Three different angles, a quarter, a half and three quarters of a 16-bit turn, so that
    // swapped axes show.
    TradeModel_SetAngles(slot, 0x4000, 0x8000, 0xC000);
    u16 x = 0;
    u16 y = 0;
    u16 z = 0;
    TradeModel_GetAngles(slot, &x, &y, &z);
    EXPECT_EQ(x, 0x4000);
    EXPECT_EQ(y, 0x8000);
    EXPECT_EQ(z, 0xC000);
    TradeModel_SetScale(slot, 2048);
    EXPECT_EQ(slot->scale.y, 2048);
    TradeModelSet_Draw(set_);
}

TEST_F(TradeModelSetTest, MissingOrDamagedMembersGiveAnEmptySlot)
{
    struct Case {
        u32 archive;
        u32 member;
    };
    // Not a model file; beyond the archive.
    for (const Case &c : { Case { kArchive, 1 }, Case { kArchive, 9 } }) {
        SCOPED_TRACE(testing::Message() << c.archive << "/" << c.member);
        // A failed load still returns the slot, with its file and model null, and the calls below
        // must accept it in that state.
        TradeModel *slot = TradeModelSet_LoadModel(set_, 0, c.archive, c.member, 0, 0, 0, 1);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->file, nullptr);
        EXPECT_EQ(slot->model, nullptr);
        EXPECT_EQ(TradeModel_IsInView(slot), 0);
        TradeModel_SetAlpha(slot, 10);
        TradeModelSet_Draw(set_);
    }
    EXPECT_EQ(TradeModelSet_LoadModel(set_, 3, kArchive, 0, 0, 0, 0, 1), nullptr) << "past the set's slots";
}

} // namespace
