#include "game/graphics/scene3d/model3d.h"
#include "game/field/map/field_texture_anim.h"

#include "game/field/process/field_map.h"
#include "game/graphics/scene3d/tex_pattern.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/model_file_fixture.h"
#include "support/temp_dir.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr u32 kFormat16Color = 3;

// A 16-colour 8 x 8 texture filled with one byte.
test::TextureSpec Texture(const std::string &name, u8 fill)
{
    return { name, kFormat16Color << 26, 8, 8, std::vector<u8>(32, fill), {} };
}

std::vector<u8> Entry(const std::string &name, const std::vector<std::pair<u8, u8>> &pairs)
{
    std::vector<u8> bytes(52, 0);
    std::memcpy(bytes.data(), name.data(), std::min<size_t>(name.size(), 16));
    for (size_t i = 0; i < pairs.size() && i < 18; ++i) {
        bytes[16 + 2 * i] = pairs[i].first;
        bytes[17 + 2 * i] = pairs[i].second;
    }
    return bytes;
}

std::vector<u8> Index(u32 count, const std::vector<std::vector<u8>> &entries)
{
    std::vector<u8> bytes(4, 0);
    std::memcpy(bytes.data(), &count, 4);
    for (const auto &e : entries) {
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

// Images 0, 1, 2 of 32 bytes of 0xA0, 0xA1, 0xA2.
std::vector<u8> Images()
{
    test::TextureBlockSpec spec;
    spec.textures = { Texture("i0", 0xA0), Texture("i1", 0xA1), Texture("i2", 0xA2) };
    return test::BuildTextureFile(spec).bytes;
}

class FieldTextureAnimTest : public testing::Test {
protected:
    test::TempDir dir;
    test::ModelFileImage set;
    TextureBlock *textureSet = nullptr;
    u32 blocks = 0;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
        VramTransfer_Init(64, HEAP_ID_APPLICATION);
        test::TextureBlockSpec spec;
        spec.textures = { Texture("water", 0x11), Texture("flower", 0x22) };
        set = test::BuildTextureFile(spec);
        textureSet = reinterpret_cast<TextureBlock *>(set.bytes.data() + set.textureBlock);
        textureSet->texKey = TexVramKey_Make(0x4000, 0x1000, 0);
        blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }

    void TearDown() override { VramTransfer_Free(); }

    void Write(const std::vector<u8> &index, u32 imageMembers)
    {
        std::vector<std::vector<u8>> members = { index };
        for (u32 i = 0; i < imageMembers; ++i) {
            members.push_back(Images());
        }
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_TEXTURE_ANIMATIONS), test::BuildArchive(members));
    }
};

