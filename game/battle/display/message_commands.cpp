/*
 * Each handler reads its command from the battler's command area, with the command number in byte
 * 0 and the payload after it. For text, a builder picks kind, id and arguments from the battle
 * type, the side and the payload, then PrintAndWait prints the message and passes the printer to
 * the wait task. The sound, music and window commands start no wait and acknowledge directly.
 * Every path releases the command area, and the command number has to be read before that.
 */
#include "game/battle/display/message_commands.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/screen_tasks.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_assert.h"

#include <cstring>
#include <initializer_list>

namespace {

// Has accepts a single matching bit, so testing this mask is true when either of the two is set.
constexpr u32 kMultiSides = BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS;
// The recorded inputs 60 and 61 carry after their length.
constexpr u32 kEndInputBytes = 27;
// The three values are 192 plus 1 for the far side, 2 for the near side and 3 for both.
constexpr u8 kResultFarRan = 193;
constexpr u8 kResultNearRan = 194;
constexpr u8 kResultBothRan = 195;

// Joins two bytes, low one first, so the offset needs no alignment. Bytes 44 and 1 give 300; the
// result lies between 0 and 65,535.
u32 Read16(const u8 *area, u32 at)
{
    return area[at] | (area[at + 1] << 8);
}

// The lowest bit of the battler type: 0 for the near side, 1 for the far side.
u32 Side(const BattlerDisplay *display)
{
    return display->battlerType & 1;
}

// True if at least one of the bits is set; it does not ask for all of them.
bool Has(const BattleSystem *system, u32 bits)
{
    return (system->battleType & bits) != 0;
}

u32 ByKind(BattleSystem *system, u32 kind)
{
    return BattleSystem_GetBattlerByKind(system, kind);
}

// A battler with its party slot as the payload gives it.
s32 Mon(u32 battler, u32 slot)
{
    // The battler sits in the low byte and the slot above it: battler 2 with slot 3 gives 770.
    return static_cast<s32>(battler + 256 * slot);
}

// Command 35 carries every battler's slot from offset 4.
s32 MonAt(const u8 *payload, u32 battler)
{
    // The mask keeps the read within payload bytes 4 to 7, while the battler number itself goes
    // into the argument unmasked.
    return Mon(battler, payload[4 + (battler & 3)]);
}

// Clears the whole message first, so arguments not listed are zero and callers may pass an
// uninitialised one. The list length is not checked against args; the longest list used here has
// six entries.
void Fill(BattleMessage *message, u32 kind, u32 id, std::initializer_list<s32> args)
{
    std::memset(message, 0, sizeof *message);
    message->kind = static_cast<u8>(kind);
    message->id = static_cast<u16>(id);
    u32 i = 0;
    for (s32 arg : args) {
        message->args[i++] = arg;
    }
}

u32 OwnStandPosition(const BattleSystem *system)
{
    // The net id is checked before it indexes standNo; an id out of range counts as position 0.
    return system->ownNetId < BATTLE_MAX_BATTLERS ? system->standNo[system->ownNetId] : 0;
}

// The far side's one or two battlers the encounter and result name.
void FarPair(BattleSystem *system, u32 *f1, u32 *f2)
{
    // In a single battle both outputs name the same battler, so callers can use the pair without a
    // case of their own.
    if (!Has(system, BATTLE_BIT_DOUBLE)) {
        *f1 = *f2 = ByKind(system, BATTLER_KIND_ENEMY);
        return;
    }
    *f1 = ByKind(system, BATTLER_KIND_ENEMY_1);
    *f2 = ByKind(system, BATTLER_KIND_ENEMY_2);
}

// Prints into the message window and hands the printer to the wait task.
void PrintAndWait(BattleSystem *system, BattlerDisplay *display, const MessageLoader *loader, BattleMessage *message)
{
    // Copied up front because the log line and the wait task both need it, and releasing the area
    // at the end clears that byte.
    const u8 command = display->commandArea[0];
    const u8 printer = BattleSystem_PrintMessage(system, loader, message, BattleSystem_GetTextSpeed(system));
    // This check only logs. The message has already gone to the printer, and the wait starts
    // either way, so the command still gets its acknowledgement.
    if (loader != nullptr && message->id >= MessageLoader_GetCount(loader)) {
        SIM_DebugLog("battle display: message %u of command %u is not in the bank\n", message->id, command);
    }
    BattleDisplay_StartMessageWait(system, display->battler, command, printer);
    BattlerDisplay_FreeCommandArea(display);
}

void Acknowledge(BattleSystem *system, BattlerDisplay *display)
{
    // Must come before the release, which zeroes the command byte; the other way round, command 0
    // would be acknowledged.
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

void ApplyInputs(BattleSystem *system, const u8 *payload)
{
    // The length comes from the payload, so it is capped before use: 10 stays 10, 40 becomes 27.
    // The inputs themselves start at offset 4.
    const u32 length = Read16(payload, 2);
    BattleSystem_UnpackLinkInputs(system, length < kEndInputBytes ? length : kEndInputBytes, payload + 4);
}

} // namespace

s32 BattleDisplay_GetSoundPan(u32 battlerType)
{
    // Odd battler types, the far side, get the positive pan and even ones the negative.
    return (battlerType & 1) != 0 ? BATTLE_SOUND_PAN : -BATTLE_SOUND_PAN;
}

u32 BattleDisplay_GetHitSound(u32 strength)
{
    switch (strength) {
    case 0:
        return BATTLE_HIT_SOUND_NORMAL;
    case 1:
        return BATTLE_HIT_SOUND_WEAK;
    case 2:
        return BATTLE_HIT_SOUND_STRONG;
    // Any other strength gives 0, which the hit sound command takes as no sound.
    default:
        return 0;
    }
}

// Byte 1 of the payload is the party slot, bytes 2 and 3 the HP share. The share matters only for
// the near side in a single battle without link; other near-side battles keep 985.
void BattleDisplay_BuildSendOutMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message)
{
    const u32 b = display->battler;
    const s32 mon = Mon(b, payload[1]);
    // The foe's HP lost in per cent; a healed foe's negative share arrives
    // as a large 16-bit value.
    const u32 lost = Read16(payload, 2);
    if (Side(display) == 0) {
        u32 id = 985;
        if (!Has(system, BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK)) {
            // The bands are 0, 1 to 24, 25 to 49, 50 to 74, and 75 or more; the ids do not rise
            // with them. A loss of 30 gives 988, and -5 arrives as 65,531 and gives 987.
            id = lost == 0 ? 984 : lost < 25 ? 985 : lost < 50 ? 988 : lost < 75 ? 986 : 987;
        }
        Fill(message, 2, id, { mon });
    } else if (Has(system, BATTLE_BIT_LINK)) {
        Fill(message, 27, 990, { static_cast<s32>(b), mon });
    } else {
        // Kind 50 takes the battler twice ahead of the creature, where kind 27 takes it once.
        Fill(message, 50, 989, { static_cast<s32>(b), static_cast<s32>(b), mon });
    }
}

