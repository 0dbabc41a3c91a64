// The creature operations, each driven by keys through command 171 on the
// walking field: pick-up and put-down across boxes, withdraw and store,
// the refusals with their messages, the party closing its gap, groups in
// quick mode, and the release check.
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/memory/process.h"
#include "game/system/text/font.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/vram_location.h"
#include "storage_box_walk_fixture.h"

namespace {

// The move number that the release check protects; sketches given it count as knowers.
constexpr u16 kCut = 57;

class StorageBoxMovesTest : public test::StorageBoxWalkFixture {};

// Follows one creature from box 0 to box 1 and checks the save's blocks, the hand and the icons
// after each half of the move, then the journal once the box is left.
TEST_F(StorageBoxMovesTest, APickedUpCreaturePutDownInBox1Slot5IsThereAndTheJournalHasTheVisit)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 21 }, { .kind = 22 }, { .kind = 23 } });
    PutBox(0, 0, { .kind = 5 });
    PutBox(1, 2, { .kind = 6 });
    const u32 before = page_->actions[0];
    ASSERT_TRUE(StartBox());

    ASSERT_TRUE(Choose(BOX_CMD_MOVE));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_ONE });
    // While held, the creature lives in the hand alone: its old slot already reads 0 and its tray
    // icon is gone.
    EXPECT_EQ(KindAt(0, 0), 0u) << "the hand's creature is in neither block";
    EXPECT_EQ(Box()->display->hand.count, 1u) << "the hand carries its icon";
    EXPECT_EQ(BoxTray_GetIcon(Box()->display, Box()->display->tray.half, 0)->sprite, nullptr);

    Step(SIM_BUTTON_R);
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 1u);
    for (int i = 0; i < 5; i++) {
        Step(SIM_BUTTON_RIGHT);
    }
    ASSERT_EQ(StorageBox_GetCursorSlot(Box()), 5u);
    // A reference to the app's own menu, so it shows what Choose opened. It is read before Settle,
    // while the menu's items are still those of this command.
    const BoxMenu &menu = Box()->menu;
    ASSERT_TRUE(Choose(BOX_CMD_PLACE));
    EXPECT_EQ(menu.items[0], u32 { BOX_CMD_PLACE }) << "holding one over an empty slot";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(KindAt(1, 5), 5u);
    EXPECT_EQ(KindAt(1, 2), 6u);
    EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_EMPTY });
    EXPECT_EQ(Box()->display->hand.count, 0u);
    EXPECT_NE(BoxTray_GetIcon(Box()->display, Box()->display->tray.half, 5)->sprite, nullptr);
    // The used flag: a finished move sets it to 1, and the refusals below leave it 0.
    EXPECT_EQ(Box()->args->result, 1u);

    ASSERT_TRUE(Leave());
    EXPECT_NE(page_->actions[0], before);
    EXPECT_EQ(page_->actions[0] & 0x3F, 3u) << "the box's entry";
}

