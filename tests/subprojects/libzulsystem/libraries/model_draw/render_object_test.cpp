/*
 * Builds small animation objects by hand, adds them to and removes them from a render object, and
 * after each step compares the list order and the hint word with the expected ones. Each hint bit
 * stands for one map entry that some listed object has. Removing an object only marks the hints
 * stale, so an update must run before they match the list again. A second test covers the flag
 * calls and the callback fields.
 */
#include "model_draw/model_draw.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const AnimHeader kJoint = { 'J', 0, { 'A', 'C' }, 1 };
const AnimHeader kMaterial = { 'M', 0, { 'A', 'M' }, 1 };

// The object points into this struct's own map, so an Anim must stay where it was built and
// outlive any list that holds it; a copy would still point at the first one's map.
struct Anim {
    AnimObject object {};
    u16 map[4] = {};

    Anim(const AnimHeader *header, u8 priority, std::vector<u32> entries)
    {
        object.animation = header;
        object.priority = priority;
        object.map = map;
        object.mapCount = 4;
        for (u32 i : entries) {
            map[i] = ANIM_MAP_EXISTS;
        }
    }
};

std::vector<u8> Priorities(const AnimObject *list)
{
    std::vector<u8> priorities;
    for (; list != nullptr; list = list->next) {
        priorities.push_back(list->priority);
    }
    return priorities;
}

TEST(RenderObject, AnimationsGoInByPriorityAndTheirEntriesIntoTheHints)
{
    RenderObject ro;
    RenderObject_Init(&ro, nullptr);
    EXPECT_EQ(ro.jointBlend, AnimBlend_Joint);
    Anim five(&kJoint, 5, { 0 });
    Anim three(&kJoint, 3, { 2 });
    Anim one(&kJoint, 1, {});
    RenderObject_AddAnimObject(&ro, &five.object);
    RenderObject_AddAnimObject(&ro, &three.object);
    EXPECT_EQ(Priorities(ro.jointAnims), (std::vector<u8> { 3, 5 }));
    RenderObject_AddAnimObject(&ro, &one.object);
    EXPECT_EQ(Priorities(ro.jointAnims), (std::vector<u8> { 3, 1, 5 })) << "the head is not compared";
    // Entry 0 of five and entry 2 of three set bits 0 and 2; one has no entries and adds nothing.
    EXPECT_EQ(ro.jointAnimHint, 0b101u);
    EXPECT_EQ(ro.materialAnims, nullptr);

    Anim m(&kMaterial, 9, { 1, 3 });
    RenderObject_AddAnimObject(&ro, &m.object);
    EXPECT_EQ(ro.materialAnimHint, 0b1010u);

    // A removal leaves the hints until the next draw rebuilds them.
    RenderObject_RemoveAnimObject(&ro, &five.object);
    EXPECT_EQ(Priorities(ro.jointAnims), (std::vector<u8> { 3, 1 }));
    EXPECT_EQ(five.object.next, nullptr);
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_HINTS_STALE), 1);
    EXPECT_EQ(ro.jointAnimHint, 0b101u);
    RenderObject_UpdateHints(&ro);
    // Only three still has an entry, number 2, so bit 0 drops out.
    EXPECT_EQ(ro.jointAnimHint, 0b100u);
    EXPECT_EQ(ro.materialAnimHint, 0b1010u);
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_HINTS_STALE), 0);
    RenderObject_RemoveAnimObject(&ro, &five.object);  // no longer held
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_HINTS_STALE), 0);

    // An object with a chain behind it goes in with the chain.
    RenderObject other;
    RenderObject_Init(&other, nullptr);
    Anim a(&kJoint, 7, {});
    Anim b(&kJoint, 2, { 3 });
    Anim c(&kJoint, 4, { 1 });
    RenderObject_AddAnimObject(&other, &a.object);
    b.object.next = &c.object;
    RenderObject_AddAnimObject(&other, &b.object);
    EXPECT_EQ(Priorities(other.jointAnims), (std::vector<u8> { 2, 4, 7 }));
    // Entry 3 comes from b and entry 1 from the chained c, so both objects of the chain were
    // counted.
    EXPECT_EQ(other.jointAnimHint, 0b1010u);
}

TEST(RenderObject, FlagsAndCallbacks)
{
    RenderObject ro;
    RenderObject_Init(&ro, nullptr);
    RenderObject_SetFlag(&ro, RENDER_OBJECT_RECORD | RENDER_OBJECT_SKIP_MATRICES);
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_RECORD | RENDER_OBJECT_SKIP_MATRICES), 1);
    // The answer is 1 only if all the asked bits are set; here just one of the two is.
    EXPECT_EQ(RenderObject_TestFlags(&ro, RENDER_OBJECT_RECORD | RENDER_OBJECT_NO_GEOMETRY), 0);
    RenderObject_ClearFlag(&ro, RENDER_OBJECT_RECORD);
    EXPECT_EQ(ro.flags, RENDER_OBJECT_SKIP_MATRICES);
    auto callback = [](RenderState *) {};
    RenderObject_SetCallback(&ro, callback, nullptr, 5, RENDER_CALLBACK_B);
    EXPECT_EQ(ro.callbackCommand, 5);
    EXPECT_EQ(ro.callbackTiming, RENDER_CALLBACK_B);
    RenderObject_ResetCallback(&ro);
    EXPECT_EQ(ro.callback, nullptr);
}

} // namespace
