/*
 * Drives the trainer display commands one at a time and compares the acknowledgements and state
 * they leave. A payload goes into a battler's command area, the handler is called directly, and
 * the main task list is stepped by hand, since several commands answer only from a task. The tests
 * overwrite fields of the fixture's battle system, and where a field is pointed at a local object
 * it is put back before that object goes out of scope. A second fixture builds just a sprite
 * screen and steps a trainer picture's animation without any command.
 */
#include "game/battle/display/display_trainer_commands.h"

#include "display_command_fixture.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/records/trainer_info.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "reg/reg_display.h"
#include "support/trainer_picture_builder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test::SentMessage;

class DisplayTrainerCommandsTest : public test::DisplayCommandFixture {
protected:
    // Returns what the handler and its tasks sent during the given frames. A command whose task
    // needs longer than one frame must be given more, or its acknowledgement is missed.
    std::vector<SentMessage> Run(u32 battler, const std::vector<u8> &payload,
        void (*command)(BattleSystem *, BattlerDisplay *), u32 frames = 1)
    {
        // Reading the messages also empties them, so dropping the old ones here keeps the returned
        // list to this command alone.
        Sent();
        Put(battler, payload);
        command(system_, Display(battler));
        // Byte 0 holds the command number and zero marks the area free. The other bytes survive,
        // which the trainer class test needs when it reads byte 2 after the command has returned.
        EXPECT_EQ(Display(battler)->commandArea[0], 0) << "the area is free once the command returns";
        RunTasks(frames);
        return Sent();
    }

    // Changes party slot 0 only, which is enough to put the battler's whole side out in the result
    // test.
    void SetPartyHp(u32 battler, u32 hp)
    {
        Creature_SetValue(BattleSystem_GetPartyCreature(system_, battler, 0), CREATURE_VALUE_HP, &hp);
    }
};

TEST_F(DisplayTrainerCommandsTest, ALinkPartnerOfGameVersion0ShowsClasses0And1As103And104)
{
    TrainerInfo partner {};
    TrainerInfo *kept = system_->trainerInfo[1];
    // The map looks at the trainer info of the battler asked about, here battler 1. The entry
    // points at a local until the end of the test, so the old pointer has to go back.
    system_->trainerInfo[1] = &partner;
    struct Case {
        const char *name;
        u32 type;
        u32 version;
        u32 trainerClass;
        u32 shown;
    };
    // The class changes only when the link bit, version 0 and a class below 2 come together: class
    // 1 becomes 104, while class 2, the first past the pair, stays 2. The last two rows each take
    // away one condition.
    const Case cases[] = {
        { "class 0 in a link, version 0", BATTLE_BIT_LINK | BATTLE_BIT_TRAINER, 0, 0, 103 },
        { "class 1 in a link, version 0", BATTLE_BIT_LINK | BATTLE_BIT_TRAINER, 0, 1, 104 },
        { "class 2 in a link, version 0", BATTLE_BIT_LINK | BATTLE_BIT_TRAINER, 0, 2, 2 },
        { "class 0 in a link, version 10", BATTLE_BIT_LINK | BATTLE_BIT_TRAINER, 10, 0, 0 },
        { "class 1 outside a link", BATTLE_BIT_TRAINER, 0, 1, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_->battleType = k.type;
        TrainerInfo_SetGameVersion(&partner, k.version);
        EXPECT_EQ(BattleDisplay_MapTrainerClass(system_, 1, k.trainerClass), k.shown);
        // Command 8 writes the mapped class back into its payload; 11 maps nothing.
        Run(1, { 8, 0, static_cast<u8>(k.trainerClass), 0 }, BattleDisplay_TrainerEnterCommand);
        // The class travels in bytes 2 and 3, low byte first. 103 and 104 fit in one byte, so byte
        // 2 is enough to see the mapped value.
        EXPECT_EQ(Display(1)->commandArea[2], k.shown);
    }
    system_->trainerInfo[1] = kept;
}

TEST_F(DisplayTrainerCommandsTest, TheTrainerCommandsAcknowledgeFromTheirTasks)
{
    system_->battleType = BATTLE_BIT_TRAINER;
    // Measured before the first command, so a record left behind by any of the five shows up as
    // missing space at the end.
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    struct Case {
        std::vector<u8> payload;
        void (*command)(BattleSystem *, BattlerDisplay *);
    };
    const Case cases[] = {
        { { 8, 0, 3, 0 }, BattleDisplay_TrainerEnterCommand },
        { { 9, 1, 0, 0 }, BattleDisplay_TrainerThrowCommand },
        { { 10 }, BattleDisplay_TrainerLeaveCommand },
        { { 11, 0, 3, 0, 1, 0, 0, 0 }, BattleDisplay_TrainerReturnCommand },
        { { 28 }, BattleDisplay_FadeOutCommand },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.payload[0]);
        // Issued by hand and not through Run, which would step a frame before the check that the
        // handler itself sends nothing.
        Put(0, k.payload);
        k.command(system_, Display(0));
        EXPECT_TRUE(Sent().empty()) << "nothing before the task runs";
        // Without pictures the entry's platform still slides in (62 frames).
        RunTasks(100);
        // Compares the whole list, so a second acknowledgement from the same command fails as well
        // as a missing one.
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.payload[0] });
    }
    // The throw of style 1 leaves its ball with the display for the send-out.
    ASSERT_NE(Display(0)->ballThrow, nullptr);
    // The command's task hands the ball over and does not free it, so it has to go before the heap
    // sizes are compared.
    BallThrow_Free(Display(0)->ballThrow);
    Display(0)->ballThrow = nullptr;
    EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before) << "every task record freed";
}

