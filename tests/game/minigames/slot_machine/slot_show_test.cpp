// The effect director's sequences over the lower screen's figures, frame
// by frame as the machine runs them (main tasks, V-blank, end of frame),
// over the synthetic archive's pictures of the figures.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/object_pool.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = 79;

class SlotShowTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x80000));
        test::WriteSlotMachineArchive();
        archive_ = Archive_Open(133, kHeap);
        ASSERT_NE(archive_, nullptr);
        const CharTransferTemplate chars { 32, 0x4000, 0x4000, kHeap };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K);
        PlttTransfer_Init(16, kHeap);
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
        SysTask_InitSystemLists();
        std::memset(&game_, 0, sizeof game_);
        const SlotSpritesTemplate t { kHeap, 64, 32, { 64, 16, 64, 32 }, { 11, 8, 11, 11 } };
        game_.sprites = SlotSprites_New(&t);
        game_.pool = ObjectPool_New(kHeap, 32);
        game_.archive = archive_;
        ASSERT_NE(game_.sprites, nullptr);
        ASSERT_NE(game_.pool, nullptr);
        ASSERT_TRUE(SlotDirector_StartTask(&game_));
    }

    void TearDown() override
    {
        SlotDirector_StopTask(&game_);
        ObjectPool_Free(game_.pool);
        SlotSprites_Free(game_.sprites);
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        Archive_Close(archive_);
        Heap_Destroy(kHeap);
    }

    void FullFrame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
        SysTask_RunList(SysTask_GetPrintList());
    }

    // The step after each frame, run-length coded: "step x frames", with
    // a '*' on the frame the sequence reported done.
    std::string Trace(u32 sequence, s32 frames)
    {
        SlotDirector_Play(&game_, sequence);
        std::string trace;
        u32 last = 99;
        s32 run = 0;
        bool doneSeen = false;
        auto flush = [&] {
            if (run > 0) {
                trace += std::to_string(last) + "x" + std::to_string(run) + " ";
            }
        };
        for (s32 f = 0; f < frames; f++) {
            FullFrame();
            if (game_.director.step != last) {
                flush();
                last = game_.director.step;
                run = 0;
            }
            run++;
            if (!doneSeen && SlotDirector_IsDone(&game_)) {
                doneSeen = true;
                flush();
                trace += "* ";
                run = 0;
            }
        }
        flush();
        return trace;
    }

    // The sprites drawn now, by their position.
    std::vector<std::pair<s32, s32>> Shown()
    {
        std::vector<std::pair<s32, s32>> shown;
        SpriteList *list = SlotSprites_GetList(game_.sprites);
        for (Sprite *sprite = SpriteList_GetFirst(list); sprite != nullptr; sprite = SpriteList_GetNext(list, sprite)) {
            if (Sprite_GetDrawFlag(sprite) != 0) {
                const FixedVec3 *p = Sprite_GetPosition(sprite);
                shown.emplace_back(p->x >> 12, p->y >> 12);
            }
        }
        return shown;
    }

    Sprite *First()
    {
        return SpriteList_GetFirst(SlotSprites_GetList(game_.sprites));
    }

    ArchiveHandle *archive_ = nullptr;
    SlotMachineGame game_;
    test::TempDir dir_;
    test::AssertCounter asserts_;
};

TEST_F(SlotShowTest, EachSequenceStepsAtItsTimes)
{
    // The sequences in the order the game plays them: normal play's
    // presenter, the partner's entry, bonus mode, the bonus games and
    // their end.
    struct Case {
        u32 sequence;
        s32 frames;
        const char *trace;
    };
    const Case cases[] = {
        { 1, 20, "1x3 2x13 3x1 * 3x3 " },
        { 11, 3, "1x1 * 1x2 " },
        { 3, 40, "1x5 2x2 3x26 4x1 * 4x6 " },
        { 9, 3, "1x1 * 1x2 " },
        { 10, 3, "1x1 * 1x2 " },
        { 7, 3, "1x1 * 1x2 " },
        { 6, 10, "1x10 " },
        { 5, 90, "1x48 2x27 3x1 * 3x14 " },
        { 12, 80, "1x9 2x30 3x5 4x2 5x26 6x1 * 6x7 " },
        { 8, 100, "1x9 2x16 3x45 4x10 5x1 * 5x19 " },
        { 1, 20, "1x3 2x13 3x1 * 3x3 " },
        { 2, 20, "1x10 2x1 * 2x9 " },
        { 4, 3, "0x3 " },
        { 0, 3, "0x3 " },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Trace(c.sequence, c.frames), c.trace) << c.sequence;
    }
}