// The box writes into the save's own blocks: a put-down left there is in
// the file a save writes, and a Continue over the reloaded container finds
// it where it was put.
TEST_F(StorageBoxMovesTest, ACreaturePutDownIsStillThereAfterASaveAndAContinue)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 21 }, { .kind = 22 }, { .kind = 23 } });
    PutBox(0, 0, { .kind = 5 });
    PutBox(1, 2, { .kind = 6 });
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(Choose(BOX_CMD_MOVE));
    ASSERT_TRUE(Settle());
    Step(SIM_BUTTON_R);
    for (int i = 0; i < 5; i++) {
        Step(SIM_BUTTON_RIGHT);
    }
    ASSERT_TRUE(Choose(BOX_CMD_PLACE));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(KindAt(1, 5), 5u);
    ASSERT_TRUE(Leave());
    // Saved after the box is left, so the file is written from the blocks as the box left them.
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);

    // The field closes as the program's would before the title.
    FieldSystem_RequestMapEnd(fieldSystem_);
    // The map needs some runs of the process to end; the count keeps a map that never ends from
    // hanging the test. The field system is freed before the process that ran it.
    for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem_); ++i) {
        Process_Run(process_);
    }
    FieldSystem_Free(process_);
    Process_Free(process_);
    // Stays false while there is no field, until the Continue below has made a new one.
    opened_ = false;
    Font_Unload(0);
    Font_Unload(1);

    // A new container replaces the old one, so pointers into the old blocks must not be used from
    // here on. The process arguments get the new container before the Continue process is created.
    save_ = test::StartSaveContainer();
    ASSERT_NE(save_, nullptr);
    SysTask_InitSystemLists();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    args_.saveData = save_;
    process_ = Process_Create(&FieldProcess_ContinueTemplate, &args_, HEAP_ID_APPLICATION);
    ASSERT_NE(process_, nullptr);
    ASSERT_EQ(Process_Run(process_), 0);
    fieldSystem_ = FieldSystem_GetCurrent();
    ASSERT_NE(fieldSystem_, nullptr);
    opened_ = true;
    // Lets the field's opening task finish, for at most 40 frames.
    for (int i = 0; i < 40 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Frame();
    }
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    // Both are fetched again from the new container; KindAt and PartyKind would otherwise not read
    // the loaded data.
    boxes_ = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
    party_ = SaveData_GetParty(save_);
    EXPECT_EQ(KindAt(1, 5), 5u) << "put down there";
    EXPECT_EQ(KindAt(0, 0), 0u) << "taken from there";
    EXPECT_EQ(KindAt(1, 2), 6u);
    ASSERT_EQ(Party_GetCount(party_), 4u);
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(PartyKind(slot), 20u + slot);
    }
}

// Withdraws kind 5 into a party of three, where it becomes slot 3, then stores that same creature
// in another box, so one creature passes through both paths.
TEST_F(StorageBoxMovesTest, AWithdrawnCreatureJoinsThePartyEndAndAStoredOneGoesToTheChosenBox)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 21 }, { .kind = 22 } });
    PutBox(0, 0, { .kind = 5 });
    ASSERT_TRUE(StartBox());

    ASSERT_TRUE(Choose(BOX_CMD_WITHDRAW));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Party_GetCount(party_), 4u);
    EXPECT_EQ(PartyKind(3), 5u);
    EXPECT_EQ(KindAt(0, 0), 0u);
    EXPECT_EQ(StorageBox_GetCursorArea(Box()), u32 { STORAGE_AREA_GRID }) << "back on the grid";
    EXPECT_EQ(Box()->display->party.position, PARTY_TRAY_CLOSED);

    // Party slot 3 into box 3: the strip opens on box 0, Right three times.
    OpenPartyTray();
    ASSERT_EQ(Box()->display->party.position, 0u);
    // Down goes from place 0 to 2, and Right to 3.
    Step(SIM_BUTTON_DOWN);
    Step(SIM_BUTTON_RIGHT);
    ASSERT_EQ(StorageBox_GetPartySlot(Box()), 3u);
    ASSERT_TRUE(Choose(BOX_CMD_STORE));
    ASSERT_TRUE(WaitMessage(STORAGE_MSG_WHICH_BOX));
    EXPECT_EQ(StorageBox_GetSelectorBox(Box()), 0u);
    for (int i = 0; i < 3; i++) {
        Key(SIM_BUTTON_RIGHT);
        Frame();
    }
    EXPECT_EQ(StorageBox_GetSelectorBox(Box()), 3u);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Party_GetCount(party_), 3u);
    // Box 3 was empty, so the stored creature takes its first slot.
    EXPECT_EQ(KindAt(3, 0), 5u);
    // The box remembers where the last store went.
    EXPECT_EQ(Box()->lastStoreBox, 3);
    EXPECT_EQ(Box()->args->result, 1u);
    ASSERT_TRUE(Leave());
}

// One row of the refusal table: the party and the creature in box 0 slot 0, where the cursor goes,
// the command tried there and the message that must answer it.
struct Refusal {
    const char *name;
    // Passed to the box when it opens: 2 is the move mode, and the store cases use 0, where the
    // cursor starts in the party tray.
    u32 mode;
    std::vector<test::CreatureSketch> party;
    test::CreatureSketch boxed;
    // Keys before the command: 0 on grid slot 0, 1 the tray's slot 0, 2
    // its slot 1, 3 a box egg in the hand then the tray's slot 0.
    int place;
    u32 command;
    u32 message;
};

