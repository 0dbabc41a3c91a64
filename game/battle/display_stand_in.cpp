#include "game/battle/display_stand_in.h"

#include "game/battle/battle_system.h"
#include "game/battle/battler_display.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/battle/engine/replacement_choice.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/move_data.h"

#include <cstring>

namespace {

enum Kind : u8 {
    KIND_REPLY = 0,
    KIND_COMMAND = 1,
    KIND_ACK = 2,
};

constexpr u32 kReplyQueueSize = 16;
constexpr u32 kLinkWaitInputMax = 27;
constexpr u32 kRoamerBattle = 0x100;
// The results commands 60 and 61 set: only the far side ran, the near side
// ran (or forfeited), both sides ran.
constexpr u8 kResultFarRan = 193;
constexpr u8 kResultNearRan = 194;
constexpr u8 kResultBothRan = 195;

BattleDisplayLog sLog;
u32 sReplies[kReplyQueueSize];
u32 sReplyCount;
u32 sPromptReplies[kReplyQueueSize];
u32 sPromptReplyCount;

u32 TakePromptReply()
{
    const u32 reply = sPromptReplies[0];
    std::memmove(sPromptReplies, sPromptReplies + 1, (sPromptReplyCount - 1) * sizeof sPromptReplies[0]);
    sPromptReplyCount--;
    return reply;
}

u32 ReadWord(const u8 *area)
{
    return area[1] | (area[2] << 8) | (area[3] << 16) | (static_cast<u32>(area[4]) << 24);
}

// A move slot picked afresh: its target is kept as the AI's (value 11),
// where the rules aim it.
u32 Aim(BattleSystem *system, u32 battler, u32 slot)
{
    BattleContext *context = system->ctx;
    const u32 move = context->battlers[battler].moves[slot];
    BattleContext_SetValue(system, context, 11, battler, BattleRules_ChooseTarget(system, context, battler, move, 1, 0));
    return slot + 1;
}

// The player's creature without a queued reply: the first usable slot.
u32 FirstUsableMove(BattleSystem *system, u32 battler)
{
    const u32 unusable = BattleRules_GetUnusableMoves(system, system->ctx, battler, 0, MOVE_CHECK_ALL);
    for (u32 slot = 0; slot < 4; slot++) {
        if ((unusable & (1u << slot)) == 0) {
            return Aim(system, battler, slot);
        }
    }
    return 1;
}

// A wild creature: a usable slot at random. With none usable the first
// slot (the engine then refuses it with its message).
u32 WildMove(BattleSystem *system, u32 battler)
{
    const u32 unusable = BattleRules_GetUnusableMoves(system, system->ctx, battler, 0, MOVE_CHECK_ALL);
    u32 slots[4];
    u32 count = 0;
    for (u32 slot = 0; slot < 4; slot++) {
        if ((unusable & (1u << slot)) == 0) {
            slots[count++] = slot;
        }
    }
    if (count == 0) {
        return 1;
    }
    return Aim(system, battler, slots[BattleSystem_Random(system) % count]);
}

// The AI's move: trainers, roaming creatures, recorded battles and
// computer-controlled creatures of the player's side choose through the
// trainer AI; wild creatures by chance.
u32 AiMove(BattleSystem *system, u32 battler)
{
    const u32 type = BattleSystem_GetBattleType(system);
    const bool trainerAi = (type & (BATTLE_BIT_TRAINER | kRoamerBattle)) != 0
        || (BattleSystem_GetRecordFlags(system) & 1) != 0 || BattleSystem_GetBattlerSide(system, battler) == 0;
    if (!trainerAi) {
        return WildMove(system, battler);
    }
    const u8 choice = TrainerAI_ChooseMove(system, battler);
    // Undecided (no valid target) stays so while the input waits: asking
    // again each frame would hold the battle, so chance decides.
    if (choice == TRAINER_AI_CHOICE_NONE) {
        return WildMove(system, battler);
    }
    return choice + 1u;
}

// The slot the AI's action choice kept, else the replacement rule's, else
// the first living creature not on the field; as slot + 1 (party count + 1
// when none qualifies).
u32 AiPartyAnswer(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    u32 slot = BattleRules_GetPendingSlot(system, battler);
    if (slot == BATTLE_NO_SLOT) {
        slot = BattleRules_ChooseReplacement(system, battler);
    }
    if (slot != BATTLE_NO_SLOT) {
        return slot + 1;
    }
    const bool ownParty = (system->battleType & (BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS)) != 0;
    u32 partner = ownParty ? battler : BattleSystem_GetPartner(system, battler);
    partner = partner < BATTLE_MAX_BATTLERS ? partner : battler;
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (slot = 0; slot < count; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
        const bool living = creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) > 0;
        if (living && slot != context->partySlot[battler] && slot != context->partySlot[partner]) {
            break;
        }
    }
    return slot + 1;
}