// The two sides mirror each other over a width of 256: 64 and 192 add up to it, and so do 32 and
// 224. Positions 7 and 0xFFFFFFFF fall back to position 0 of their own side, 192 and 64.
TEST_F(DisplayTrainerCommandsTest, TheReturningTrainersHomeIsBySideAndPositionAndAnyOtherPositionCountsAs0)
{
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(0, 0), 64);
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(0, 1), 32);
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(1, 0), 192);
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(1, 1), 224);
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(1, 7), 192);
    EXPECT_EQ(BattleDisplay_GetTrainerHomeX(0, 0xFFFF'FFFF), 64);
}

TEST_F(DisplayTrainerCommandsTest, TheOpeningFlashKeepsTheEnginesStartingSeedAndAcknowledgesAtOnce)
{
    // A value other than the one sent, so the check below proves the command wrote the seed.
    system_->exchangeSeed = 1;
    // The seed lies in bytes 4 to 7, low byte first: 78 56 34 12 reads as 0x12345678.
    Put(0, { 1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12 });
    BattleDisplay_OpeningFlashCommand(system_, Display(0));
    EXPECT_EQ(BattleSystem_GetExchangeSeed(system_), 0x1234'5678u);
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 1 });
    // The acknowledgement came before any task ran, but the flash goes on afterwards. These frames
    // let it finish, and no task may remain.
    RunTasks(60);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(DisplayTrainerCommandsTest, AGameRecordIsCountedOnTheProcessOfThePlayerConcerned)
{
    GameRecords records {};
    system_->gameRecords = &records;
    struct Case {
        u8 others;
        u8 kind;
        u32 counted;
    };
    // Byte 1 turns the choice round: with 0 the record counts where the battler is the player's,
    // with 1 where it is controlled by the AI or over the link. Exactly one of the two settings
    // counts for each controller kind.
    const Case cases[] = {
        { 0, BATTLER_CONTROLLER_PLAYER, 1 },
        { 0, BATTLER_CONTROLLER_AI, 0 },
        { 0, BATTLER_CONTROLLER_LINK, 0 },
        { 1, BATTLER_CONTROLLER_PLAYER, 0 },
        { 1, BATTLER_CONTROLLER_AI, 1 },
        { 1, BATTLER_CONTROLLER_LINK, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.others) + " kind " + std::to_string(k.kind));
        // Cleared for each case, so the value read is this command's count and not a running
        // total.
        records = {};
        Display(0)->controllerKind = k.kind;
        const auto sent = Run(0, { 54, k.others, 97, 0 }, BattleDisplay_CountRecordCommand);
        EXPECT_EQ(GameRecords_Get(&records, 97), k.counted);
        EXPECT_EQ(Acks(sent), std::vector<u32> { 54 });
    }
    // The records are a local, so the system must not keep pointing at them during teardown.
    system_->gameRecords = nullptr;
}

