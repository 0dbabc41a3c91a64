// The battle bag in a live battle: the player's bag request opens it, the
// pockets, lists and item page answer touches and keys, and the reply
// carries the item and its pocket.
#include "game/battle/bag/battle_bag.h"

#include "../menu/menu_battle_fixture.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/items/bag.h"
#include "game/system/records/game_options.h"
#include "support/archive_builder.h"
#include "support/battle_bag_data.h"
#include "support/fork_run.h"
#include "support/input_registers.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// One input: a tap at (x, y), a key press, or frames without input.
struct Input {
    // Selects which of the other fields count: true sends `button`, false touches (x, y). Both are
    // ignored when `frames` is not 0.
    bool key;
    u16 x, y;
    SimButton button;
    int frames = 0;
};

// The count must not be 0, because Give tells a wait from a tap by `frames` alone; Wait(0) would
// act as a tap at (0, 0).
Input Wait(int frames)
{
    return { false, 0, 0, SIM_BUTTON_A, frames };
}

Input Tap(u16 x, u16 y)
{
    // The button only fills its place. With `key` false, Give reads just the coordinates.
    return { false, x, y, SIM_BUTTON_A };
}

Input Key(SimButton button)
{
    return { true, 0, 0, button };
}

// Log sink for the child process. The "log: " prefix ends up in the captured output, so a test can
// match a logged line together with its prefix.
void Print(const char *line)
{
    std::printf("log: %s\n", line);
}

class BattleBagTest : public test::MenuBattleFixture {
protected:
    // Must run before the child is forked, so that the files exist when the battle starts there. A
    // test that wants damaged data overwrites files after this call.
    void WriteBagData()
    {
        WriteData();
        test::WritePointingHandArchive();
        test::WriteBattleBagItems();
        test::WriteBattleBagTexts();
    }

    static BattleSystem *SystemOf(Process *process) { return static_cast<BattleSystem *>(Process_GetData(process)); }

    // A frame with the text printers too, as the main loop runs them.
    static void Step(Process *process)
    {
        Frame(process);
        SysTask_RunList(SysTask_GetPrintList());
    }

    // Input is released before the first frame, so a button or touch held by the caller lasts no
    // longer than the frames already run.
    static void Settle(Process *process, int frames = 12)
    {
        test::ReleaseAllInput();
        for (int f = 0; f < frames; f++) {
            Step(process);
        }
    }

    static void Give(Process *process, Input input)
    {
        // A wait is settled with nothing pressed and returns early, so its filler button and
        // coordinates are never sent.
        if (input.frames != 0) {
            Settle(process, input.frames);
            return;
        }
        // One frame without input comes first, so that the press in the next frame counts as a new
        // one and not as the last one still held. With the default settle, an input takes 1 + 1 +
        // 12 = 14 frames.
        test::ReleaseAllInput();
        Step(process);
        if (input.key) {
            test::HoldButtons({ input.button });
        } else {
            test::SetTouch(input.x, input.y, 1);
        }
        Step(process);
        Settle(process);
    }

