/*
 * Answers the requests put to a battler for an action, move, target, item, party slot or prompt,
 * whether by player input, by the AI, by the linked machine or from a recording.
 * BattlerDisplay_AssignInputHandlers picks the tasks from the battle type and stores them in the
 * display record. Each task gets its request as data, sends a reply where it has one and closes
 * the request through Finish. Move, target and party answers count from 1. A move chosen by chance
 * also stores its target in the battle context, where the later target request reads it, so the
 * move has to be answered first.
 */
#include "game/battle/display/battler_input_controllers.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/replacement_choice.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_switch.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/move_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kRoamerBattle = 0x100;
constexpr u32 kRecordFlagAiBattle = 0x1;
constexpr u32 kEggSpecies = 494;
// The context value in which a chosen target waits between the move request and the target
// request.
constexpr u32 kValueAiTarget = 11;
constexpr u32 kValueScriptStage = 5;
constexpr u32 kBagAnswer = 1;
constexpr u32 kActionRun = 4;
constexpr u32 kActionStay = 5;
constexpr u32 kTargetAnyOnSide = 0x200;
// The highest stage with a row in the ratio table of BattleDisplay_ChanceActionAnswer.
constexpr u32 kLastStage = 12;

using Handler = SysTaskFunc;

// The slots follow BattlerInputHandler: action, move, target, item (the bag tasks), party, prompt.
// Use copies them by index, so a changed order would give requests to the wrong task.
struct HandlerSet {
    Handler slots[BATTLER_INPUT_HANDLERS];
    u8 controllerKind;
};

constexpr HandlerSet kPlayerSet = { { BattleDisplay_PlayerActionTask, BattleDisplay_PlayerMoveTask,
                                        BattleDisplay_PlayerTargetTask, BattleDisplay_PlayerBagTask,
                                        BattleDisplay_PlayerPartyTask, BattleDisplay_PlayerPromptTask },
    BATTLER_CONTROLLER_PLAYER };
constexpr HandlerSet kAiSet = { { BattleDisplay_AiActionTask, BattleDisplay_AiMoveTask, BattleDisplay_AiTargetTask,
                                    BattleDisplay_AiBagTask, BattleDisplay_AiPartyTask, BattleDisplay_AiPromptTask },
    BATTLER_CONTROLLER_AI };
constexpr HandlerSet kLinkSet = { { BattleDisplay_LinkActionTask, BattleDisplay_LinkMoveTask,
                                      BattleDisplay_LinkTargetTask, BattleDisplay_LinkBagTask,
                                      BattleDisplay_LinkPartyTask, BattleDisplay_LinkPromptTask },
    BATTLER_CONTROLLER_LINK };
// A battler played from a recording counts as the player's controller kind, as in ControllerFor
// for the player's side.
constexpr HandlerSet kPlaybackSet = { { BattleDisplay_PlaybackActionTask, BattleDisplay_PlaybackMoveTask,
                                          BattleDisplay_PlaybackTargetTask, BattleDisplay_PlaybackBagTask,
                                          BattleDisplay_PlaybackPartyTask, BattleDisplay_PlaybackPromptTask },
    BATTLER_CONTROLLER_PLAYER };

void Use(BattlerDisplay *display, const HandlerSet &set)
{
    for (u32 i = 0; i < BATTLER_INPUT_HANDLERS; i++) {
        display->inputHandlers[i] = set.slots[i];
    }
    display->controllerKind = set.controllerKind;
}

// The two special battle types fill only the slots they request.
void UseOnly(BattlerDisplay *display, Handler action, Handler prompt, u8 kind)
{
    // Emptied first so that no task of an earlier set stays behind; move, target, item and party
    // are left null.
    for (Handler &slot : display->inputHandlers) {
        slot = nullptr;
    }
    display->inputHandlers[BATTLER_INPUT_ACTION] = action;
    display->inputHandlers[BATTLER_INPUT_PROMPT] = prompt;
    display->controllerKind = kind;
}

const HandlerSet &OwnOrPlayback(bool playback)
{
    return playback ? kPlaybackSet : kPlayerSet;
}

// Closes a request. The done message goes first because it reads the system, battler and command
// from the request that DisplayRequest_End then ends. Callers make this their last step and touch
// neither task nor request afterwards.
void Finish(SysTask *task, DisplayRequest *request)
{
    BattleChannel_SendDone(request->system, request->battler, request->command);
    DisplayRequest_End(task, request);
}

void Answer(SysTask *task, DisplayRequest *request, u32 value)
{
    BattleChannel_SendActionReply(request->system, request->battler, value);
    Finish(task, request);
}