// Each refusal shows its message, moves nothing and leaves the used flag.
TEST_F(StorageBoxMovesTest, EachRefusalShowsItsMessageAndMovesNothing)
{
    const test::CreatureSketch able { .kind = 20 };
    const test::CreatureSketch fainted { .kind = 21, .hp = 0 };
    // A fainted member and an egg do not count as able, so in the pairs of able and fainted, kind
    // 20 is the last one and may not be moved, stored, released or swapped for an egg.
    const std::vector<Refusal> cases = {
        { "last able grabbed", 2, { able, fainted }, { .kind = 5 }, 1, BOX_CMD_MOVE, STORAGE_MSG_LAST_ABLE },
        { "egg swapped onto the last able", 2, { able, fainted }, { .kind = 5, .egg = true }, 3, BOX_CMD_SWAP,
            STORAGE_MSG_LAST_ABLE },
        { "party of six", 2, { able, able, able, able, able, able }, { .kind = 5 }, 0, BOX_CMD_WITHDRAW,
            STORAGE_MSG_PARTY_FULL },
        { "mail stored", 0, { able, { .kind = 22, .item = 137 } }, { .kind = 5 }, 2, BOX_CMD_STORE,
            STORAGE_MSG_MAIL },
        { "capsule stored", 0, { able, { .kind = 22, .capsule = 3 } }, { .kind = 5 }, 2, BOX_CMD_STORE,
            STORAGE_MSG_CAPSULE },
        { "egg released", 2, { able, able }, { .kind = 5, .egg = true }, 0, BOX_CMD_RELEASE,
            STORAGE_MSG_EGG_RELEASE },
        { "last able released", 2, { able, fainted }, { .kind = 5 }, 1, BOX_CMD_RELEASE, STORAGE_MSG_LAST_ABLE },
        { "last able stored", 0, { able, fainted }, { .kind = 5 }, 1, BOX_CMD_STORE, STORAGE_MSG_LAST_ABLE },
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh field and save. The framework has already run SetUp once and will
        // run TearDown after the last case, so the pair here is in this order.
        TearDown();
        SetUp();
        // Set after SetUp and before StartBox, which opens the box in this mode.
        mode_ = c.mode;
        OpenMap();
        Party_InitWithCapacity(party_, PARTY_CAPACITY);
        for (const auto &member : c.party) {
            const CreatureRecord creature = test::SketchedCreature(member);
            Party_AddCreature(party_, &creature);
        }
        PutBox(0, 0, c.boxed);
        // Counted before the egg is picked up; the egg comes from the box, so the party's size
        // must still be the same at the end.
        const u32 count = Party_GetCount(party_);
        ASSERT_TRUE(StartBox());
        if (c.place == 3) {
            ASSERT_TRUE(Choose(BOX_CMD_MOVE));
            ASSERT_TRUE(Settle());
        }
        // In mode 0 the tray is already the place of the cursor, so it is opened by keys in the
        // other mode alone.
        if (c.mode != 0 && c.place != 0) {
            OpenPartyTray();
        }
        if (c.place == 2) {
            Step(SIM_BUTTON_RIGHT);
        }
        if (c.place == 3) {
            // Holding, the tray opens on the first free place, 2.
            Step(SIM_BUTTON_UP);
        }
        ASSERT_TRUE(Choose(c.command));
        ASSERT_TRUE(WaitMessage(c.message));
        Key(SIM_BUTTON_A);
        ASSERT_TRUE(Settle()) << Box()->subStep << " " << Box()->messageId;
        EXPECT_EQ(Party_GetCount(party_), count);
        EXPECT_EQ(Box()->args->result, 0u) << "a refusal moved nothing";
        // With place 3 the egg is still in the hand after the refusal, so its box slot is empty
        // and the hand is not.
        if (c.place != 3) {
            EXPECT_EQ(KindAt(0, 0), 5u);
            EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_EMPTY });
        }
    }
}