    // The player's bag request (17) for battler 0 with the ball refusals
    // and the battler's items-blocked byte.
    static void RequestBag(Process *process, u8 refusalA = 0, u8 itemsBlocked = 0)
    {
        BattleSystem *system = SystemOf(process);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        // Clears what an earlier command left behind, so every byte not written below reads as 0.
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        display->commandArea[1] = refusalA;
        // Fills bytes 8 to 31: six entries for each of four battlers, each row counting 0 to 5.
        // The last one is 8 + 3 * 6 + 5 = 31, which is why the items-blocked byte follows at 32.
        for (u32 b = 0; b < 4; b++) {
            for (u32 i = 0; i < 6; i++) {
                display->commandArea[8 + b * 6 + i] = static_cast<u8>(i);
            }
        }
        display->commandArea[32] = itemsBlocked;
        // The log is emptied just before the command, so that Replies finds only what this request
        // caused and nothing from the start of the battle.
        BattleChannel_ResetLog();
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process);
    }

    // The replies battler 0 sent since the request.
    static std::string Replies()
    {
        // Every reply is added with a space before it. A single 255 is printed as "replies: 255",
        // two replies stand side by side on the line, and none leaves it bare after the colon. The
        // tests rely on this to notice a missing or an extra reply.
        std::string out;
        const BattleChannelLog *log = BattleChannel_GetLog();
        for (u32 i = 0; i < log->count; i++) {
            if (log->entries[i].kind == 0 && log->entries[i].battler == 0) {
                out += " " + std::to_string(BattleChannel_ReadLogField(log->entries[i], 0, 4));
            }
        }
        return out;
    }

    static void SetBag(Process *process, std::vector<std::pair<u32, u32>> slots)
    {
        Bag *bag = SystemOf(process)->bag;
        // Starts from an empty bag, so the slots follow the order of the list. The taps in the
        // tests depend on these places.
        Bag_Init(bag);
        for (auto [item, quantity] : slots) {
            Bag_TryAddItem(bag, item, quantity, BATTLE_HEAP);
        }
    }

    // A battle with the bag's items, the request, the inputs; the child
    // prints the replies and what the bag logged, and `after` may print
    // more.
    test::ChildResult Run(u32 type, std::vector<Input> inputs, std::function<void(Process *)> before = nullptr,
        std::function<void(Process *)> after = nullptr, u8 refusalA = 0, u8 itemsBlocked = 0)
    {
        // The data is written in the parent, and everything from StartBattle on happens in the
        // child. Battle state changed there never reaches the parent, so the tests can judge only
        // the exit status and the printed text.
        WriteBagData();
        return test::ForkRun([&] {
            Process *process = StartBattle(type, 1);
            SetBag(process, { { test::kBagPotion, 3 }, { test::kBagBall, 5 }, { test::kBagGuard, 1 },
                { test::kBagBoost, 2 } });
            // The battle keeps the field's bag cursor; the setup here has none.
            BattleSystem *system = SystemOf(process);
            // Made before the `before` hook runs, so that a hook may set positions in it without
            // checking for null.
            if (system->bagCursor == nullptr) {
                system->bagCursor = BagCursor_New(HEAP_ID_APPLICATION);
            }
            // Runs after the bag is stocked and before the request. A hook can therefore add to
            // the stock or replace it, and the bag opens on the state the hook leaves.
            if (before) {
                before(process);
            }
            // Set before the request, so that messages logged while the bag opens are captured
            // too.
            BattleScript_SetLogSink(Print);
            RequestBag(process, refusalA, itemsBlocked);
            for (const Input &input : inputs) {
                Give(process, input);
            }
            // Gives messages, effects and the closing of the bag time to finish. The replies are
            // read once after this, so a later one would not be printed.
            Settle(process, 240);
            std::printf("replies:%s\n", Replies().c_str());
            if (after) {
                after(process);
            }
            BattleScript_SetLogSink(nullptr);
            // The sink is removed first, so nothing logged during the shutdown follows the printed
            // results.
            End(process, SystemOf(process)->bottomScreen);
            return 0;
        }, 240);
    }
};

// Builds the expected reply: the item in the low 16 bits and the pocket from bit 16 up. The shift
// binds tighter than the OR, so item 4 in pocket 2 gives 4 + 131072 = 131076.
constexpr u32 Choice(u32 item, u32 pocket)
{
    return item | pocket << 16;
}

