/*
 * Turns battle state into small byte messages for the display side of the battle. Each sender
 * fills a zeroed Payload, whose byte 0 is the command number and whose other fields sit at fixed
 * offsets, and then sends it through BattleChannel_SendPayload. Shared helpers write the blocks
 * that several commands have in common, such as looks, moves and gauge state. Commands that ask
 * the player something clear the battler's old reply before they go out. Some senders also change
 * battle state, by marking a creature as sent out or clearing flags once they are copied, so
 * calling them twice is not neutral.
 */
#include "game/battle/engine/battle_channel_send.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/records/battle_recording.h"
#include "game/system/files/archive.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/system/window/small_ui.h"

namespace {

// Eleven 16-bit characters, copied as they are, with no search for an end mark.
constexpr u32 kNicknameBytes = 22;

// A payload under construction: bytes past its size are never written.
struct Payload {
    // Zeroed at the start, so any offset a sender skips goes out as 0; many senders rely on this
    // instead of writing zeros.
    u8 bytes[BATTLE_PAYLOAD_SEND_OUT_SIZE] {};
    u32 size;

    // A length above the buffer is cut to the buffer, which keeps the check in Byte valid for
    // every write.
    explicit Payload(u32 command, u32 length) : size(length < sizeof bytes ? length : sizeof bytes)
    {
        bytes[0] = static_cast<u8>(command);
    }
    // Half and Word end up here too, so this one check bounds all three; a write past the size is
    // dropped silently.
    void Byte(u32 at, u32 value)
    {
        if (at < size) {
            bytes[at] = static_cast<u8>(value);
        }
    }
    // Low byte first: 0x1234 at offset 2 puts 0x34 in byte 2 and 0x12 in byte 3. There is no
    // alignment rule, as the bytes are written one by one.
    void Half(u32 at, u32 value)
    {
        Byte(at, value);
        Byte(at + 1, value >> 8);
    }
    void Word(u32 at, u32 value)
    {
        Half(at, value);
        Half(at + 2, value >> 16);
    }
    void Send(BattleSystem *system, u32 battler) const { BattleChannel_SendPayload(system, battler, bytes, size); }
};

// The mask wraps the index into 0 to 3, so index 4 reads battler 0 instead of running past the
// array.
const BattlerRecord &Record(const BattleContext *context, u32 battler)
{
    return context->battlers[battler & 3];
}

bool Transformed(const BattlerRecord &b)
{
    return (b.volatileStatus & (1u << 21)) != 0;
}

// A transformed battler has its own copied gender, read as a full byte; otherwise the low four
// bits of the shared gender and origin field count. Callers that pack it into fewer bits must mask
// it themselves.
u32 ShownGender(const BattlerRecord &b)
{
    return Transformed(b) ? (b.transformGender & 0xFF) : (b.genderAndOrigin & 0xF);
}

u32 ShownPersonality(const BattlerRecord &b)
{
    return Transformed(b) ? b.transformPersonality : b.personality;
}

// Exactly 0 or 1, since callers merge it with other bits.
u32 ShieldFlag(const BattlerRecord &b)
{
    return (b.volatileStatus & (1u << 24)) != 0 ? 1 : 0;
}

// Shares formFlags with Form below: bit 5 here, bits 0 to 4 there. A value of 0x23 means shiny
// with form 3.
u32 Shiny(const BattlerRecord &b)
{
    return (b.formFlags >> 5) & 1;
}

u32 Form(const BattlerRecord &b)
{
    return b.formFlags & 0x1F;
}

// Bit 31 of individualValues tells that a nickname was given. Species 29 and 32 without one send 2
// in place of their stored gender; with a nickname they are treated like the rest.
u32 GaugeGender(const BattlerRecord &b)
{
    const bool nicknamed = (b.individualValues & (1u << 31)) != 0;
    if ((b.species == 29 || b.species == 32) && !nicknamed) {
        return 2;
    }
    return b.genderAndOrigin & 0x3;
}

u32 StatusIconCode(const BattlerRecord &b)
{
    const u32 status = b.status;
    // The low three bits are one number, not three flags, so any value from 1 to 7 gives code 1,
    // and it wins over the bits above.
    if ((status & 0x7) != 0) {
        return 1;
    }
    const u32 codes[5] = { 2, 3, 4, 5, 2 };
    // The lowest set bit decides. Status 0x40 is bit 6 and gives codes[3] = 5, while bits 3 and 7
    // both give 2.
    for (u32 bit = 3; bit <= 7; bit++) {
        if ((status & (1u << bit)) != 0) {
            return codes[bit - 3];
        }
    }
    return 0;
}

// Only two answers come out: 11 for any status in the low byte or a bar level other than 3 and 4,
// otherwise 0.
u32 GaugeAlertKind(const BattlerRecord &b)
{
    if ((b.status & 0xFF) != 0) {
        return 11;
    }
    const u32 level = HpBar_GetColourLevel(static_cast<u16>(b.hp), static_cast<u16>(b.maxHp), 48);
    return level == 3 || level == 4 ? 0 : 11;
}

// Experience into the level and the level's span, from the party creature.
void ExperiencePair(BattleSystem *system, BattleContext *context, u32 battler, s32 *into, s32 *span)
{
    *into = 0;
    *span = 0;
    // Both results are already 0 here, so a missing creature or an empty species leaves a pair the
    // gauge can still be sent with.
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, context->partySlot[battler & 3]);
    if (creature == nullptr) {
        return;
    }
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const u32 level = Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr);
    if (species == 0) {
        return;
    }
    // Species and level come from the party creature but the experience from the battle record.
    // With 1000 points needed for this level, 1400 for the next and 1250 held, the pair is 250 and
    // 400.
    const u32 base = Species_GetExpForLevel(species, level);
    *into = static_cast<s32>(Record(context, battler).experience - base);
    *span = static_cast<s32>(Species_GetExpForLevel(species, level + 1) - base);
}

// A block of 36 bytes: species at 0, gender at 8, shiny at 12, form at 16, personality at 20. All
// four places are written even in a smaller battle, so the offsets never move. With the block at
// 24, battler 2 has its species at 28 and its personality at 52.
void Appearance(Payload &p, u32 at, const BattleContext *context)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        const BattlerRecord &b = context->battlers[i];
        p.Half(at + 2 * i, b.species);
        p.Byte(at + 8 + i, ShownGender(b));
        p.Byte(at + 12 + i, Shiny(b));
        p.Byte(at + 16 + i, Form(b));
        p.Word(at + 20 + 4 * i, ShownPersonality(b));
    }
}