// The presenter is ready a frame after its resources transfer; the
// partner takes 26 frames to grow in; the curtain is done on the 74th
// frame from its panels (sequence 5's wait ends at frame 76); the results
// stay 45 frames; sequence 6 never reports done.
TEST_F(SlotShowTest, TheFiguresExistOnlyWhileTheirSequencesHoldThem)
{
    Trace(1, 20);
    EXPECT_NE(game_.director.presenter, nullptr);
    Trace(3, 40);
    EXPECT_NE(game_.director.partner, nullptr);
    EXPECT_EQ(game_.director.burst, nullptr);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 2);
    Trace(5, 90);
    EXPECT_EQ(game_.director.curtain, nullptr);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 2);
    Trace(8, 100);
    EXPECT_EQ(game_.director.presenter, nullptr);
    EXPECT_EQ(game_.director.partner, nullptr);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
}

TEST_F(SlotShowTest, TheNextGamesSwapHidesTheDisplayUntilTheNewPartnerExists)
{
    Trace(1, 20);
    Trace(3, 40);
    SlotDirector_Play(&game_, 12);
    std::vector<s32> off;
    for (s32 f = 0; f < 50; f++) {
        FullFrame();
        off.push_back(game_.director.bonusDisplayOff);
        if (game_.director.step == 4) {
            EXPECT_NE(game_.director.partner, nullptr);
        }
    }
    // Hidden from the first frame until the step that adds the partner.
    const s32 hidden = static_cast<s32>(std::count(off.begin(), off.end(), 1));
    EXPECT_EQ(off.front(), 1);
    EXPECT_EQ(hidden, 9 + 30 + 5);
    EXPECT_EQ(off.back(), 0);
}

TEST_F(SlotShowTest, TheHintFollowsTheFirstTwoStopsAndNeverEnds)
{
    Trace(3, 40);
    // Hint 2 asks for B, Y, A: poses 5, 6, 7 (animations 5, 4, 3).
    game_.stopOrderHint = 2;
    SlotDirector_Play(&game_, 6);
    const s32 keys[4][3] = { { 0, 0, 0 }, { 0x2, 0, 0 }, { 0x2, 0x800, 0 }, { 0x2, 0x800, 0x1 } };
    const u32 shown[4] = { 0, 1, 2, 2 };
    const u16 animation[4] = { 5, 4, 3, 3 };
    for (u32 i = 0; i < 4; i++) {
        std::memcpy(game_.stopKeys, keys[i], sizeof game_.stopKeys);
        FullFrame();
        FullFrame();
        EXPECT_EQ(game_.director.stopsShown, shown[i]) << i;
        Sprite *partner = First();
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(Sprite_GetAnimation(partner), animation[i]) << i;
        EXPECT_FALSE(SlotDirector_IsDone(&game_));
    }
}

TEST_F(SlotShowTest, ThePresenterIsReadyAFrameAfterItsPicturesTransfer)
{
    PoolObject *presenter = SlotPresenter_Add(&game_, 0);
    ASSERT_NE(presenter, nullptr);
    std::vector<s32> ready;
    for (s32 f = 0; f < 4; f++) {
        FullFrame();
        ready.push_back(SlotPresenter_IsReady(presenter) ? 1 : 0);
    }
    // The first frame loads and transfers; the next makes the sprite.
    EXPECT_EQ(ready, (std::vector<s32> { 0, 1, 1, 1 }));
    EXPECT_EQ(Shown(), (std::vector<std::pair<s32, s32>> { { 0, 416 } }));
    // The sway is ready at once although it never ends.
    SlotPresenter_Play(presenter, 5);
    FullFrame();
    EXPECT_TRUE(SlotPresenter_IsReady(presenter));
    for (s32 f = 1; f < 34; f++) {
        FullFrame();
    }
    EXPECT_EQ(Shown(), (std::vector<std::pair<s32, s32>> { { 128, 352 } })) << "a whole sway cycle";
    ObjectPool_RemoveObject(presenter);
    EXPECT_FALSE(SlotSprites_Holds(game_.sprites, 0, 2));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SlotShowTest, TheBurstShowsFifteenFramesAndAPlayingDanceGoesOn)
{
    PoolObject *burst = SlotPuff_Add(&game_);
    PoolObject *partner = SlotPartner_Add(&game_, 1);
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(partner, nullptr);
    s32 burstFrames = 0;
    for (s32 f = 0; f < 30; f++) {
        FullFrame();
        for (const auto &at : Shown()) {
            burstFrames += at == std::pair<s32, s32> { 128, 336 } ? 1 : 0;
        }
    }
    EXPECT_EQ(burstFrames, 15);
    EXPECT_FALSE(SlotSprites_Holds(game_.sprites, 0, 3));
    SlotPartner_Play(partner, 4);
    for (s32 f = 0; f < 5; f++) {
        FullFrame();
    }
    Sprite *sprite = First();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Sprite_GetAnimation(sprite), 2);
    Sprite_SetAnimFrame(sprite, 0);
    const u16 before = Sprite_GetAnimFrame(sprite);
    Sprite_UpdateAnimation(sprite, 9 * 4'096);
    const u16 advanced = Sprite_GetAnimFrame(sprite);
    SlotPartner_Play(partner, 4);
    FullFrame();
    EXPECT_EQ(Sprite_GetAnimFrame(sprite), advanced) << "not restarted from " << before;
    EXPECT_TRUE(SlotPartner_IsReady(partner));
    ObjectPool_RemoveObject(burst);
    ObjectPool_RemoveObject(partner);
    EXPECT_FALSE(SlotSprites_Holds(game_.sprites, 0, 4));
}