// The fainted member can go because kind 20 stays behind; swapping it back onto kind 20 would
// leave no able member. The flag still reads 0 at the end, so a pick-up alone does not set it.
TEST_F(StorageBoxMovesTest, AFaintedPartyCreatureIsPickedUpButNotSwappedOntoTheLastAbleOne)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 21, .hp = 0 } });
    ASSERT_TRUE(StartBox());
    OpenPartyTray();
    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(Choose(BOX_CMD_MOVE));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_ONE }) << "a fainted member may leave";
    EXPECT_EQ(Party_GetCount(party_), 1u);
    Step(SIM_BUTTON_LEFT);
    ASSERT_TRUE(Choose(BOX_CMD_SWAP));
    ASSERT_TRUE(WaitMessage(STORAGE_MSG_LAST_ABLE));
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PartyKind(0), 20u);
    EXPECT_EQ(Box()->args->result, 0u) << "the refused swap sets no used flag";
}

// A box creature may replace the last able member, even one sketched with hp 0, where an egg is
// refused. The old member goes to the hand and still counts as held from the party.
TEST_F(StorageBoxMovesTest, ABoxCreatureSwappedOntoTheLastAblePartyMemberTakesItsPlace)
{
    OpenMap();
    SetParty({ { .kind = 20 } });
    PutBox(0, 0, { .kind = 5, .hp = 0 });
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(Choose(BOX_CMD_MOVE));
    ASSERT_TRUE(Settle());
    OpenPartyTray();
    // With a creature in the hand the tray opens on the first free place, 1, so Left reaches the
    // member in place 0.
    Step(SIM_BUTTON_LEFT);
    ASSERT_TRUE(Choose(BOX_CMD_SWAP));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PartyKind(0), 5u);
    EXPECT_EQ(Box()->info.kind, 20u) << "the panel shows the creature now held";
    EXPECT_EQ(StorageBox_IsHeldFromParty(Box()), 1u);
    EXPECT_EQ(Box()->args->result, 1u);
}

// Checks that the party's data closes up at once while the icons take several frames to follow,
// and that a creature put back joins at the end and not in its old slot.
TEST_F(StorageBoxMovesTest, APartyOfFourLosingSlot1ClosesTheGapInEightFramesAndTakesItBackAsSlot3)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 21 }, { .kind = 22 }, { .kind = 23 } });
    ASSERT_TRUE(StartBox());
    OpenPartyTray();
    Step(SIM_BUTTON_RIGHT);
    Key(SIM_BUTTON_A);
    Settle(20);
    const BoxMenu &menu = Box()->menu;
    // The command is confirmed with a plain A, not through Choose, so that the frames after it can
    // be counted. This works only while the move is the menu's first item.
    ASSERT_EQ(menu.items[0], u32 { BOX_CMD_MOVE });
    Key(SIM_BUTTON_A);
    // The pick-up's 13 calls, then the compaction.
    StorageBoxApp *box = Box();
    int frames = 0;
    // The task reads as done until it starts, so this loop waits for it to become not done; the
    // next loop counts until it is done again.
    while (frames < 40 && BoxDisplay_IsTaskDone(box->display, BOX_TASK_PARTY_COMPACT) != 0) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 40) << "the compaction started";
    EXPECT_EQ(Party_GetCount(party_), 3u);
    EXPECT_EQ(PartyKind(1), 22u) << "slots 2 and 3 moved down at once";
    EXPECT_EQ(PartyKind(2), 23u);
    int glide = 0;
    while (glide < 20 && BoxDisplay_IsTaskDone(box->display, BOX_TASK_PARTY_COMPACT) == 0) {
        Frame();
        glide++;
    }
    // Eight frames of glide, with up to two more allowed for where the counting starts and ends.
    EXPECT_GE(glide, 8);
    EXPECT_LE(glide, 10);
    s32 x = 0;
    s32 y = 0;
    PartyTray_GetPlacePosition(box->display, 1, &x, &y);
    const Sprite *icon = PartyTray_GetIcon(box->display, 1)->sprite;
    ASSERT_NE(icon, nullptr);
    // Places are in whole pixels and sprite positions in fixed point with 12 fraction bits, so one
    // pixel is 4096.
    EXPECT_EQ(Sprite_GetPosition(icon)->x, x * 4096);
    EXPECT_EQ(Sprite_GetPosition(icon)->y, y * 4096);
    // Three members are left, in places 0 to 2, so the fourth has no icon.
    EXPECT_EQ(PartyTray_GetIcon(box->display, 3)->sprite, nullptr);

    ASSERT_TRUE(Settle());
    // From place 1 the two Downs go to 3 and then 5. The creature is put down on 5 but becomes
    // slot 3, because the party has no gaps.
    Step(SIM_BUTTON_DOWN);
    Step(SIM_BUTTON_DOWN);
    ASSERT_EQ(StorageBox_GetPartySlot(Box()), 5u);
    ASSERT_TRUE(Choose(BOX_CMD_PLACE));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Party_GetCount(party_), 4u);
    EXPECT_EQ(PartyKind(3), 21u) << "put back, it is the last";
    PartyTray_GetPlacePosition(box->display, 3, &x, &y);
    icon = PartyTray_GetIcon(box->display, 3)->sprite;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Sprite_GetPosition(icon)->y, y * 4096) << "the new icon settled on its place";
}

