/*
 * Drives the object pool with probe objects whose callbacks append text to one shared call log, so
 * that a test can compare whole sequences of init, update, draw and delete. A Behaviour given as
 * the context tells a probe what to return and what to remove; its init copies that into the
 * object's work, where the later callbacks read it. Updates come from running the main task list,
 * draws from the pool's own draw pass, and the fixture's helpers empty the log before each of
 * these. Heap blocks, used tasks and assert counts are compared with known or earlier readings to
 * show that refused adds and frees leave nothing behind.
 */
#include "game/graphics/object_pool.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Namespace-level because the probe callbacks are plain functions that receive just the object and
// its work, not the fixture.
std::vector<std::string> sCalls;

// What an object does, given as its context and copied into its work.
struct Behaviour {
    // Ends each log entry, as in "update a". Just the pointer is copied, so the text must outlive
    // the object; the tests use literals.
    const char *name = "";
    // 0 makes the probe's init report failure, which the pool answers by refusing the add.
    int initResult = 1;
    bool removeInUpdate = false;
    bool removeInDraw = false;
    bool removeInDelete = false;
    // A pointer to a pointer, because the victim may be added after this behaviour was copied into
    // its object. The update reads the variable when it runs.
    PoolObject **victim = nullptr; // removed by this object's update
};

// ProbeInit does not set updates, so the test that expects 1 after one run depends on work that
// arrives zeroed.
struct ProbeWork {
    Behaviour behaviour;
    u32 updates;
};

// Reads the context through the object, so the pool has to store it before it calls init. A null
// context gives the default behaviour: an empty name and success. After the copy, changes to the
// test's own Behaviour no longer reach the object.
int ProbeInit(PoolObject *object, void *work)
{
    auto *probe = static_cast<ProbeWork *>(work);
    auto *behaviour = static_cast<Behaviour *>(ObjectPool_GetObjectContext(object));
    probe->behaviour = behaviour != nullptr ? *behaviour : Behaviour {};
    sCalls.push_back(std::string("init ") + probe->behaviour.name);
    return probe->behaviour.initResult;
}

// The entry is logged before the nested removal, so a delete that ran twice would show as two
// entries.
void ProbeDelete(PoolObject *object, void *work)
{
    auto *probe = static_cast<ProbeWork *>(work);
    sCalls.push_back(std::string("delete ") + probe->behaviour.name);
    if (probe->behaviour.removeInDelete) {
        ObjectPool_RemoveObject(object);
    }
}

void ProbeUpdate(PoolObject *object, void *work)
{
    auto *probe = static_cast<ProbeWork *>(work);
    probe->updates++;
    sCalls.push_back(std::string("update ") + probe->behaviour.name);
    // Two null checks: the first is for probes without a victim, the second for a victim that is
    // not set or that the test has cleared.
    if (probe->behaviour.victim != nullptr && *probe->behaviour.victim != nullptr) {
        ObjectPool_RemoveObject(*probe->behaviour.victim);
    }
    // Removing itself comes last, since work is not touched after the slot has been given up.
    if (probe->behaviour.removeInUpdate) {
        ObjectPool_RemoveObject(object);
    }
}

// Logging first puts "draw fader" ahead of the "delete fader" that the removal causes.
void ProbeDraw(PoolObject *object, void *work)
{
    auto *probe = static_cast<ProbeWork *>(work);
    sCalls.push_back(std::string("draw ") + probe->behaviour.name);
    if (probe->behaviour.removeInDraw) {
        ObjectPool_RemoveObject(object);
    }
}

constexpr ObjectPoolTemplate kProbe = ObjectPool_MakeTemplate<ProbeWork>(ProbeInit, ProbeDelete, ProbeUpdate, ProbeDraw);

// Exactly the limit, and one byte more below: the pair pins the boundary itself.
struct WideWork {
    u8 bytes[POOL_OBJECT_WORK_SIZE];
};
struct OversizedWork {
    u8 bytes[POOL_OBJECT_WORK_SIZE + 1];
};

// The requires expression turns a rejected call into false instead of a compile error. That works
// while the size limit is a constraint on the declaration; a static_assert inside the function
// body would not make this false. The null arguments are never evaluated.
template <typename Work>
concept FitsPoolObject = requires { ObjectPool_MakeTemplate<Work>(nullptr, nullptr, nullptr, nullptr); };

// A work area larger than the slot's does not compile.
static_assert(FitsPoolObject<WideWork>);
static_assert(!FitsPoolObject<OversizedWork>);
static_assert(kProbe.workSize == static_cast<s32>(sizeof(ProbeWork)));

class ObjectPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        sCalls.clear();
        // Read last, so that blocks taken by the resets would count as part of the baseline.
        blocksBefore_ = Heap_GetBlockCount(kHeap);
    }

    // Emptying the log first drops the init entries of earlier adds, so the result holds just what
    // this frame called.
    std::vector<std::string> RunFrame()
    {
        sCalls.clear();
        SysTask_RunList(SysTask_GetMainList());
        return Take();
    }

    std::vector<std::string> Draw(ObjectPool *pool)
    {
        sCalls.clear();
        ObjectPool_DrawAll(pool);
        return Take();
    }

    // The swap leaves the log empty, so the next Take returns just what was called in between.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(sCalls);
        return calls;
    }

    static u16 TasksInUse() { return SysTask_GetUsedCount(SysTask_GetMainList()); }

    test::AssertCounter asserts_;
    u32 blocksBefore_ = 0;
};

using Calls = std::vector<std::string>;

// An add can be refused before init, which leaves calls empty, or by init itself, which leaves one
// "init" entry. A full pool and a failed init are ordinary outcomes with 0 asserts; a bad work
// size raises 1.
struct RefusedAddCase {
    const char *name;
    s32 capacity;
    s32 filled;          // objects added first
    Behaviour behaviour; // of the refused add
    s32 workSize;        // of the refused add's template
    Calls calls;         // made by the refused add
    int asserts;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedAddCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const RefusedAddCase &c, std::ostream *os)
{
    *os << c.name;
}

class ObjectPoolRefusedAddTest : public ObjectPoolTest, public testing::WithParamInterface<RefusedAddCase> { };

TEST_P(ObjectPoolRefusedAddTest, GivesNullAndChangesNothing)
{
    const RefusedAddCase &c = GetParam();
    ObjectPool *pool = ObjectPool_New(kHeap, c.capacity);
    ASSERT_NE(pool, nullptr);
    Behaviour filler { "filler" };
    for (s32 n = 0; n < c.filled; n++) {
        // The loop index is the parameter, so the fillers differ from each other in the snapshot.
        ASSERT_NE(ObjectPool_AddObject(pool, &kProbe, nullptr, n, &filler, 1), nullptr);
    }
    // A byte copy of the whole slot array, taken after the fillers and before the refused add.
    std::vector<u8> slotsBefore(reinterpret_cast<u8 *>(pool->slots),
        reinterpret_cast<u8 *>(pool->slots + pool->capacity));
    u16 tasksBefore = TasksInUse();
    sCalls.clear();
    // Counting starts here, so the expected number belongs to the refused add alone.
    asserts_.reset();

    // kProbe is constant and shared, so the work size is changed in a copy.
    ObjectPoolTemplate tmpl = kProbe;
    tmpl.workSize = c.workSize;
    Behaviour behaviour = c.behaviour;
    FixedVec3 position { 1, 2, 3 };
    // Parameter 7 differs from the fillers' 0 to 2, so a value left behind in a slot would show
    // below.
    EXPECT_EQ(ObjectPool_AddObject(pool, &tmpl, &position, 7, &behaviour, 1), nullptr);

    EXPECT_EQ(Take(), c.calls);
    EXPECT_EQ(asserts_.count(), c.asserts);
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), c.filled);
    EXPECT_EQ(TasksInUse(), tasksBefore);
    // A failed init's slot is reset, which also installs the default
    // callbacks: compare the flags of every slot and the rest where unused.
    for (s32 n = 0; n < pool->capacity; n++) {
        const auto *before = reinterpret_cast<const PoolObject *>(slotsBefore.data()) + n;
        EXPECT_EQ(pool->slots[n].flags, before->flags) << "slot " << n;
        EXPECT_EQ(pool->slots[n].parameter, before->parameter) << "slot " << n;
        EXPECT_EQ(pool->slots[n].task, before->task) << "slot " << n;
        EXPECT_EQ(pool->slots[n].pool, before->pool) << "slot " << n;
    }
    // The refused object never updates.
    Calls frame = RunFrame();
    // One entry per filler: three for FullPool, and an empty frame for NegativeWork, which adds
    // none.
    EXPECT_EQ(frame, Calls(c.filled, "update filler"));
    ObjectPool_Free(pool);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocksBefore_);
}

// OversizedWork is one byte past the limit and NegativeWork one below zero. The case names become
// part of the test names, so they are made of letters alone.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectPoolRefusedAddTest,
    testing::Values(RefusedAddCase { "FullPool", 3, 3, { "late" }, kProbe.workSize, {}, 0 },
        RefusedAddCase { "FullPoolOfOne", 1, 1, { "late" }, kProbe.workSize, {}, 0 },
        RefusedAddCase { "FailedInit", 3, 1, { "failing", 0 }, kProbe.workSize, { "init failing" }, 0 },
        RefusedAddCase { "OversizedWork", 3, 1, { "big" }, static_cast<s32>(POOL_OBJECT_WORK_SIZE) + 1, {}, 1 },
        RefusedAddCase { "NegativeWork", 3, 0, { "negative" }, -1, {}, 1 }),
    [](const testing::TestParamInfo<RefusedAddCase> &info) { return std::string(info.param.name); });