TEST_F(DisplayTrainerCommandsTest, TheResultIsSetByTheHpLeftOnEachSideOrAsSentInAFixedLinkBattle)
{
    struct Case {
        const char *name;
        u32 type;
        u32 nearHp;
        u32 farHp;
        u8 sent;
        u8 result;
    };
    // With the near side out alone the result is 2, with both out 3, and otherwise 1. The last
    // row's HP of 20 and 5 would give 1, so the 4 can only come from the sent byte.
    const Case cases[] = {
        { "both sides stand", 0, 20, 5, 0, 1 },
        { "the enemy side is out", 0, 20, 0, 0, 1 },
        { "the player's side is out", 0, 0, 5, 0, 2 },
        { "neither side has HP", 0, 0, 0, 0, 3 },
        { "a fixed link battle takes what was sent", BATTLE_BIT_FIXED_LINK | BATTLE_BIT_LINK, 20, 5, 4, 4 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_->battleType = k.type;
        // Two neighbouring cases both expect 1, so a result left from the case before would hide a
        // command that sets nothing.
        system_->outcome = 0;
        SetPartyHp(0, k.nearHp);
        SetPartyHp(1, k.farHp);
        std::vector<u8> p(36, 0);
        p[0] = 65;
        p[4] = k.sent;
        EXPECT_EQ(Acks(Run(0, p, BattleDisplay_SetResultCommand)), std::vector<u32> { 65 });
        EXPECT_EQ(BattleSystem_GetOutcome(system_), k.result);
    }
}

TEST_F(DisplayTrainerCommandsTest, RecordedInputsAreTakenOnlyWithinTheBytesTheCommandsCarry)
{
    // A machine that is not the engine's takes the engine's inputs.
    system_->battleType = BATTLE_BIT_LINK | BATTLE_BIT_TRAINER;
    system_->isHost = 0;
    struct Case {
        const char *name;
        u8 command;
        u32 at;
        u32 size;
    };
    // The inputs start at a different offset in each command, but both leave the same room: 32 - 4
    // and 36 - 8 are 28 bytes.
    const Case cases[] = {
        { "the link wait", 55, 4, 32 },
        { "the result", 65, 8, 36 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleRecording_ClearInputs();
        // The positions count the inputs taken so far for each battler, so both start at 0 for the
        // second command too.
        system_->inputRecvPos[0] = 0;
        system_->inputRecvPos[1] = 0;
        Display(0)->controllerKind = BATTLER_CONTROLLER_LINK;
        // Claims 200 bytes: a group of 3 for battler 1 lies within the 28
        // carried, one of 30 for battler 0 would run past them.
        std::vector<u8> p(k.size, 0);
        p[0] = k.command;
        p[2] = 200;
        // A group is a battler, a count and that many inputs. The first uses 5 of the 28 bytes;
        // the second starts at offset 5 and needs 2 + 30 more, which would end at 37.
        const u8 groups[] = { 1, 3, 7, 8, 9, 0, 30 };
        std::memcpy(p.data() + k.at, groups, sizeof groups);
        // Bytes past the payload that a claimed length would reach.
        std::vector<u8> area(256, 0xEE);
        std::memcpy(area.data(), p.data(), p.size());
        Sent();
        Put(0, area);
        (k.command == 55 ? BattleDisplay_LinkWaitCommand : BattleDisplay_SetResultCommand)(system_, Display(0));
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { k.command });
        EXPECT_EQ(system_->inputRecvPos[1], 3);
        EXPECT_EQ(BattleRecording_GetInput(1, 0), 7);
        EXPECT_EQ(BattleRecording_GetInput(1, 2), 9);
        EXPECT_EQ(system_->inputRecvPos[0], 0) << "the group running past the carried bytes is not taken";
    }
}

TEST_F(DisplayTrainerCommandsTest, TheLinkWaitForABattlerAnsweredElsewherePrintsNothing)
{
    for (u8 kind : { BATTLER_CONTROLLER_AI, BATTLER_CONTROLLER_LINK }) {
        Display(0)->controllerKind = kind;
        EXPECT_EQ(Acks(Run(0, { 55 }, BattleDisplay_LinkWaitCommand)), std::vector<u32> { 55 });
        // The icon belongs to a wait shown to the local player; for these two kinds the command
        // only acknowledges.
        EXPECT_EQ(system_->waitIcon, nullptr);
    }
}

TEST_F(DisplayTrainerCommandsTest, TheTrainerFlashBrightensTheMainScreenToWhiteAndBackOver4FramesEach)
{
    // The task frees its record when it ends, so the record must come from the heap and not from
    // the stack.
    auto *record = static_cast<TrainerFlashRecord *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(TrainerFlashRecord)));
    std::memset(record, 0, sizeof *record);
    // Taken with the record already allocated, so more free space at the end means the task gave
    // it back.
    const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
    ASSERT_NE(SysTask_Create(BattleDisplay_TrainerFlashTask, record, 0), nullptr);
    std::vector<u16> levels;
    // Ends with the task, and the limit of 20 frames keeps a task that never ends from hanging the
    // test.
    for (u32 frame = 0; frame < 20 && SysTask_GetUsedCount(SysTask_GetMainList()) > 0; frame++) {
        RunTasks();
        // The tasks run first and the fade is advanced after them, so each level read includes
        // what the task asked for in that frame.
        BlendFade_Update();
        levels.push_back(DisplayRegisters.main.blend.bldy);
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u) << "the task ends";
    ASSERT_FALSE(levels.empty());
    // 16 is the strongest brightness the blend register takes, which is full white.
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 16);
    EXPECT_EQ(levels.back(), 0);
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt & 0x3F, BATTLE_TRAINER_FLASH_LAYERS);
    EXPECT_GT(Heap_GetFreeSize(BATTLE_HEAP), before) << "its record freed";
}

} // namespace