u32 AiAnswer(BattleSystem *system, u32 battler, u8 request)
{
    BattleContext *context = system->ctx;
    if (request == 16) {
        // No target (255) would reply a first byte of 0, which never
        // arrives: the foe opposite stands in.
        const u32 target = BattleContext_GetValue(system, context, 11, battler);
        return (target < BATTLE_MAX_BATTLERS ? target : battler ^ 1) + 1;
    }
    if (request == 18) {
        return AiPartyAnswer(system, battler);
    }
    if (request == 14) {
        return TrainerAI_ChooseAction(system, battler);
    }
    if (request == 15) {
        return AiMove(system, battler);
    }
    return 1;
}

// The bag's party list uses up a medicine as it is given (a ball is used
// up by the engine as it is thrown); items 65-67 are kept. Without item
// data the bag stays: its pocket lookup would stop the battle to ask for
// the cartridge.
void UseUpFromBag(BattleSystem *system, u32 choice)
{
    const u32 item = choice & 0xFFFF;
    const u32 page = (choice >> 16) & 0xFF;
    // Without item data the bag cannot find the item's pocket (and would
    // ask for the cartridge): nothing is used up.
    const bool itemData = system->ctx != nullptr && system->ctx->aiArea.itemTable != nullptr;
    if (system->bag == nullptr || !itemData || page == 2 || (item >= 65 && item <= 67) || item >= ITEM_COUNT) {
        return;
    }
    Bag_TryRemoveItem(system->bag, item, 1, BATTLE_HEAP);
    if (system->bagCursor != nullptr) {
        BagCursor_SetLastUsedItem(system->bagCursor, static_cast<u16>(item), static_cast<u16>(page));
    }
}

// A playback's answers, as the playback handlers give them: the battler's
// next recorded byte, checked against the request. A recording used up
// (kind 2) or a byte that does not fit (kind 1) stops the playback, which
// sends the controller to its end; the byte is forwarded all the same.
bool PlaysBack(BattleSystem *system, const BattlerDisplay *display, u8 request)
{
    return request >= 14 && request <= 19 && BattleSystem_IsPlayback(system)
        && display->controllerKind == BATTLER_CONTROLLER_PLAYER;
}

bool RecordedByteFits(BattleSystem *system, u32 battler, u8 request, u32 value, u8 byte)
{
    const BattleContext *context = system->ctx;
    switch (request) {
    case 14:
        return byte == 1 || byte == 3 || byte == 4;
    case 15: {
        if (byte < 1 || byte > 4) {
            return false;
        }
        const u32 move = context->battlers[battler].moves[byte - 1];
        return move >= 1 && move < MOVE_COUNT;
    }
    case 16: {
        if (byte < 1 || byte > BATTLE_MAX_BATTLERS) {
            return false;
        }
        const u32 mode = value & 0xFFFF;
        if (mode == 0) {
            return byte != battler + 1;
        }
        if (mode == 0x200) {
            return BattleSystem_GetBattlerSide(system, byte - 1u) == BattleSystem_GetBattlerSide(system, battler);
        }
        return true;
    }
    case 18: {
        const u32 excluded = (value >> 8) & 0xFF;
        if (byte < 1 || byte > BATTLE_PARTY_SLOTS || byte == context->partySlot[battler] + 1u || byte == excluded + 1
            || byte > BattleSystem_GetPartyCount(system, battler)) {
            return false;
        }
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, byte - 1u);
        return creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) > 0
            && Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) != 494;
    }
    case 19:
        return byte == 1 || byte == 255;
    default:
        return true;
    }
}

