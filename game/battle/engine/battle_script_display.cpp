/*
 * Turns script commands into display messages sent over the battle channel, and holds the script
 * while the player answers or a delay runs. Most handlers are one send wrapped in a helper
 * template that skips the opcode, reads the operands, resolves the battler selector and calls the
 * send only if a battler was found; the position moves past the operands either way. Asking and
 * waiting are separate commands: the wait polls battler 0's reply byte and leaves the position on
 * itself until the byte is nonzero. The frame delay steps back in the same way and keeps its count
 * in the context.
 */
#include "game/battle/engine/battle_script_display.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kGroupNear = 3;
constexpr u32 kGroupFar = 4;
constexpr u32 kShieldBit = 1u << 24;
constexpr u32 kHiddenBits = (1u << 6) | (1u << 7) | (1u << 18) | (1u << 29);
// The party request's mode for the switch offer (after a foe fainted).
constexpr u32 kOfferMode = 6;
// A party choice arrives as slot + 1, which leaves 0 free to mean that nothing has arrived; 255 is
// tested before any slot is worked out from the byte.
constexpr u8 kNoAnswer = 0;
constexpr u8 kCancelled = 255;

u32 Read(Context *c)
{
    return BattleScript_Read(c);
}

// Calls send with the selected battler when the selector names one.
template <typename Send>
void Selected(System *s, Context *c, u32 selector, Send send)
{
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        send(battler);
    }
}

// Commands whose only operand is a battler selector.
template <typename Send>
u32 ForSelected(System *s, Context *c, Send send)
{
    BattleScript_Skip(c, 1);
    Selected(s, c, Read(c), send);
    return 0;
}

// Commands of a selector and one or two values for each selected battler.
template <typename Send>
u32 ForSelectedWithValue(System *s, Context *c, Send send)
{
    BattleScript_Skip(c, 1);
    // Read into locals one at a time because each read moves the script on, and C++ does not fix
    // the order in which call arguments are evaluated.
    const u32 selector = Read(c);
    const u32 value = Read(c);
    Selected(s, c, selector, [&](u32 b) { send(b, value); });
    return 0;
}

template <typename Send>
u32 ForSelectedWithTwoValues(System *s, Context *c, Send send)
{
    // All three words are consumed before the selector is resolved, so a selector that names no
    // battler cannot leave the script in the middle of its operands.
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 first = Read(c);
    const u32 second = Read(c);
    Selected(s, c, selector, [&](u32 b) { send(b, first, second); });
    return 0;
}

// Commands without operands.
template <typename Send>
u32 Plain(Context *c, Send send)
{
    BattleScript_Skip(c, 1);
    send();
    return 0;
}

// The few animations that play with animations switched off.
bool PlaysWithAnimationsOff(u32 animation)
{
    return animation == 15 || animation == 16 || animation == 25 || animation == 26;
}

// Two separate gates: the animation setting, then the battler's own visibility. With animations
// off, 17 is refused here although a hidden battler may show it; 15, 16, 25 and 26 pass both
// gates.
bool EffectShows(System *s, Context *c, u32 battler, u32 animation)
{
    return (BattleSystem_AnimationsOn(s) || PlaysWithAnimationsOff(animation))
        && BattleContext_IsAnimationVisible(c, battler, animation);
}

// Shared by the commands that take the animation as an operand and from a variable, so both follow
// the same visibility rules.
void EffectAnimation(System *s, Context *c, u32 selector, u32 animation)
{
    Selected(s, c, selector, [&](u32 b) {
        if (EffectShows(s, c, b, animation)) {
            BattleChannel_SendEffectAnimation(s, c, b, animation);
        }
    });
}