void BattleDisplay_BuildRecallMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message)
{
    const u32 b = display->battler;
    const s32 mon = Mon(b, payload[1]);
    // The foe's HP left in per mille.
    const u32 left = Read16(payload, 2);
    if (Side(display) == 0) {
        u32 id = 979;
        if (!Has(system, BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK)) {
            // Here the share is in thousandths, not hundredths as in the send-out message, and
            // counts what is left. 400 falls in the band from 325 to 549 and gives 981; 775 and
            // above share 979 with double and link battles.
            id = left < 100 ? 982 : left < 325 ? 983 : left < 550 ? 981 : left < 775 ? 980 : 979;
        }
        Fill(message, 2, id, { mon });
    } else if (Has(system, BATTLE_BIT_LINK)) {
        Fill(message, 27, 974, { static_cast<s32>(b), mon });
    } else {
        Fill(message, 50, 972, { static_cast<s32>(b), static_cast<s32>(b), mon });
    }
}

void BattleDisplay_BuildEncounterMessage(BattleSystem *system, BattlerDisplay *, BattleMessage *message)
{
    u32 f1 = 0;
    u32 f2 = 0;
    FarPair(system, &f1, &f2);
    const s32 a = static_cast<s32>(f1);
    const s32 c = static_cast<s32>(f2);
    // The fixed link case is tested ahead of the four-player one, so a battle with both bits gets
    // 992, the same message as a multi-sided battle without link.
    if (!Has(system, BATTLE_BIT_LINK)) {
        if (!Has(system, kMultiSides)) {
            Fill(message, 30, 969, { a, a });
        } else {
            Fill(message, 59, 992, { a, a, c, c });
        }
    } else if (Has(system, BATTLE_BIT_FIXED_LINK)) {
        Fill(message, 59, 992, { a, a, c, c });
    } else if (!Has(system, BATTLE_BIT_FOUR_PLAYERS)) {
        Fill(message, 8, 970, { a });
    } else {
        Fill(message, 26, 971, { a, c });
    }
}