// Lists the slots still allowed, in rising order; bit n of the mask rules out slot n. Mask 5 has
// bits 0 and 2 set, so slots becomes 1, 3 and the count is 2. The caller's array needs room for
// four.
u32 UsableSlots(u32 unusableMask, u32 *slots)
{
    u32 count = 0;
    for (u32 slot = 0; slot < 4; slot++) {
        if ((unusableMask & (1u << slot)) == 0) {
            slots[count++] = slot;
        }
    }
    return count;
}

// One of these is enough to hand the move to the trainer AI. What remains, a battler off side 0 in
// a battle with none of the flags, chooses by chance.
bool ChoosesByTrainerAi(BattleSystem *system, u32 battler)
{
    return (BattleSystem_GetBattleType(system) & (BATTLE_BIT_TRAINER | kRoamerBattle)) != 0
        || (BattleSystem_GetRecordFlags(system) & kRecordFlagAiBattle) != 0
        || BattleSystem_GetBattlerSide(system, battler) == 0;
}

// Looks at HP alone, so PartyByteFits has to rule out eggs with a test of its own.
bool IsLiving(const CreatureRecord *creature)
{
    return creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) > 0;
}

// A recorded byte fits its request (the bag takes any bytes).
bool MoveByteFits(BattleSystem *system, u32 battler, u8 byte)
{
    // The byte is the slot plus one, and the range test guards the index below. A slot holding
    // move 0 fails as empty.
    if (byte < 1 || byte > 4) {
        return false;
    }
    const u32 move = system->ctx->battlers[battler].moves[byte - 1];
    return move >= 1 && move < MOVE_COUNT;
}

bool TargetByteFits(BattleSystem *system, u32 battler, u32 mode, u8 byte)
{
    if (byte < 1 || byte > BATTLE_MAX_BATTLERS) {
        return false;
    }
    // Mode 0 bars only the battler itself: battler 2 may not answer 3. Mode 0x200 wants a battler
    // of the same side, itself included. Other modes accept each position in range.
    if (mode == 0) {
        return byte != battler + 1;
    }
    if (mode == kTargetAnyOnSide) {
        return BattleSystem_GetBattlerSide(system, byte - 1u) == BattleSystem_GetBattlerSide(system, battler);
    }
    return true;
}

bool PartyByteFits(BattleSystem *system, const PartyRequest *request, u8 byte)
{
    const u32 battler = request->head.battler;
    // Rules out the battler's current slot, the excluded slot and numbers past the party's end
    // before a creature is fetched. With current slot 0, excluded slot 2 and a party of 4, the
    // bytes 2 and 4 remain.
    if (byte < 1 || byte > BATTLE_REQUEST_PARTY_SLOTS || byte == request->partySlots[battler] + 1u
        || byte == request->excludedSlot + 1u || byte > BattleSystem_GetPartyCount(system, battler)) {
        return false;
    }
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, byte - 1u);
    return IsLiving(creature) && Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) != kEggSpecies;
}

// The battler's next recorded byte; a used-up recording is reported (kind
// 2) and gives 255.
u8 ReadRecorded(BattleSystem *system, u32 battler, bool *usedUp)
{
    u8 byte = 255;
    // The flag is set here but not cleared, so the bag task can share one flag over its three
    // reads.
    if (BattleSystem_PlaybackInput(system, battler, &byte) != 0) {
        *usedUp = true;
    }
    return byte;
}

// Reads one byte, reports it as the playback handlers do and replies it.
void PlayBack(SysTask *task, DisplayRequest *request, bool (*fits)(BattleSystem *, DisplayRequest *, u8))
{
    BattleSystem *system = request->system;
    bool usedUp = false;
    const u8 byte = ReadRecorded(system, request->battler, &usedUp);
    // A used-up recording skips the fit test, since its 255 was not recorded. Neither report holds
    // back the answer: the byte is still sent and the request closed in the same frame.
    if (usedUp) {
        BattleDisplay_ReportRecordingEnd(system);
    } else if (!fits(system, request, byte)) {
        BattleDisplay_ReportBadRecording(system);
    }
    Answer(task, request, byte);
}

bool ActionFits(BattleSystem *, DisplayRequest *, u8 byte)
{
    return byte == 1 || byte == 3 || byte == 4;
}

bool MoveFits(BattleSystem *system, DisplayRequest *request, u8 byte)
{
    return MoveByteFits(system, request->battler, byte);
}