// Takes 24 bytes in three runs of four halves: moves, PP, and the battler values numbered 39 to
// 42. The value getter has no wrap of its own shown by Record, hence the explicit mask on its
// index.
void Moves(Payload &p, u32 at, const BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    for (u32 i = 0; i < 4; i++) {
        p.Half(at + 2 * i, b.moves[i]);
        p.Half(at + 8 + 2 * i, b.pp[i]);
        p.Half(at + 16 + 2 * i, BattleContext_GetBattlerValue(context, battler & 3, 39 + i, nullptr));
    }
}

// Ends 22 bytes after its start; a sender that places another field behind it must leave that
// room.
void Nickname(Payload &p, u32 at, const BattlerRecord &b)
{
    for (u32 i = 0; i < kNicknameBytes / 2; i++) {
        p.Half(at + 2 * i, b.nickname[i]);
    }
}

// Bytes 1-19 of a gauge's enter and refresh: level, HP, slot, icons,
// experience into the level and its span, the special ball count.
void GaugeState(Payload &p, BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    p.Byte(1, b.level);
    p.Half(2, static_cast<u32>(b.hp));
    p.Half(4, b.maxHp);
    p.Byte(6, context->partySlot[battler & 3]);
    const u32 caught = BattleSystem_IsSpeciesCaught(system, b.species) ? 1 : 0;
    // Three values in one byte: icon code in the low bits, gender in bits 5 and 6, caught mark in
    // bit 7. Code 5 with gender 1 on a caught species gives 5 + 0x20 + 0x80 = 0xA5. The gender
    // must stay within two bits or it would spill into the caught mark.
    p.Byte(7, StatusIconCode(b) | GaugeGender(b) << 5 | caught << 7);
    s32 into;
    s32 span;
    ExperiencePair(system, context, battler, &into, &span);
    p.Word(8, static_cast<u32>(into));
    p.Word(12, static_cast<u32>(span));
    p.Word(16, BattleSystem_GetSpecialBallCount(system));
}

// Bytes 1 to 3 go out as 0, so the command number is the whole message.
void CommandOnly(BattleSystem *system, u32 battler, u32 command)
{
    Payload p(command, 4);
    p.Send(system, battler);
}

// The creature picture's height offset, of face 0 on the near side and
// face 2 on the far side.
u32 PictureYOffset(BattleSystem *system, const BattlerRecord &b, u32 battler)
{
    // Without the height tables the platform would stop to ask for the
    // cartridge: no offset then.
    if (!Archive_Exists(CREATURE_HEIGHT_ARCHIVE_ORDINARY) || !Archive_Exists(CREATURE_HEIGHT_ARCHIVE_FORMS)) {
        return 0;
    }
    // The gender, form and personality used next are the shown ones, so a transformed battler gets
    // the offset of the picture on screen.
    const u32 face = (BattleSystem_GetBattlerSide(system, battler) & 1) != 0 ? 2 : 0;
    return CreatureSprite_GetYOffset(b.species, ShownGender(b), face, Form(b), ShownPersonality(b));
}

// The class is byte 1 of the trainer record; a battler without a trainer sends 0.
u32 TrainerClass(const BattleSystem *system, u32 battler)
{
    const u8 *trainer = BattleSystem_GetTrainer(system, battler);
    return trainer != nullptr ? trainer[1] : 0;
}

} // namespace

// The single way out for all payloads of this code, which fixes the channel to the command one.
void BattleChannel_SendPayload(BattleSystem *system, u32 battler, const u8 *payload, u32 size)
{
    BattleChannel_Send(system, BATTLE_CHANNEL_COMMAND, battler, payload, size);
}

void BattleChannel_SendOpeningFlash(BattleSystem *system, u32 battler)
{
    Payload p(1, 8);
    p.Word(4, BattleSystem_GetExchangeSeed(system));
    p.Send(system, battler);
}

void BattleChannel_SendWildAppear(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    Payload p(2, 60);
    // Gender in bits 0 and 1, shiny in bit 2, form from bit 3 up: gender 1, shiny, form 2 gives 1
    // + 4 + 16 = 21. The five form bits fill the byte exactly.
    p.Byte(1, (b.genderAndOrigin & 3) | Shiny(b) << 2 | Form(b) << 3);
    p.Half(2, b.species);
    p.Word(4, b.personality);
    p.Word(8, GaugeAlertKind(b));
    Moves(p, 12, context, battler);
    Nickname(p, 36, b);
    p.Send(system, battler);
}

// Uses the stored gender and personality instead of the shown ones, and leaves out the looks block
// that the later send-out carries. Bytes 20 to 23 stay 0, where that command has its break-out
// value.
void BattleChannel_SendSendOutAtStart(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    const u32 slot = context->partySlot[battler & 3];
    Payload p(3, BATTLE_PAYLOAD_SEND_OUT_SIZE);
    p.Byte(1, (b.genderAndOrigin & 3) | Shiny(b) << 2 | Form(b) << 3);
    p.Half(2, b.species);
    p.Word(4, b.personality);
    p.Word(8, GaugeAlertKind(b));
    p.Word(12, slot);
    p.Word(16, b.caughtBall);
    Moves(p, 24, context, battler);
    Nickname(p, 48, b);
    const u32 partner = BattleSystem_GetPartner(system, battler);
    p.Word(72, context->partySlot[partner & 3]);
    // The battle's own record of who has taken part is updated along with the message, so a
    // send-out that skips this function must do the marking itself.
    BattleSystem_MarkSentOut(system, battler, slot);
    p.Send(system, battler);
}