TEST_F(FieldTextureAnimTest, PairsHoldThenQueueTheNextImage)
{
    // water: image 0 for 2 frames, image 2 for 0 frames, then back; a
    // texture the set lacks; flower: one image, re-sent when its hold runs out.
    Write(Index(3, { Entry("water", { { 0, 2 }, { 2, 0 }, { 255, 0 } }), Entry("absent", { { 0, 0 } }),
              Entry("flower", { { 1, 1 }, { 255, 0 } }) }),
        3);
    FieldTextureAnim *context = FieldTextureAnim_New();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(FieldTextureAnim_Load(context, textureSet), 2u);
    const u32 water = TextureBlock_GetTexVramAddressByName(textureSet, "water");
    const u32 flower = TextureBlock_GetTexVramAddressByName(textureSet, "flower");
    EXPECT_EQ(context->slots[0].vramAddress, water);
    EXPECT_EQ(context->slots[1].vramAddress, flower);
    EXPECT_EQ(context->slots[0].size, 32u);

    // Frame by frame: what each update queues.
    std::vector<u32> queued;
    for (int frame = 0; frame < 6; ++frame) {
        const u32 before = VramTransfer_GetUsedCount();
        FieldTextureAnim_Update(context);
        queued.push_back(VramTransfer_GetUsedCount() - before);
        VramTransfer_RunAll();
    }
    // water sends image 2 on frame 2, image 0 on frame 3; flower on frames 1, 3, 5.
    EXPECT_EQ(queued, (std::vector<u32> { 0, 1, 1, 2, 0, 1 }));
    EXPECT_EQ(context->slots[0].pair, 0u);
    FieldTextureAnim_Free(context);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

TEST_F(FieldTextureAnimTest, SixteenSlotsAndHostileIndexes)
{
    // Seventeen entries for one texture: only sixteen run.
    std::vector<std::vector<u8>> many(17, Entry("water", { { 0, 0 }, { 1, 0 } }));
    Write(Index(17, many), 17);
    FieldTextureAnim *context = FieldTextureAnim_New();
    EXPECT_EQ(FieldTextureAnim_Load(context, textureSet), 16u);
    FieldTextureAnim_FreeAll(context);

    // A count past the member, a run without its end, an image past the file.
    std::vector<std::pair<u8, u8>> pairs;
    for (u8 i = 0; i < 18; ++i) {
        pairs.push_back({ static_cast<u8>(i % 2 == 0 ? 1 : 9), 0 });
    }
    Write(Index(1000, { Entry("water", pairs) }), 1);
    EXPECT_EQ(FieldTextureAnim_Load(context, textureSet), 1u);
    EXPECT_EQ(context->entryCount, 1u);
    for (int frame = 0; frame < 40; ++frame) {
        FieldTextureAnim_Update(context);
        EXPECT_LT(context->slots[0].pair, 18u);
        VramTransfer_RunAll();
    }
    FieldTextureAnim_FreeAll(context);

    // Missing image members and no texture set add nothing.
    Write(Index(1, { Entry("water", { { 0, 0 } }) }), 0);
    EXPECT_EQ(FieldTextureAnim_Load(context, textureSet), 0u);
    FieldTextureAnim_FreeAll(context);
    EXPECT_EQ(FieldTextureAnim_Load(context, nullptr), 0u);
    FieldTextureAnim_Free(context);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

// An image smaller than the texture it covers would be copied from past
// its bytes: it is not sent.
TEST_F(FieldTextureAnimTest, AnImageSmallerThanItsTextureIsNotSent)
{
    test::TextureBlockSpec small;
    small.textures = { { "i0", 2u << 26, 8, 8, std::vector<u8>(16, 0xB0), {} } }; // 4 colours: 16 bytes
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_TEXTURE_ANIMATIONS),
        test::BuildArchive({ Index(1, { Entry("water", { { 0, 0 } }) }), test::BuildTextureFile(small).bytes }));
    FieldTextureAnim *context = FieldTextureAnim_New();
    ASSERT_EQ(FieldTextureAnim_Load(context, textureSet), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        FieldTextureAnim_Update(context);
        EXPECT_EQ(VramTransfer_GetUsedCount(), 0u) << frame;
        VramTransfer_RunAll();
    }
    FieldTextureAnim_Free(context);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

// A damaged image member and one without images are each named on one
// line; the entry that has sound images still runs.
TEST_F(FieldTextureAnimTest, RefusedImageMembersAreNamedAndTheOthersRun)
{
    std::vector<u8> damaged = Images();
    test::WriteU32(damaged, 16, 0x7FFFFF); // its block past the member
    test::ModelSpec bare;
    bare.nodes = { { "a" } };
    const std::vector<u8> index = Index(3,
        { Entry("water", { { 0, 0 }, { 1, 0 } }), Entry("flower", { { 0, 0 } }), Entry("water", { { 2, 0 } }) });
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_TEXTURE_ANIMATIONS),
        test::BuildArchive({ index, damaged, test::BuildModelFile({ bare }, nullptr).bytes, Images() }));
    FieldTextureAnim *context = FieldTextureAnim_New();
    // A tree of its own: its refused members are told afresh.
    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    EXPECT_EQ(FieldTextureAnim_Load(context, textureSet), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        test::RefusedMemberLine(ARCHIVE_ID_TEXTURE_ANIMATIONS, 1, "the texture stays still")
            + test::RefusedMemberLine(ARCHIVE_ID_TEXTURE_ANIMATIONS, 2, "the texture stays still"));
    for (int frame = 0; frame < 3; ++frame) {
        FieldTextureAnim_Update(context);
        VramTransfer_RunAll();
    }
    FieldTextureAnim_FreeAll(context);
    FieldTextureAnim_Free(context);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

} // namespace
