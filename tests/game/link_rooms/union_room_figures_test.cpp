// The union room figures' effects and acquaintances on real map objects
// and the map's effect pool: the balloon and the two mark variants, an
// effect that its pool or slot no longer holds, and the met-players list.
#include "game/link_rooms/union_room_figures.h"

#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/system/save/save_data.h"
#include "support/effect_field.h"
#include "support/met_players_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class UnionRoomFiguresTest : public testing::Test {
protected:
    void SetUp() override
    {
        world.Open();
        object = world.Add(5, 6);
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override { world.Close(); }

    s32 Active() const { return ObjectPool_GetActiveCount(world.Effects()->pool); }

    const UnionVisitorMapOps *ops = UnionRoomFigures_GetMapOps();
    test::TempDir dir;
    test::EffectField world;
    MapObject *object = nullptr;
};

// Kind 0 is the balloon (effect 22 over the figure), 1 and 2 the mark's
// shadow models; anything else makes nothing.
TEST_F(UnionRoomFiguresTest, TheBalloonAndBothMarkVariantsAreEffectsOfTheFigure)
{
    const struct {
        u32 kind;
        bool made;
        bool balloon;
    } kCases[] = { { 0, true, true }, { 1, true, false }, { 2, true, false }, { 3, false, false } };
    for (const auto &c : kCases) {
        FieldEffect_ResetAll();
        const s32 before = Active();
        void *effect = ops->addEffect(&world.field, object, c.kind);
        ASSERT_EQ(effect != nullptr, c.made) << "kind " << c.kind;
        EXPECT_EQ(Active(), before + (c.made ? 1 : 0)) << "kind " << c.kind;
        const bool logged = FieldEffect_GetLogCount() == 1 && FieldEffect_GetLogEntry(0)->kind == FIELD_EFFECT_OBJECT_MARK
            && FieldEffect_GetLogEntry(0)->object == object;
        EXPECT_EQ(logged, c.balloon) << "kind " << c.kind;
        world.Frames(3);
        EXPECT_EQ(Active(), before + (c.made ? 1 : 0)) << "kind " << c.kind << " stays while its figure does";
        ops->removeEffect(effect);
        ops->removeEffect(effect); // twice is harmless
        EXPECT_EQ(Active(), before) << "kind " << c.kind;
    }
    EXPECT_EQ(ops->addEffect(&world.field, nullptr, 0), nullptr);
    EXPECT_EQ(ops->addEffect(nullptr, object, 0), nullptr);
    ops->removeEffect(nullptr);
}

// An effect that ended by itself leaves its slot to the next add, and a
// map change frees the whole pool while the room's entries keep their
// effects: removing such an effect leaves the new pool's objects alone
// (under ASan a read of the freed pool would fail the run).
TEST_F(UnionRoomFiguresTest, AnEffectItsSlotOrPoolNoLongerHoldsIsNotRemovedTwice)
{
    MapObject *other = world.Add(7, 6);
    ASSERT_NE(other, nullptr);
    void *mark = ops->addEffect(&world.field, object, 1);
    ASSERT_NE(mark, nullptr);
    // The mark ends with its figure; its slot goes to the next effect.
    MapObject_Delete(object);
    world.Frame();
    const s32 alone = Active();
    PoolObject *shadow = FieldEffect_AddShadowModel(other, 0);
    ASSERT_NE(shadow, nullptr);
    ops->removeEffect(mark);
    EXPECT_TRUE(ObjectPool_IsObjectActive(shadow));
    EXPECT_EQ(Active(), alone + 1);

    void *balloon = ops->addEffect(&world.field, other, 0);
    ASSERT_NE(balloon, nullptr);
    FieldSystem_FreeFieldEffects(&world.field);
    world.MakeEffects();
    PoolObject *fresh = FieldEffect_AddShadowModel(other, 0);
    ASSERT_NE(fresh, nullptr);
    const s32 rebuilt = Active();
    ops->removeEffect(balloon);
    EXPECT_TRUE(ObjectPool_IsObjectActive(fresh));
    EXPECT_EQ(Active(), rebuilt);
    // The handle is free again: a new effect can be made and removed.
    void *again = ops->addEffect(&world.field, other, 2);
    ASSERT_NE(again, nullptr);
    ops->removeEffect(again);
    EXPECT_EQ(Active(), rebuilt);
}

// Adds stop at the pool's room or at a balloon and a mark for every entry,
// whichever comes first, without an effect left untracked; removing them
// all gives the pool back.
TEST_F(UnionRoomFiguresTest, AddsStopWhenThePoolOrTheHandlesRunOut)
{
    const s32 before = Active();
    const size_t room = static_cast<size_t>(world.Effects()->pool->capacity - before);
    std::vector<void *> made;
    for (u32 n = 0; n < 2 * UNION_VISITOR_ENTRIES + 1; n++) {
        if (void *effect = ops->addEffect(&world.field, object, 1 + n % 2)) {
            made.push_back(effect);
        }
    }
    EXPECT_EQ(made.size(), std::min<size_t>(2 * UNION_VISITOR_ENTRIES, room));
    EXPECT_EQ(Active(), before + static_cast<s32>(made.size()));
    for (void *effect : made) {
        ops->removeEffect(effect);
    }
    EXPECT_EQ(Active(), before);
    void *balloon = ops->addEffect(&world.field, object, 0);
    EXPECT_NE(balloon, nullptr);
    ops->removeEffect(balloon);
}

// The save's met-players list decides a figure's mark: 1 met, k + 2 known
// through record k, 0 a first meeting (and without a save).
TEST_F(UnionRoomFiguresTest, AcquaintancesComeFromTheSavesMetPlayersList)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    test::WriteMetPlayers(static_cast<u8 *>(SaveData_GetBlock(save, 9)),
        { test::MetPlayerRecord(0x1001, { 0x121 }, 0, { 0x2001 }),
            test::MetPlayerRecord(0x1002, { 0x122 }, 1, { 0x2002 }) });
    EXPECT_EQ(ops->acquaintanceOf(&world.field, 0x1001), 0u) << "no save";
    world.field.saveData = save;
    const struct {
        u32 id;
        u32 acquaintance;
    } kCases[] = { { 0x1001, 1 }, { 0x1002, 1 }, { 0x2001, 2 }, { 0x2002, 3 }, { 0x3000, 0 }, { 0, 0 } };
    for (const auto &c : kCases) {
        EXPECT_EQ(ops->acquaintanceOf(&world.field, c.id), c.acquaintance) << std::hex << c.id;
    }
    EXPECT_EQ(ops->acquaintanceOf(nullptr, 0x1001), 0u);
    world.field.saveData = nullptr;
}

} // namespace