// The send-out during a battle, built on the same layout as the one at the start up to byte 69. It
// follows a transformation, lets the caller choose the ball and adds the shield flag and the looks
// of all four battlers.
void BattleChannel_SendSendOut(BattleSystem *system, BattleContext *context, u32 battler, u32 ball, u32 breakOut)
{
    const BattlerRecord &b = Record(context, battler);
    const u32 slot = context->partySlot[battler & 3];
    Payload p(4, BATTLE_PAYLOAD_SEND_OUT_SIZE);
    // The shown gender can be up to eight bits wide, so without the mask it could overwrite the
    // shiny and form bits.
    p.Byte(1, (ShownGender(b) & 3) | Shiny(b) << 2 | Form(b) << 3);
    p.Half(2, b.species);
    p.Word(4, ShownPersonality(b));
    p.Word(8, GaugeAlertKind(b));
    p.Word(12, slot);
    // Ball 0 means no choice by the caller, and the ball the creature was caught in is used.
    p.Word(16, ball != 0 ? ball : b.caughtBall);
    p.Word(20, breakOut);
    Moves(p, 24, context, battler);
    Nickname(p, 48, b);
    p.Word(76, ShieldFlag(b));
    Appearance(p, 80, context);
    BattleSystem_MarkSentOut(system, battler, slot);
    p.Send(system, battler);
}

void BattleChannel_SendRecall(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    Payload p(5, 44);
    // The offset is cut to its low byte, so a negative offset travels as its two's complement
    // byte: -3 goes as 0xFD.
    p.Byte(1, PictureYOffset(system, b, battler));
    p.Half(2, b.caughtBall);
    p.Word(4, ShieldFlag(b));
    Appearance(p, 8, context);
    p.Send(system, battler);
}

void BattleChannel_SendDeleteCreatureSprite(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 7);
}

void BattleChannel_SendTrainerEnter(BattleSystem *system, u32 battler)
{
    Payload p(8, 4);
    p.Half(2, TrainerClass(system, battler));
    p.Send(system, battler);
}

void BattleChannel_SendTrainerThrow(BattleSystem *system, BattleContext *context, u32 battler, u32 throwKind)
{
    Payload p(9, 4);
    p.Byte(1, throwKind);
    // The slot sent is the partner's, not the thrower's own.
    p.Half(2, context->partySlot[BattleSystem_GetPartner(system, battler) & 3]);
    p.Send(system, battler);
}

void BattleChannel_SendTrainerLeave(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 10);
}

void BattleChannel_SendTrainerReturn(BattleSystem *system, u32 battler, u32 position)
{
    Payload p(11, 8);
    p.Half(2, TrainerClass(system, battler));
    p.Word(4, position);
    p.Send(system, battler);
}

void BattleChannel_SendMenuScroll(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 40);
}

void BattleChannel_SendGaugeEnter(BattleSystem *system, BattleContext *context, u32 battler, u32 delay)
{
    Payload p(12, 24);
    GaugeState(p, system, context, battler);
    // GaugeState fills bytes 1 to 19, so the delay takes the first free byte behind it.
    p.Byte(20, delay);
    p.Send(system, battler);
}

void BattleChannel_SendGaugeLeave(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 13);
}

void BattleChannel_SendMoveUseMessage(BattleSystem *system, BattleContext *context)
{
    const u32 attacker = static_cast<u32>(context->attacker);
    Payload p(20, 4);
    // The mask applies only to the slot lookup; the message itself is addressed with the
    // attacker's index as it stands in the context.
    p.Byte(1, context->partySlot[attacker & 3]);
    p.Half(2, static_cast<u32>(context->currentMove));
    p.Send(system, attacker);
}

void BattleChannel_SendMessage(BattleSystem *system, BattleContext *context, const BattleMessage *message)
{
    Payload p(21, 36);
    p.Byte(1, message->kind);
    p.Half(2, message->id);
    // Eight arguments of four bytes after a four-byte head end at byte 36, exactly the payload's
    // size.
    for (u32 i = 0; i < 8; i++) {
        p.Word(4 + 4 * i, static_cast<u32>(message->args[i]));
    }
    p.Send(system, static_cast<u32>(context->attacker));
}

void BattleChannel_SendMoveAnimation(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move)
{
    BattleChannel_SendAnimation(system, context, attacker, defender, move, 0, 0);
}

void BattleChannel_SendEffectAnimation(BattleSystem *system, BattleContext *context, u32 battler, u32 effect)
{
    // An effect has no move and no second party: the battler stands for both attacker and
    // defender, and kind 1 says that the effect number counts.
    BattleChannel_SendAnimation(system, context, battler, battler, 0, 1, effect);
}

void BattleChannel_SendAnimation(
    BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move, u32 kind, u32 effect)
{
    // The looks block fills bytes 24 to 59 and the four effect words 60 to 75, with kind, effect
    // and terrain behind them. Moving one block means moving the ones after it and the reader's
    // offsets too.
    Payload p(22, 88);
    p.Word(76, kind);
    p.Word(80, effect);
    p.Half(2, move);
    p.Word(4, static_cast<u32>(context->damage));
    // The move number is checked against the table size before indexing; a number beyond it gives
    // power 0. A non-zero override replaces the table's power below.
    const u32 power = move < MOVE_COUNT ? MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_POWER) : 0;
    p.Half(8, context->powerOverride != 0 ? static_cast<u32>(context->powerOverride) : power);
    p.Half(10, static_cast<u32>(context->scratch58));
    const BattlerRecord &a = Record(context, attacker);
    p.Half(12, a.friendship);
    // Bit 0 is the shield and bit 1 the transformation, so a battler with both sends 3.
    p.Byte(14, ShieldFlag(a) | (Transformed(a) ? 2 : 0));
    // While a living battler's ability keeps the weather away, no weather
    // shows in the animation.
    const bool calmed = BattleRules_CountAbility(system, context, ABILITY_COUNT_ALL_LIVING, 0, 13) != 0
        || BattleRules_CountAbility(system, context, ABILITY_COUNT_ALL_LIVING, 0, 76) != 0;
    // The whole field word is replaced by 0, not just its weather bits, and only in this message:
    // the context keeps its conditions.
    p.Word(16, calmed ? 0 : context->fieldConditions);
    p.Half(20, attacker);
    p.Half(22, defender);
    Appearance(p, 24, context);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        p.Word(60 + 4 * i, context->battlers[i].battlerEffectFlags);
    }
    const u32 terrain = BattleSystem_GetTerrain(system);
    // Capped at the highest known terrain, so the receiver never gets an index above it from here.
    p.Word(84, terrain > BATTLE_TERRAIN_MAX ? BATTLE_TERRAIN_MAX : terrain);
    p.Send(system, attacker);
}

void BattleChannel_SendBlink(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 23);
}

