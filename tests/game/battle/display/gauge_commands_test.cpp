/*
 * Issues gauge commands straight to a battler's display, counts the frames until each is
 * acknowledged, and checks the gauge's values and its sprite's position. A payload goes into the
 * command area, the handler reads it and frees the area, and the rest happens in tasks stepped
 * from here. Reading the sent messages empties them, so a message left over from an earlier step
 * would pass for an immediate acknowledgement. The frame counts are exact in nearly every test, so
 * a change to a slide or drain speed shows up here.
 */
#include "game/battle/display/gauge_commands.h"

#include "battle_graphics_fixture.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/presentation_log.h"
#include "game/system/text/font.h"
#include "support/battle_gauge_data.h"

#include <string>
#include <vector>

namespace {

using Handler = void (*)(BattleSystem *, BattlerDisplay *);

// Keeps the number font alive for as long as the gauges: it is loaded from the archive written
// just before, the gauges are created after it, and teardown deletes them first.
class GaugeCommandsTest : public test::BattleGraphicsFixture {
protected:
    void SetUp() override
    {
        BattleGraphicsFixture::SetUp();
        test::WriteGaugeFontArchive();
        system_->numberFont = NumberFont_New(14, 2, 15, BATTLE_HEAP);
        BattleSystem_CreateAllGauges(system_);
        BattlePresentation_ResetLog();
        // Empties the messages, so the first command's frame count starts from nothing sent.
        Sent();
    }

    void TearDown() override
    {
        BattleSystem_DeleteAllGauges(system_);
        NumberFont_Free(system_->numberFont);
        system_->numberFont = nullptr;
        BattleGraphicsFixture::TearDown();
    }

    BattleGauge *Gauge(u32 battler) { return &Display(battler)->gauge; }

    // Command 12's payload: level, HP, maximum, slot, icon byte,
    // experience and span, count, delay.
    static std::vector<u8> EnterPayload(u8 command, u16 hp, u16 maxHp, u8 icons, u8 delay, u32 exp = 30,
        u32 span = 100)
    {
        // Bytes left at 0 include byte 6, the party slot. A test that needs another slot or level
        // overwrites its byte afterwards.
        std::vector<u8> p(24, 0);
        p[0] = command;
        p[1] = 25;
        p[2] = static_cast<u8>(hp);
        p[3] = static_cast<u8>(hp >> 8);
        p[4] = static_cast<u8>(maxHp);
        p[5] = static_cast<u8>(maxHp >> 8);
        // The status icon is in the low 5 bits and the gender starts at bit 5: 2 | 1 << 5 is 34
        // and reads back as status 2, gender 1.
        p[7] = icons;
        for (u32 i = 0; i < 4; i++) {
            p[8 + i] = static_cast<u8>(exp >> (8 * i));
            p[12 + i] = static_cast<u8>(span >> (8 * i));
        }
        p[20] = delay;
        return p;
    }

    // Frames of the main list until the command is acknowledged (0 when it
    // was at once), at most `limit`.
    u32 FramesToAck(u32 command, u32 limit = 60)
    {
        if (!Acks(Sent()).empty()) {
            return 0;
        }
        for (u32 f = 1; f <= limit; f++) {
            RunTasks();
            const auto acks = Acks(Sent());
            if (!acks.empty()) {
                EXPECT_EQ(acks, std::vector<u32> { command });
                return f;
            }
        }
        // One more than any real count, so a command that never answers fails the comparison and
        // does not pass as a slow one.
        return limit + 1;
    }

