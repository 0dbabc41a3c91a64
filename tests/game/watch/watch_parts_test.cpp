// The watch's parts on their own: the scratch buffer, the display-task
// slots, the touch buttons, the sprite pool's draw list, the map places
// and the analog hour hand.
#include "game/party_screens/scratch_buffer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/watch/clocks/clock_applet.h"
#include "game/system/files/archive.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_map.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "oam_manager/oam_manager.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The buffer keeps one block under one key, and a load copies only when the key matches and the
// size is below 0x3000. The result is 1 for a copy and 0 for a refusal, and a refused load must
// leave the caller's memory alone, which is why out starts at 7 and is checked again after the
// wrong key.
TEST(ScratchBuffer, KeysGateLoadsAndOversizeIsRefused)
{
    ScratchBuffer_Clear();
    const u32 stored = 0xABCD1234;
    u32 out = 7;
    ScratchBuffer_Store(5, &stored, sizeof stored);
    EXPECT_EQ(ScratchBuffer_Load(6, &out, sizeof out), 0u);
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(ScratchBuffer_Load(5, &out, sizeof out), 1u);
    EXPECT_EQ(out, stored);
    EXPECT_EQ(ScratchBuffer_Load(5, &out, sizeof out), 1u) << "a load keeps the key";
    ScratchBuffer_Clear();
    for (s32 key : { 0, 5, 6, 100 }) {
        EXPECT_EQ(ScratchBuffer_Load(key, &out, sizeof out), 0u) << key;
    }
    // A clear leaves -1 as the key that matches, so a load with -1 succeeds even though nothing
    // has been stored since. A caller can't use -1 to mean "no data".
    EXPECT_EQ(ScratchBuffer_Load(-1, &out, sizeof out), 1u);
    std::vector<u8> big(0x3000, 0x5A);
    // 0x2FFF bytes is the largest size accepted, so the last byte copied is at index 0x2FFE. One
    // byte more is refused by both store and load.
    ScratchBuffer_Store(9, big.data(), 0x2FFF);
    std::vector<u8> back(0x3000, 0);
    EXPECT_EQ(ScratchBuffer_Load(9, back.data(), 0x2FFF), 1u);
    EXPECT_EQ(back[0x2FFE], 0x5A);
    ScratchBuffer_Store(10, big.data(), 0x3000);
    EXPECT_EQ(ScratchBuffer_Load(10, back.data(), 4), 0u) << "an oversize store keeps the old key";
    // Key 9 is still the one held, so here the size alone causes the refusal.
    EXPECT_EQ(ScratchBuffer_Load(9, back.data(), 0x3000), 0u) << "an oversize load copies nothing";
}

TEST(WatchTaskSlots, OneIdTwiceAndANinthStart)
{
    WatchTaskSlots slots;
    WatchTaskSlots_Init(&slots, 8);
    EXPECT_EQ(WatchTaskSlots_Add(&slots, 3), 1u);
    // A second add of the same id takes a slot of its own. Each remove gives back one, so id 3
    // counts as done only after two removes.
    EXPECT_EQ(WatchTaskSlots_Add(&slots, 3), 1u);
    WatchTaskSlots_Remove(&slots, 3);
    EXPECT_EQ(WatchTaskSlots_IsDone(&slots, 3), 0u);
    WatchTaskSlots_Remove(&slots, 3);
    EXPECT_EQ(WatchTaskSlots_IsDone(&slots, 3), 1u);
    for (s32 id = 0; id < 8; ++id) {
        EXPECT_EQ(WatchTaskSlots_Add(&slots, id), 1u);
    }
    // Ids 0 to 7 now hold all eight slots and the ninth add gets 0. An id that was never taken in
    // reads as done, so a caller must check the result of the add before waiting on IsDone.
    EXPECT_EQ(WatchTaskSlots_Add(&slots, 8), 0u);
    EXPECT_EQ(WatchTaskSlots_IsDone(&slots, 8), 1u);
    // The magic is checked before the slots are looked at: with eight ids still in them, the list
    // now reports itself empty.
    slots.magic = 0;
    EXPECT_EQ(WatchTaskSlots_Add(&slots, 9), 0u) << "a damaged list takes nothing";
    EXPECT_EQ(WatchTaskSlots_IsEmpty(&slots), 1u);
}