void BattleChannel_SendHpGaugeAnimate(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    Payload p(24, 20);
    p.Byte(1, b.level);
    p.Half(2, static_cast<u32>(b.hp));
    p.Half(4, b.maxHp);
    const bool nicknamed = (b.individualValues & (1u << 31)) != 0;
    // The same rule for species 29 and 32 as in GaugeGender, but other species keep four bits of
    // the stored field here instead of two.
    p.Byte(7, (b.species == 29 || b.species == 32) && !nicknamed ? 2 : (b.genderAndOrigin & 0xF));
    p.Word(8, static_cast<u32>(context->hpChange));
    s32 into;
    s32 span;
    // This fills both variables in every case, so they need no starting value.
    ExperiencePair(system, context, battler, &into, &span);
    p.Word(12, static_cast<u32>(into));
    p.Word(16, static_cast<u32>(span));
    p.Send(system, battler);
}

void BattleChannel_SendFaint(BattleSystem *system, BattleContext *context)
{
    // The battler comes from the context, so faintingBattler must be set before this call.
    const u32 battler = static_cast<u32>(context->faintingBattler);
    const BattlerRecord &b = Record(context, battler);
    Payload p(26, 48);
    p.Byte(1, ShownGender(b));
    p.Half(2, b.species);
    p.Word(4, ShownPersonality(b));
    p.Byte(8, Form(b));
    p.Byte(9, ShieldFlag(b));
    p.Byte(10, Transformed(b) ? 1 : 0);
    Appearance(p, 12, context);
    p.Send(system, battler);
}

void BattleChannel_SendPlaySound(BattleSystem *system, u32 battler, u32 sound)
{
    Payload p(27, 4);
    p.Half(2, sound);
    p.Send(system, battler);
}

void BattleChannel_SendFadeOut(BattleSystem *system)
{
    // Battler 0 serves as the address for commands that concern the whole screen and no battler in
    // particular.
    CommandOnly(system, 0, 28);
}

void BattleChannel_SendWriteBackCreature(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    const u32 side = BattleSystem_GetBattlerSide(system, battler) & 1;
    Payload p(39, 44);
    // Two four-bit fields: the party slot below and bits 2 to 5 of counterWordB above. Slot 2 with
    // a counter of 3 gives 0x32.
    p.Byte(1, (context->partySlot[battler & 3] & 0xF) | ((b.counterWordB >> 2) & 0xF) << 4);
    p.Half(2, static_cast<u32>(b.hp));
    // A fainted creature takes no status back to its party, and bits 8 to 11 are dropped for the
    // others: 0x308 goes as 0x008.
    p.Word(4, b.hp == 0 ? 0 : (b.status & ~0xF00u));
    // Bits 23 to 28 of the side's word, one for each party slot; Battler_HasTakeableItem tests the
    // same bits.
    p.Word(8, static_cast<u32>(context->sideCounters[side] >> 23) & 0x3F);
    p.Half(12, b.heldItem);
    for (u32 i = 0; i < 4; i++) {
        p.Half(14 + 2 * i, b.moves[i]);
        p.Byte(22 + i, b.pp[i]);
    }
    p.Word(28, b.volatileStatus);
    p.Half(32, Form(b));
    p.Word(36, b.ability);
    const u32 flags = context->battleFlags2;
    // Bit 27 alone sets the first mark, while either bit 26 or 27 sets the second, so the second
    // is 1 whenever the first is.
    p.Half(40, (flags & (1u << 27)) != 0 ? 1 : 0);
    p.Half(42, (flags & (3u << 26)) != 0 ? 1 : 0);
    // Both flags are used up by this message and must be cleared only after the two reads above; a
    // second call would send 0 for both.
    context->battleFlags2 &= ~(3u << 26);
    p.Send(system, battler);
}

void BattleChannel_SendCureParty(BattleSystem *system, BattleContext *context, u32 battler, u32 move)
{
    Payload p(42, 4);
    p.Byte(1, Record(context, battler).ability);
    p.Half(2, move);
    p.Send(system, battler);
}

namespace {

// The value that the "species or egg" query gives for an egg; the party walks below skip it along
// with empty slots.
constexpr u32 kEggKind = 494;
constexpr u32 kIndicatorSize = 8;
// Together with the command byte and one unused byte, six entries fill the eight bytes of the
// indicator.
constexpr u32 kIndicatorEntries = 6;
// Starting at offset 4, 27 bytes end at 31, inside the 32-byte payloads that carry them.
constexpr u32 kEndMessageInputs = 27;

// The recorded inputs a live link battle with a recording shares; 0 bytes
// elsewhere.
u32 TakeRecordedInputs(BattleSystem *system, u8 *buffer, u32 capacity)
{
    if ((system->battleType & BATTLE_BIT_LINK) == 0 || BattleSystem_IsPlayback(system) || !BattleRecording_Exists()) {
        return 0;
    }
    return BattleSystem_PackInputs(system, buffer, capacity);
}

// A creature's party condition code: 1 healthy, 2 fainted, 3 with a status.
u32 PartyConditionCode(CreatureRecord *creature)
{
    // HP is tested first, so a fainted creature that still has a status counts as fainted.
    if (Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0) {
        return 2;
    }
    return Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) == 0 ? 1 : 3;
}

// The battler whose party order lists the battler's party: the first
// position's in a two-a-side battle of one trainer a side.
u32 PartyOwner(const BattleSystem *system, u32 battler)
{
    // When shared, battlers 0 and 2 map to 0 and battlers 1 and 3 to 1; otherwise each battler
    // owns its own party order.
    const bool shared = (system->battleType & BATTLE_BIT_DOUBLE) != 0 && (system->battleType & BATTLE_BIT_FOUR_PLAYERS) == 0;
    return (shared ? battler & 1 : battler) & 3;
}

// Codes the battler's party into the entries from `first` on, in party
// order, skipping eggs and empty slots; never past the last entry.
void CodeParty(BattleSystem *system, BattleContext *context, u32 battler, u8 *entries, u32 first)
{
    const u32 owner = PartyOwner(system, battler);
    const u32 count = BattleSystem_GetPartyCount(system, owner);
    u32 at = first;
    for (u32 i = 0; i < BATTLE_PARTY_SLOTS && at < kIndicatorEntries; i++) {
        // The order list holds slot numbers, and one at or above the party's count stands for no
        // creature.
        const u32 slot = context->partyOrder[owner][i];
        if (slot >= count) {
            continue;
        }
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, owner, slot);
        const u32 kind = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) : 0;
        if (kind == 0 || kind == kEggKind) {
            continue;
        }
        // The position moves on only when a code is written, so codes lie without gaps: healthy,
        // egg, fainted gives 1, 2 and not 1, 0, 2.
        entries[at++] = static_cast<u8>(PartyConditionCode(creature));
    }
}