TEST_F(StorageBoxMovesTest, TheFormChangingKindInFormOneReturnsToFormZeroInABoxAndOnThePanel)
{
    OpenMap();
    SetParty({ { .kind = 20 }, { .kind = 492, .form = 1 } });
    ASSERT_TRUE(StartBox());
    OpenPartyTray();
    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(Choose(BOX_CMD_MOVE));
    ASSERT_TRUE(Settle());
    // B with a creature in the hand goes back to the grid and keeps it held.
    Step(SIM_BUTTON_B);
    ASSERT_EQ(StorageBox_GetCursorArea(Box()), u32 { STORAGE_AREA_GRID });
    ASSERT_TRUE(Choose(BOX_CMD_PLACE));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(KindAt(0, 0), 492u);
    EXPECT_EQ(BoxStorage_GetSlotValue(boxes_, 0, 0, CREATURE_VALUE_FORM, nullptr), 0u);
    // The creature shown is now one in a box, so the panel's pointer is read as a box record. This
    // catches a panel that kept the form from before the put-down.
    const auto *shown = static_cast<const BoxCreatureRecord *>(Box()->info.creature);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(BoxCreature_GetValue(shown, CREATURE_VALUE_FORM, nullptr), 0u) << "the panel reads form 0";
}

// Each kind is its slot plus 2, so the kinds found in box 17 show that the group kept its shape.
// Kind 40 in slot 8 lies outside the rectangle.
TEST_F(StorageBoxMovesTest, AGroupGrabbedFromAnEmptyCellFollowsTheCursorAndLandsInBox17PastBox0sLeftEdge)
{
    OpenMap();
    SetParty({ { .kind = 20 } });
    for (u32 slot : { 0u, 1u, 6u }) {
        PutBox(0, slot, { .kind = static_cast<u16>(slot + 2) });
    }
    PutBox(0, 8, { .kind = 40 });
    ASSERT_TRUE(StartBox());
    Step(SIM_BUTTON_Y);
    ASSERT_EQ(Box()->quick, 1u);
    // A held through the menu's first command: the rectangle from slot 0.
    for (int i = 0; i < 4; i++) {
        Frame({ SIM_BUTTON_A });
    }
    Frame({ SIM_BUTTON_A, SIM_BUTTON_RIGHT });
    for (int i = 0; i < 12; i++) {
        Frame({ SIM_BUTTON_A });
    }
    Frame({ SIM_BUTTON_A, SIM_BUTTON_DOWN });
    for (int i = 0; i < 12; i++) {
        Frame({ SIM_BUTTON_A });
    }
    ASSERT_EQ(StorageBox_GetCursorSlot(Box()), 7u);
    // Letting go of A grabs the rectangle. Slots 0, 1, 6 and 7 are in it, but 7 is empty, so three
    // are held and the state is the one for a grab that ended on an empty cell.
    Frame();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_GROUP_ON_EMPTY });
    EXPECT_EQ(Box()->heldCount, 3u);
    EXPECT_EQ(Box()->display->hand.count, 3u);
    for (u32 i = 0; i < 3; i++) {
        // Characters of their own, apart from both tray halves' slots.
        EXPECT_EQ(ImageProxy_GetVramLocation(&Box()->display->hand.icons[i].image, VRAM_KIND_MAIN_OBJ),
            (1520 + 16 * i) * 32);
    }
    for (u32 slot : { 0u, 1u, 6u }) {
        EXPECT_EQ(KindAt(0, slot), 0u);
    }
    Key(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StorageBox_GetCursorSlot(Box()), 8u);
    EXPECT_EQ(Box()->info.kind, 40u) << "the panel follows the cursor";
    Key(SIM_BUTTON_LEFT);
    ASSERT_TRUE(Idle());
    // The first Left went from 8 back to 7, where the group touches the left edge. This one would
    // push it out, so the box changes instead, from 0 round to 17.
    Key(SIM_BUTTON_LEFT);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 17u) << "pushed past the left edge";
    Key(SIM_BUTTON_B);
    EXPECT_EQ(Box()->heldCount, 3u) << "a held group cannot be cancelled";
    ASSERT_TRUE(Idle());
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle());
    // The group lands in the slots it had in box 0, as the push changed the box and not its place
    // on the grid.
    EXPECT_EQ(KindAt(17, 0), 2u);
    EXPECT_EQ(KindAt(17, 1), 3u);
    EXPECT_EQ(KindAt(17, 6), 8u);
    EXPECT_EQ(Box()->handState, u32 { STORAGE_HAND_EMPTY });
    EXPECT_EQ(Box()->args->result, 1u) << "a group put down counts as a move";
}