bool TargetFits(BattleSystem *system, DisplayRequest *request, u8 byte)
{
    // The same pointer is read as both types, so the common request head must stay at the start of
    // TargetRequest; PartyFits needs the same of PartyRequest.
    const auto *target = reinterpret_cast<TargetRequest *>(request);
    return TargetByteFits(system, request->battler, target->targetMode, byte);
}

bool PartyFits(BattleSystem *system, DisplayRequest *request, u8 byte)
{
    return PartyByteFits(system, reinterpret_cast<PartyRequest *>(request), byte);
}

bool PromptFits(BattleSystem *, DisplayRequest *, u8 byte)
{
    // 255 is a valid recorded answer here. The 255 of a used-up recording does not reach this
    // test, because PlayBack reports that case first.
    return byte == 1 || byte == 255;
}

} // namespace

void BattlerDisplay_AssignInputHandlers(BattleSystem *system, BattlerDisplay *display)
{
    const u32 type = BattleSystem_GetBattleType(system);
    const bool playback = (BattleSystem_GetRecordFlags(system) & BATTLE_RECORD_PLAYBACK) != 0;
    const u32 kind = display->battlerType;
    const bool enemy = (kind & 1) != 0;
    const u32 ownId = system->ownNetId;
    // The first matching test wins, so the combined types must stay ahead of the plainer ones: a
    // four-player battle with a fixed link would otherwise fall into the general four-player case.
    // With an AI partner only battler 0 is the player's or the recording's; the others, the
    // partner included, go to the AI.
    if ((type & BATTLE_BIT_AI_PARTNER) != 0) {
        Use(display, display->battler == 0 ? OwnOrPlayback(playback) : kAiSet);
    } else if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0 && (type & BATTLE_BIT_FIXED_LINK) != 0) {
        // The enemy side is settled before playback is considered, so the host works out its
        // choices with the AI even while a recording runs, and other machines take them from the
        // link.
        if (enemy) {
            Use(display, BattleSystem_IsHost(system) ? kAiSet : kLinkSet);
        } else if (playback) {
            Use(display, kPlaybackSet);
        } else {
            // This machine's battler stands at twice its net id, so id 1 owns battler 2. The count
            // test comes first so that the kind is not asked for a battler beyond the count; such
            // an id leaves the battler to the link.
            const u32 own = 2 * ownId;
            const bool mine = own < BattleSystem_GetBattlerCount(system) && kind == BattleSystem_GetBattlerKind(system, own);
            Use(display, mine ? kPlayerSet : kLinkSet);
        }
    } else if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        // Here the net id is itself the battler index, and there is no enemy case: a playback
        // covers both sides.
        const bool mine = ownId < BattleSystem_GetBattlerCount(system) && kind == BattleSystem_GetBattlerKind(system, ownId);
        Use(display, playback ? kPlaybackSet : (mine ? kPlayerSet : kLinkSet));
    } else if ((type & BATTLE_BIT_LINK) != 0) {
        Use(display, playback ? kPlaybackSet : (enemy ? kLinkSet : kPlayerSet));
    } else if ((type & BATTLE_BIT_PARK) != 0) {
        // Neither side gets a prompt task here, and the enemy's action is the fixed one.
        UseOnly(display, enemy ? BattleDisplay_FixedActionTask : BattleDisplay_PlayerActionTask, nullptr,
            enemy ? BATTLER_CONTROLLER_AI : BATTLER_CONTROLLER_PLAYER);
    } else if ((type & BATTLE_BIT_CATCHING_ZONE) != 0) {
        if (enemy) {
            UseOnly(display, BattleDisplay_ChanceActionTask, nullptr, BATTLER_CONTROLLER_AI);
        } else {
            UseOnly(display, BattleDisplay_PlayerActionTask, BattleDisplay_PlayerPromptTask,
                BATTLER_CONTROLLER_PLAYER);
        }
    } else {
        Use(display, enemy ? kAiSet : OwnOrPlayback(playback));
    }
}

u32 BattleDisplay_AiActionAnswer(BattleSystem *system, u32 battler)
{
    return TrainerAI_ChooseAction(system, battler);
}

u32 BattleDisplay_WildMoveAnswer(BattleSystem *system, u32 battler, u32 unusableMask)
{
    u32 slots[4];
    const u32 count = UsableSlots(unusableMask, slots);
    // With all four slots ruled out the answer is still 1, but no random number is drawn and no
    // target is stored.
    if (count == 0) {
        return 1;
    }
    // The draw picks among the allowed slots only. With slots 1 and 3 left, a draw of 7 gives 7 %
    // 2 = 1, so slot 3 and answer 4.
    const u32 slot = slots[BattleSystem_Random(system) % count];
    BattleContext *context = system->ctx;
    const u32 move = context->battlers[battler].moves[slot];
    // The target is settled along with the move, as BattleDisplay_AiTargetAnswer only reads this
    // value back.
    BattleContext_SetValue(
        system, context, kValueAiTarget, battler, BattleRules_ChooseTarget(system, context, battler, move, 1, 0));
    return slot + 1;
}