// Link battles with four players and type 203 count for both sides; two opponents and type 75
// count for the enemy side only. The types 75 and 203 are compared as whole values, so an extra
// bit in the type makes those tests fail.
bool TwoTrainerSide(BattleSystem *system, u32 battler)
{
    const u32 type = system->battleType;
    const bool enemy = BattleSystem_GetBattlerSide(system, battler) != 0;
    return ((type & BATTLE_BIT_LINK) != 0 && (type & BATTLE_BIT_FOUR_PLAYERS) != 0)
        || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && enemy) || (type == 75 && enemy) || type == 203;
}

void PartyIndicator(BattleSystem *system, BattleContext *context, u32 battler, u32 command)
{
    u8 payload[kIndicatorSize];
    // The buffer needs no clearing here, as the builder zeroes all eight bytes first.
    BattleChannel_BuildPartyIndicator(system, context, battler, command, payload);
    BattleChannel_SendPayload(system, battler, payload, sizeof payload);
}

// The shown picture's four battlers for the picture swaps (56, 62).
void PictureSwap(BattleSystem *system, BattleContext *context, u32 battler, u32 command)
{
    Payload p(command, 88);
    // The looks sit at 24 as in the animation message; everything around them stays 0.
    Appearance(p, 24, context);
    p.Send(system, battler);
}

} // namespace

// The caller must provide eight bytes. The command lands in byte 0, byte 1 stays 0 and the entries
// start at byte 2, with 0 for a place without a creature.
void BattleChannel_BuildPartyIndicator(BattleSystem *system, BattleContext *context, u32 battler, u32 command, u8 *out)
{
    for (u32 i = 0; i < kIndicatorSize; i++) {
        out[i] = 0;
    }
    out[0] = static_cast<u8>(command);
    u8 *entries = out + 2;
    if (!TwoTrainerSide(system, battler)) {
        CodeParty(system, context, battler, entries, 0);
        return;
    }
    const u32 kind = BattleSystem_GetBattlerKind(system, battler);
    const u32 partner = BattleSystem_GetPartner(system, battler) & 3;
    const bool firstPosition = kind == BATTLER_KIND_PLAYER_1 || kind == BATTLER_KIND_ENEMY_1;
    // Position and not the asking battler decides the order, so both partners produce the same
    // entries.
    const u32 first = firstPosition ? battler : partner;
    const u32 second = firstPosition ? partner : battler;
    CodeParty(system, context, first, entries, 0);
    // Must follow the first call: CodeParty stops only at entry 6, so the second trainer's codes
    // have to be written last to hold places 3 to 5.
    CodeParty(system, context, second, entries, 3);
}

void BattleChannel_SendSpriteVisibility(BattleSystem *system, BattleContext *context, u32 battler, u32 operation)
{
    Payload p(29, 40);
    p.Byte(1, operation);
    // Bytes 1 to 3 are the head, and the looks from 4 on end exactly at the payload's size of 40.
    p.Byte(2, ShieldFlag(Record(context, battler)));
    Appearance(p, 4, context);
    p.Send(system, battler);
}

void BattleChannel_SendGaugeStatus(BattleSystem *system, u32 battler, u32 code)
{
    Payload p(30, 4);
    p.Byte(1, code);
    p.Send(system, battler);
}

void BattleChannel_SendTrainerMessage(BattleSystem *system, u32 battler, u32 kind)
{
    Payload p(31, 4);
    p.Byte(1, kind);
    p.Send(system, battler);
}

void BattleChannel_SendSendOutMessage(BattleSystem *system, BattleContext *context, u32 battler, u32 slot)
{
    // The share of HP the foe lost since it came in; without an entry HP
    // there is no share and 0 goes.
    const s64 start = context->enemyStartHp;
    // The foe is battler 1 whatever battler is asked for. Starting at 200 HP with 150 left, 50 *
    // 100 / 200 gives 25. The wide type keeps the product by 100 from overflowing.
    const s64 lost = start - context->battlers[1].hp;
    const s64 share = start != 0 ? lost * 100 / start : 0;
    Payload p(32, 4);
    p.Byte(1, slot);
    p.Half(2, static_cast<u32>(share));
    p.Send(system, battler);
}

void BattleChannel_SendRecallMessage(BattleSystem *system, BattleContext *context, u32 battler, u32 slot)
{
    // Per mille of the foe's HP left; a fainted foe, and one without a
    // maximum to measure by, send 1000.
    const BattlerRecord &foe = context->battlers[1];
    const u64 hp = foe.hp > 0 ? static_cast<u64>(foe.hp) : 0;
    // With 45 of 120 HP left, 45000 / 120 gives 375. The check for a zero maximum comes before the
    // division.
    const u64 share = hp == 0 || foe.maxHp == 0 ? 1000 : hp * 1000 / foe.maxHp;
    Payload p(33, 4);
    p.Byte(1, slot);
    p.Half(2, static_cast<u32>(share));
    p.Send(system, battler);
}

void BattleChannel_SendEncounterMessage(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 34);
}

void BattleChannel_SendFoeSendOutMessage(BattleSystem *system, BattleContext *context, u32 battler)
{
    Payload p(35, 8);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        // One byte for each battler from byte 4; battlers that aren't in the battle leave theirs
        // at 0.
        p.Byte(4 + i, context->partySlot[i]);
    }
    p.Send(system, battler);
}

void BattleChannel_SendChoosePartyMemberOf(
    BattleSystem *system, BattleContext *context, u32 battler, u32 mode, u32 excluded, u32 trapped)
{
    // The reply is emptied before the question goes out; doing it afterwards could wipe out the
    // answer.
    BattleContext_ClearReply(context, battler);
    Payload p(18, 40);
    p.Byte(1, battler);
    p.Byte(2, mode);
    p.Byte(3, excluded);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        p.Byte(4 + i, context->partySlot[i]);
        for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
            // Each battler's order list follows the previous one: with six slots, battler 2's
            // entry 1 is at 8 + 12 + 1 = 21. The four lists end at byte 31, just before the
            // trapped word.
            p.Byte(8 + i * BATTLE_PARTY_SLOTS + slot, context->partyOrder[i][slot]);
        }
    }
    p.Word(32, trapped);
    p.Byte(36, context->absentMask);
    p.Send(system, battler);
}