// With no room for its loading tasks a figure takes its pictures at once,
// so the sequence waiting for it goes on.
TEST_F(SlotShowTest, NoRoomForTheLoadingTasksStillLetsThePresenterRise)
{
    std::vector<SysTask *> filler;
    for (int i = 0; i < 4096; i++) {
        SysTask *task = SysTask_CreateOnVBlankList([](SysTask *, void *) {}, nullptr, 0);
        if (task == nullptr) {
            break;
        }
        filler.push_back(task);
    }
    ASSERT_FALSE(filler.empty());
    SlotDirector_Play(&game_, 1);
    for (s32 f = 0; f < 40 && !SlotDirector_IsDone(&game_); f++) {
        FullFrame();
    }
    EXPECT_TRUE(SlotDirector_IsDone(&game_));
    EXPECT_EQ(asserts_.count(), 1);
    for (SysTask *task : filler) {
        SysTask_Remove(task);
    }
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(SlotShowTest, APresenterKindOutOfRangeIsReportedAndHoldsNothingUp)
{
    game_.director.presenterKind = 5;
    SlotDirector_Play(&game_, 1);
    for (s32 f = 0; f < 40 && !SlotDirector_IsDone(&game_); f++) {
        FullFrame();
    }
    EXPECT_TRUE(SlotDirector_IsDone(&game_));
    EXPECT_EQ(asserts_.count(), 1);
    EXPECT_TRUE(Shown().empty());
    SlotDirector_Play(&game_, 2);
    for (s32 f = 0; f < 40 && !SlotDirector_IsDone(&game_); f++) {
        FullFrame();
    }
    EXPECT_TRUE(SlotDirector_IsDone(&game_));
    EXPECT_EQ(game_.director.presenter, nullptr);
}

// The curtain's panels rise together for eight frames to (32, 356) and
// (224, 356), shake, and are gone with the done flag on the 74th frame
// counted from the frame that made them.
TEST_F(SlotShowTest, TheCurtainIsDoneOnThe74thFrameFromItsPanels)
{
    PoolObject *curtain = SlotCurtain_Add(&game_);
    ASSERT_NE(curtain, nullptr);
    s32 counted = 0;
    s32 doneAt = 0;
    std::vector<std::pair<s32, s32>> eighth;
    for (s32 f = 0; f < 120 && doneAt == 0; f++) {
        FullFrame();
        counted += counted > 0 || !Shown().empty() ? 1 : 0;
        if (counted == 8) {
            eighth = Shown();
        }
        if (SlotCurtain_IsDone(curtain)) {
            doneAt = counted;
        }
    }
    EXPECT_EQ(eighth, (std::vector<std::pair<s32, s32>> { { 32, 356 }, { 224, 356 } }));
    EXPECT_EQ(doneAt, 74);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(SlotSprites_Holds(game_.sprites, 0, 5));
    ObjectPool_RemoveObject(curtain);
}

// A figure whose pictures, palette, cells or animations are missing from
// the archive still walks its program without a sprite: every sequence of
// a bonus run ends, and nothing of that figure is left behind.
TEST_F(SlotShowTest, MissingFigureMembersLeaveTheFigureUndrawnAndEverySequenceEnds)
{
    struct Case {
        const char *figure;
        std::vector<u32> members;
    };
    const Case cases[] = {
        { "presenter pictures", { 32 } },
        { "presenter palette and cells", { 35, 33 } },
        { "burst animations", { 46 } },
        { "burst, all four", { 44, 45, 46, 47 } },
        { "partner pictures", { 52 } },
        { "partner cells", { 53 } },
        { "curtain palette", { 59 } },
        { "curtain, all four", { 56, 57, 58, 59 } },
    };
    for (const Case &c : cases) {
        std::vector<std::vector<u8>> members = test::SlotMachineArchiveMembers();
        for (u32 m : c.members) {
            members[m].clear();
        }
        Archive_Close(archive_);
        test::WriteSlotMachineArchive(members);
        archive_ = Archive_Open(133, kHeap);
        ASSERT_NE(archive_, nullptr);
        game_.archive = archive_;
        game_.director.presenterKind = 2;
        game_.director.partnerKind = 1;
        for (u32 sequence : { 1u, 3u, 5u, 12u, 8u }) {
            SlotDirector_Play(&game_, sequence);
            s32 f = 0;
            for (; f < 300 && !SlotDirector_IsDone(&game_); f++) {
                FullFrame();
            }
            EXPECT_TRUE(SlotDirector_IsDone(&game_)) << c.figure << ", sequence " << sequence;
        }
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0) << c.figure;
        for (s32 id = 2; id <= 5; id++) {
            for (u32 table = 0; table < 4; table++) {
                EXPECT_FALSE(SlotSprites_Holds(game_.sprites, table, id)) << c.figure << " id " << id;
            }
        }
        EXPECT_TRUE(Shown().empty()) << c.figure;
    }
    EXPECT_GT(asserts_.count(), 0);
}