// Selectors 3 and 4 name every battler of the near or far side (by display
// kind, in index order); the others one battler.
template <typename Send>
u32 ForSideOrSelected(System *s, Context *c, Send send)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    if (selector != kGroupNear && selector != kGroupFar) {
        Selected(s, c, selector, send);
        return 0;
    }
    // Bit 0 of the display kind is the side: selector 4 gives 1 and picks kinds 1 and 3, selector
    // 3 gives 0 and picks kinds 0 and 2. The kind is compared, not the battler index.
    const u32 far = selector == kGroupFar ? 1 : 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        if ((BattleSystem_GetBattlerKind(s, i) & 1) == far) {
            send(i);
        }
    }
    return 0;
}

// Byte 0 of battler 0's reply, 0 while it has not arrived. The waits stop
// the script every time: while there is no answer they stay on themselves
// and run again next frame.
u8 AnswerAndStop(Context *c)
{
    const u8 reply = static_cast<u8>(BattleContext_GetReplyFirstByte(c, 0));
    c->scriptYield |= 1;
    return reply;
}

} // namespace

bool BattleContext_IsAnimationVisible(const BattleContext *context, u32 battler, u32 animation)
{
    // The mask keeps the index within 0-3, so 5 would read battler 1.
    const BattlerRecord &b = context->battlers[battler & 3];
    if ((b.volatileStatus & kShieldBit) == 0 && (b.battlerEffectFlags & kHiddenBits) == 0) {
        return true;
    }
    // Reached when the shield bit or one of the hidden bits is set. Only animations 15-22, 25 and
    // 26 still show then; 23 and 24 do not.
    return (animation >= 15 && animation <= 22) || animation == 25 || animation == 26;
}

u32 BtlCmd_PlayBattlerAnimation(System *s, Context *c)
{
    // Despite the command's name this sends a sprite visibility value; the second operand is
    // passed on unchanged.
    return ForSelectedWithValue(s, c, [&](u32 b, u32 value) { BattleChannel_SendSpriteVisibility(s, c, b, value); });
}

u32 BtlCmd_SetGaugeMode(System *s, Context *c)
{
    return ForSelectedWithValue(s, c, [&](u32 b, u32 value) { BattleChannel_SendGaugeStatus(s, b, value); });
}

u32 BtlCmd_PrintTrainerMessage(System *s, Context *c)
{
    return ForSelectedWithValue(s, c, [&](u32 b, u32 kind) { BattleChannel_SendTrainerMessage(s, b, kind); });
}

u32 BtlCmd_PlayEffectAnimation(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 animation = Read(c);
    EffectAnimation(s, c, selector, animation);
    return 0;
}

u32 BtlCmd_PlayEffectAnimationBetween(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selectorA = Read(c);
    const u32 selectorB = Read(c);
    const u32 animation = Read(c);
    u32 a;
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selectorA, &a) || !BattleRules_ResolveBattlerChecked(s, c, selectorB, &b)) {
        return 0;
    }
    // Both ends have to pass, so a hidden battler on either side drops the whole animation and not
    // just its half.
    if (EffectShows(s, c, a, animation) && EffectShows(s, c, b, animation)) {
        BattleChannel_SendAnimation(s, c, a, b, 0, 1, animation);
    }
    return 0;
}

u32 BtlCmd_PlayEffectAnimationFromVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = Read(c);
    const u32 variable = Read(c);
    // The operand is a variable's number, so the animation is whatever that variable holds when
    // the command runs.
    EffectAnimation(s, c, selector, BattleScript_ReadVar(s, c, variable));
    return 0;
}

u32 BtlCmd_PrintRecallMessage(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendSendOutMessage(s, c, b, c->partySlot[b]); });
}

u32 BtlCmd_PrintSendOutMessage(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendRecallMessage(s, c, b, c->partySlot[b]); });
}

u32 BtlCmd_PrintChallengeMessage(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendEncounterMessage(s, b); });
}

u32 BtlCmd_PrintLeadSendOutMessage(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendFoeSendOutMessage(s, c, b); });
}