void BattleChannel_SendMosaicStep(BattleSystem *system, u32 battler, u32 target, u32 delay)
{
    Payload p(44, 4);
    p.Byte(1, target);
    p.Byte(2, delay);
    p.Send(system, battler);
}

void BattleChannel_SendReloadCreatureSprite(BattleSystem *system, BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    Payload p(45, 12);
    // Unlike in the send-out messages, form, gender and shiny each have a byte of their own here,
    // so nothing needs masking.
    p.Byte(1, Form(b));
    p.Half(2, b.species);
    p.Byte(4, ShownGender(b));
    p.Byte(5, Shiny(b));
    p.Word(8, ShownPersonality(b));
    p.Send(system, battler);
}

void BattleChannel_SendPrepareAnimBackground(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 46);
}

void BattleChannel_SendPartyIndicatorShow(BattleSystem *system, BattleContext *context, u32 battler)
{
    // The four show and hide commands, 48 to 51, carry the same entries and differ only in the
    // command byte.
    PartyIndicator(system, context, battler, 48);
}

void BattleChannel_SendPartyIndicatorHide(BattleSystem *system, BattleContext *context, u32 battler)
{
    PartyIndicator(system, context, battler, 49);
}

void BattleChannel_SendFoePartyIndicatorShow(BattleSystem *system, BattleContext *context, u32 battler)
{
    PartyIndicator(system, context, battler, 50);
}

void BattleChannel_SendFoePartyIndicatorHide(BattleSystem *system, BattleContext *context, u32 battler)
{
    PartyIndicator(system, context, battler, 51);
}

void BattleChannel_SendLineupGraphicsLoad(BattleSystem *system)
{
    CommandOnly(system, 0, 52);
}

void BattleChannel_SendLineupGraphicsUnload(BattleSystem *system)
{
    CommandOnly(system, 0, 53);
}

void BattleChannel_SendRestorePicture(BattleSystem *system, BattleContext *context, u32 battler)
{
    // Shares its whole payload with command 62; both take the looks at the moment of the call.
    PictureSwap(system, context, battler, 56);
}

void BattleChannel_SendPictureCopyShow(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 57);
}

void BattleChannel_SendPictureCopyHide(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 58);
}

void BattleChannel_SendResultMessage(BattleSystem *system)
{
    CommandOnly(system, 0, 59);
}

void BattleChannel_SendEndMessage(BattleSystem *system, BattleContext *context)
{
    Payload p(60, 32);
    u32 ran = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        // One bit for each battler whose action ended at step 16: battlers 0 and 2 give 1 + 4 = 5.
        ran |= context->actions[i].handlerStep == 16 ? 1u << i : 0;
    }
    p.Byte(1, ran);
    // The inputs are written straight into the buffer, past the check in Byte, so the capacity
    // given must fit behind offset 4.
    const u32 length = TakeRecordedInputs(system, p.bytes + 4, kEndMessageInputs);
    // Outside a recorded live link battle the length is 0, and the message still goes out.
    p.Half(2, length);
    p.Send(system, 0);
}

void BattleChannel_SendForfeitMessage(BattleSystem *system)
{
    Payload p(61, 32);
    const u32 length = TakeRecordedInputs(system, p.bytes + 4, kEndMessageInputs);
    p.Half(2, length);
    p.Send(system, 0);
}

void BattleChannel_SendSwapPicture(BattleSystem *system, BattleContext *context, u32 battler)
{
    PictureSwap(system, context, battler, 62);
}

void BattleChannel_SendHitSound(BattleSystem *system, BattleContext *context, u32 battler)
{
    const u32 result = context->moveResultFlags;
    Payload p(63, 4);
    // Bit 1 is tested before bit 2, so a result with both, 0x6, gives 2.
    p.Byte(1, (result & 0x2) != 0 ? 2 : (result & 0x4) != 0 ? 1 : 0);
    p.Send(system, battler);
}

void BattleChannel_SendPlayMusic(BattleSystem *system, u32 battler, u32 music)
{
    Payload p(64, 4);
    p.Half(2, music);
    p.Send(system, battler);
}

void BattleChannel_SendSetResult(BattleSystem *system)
{
    Payload p(65, 36);
    // The inputs start at 8 here because the outcome takes bytes 4 to 7; BATTLE_LINK_INPUT_BYTES
    // must not exceed the 28 bytes left.
    const u32 length = TakeRecordedInputs(system, p.bytes + 8, BATTLE_LINK_INPUT_BYTES);
    p.Half(2, length);
    p.Word(4, BattleSystem_GetOutcome(system));
    p.Send(system, 0);
}

void BattleChannel_SendExpGaugeAnimate(BattleSystem *system, u32 battler, s32 before, s32 now, s32 span)
{
    Payload p(25, 16);
    // The signed values keep their bit pattern, so a reader that takes them as signed gets
    // negative numbers back.
    p.Word(4, static_cast<u32>(before));
    p.Word(8, static_cast<u32>(now));
    p.Word(12, static_cast<u32>(span));
    p.Send(system, battler);
}

void BattleChannel_SendLevelUpEffect(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 36);
}

void BattleChannel_SendGaugeRefresh(BattleSystem *system, BattleContext *context, u32 battler)
{
    Payload p(38, 20);
    // Twenty bytes are just the command and the gauge state, without the delay that the entering
    // gauge adds.
    GaugeState(p, system, context, battler);
    p.Send(system, battler);
}

void BattleChannel_SendPromptOf(BattleSystem *system, u32 battler, u32 kind, u32 message, u32 menuArg, s32 messageArg)
{
    // No context is passed in, so the reply is cleared in the one the system points to.
    BattleContext_ClearReply(system->ctx, battler);
    Payload p(19, 12);
    p.Byte(1, kind);
    p.Half(2, message);
    p.Word(4, menuArg);
    p.Word(8, static_cast<u32>(messageArg));
    p.Send(system, battler);
}