TEST_F(ObjectPoolTest, AnAddStoresItsArgumentsAndANullPositionIsTheOrigin)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 4);
    ASSERT_NE(pool, nullptr);
    Behaviour a { "a" };
    FixedVec3 where { 0x1000, -0x2000, 0x3000 };
    // Negative values for the parameter and for y show that the sign survives storing and reading
    // back.
    PoolObject *first = ObjectPool_AddObject(pool, &kProbe, &where, -5, &a, 3);
    PoolObject *second = ObjectPool_AddObject(pool, &kProbe, nullptr, 9, &a, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, &pool->slots[0]);
    EXPECT_EQ(second, &pool->slots[1]);
    EXPECT_EQ(first->flags, POOL_OBJECT_ACTIVE | POOL_OBJECT_READY);
    EXPECT_EQ(ObjectPool_GetObjectParameter(first), -5);
    EXPECT_EQ(ObjectPool_GetObjectContext(first), &a);
    EXPECT_EQ(ObjectPool_GetObjectUserWord(first), 0u);
    FixedVec3 out {};
    ObjectPool_GetObjectPosition(first, &out);
    EXPECT_EQ(out.x, 0x1000);
    EXPECT_EQ(out.y, -0x2000);
    EXPECT_EQ(out.z, 0x3000);
    ObjectPool_GetObjectPosition(second, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);

    ObjectPool_SetObjectUserWord(second, 0xCAFE);
    FixedVec3 moved { 4, 5, 6 };
    ObjectPool_SetObjectPosition(second, &moved);
    ObjectPool_GetObjectPosition(second, &out);
    EXPECT_EQ(ObjectPool_GetObjectUserWord(second), 0xCAFEu);
    EXPECT_EQ(out.z, 6);
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), 2);

    auto *work = static_cast<ProbeWork *>(ObjectPool_GetObjectWork(first));
    // No frame has run, so the count of 1 comes from this direct call and shows that adding does
    // not update.
    ObjectPool_RunObjectUpdate(first);
    EXPECT_EQ(work->updates, 1u);
    ObjectPool_Free(pool);
}

TEST_F(ObjectPoolTest, RemovingTwiceIsHarmlessAndTheFreedSlotIsReusedFirst)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 4);
    ASSERT_NE(pool, nullptr);
    Behaviour a { "a" }, b { "b" }, c { "c" }, d { "d" };
    PoolObject *objects[3];
    objects[0] = ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &a, 1);
    objects[1] = ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &b, 1);
    objects[2] = ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &c, 1);
    u16 tasks = TasksInUse();
    sCalls.clear();

    ObjectPool_RemoveObject(objects[1]);
    // The second removal finds the slot inactive: no second delete, no assert and no further task
    // given back.
    ObjectPool_RemoveObject(objects[1]);
    EXPECT_EQ(Take(), Calls({ "delete b" }));
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), 2);
    EXPECT_EQ(TasksInUse(), tasks - 1);
    EXPECT_EQ(ObjectPool_IsObjectActive(objects[1]), 0);
    EXPECT_EQ(asserts_.count(), 0);

    ObjectPool_RemoveObject(nullptr);
    EXPECT_EQ(asserts_.count(), 1);

    // Slot 3 has never been used, yet the add takes the freed slot 1, the lowest free one.
    PoolObject *reused = ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &d, 1);
    EXPECT_EQ(reused, objects[1]);
    EXPECT_EQ(ObjectPool_IsObjectActive(objects[1]), 1);
    // Priorities are equal, so updates follow the order of adding: d comes last although it sits
    // in slot 1, between a and c.
    EXPECT_EQ(RunFrame(), Calls({ "update a", "update c", "update d" }));
    ObjectPool_Free(pool);
}

TEST_F(ObjectPoolTest, UpdatesRunByPriorityAndDrawsBySlot)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 4);
    ASSERT_NE(pool, nullptr);
    Behaviour a { "a" }, b { "b" }, c { "c" }, d { "d" };
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &a, 20);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &b, 5);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &c, 20);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &d, 10);
    // Lower priorities run first: 5, 10, then the two 20s in the order they were added.
    EXPECT_EQ(RunFrame(), Calls({ "update b", "update d", "update a", "update c" }));
    EXPECT_EQ(Draw(pool), Calls({ "draw a", "draw b", "draw c", "draw d" }));
    // The draw pass does not need an update in the same frame.
    EXPECT_EQ(Draw(pool), Calls({ "draw a", "draw b", "draw c", "draw d" }));
    ObjectPool_Free(pool);
}