// The first report of a battle stops the playback; the controller goes to
// its end at once.
void ReportPlayback(BattleSystem *system, u32 kind)
{
    BattleScript_Log(kind == 2 ? "battle: the recording is used up" : "battle: a recorded choice does not fit its request");
    BattleSystem_StopPlayback(system, kind);
    BattleRules_CheckStopRequest(system, system->ctx);
}

u32 PlaybackAnswer(BattleSystem *system, const BattlerDisplay *display, u8 request, u32 value)
{
    const u32 battler = display->battler;
    if (request == 17) {
        // Three bytes: the item's low and high byte, then its page; no check.
        u8 bytes[3] = { 255, 255, 255 };
        bool usedUp = false;
        for (u8 &byte : bytes) {
            usedUp = BattleSystem_PlaybackInput(system, battler, &byte) != 0 || usedUp;
        }
        if (usedUp) {
            ReportPlayback(system, 2);
        }
        return bytes[0] | (bytes[1] << 8) | ((bytes[2] & 0x0Fu) << 16);
    }
    u8 byte = 255;
    if (BattleSystem_PlaybackInput(system, battler, &byte) != 0) {
        ReportPlayback(system, 2);
    } else if (!RecordedByteFits(system, battler, request, value, byte)) {
        ReportPlayback(system, 1);
    }
    return byte;
}

u32 Answer(BattleSystem *system, const BattlerDisplay *display, u8 request, u32 value)
{
    if (PlaysBack(system, display, request)) {
        return PlaybackAnswer(system, display, request, value);
    }
    const bool prompt = request == 19 || request == 43;
    if (prompt && display->controllerKind == BATTLER_CONTROLLER_PLAYER && sPromptReplyCount > 0) {
        return TakePromptReply();
    }
    if (request == 19 || request == 37) {
        return 1;
    }
    if (request == 43) {
        return 255;
    }
    if (display->controllerKind == BATTLER_CONTROLLER_PLAYER) {
        if (sReplyCount > 0) {
            const u32 reply = sReplies[0];
            std::memmove(sReplies, sReplies + 1, (sReplyCount - 1) * sizeof sReplies[0]);
            sReplyCount--;
            if (request == 17) {
                UseUpFromBag(system, reply);
            }
            return reply;
        }
        // The player fights with its first usable move.
        if (request == 14) {
            return 1;
        }
        if (request == 15) {
            return FirstUsableMove(system, display->battler);
        }
    }
    return AiAnswer(system, display->battler, request);
}

void Reply(BattleSystem *system, u32 battler, u32 value)
{
    const u8 payload[4] = { static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
        static_cast<u8>(value >> 24) };
    BattleRing_Append(&system->queue0, KIND_REPLY, static_cast<u8>(battler), payload, sizeof payload);
}

u32 Field(const u8 *area, u32 offset, u32 width)
{
    u32 value = 0;
    for (u32 i = 0; i < width && offset + i < BATTLER_COMMAND_AREA_SIZE; i++) {
        value |= static_cast<u32>(area[offset + i]) << (8 * i);
    }
    return value;
}