void BattleChannel_SendChooseMoveToForget(BattleSystem *system, u32 battler, u32 slot, u32 move)
{
    // A reply left from an earlier question must not be there when this one is asked.
    BattleContext_ClearReply(system->ctx, battler);
    Payload p(43, 4);
    p.Byte(1, slot);
    p.Half(2, move);
    p.Send(system, battler);
}

void BattleChannel_SendFadeIntoBall(BattleSystem *system, u32 battler, u32 ball)
{
    Payload p(6, 4);
    // The height offset is worked out as for a recall, but the ball is the caller's and not the
    // one the creature was caught in.
    p.Byte(1, PictureYOffset(system, Record(system->ctx, battler), battler));
    p.Half(2, ball);
    p.Send(system, battler);
}

// A failed BattleRules_TryEscape is one source of this command, with record 98.
void BattleChannel_SendCountRecord(BattleSystem *system, u32 battler, u32 others, u32 record)
{
    Payload p(54, 4);
    p.Byte(1, others);
    p.Half(2, record);
    p.Send(system, battler);
}

namespace {

// Covers bits 2, 5, 7 and 9 of the battle type; any one of them makes the action menu show no
// experience progress.
constexpr u32 kNoExpBattles = 0x2A4;
constexpr u32 kActionSize = 44;
constexpr u32 kLinkWaitSize = 32;
constexpr u32 kLinkWaitInputs = 27;

// The shown creatures of the owner's party in party order (eggs and empty
// slots skipped), at most `most`.
template <typename Visit>
void ForEachShown(BattleSystem *system, BattleContext *context, u32 battler, u32 most, Visit visit)
{
    // The same walk as CodeParty, but it hands each creature to the caller's function, so several
    // values can be taken in one pass. The number passed along counts shown creatures and isn't
    // the party slot.
    const u32 owner = PartyOwner(system, battler);
    const u32 count = BattleSystem_GetPartyCount(system, owner);
    u32 at = 0;
    for (u32 i = 0; i < BATTLE_PARTY_SLOTS && at < most; i++) {
        const u32 slot = context->partyOrder[owner][i];
        if (slot >= count) {
            continue;
        }
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, owner, slot);
        const u32 kind = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) : 0;
        if (kind == 0 || kind == kEggKind) {
            continue;
        }
        visit(at++, creature);
    }
}

void Conditions(Payload &p, u32 at, BattleSystem *system, BattleContext *context, u32 battler, u32 most)
{
    ForEachShown(system, context, battler, most, [&](u32 n, CreatureRecord *creature) {
        p.Byte(at + n, PartyConditionCode(creature));
    });
}

// Gives the same codes as PartyConditionCode but from the battle record, whose HP and status can
// be ahead of the party creature's during a fight.
u32 OwnCondition(const BattlerRecord &b)
{
    if (b.hp == 0) {
        return 2;
    }
    return b.status == 0 ? 1 : 3;
}

// The battler of a kind, or none (the battler count).
u32 ByKind(BattleSystem *system, u32 kind)
{
    // Since no index reaches the battler count, callers test the result against it before use.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if (BattleSystem_GetBattlerKind(system, i) == kind) {
            return i;
        }
    }
    return BattleSystem_GetBattlerCount(system);
}

void OpposingConditions(Payload &p, BattleSystem *system, BattleContext *context, u32 battler)
{
    const u32 type = system->battleType;
    const bool twoTrainers = ((type & BATTLE_BIT_LINK) != 0 && (type & BATTLE_BIT_FOUR_PLAYERS) != 0)
        || (type & BATTLE_BIT_TWO_OPPONENTS) != 0 || type == 75 || type == 203;
    const u32 count = BattleSystem_GetBattlerCount(system);
    // The opposing entries take bytes 14 to 19: one trainer may fill all six, two get three each,
    // at 14 and 17. A foe that isn't there leaves its part at 0.
    if (!twoTrainers) {
        const u32 foe = BattleSystem_GetOpponent(system, battler, 2);
        if (foe < count) {
            Conditions(p, 14, system, context, foe, 6);
        }
        return;
    }
    const bool enemy = BattleSystem_GetBattlerSide(system, battler) != 0;
    // The sides are looked up crosswise: an enemy sees the players' parties, a player the
    // enemies'.
    const u32 first = ByKind(system, enemy ? BATTLER_KIND_PLAYER_1 : BATTLER_KIND_ENEMY_1);
    const u32 second = ByKind(system, enemy ? BATTLER_KIND_PLAYER_2 : BATTLER_KIND_ENEMY_2);
    if (first < count) {
        Conditions(p, 14, system, context, first, 3);
    }
    if (second < count) {
        Conditions(p, 17, system, context, second, 3);
    }
}

void SlotsAndOrders(Payload &p, const BattleContext *context)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        // Fills bytes 4 to 31, in the layout that the party choice message uses too.
        p.Byte(4 + i, context->partySlot[i]);
        for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
            p.Byte(8 + i * BATTLE_PARTY_SLOTS + slot, context->partyOrder[i][slot]);
        }
    }
}

// Takes 16 bytes, against 24 in Moves: PP and the values 39 to 42 are sent as single bytes here.
void MoveSlots(Payload &p, u32 at, const BattleContext *context, u32 battler)
{
    const BattlerRecord &b = Record(context, battler);
    for (u32 i = 0; i < 4; i++) {
        p.Half(at + 2 * i, b.moves[i]);
        p.Byte(at + 8 + i, b.pp[i]);
        p.Byte(at + 12 + i, BattleContext_GetBattlerValue(context, battler & 3, 39 + i, nullptr));
    }
}

void Ask(BattleSystem *system, u32 battler, const Payload &p)
{
    // The order is the point of this helper: first the old reply goes, then the question is sent,
    // so an answer can't be cleared by its own question.
    BattleContext_ClearReply(system->ctx, battler);
    p.Send(system, battler);
}

} // namespace