TEST_F(BattleBagTest, TouchesAndKeysChooseAnItemOrCancel)
{
    struct Case {
        const char *name;
        std::vector<Input> inputs;
        u32 reply;
    };
    // On the first screen (200, 40) opens pocket 2 and (200, 120) pocket 3. In a list (60, 30) is
    // the first slot and (190, 30) the second, with the page buttons at (20, 170) and (60, 170).
    // On the item page (100, 170) uses the item, while (236, 170) goes back one screen or cancels
    // from the first. By keys, the first press only brings up the cursor, so the ball takes Right,
    // Right, then A for the pocket, the slot and the use.
    const Case cases[] = {
        { "cancel by touch", { Tap(236, 170) }, 255 },
        { "cancel by B: the first B only shows the cursor", { Key(SIM_BUTTON_B), Key(SIM_BUTTON_B) }, 255 },
        { "a ball by touch", { Tap(200, 40), Tap(60, 30), Tap(100, 170) }, Choice(test::kBagBall, 2) },
        { "a ball by keys", { Key(SIM_BUTTON_RIGHT), Key(SIM_BUTTON_RIGHT), Key(SIM_BUTTON_A), Key(SIM_BUTTON_A),
            Key(SIM_BUTTON_A) }, Choice(test::kBagBall, 2) },
        { "B goes back from the list by keys and cancels", { Key(SIM_BUTTON_RIGHT), Key(SIM_BUTTON_RIGHT),
            Key(SIM_BUTTON_A), Key(SIM_BUTTON_B), Key(SIM_BUTTON_B) }, 255 },
        { "back from the list and the item page, then cancel", { Tap(200, 40), Tap(60, 30), Tap(236, 170),
            Tap(236, 170), Tap(236, 170) }, 255 },
        { "a battle item is applied here", { Tap(200, 120), Tap(60, 30), Tap(100, 170) },
            Choice(test::kBagGuard, 3) },
        { "an empty slot and one page ignore their buttons", { Tap(200, 40), Tap(190, 30), Tap(20, 170),
            Tap(60, 170), Tap(60, 30), Tap(100, 170) }, Choice(test::kBagBall, 2) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ChildResult child = Run(BATTLE_TYPE_WILD, c.inputs);
        // A child that crashed or ran out of time stops the whole test here, as its output cannot
        // be judged. The checks after this one let the remaining cases run.
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        // The line break closes the match, so a second reply or a longer number that starts with
        // the same digits fails.
        EXPECT_NE(child.output.find("replies: " + std::to_string(c.reply) + "\n"), std::string::npos)
            << child.output;
    }
}

TEST_F(BattleBagTest, RefusedBallsShowTheirMessageAndTheItemPageStaysOpen)
{
    struct Case {
        const char *name;
        u8 refusalA;
        bool fullParty;
        u32 message;
    };
    // The first case refuses through byte 1 of the request. The second leaves that byte 0 and
    // fills the party instead, so each message is reached by its own cause alone.
    const Case cases[] = {
        { "refusal A", 1, false, 44 },
        { "a full party and no room in the boxes", 0, true, 45 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = [&](Process *process) {
            if (!c.fullParty) {
                return;
            }
            Party *party = BattleSystem_GetParty(SystemOf(process), 0);
            // Copied by value before the loop, so that the record being added does not lie inside
            // the party that is being changed.
            const CreatureRecord copy = *Party_GetCreature(party, 0);
            // Adds the same creature until the count is 6. The loop ends only because each
            // addition raises the count.
            while (Party_GetCount(party) < 6) {
                Party_AddCreature(party, &copy);
            }
        };
        // The ball, the message, A to close it, back twice and cancel.
        test::ChildResult child = Run(BATTLE_TYPE_WILD,
            { Tap(200, 40), Tap(60, 30), Tap(100, 170), Wait(120), Key(SIM_BUTTON_A), Tap(236, 170),
                Tap(236, 170), Tap(236, 170) },
            fill, nullptr, c.refusalA);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_NE(child.output.find("battle bag: message " + std::to_string(c.message) + " of bank 2"),
            std::string::npos)
            << child.output;
        // A lone 255 shows two things: the ball was never sent, and the item page was still open
        // after the message. The three taps at (236, 170) lead from the page to the list, to the
        // pockets and out.
        EXPECT_NE(child.output.find("replies: 255\n"), std::string::npos) << child.output;
    }
}

TEST_F(BattleBagTest, BlockedItemsRefuseAllButItem55AndKind3OutsideTrainerBattles)
{
    struct Case {
        const char *name;
        u32 type;
        u16 y; // the list slot's row: 55 first, 57 second... as the bag holds them
        // The column of the slot: 60 for the left one, 190 for the right. Together with the row,
        // (60, 80) is the third slot.
        u16 x;
        std::string expect;
    };
    // Items 55, 57 and 58 fill the first three slots of pocket 3. The refusals expect the message
    // directly followed by the reply line, so nothing may be logged between them. An accepted item
    // 55 gives 55 + 3 * 65536 = 196663.
    const Case cases[] = {
        { "item 55 is used while blocked", BATTLE_TYPE_WILD, 30, 60, "replies: " + std::to_string(Choice(55, 3)) },
        { "another battle item is refused", BATTLE_TYPE_WILD, 30, 190,
            "battle bag: message 46 of bank 2\nreplies: 255\n" },
        { "kind 3 works without a trainer", BATTLE_TYPE_WILD, 80, 60,
            "replies: " + std::to_string(Choice(test::kBagKind3, 3)) },
        { "kind 3 in a trainer battle names the trainer", BATTLE_TYPE_TRAINER, 80, 60,
            "battle bag: message 36 of bank 213\nreplies: 255\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Added by the hook, after the stock from Run, so that it takes the third slot behind
        // items 55 and 57.
        auto kind3 = [](Process *process) { Bag_TryAddItem(SystemOf(process)->bag, test::kBagKind3, 1, BATTLE_HEAP); };
        // The same inputs serve both outcomes. After a refusal, A closes the message and the three
        // taps leave the bag; an accepted item has already been chosen by the third tap.
        test::ChildResult child = Run(c.type,
            { Tap(200, 120), Tap(c.x, c.y), Tap(100, 170), Wait(120), Key(SIM_BUTTON_A), Tap(236, 170),
                Tap(236, 170), Tap(236, 170) },
            kind3, nullptr, 0, 1);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_NE(child.output.find(c.expect), std::string::npos) << child.output;
    }
}

} // namespace

namespace {

// Replaces the stock from Run with 37 different items, one more than the 6 pages of 6 slots can
// list, so the limit of the list is tested along with the paging. Their numbers run from 100 to
// 136. The ball goes to its own pocket, so the other lists are not all empty.
void Many(Process *process)
{
    Bag *bag = static_cast<BattleSystem *>(Process_GetData(process))->bag;
    Bag_Init(bag);
    for (u32 item = test::kBagManyFirst; item < test::kBagManyFirst + 37; item++) {
        Bag_TryAddItem(bag, item, 1, BATTLE_HEAP);
    }
    Bag_TryAddItem(bag, test::kBagBall, 5, BATTLE_HEAP);
}

BagCursor *CursorOf(Process *process)
{
    return static_cast<BattleSystem *>(Process_GetData(process))->bagCursor;
}

// Passed to Run as `after`, because the cursor exists only in the child and has to be printed
// there. The wording and order must match the strings in the cases, which are compared as text.
void PrintCursor(Process *process)
{
    const BagCursor *c = CursorOf(process);
    std::printf("cursor pocket %u slots %u %u %u %u pages %u %u %u %u last %u/%u\n", c->battlePocket,
        c->battleSlot[0], c->battleSlot[1], c->battleSlot[2], c->battleSlot[3], c->battlePage[0], c->battlePage[1],
        c->battlePage[2], c->battlePage[3], c->lastUsedItem, c->lastUsedItemPocket);
}

// Adds nothing to the fixture; it gives the paging and demonstration tests a suite name of their
// own.
class BattleBagPagesTest : public BattleBagTest {};

TEST_F(BattleBagPagesTest, PocketsPageAndRememberTheirPlacesWithinTheirRanges)
{
    struct Case {
        const char *name;
        std::function<void(Process *)> before;
        std::vector<Input> inputs;
        u32 reply;
        const char *cursor; // the bag cursor afterwards, or null
    };
    const auto ball = Choice(test::kBagBall, 2);
    // The item behind a place is page * 6 + slot. Paging back from page 0 lands on page 5, where
    // slot 0 is item 100 + 30 = 130. Paging on from there returns to page 0, where (190, 80) is
    // slot 3, item 103. The expected cursor lines show the choice being remembered as pocket, slot
    // and page.
    const Case cases[] = {
        { "paging back from page 0 wraps to the last of 6 pages (37 listing 36) at slot 0", Many,
            { Tap(200, 120), Tap(20, 170), Tap(60, 30), Tap(100, 170) }, Choice(test::kBagManyFirst + 30, 3),
            "cursor pocket 3 slots 0 0 0 0 pages 0 0 0 5 last 130/3" },
        { "paging on from the last page wraps to 0", Many,
            { Tap(200, 120), Tap(20, 170), Tap(60, 170), Tap(190, 80), Tap(100, 170) },
            Choice(test::kBagManyFirst + 3, 3), "cursor pocket 3 slots 0 0 0 3 pages 0 0 0 0 last 103/3" },
        { "a saved slot above 5 counts as 0, a page past the last as the last",
            [](Process *p) {
                Many(p);
                // Slot 9 and page 7 are both out of range. They count as slot 0 on page 5, so
                // pressing A without moving must choose item 130.
                BagCursor_SetBattlePocketPosition(CursorOf(p), 3, 9, 7);
            },
            { Tap(200, 120), Key(SIM_BUTTON_A), Key(SIM_BUTTON_A), Key(SIM_BUTTON_A) },
            Choice(test::kBagManyFirst + 30, 3), nullptr },
        { "a saved pocket above 3 opens on pocket 0 and a last pocket above 3 clears the last item",
            [](Process *p) {
                // Pocket 5 does not exist, so the cursor has to appear on pocket 0; only from
                // there does a single Right reach the balls.
                BagCursor_SetBattlePocket(CursorOf(p), 5);
                // Pocket 9 disables the last-used button, so the first tap does nothing. The
                // stored pair itself is expected to stay 4/9.
                BagCursor_SetLastUsedItem(CursorOf(p), test::kBagBall, 9);
            },
            // The disabled last-used button, then from pocket 0 right to the balls by keys.
            { Tap(100, 170), Key(SIM_BUTTON_A), Key(SIM_BUTTON_RIGHT), Key(SIM_BUTTON_A), Key(SIM_BUTTON_A),
                Key(SIM_BUTTON_A) },
            ball, "cursor pocket 2 slots 0 0 0 0 pages 0 0 0 0 last 4/9" },
        { "the last used item opens its page", [](Process *p) { BagCursor_SetLastUsedItem(CursorOf(p), test::kBagBall, 2); },
            { Tap(100, 170), Tap(100, 170) }, ball, "cursor pocket 2 slots 0 0 0 0 pages 0 0 0 0 last 4/2" },
        { "a last item no longer in the bag is disabled",
            [](Process *p) { BagCursor_SetLastUsedItem(CursorOf(p), test::kBagCure, 1); },
            { Tap(100, 170), Tap(100, 170), Tap(236, 170) }, 255, "cursor pocket 0 slots 0 0 0 0 pages 0 0 0 0 last 18/1" },
        { "a cancel keeps every place as it was",
            [](Process *p) {
                Many(p);
                // The place to be kept is slot 2 on page 1 of pocket 3. The inputs then open that
                // pocket and page on, but because they end in a cancel, the cursor must still show
                // slot 2, page 1 and pocket 1.
                BagCursor_SetBattlePocketPosition(CursorOf(p), 3, 2, 1);
                BagCursor_SetBattlePocket(CursorOf(p), 1);
            },
            { Tap(200, 120), Tap(60, 170), Tap(236, 170), Tap(236, 170) }, 255,
            "cursor pocket 1 slots 0 0 0 2 pages 0 0 0 1 last 0/0" },
        { "items past the item data and empty stacks are not listed",
            [](Process *p) {
                // The slots are written directly to build a pocket with bad entries in front. Item
                // 600 and the stack of 0 must be skipped, which makes the third entry the first
                // one listed, so the tap on the first slot finds the ball.
                BagSlot *balls = Bag_GetPocket(static_cast<BattleSystem *>(Process_GetData(p))->bag, 2);
                balls[0] = { 600, 3 };
                balls[1] = { test::kBagBall, 0 };
                balls[2] = { test::kBagBall, 5 };
            },
            { Tap(200, 40), Tap(60, 30), Tap(100, 170) }, ball, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ChildResult child = Run(BATTLE_TYPE_WILD, c.inputs, c.before, PrintCursor);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("replies: " + std::to_string(c.reply) + "\n"), std::string::npos)
            << child.output;
        // Null means the case judges only the reply.
        if (c.cursor != nullptr) {
            EXPECT_NE(child.output.find(c.cursor), std::string::npos) << child.output;
        }
    }
}

// The bit is added in the hook, after the battle has started, so the setup is that of an ordinary
// wild battle. The only input is a wait, so a reply with the ball can come only from the bag
// playing itself.
TEST_F(BattleBagPagesTest, TheDemonstrationChoosesTheFirstBallWithoutInput)
{
    // The demonstration's battle-type bit on a plain battle: the bag's own
    // hand plays it.
    test::ChildResult child = Run(BATTLE_TYPE_WILD, { Wait(200) },
        [](Process *p) { static_cast<BattleSystem *>(Process_GetData(p))->battleType |= BATTLE_BIT_DEMO; });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("replies: " + std::to_string(Choice(test::kBagBall, 2)) + "\n"), std::string::npos)
        << child.output;
}

} // namespace

namespace {

// Adds nothing to the fixture; it groups the tests of what an item does once it has been chosen.
class BagEffectTest : public BattleBagTest {};

void AnimationsOff(Process *process)
{
    Options *options = static_cast<BattleSystem *>(Process_GetData(process))->options;
    // A battle without options is left as it is.
    if (options != nullptr) {
        Options_SetBattleScene(options, 1);
    }
}

// Meant as a hook for Run: the item joins the stock already there and becomes the third entry of
// pocket 3.
void AddKind3(Process *process)
{
    Bag_TryAddItem(static_cast<BattleSystem *>(Process_GetData(process))->bag, test::kBagKind3, 1, BATTLE_HEAP);
}

// After the choice the upper screen tells what the item did before the
// reply; the bag's items come 55, 57, 58 in pocket 3.
TEST_F(BagEffectTest, ABattleItemPlaysItsMessageBeforeTheReply)
{
    struct Case {
        const char *name;
        u16 x, y;
        bool animationsOff;
        std::vector<std::string> lines; // in this order
        u32 reply;
    };
    // The numbers in brackets are the values logged with a message. Message 1206 carries the item,
    // as in (57, 0), while 1203 carries the stat second: 1 for item 57, 2 for item 58. The taps
    // pick the first, second and third slot of pocket 3.
    const Case cases[] = {
        { "item 57 raises a stat: message 1203 with its stat", 190, 30, false,
            { "bag: message 1206 (57, 0)", "bag: message 1203 (0, 1)" }, Choice(test::kBagBoost, 3) },
        { "item 55 has its own message", 60, 30, false, { "bag: message 1206 (55, 0)", "bag: message 1204 (0, 0)" },
            Choice(test::kBagGuard, 3) },
        { "item 58 is the third stat", 60, 80, false, { "bag: message 1203 (0, 2)" }, Choice(test::kBagKind3, 3) },
        { "animations off: sound 1516 first, the messages still show", 190, 30, true,
            { "bag: animations off, sound 1516", "bag: message 1206 (57, 0)", "bag: message 1203 (0, 1)" },
            Choice(test::kBagBoost, 3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto before = [&](Process *p) {
            AddKind3(p);
            if (c.animationsOff) {
                AnimationsOff(p);
            }
        };
        test::ChildResult child = Run(BATTLE_TYPE_WILD, { Tap(200, 120), Tap(c.x, c.y), Tap(100, 170) }, before);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        // Each search starts where the previous line was found, so the lines must appear in the
        // order given, with other output allowed between them. A plain search from the start would
        // accept them in any order.
        size_t at = 0;
        for (const std::string &line : c.lines) {
            at = child.output.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << child.output;
        }
        EXPECT_NE(child.output.find("replies: " + std::to_string(c.reply) + "\n", at), std::string::npos)
            << child.output;
    }
}

// A potion for the battler: the party list chooses it, the gauge counts
// up and message 1214 names the restored HP.
TEST_F(BagEffectTest, APotionOnTheBattlerRaisesItsGaugeAndNamesTheRestoredHp)
{
    // Lowers the first creature to 5 HP before the bag opens, so the potion has something to
    // restore. The expected 15 in message 1214 means it ends at 20.
    auto hurt = [](Process *p) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(static_cast<BattleSystem *>(Process_GetData(p)), 0, 0);
        const u32 hp = 5;
        Creature_SetValue(creature, CREATURE_VALUE_HP, &hp);
    };
    // The first wait lets the party list appear after the item is used. The tap at (60, 20) then
    // picks the first creature.
    test::ChildResult child = Run(BATTLE_TYPE_WILD,
        { Tap(60, 40), Tap(60, 30), Tap(100, 170), Wait(40), Tap(60, 20), Wait(40) }, hurt);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("bag: message 1214 (0, 15)"), std::string::npos) << child.output;
    // An item used on a creature adds the party slot plus one from bit 24 up. Slot 0 therefore
    // adds 1 << 24, which keeps it distinct from a reply without a creature, where those bits are
    // 0.
    EXPECT_NE(child.output.find("replies: " + std::to_string(Choice(test::kBagPotion, 0) | 1u << 24) + "\n"),
        std::string::npos)
        << child.output;
}

} // namespace

namespace {

TEST_F(BagEffectTest, AnItemCuringTwoConditionsNamesNeither)
{
    auto asleep = [](Process *p) {
        BattleSystem *system = static_cast<BattleSystem *>(Process_GetData(p));
        Bag_TryAddItem(system->bag, test::kBagCure, 1, BATTLE_HEAP);
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, 0, 0);
        const u32 status = 2;
        Creature_SetValue(creature, CREATURE_VALUE_STATUS, &status);
        // The battle context holds a status of its own besides the one in the party record. Both
        // are set, so that the two agree when the cure is applied.
        system->ctx->battlers[0].status = status;
    };
    test::ChildResult child = Run(BATTLE_TYPE_WILD,
        { Tap(60, 110), Tap(60, 30), Tap(100, 170), Wait(40), Tap(60, 20), Wait(40) }, asleep);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Both logged values are 0, so the message carries no condition.
    EXPECT_NE(child.output.find("bag: message 1229 (0, 0)"), std::string::npos) << child.output;
    // Item 18 from pocket 1 on party slot 0: 18 + 65536 + 16777216 = 16842770.
    EXPECT_NE(child.output.find("replies: " + std::to_string(Choice(test::kBagCure, 1) | 1u << 24) + "\n"),
        std::string::npos)
        << child.output;
}

} // namespace