// One row of the release table: where a second knower of the move is, if there is one, and whether
// the release must go through.
struct ReleaseCase {
    const char *name;
    int otherKnower; // -1 none, 0 box 5, 1 the party, 2 the released one in the hand
    bool released;
};

// The check must look beyond the shown box, in the party and in other boxes, and must not count
// the creature being released, even when that one is in the hand.
TEST_F(StorageBoxMovesTest, TheReleaseCheckKeepsTheOnlyCreatureKnowingTheFieldMove)
{
    const std::vector<ReleaseCase> cases = {
        { "alone", -1, false },
        { "another in box 5", 0, true },
        { "another in the party", 1, true },
        { "held, another in box 5", 2, true },
    };
    for (const ReleaseCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenMap();
        SetParty({ { .kind = 20 }, { .kind = 21, .move = static_cast<u16>(c.otherKnower == 1 ? kCut : 0) } });
        PutBox(0, 0, { .kind = 5, .move = kCut });
        if (c.otherKnower == 0 || c.otherKnower == 2) {
            // Slot 29 is the last of a box, so a search that stops early would miss this knower.
            PutBox(5, 29, { .kind = 6, .move = kCut });
        }
        ASSERT_TRUE(StartBox());
        if (c.otherKnower == 2) {
            ASSERT_TRUE(Choose(BOX_CMD_MOVE));
            ASSERT_TRUE(Settle());
        }
        ASSERT_TRUE(Choose(BOX_CMD_RELEASE));
        ASSERT_TRUE(WaitMessage(STORAGE_MSG_RELEASE_QUESTION));
        // The question starts on No; Up moves to Yes.
        Key(SIM_BUTTON_UP);
        Key(SIM_BUTTON_A);
        // Both outcomes show two messages, each closed with A, so the second is awaited only after
        // the first is closed.
        const u32 first = c.released ? STORAGE_MSG_RELEASED : STORAGE_MSG_RELEASE_REFUSED;
        ASSERT_TRUE(WaitMessage(first)) << Box()->messageId << " sub " << Box()->subStep;
        Key(SIM_BUTTON_A);
        ASSERT_TRUE(WaitMessage(c.released ? STORAGE_MSG_RELEASED_BYE : STORAGE_MSG_RELEASE_REFUSED_2));
        Key(SIM_BUTTON_A);
        ASSERT_TRUE(Settle());
        // A held creature that is kept stays in the hand and not in slot 0, so the two cases are
        // read from different places.
        const bool stays = c.otherKnower == 2 ? Box()->handState != STORAGE_HAND_EMPTY : KindAt(0, 0) == 5;
        EXPECT_EQ(stays, !c.released);
        EXPECT_EQ(Box()->args->result, c.released ? 1u : 0u);
    }
}

} // namespace