    void Issue(u32 battler, const std::vector<u8> &payload, Handler handler)
    {
        Put(battler, payload);
        handler(system_, Display(battler));
        EXPECT_EQ(Display(battler)->commandArea[0], 0) << "the area is free again";
    }
};

TEST_F(GaugeCommandsTest, GaugeEnterDrawsHiddenWaitsItsDelayThenSlidesInAndAcknowledges)
{
    Issue(0, EnterPayload(12, 33, 60, 2 | 1 << 5, 3), BattleDisplay_GaugeEnterCommand);
    BattleGauge *gauge = Gauge(0);
    EXPECT_EQ(gauge->hp, 33);
    EXPECT_EQ(gauge->maxHp, 60);
    EXPECT_EQ(gauge->statusIcon, 2);
    EXPECT_EQ(gauge->gender, 1);
    EXPECT_EQ(gauge->commandId, 12);
    // The gauge stays hidden through its delay, although its values are already drawn.
    EXPECT_EQ(SpriteHandle_GetDrawFlag(gauge->sprite), 0);
    ASSERT_NE(gauge->task, nullptr);
    std::vector<s16> xs;
    for (int f = 0; f < 4; f++) {
        RunTasks();
        xs.push_back(X(gauge->sprite));
    }
    // The gauge rests at 192 for three frames, then jumps 160 pixels to the right, to 352, and is
    // shown. From there it slides back to 192.
    EXPECT_EQ(xs, (std::vector<s16> { 192, 192, 192, 352 })) << "the delay of 3, then the slide starts";
    EXPECT_EQ(SpriteHandle_GetDrawFlag(gauge->sprite), 1);
    EXPECT_EQ(FramesToAck(12), 8u) << "7 frames of slide, then the acknowledgement";
    EXPECT_EQ(X(gauge->sprite), 192);
    EXPECT_EQ(gauge->task, nullptr);
}

TEST_F(GaugeCommandsTest, HostilePayloadsDrawADefinedGaugeWithinItsCharacters)
{
    struct Case {
        const char *name;
        u16 hp;
        u16 maxHp;
        u8 icons;
        u8 level;
        s32 hpAfter;
    };
    // HP is read as signed 16 bits and held between 0 and the maximum: 65,535 is -1 and becomes 0,
    // and 70 of 60 becomes 60. The maximum is read unsigned, so the same bytes stay 65,535 there.
    const Case cases[] = {
        { "HP 65,535 reads -1: an empty bar, not a full one", 65'535, 65'535, 0, 25, 0 },
        { "HP above the maximum is full", 70, 60, 0, 25, 60 },
        { "a maximum of 0", 5, 0, 0, 25, 0 },
        { "a status code past the table, gender 3", 30, 60, 0x1F | 3 << 5, 25, 30 },
        { "a level past 100", 30, 60, 0, 255, 30 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> p = EnterPayload(12, c.hp, c.maxHp, c.icons, 0);
        p[1] = c.level;
        p[6] = 9; // a party slot past the party: no name
        // Emptied for each case, so entry 0 below is the redraw of this payload.
        BattlePresentation_ResetLog();
        Issue(0, p, BattleDisplay_GaugeEnterCommand);
        BattleGauge *gauge = Gauge(0);
        EXPECT_EQ(gauge->maxHp, c.maxHp) << "read unsigned";
        EXPECT_EQ(gauge->hp, c.hpAfter);
        EXPECT_EQ(std::string(BattlePresentation_GetLog()->calls[0]), "BattleGauge_Redraw: no name");
        // With no delay the first frame starts the slide, and the 8 frames of the test above
        // follow.
        EXPECT_EQ(FramesToAck(12), 9u);
    }
}

TEST_F(GaugeCommandsTest, TheCreaturesBobStartsOnceOutsideCountingBattlesAndStopsAtOffset0)
{
    BattlerDisplay *display = Display(0);
    BattlerDisplay_StartSpriteBob(display, system_);
    SysTask *first = display->spriteBobTask;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(display->spriteBobAngle, 180);
    BattlerDisplay_StartSpriteBob(display, system_);
    // A second start keeps the running task, so the creature is not moved by two tasks at once.
    EXPECT_EQ(display->spriteBobTask, first);
    RunTasks(3);
    // The angle advances by 20 a frame: 180 + 3 * 20 is 240.
    EXPECT_EQ(display->spriteBobAngle, 240);
    BattlerDisplay_StopSpriteBob(display);
    EXPECT_EQ(display->spriteBobTask, nullptr);
    EXPECT_EQ(display->spriteBobAngle, 0);
    // With either of these battle types the start does nothing. The bob was stopped above, so the
    // task pointer must still be null.
    for (u32 type : { 0x20u, 0x200u }) {
        system_->battleType = type;
        BattlerDisplay_StartSpriteBob(display, system_);
        EXPECT_EQ(display->spriteBobTask, nullptr) << type;
    }
    system_->battleType = 0;
}

TEST_F(GaugeCommandsTest, GaugeLeaveSlidesOutAcknowledgesAndHides)
{
    struct Case {
        u32 battler;
        u32 frames;
        s16 endX;
    };
    // Each gauge leaves towards its own edge, battler 0's to the right and battler 1's to the
    // left, and the counts include the acknowledging frame.
    const Case cases[] = { { 0, 8, 352 }, { 1, 3, 34 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.battler);
        // Shown first, so the cleared draw flag at the end is the command's doing.
        BattleGauge_SetVisible(Gauge(c.battler), 1);
        Issue(c.battler, { 13 }, BattleDisplay_GaugeLeaveCommand);
        EXPECT_EQ(FramesToAck(13), c.frames);
        EXPECT_EQ(X(Gauge(c.battler)->sprite), c.endX);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(Gauge(c.battler)->sprite), 0);
    }
}

TEST_F(GaugeCommandsTest, HpGaugeAnimateDrainsToItsTargetAnd32767MeansNoChange)
{
    struct Case {
        const char *name;
        u16 hp;
        s32 change;
        u32 frames;
        s32 end;
    };
    // The bar moves one HP a frame and 2 frames come on top: a drain of 10 takes 12. The heal
    // stops at the maximum, so 95 to 100 is 5 steps and takes 7. With 32767 the HP goes straight
    // to 0, without steps.
    const Case cases[] = {
        { "a drain of 10 of 100", 60, -10, 12, 50 },
        { "32767: HP 0, no change", 60, 0x7FFF, 2, 0 },
        { "a change of 0", 60, 0, 2, 60 },
        { "a heal past the maximum", 95, 40, 7, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> p(20, 0);
        p[0] = 24;
        p[1] = 30;
        p[2] = static_cast<u8>(c.hp);
        p[4] = 100;
        for (u32 i = 0; i < 4; i++) {
            // Cast to unsigned before the shift, so -10 is split into the bytes F6 FF FF FF, low
            // byte first.
            p[8 + i] = static_cast<u8>(static_cast<u32>(c.change) >> (8 * i));
        }
        Issue(1, p, BattleDisplay_HpGaugeAnimateCommand);
        EXPECT_EQ(FramesToAck(24), c.frames);
        EXPECT_EQ(Gauge(1)->hp, c.end);
    }
}

TEST_F(GaugeCommandsTest, ExpGaugeAnimatesThePlayersSingleGaugeForAtLeast8FramesOnly)
{
    std::vector<u8> p(16, 0);
    p[0] = 25;
    p[4] = 10; // into the level before
    p[8] = 12; // after
    p[12] = 200;
    Issue(0, p, BattleDisplay_ExpGaugeAnimateCommand);
    // The change is the difference of the two values sent, 12 - 10.
    EXPECT_EQ(Gauge(0)->expChange, 2);
    EXPECT_EQ(FramesToAck(25), 9u) << "a 2-frame change keeps its sound 8 frames";
    EXPECT_EQ(Gauge(0)->exp, 12);

    // Byte 4 is still 10, so the bar now runs from 10 to 200 of 200, nearly its whole length.
    p[8] = 200;
    Issue(0, p, BattleDisplay_ExpGaugeAnimateCommand);
    // The usual limit of 60 frames would give up before this change is finished.
    const u32 frames = FramesToAck(25, 200);
    EXPECT_GE(frames, 80u) << "about a pixel a frame";
    EXPECT_LE(frames, 100u);

    // Only the battler type is changed; the payload is the one that has just animated.
    Display(0)->battlerType = 2;
    Issue(0, p, BattleDisplay_ExpGaugeAnimateCommand);
    EXPECT_EQ(FramesToAck(25), 0u) << "a double battle's gauge does not animate";
    Display(0)->battlerType = 0;
}

TEST_F(GaugeCommandsTest, StatusRefreshAndStopBobAcknowledgeAtOnce)
{
    Issue(1, { 30, 3 }, BattleDisplay_GaugeStatusCommand);
    EXPECT_EQ(FramesToAck(30), 0u);
    EXPECT_EQ(Gauge(1)->statusIcon, 3);

    // The refresh payload carries a delay of 0, so a 9 that survives shows the byte was not taken
    // over.
    Gauge(1)->appearDelay = 9;
    Issue(1, EnterPayload(38, 10, 20, 1, 0), BattleDisplay_GaugeRefreshCommand);
    EXPECT_EQ(FramesToAck(38), 0u);
    EXPECT_EQ(Gauge(1)->hp, 10);
    EXPECT_EQ(Gauge(1)->appearDelay, 9) << "the refresh keeps the delay";

    // The bob must be running first, or the null task at the end would prove nothing.
    BattleGauge_StartBob(Gauge(0));
    ASSERT_NE(Gauge(0)->bobTask, nullptr);
    Issue(0, { 41 }, BattleDisplay_StopBobCommand);
    EXPECT_EQ(FramesToAck(41), 0u);
    EXPECT_EQ(Gauge(0)->bobTask, nullptr);
}

TEST_F(GaugeCommandsTest, TheLevelUpEffectAcknowledgesAfterItsFlash)
{
    const u32 blocks = Heap_GetBlockCount(BATTLE_HEAP);
    Issue(0, { 36 }, BattleDisplay_LevelUpEffectCommand);
    // Nothing is acknowledged while the flash runs: one frame passes before it, 11 belong to it
    // and the last one answers.
    EXPECT_EQ(FramesToAck(36), 13u) << "the flash's 11 frames from the next one, then the acknowledgement";
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), blocks) << "both records freed";
}