u32 BtlCmd_PrintTrainerMessageFromScratch(System *s, Context *c)
{
    // The message kind comes from msgNumber in the context, so an earlier step has to have set it;
    // the script word holds only the selector.
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendTrainerMessage(s, b, static_cast<u32>(c->msgNumber)); });
}

u32 BtlCmd_AskYesNo(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // The script has printed its question; the operand picks the prompt.
    const u32 kind = Read(c);
    // Only sends the prompt and returns without yielding. The answer is picked up by
    // BtlCmd_WaitYesNoAnswer, which has to follow before the script can depend on it.
    BattleChannel_SendPromptOf(s, 0, kind, 0, 0, 0);
    return 0;
}

u32 BtlCmd_WaitYesNoAnswer(System *s, Context *c)
{
    const u8 answer = AnswerAndStop(c);
    // The opcode has not been skipped yet, so returning here makes the same command run again next
    // frame.
    if (answer == kNoAnswer) {
        return 0;
    }
    BattleScript_Skip(c, 1);
    const s32 yes = static_cast<s32>(Read(c));
    const s32 no = static_cast<s32>(Read(c));
    // Both offsets are already read, so either one counts from the end of the command: with
    // offsets 5 and 9, an answer of 255 moves on 9 words and any other nonzero answer 5.
    BattleScript_Skip(c, answer == kCancelled ? no : yes);
    // Reached only once the reply is in, so the polling frames before it record nothing.
    BattleSystem_RecordInput(s, 0, answer);
    return 0;
}

u32 BtlCmd_ChooseReplacement(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // The request, the switching battler and the slot filled in by BtlCmd_WaitReplacementChoice
    // all use battler 0; changing one means changing all three.
    BattleChannel_SendChoosePartyMemberOf(s, c, 0, kOfferMode, BATTLE_NO_SLOT, 0);
    c->switchingBattler = 0;
    return 0;
}

u32 BtlCmd_WaitReplacementChoice(System *s, Context *c)
{
    const u8 answer = AnswerAndStop(c);
    if (answer == kNoAnswer) {
        return 0;
    }
    BattleScript_Skip(c, 1);
    const s32 cancel = static_cast<s32>(Read(c));
    // A slot that cannot come in would be switched to all the same.
    if (answer == kCancelled || !BattleRules_IsReplacementValid(s, c, 0, answer - 1u)) {
        BattleScript_Skip(c, cancel);
        return 0;
    }
    // A valid choice is only stored as pending; the script goes on with the next command instead
    // of branching.
    c->pendingSlot[0] = static_cast<u8>(answer - 1);
    return 0;
}

u32 BtlCmd_SendLinkResult(System *s, Context *c)
{
    return Plain(c, [&] {
        // Outside link battles nothing is sent, but the opcode is still skipped, so scripts can
        // use the command in any battle.
        if ((s->battleType & BATTLE_BIT_LINK) != 0) {
            BattleChannel_SendSetResult(s);
        }
    });
}

u32 BtlCmd_SetBattlerSpriteAttribute(System *s, Context *c)
{
    // The two values go on in script order, as the arguments of the mosaic step for the selected
    // battler.
    return ForSelectedWithTwoValues(
        s, c, [&](u32 battler, u32 a, u32 b) { BattleChannel_SendMosaicStep(s, battler, a, b); });
}

u32 BtlCmd_RefreshBattlerSprite(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendReloadCreatureSprite(s, c, b); });
}

u32 BtlCmd_BuildBackgroundCopy(System *s, Context *c)
{
    return Plain(c, [&] { BattleChannel_SendPrepareAnimBackground(s, 0); });
}

u32 BtlCmd_ShowPartyIndicator(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendPartyIndicatorShow(s, c, b); });
}

u32 BtlCmd_HidePartyIndicator(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendPartyIndicatorHide(s, c, b); });
}

u32 BtlCmd_ShowPartyIndicatorAlt(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendFoePartyIndicatorShow(s, c, b); });
}