void BattleChannel_SendChooseAction(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    const BattlerRecord &b = Record(context, battler);
    Payload p(14, kActionSize);
    p.Byte(1, context->partySlot[battler & 3]);
    const bool noExp = (system->battleType & kNoExpBattles) != 0;
    // Progress goes to bytes 2 to 7 and condition to bytes 8 to 13, both under the same running
    // number, so entry n describes one creature in both lists.
    ForEachShown(system, context, battler, 6, [&](u32 n, CreatureRecord *creature) {
        p.Byte(2 + n, noExp ? 0 : Creature_GetExpProgressPercent(creature));
        p.Byte(8 + n, PartyConditionCode(creature));
    });
    OpposingConditions(p, system, context, battler);
    MoveSlots(p, 20, context, battler);
    p.Half(36, static_cast<u32>(b.hp));
    p.Half(38, b.maxHp);
    p.Byte(40, OwnCondition(b));
    u32 unavailable = context->absentMask;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        // Battlers that can't choose are added to the absent ones: an absent mask of 2 and battler
        // 3 unable to choose give 2 + 8 = 10.
        unavailable |= Battler_CanChooseAction(context, i) ? 0 : 1u << i;
    }
    p.Byte(41, unavailable);
    Ask(system, battler, p);
}

void BattleChannel_SendChooseMove(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    Payload p(15, 20);
    p.Byte(1, context->partySlot[battler & 3]);
    // The mask of unusable moves goes with the list, while the moves themselves are all sent,
    // usable or not.
    p.Half(2, BattleRules_GetUnusableMoves(system, context, battler, 0, MOVE_CHECK_ALL));
    const BattlerRecord &b = Record(context, battler);
    for (u32 i = 0; i < 4; i++) {
        p.Half(4 + 2 * i, b.moves[i]);
        p.Byte(12 + i, b.pp[i]);
        p.Byte(16 + i, BattleContext_GetBattlerValue(context, battler & 3, 39 + i, nullptr));
    }
    Ask(system, battler, p);
}

void BattleChannel_SendChooseTarget(BattleSystem *system, u32 battler, u32 range)
{
    BattleContext *context = system->ctx;
    const u32 type = system->battleType;
    // Only the first battler of each side, 0 or 1, can qualify, and only where one trainer has
    // both positions.
    const bool pairedNear = (type & BATTLE_BIT_DOUBLE) != 0 && (type & BATTLE_BIT_FOUR_PLAYERS) == 0 && battler <= 1;
    Payload p(16, 36);
    p.Byte(1, pairedNear ? 0 : 1);
    p.Half(2, range);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system) && i < BATTLE_MAX_BATTLERS; i++) {
        const BattlerRecord &b = context->battlers[i];
        // Eight bytes for each battler: battler 3 starts at 28 and ends the payload at 35.
        const u32 at = 4 + 8 * i;
        if (b.hp == 0) {
            // A fainted battler sends only condition 2; its slot, gender and HP stay 0.
            p.Byte(at + 2, 2);
            continue;
        }
        p.Byte(at, context->partySlot[i]);
        // The added 4 makes this byte non-zero even for gender 0, which sets a living battler
        // apart from a fainted or missing one.
        p.Byte(at + 1, GaugeGender(b) | 4);
        p.Byte(at + 2, b.status == 0 ? 1 : 3);
        p.Half(at + 4, static_cast<u32>(b.hp));
        p.Half(at + 6, b.maxHp);
    }
    Ask(system, battler, p);
}

void BattleChannel_SendChooseItem(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    Payload p(17, 36);
    // An index past the last battler stands for "no single foe", and bytes 2 and 3 then stay 0.
    u32 foe = BATTLE_MAX_BATTLERS;
    if (system->battleType == 74) {
        const bool firstAbsent = (context->absentMask & 0x2) != 0;
        const bool secondAbsent = (context->absentMask & 0x8) != 0;
        // With both foes present no single one can be meant, so only byte 1 is set. If battler 1
        // is absent, battler 3 is described, and the other way round.
        if (!firstAbsent && !secondAbsent) {
            p.Byte(1, 1);
        } else {
            foe = firstAbsent ? 3 : 1;
        }
    } else if (system->battleType == 0) {
        foe = 1;
    }
    if (foe < BATTLE_MAX_BATTLERS) {
        const BattlerRecord &f = context->battlers[foe];
        const u32 hidden = (1u << 6) | (1u << 7) | (1u << 18) | (1u << 29);
        // Any one of the four effect bits counts as out of reach. The shield is reported only when
        // none is set, so bytes 2 and 3 are never both 1.
        const u32 out = (f.battlerEffectFlags & hidden) != 0 ? 1 : 0;
        p.Byte(2, out);
        p.Byte(3, out == 0 && ShieldFlag(f) != 0 ? 1 : 0);
    }
    SlotsAndOrders(p, context);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        // Three bits, 19 to 21, of each battler's counter word, giving 0 to 7.
        p.Byte(32 + i, (context->battlers[i].counterWordB >> 19) & 0x7);
    }
    Ask(system, battler, p);
}

void BattleChannel_SendPrompt(BattleSystem *system, u32 battler, u32 message)
{
    BattleChannel_SendPromptOf(system, battler, 0, message, 0, 0);
}

void BattleChannel_SendWaitMessage(BattleSystem *system, u32 battler, u32 message)
{
    // {37, 0, 0, 0, a message record: tag, kind 0, the id, no arguments}.
    Payload p(37, 40);
    // The embedded record starts at byte 4, so its id falls at byte 6; all its other fields are 0
    // from the start.
    p.Half(6, message);
    Ask(system, battler, p);
}

void BattleChannel_SendStopBob(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 41);
}

void BattleChannel_SendRestoreMenu(BattleSystem *system, u32 battler)
{
    CommandOnly(system, battler, 47);
}

void BattleChannel_SendClearMessage(BattleSystem *system)
{
    CommandOnly(system, 0, 66);
}

void BattleChannel_SendLinkWait(BattleSystem *system, u32 battler)
{
    // The test of TakeRecordedInputs is made here by itself because the outcome differs: elsewhere
    // a message with length 0 still goes out, here nothing is sent.
    if ((system->battleType & BATTLE_BIT_LINK) == 0 || BattleSystem_IsPlayback(system) || !BattleRecording_Exists()) {
        return;
    }
    Payload p(55, kLinkWaitSize);
    // Written directly into the buffer: 27 bytes from offset 4 stay inside the 32. The length in
    // byte 2 tells the reader how many of them count.
    const u32 length = BattleSystem_PackInputs(system, p.bytes + 4, kLinkWaitInputs);
    p.Half(2, length);
    p.Send(system, battler);
}