namespace {

// Missing or short graphics and texts leave pieces undrawn, say so once,
// and the bag answers as ever.
TEST_F(BattleBagTest, MissingOrShortGraphicsAndTextsAreLoggedAndTheBagStillAnswers)
{
    struct Case {
        const char *name;
        // Called after the standard data is written, so it can replace a file. An empty function
        // leaves that data as it is.
        std::function<void()> write;
        const char *logged;
    };
    // The case that needs archive 77 to be absent comes first, before the other one writes it.
    const Case cases[] = {
        { "no archive 77", [] {}, "log: battle bag: archive 77 missing or short; left undrawn" },
        { "archive 77 of short members",
            [] {
                // Four members of two bytes each: the archive itself can be found, but what it
                // holds is too short to use. This reaches a different log line from the missing
                // archive.
                test::WriteDataFile(Archive_GetPath(BATTLE_BAG_GRAPHICS_ARCHIVE),
                    test::BuildArchive(std::vector<std::vector<u8>>(4, std::vector<u8>(2))));
            },
            "log: battle bag: button pictures missing or short; left undrawn" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBagData();
        c.write();
        // Does the steps of Run by hand with a bag of balls only, and takes the bag cursor as
        // StartBattle left it.
        test::ChildResult child = test::ForkRun([&] {
            Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
            SetBag(process, { { test::kBagBall, 5 } });
            BattleScript_SetLogSink(Print);
            RequestBag(process);
            for (const Input &input : { Tap(200, 40), Tap(60, 30), Tap(100, 170) }) {
                Give(process, input);
            }
            Settle(process, 120);
            std::printf("replies:%s\n", Replies().c_str());
            // Captured output may be buffered, so it is pushed out here; otherwise the results
            // would be lost if the child died during the shutdown.
            std::fflush(stdout);
            BattleScript_SetLogSink(nullptr);
            End(process, SystemOf(process)->bottomScreen);
            return 0;
        }, 240);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find(c.logged), std::string::npos) << child.output;
        // Checked along with the log line, because the fault must cost only the drawing: the same
        // three taps still have to choose the ball.
        EXPECT_NE(child.output.find("replies: " + std::to_string(Choice(test::kBagBall, 2)) + "\n"), std::string::npos)
            << child.output;
    }
}

} // namespace