TEST_F(ObjectPoolTest, ObjectsMayRemoveThemselvesOrOthersInsideUpdateAndDraw)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 5);
    ASSERT_NE(pool, nullptr);
    PoolObject *victim = nullptr;
    Behaviour quitter { "quitter" };
    quitter.removeInUpdate = true;
    Behaviour killer { "killer" };
    killer.victim = &victim;
    Behaviour fader { "fader" };
    fader.removeInDraw = true;
    Behaviour target { "target" };
    Behaviour stayer { "stayer" };
    // Priorities 1 to 5 make the update order equal the slot order, so one list of names fits both
    // passes.
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &quitter, 1);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &killer, 2);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &fader, 3);
    victim = ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &target, 4);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &stayer, 5);

    // The target is removed by the killer before its own turn comes.
    EXPECT_EQ(RunFrame(),
        Calls({ "update quitter", "delete quitter", "update killer", "delete target", "update fader",
            "update stayer" }));
    // Without this the killer would ask for the removal of the same slot again in the second
    // frame.
    victim = nullptr;
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), 3);
    // The fader's slot empties in the middle of the pass, and the stayer behind it is still drawn.
    EXPECT_EQ(Draw(pool), Calls({ "draw killer", "draw fader", "delete fader", "draw stayer" }));
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), 2);
    EXPECT_EQ(RunFrame(), Calls({ "update killer", "update stayer" }));
    // One task for each of the two objects left, the killer and the stayer.
    EXPECT_EQ(TasksInUse(), 2);
    ObjectPool_Free(pool);
    EXPECT_EQ(TasksInUse(), 0);
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(ObjectPoolTest, FreeEndsEveryObjectInSlotOrderAndReturnsItsMemory)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 4);
    ASSERT_NE(pool, nullptr);
    Behaviour a { "a" }, b { "b" }, c { "c" };
    c.removeInDelete = true; // a delete that removes its own object runs once
    // Priorities 9, 1, 5 would give a, b, c, so the expected c, a, b can come from slot order
    // alone.
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &c, 9);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &a, 1);
    ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &b, 5);
    sCalls.clear();
    ObjectPool_Free(pool);
    EXPECT_EQ(Take(), Calls({ "delete c", "delete a", "delete b" }));
    EXPECT_EQ(TasksInUse(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocksBefore_);
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(ObjectPoolTest, AFailedCreationGivesNullAndLeavesTheHeapWhole)
{
    EXPECT_EQ(ObjectPool_New(kHeap, 0), nullptr);
    EXPECT_EQ(ObjectPool_New(kHeap, -3), nullptr);
    EXPECT_EQ(asserts_.count(), 2);
    // Room for the record but not for the slots.
    u32 free = Heap_GetFreeSize(kHeap);
    // One slot more than the whole free space could hold, so the slot array cannot fit whatever
    // the record takes. The record's own block must then be given back.
    s32 tooMany = static_cast<s32>(free / sizeof(PoolObject)) + 1;
    EXPECT_EQ(ObjectPool_New(kHeap, tooMany), nullptr);
    EXPECT_GE(asserts_.count(), 3);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocksBefore_);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), free);
}

TEST_F(ObjectPoolTest, AnAddWithNoTaskLeftGivesNullAndFreesTheSlot)
{
    ObjectPool *pool = ObjectPool_New(kHeap, 2);
    ASSERT_NE(pool, nullptr);
    std::vector<SysTask *> fillers;
    // Creates tasks until the list is full and the call returns null. That last call may assert,
    // hence the reset after the loop.
    while (SysTask *task = SysTask_Create([](SysTask *, void *) {}, nullptr, 0)) {
        fillers.push_back(task);
    }
    asserts_.reset();
    Behaviour a { "a" };
    EXPECT_EQ(ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &a, 1), nullptr);
    EXPECT_EQ(asserts_.count(), 1);
    EXPECT_EQ(pool->slots[0].flags, 0u);
    EXPECT_EQ(ObjectPool_GetActiveCount(pool), 0);
    // Giving back one task is enough for the same add to succeed, which shows that the refused one
    // did not keep slot 0.
    SysTask_Remove(fillers.back());
    EXPECT_NE(ObjectPool_AddObject(pool, &kProbe, nullptr, 0, &a, 1), nullptr);
    ObjectPool_Free(pool);
    // Stops before the last filler, which was already removed above.
    for (size_t n = 0; n + 1 < fillers.size(); n++) {
        SysTask_Remove(fillers[n]);
    }
}

} // namespace