struct Touch {
    u16 x;
    u16 y;
    bool down;
};

struct Heard {
    u32 button;
    u32 event;
    u32 state;
    bool operator==(const Heard &) const = default;
};

void Record(u32 button, u32 event, u32 state, void *user)
{
    // The cast is unchecked, so the user pointer given to WatchButtons_New must be the address of
    // a std::vector<Heard>, and that vector must outlive the buttons.
    static_cast<std::vector<Heard> *>(user)->push_back({ button, event, state });
}

struct ButtonCase {
    const char *name;
    std::vector<Touch> touches;
    u32 holdMark;
    // Runs parallel to the buttons list: entry i here was reported by button i there, so both need
    // the same length.
    std::vector<u32> events; // the non-zero events heard, in order
    std::vector<u32> buttons; // the buttons heard with them
};

class WatchButtonsTest : public testing::TestWithParam<ButtonCase> {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::StartPxiChannel(); // the touch panel
        // The "hold mark 7" case ends with the panel still touched. Releasing the input before
        // Input_Init keeps such a touch from reaching the next case.
        test::ReleaseAllInput();
        Input_Init();
    }
};

// Two side buttons one above the other.
const TouchShape kTwo[2] = { { { 32, 96, 224, 255 } }, { { 96, 160, 224, 255 } } };