namespace {

// A potion for a creature in reserve: no effect plays on the upper
// screen, and the reply names its party slot.
TEST_F(BagEffectTest, APotionOnAReserveCreatureRepliesAtOnceWithItsSlot)
{
    auto reserve = [](Process *p) {
        BattleSystem *system = static_cast<BattleSystem *>(Process_GetData(p));
        Party *party = BattleSystem_GetParty(system, 0);
        // A copy by value, so that the lowered HP goes only to the added creature, which takes
        // party slot 1. The one in battle keeps its HP.
        CreatureRecord copy = *Party_GetCreature(party, 0);
        const u32 hp = 5;
        Creature_SetValue(&copy, CREATURE_VALUE_HP, &hp);
        Party_AddCreature(party, &copy);
    };
    // The tap at (190, 30) picks the second creature. The key press after the wait closes whatever
    // text the party list still shows, before the last frames run.
    test::ChildResult child = Run(BATTLE_TYPE_WILD,
        { Tap(60, 40), Tap(60, 30), Tap(100, 170), Wait(40), Tap(190, 30), Wait(60), Key(SIM_BUTTON_A), Wait(20) },
        reserve);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The gauge message must be absent here; finding it would mean that the upper screen played
    // the effect for a creature that is not in battle.
    EXPECT_EQ(child.output.find("bag: message 1214"), std::string::npos) << child.output;
    // Party slot 1 is sent as 2 from bit 24 up, where the creature in battle is sent as 1.
    EXPECT_NE(child.output.find("replies: " + std::to_string(Choice(test::kBagPotion, 0) | 2u << 24) + "\n"),
        std::string::npos)
        << child.output;
}

} // namespace