// On the far side c1 stays the command's own battler and c2 is its partner in a double. On the
// near side both are chosen anew from the battle type. Slots are looked up per battler from the
// payload, so c1 and c2 also settle which creatures are named.
void BattleDisplay_BuildFoeSendOutMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message)
{
    const u32 b = display->battler;
    const bool link = Has(system, BATTLE_BIT_LINK);
    const bool two = Has(system, BATTLE_BIT_DOUBLE);
    const bool multi = Has(system, BATTLE_BIT_FOUR_PLAYERS);
    u32 c1 = b;
    u32 c2 = b;
    if (Side(display) != 0) {
        c2 = two ? BattleSystem_GetPartner(system, b) : b;
        const s32 s1 = static_cast<s32>(c1);
        const s32 s2 = static_cast<s32>(c2);
        if (!link && !Has(system, kMultiSides)) {
            if (two) {
                Fill(message, 57, 973, { s1, s1, MonAt(payload, c1), MonAt(payload, c2) });
            } else {
                Fill(message, 50, 972, { s1, s1, MonAt(payload, c1) });
            }
        } else if (!link || Has(system, BATTLE_BIT_FIXED_LINK)) {
            // Without link, only a battle with one of the kMultiSides bits gets this far, as the
            // branch above took the rest.
            Fill(message, 60, 991, { s1, s1, MonAt(payload, c1), s2, s2, MonAt(payload, c2) });
        } else if (multi) {
            // Tested before the double case, because a battle with both bits would otherwise get
            // 975, which names one battler for two creatures.
            Fill(message, 56, 976, { s1, MonAt(payload, c1), s2, MonAt(payload, c2) });
        } else if (two) {
            Fill(message, 49, 975, { s1, MonAt(payload, c1), MonAt(payload, c2) });
        } else {
            Fill(message, 27, 974, { s1, MonAt(payload, c1) });
        }
        return;
    }
    if (!link) {
        // With four players c1 becomes the partner and c2 stays the own battler, so the partner is
        // named first. In a single battle both keep the own battler.
        if (multi) {
            c1 = BattleSystem_GetPartner(system, b);
        } else if (two) {
            c1 = ByKind(system, BATTLER_KIND_PLAYER_1);
            c2 = ByKind(system, BATTLER_KIND_PLAYER_2);
        }
    } else if (!multi) {
        c1 = two ? ByKind(system, BATTLER_KIND_PLAYER_1) : ByKind(system, BATTLER_KIND_PLAYER);
        c2 = two ? ByKind(system, BATTLER_KIND_PLAYER_2) : c1;
    } else {
        // Stand positions 0 and 3 put PLAYER_2 first, 1 and 2 put PLAYER_1 first. The order
        // matters because s1, the battler named in the text, is taken from c1.
        const u32 position = OwnStandPosition(system);
        const bool outer = position == 0 || position == 3;
        c1 = ByKind(system, outer ? BATTLER_KIND_PLAYER_2 : BATTLER_KIND_PLAYER_1);
        c2 = ByKind(system, outer ? BATTLER_KIND_PLAYER_1 : BATTLER_KIND_PLAYER_2);
    }
    const s32 s1 = static_cast<s32>(c1);
    if (!multi) {
        if (two) {
            Fill(message, 9, 978, { MonAt(payload, c1), MonAt(payload, c2) });
        } else {
            Fill(message, 2, 979, { MonAt(payload, c1) });
        }
    } else if (!link) {
        Fill(message, 57, 993, { s1, s1, MonAt(payload, c1), MonAt(payload, c2) });
    } else {
        Fill(message, 49, 977, { s1, MonAt(payload, c1), MonAt(payload, c2) });
    }
}