// The shapes read as top, bottom, left, right: (240, 60) lies in button 0 and (240, 100) in button
// 1, while x = 100 is outside both. Event 1 is a press, 2 a slide off, 3 a release on the button
// and 5 the hold mark. A press needs the touch to begin on the button, and after a slide off the
// lift adds nothing.
TEST_P(WatchButtonsTest, EventsFollowTheTouch)
{
    const ButtonCase &c = GetParam();
    std::vector<Heard> heard;
    WatchButtons *buttons = WatchButtons_New(kTwo, 2, Record, &heard, HEAP_ID_APPLICATION);
    ASSERT_NE(buttons, nullptr);
    WatchButtons_SetHoldMark(buttons, 0, 0, c.holdMark);
    // Each entry is one frame. The touch must be set before Input_Update samples it, and the
    // buttons are updated last so that they see this frame's input.
    for (const Touch &t : c.touches) {
        test::SetTouch(t.x, t.y, t.down ? 1 : 0);
        Input_Update();
        WatchButtons_Update(buttons);
    }
    std::vector<u32> events;
    std::vector<u32> who;
    for (const Heard &h : heard) {
        // The callback may also report event 0. Those calls are dropped, so the expected lists
        // hold only changes.
        if (h.event != 0) {
            events.push_back(h.event);
            who.push_back(h.button);
        }
    }
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_EQ(who, c.buttons) << c.name;
    WatchButtons_Free(buttons);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchButtonsTest,
    testing::Values(ButtonCase { "tap", { { 240, 60, true }, { 240, 60, true }, { 0, 0, false } }, 0, { 1, 3 }, { 0, 0 } },
        ButtonCase { "slide off then release",
            { { 240, 60, true }, { 100, 60, true }, { 100, 60, false } }, 0, { 1, 2 }, { 0, 0 } },
        ButtonCase { "slide onto without lifting", { { 100, 60, true }, { 240, 60, true }, { 0, 0, false } }, 0, {},
            {} },
        ButtonCase { "hold mark 7", std::vector<Touch>(9, Touch { 240, 60, true }), 7, { 1, 5 }, { 0, 0 } },
        // From the upper button straight onto the lower: the upper's slide-off is
        // heard, the lower is not pressed by a slide.
        ButtonCase { "lower index wins", { { 240, 90, true }, { 240, 100, true }, { 0, 0, false } }, 0, { 1, 2 },
            { 0, 0 } }),
    [](const testing::TestParamInfo<ButtonCase> &info) {
        // GoogleTest doesn't accept spaces in a parameterized test's name, so "hold mark 7"
        // becomes "hold_mark_7". Case names must also stay distinct after this change.
        std::string name = info.param.name;
        for (char &ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(WatchMap, ListedMapsGivePlacesAndOthersLeaveTheOutputs)
{
    u32 x = 1;
    u32 y = 2;
    EXPECT_EQ(WatchMap_GetMapPos(200, &x, &y), 1u);
    EXPECT_EQ(x, 68u);
    EXPECT_EQ(y, 114u);
    // Fresh values, so that an unlisted map writing anything to the outputs would show.
    x = 1;
    y = 2;
    EXPECT_EQ(WatchMap_GetMapPos(201, &x, &y), 0u);
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 2u);
    WatchMap_GetBlockPos(3, 4, &x, &y);
    EXPECT_EQ(x, 44u);
    EXPECT_EQ(y, 0u);
    WatchMap_GetBlockPos(3, 6, &x, &y);
    EXPECT_EQ(y, 30u);
    WatchMap_GetBlockPos(40, 40, &x, &y);
    EXPECT_EQ(x, 26u) << "out of range uses block 0";
    WatchMap_GetSpecialPos(9, &x, &y);
    EXPECT_EQ(x, 32u);
    EXPECT_EQ(y, 42u);
}

// Sequences start at 60 and cover twelve hours in 360 steps: 60 + (hour % 12 * 60 + minute) / 2,
// rounded down. 23:59 gives 719 / 2 = 359, so 419, and 3:01 gives 181 / 2 = 90, so 150, the same
// as 3:00.
TEST(AnalogClock, TheHourHandStepsEveryTwoMinutes)
{
    struct Case {
        s32 hour;
        s32 minute;
        u32 sequence;
    };
    for (const Case &c : { Case { 0, 0, 60 }, Case { 12, 0, 60 }, Case { 11, 58, 419 }, Case { 23, 59, 419 },
             Case { 3, 1, 150 }, Case { 3, 2, 151 } }) {
        EXPECT_EQ(AnalogClockDisplay_HourSequence(c.hour, c.minute), c.sequence) << c.hour << ":" << c.minute;
    }
}

// A bank of one empty cell and three sequences of one frame each.
struct FakeBanks {
    Cell cell {};
    CellBank cells {};
    AnimElementIndex element { 0 };
    std::array<AnimFrame, 3> frames {};
    std::array<AnimSequence, 3> sequences {};
    AnimBank anims {};
    WatchSpriteRes res {};
    // The banks point into this object's own members, so a copy would still refer to the original.
    // Keep it in place for as long as sprites use res.
    FakeBanks()
    {
        cells.cellCount = 1;
        cells.cells = &cell;
        for (u32 i = 0; i < 3; ++i) {
            frames[i] = { &element, 4, 0 };
            sequences[i] = { 1, 0, ANIM_ELEMENT_INDEX, ANIM_PLAY_FORWARD_LOOP, &frames[i] };
        }
        anims.sequenceCount = 3;
        anims.sequences = sequences.data();
        anims.frames = frames.data();
        res.cellBank = &cells;
        res.animBank = &anims;
    }
};

// Follows the next links from the head, so the result is the order in which the list is walked,
// first sprite first.
std::vector<WatchSprite *> DrawOrder(const WatchSpritePool *pool)
{
    std::vector<WatchSprite *> order;
    for (WatchSprite *s = pool->head; s != nullptr; s = s->next) {
        order.push_back(s);
    }
    return order;
}

TEST(WatchSpritePool, EqualPrioritiesKeepOrderAndTheManagerBoundsTheCount)
{
    test::ResetGameHeaps();
    OamManager_ResetAll();
    OamManager manager {};
    ASSERT_NE(OamManager_Init(&manager, 0, 4, 0, 2, OAM_TARGET_SUB), 0);
    WatchSpritePool *pool = WatchSpritePool_New(&manager, HEAP_ID_APPLICATION);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->capacity, 4u);
    FakeBanks banks;
    // The two templates differ only in priority, 1 here and 0 below. Lower numbers come first in
    // the list, so c, added last, goes to the front.
    const WatchSpriteTemplate at1 = { 0, 0, 0, 0, 0, 1, 0, { 0, 0 } };
    const WatchSpriteTemplate at0 = { 0, 0, 0, 0, 0, 0, 0, { 0, 0 } };
    WatchSprite *a = WatchSpritePool_Add(pool, &at1, &banks.res);
    WatchSprite *b = WatchSpritePool_Add(pool, &at1, &banks.res);
    WatchSprite *c = WatchSpritePool_Add(pool, &at0, &banks.res);
    EXPECT_EQ(DrawOrder(pool), (std::vector<WatchSprite *> { c, a, b }));
    // Setting the priority a sprite already has still takes it out and puts it back behind its
    // equals, so the call is not a no-op.
    WatchSprite_SetPriority(pool, a, 1);
    EXPECT_EQ(DrawOrder(pool), (std::vector<WatchSprite *> { c, b, a })) << "raised to an equal priority goes behind";
    WatchSprite *d = WatchSpritePool_Add(pool, &at0, &banks.res);
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(WatchSpritePool_Add(pool, &at0, &banks.res), nullptr) << "a fifth on four entries";
    // Removing a sprite gives its place back, so the same add that just failed now succeeds.
    WatchSpritePool_Remove(pool, d);
    EXPECT_NE(WatchSpritePool_Add(pool, &at0, &banks.res), nullptr);
    // A hidden sprite keeps time.
    WatchSprite_SetHidden(b, 1);
    // Read after hiding and just before the draw, so the change can come only from
    // WatchSpritePool_Draw, which steps the animation as well as drawing.
    const s32 before = b->animation.controller.time;
    WatchSpritePool_Draw(pool);
    EXPECT_NE(b->animation.controller.time, before);
    WatchSpritePool_Free(pool);
}

} // namespace