// Command 39: the battler's values go back into its party creature.
void WriteBack(BattleSystem *system, const BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    const u32 slot = area[1] & 0xF;
    if (slot >= BattleSystem_GetPartyCount(system, display->battler)) {
        return;
    }
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, display->battler, slot);
    if (creature == nullptr) {
        return;
    }
    // A transformed battler's moves are the foe's: its creature keeps its own.
    const bool transformed = (Field(area, 28, 4) & (1u << 21)) != 0;
    const u32 keepMoves = transformed ? 0xF : area[1] >> 4;
    const u32 hp = Field(area, 2, 2);
    const u32 status = Field(area, 4, 4);
    const u32 item = Field(area, 12, 2);
    Creature_SetValue(creature, CREATURE_VALUE_HP, &hp);
    Creature_SetValue(creature, CREATURE_VALUE_STATUS, &status);
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
    for (u32 i = 0; i < 4; i++) {
        if ((keepMoves & (1u << i)) != 0) {
            continue;
        }
        const u32 move = Field(area, 14 + 2 * i, 2);
        const u32 pp = area[22 + i];
        Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + i, &move);
        Creature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &pp);
    }
}

// {42, ability, u16 move}: every party creature's status is cured, except
// a creature of ability 43 when the move is 215 (unless ability 104 sent it).
void CureParty(BattleSystem *system, const BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    const u32 move = Field(area, 2, 2);
    const u32 none = 0;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, display->battler); slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, display->battler, slot);
        if (creature == nullptr) {
            continue;
        }
        const u32 ability = area[1] == 104 ? 0 : Creature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr);
        if (move != 215 || ability != 43) {
            Creature_SetValue(creature, CREATURE_VALUE_STATUS, &none);
        }
    }
}

// The engine host's recorded inputs carried by commands 60, 61 and 65
// (u16 length at 2, the block at `at`), for this machine's recording.
void ApplyInputs(BattleSystem *system, const u8 *area, u32 at, u32 most)
{
    const u32 length = Field(area, 2, 2);
    BattleSystem_UnpackLinkInputs(system, length < most ? length : most, area + at);
}

// Command 60: the battlers that ran (byte 1) decide the result.
u8 EndResult(BattleSystem *system, const u8 *area)
{
    ApplyInputs(system, area, 4, kLinkWaitInputMax);
    u32 near = 0;
    u32 far = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if ((area[1] & (1u << i)) != 0) {
            (BattleSystem_GetBattlerSide(system, i) == 0 ? near : far)++;
        }
    }
    if (near == 0) {
        return kResultFarRan;
    }
    return far == 0 ? kResultNearRan : kResultBothRan;
}

// Command 65: the sides' HP left decide, or the engine's result as sent
// in a fixed link battle.
u8 SetResult(BattleSystem *system, const u8 *area)
{
    ApplyInputs(system, area, 8, BATTLE_LINK_INPUT_BYTES);
    if ((system->battleType & BATTLE_BIT_FIXED_LINK) != 0) {
        return area[4];
    }
    u32 hp[2] = {};
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        const u32 side = BattleSystem_GetBattlerSide(system, i) & 1;
        for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, i); slot++) {
            CreatureRecord *creature = BattleSystem_GetPartyCreature(system, i, slot);
            if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
                && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
                hp[side] += Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr);
            }
        }
    }
    if (hp[0] == 0) {
        return hp[1] == 0 ? 3 : 2;
    }
    return 1;
}