namespace {

// Gives the animation step the little it needs: a zeroed battle system with only its sprite system
// and manager set. Teardown runs in the reverse order of setup, screen, then battle heap, then the
// base fixture.
class TrainerAnimationStepTest : public test::BattleFixture {
protected:
    test::TrainerPictureScreen screen_;
    BattleSystem system_ {};

    void SetUp() override
    {
        BattleFixture::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, 0x8000), 0); // the flash task's record
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 2));
        system_.spriteSystem = screen_.system;
        system_.spriteManager = screen_.manager;
    }
    void TearDown() override
    {
        screen_.Free();
        Heap_Destroy(BATTLE_HEAP);
        BattleFixture::TearDown();
    }
};

TEST_F(TrainerAnimationStepTest, TheFramesAttributeStartsTheFlashOnceEndsTheAnimationOrJumpsToASequence)
{
    // Sequence 0: plain, flash, flash, jump to sequence 2, ended; 2 plain.
    test::WriteTrainerPicture(TRAINER_BACK_PICTURE_ARCHIVE, 3, { { 0, 1, 1, 0x103, 0xFFF }, { 0 }, { 0 } });
    TrainerTaskRecord record {};
    record.sprite = BattleDisplay_CreateTrainerSprite(&system_, 0, 3, 0, -80, 112);
    ASSERT_NE(record.sprite, nullptr);
    struct Step {
        u16 frame;
        u32 result;
        u32 tasks; // flash tasks running after the step
    };
    // All steps share one record, which remembers that the flash has started, so frame 2 adds no
    // second task. The tasks are not run in between, so the count stays at 1.
    const Step steps[] = {
        { 0, 0, 0 },
        { 1, 0, 1 },
        { 2, 0, 1 }, // the flash starts only once
        { 3, 1, 1 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.frame);
        SpriteHandle_SetAnimation(record.sprite, 0);
        SpriteHandle_SetAnimFrame(record.sprite, s.frame);
        EXPECT_EQ(BattleDisplay_StepTrainerAnimation(&record), s.result);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), s.tasks);
    }
    // A jump and an ended animation both return 1, so only the sprite's sequence and frame tell
    // them apart.
    EXPECT_EQ(SpriteHandle_GetAnimation(record.sprite), 2) << "0x103 goes to sequence 2, frame 0";
    EXPECT_EQ(SpriteHandle_GetAnimFrame(record.sprite), 0);
    SpriteHandle_SetAnimation(record.sprite, 0);
    SpriteHandle_SetAnimFrame(record.sprite, 4);
    EXPECT_EQ(BattleDisplay_StepTrainerAnimation(&record), 1u) << "0xFFF: the animation has ended";
    TrainerPicture_FreeBattleSprite(screen_.manager, record.sprite, 0);
    // The flash started above is still waiting. Running it to its end lets it free its record
    // before teardown destroys the battle heap.
    for (int i = 0; i < 20; i++) {
        SysTask_RunList(SysTask_GetMainList());
        BlendFade_Update();
    }
}

} // namespace