u32 BattleDisplay_AiMoveAnswer(BattleSystem *system, u32 battler, u32 unusableMask)
{
    if (!ChoosesByTrainerAi(system, battler)) {
        return BattleDisplay_WildMoveAnswer(system, battler, unusableMask);
    }
    const u8 choice = TrainerAI_ChooseMove(system, battler);
    // 255 means no decision yet and makes BattleDisplay_AiMoveTask ask again; otherwise choice 0
    // becomes answer 1.
    return choice == TRAINER_AI_CHOICE_NONE ? 255u : choice + 1u;
}

u32 BattleDisplay_AiTargetAnswer(BattleSystem *system, u32 battler)
{
    const u32 target = BattleContext_GetValue(system, system->ctx, kValueAiTarget, battler);
    // A stored value that is no battler falls back to the index with its lowest bit flipped:
    // battler 2 turns to battler 3, answer 4.
    if (target >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return (battler ^ 1) + 1;
    }
    return target + 1;
}

u32 BattleDisplay_AiPartyAnswer(BattleSystem *system, u32 battler)
{
    // A slot already pending comes before a fresh choice. Only when both give none does the search
    // below take the first living creature that is not on the field.
    u32 slot = BattleRules_GetPendingSlot(system, battler);
    if (slot == BATTLE_NO_SLOT) {
        slot = BattleRules_ChooseReplacement(system, battler);
    }
    if (slot != BATTLE_NO_SLOT) {
        return slot + 1;
    }
    // In these battle types the partner's slot is not compared: partner becomes the battler
    // itself, and the second slot test below repeats the first. In the others the partner's slot
    // is barred too, so both cannot bring out the same one.
    const bool ownPartner = (BattleSystem_GetBattleType(system) & (BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS)) != 0;
    u32 partner = ownPartner ? battler : BattleSystem_GetPartner(system, battler);
    // Brings a partner number outside the battle back into range before it indexes partySlot.
    partner = partner < BATTLE_MAX_BATTLERS ? partner : battler;
    const BattleContext *context = system->ctx;
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (slot = 0; slot < count; slot++) {
        if (IsLiving(BattleSystem_GetPartyCreature(system, battler, slot)) && slot != context->partySlot[battler]
            && slot != context->partySlot[partner]) {
            break;
        }
    }
    return slot + 1;
}

u32 BattleDisplay_ChanceActionAnswer(BattleSystem *system, u32 battler)
{
    // Numerator and denominator by stage: row 6 is 10/10 and leaves the rate as it is, lower rows
    // shrink it to a quarter at row 0, higher ones raise it to four times at row 12.
    static constexpr u8 kStageRatio[kLastStage + 1][2] = { { 10, 40 }, { 10, 35 }, { 10, 30 }, { 10, 25 },
        { 10, 20 }, { 10, 15 }, { 10, 10 }, { 15, 10 }, { 20, 10 }, { 25, 10 }, { 30, 10 }, { 35, 10 }, { 40, 10 } };
    u32 stage = BattleContext_GetValue(system, system->ctx, kValueScriptStage, battler);
    if (stage > kLastStage) {
        Debug_AssertFailed();
        stage = kLastStage;
    }
    const u32 rate = Species_GetValue(system->ctx->battlers[battler].species, SPECIES_VALUE_FLEE_RATE);
    // Multiplied before dividing, to lose less in the rounding. A rate of 90 gives 22 at stage 0,
    // 90 at stage 6 and 360 at stage 12. The draw runs from 0 to 254, so 90 runs on 91 of 255
    // draws and 360 on every one; even a rate of 0 runs on a draw of 0.
    const u32 scaled = rate * kStageRatio[stage][0] / kStageRatio[stage][1];
    const u32 draw = BattleSystem_Random(system) % 255;
    return scaled >= draw ? kActionRun : kActionStay;
}

void BattleDisplay_AiActionTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    Answer(task, request, BattleDisplay_AiActionAnswer(request->system, request->battler));
}

