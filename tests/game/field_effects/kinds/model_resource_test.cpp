#include "game/field_effects/kinds/model_resource.h"

#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

void PutU16(Bytes &bytes, u32 at, u32 value)
{
    bytes[at] = static_cast<u8>(value);
    bytes[at + 1] = static_cast<u8>(value >> 8);
}

void PutU32(Bytes &bytes, u32 at, u32 value)
{
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

u32 GetU16(const Bytes &bytes, u32 at)
{
    return bytes[at] | bytes[at + 1] << 8;
}

// Two models, so that index 1 reaches past the first entry.
test::ModelFileImage TwoModels()
{
    test::ModelSpec a;
    a.name = "a";
    a.nodes = { { "root" } };
    test::ModelSpec b = a;
    b.name = "b";
    return test::BuildModelFile({ a, b }, nullptr);
}

TEST(ModelResourceLookup, TheDictionaryLookupStaysInsideTheFile)
{
    const test::ModelFileImage image = TwoModels();
    const u32 dict = image.modelSet + 8;
    const u32 table = dict + GetU16(image.bytes, dict + 6);
    struct Case {
        const char *name;
        std::function<void(Bytes &, u32 &)> breakIt;
        u32 index;
        bool found;
    };
    const u32 size = static_cast<u32>(image.bytes.size());
    const Case cases[] = {
        { "model 0", [](Bytes &, u32 &) {}, 0, true },
        { "model 1", [](Bytes &, u32 &) {}, 1, true },
        { "index at the count", [](Bytes &, u32 &) {}, 2, false },
        { "count past the table", [&](Bytes &b, u32 &) { b[dict + 1] = 200; }, 150, false },
        { "table offset past the file", [&](Bytes &b, u32 &) { PutU16(b, dict + 6, 0xFFF0); }, 0, false },
        { "entry size past the file", [&](Bytes &b, u32 &) { PutU16(b, table, 0xFFFF); }, 1, false },
        { "entry size below an offset", [&](Bytes &b, u32 &) { PutU16(b, table, 2); }, 1, false },
        { "model offset past the file", [&](Bytes &b, u32 &) { PutU32(b, table + 4, 0x7FFFFFF0); }, 0, false },
        { "model offset unaligned", [&](Bytes &b, u32 &) { PutU32(b, table + 4, GetU16(b, table + 4) + 2); }, 0,
            false },
        { "file cut inside the dictionary", [&](Bytes &, u32 &s) { s = dict + 4; }, 0, false },
        { "file cut inside the model", [&](Bytes &, u32 &s) { s = image.models[0] + 8; }, 0, false },
    };
    for (const Case &c : cases) {
        Bytes bytes = image.bytes;
        u32 length = size;
        c.breakIt(bytes, length);
        auto *set = reinterpret_cast<const ModelSet *>(bytes.data() + image.modelSet);
        Model *model = ModelResource_FindModel(bytes.data(), length, set, c.index);
        EXPECT_EQ(model != nullptr, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(reinterpret_cast<u8 *>(model) - bytes.data(), image.models[c.index]) << c.name;
        }
    }
    EXPECT_EQ(ModelResource_FindModel(image.bytes.data(), size, nullptr, 0), nullptr);
    EXPECT_EQ(ModelResource_FindModel(nullptr, size, nullptr, 0), nullptr);
}

class HostileArchive : public testing::Test {
protected:
    void TearDown() override { world.Close(); }

    test::TempDir dir;
    test::EffectField world;
};

u32 SetOffset(const Bytes &b)
{
    return b[16] | b[17] << 8 | b[18] << 16 | static_cast<u32>(b[19]) << 24;
}

Bytes Broken(Bytes b, const std::function<void(Bytes &)> &breakIt)
{
    breakIt(b);
    return b;
}

TEST_F(HostileArchive, BrokenMembersLeaveTheKindWithoutThatModelAndTheEffectDrawsNothing)
{
    const Bytes blob = test::ShadowBlobModel(6);
    const Bytes figure = test::ReflectionFigureModel();
    const auto table = [](const Bytes &b) { return SetOffset(b) + 8 + GetU16(b, SetOffset(b) + 8 + 6); };
    struct Case {
        const char *name;
        Bytes member17;
        Bytes member20;
        bool blobKept; // the break may leave a file that is still sound
    };
    const Case cases[] = {
        { "missing members", {}, {}, false },
        { "cut short", Bytes(blob.begin(), blob.begin() + blob.size() / 2), Bytes(figure.begin(), figure.end() - 16),
            false },
        { "dictionary count", Broken(blob, [](Bytes &b) { b[SetOffset(b) + 8 + 1] = 0xFF; }), Bytes(64, 0xFF),
            true },
        { "dictionary offsets", Broken(blob, [](Bytes &b) { PutU16(b, SetOffset(b) + 8 + 6, 0xFFF0); }),
            Broken(figure, [](Bytes &b) { PutU16(b, SetOffset(b) + 8 + 6, 0xFFF0); }), false },
        { "entry size and model offset", Broken(blob, [&](Bytes &b) { PutU32(b, table(b) + 4, 0x00FFFFF0); }),
            Broken(figure,
                [&](Bytes &b) {
                    PutU16(b, table(b), 0xFFFF);
                    PutU32(b, table(b) + 4, 0x00FFFFF0);
                }),
            false },
        { "texture data past the file", blob,
            Broken(figure,
                [](Bytes &b) {
                    const u32 texture = b[20] | b[21] << 8 | b[22] << 16 | static_cast<u32>(b[23]) << 24;
                    PutU32(b, texture + 20, 0x00FFFF00);
                    PutU32(b, texture + 56, 0x00FFFF00);
                }),
            true },
    };
    for (const Case &c : cases) {
        std::vector<Bytes> members = test::FieldEffectArchiveMembers();
        members[17] = c.member17;
        members[20] = c.member20;
        world.Open(members);
        FieldEffectManager *manager = world.Effects();
        ASSERT_NE(manager, nullptr) << c.name;
        const auto *shadow = static_cast<const ShadowResource *>(FieldEffectManager_GetKindResource(manager, 0));
        ASSERT_NE(shadow, nullptr) << c.name;
        if (!c.blobKept) {
            EXPECT_EQ(shadow->models[0].model, nullptr) << c.name;
        }
        EXPECT_NE(shadow->models[1].model, nullptr) << c.name;
        EXPECT_FALSE(KeyedBlockStore_Has(manager->resources->models, REFLECTION_MODEL_KEY)) << c.name;
        MapObject *person = world.Add(4, 4);
        test::EffectField::MarkDrawn(person);
        MapObject_SetStatus(person, MAP_OBJECT_REFLECTION_MADE);
        PoolObject *shade = FieldEffect_AddShadow(person);
        PoolObject *reflection = FieldEffect_AddReflection(person, 0);
        ASSERT_NE(shade, nullptr) << c.name;
        ASSERT_NE(reflection, nullptr) << c.name;
        for (int n = 0; n < 3; n++) {
            world.Frame();
            SysTask_RunList(SysTask_GetVBlankList());
            FieldEffectManager_Draw(manager);
        }
        EXPECT_EQ(ReflectionEffect_GetActor(reflection), nullptr) << c.name;
        world.Close();
    }
}

TEST_F(HostileArchive, AnimationsWithoutFramesOrPastTheirFileAndTablesPastTheirBlockLoadNothing)
{
    std::vector<Bytes> members = test::FieldEffectArchiveMembers();
    members[160] = test::EffectAnimation(0);
    Bytes cut = test::EffectAnimation(8);
    cut.resize(cut.size() - 8);
    members[161] = cut;
    members[170] = { 5, 0, 0, 0, 0, 0 }; // five entries in six bytes
    members[171] = {};
    world.Open(members);
    FieldEffectManager *manager = world.Effects();
    AnimResource anim {};
    struct Case {
        const char *name;
        u32 member;
        bool loads;
    };
    const Case cases[] = {
        { "frame count 0", 160, false },
        { "cut short", 161, false },
        { "sound", 162, true },
        { "missing", 230, false },
    };
    for (const Case &c : cases) {
        FieldEffectManager_LoadRenderAnim(manager, &anim, 0, c.member, 0);
        EXPECT_EQ(anim.animation != nullptr, c.loads) << c.name;
        EXPECT_EQ(anim.file != nullptr, c.loads) << c.name;
        test::AssertCounter asserts;
        EXPECT_EQ(AnimResource_GetFrameCount(&anim), 0) << c.name;
        if (c.loads) {
            EXPECT_EQ(anim.animation->frameCount, 8u) << c.name;
        } else {
            EXPECT_EQ(AnimResource_Step(&anim, 4096, 1), 0) << c.name;
        }
        AnimResource_Free(&anim);
    }
    test::AssertCounter asserts;
    EXPECT_EQ(FieldEffectManager_LoadTexAnim(manager, 23, 170), nullptr);
    EXPECT_EQ(FieldEffectManager_LoadTexAnim(manager, 24, 171), nullptr);
    EXPECT_NE(FieldEffectManager_LoadTexAnim(manager, 25, 172), nullptr);
    EXPECT_FALSE(KeyedBlockStore_Has(manager->resources->texAnims, 23));
    EXPECT_FALSE(KeyedBlockStore_Has(manager->resources->texAnims, 24));
    FieldEffectManager_FreeTexAnim(manager, 25);
}

TEST_F(HostileArchive, AnAnimationBindsToAModelAndABorrowedFileStaysWithItsHolder)
{
    world.Open();
    FieldEffectManager *manager = world.Effects();
    ModelResource model {};
    FieldEffectManager_LoadRenderModel(manager, &model, 0, 17, 0);
    ASSERT_NE(model.model, nullptr);
    EXPECT_EQ(model.texturesBound, 0u);
    AnimResource holder {};
    FieldEffectManager_LoadRenderAnim(manager, &holder, 0, 165, 0);
    ASSERT_NE(holder.file, nullptr);
    EXPECT_EQ(holder.flags & ANIM_RESOURCE_OWNS_FILE, ANIM_RESOURCE_OWNS_FILE);
    AnimResource borrowed {};
    FieldEffectManager_BindRenderAnim(manager, &borrowed, &model, &holder, 0);
    ASSERT_NE(borrowed.animObject, nullptr);
    EXPECT_EQ(borrowed.file, holder.file);
    EXPECT_EQ(AnimResource_GetFrameCount(&borrowed), 8 * 4096);
    const u32 bound = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    AnimResource_Free(&borrowed);
    // Only the object goes; the file stays with its holder.
    EXPECT_GT(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), bound);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
    EXPECT_EQ(borrowed.animObject, nullptr);
    EXPECT_NE(holder.file, nullptr);
    AnimResource_Free(&holder);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks - 1);
    // A model without textures takes no V-blank task; freeing a textured one
    // before the V-blank cancels its task.
    EXPECT_EQ(model.textureTask, nullptr);
    ModelResource_Free(&model);
    EXPECT_EQ(model.file, nullptr);
    ModelResource textured {};
    FieldEffectManager_LoadRenderModel(manager, &textured, 0, 20, 0);
    ASSERT_NE(textured.textureTask, nullptr);
    const u16 vblankTasks = SysTask_GetUsedCount(SysTask_GetVBlankList());
    ModelResource_Free(&textured);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), vblankTasks - 1);
}

} // namespace