TEST_F(GaugeCommandsTest, WithoutSpritesEveryGaugeCommandStillEndsAndIsLogged)
{
    // Teardown deletes the gauges once more, so deleting them must also work when they are already
    // gone.
    BattleSystem_DeleteAllGauges(system_);
    struct Case {
        std::vector<u8> payload;
        Handler handler;
        u32 command;
        u32 frames;
    };
    std::vector<u8> hp(20, 0);
    hp[0] = 24;
    hp[2] = 40;
    hp[4] = 50;
    // Bytes 8 to 11 spell -10, low byte first, so 40 HP ends at 30.
    hp[8] = 0xF6;
    hp[9] = hp[10] = hp[11] = 0xFF;
    std::vector<u8> exp(16, 0);
    exp[0] = 25;
    exp[8] = 50;
    exp[12] = 100;
    // Without sprites there is nothing to slide, so entering takes 3 frames instead of 9. The
    // experience command still takes 9, because its minimum of 8 frames does not depend on the
    // sprite.
    const Case cases[] = {
        { EnterPayload(12, 30, 40, 0, 0), BattleDisplay_GaugeEnterCommand, 12, 3 },
        { { 13 }, BattleDisplay_GaugeLeaveCommand, 13, 2 },
        { hp, BattleDisplay_HpGaugeAnimateCommand, 24, 2 },
        { exp, BattleDisplay_ExpGaugeAnimateCommand, 25, 9 },
        { { 36 }, BattleDisplay_LevelUpEffectCommand, 36, 2 },
        { { 30, 1 }, BattleDisplay_GaugeStatusCommand, 30, 0 },
        { EnterPayload(38, 30, 40, 0, 0, 50), BattleDisplay_GaugeRefreshCommand, 38, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Issue(0, c.payload, c.handler);
        EXPECT_EQ(FramesToAck(c.command), c.frames);
        if (c.command == 24) {
            EXPECT_EQ(Gauge(0)->hp, 30) << "the drain of 10 lands at once";
        } else if (c.command == 25) {
            EXPECT_EQ(Gauge(0)->exp, 50);
        }
    }
    // The log was last emptied in SetUp, so entry 0 comes from the first command that found no
    // sprite.
    EXPECT_TRUE(std::string(BattlePresentation_GetLog()->calls[0]).find("no sprite") != std::string::npos);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

} // namespace
