/*
 * Pins the byte layout of the messages between the battle engine and the display. SetUp fills two
 * battlers and the context with distinct values, a sender turns them into a message in a ring,
 * Last takes it out, and Expect compares it with the fields listed for it. Commands go through
 * queue1 and replies through queue0, both with a four-byte header of kind, battler and a two-byte
 * size. A changed value in SetUp therefore changes the expectations in many rows, and a changed
 * layout must also be followed by the handlers that read it.
 */
#include "display_system_fixture.h"

#include "game/battle/engine/battle_channel_send.h"

#include <functional>
#include <string>

namespace {

// Offset and width count bytes of the payload, after the header. The value is compared as an
// unsigned number with its low byte first, so a negative one is listed in two's complement: -5 in
// four bytes is 0xFFFF'FFFB.
struct Field {
    u32 offset;
    u32 width;
    u32 value;
};

// Bytes a row does not pin (experience from the kind tables, condition
// and progress bytes the party gives).
struct Span {
    u32 offset;
    u32 length;
};

// One sender call and the message it must give. Bytes that neither fields nor free cover have to
// be 0, so a new payload field that SetUp makes non-zero fails the row until it is listed.
struct Row {
    u32 command;
    u32 battler;
    u32 size;
    std::function<void(BattleSystem *, BattleContext *)> send;
    std::vector<Field> fields;
    std::vector<Span> free = {};
};

// b0: creature 7, level 10, HP 15/20, move 33 (20 of 42 PP), female,
// shiny, form 3; b1: creature 16, level 8, HP 30/40, move 45, poisoned.
std::vector<Field> Appearance(u32 at)
{
    // The appearance block is 36 bytes with four entries for each property: species from 0, gender
    // from 8, shiny from 12, form from 16 and personality from 20. Battler 1's gender, shiny flag
    // and form are 0 and so are left to the zero check, as are battlers 2 and 3.
    return { { at, 2, 7 }, { at + 2, 2, 16 }, { at + 8, 1, 1 }, { at + 12, 1, 1 }, { at + 16, 1, 3 },
        { at + 20, 4, 0x1122'3344 }, { at + 24, 4, 0x0A0B'0C0D } };
}

std::vector<Field> With(std::vector<Field> fields, const std::vector<Field> &more)
{
    // The order of the joined lists does not matter, as Expect checks each field by its own
    // offset.
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// Party slots 0 and the identity party order of battlers 0-3 from byte 4.
std::vector<Field> SlotsAndOrders()
{
    std::vector<Field> fields;
    for (u32 i = 0; i < 4; i++) {
        for (u32 slot = 1; slot < 6; slot++) {
            // Each battler's order takes six bytes: battler 1's slot 5 is at 8 + 6 + 5 = 19 and
            // holds 5. Slot 0 would hold 0, so the zero check covers it.
            fields.push_back({ 8 + 6 * i + slot, 1, slot });
        }
    }
    return fields;
}

class DisplayPayloadsTest : public test::DisplaySystemFixture {
protected:
    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        Build();
        system_->exchangeSeed = 0xCAFE'F00D;
        system_->terrain = 30;
        system_->specialBallCount = 3;
        system_->outcome = 3;
        system_->trainers[1][1] = 12;
        BattleContext *c = system_->ctx;
        c->aiArea.moveTable[33].bytes[3] = 40; // power
        // The most PP a move can have grows by a fifth of its base for each PP Up: 35 with one
        // gives 35 + 7 = 42, the number the rows expect next to the 20 left.
        c->aiArea.moveTable[33].bytes[6] = 35; // PP
        c->aiArea.moveTable[45].bytes[6] = 10;
        BattlerRecord &b0 = c->battlers[0];
        b0.species = 7;
        b0.level = 10;
        b0.hp = 15;
        b0.maxHp = 20;
        b0.moves[0] = 33;
        b0.pp[0] = 20;
        b0.ppUps[0] = 1;
        b0.genderAndOrigin = 1;
        b0.personality = 0x1122'3344;
        // The low five bits are the form and bit 5 is the shiny flag, so 0x23 is a shiny creature
        // in form 3. Commands 3 and 4 pack these again with the gender in one byte: 1 + 4 + (3 <<
        // 3) = 29.
        b0.formFlags = 0x23;
        b0.caughtBall = 4;
        b0.friendship = 70;
        b0.ability = 5;
        b0.heldItem = 0x155;
        // The bits come back as the high half of byte 1 in command 39: mask 5 above party slot 0
        // gives 0x50. The move in slot 0 is still sent, and the mask alone tells the receiver to
        // keep its own.
        b0.counterWordB = 0x5 << 2; // slots 0 and 2 are not written back
        b0.nickname[0] = 0x120;
        b0.nickname[1] = 0xFFFF;
        BattlerRecord &b1 = c->battlers[1];
        b1.species = 16;
        b1.level = 8;
        b1.hp = 30;
        b1.maxHp = 40;
        b1.moves[0] = 45;
        b1.pp[0] = 5;
        b1.status = 0x8;
        b1.personality = 0x0A0B'0C0D;
        b1.battlerEffectFlags = 1u << 7;
        b1.counterWordB = 5u << 19;
        b1.nickname[0] = 0x130;
        c->attacker = 0;
        c->defender = 1;
        c->currentMove = 33;
        c->damage = 12;
        c->hpChange = -5;
        // Commands 32 and 33 carry shares of HP. With 30 HP left out of 40, the loss since entry
        // is 10 * 100 / 40 = 25 for command 32, and command 33 gives what is left in thousandths,
        // 30 * 1000 / 40 = 750.
        c->enemyStartHp = 40;
        c->faintingBattler = 1;
        c->fieldConditions = 0x10;
        c->sideCounters[0] = 3ull << 23;
        // Bit 26 asks command 39 for the form alone, so its row expects a 1 at byte 42 and a 0 at
        // byte 40.
        c->battleFlags2 = 1u << 26;
        c->moveResultFlags = 0x4;
        c->actions[1].handlerStep = 16;
    }

    // Drains ring 1 (commands) or ring 0 (replies), keeping the last.
    std::vector<u8> Last(BattleRing *ring)
    {
        std::vector<u8> last;
        while (const u8 *m = BattleRing_Peek(ring)) {
            const u32 size = m[2] | (m[3] << 8);
            // The bytes are copied before the ring moves on, because the peeked pointer refers to
            // the ring's own storage. With nothing sent the result stays empty, which the callers'
            // size checks catch.
            last.assign(m, m + BATTLE_RING_HEADER_SIZE + size);
            BattleRing_Advance(ring);
        }
        return last;
    }

    static void Expect(const std::vector<u8> &message, u32 kind, u32 battler, u32 size,
        const std::vector<Field> &fields, const std::vector<Span> &free)
    {
        // The size is settled first because the loops below index the message without checking
        // bounds. A failed ASSERT leaves just this function, so the remaining rows are still
        // tried.
        ASSERT_EQ(message.size(), BATTLE_RING_HEADER_SIZE + size);
        EXPECT_EQ(message[0], kind);
        EXPECT_EQ(message[1], battler);
        // One mark for each payload byte; fields and free spans set them, and what stays unmarked
        // goes to the zero check.
        std::vector<bool> covered(size, false);
        for (const Field &f : fields) {
            u32 value = 0;
            for (u32 i = 0; i < f.width; i++) {
                value |= static_cast<u32>(message[BATTLE_RING_HEADER_SIZE + f.offset + i]) << (8 * i);
                covered[f.offset + i] = true;
            }
            EXPECT_EQ(value, f.value) << "at " << f.offset;
        }
        // Free bytes are merely marked as covered, so whatever they hold passes.
        for (const Span &s : free) {
            for (u32 i = 0; i < s.length; i++) {
                covered[s.offset + i] = true;
            }
        }
        for (u32 i = 0; i < size; i++) {
            // This catches values written at a wrong offset as well as padding that the sender did
            // not clear.
            if (!covered[i]) {
                EXPECT_EQ(message[BATTLE_RING_HEADER_SIZE + i], 0) << "reserved byte " << i;
            }
        }
    }
};

using S = BattleSystem;
using C = BattleContext;

TEST_F(DisplayPayloadsTest, EveryCommandCarriesItsFieldsAtTheirOffsetsAndZeroElsewhere)
{
    // Covers bytes 8 to 15, the experience values of the gauge commands 12 and 38.
    const Span experience { 8, 8 };
    // Row numbers match byte 0 of the payload. Command 4 has two rows for its ball: with an
    // argument of 0 it carries the battler's own caught ball, 4, while an argument of 9 is sent as
    // given. Some senders take no battler argument: command 26 goes to the fainting battler named
    // in the context, here 1. Two-byte moves, PP and maximum PP come in groups of four, so in
    // command 2 they start at 12, 20 and 28.
    const std::vector<Row> rows = {
        { 1, 0, 8, [](S *s, C *) { BattleChannel_SendOpeningFlash(s, 0); }, { { 0, 4, 1 }, { 4, 4, 0xCAFE'F00D } } },
        { 2, 1, 60, [](S *s, C *c) { BattleChannel_SendWildAppear(s, c, 1); },
            { { 0, 1, 2 }, { 2, 2, 16 }, { 4, 4, 0x0A0B'0C0D }, { 8, 4, 11 }, { 12, 2, 45 }, { 20, 2, 5 },
                { 28, 2, 10 }, { 36, 2, 0x130 } } },
        { 3, 0, 116, [](S *s, C *c) { BattleChannel_SendSendOutAtStart(s, c, 0); },
            { { 0, 1, 3 }, { 1, 1, 1 | 4 | 3 << 3 }, { 2, 2, 7 }, { 4, 4, 0x1122'3344 }, { 16, 4, 4 }, { 24, 2, 33 },
                { 32, 2, 20 }, { 40, 2, 42 }, { 48, 2, 0x120 }, { 50, 2, 0xFFFF } } },
        { 4, 0, 116, [](S *s, C *c) { BattleChannel_SendSendOut(s, c, 0, 0, 0); },
            With({ { 0, 1, 4 }, { 1, 1, 1 | 4 | 3 << 3 }, { 2, 2, 7 }, { 4, 4, 0x1122'3344 }, { 16, 4, 4 },
                     { 24, 2, 33 }, { 32, 2, 20 }, { 40, 2, 42 }, { 48, 2, 0x120 }, { 50, 2, 0xFFFF } },
                Appearance(80)) },
        // The capture sequence's: the thrown ball and the break-out flag.
        { 4, 0, 116, [](S *s, C *c) { BattleChannel_SendSendOut(s, c, 0, 9, 1); },
            With({ { 0, 1, 4 }, { 1, 1, 1 | 4 | 3 << 3 }, { 2, 2, 7 }, { 4, 4, 0x1122'3344 }, { 16, 4, 9 },
                     { 20, 4, 1 }, { 24, 2, 33 }, { 32, 2, 20 }, { 40, 2, 42 }, { 48, 2, 0x120 }, { 50, 2, 0xFFFF } },
                Appearance(80)) },
        { 5, 0, 44, [](S *s, C *c) { BattleChannel_SendRecall(s, c, 0); }, With({ { 0, 1, 5 }, { 2, 2, 4 } }, Appearance(8)) },
        { 6, 0, 4, [](S *s, C *) { BattleChannel_SendFadeIntoBall(s, 0, 5); }, { { 0, 1, 6 }, { 2, 2, 5 } } },
        { 7, 1, 4, [](S *s, C *) { BattleChannel_SendDeleteCreatureSprite(s, 1); }, { { 0, 1, 7 } } },
        { 8, 1, 4, [](S *s, C *) { BattleChannel_SendTrainerEnter(s, 1); }, { { 0, 1, 8 }, { 2, 2, 12 } } },
        { 9, 1, 4, [](S *s, C *c) { BattleChannel_SendTrainerThrow(s, c, 1, 2); }, { { 0, 1, 9 }, { 1, 1, 2 } } },
        { 10, 1, 4, [](S *s, C *) { BattleChannel_SendTrainerLeave(s, 1); }, { { 0, 1, 10 } } },
        { 11, 1, 8, [](S *s, C *) { BattleChannel_SendTrainerReturn(s, 1, 1); },
            { { 0, 1, 11 }, { 2, 2, 12 }, { 4, 4, 1 } } },
        { 12, 0, 24, [](S *s, C *c) { BattleChannel_SendGaugeEnter(s, c, 0, 7); },
            { { 0, 1, 12 }, { 1, 1, 10 }, { 2, 2, 15 }, { 4, 2, 20 }, { 7, 1, 1 << 5 }, { 16, 4, 3 }, { 20, 1, 7 } },
            { experience } },
        { 13, 0, 4, [](S *s, C *) { BattleChannel_SendGaugeLeave(s, 0); }, { { 0, 1, 13 } } },
        { 14, 0, 44, [](S *s, C *) { BattleChannel_SendChooseAction(s, 0); },
            { { 0, 1, 14 }, { 8, 1, 1 }, { 14, 1, 1 }, { 20, 2, 33 }, { 28, 1, 20 }, { 32, 1, 42 }, { 36, 2, 15 },
                { 38, 2, 20 }, { 40, 1, 1 } },
            { { 2, 6 }, { 41, 1 } } },
        { 15, 0, 20, [](S *s, C *) { BattleChannel_SendChooseMove(s, 0); },
            { { 0, 1, 15 }, { 4, 2, 33 }, { 12, 1, 20 }, { 16, 1, 42 } }, { { 2, 2 } } },
        { 16, 0, 36, [](S *s, C *) { BattleChannel_SendChooseTarget(s, 0, 0x200); },
            { { 0, 1, 16 }, { 1, 1, 1 }, { 2, 2, 0x200 }, { 5, 1, 1 | 4 }, { 6, 1, 1 }, { 8, 2, 15 }, { 10, 2, 20 },
                { 13, 1, 4 }, { 14, 1, 3 }, { 16, 2, 30 }, { 18, 2, 40 } } },
        { 17, 0, 36, [](S *s, C *) { BattleChannel_SendChooseItem(s, 0); },
            With({ { 0, 1, 17 }, { 2, 1, 1 }, { 33, 1, 5 } }, SlotsAndOrders()) },
        { 18, 0, 40, [](S *s, C *c) { BattleChannel_SendChoosePartyMemberOf(s, c, 0, 1, 6, 1); },
            With({ { 0, 1, 18 }, { 2, 1, 1 }, { 3, 1, 6 }, { 32, 4, 1 }, { 36, 1, 0xC } }, SlotsAndOrders()) },
        { 19, 0, 12, [](S *s, C *) { BattleChannel_SendPromptOf(s, 0, 5, 868, 0x1'2345, -3); },
            { { 0, 1, 19 }, { 1, 1, 5 }, { 2, 2, 868 }, { 4, 4, 0x1'2345 }, { 8, 4, 0xFFFF'FFFD } } },
        { 20, 0, 4, [](S *s, C *c) { BattleChannel_SendMoveUseMessage(s, c); }, { { 0, 1, 20 }, { 2, 2, 33 } } },
        { 21, 0, 36,
            [](S *s, C *c) {
                // The message is a local that is gone when Last reads the ring, so its values must
                // be in the ring by the time the sender returns.
                const BattleMessage m { 0, 2, 300, { 1, 2 } };
                BattleChannel_SendMessage(s, c, &m);
            },
            { { 0, 1, 21 }, { 1, 1, 2 }, { 2, 2, 300 }, { 4, 4, 1 }, { 8, 4, 2 } } },
        { 22, 0, 88, [](S *s, C *c) { BattleChannel_SendMoveAnimation(s, c, 0, 1, 33); },
            With({ { 0, 1, 22 }, { 2, 2, 33 }, { 4, 4, 12 }, { 8, 2, 40 }, { 12, 2, 70 }, { 16, 4, 0x10 },
                     { 22, 2, 1 }, { 64, 4, 0x80 }, { 84, 4, 24 } },
                Appearance(24)) },
        { 23, 0, 4, [](S *s, C *) { BattleChannel_SendBlink(s, 0); }, { { 0, 1, 23 } } },
        { 24, 0, 20, [](S *s, C *c) { BattleChannel_SendHpGaugeAnimate(s, c, 0); },
            { { 0, 1, 24 }, { 1, 1, 10 }, { 2, 2, 15 }, { 4, 2, 20 }, { 7, 1, 1 }, { 8, 4, 0xFFFF'FFFB } },
            { { 12, 8 } } },
        { 25, 0, 16, [](S *s, C *) { BattleChannel_SendExpGaugeAnimate(s, 0, 10, 20, 30); },
            { { 0, 1, 25 }, { 4, 4, 10 }, { 8, 4, 20 }, { 12, 4, 30 } } },
        { 26, 1, 48, [](S *s, C *c) { BattleChannel_SendFaint(s, c); },
            With({ { 0, 1, 26 }, { 2, 2, 16 }, { 4, 4, 0x0A0B'0C0D } }, Appearance(12)) },
        { 27, 0, 4, [](S *s, C *) { BattleChannel_SendPlaySound(s, 0, 1796); }, { { 0, 1, 27 }, { 2, 2, 1796 } } },
        { 28, 0, 4, [](S *s, C *) { BattleChannel_SendFadeOut(s); }, { { 0, 1, 28 } } },
        { 29, 0, 40, [](S *s, C *c) { BattleChannel_SendSpriteVisibility(s, c, 0, 3); },
            With({ { 0, 1, 29 }, { 1, 1, 3 } }, Appearance(4)) },
        { 30, 0, 4, [](S *s, C *) { BattleChannel_SendGaugeStatus(s, 0, 4); }, { { 0, 1, 30 }, { 1, 1, 4 } } },
        { 31, 1, 4, [](S *s, C *) { BattleChannel_SendTrainerMessage(s, 1, 14); }, { { 0, 1, 31 }, { 1, 1, 14 } } },
        { 32, 0, 4, [](S *s, C *c) { BattleChannel_SendSendOutMessage(s, c, 0, 2); },
            { { 0, 1, 32 }, { 1, 1, 2 }, { 2, 2, 25 } } },
        { 33, 0, 4, [](S *s, C *c) { BattleChannel_SendRecallMessage(s, c, 0, 1); },
            { { 0, 1, 33 }, { 1, 1, 1 }, { 2, 2, 750 } } },
        { 34, 0, 4, [](S *s, C *) { BattleChannel_SendEncounterMessage(s, 0); }, { { 0, 1, 34 } } },
        { 35, 0, 8, [](S *s, C *c) { BattleChannel_SendFoeSendOutMessage(s, c, 0); }, { { 0, 1, 35 } } },
        { 36, 0, 4, [](S *s, C *) { BattleChannel_SendLevelUpEffect(s, 0); }, { { 0, 1, 36 } } },
        { 37, 0, 40, [](S *s, C *) { BattleChannel_SendWaitMessage(s, 0, 593); }, { { 0, 1, 37 }, { 6, 2, 593 } } },
        { 38, 0, 20, [](S *s, C *c) { BattleChannel_SendGaugeRefresh(s, c, 0); },
            { { 0, 1, 38 }, { 1, 1, 10 }, { 2, 2, 15 }, { 4, 2, 20 }, { 7, 1, 1 << 5 }, { 16, 4, 3 } }, { experience } },
        { 39, 0, 44, [](S *s, C *c) { BattleChannel_SendWriteBackCreature(s, c, 0); },
            { { 0, 1, 39 }, { 1, 1, 0x50 }, { 2, 2, 15 }, { 8, 4, 3 }, { 12, 2, 0x155 }, { 14, 2, 33 },
                { 22, 1, 20 }, { 32, 2, 3 }, { 36, 4, 5 }, { 42, 2, 1 } } },
        { 40, 0, 4, [](S *s, C *) { BattleChannel_SendMenuScroll(s, 0); }, { { 0, 1, 40 } } },
        { 41, 0, 4, [](S *s, C *) { BattleChannel_SendStopBob(s, 0); }, { { 0, 1, 41 } } },
        { 42, 0, 4, [](S *s, C *c) { BattleChannel_SendCureParty(s, c, 0, 215); },
            { { 0, 1, 42 }, { 1, 1, 5 }, { 2, 2, 215 } } },
        { 43, 0, 4, [](S *s, C *) { BattleChannel_SendChooseMoveToForget(s, 0, 2, 99); },
            { { 0, 1, 43 }, { 1, 1, 2 }, { 2, 2, 99 } } },
        { 44, 0, 4, [](S *s, C *) { BattleChannel_SendMosaicStep(s, 0, 8, 2); },
            { { 0, 1, 44 }, { 1, 1, 8 }, { 2, 1, 2 } } },
        { 45, 0, 12, [](S *s, C *c) { BattleChannel_SendReloadCreatureSprite(s, c, 0); },
            { { 0, 1, 45 }, { 1, 1, 3 }, { 2, 2, 7 }, { 4, 1, 1 }, { 5, 1, 1 }, { 8, 4, 0x1122'3344 } } },
        { 46, 0, 4, [](S *s, C *) { BattleChannel_SendPrepareAnimBackground(s, 0); }, { { 0, 1, 46 } } },
        { 47, 0, 4, [](S *s, C *) { BattleChannel_SendRestoreMenu(s, 0); }, { { 0, 1, 47 } } },
        { 48, 0, 8, [](S *s, C *c) { BattleChannel_SendPartyIndicatorShow(s, c, 0); }, { { 0, 1, 48 }, { 2, 1, 1 } } },
        { 49, 0, 8, [](S *s, C *c) { BattleChannel_SendPartyIndicatorHide(s, c, 0); }, { { 0, 1, 49 }, { 2, 1, 1 } } },
        { 50, 1, 8, [](S *s, C *c) { BattleChannel_SendFoePartyIndicatorShow(s, c, 1); },
            { { 0, 1, 50 }, { 2, 1, 1 } } },
        { 51, 1, 8, [](S *s, C *c) { BattleChannel_SendFoePartyIndicatorHide(s, c, 1); },
            { { 0, 1, 51 }, { 2, 1, 1 } } },
        { 52, 0, 4, [](S *s, C *) { BattleChannel_SendLineupGraphicsLoad(s); }, { { 0, 1, 52 } } },
        { 53, 0, 4, [](S *s, C *) { BattleChannel_SendLineupGraphicsUnload(s); }, { { 0, 1, 53 } } },
        { 54, 0, 4, [](S *s, C *) { BattleChannel_SendCountRecord(s, 0, 1, 97); },
            { { 0, 1, 54 }, { 1, 1, 1 }, { 2, 2, 97 } } },
        { 56, 0, 88, [](S *s, C *c) { BattleChannel_SendRestorePicture(s, c, 0); },
            With({ { 0, 1, 56 } }, Appearance(24)) },
        { 57, 0, 4, [](S *s, C *) { BattleChannel_SendPictureCopyShow(s, 0); }, { { 0, 1, 57 } } },
        { 58, 0, 4, [](S *s, C *) { BattleChannel_SendPictureCopyHide(s, 0); }, { { 0, 1, 58 } } },
        { 59, 0, 4, [](S *s, C *) { BattleChannel_SendResultMessage(s); }, { { 0, 1, 59 } } },
        { 60, 0, 32, [](S *s, C *c) { BattleChannel_SendEndMessage(s, c); }, { { 0, 1, 60 }, { 1, 1, 2 } } },
        { 61, 0, 32, [](S *s, C *) { BattleChannel_SendForfeitMessage(s); }, { { 0, 1, 61 } } },
        { 62, 0, 88, [](S *s, C *c) { BattleChannel_SendSwapPicture(s, c, 0); },
            With({ { 0, 1, 62 } }, Appearance(24)) },
        { 63, 0, 4, [](S *s, C *c) { BattleChannel_SendHitSound(s, c, 0); }, { { 0, 1, 63 }, { 1, 1, 1 } } },
        { 64, 0, 4, [](S *s, C *) { BattleChannel_SendPlayMusic(s, 0, 1100); }, { { 0, 1, 64 }, { 2, 2, 1100 } } },
        { 65, 0, 36, [](S *s, C *) { BattleChannel_SendSetResult(s); }, { { 0, 1, 65 }, { 4, 4, 3 } } },
        { 66, 0, 4, [](S *s, C *) { BattleChannel_SendClearMessage(s); }, { { 0, 1, 66 } } },
    };
    // Commands start at 1, so 67 entries let the command number index the list directly and entry
    // 0 is not used.
    std::vector<bool> seen(67, false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.command);
        seen[row.command] = true;
        // Every row sends from the same state; 39 clears two flags.
        system_->ctx->battleFlags2 = 1u << 26;
        row.send(system_, system_->ctx);
        // Last also empties the ring, so the next row cannot be handed this row's message.
        Expect(Last(&system_->queue1), BATTLE_CHANNEL_COMMAND, row.battler, row.size, row.fields, row.free);
    }
    // A command without a row fails here, so adding one to the range means adding a row. A wild
    // battle cannot produce command 55, which the test on link waits covers instead.
    for (u32 command = 1; command <= 66; command++) {
        EXPECT_TRUE(seen[command] || command == 55) << command << " has a row (55 only goes in a recorded link battle)";
    }
}

TEST_F(DisplayPayloadsTest, RepliesCarryOneLittleEndianWordForTheirBattler)
{
    using Send = void (*)(BattleSystem *, u32, u32);
    // The five senders share one signature and one wire form; the receiver cannot tell from the
    // message which kind of choice it answers.
    const Send senders[] = { BattleChannel_SendActionReply, BattleChannel_SendMoveReply, BattleChannel_SendTargetReply,
        BattleChannel_SendItemReply, BattleChannel_SendPartyReply };
    for (Send send : senders) {
        // The four bytes of the value all differ, so a wrong byte order or a cut-off value shows.
        // The message reads kind 0, battler 1, size 4 in two bytes, then 1, 2, 3, 4.
        send(system_, 1, 0x0403'0201);
        EXPECT_EQ(Last(&system_->queue0), (std::vector<u8> { 0, 1, 4, 0, 1, 2, 3, 4 }));
    }
    // The wait reply takes no value from its caller and carries 1.
    BattleChannel_SendWaitReply(system_, 0);
    EXPECT_EQ(Last(&system_->queue0), (std::vector<u8> { 0, 0, 4, 0, 1, 0, 0, 0 }));
}

// The cases the layouts single out, each from the common state changed.
TEST_F(DisplayPayloadsTest, TransformGaugeGenderHpSharesAndTheWriteBackFlags)
{
    struct Case {
        const char *name;
        std::function<void(BattleContext *)> change;
        std::function<void(BattleSystem *, BattleContext *)> send;
        Field field;
    };
    // Bit 21 marks the battler as transformed. Gender and personality then come from the transform
    // fields, while the shiny flag and form stay its own, so command 4's byte 1 drops from 29 to
    // 28: the 1 for the gender goes.
    const auto transform = [](BattleContext *c) {
        c->battlers[0].volatileStatus = 1u << 21;
        c->battlers[0].transformGender = 0;
        c->battlers[0].transformPersonality = 0x5566'7788;
    };
    // For species 29 the display gets gender 2, for none, as long as it has no nickname. The gauge
    // commands 12 and 38 shift the gender up by 5 bits, so it reads 2 << 5 there, but plain 2 in
    // the HP gauge's byte.
    const auto nidoran = [](BattleContext *c) { c->battlers[0].species = 29; };
    // Each case pins one field. Healing past the entry HP gives (40 - 50) * 100 / 40 = -25, which
    // is 65'511 in two unsigned bytes; an entry HP of 0 cannot serve as a divisor and gives 0. Bit
    // 27 sets both write-back flags, ability at 40 and form at 42, read here as one four-byte
    // value. A status of 0xF0F loses bits 8 to 11 and leaves 0x00F.
    const Case cases[] = {
        { "4 shows the transform's personality", transform,
            [](S *s, C *c) { BattleChannel_SendSendOut(s, c, 0, 0, 0); }, { 4, 4, 0x5566'7788 } },
        { "4 shows the transform's gender", transform, [](S *s, C *c) { BattleChannel_SendSendOut(s, c, 0, 0, 0); },
            { 1, 1, 4 | 3 << 3 } },
        { "3 keeps the battler's own", transform, [](S *s, C *c) { BattleChannel_SendSendOutAtStart(s, c, 0); },
            { 4, 4, 0x1122'3344 } },
        { "26 carries the transform and says so", transform,
            [](S *s, C *c) {
                // SetUp names battler 1 as the fainting one, but the transform was put on battler
                // 0, so the sender has to be pointed there.
                c->faintingBattler = 0;
                BattleChannel_SendFaint(s, c);
            },
            { 10, 1, 1 } },
        { "45 shows the transform's personality", transform,
            [](S *s, C *c) { BattleChannel_SendReloadCreatureSprite(s, c, 0); }, { 8, 4, 0x5566'7788 } },
        { "the appearance of 56 shows the transform", transform,
            [](S *s, C *c) { BattleChannel_SendRestorePicture(s, c, 0); }, { 44, 4, 0x5566'7788 } },
        { "22's attacker flags", transform, [](S *s, C *c) { BattleChannel_SendMoveAnimation(s, c, 0, 1, 33); },
            { 14, 1, 2 } },
        { "species 29 without a nickname: no gender on the gauge", nidoran,
            [](S *s, C *c) { BattleChannel_SendGaugeEnter(s, c, 0, 0); }, { 7, 1, 2 << 5 } },
        { "species 29: none on the target button", nidoran,
            [](S *s, C *) { BattleChannel_SendChooseTarget(s, 0, 0); }, { 5, 1, 2 | 4 } },
        { "species 29: none on the HP gauge", nidoran, [](S *s, C *c) { BattleChannel_SendHpGaugeAnimate(s, c, 0); },
            { 7, 1, 2 } },
        { "species 32 nicknamed shows its gender",
            [](BattleContext *c) {
                c->battlers[0].species = 32;
                // Bit 31 of this word marks a nickname; with it the gender is shown again, as 1 <<
                // 5.
                c->battlers[0].individualValues = 1u << 31;
            },
            [](S *s, C *c) { BattleChannel_SendGaugeRefresh(s, c, 0); }, { 7, 1, 1 << 5 } },
        { "32 healed past its entry HP: negative", [](BattleContext *c) { c->battlers[1].hp = 50; },
            [](S *s, C *c) { BattleChannel_SendSendOutMessage(s, c, 0, 0); }, { 2, 2, 65'511 } },
        { "32 without an entry HP carries 0", [](BattleContext *c) { c->enemyStartHp = 0; },
            [](S *s, C *c) { BattleChannel_SendSendOutMessage(s, c, 0, 0); }, { 2, 2, 0 } },
        { "33 for a fainted foe carries 1000", [](BattleContext *c) { c->battlers[1].hp = 0; },
            [](S *s, C *c) { BattleChannel_SendRecallMessage(s, c, 0, 0); }, { 2, 2, 1000 } },
        { "39 with bit 27: both flags", [](BattleContext *c) { c->battleFlags2 = 1u << 27; },
            [](S *s, C *c) { BattleChannel_SendWriteBackCreature(s, c, 0); }, { 40, 4, 1 | 1 << 16 } },
        { "39 of a fainted battler sends no status",
            [](BattleContext *c) {
                // The status is set as well, so the expected 0 comes from the fainting and not
                // from an empty field.
                c->battlers[0].hp = 0;
                c->battlers[0].status = 0x7;
            },
            [](S *s, C *c) { BattleChannel_SendWriteBackCreature(s, c, 0); }, { 4, 4, 0 } },
        { "39 keeps the status without bits 8-11", [](BattleContext *c) { c->battlers[0].status = 0xF0F; },
            [](S *s, C *c) { BattleChannel_SendWriteBackCreature(s, c, 0); }, { 4, 4, 0x00F } },
        { "22 shows no weather while a living battler's ability 13 calms it",
            [](BattleContext *c) { c->battlers[1].ability = 13; },
            [](S *s, C *c) { BattleChannel_SendMoveAnimation(s, c, 0, 1, 33); }, { 16, 4, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The changes would pile up in a shared context, so each case gets a whole new battle. The
        // framework's own TearDown at the end of the test pairs with the last SetUp made here.
        TearDown();
        // TearDown has freed the battle system; clearing the pointer keeps it from dangling until
        // SetUp allocates the next one.
        system_ = nullptr;
        SetUp();
        c.change(system_->ctx);
        c.send(system_, system_->ctx);
        const std::vector<u8> m = Last(&system_->queue1);
        // Rules out an empty or short message before the loop below reads the field's bytes.
        ASSERT_GE(m.size(), BATTLE_RING_HEADER_SIZE + c.field.offset + c.field.width);
        u32 value = 0;
        for (u32 i = 0; i < c.field.width; i++) {
            value |= static_cast<u32>(m[BATTLE_RING_HEADER_SIZE + c.field.offset + i]) << (8 * i);
        }
        EXPECT_EQ(value, c.field.value);
    }
}

TEST_F(DisplayPayloadsTest, ThePartyIndicatorCodesAtMostSixCreaturesAndSkipsEggs)
{
    Party *party = system_->parties[0];
    const CreatureRecord egg = test::MakeBattler({ .species = 9, .egg = true });
    const CreatureRecord fainted = test::MakeBattler({ .species = 9, .hp = 0 });
    // Order matters: the egg goes into slot 1 and the fainted creature into slot 2, so the
    // expected codes show that the egg leaves no gap.
    Party_AddCreature(party, &egg);
    Party_AddCreature(party, &fainted);
    // The party already had one creature, so with these two the loop adds three and fills all six
    // slots.
    while (Party_GetCount(party) < 6) {
        const CreatureRecord more = test::MakeBattler({ .species = 10 });
        Party_AddCreature(party, &more);
    }
    u8 out[12];
    // The filler is neither 0 nor a valid code here, so the zeros expected at bytes 1 and 7 must
    // have been written by the builder.
    std::memset(out, 0xEE, sizeof out);
    BattleChannel_BuildPartyIndicator(system_, system_->ctx, 0, 48, out);
    // Slot 0 as set up (healthy), the egg skipped, the fainted one, three more.
    EXPECT_EQ(std::vector<u8>(out, out + 8), (std::vector<u8> { 48, 0, 1, 2, 1, 1, 1, 0 }));
    EXPECT_EQ(out[8], 0xEE) << "nothing past the 8-byte payload";
}

TEST_F(DisplayPayloadsTest, TheWriteBackClearsBits26And27EvenWhereNoDisplayAppliesIt)
{
    // Bit 0 is set along with bits 26 and 27 to show that the sender clears those two and leaves
    // the rest of the word as it was. No handler runs in this test, so the clearing is the
    // sender's doing; a second write-back would no longer ask for form or ability.
    system_->ctx->battleFlags2 = (3u << 26) | 1u;
    BattleChannel_SendWriteBackCreature(system_, system_->ctx, 0);
    EXPECT_EQ(system_->ctx->battleFlags2, 1u);
}

TEST_F(DisplayPayloadsTest, TheLinkWaitGoesOnlyInALiveRecordedLinkBattleAndTheEndCommandsCarryNoInputsElsewhere)
{
    // The battle set up here is a wild one, so the sender has to return without touching the ring,
    // not send an empty message.
    BattleChannel_SendLinkWait(system_, 0);
    EXPECT_EQ(BattleRing_Peek(&system_->queue1), nullptr) << "not a link battle: nothing at all";
    for (auto send : { BattleChannel_SendForfeitMessage, BattleChannel_SendSetResult }) {
        send(system_);
        const std::vector<u8> m = Last(&system_->queue1);
        ASSERT_GE(m.size(), 8u);
        // Past the four-byte header, these are payload bytes 2 and 3, the length of the recorded
        // inputs that follow. Outside a recorded link battle there are none to send, yet the
        // commands themselves still go out.
        EXPECT_EQ(m[6] | (m[7] << 8), 0) << "a length of 0";
    }
}

} // namespace