namespace {

TEST_F(HostileArchive, AModelsTexturesArriveAtTheNextVBlank)
{
    world.Open();
    ModelResource model {};
    FieldEffectManager_LoadRenderModel(world.Effects(), &model, 0, REFLECTION_MODEL_MEMBER, 0);
    ASSERT_NE(model.model, nullptr);
    ASSERT_NE(model.textureBlock, nullptr);
    world.Frames(2);
    EXPECT_EQ(model.texturesBound, 0u);
    EXPECT_EQ(model.textureBlock->texKey, 0u);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(model.texturesBound, 1u);
    EXPECT_NE(model.textureBlock->texKey, 0u);
    EXPECT_EQ(model.textureTask, nullptr);
    ModelResource_Free(&model);
    EXPECT_EQ(model.file, nullptr);
}

TEST_F(HostileArchive, ATextureWithDataPastItsFileIsRefusedAndKeepsNothing)
{
    std::vector<Bytes> members = test::FieldEffectArchiveMembers();
    Bytes texture = members[0];
    const u32 block = texture[16] | texture[17] << 8 | texture[18] << 16 | static_cast<u32>(texture[19]) << 24;
    PutU32(texture, block + 20, 0x00FFFF00);
    members[0] = texture;
    members[1] = Bytes(texture.begin(), texture.begin() + 24);
    world.Open(members);
    FieldEffectManager *manager = world.Effects();
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    const u16 irqTasks = SysTask_GetUsedCount(SysTask_GetIrqList());
    test::AssertCounter asserts;
    EXPECT_EQ(FieldEffectManager_LoadTexture(manager, 0, 0, 1), 0);
    EXPECT_EQ(FieldEffectManager_LoadTexture(manager, 1, 1, 1), 0);
    EXPECT_EQ(FieldEffectManager_LoadTexture(manager, 2, 230, 1), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), free);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), irqTasks);
    EXPECT_EQ(FieldEffectManager_CreateActorResource(manager, 0, 0, 0, 0, 0, nullptr), nullptr);
}

} // namespace