bool BattleDisplay_BuildResultMessage(BattleSystem *system, BattlerDisplay *, BattleMessage *message)
{
    const u32 result = BattleSystem_GetOutcome(system);
    // Cleared before the range check, so the message holds zeros when false is returned.
    std::memset(message, 0, sizeof *message);
    if (result < 1 || result > 3) {
        return false;
    }
    u32 f1 = 0;
    u32 f2 = 0;
    FarPair(system, &f1, &f2);
    // The ids come in pairs per result, the first for one foe and the next for two. Result 2 gives
    // 787, or 788 with four players.
    const u32 id = 785 + 2 * (result - 1);
    if (!Has(system, BATTLE_BIT_FOUR_PLAYERS)) {
        Fill(message, 8, id, { static_cast<s32>(f1) });
    } else {
        Fill(message, 26, id + 1, { static_cast<s32>(f1), static_cast<s32>(f2) });
    }
    return true;
}

u8 BattleDisplay_BuildEndMessage(BattleSystem *system, BattlerDisplay *, const u8 *payload, BattleMessage *message)
{
    u32 near = 0;
    u32 far = 0;
    // Bit i of payload byte 1 marks battler i as running: 5 means battlers 0 and 2. Bits beyond
    // the battler count are ignored.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if ((payload[1] & (1u << i)) != 0) {
            (BattleSystem_GetBattlerSide(system, i) == 0 ? near : far)++;
        }
    }
    // A runner on the near side decides the message even if the far side ran as well; the far side
    // then changes only the returned result.
    if (near > 0) {
        Fill(message, 0, 781, {});
        return far == 0 ? kResultNearRan : kResultBothRan;
    }
    // Reached whenever no near battler is marked, which includes an empty mask.
    if (Has(system, BATTLE_BIT_FOUR_PLAYERS)) {
        Fill(message, 26, 792,
            { static_cast<s32>(ByKind(system, BATTLER_KIND_ENEMY_1)), static_cast<s32>(ByKind(system, BATTLER_KIND_ENEMY_2)) });
    } else {
        const u32 kind = Has(system, BATTLE_BIT_DOUBLE) ? BATTLER_KIND_ENEMY_1 : BATTLER_KIND_ENEMY;
        Fill(message, 8, 791, { static_cast<s32>(ByKind(system, kind)) });
    }
    return kResultFarRan;
}

void BattleDisplay_BuildForfeitMessage(BattleSystem *system, BattlerDisplay *display, BattleMessage *message)
{
    // Without link the command's own battler is named; with link it is chosen from this player's
    // stand position.
    u32 battler = display->battler;
    if (Has(system, BATTLE_BIT_LINK)) {
        battler = ByKind(system, OwnStandPosition(system) == 0 ? BATTLER_KIND_PLAYER_1 : BATTLER_KIND_PLAYER_2);
    }
    Fill(message, 8, 956, { static_cast<s32>(battler) });
}

void BattleDisplay_MoveUseMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    BattleMessage message {};
    // Each move takes three consecutive entries in this bank, and the first one is used here: move
    // 10 prints entry 30. The bank is msgLoaderBank0, not the msgLoader of the other commands.
    Fill(&message, 2, Read16(area, 2) * 3, { Mon(display->battler, area[1]) });
    PrintAndWait(system, display, system->msgLoaderBank0, &message);
}