u32 BtlCmd_HidePartyIndicatorAlt(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendFoePartyIndicatorHide(s, c, b); });
}

u32 BtlCmd_LoadIndicatorGraphics(System *s, Context *c)
{
    // Loading and freeing take no operands and keep no record here of what is loaded, so the
    // script has to pair and order the two commands itself.
    return Plain(c, [&] { BattleChannel_SendLineupGraphicsLoad(s); });
}

u32 BtlCmd_FreeIndicatorGraphics(System *s, Context *c)
{
    return Plain(c, [&] { BattleChannel_SendLineupGraphicsUnload(s); });
}

u32 BtlCmd_IncrementRecord(System *s, Context *c)
{
    return ForSelectedWithTwoValues(
        s, c, [&](u32 b, u32 others, u32 record) { BattleChannel_SendCountRecord(s, b, others, record); });
}

u32 BtlCmd_RebuildBattlerSprite(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendRestorePicture(s, c, b); });
}

u32 BtlCmd_AttachEffectSprites(System *s, Context *c)
{
    // Uses the same selector rules as BtlCmd_DetachEffectSprites, so a side selector given to both
    // reaches the same battlers.
    return ForSideOrSelected(s, c, [&](u32 b) { BattleChannel_SendPictureCopyShow(s, b); });
}

u32 BtlCmd_DetachEffectSprites(System *s, Context *c)
{
    return ForSideOrSelected(s, c, [&](u32 b) { BattleChannel_SendPictureCopyHide(s, b); });
}

u32 BtlCmd_PrintOutcomeMessageA(System *s, Context *c)
{
    return Plain(c, [&] { BattleChannel_SendResultMessage(s); });
}

u32 BtlCmd_PrintOutcomeMessageB(System *s, Context *c)
{
    return Plain(c, [&] { BattleChannel_SendEndMessage(s, c); });
}

u32 BtlCmd_PrintOutcomeMessageC(System *s, Context *c)
{
    return Plain(c, [&] { BattleChannel_SendForfeitMessage(s); });
}

u32 BtlCmd_ShowFixedPicture(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendSwapPicture(s, c, b); });
}

u32 BtlCmd_PlayHitSound(System *s, Context *c)
{
    return ForSelected(s, c, [&](u32 b) { BattleChannel_SendHitSound(s, c, b); });
}

u32 BtlCmd_PlayMusic(System *s, Context *c)
{
    // Music is sent through a battler too, so a selector that resolves to none starts no music.
    return ForSelectedWithValue(s, c, [&](u32 b, u32 music) { BattleChannel_SendPlayMusic(s, b, music); });
}

u32 BtlCmd_WaitFrames(System *s, Context *c)
{
    // Position of the opcode itself, kept so the command can step back and read its operand afresh
    // next frame.
    const s32 at = c->scriptPos;
    BattleScript_Skip(c, 1);
    const s32 frames = static_cast<s32>(Read(c));
    c->scriptYield |= 1;
    if (BattleScript_HasEnded(c)) {
        return 0; // cut short: stepping back would read past the end again
    }
    // In a live link battle the count rises by 2 a run, so the delay takes about half as many
    // runs; a playback counts by 1 even with the link bit set.
    const s32 step = (s->battleType & BATTLE_BIT_LINK) != 0 && !BattleSystem_IsPlayback(s) ? 2 : 1;
    // With 3 frames and a step of 1, the runs see counts 0, 1 and 2 and step back, and the fourth
    // sees 3 and goes on; with a step of 2 they see 0, 2 and 4. An operand of 0 goes on at once
    // but still yields for one frame.
    if (c->scriptWaitFrames < frames) {
        c->scriptPos = at;
        c->scriptWaitFrames += step;
    } else {
        // The counter is shared by every delay in the context, so it has to return to 0 or the
        // next wait would be cut short.
        c->scriptWaitFrames = 0;
    }
    return 0;
}
