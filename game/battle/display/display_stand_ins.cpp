#include "game/battle/display/display_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/replacement_choice.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/move_data.h"

#include <cstring>

namespace {



constexpr u32 kReplyQueueSize = 16;
constexpr u32 kLinkWaitInputMax = 27;
constexpr u32 kRoamerBattle = 0x100;
// The results commands 60 and 61 set: only the far side ran, the near side
// ran (or forfeited), both sides ran.
constexpr u8 kResultFarRan = 193;
constexpr u8 kResultNearRan = 194;
constexpr u8 kResultBothRan = 195;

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
        const u32 mode = (value >> 8) & 0xFFFF;
        if (mode == 0) {
            return byte != battler + 1;
        }
        if (mode == 0x200) {
            return BattleSystem_GetBattlerSide(system, byte - 1u) == BattleSystem_GetBattlerSide(system, battler);
        }
        return true;
    }
    case 18: {
        const u32 excluded = (value >> 16) & 0xFF;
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

void Reply(BattleSystem *system, u32 battler, u8 request, u32 value)
{
    switch (request) {
    case 15:
        BattleChannel_SendMoveReply(system, battler, value);
        break;
    case 16:
        BattleChannel_SendTargetReply(system, battler, value);
        break;
    case 17:
        BattleChannel_SendItemReply(system, battler, value);
        break;
    case 18:
    case 43:
        BattleChannel_SendPartyReply(system, battler, value);
        break;
    default:
        BattleChannel_SendActionReply(system, battler, value);
        break;
    }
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

void Done(BattleSystem *system, BattlerDisplay *display, u8 command)
{
    BattlerDisplay_FreeCommandArea(display);
    BattleChannel_SendDone(system, display->battler, command);
}

void Request(BattleSystem *system, BattlerDisplay *display)
{
    const u8 command = display->commandArea[0];
    // Another machine's player answers over the link; this display only
    // carries the command out.
    if (display->controllerKind == BATTLER_CONTROLLER_LINK && BattleChannel_IsLinked(system)) {
        Done(system, display, command);
        return;
    }
    const u32 value = ReadWord(display->commandArea);
    Reply(system, display->battler, command, Answer(system, display, command, value));
    Done(system, display, command);
}

} // namespace

void BattleDisplay_ResetStandIns()
{
    sReplyCount = 0;
    sPromptReplyCount = 0;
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

void BattleDisplay_OpeningFlashCommand(BattleSystem *system, BattlerDisplay *display)
{
    system->displayByte = static_cast<u8>(Field(display->commandArea, 4, 4));
    Done(system, display, DISPLAY_COMMAND_OPENING_FLASH);
}

void BattleDisplay_WriteBackCreatureCommand(BattleSystem *system, BattlerDisplay *display)
{
    WriteBack(system, display);
    Done(system, display, DISPLAY_COMMAND_WRITE_BACK_CREATURE);
}

void BattleDisplay_CurePartyCommand(BattleSystem *system, BattlerDisplay *display)
{
    CureParty(system, display);
    Done(system, display, DISPLAY_COMMAND_CURE_PARTY);
}

void BattleDisplay_CountRecordCommand(BattleSystem *system, BattlerDisplay *display)
{
    // {54, who counts, u16 record id}.
    BattleSystem_IncrementRecord(system, Field(display->commandArea, 2, 2));
    Done(system, display, DISPLAY_COMMAND_COUNT_RECORD);
}

void BattleDisplay_LinkWaitCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The engine host's recorded inputs for this machine's recording; the
    // waiting message and icon are not drawn.
    ApplyInputs(system, display->commandArea, 4, kLinkWaitInputMax);
    Done(system, display, DISPLAY_COMMAND_LINK_WAIT);
}

void BattleDisplay_EndMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    system->outcome = EndResult(system, display->commandArea);
    Done(system, display, DISPLAY_COMMAND_END_MESSAGE);
}

void BattleDisplay_ForfeitMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    ApplyInputs(system, display->commandArea, 4, kLinkWaitInputMax);
    system->outcome = kResultNearRan;
    Done(system, display, DISPLAY_COMMAND_FORFEIT_MESSAGE);
}

void BattleDisplay_SetResultCommand(BattleSystem *system, BattlerDisplay *display)
{
    system->outcome = SetResult(system, display->commandArea);
    Done(system, display, DISPLAY_COMMAND_SET_RESULT);
}

void BattleDisplay_ChooseActionCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_ChooseMoveCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_ChooseTargetCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_ChooseItemCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_ChoosePartyMemberCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_PromptCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_WaitMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_ChooseMoveToForgetCommand(BattleSystem *system, BattlerDisplay *display)
{
    Request(system, display);
}

void BattleDisplay_WildAppearCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 2);
}

void BattleDisplay_SendOutAtStartCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 3);
}

void BattleDisplay_SendOutCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 4);
}

void BattleDisplay_RecallCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 5);
}

void BattleDisplay_FadeIntoBallCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 6);
}

void BattleDisplay_DeleteCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 7);
}

void BattleDisplay_TrainerEnterCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 8);
}

void BattleDisplay_TrainerThrowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 9);
}

void BattleDisplay_TrainerLeaveCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 10);
}

void BattleDisplay_TrainerReturnCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 11);
}

void BattleDisplay_GaugeEnterCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 12);
}

void BattleDisplay_GaugeLeaveCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 13);
}

void BattleDisplay_MoveUseMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 20);
}

void BattleDisplay_MessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 21);
}

void BattleDisplay_MoveAnimationCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 22);
}

void BattleDisplay_BlinkCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 23);
}

void BattleDisplay_HpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 24);
}

void BattleDisplay_ExpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 25);
}

void BattleDisplay_FaintCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 26);
}

void BattleDisplay_PlaySoundCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 27);
}

void BattleDisplay_FadeOutCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 28);
}

void BattleDisplay_SpriteVisibilityCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 29);
}

void BattleDisplay_GaugeStatusCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 30);
}

void BattleDisplay_TrainerMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 31);
}

void BattleDisplay_SendOutMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 32);
}

void BattleDisplay_RecallMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 33);
}

void BattleDisplay_EncounterMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 34);
}

void BattleDisplay_FoeSendOutMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 35);
}

void BattleDisplay_LevelUpEffectCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 36);
}

void BattleDisplay_GaugeRefreshCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 38);
}

void BattleDisplay_MenuScrollCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 40);
}

void BattleDisplay_StopBobCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 41);
}

void BattleDisplay_MosaicStepCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 44);
}

void BattleDisplay_ReloadCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 45);
}

void BattleDisplay_PrepareAnimBackgroundCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 46);
}

void BattleDisplay_RestoreMenuCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 47);
}

void BattleDisplay_PartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 48);
}

void BattleDisplay_PartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 49);
}

void BattleDisplay_FoePartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 50);
}

void BattleDisplay_FoePartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 51);
}

void BattleDisplay_LineupGraphicsLoadCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 52);
}

void BattleDisplay_LineupGraphicsUnloadCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 53);
}

void BattleDisplay_RestorePictureCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 56);
}

void BattleDisplay_PictureCopyShowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 57);
}

void BattleDisplay_PictureCopyHideCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 58);
}

void BattleDisplay_ResultMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 59);
}

void BattleDisplay_SwapPictureCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 62);
}

void BattleDisplay_HitSoundCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 63);
}

void BattleDisplay_PlayMusicCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 64);
}

void BattleDisplay_ClearMessageWindowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Done(system, display, 66);
}