namespace {

// An icon whose characters are shorter than the copy, or whose place would
// pass the end of sub OBJ memory, loads nothing; a sound one loads.
TEST(WatchIcons, ShortIconsAndPlacesPastTheBankLoadNothing)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, WATCH_APPLET_HEAP, 0x8000), 0);
    // 4 by 8 characters of 32 bytes make the full 1024 bytes. The short icon's 4 by 2 give only
    // 256.
    const std::vector<u8> sound = test::CharacterFile(4, 8, std::vector<u8>(1024, 0x11));
    const std::vector<u8> shortIcon = test::CharacterFile(4, 2, std::vector<u8>(256, 0x22));
    test::WriteDataFile(Archive_GetPath(WATCH_ICON_ARCHIVE), test::BuildArchive({ sound, shortIcon, {} }));
    const u32 members[3] = { 0, 1, 2 };
    EXPECT_EQ(WatchDevice_LoadIconImages(0, members, 3, 1), 1u) << "the short and the empty member are refused";
    EXPECT_EQ(WatchDevice_LoadIconImages(0, members, 1, 0), 1u) << "one frame of the sound icon";
    // 16 KiB of sub OBJ characters end at character 512.
    EXPECT_EQ(WatchDevice_LoadIconImages(480, members, 1, 1), 1u);
    // The icon takes 32 characters: 480 + 32 = 512 just fits, 481 + 32 = 513 doesn't.
    EXPECT_EQ(WatchDevice_LoadIconImages(481, members, 1, 1), 0u);
    // In 32 bits 0xFFFFFFF0 + 32 wraps round to 16, which a plain check of the sum against 512
    // would let through.
    EXPECT_EQ(WatchDevice_LoadIconImages(0xFFFFFFF0u, members, 1, 1), 0u);
    Heap_Destroy(WATCH_APPLET_HEAP);
}

} // namespace