void BattleDisplay_AiMoveTask(SysTask *task, void *data)
{
    auto *request = static_cast<MoveRequest *>(data);
    BattleSystem *system = request->head.system;
    const u32 battler = request->head.battler;
    u32 answer = BattleDisplay_AiMoveAnswer(system, battler, request->unusableMask);
    if (answer == 255) {
        // Undecided: asked again next frame; a decision that never comes
        // would hold the battle, so chance decides in the end.
        if (++request->head.state < BATTLE_AI_MOVE_RETRIES) {
            // Leaves without a reply and without Finish, so the request stays open and its state
            // keeps the count of tries.
            return;
        }
        // The fallback also stores a target for its move, so the target request that follows finds
        // one that matches.
        answer = BattleDisplay_WildMoveAnswer(system, battler, request->unusableMask);
    }
    BattleChannel_SendMoveReply(system, battler, answer);
    Finish(task, &request->head);
}

void BattleDisplay_AiTargetTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    BattleChannel_SendTargetReply(request->system, request->battler,
        BattleDisplay_AiTargetAnswer(request->system, request->battler));
    Finish(task, request);
}

void BattleDisplay_AiBagTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    // The item request gets the fixed answer 1; nothing is chosen here.
    BattleChannel_SendItemReply(request->system, request->battler, kBagAnswer);
    Finish(task, request);
}

void BattleDisplay_AiPartyTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    BattleChannel_SendPartyReply(request->system, request->battler,
        BattleDisplay_AiPartyAnswer(request->system, request->battler));
    Finish(task, request);
}

void BattleDisplay_AiPromptTask(SysTask *task, void *data)
{
    // Sends no reply, only the done message that closes the request.
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkActionTask(SysTask *task, void *data)
{
    // While the link stands, this side sends no choice and only reports the request done. Once it
    // is gone the AI task answers instead. That task closes the request itself, so the return
    // keeps Finish from running a second time. The other link tasks work the same way.
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiActionTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkMoveTask(SysTask *task, void *data)
{
    // The AI move task may leave the request open for another try. The return matters then too,
    // and the link is tested again on the next run.
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiMoveTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkTargetTask(SysTask *task, void *data)
{
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiTargetTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkBagTask(SysTask *task, void *data)
{
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiBagTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkPartyTask(SysTask *task, void *data)
{
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiPartyTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_LinkPromptTask(SysTask *task, void *data)
{
    if (!BattleChannel_IsLinked(static_cast<DisplayRequest *>(data)->system)) {
        BattleDisplay_AiPromptTask(task, data);
        return;
    }
    Finish(task, static_cast<DisplayRequest *>(data));
}

void BattleDisplay_PlaybackActionTask(SysTask *task, void *data)
{
    PlayBack(task, static_cast<DisplayRequest *>(data), ActionFits);
}

void BattleDisplay_PlaybackMoveTask(SysTask *task, void *data)
{
    PlayBack(task, static_cast<DisplayRequest *>(data), MoveFits);
}

void BattleDisplay_PlaybackTargetTask(SysTask *task, void *data)
{
    PlayBack(task, static_cast<DisplayRequest *>(data), TargetFits);
}

void BattleDisplay_PlaybackPartyTask(SysTask *task, void *data)
{
    PlayBack(task, static_cast<DisplayRequest *>(data), PartyFits);
}

void BattleDisplay_PlaybackPromptTask(SysTask *task, void *data)
{
    PlayBack(task, static_cast<DisplayRequest *>(data), PromptFits);
}

void BattleDisplay_PlaybackBagTask(SysTask *task, void *data)
{
    // Three bytes: the item's low and high byte, then its pocket; no check.
    auto *request = static_cast<DisplayRequest *>(data);
    BattleSystem *system = request->system;
    bool usedUp = false;
    u8 bytes[3];
    for (u8 &byte : bytes) {
        // All three bytes are read even after the recording has run out; each missing one is 255,
        // which makes the reply 0xFFFFF.
        byte = ReadRecorded(system, request->battler, &usedUp);
    }
    if (usedUp) {
        BattleDisplay_ReportRecordingEnd(system);
    }
    // Item in the low 16 bits, the pocket's low four bits above them: bytes 0x2C, 0x01 and 0x03
    // give 0x3012C, item 300 in pocket 3.
    BattleChannel_SendItemReply(system, request->battler, bytes[0] | (bytes[1] << 8) | ((bytes[2] & 0x0Fu) << 16));
    Finish(task, request);
}

void BattleDisplay_ChanceActionTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    Answer(task, request, BattleDisplay_ChanceActionAnswer(request->system, request->battler));
}

void BattleDisplay_FixedActionTask(SysTask *task, void *data)
{
    // Answers run each time, without a draw or a look at the battler.
    Answer(task, static_cast<DisplayRequest *>(data), kActionRun);
}