// A figure removed while it loads, or before its sprite came, leaves
// nothing of its id in the set, so the next figure of that id loads.
TEST_F(SlotShowTest, AFigureRemovedBeforeItsSpriteCameLeavesNothingLoaded)
{
    struct Case {
        const char *figure;
        s32 id;
        PoolObject *(*add)(SlotMachineGame *);
    };
    const Case cases[] = {
        { "presenter", 2, [](SlotMachineGame *g) { return SlotPresenter_Add(g, 0); } },
        { "burst", 3, [](SlotMachineGame *g) { return SlotPuff_Add(g); } },
        { "partner", 4, [](SlotMachineGame *g) { return SlotPartner_Add(g, 2); } },
        { "curtain", 5, [](SlotMachineGame *g) { return SlotCurtain_Add(g); } },
    };
    for (const Case &c : cases) {
        for (s32 frames : { 0, 1 }) {
            PoolObject *object = c.add(&game_);
            ASSERT_NE(object, nullptr);
            for (s32 f = 0; f < frames; f++) {
                FullFrame();
            }
            ObjectPool_RemoveObject(object);
            FullFrame();
            for (u32 table = 0; table < 4; table++) {
                EXPECT_FALSE(SlotSprites_Holds(game_.sprites, table, c.id)) << c.figure << " " << frames;
            }
        }
        // The next one of that id is drawn.
        PoolObject *object = c.add(&game_);
        for (s32 f = 0; f < 4; f++) {
            FullFrame();
        }
        EXPECT_FALSE(Shown().empty()) << c.figure;
        ObjectPool_RemoveObject(object);
    }
    EXPECT_EQ(asserts_.count(), 0);
}

// Values from outside the tables read inside them: a partner kind past
// the three (reported, drawn as kind 0), a stop-order hint past the six
// (hint 0's poses), a sequence past the thirteen and a step past a
// sequence's end (idle).
TEST_F(SlotShowTest, ValuesPastTheTablesReadInsideThem)
{
    for (u32 kind : { 3u, 250u }) {
        PoolObject *partner = SlotPartner_Add(&game_, kind);
        ASSERT_NE(partner, nullptr);
        for (s32 f = 0; f < 3; f++) {
            FullFrame();
        }
        EXPECT_TRUE(SlotPartner_IsReady(partner)) << kind;
        EXPECT_EQ(Shown().size(), 1u) << kind;
        ObjectPool_RemoveObject(partner);
    }
    EXPECT_EQ(asserts_.count(), 2);
    Trace(3, 40);
    game_.stopOrderHint = 9;
    SlotDirector_Play(&game_, 6);
    FullFrame();
    ASSERT_NE(First(), nullptr);
    EXPECT_EQ(Sprite_GetAnimation(First()), 4) << "hint 0 starts with the left reel's pose";
    for (u32 sequence : { 13u, 200u }) {
        EXPECT_EQ(Trace(sequence, 3), "0x3 ") << sequence;
        EXPECT_FALSE(SlotDirector_IsDone(&game_));
    }
    SlotDirector_Play(&game_, 7);
    game_.director.step = 50;
    FullFrame();
    EXPECT_EQ(game_.director.step, 1u) << "held at the idle step after the partner's still pose";
    EXPECT_EQ(asserts_.count(), 2);
}

// Without a pool no figure is added, and no sequence waits for one.
TEST_F(SlotShowTest, WithoutFiguresEverySequenceStillEnds)
{
    ObjectPool *pool = game_.pool;
    game_.pool = nullptr;
    for (u32 sequence : { 1u, 3u, 5u, 12u, 8u, 2u }) {
        SlotDirector_Play(&game_, sequence);
        for (s32 f = 0; f < 200 && !SlotDirector_IsDone(&game_); f++) {
            FullFrame();
        }
        EXPECT_TRUE(SlotDirector_IsDone(&game_)) << sequence;
    }
    game_.pool = pool;
}

} // namespace