void BattleDisplay_MessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleMessage message {};
    // The area is copied as a ready-made message, command byte included, so the layout of
    // BattleMessage is also the payload format. Moving a field there changes what this command
    // prints.
    std::memcpy(&message, display->commandArea, sizeof message);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_TrainerMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u32 battler = display->battler;
    // The text is found by trainer id and payload byte 1 rather than by a BattleMessage, so this
    // handler repeats the wait and release steps of PrintAndWait itself.
    const u8 printer = BattleSystem_PrintTrainerMessage(system, BattleSystem_GetTrainerId(system, battler), battler,
        display->commandArea[1], BattleSystem_GetTextSpeed(system));
    BattleDisplay_StartMessageWait(system, battler, display->commandArea[0], printer);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_SendOutMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    // Left uninitialised because each path through the builder ends in Fill, which clears it.
    BattleMessage message;
    BattleDisplay_BuildSendOutMessage(system, display, display->commandArea, &message);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_RecallMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleMessage message;
    BattleDisplay_BuildRecallMessage(system, display, display->commandArea, &message);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_EncounterMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleMessage message;
    BattleDisplay_BuildEncounterMessage(system, display, &message);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_FoeSendOutMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleMessage message;
    BattleDisplay_BuildFoeSendOutMessage(system, display, display->commandArea, &message);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_ResultMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    BattleMessage message;
    if (BattleDisplay_BuildResultMessage(system, display, &message)) {
        PrintAndWait(system, display, system->msgLoader, &message);
        return;
    }
    // A facility's own result has no message: nothing printed, the wait
    // task acknowledges in its first frame.
    BattleDisplay_StartMessageWait(system, display->battler, display->commandArea[0], TEXT_PRINTER_NONE);
    BattlerDisplay_FreeCommandArea(display);
}

void BattleDisplay_EndMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The recorded inputs are applied before the message is built and the outcome set. Byte 1, the
    // mask of runners, lies outside the length and inputs read here.
    ApplyInputs(system, display->commandArea);
    BattleMessage message;
    // One call does two jobs: it fills the message printed below and returns the outcome to store.
    BattleSystem_SetOutcome(system, BattleDisplay_BuildEndMessage(system, display, display->commandArea, &message));
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_ForfeitMessageCommand(BattleSystem *system, BattlerDisplay *display)
{
    ApplyInputs(system, display->commandArea);
    BattleMessage message;
    BattleDisplay_BuildForfeitMessage(system, display, &message);
    // A forfeit is stored under the same result as the near side running.
    BattleSystem_SetOutcome(system, kResultNearRan);
    PrintAndWait(system, display, system->msgLoader, &message);
}

void BattleDisplay_ClearMessageWindowCommand(BattleSystem *system, BattlerDisplay *display)
{
    Window *window = system->windows != nullptr ? &system->windows[0] : nullptr;
    // With no window in use the clearing is skipped, but the command is still acknowledged.
    if (window != nullptr && Window_IsInUse(window)) {
        Window_FillColor(window, 0xFF);
        Window_LoadPixels(window);
    }
    Acknowledge(system, display);
}

void BattleDisplay_PlaySoundCommand(BattleSystem *system, BattlerDisplay *display)
{
    // Sound and pan are read first, since the acknowledgement goes out and the area is released
    // before the sound starts.
    const u32 sound = Read16(display->commandArea, 2);
    const s32 pan = BattleDisplay_GetSoundPan(display->battlerType);
    Acknowledge(system, display);
    Sound_PlayEffectWithPan(sound, pan);
}

void BattleDisplay_HitSoundCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u32 sound = BattleDisplay_GetHitSound(display->commandArea[1]);
    if (sound != 0) {
        Sound_PlayEffectWithPan(sound, BattleDisplay_GetSoundPan(display->battlerType));
    }
    // Outside the check on purpose of completion: a strength without a sound must still finish its
    // command.
    Acknowledge(system, display);
}

void BattleDisplay_PlayMusicCommand(BattleSystem *system, BattlerDisplay *display)
{
    // The music number is read at offset 2, as for the sound command, and before the area is
    // released.
    Sound_PlayBgm(Read16(display->commandArea, 2));
    Acknowledge(system, display);
}