// The answer given to a request, else 0.
u32 Apply(BattleSystem *system, BattlerDisplay *display, u8 command, u32 value)
{
    switch (command) {
    case 1:
        system->displayByte = static_cast<u8>(Field(display->commandArea, 4, 4));
        break;
    case 3:
    case 4:
        display->creatureShown = 1;
        break;
    case 7:
        display->creatureShown = 0;
        break;
    case 39:
        WriteBack(system, display);
        break;
    case 42:
        CureParty(system, display);
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 37:
    case 43: {
        const u32 answer = Answer(system, display, command, value);
        Reply(system, display->battler, answer);
        display->requestsAnswered++;
        return answer;
    }
    case 54:
        // {54, value, u16 record id}.
        BattleSystem_IncrementRecord(system, (value >> 8) & 0xFFFF);
        break;
    case 55: {
        // The engine host's recorded inputs for this machine's recording;
        // the waiting message and icon are not drawn.
        const u32 length = display->commandArea[2] | (display->commandArea[3] << 8);
        BattleSystem_UnpackLinkInputs(system, length < kLinkWaitInputMax ? length : kLinkWaitInputMax,
            display->commandArea + 4);
        break;
    }
    case 60:
        system->outcome = EndResult(system, display->commandArea);
        break;
    case 61:
        ApplyInputs(system, display->commandArea, 4, kLinkWaitInputMax);
        system->outcome = kResultNearRan;
        break;
    case 65:
        system->outcome = SetResult(system, display->commandArea);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

const BattleDisplayLog *BattleDisplay_GetLog()
{
    return &sLog;
}

void BattleDisplay_ResetLog()
{
    sLog = {};
    sReplyCount = 0;
    sPromptReplyCount = 0;
}

u32 BattleDisplay_ReadField(const BattleDisplayLogEntry &entry, u32 offset, u32 width)
{
    u32 value = 0;
    for (u32 i = 0; i < width && offset + i < BATTLE_DISPLAY_LOG_PAYLOAD; i++) {
        value |= static_cast<u32>(entry.payload[offset + i]) << (8 * i);
    }
    return value;
}

void BattleDisplay_QueuePromptReply(u32 reply)
{
    if (sPromptReplyCount < kReplyQueueSize) {
        sPromptReplies[sPromptReplyCount++] = reply;
    }
}

void BattleDisplay_QueueReply(u32 reply)
{
    if (sReplyCount < kReplyQueueSize) {
        sReplies[sReplyCount++] = reply;
    }
}

void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring)
{
    BattleRing *queue = ring == 0 ? &system->queue0 : &system->queue1;
    const u8 *message = BattleRing_Peek(queue);
    if (message == nullptr) {
        return;
    }
    const u8 kind = message[0];
    const u32 battler = message[1];
    const u32 size = message[2] | (message[3] << 8);
    const u8 *payload = message + BATTLE_RING_HEADER_SIZE;
    if (battler < system->battlerCount) {
        if (kind == KIND_COMMAND) {
            BattlerDisplay *display = system->battlers[battler];
            if (display->commandArea[0] != 0) {
                return; // busy: offered again next frame
            }
            const u32 kept = size < BATTLER_COMMAND_AREA_SIZE ? size : BATTLER_COMMAND_AREA_SIZE;
            std::memset(display->commandArea, 0, BATTLER_COMMAND_AREA_SIZE);
            std::memcpy(display->commandArea, payload, kept);
            display->commandSize = static_cast<u16>(kept);
        } else if (kind == KIND_REPLY) {
            std::memcpy(system->ctx->replyArea[battler], payload, size < BATTLE_REPLY_AREA_SIZE ? size : BATTLE_REPLY_AREA_SIZE);
            sLog.replies++;
        } else if (kind == KIND_ACK) {
            sLog.acknowledged++;
            if (size >= 1 && payload[0] != 0) {
                BattleContext_RemovePendingCommand(system->ctx, 0, battler, payload[0]);
            }
        }
    }
    BattleRing_Advance(queue);
}

void BattleDisplay_RunStep(BattleSystem *system, u32 battler)
{
    BattlerDisplay *display = BattleSystem_GetBattler(system, battler);
    if (display == nullptr || display->commandArea[0] == 0) {
        return;
    }
    const u8 command = display->commandArea[0];
    const u32 value = ReadWord(display->commandArea);
    BattleDisplayLogEntry *entry = nullptr;
    if (sLog.count < BATTLE_DISPLAY_LOG_SIZE) {
        entry = &sLog.entries[sLog.count++];
        *entry = { static_cast<u8>(battler), command, value, display->commandSize, {} };
        std::memcpy(entry->payload, display->commandArea, BATTLE_DISPLAY_LOG_PAYLOAD);
    }
    const u32 answer = Apply(system, display, command, value);
    if (entry != nullptr) {
        entry->answer = answer;
    }
    const u8 ack = command;
    BattleRing_Append(&system->queue0, KIND_ACK, static_cast<u8>(battler), &ack, 1);
    display->commandArea[0] = 0;
}
