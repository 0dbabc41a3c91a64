/*
 * Hands out experience after a battler faints, as a task that runs one numbered state per frame
 * until no party slot is left to serve. The task function first looks up the slot being served,
 * then calls Step, which does one piece of work and returns the next state number. A slot goes
 * through its amount and gauge, then loops through level-ups and move learning until no level is
 * due, and state 37 moves on to the next slot. All progress between frames sits in one ExpTask,
 * reached by the battle script through the context's runningTask. Effort values are added on the
 * way by BattleTask_GainEffort, which needs none of the task's state.
 */
#include "game/battle/engine/battle_tasks.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_rules.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kHoldEffectExpShare = 51;
constexpr u32 kHoldEffectLuckyEgg = 66;
constexpr u32 kHoldEffectEffortDouble = 50;
constexpr u32 kVictoryMusic = 1127;
constexpr u32 kAlarmOff = 2;
constexpr u32 kLevelMax = 100;
// Effort values stop at 510 over all six statistics and at 255 for one; BattleTask_GainEffort
// enforces both.
constexpr u32 kEffortTotalMax = 510;
constexpr u32 kEffortMax = 255;
constexpr u32 kKeySound = 1500;
constexpr u32 kWaitKeys = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X | INPUT_KEY_Y;
constexpr u32 kStatRows = 6;
constexpr u32 kLevelUpEffect = 8;
constexpr u32 kStatWindow = 1;
constexpr u8 kStatLayer = 2;
constexpr u16 kFrameBaseTile = 1;
constexpr u8 kFramePalette = 8;
// The task function handles this number before Step is called. Step's default case returns it too,
// so a state without a case ends the task instead of hanging the battle.
constexpr u32 kEndState = 38;

// The power-item hold effects of HP, Atk, Def, Spe, SpA, SpD.
constexpr u32 kEffortHoldEffects[6] = { 122, 117, 118, 121, 119, 120 };
// The window's rows: maximum HP, Atk, Def, SpA, SpD, Spe, and the name of each.
constexpr u32 kRowValues[kStatRows] = { CREATURE_VALUE_MAX_HP, 165, 166, 168, 169, 167 };
constexpr u32 kRowNames[kStatRows] = { 8, 1, 2, 4, 5, 3 };

// The head has to stay the first member: Release casts a head pointer back to ExpTask, and
// BattleTask_GetExperienceState reads the context's pointer as a head before it knows the task's
// type.
struct ExpTask {
    BattleRunningTask head;
    System *battleSystem;
    Context *context;
    LevelUpPanel panel;
    s32 state;
    // The printer of the last message, or TEXT_PRINTER_NONE before the first one; the waiting
    // states poll it.
    u8 printer;
    s32 frames;
    // The place in the list of level-up moves, kept between calls of StateLearn and set back to 0
    // in state 7 for each new level.
    u32 learnIterator;
    // Experience above the current level's base at which the next gauge animation starts. It is 0
    // after the first animation, so the gauge fills from empty after a level-up.
    s32 gaugeStart;
    s32 newMove;
    s32 forgetSlot;
    s32 nextSlot;
    // Per frame: the slot handled, its creature and display battler.
    u32 slot;
    CreatureRecord *creature;
    u32 battler;
    bool onField;
    // The statistics from before the level-up, in the order of kRowValues.
    u32 statSnapshot[kStatRows];
    bool windowOpen;
    bool framed;
};

u32 Value(CreatureRecord *creature, u32 id)
{
    return Creature_GetValue(creature, id, nullptr);
}

void SetValue(CreatureRecord *creature, u32 id, u32 value)
{
    Creature_SetValue(creature, id, &value);
}

u32 HoldEffect(const Context *c, CreatureRecord *creature)
{
    return static_cast<u32>(BattleContext_GetItemParam(c, Value(creature, CREATURE_VALUE_HELD_ITEM), ITEM_PARAM_HOLD_EFFECT));
}

// Bit 1 of the fainted battler's number picks the mask: battler 1 uses entry 0 and battler 3 entry
// 1. The result is a reference because state 37 clears a bit through it.
u32 &Participants(Context *c)
{
    return c->expParticipants[(static_cast<u32>(c->faintingBattler) >> 1) & 1];
}

// Packs the party slot above the battler number for message arguments: slot 3 with battler 2 gives
// 3 * 256 + 2 = 770.
s32 Reference(const ExpTask *t)
{
    return static_cast<s32>(t->slot * 256 + t->battler);
}

// Starts a message and keeps its printer, so the state that follows can wait with PrinterIdle.
// Messages that name no creature pass withCreature as false and leave the first argument 0.
void Print(ExpTask *t, u32 kind, u32 id, s32 p1 = 0, bool withCreature = true)
{
    BattleMessage m {};
    m.kind = static_cast<u8>(kind);
    m.id = static_cast<u16>(id);
    m.args[0] = withCreature ? Reference(t) : 0;
    m.args[1] = p1;
    System *s = t->battleSystem;
    t->printer = BattleSystem_PrintMessage(s, s->msgLoader, &m, BattleSystem_GetTextSpeed(s));
}

bool PrinterIdle(const ExpTask *t)
{
    return t->printer == TEXT_PRINTER_NONE || TextPrinter_IsActive(t->printer) == 0;
}

bool KeyOrTouch()
{
    return (Input_NewKeys() & kWaitKeys) != 0 || Input_GetState()->touchNew != 0;
}

// The first slot from nextSlot on that holds the sharing item or took part.
bool ChooseCreature(ExpTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    const u32 count = BattleSystem_GetPartyCount(s, 0);
    // The search runs again every frame but keeps finding the same slot, because nextSlot and the
    // participation bit change in state 37 and nowhere else in the steps. Slots without a creature
    // are skipped.
    for (u32 slot = static_cast<u32>(t->nextSlot); slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(s, 0, slot);
        if (creature == nullptr) {
            continue;
        }
        if (HoldEffect(c, creature) == kHoldEffectExpShare || (Participants(c) & (1u << slot)) != 0) {
            t->slot = slot;
            t->creature = creature;
            // Battler 2 belongs to this party only in a double battle without an AI partner. There
            // the slot shown at partySlot[2] maps to battler 2; any other slot falls back to
            // battler 0. A benched slot therefore still has battler 0 for messages and prompts,
            // and onField is what tells it apart.
            const bool pairs = (s->battleType & BATTLE_BIT_DOUBLE) != 0 && (s->battleType & BATTLE_BIT_AI_PARTNER) == 0;
            t->battler = pairs && s->battlerCount > 2 && slot == c->partySlot[2] ? 2 : 0;
            t->onField = slot == c->partySlot[t->battler];
            return true;
        }
    }
    return false;
}

// Called for every slot served, so victoryMusicPlayed keeps the tune from starting again. It waits
// until battlers 1 and 3 have no HP left between them, and a creature that has fainted itself does
// not start it.
void StartVictoryMusic(ExpTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    if ((s->battleType & BATTLE_BIT_TRAINER) != 0 || c->battlers[1].hp + c->battlers[3].hp != 0
        || Value(t->creature, CREATURE_VALUE_HP) == 0 || c->victoryMusicPlayed != 0) {
        return;
    }
    Sound_PlayBgm(kVictoryMusic);
    c->victoryMusicPlayed = 1;
    BattleSystem_SetAlarmState(s, kAlarmOff);
}

// Works out the slot's share and stores it. A fainted or level 100 creature keeps x at 0 and goes
// straight to state 37 without a message.
s32 StateAmount(ExpTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    CreatureRecord *creature = t->creature;
    StartVictoryMusic(t);
    u32 x = 0;
    u32 id = 1;
    if (Value(creature, CREATURE_VALUE_HP) != 0 && Value(creature, CREATURE_VALUE_LEVEL) != kLevelMax) {
        const u32 effect = HoldEffect(c, creature);
        if ((Participants(c) & (1u << t->slot)) != 0) {
            x = static_cast<u32>(c->expPerParticipant);
        }
        // Added to the participant's share, not instead of it: a holder that also took part
        // receives both.
        if (effect == kHoldEffectExpShare) {
            x += static_cast<u32>(c->expPerHolder);
        }
        // The bonuses multiply one after another and each division drops its fraction, so their
        // order matters. A share of 101 becomes 151 with this item, then 226 in a trainer battle,
        // then 339 or 384 for a creature with another first owner.
        if (effect == kHoldEffectLuckyEgg) {
            x = x * 150 / 100;
        }
        if ((s->battleType & BATTLE_BIT_TRAINER) != 0) {
            x = x * 150 / 100;
        }
        if (!Creature_IsPlayerFirstOwner(s, creature)) {
            // Language code 2 gives half as much again, any other code 70 percent more. Message 2
            // then replaces message 1.
            x = Value(creature, CREATURE_VALUE_LANGUAGE) == 2 ? x * 150 / 100 : x * 170 / 100;
            id = 2;
        }
        const u32 kind = Value(creature, CREATURE_VALUE_SPECIES);
        const u32 experience = Value(creature, CREATURE_VALUE_EXPERIENCE);
        // Taken before the new total is stored, so the gauge animation starts from the old
        // position.
        t->gaugeStart = static_cast<s32>(experience - Species_GetExpForLevel(kind, Value(creature, CREATURE_VALUE_LEVEL)));
        const u32 total = experience + x;
        // A battler on the field has its own copy of the experience, which must agree with the
        // party record written next.
        if (t->onField) {
            c->battlers[t->battler].experience = total;
        }
        SetValue(creature, CREATURE_VALUE_EXPERIENCE, total);
        const BattlerRecord &fainted = c->battlers[static_cast<u32>(c->faintingBattler) & 3];
        // Comes before the test for a zero amount, so a creature whose share is 0 still gains
        // effort. The low five bits of formFlags are passed as the form.
        BattleTask_GainEffort(BattleSystem_GetParty(s, 0), t->slot, fainted.species, fainted.formFlags & 0x1F);
    }
    if (x == 0) {
        return 37;
    }
    Print(t, 17, id, static_cast<s32>(x));
    // State 2 counts this down once a frame, so the gauge starts moving on the seventh frame after
    // the message is done.
    t->frames = 7;
    return 1;
}

// Animates the gauge for the present level. A benched creature has no gauge and goes straight to
// the level-up test.
s32 StateGauge(ExpTask *t)
{
    if (!t->onField) {
        return 5;
    }
    CreatureRecord *creature = t->creature;
    const u32 kind = Value(creature, CREATURE_VALUE_SPECIES);
    const u32 level = Value(creature, CREATURE_VALUE_LEVEL);
    const u32 base = Species_GetExpForLevel(kind, level);
    const u32 experience = Value(creature, CREATURE_VALUE_EXPERIENCE);
    // Level 100 has no next level to look up, so the span sent becomes 0.
    const u32 next = level < kLevelMax ? Species_GetExpForLevel(kind, level + 1) : base;
    // Start, end and span all count from the level's base. With base 1000, next level 1331, old
    // experience 1100 and new experience 1500 it sends 100, 500 and 331; the end may exceed the
    // span when a level-up is due.
    BattleChannel_SendExpGaugeAnimate(t->battleSystem, t->battler, t->gaugeStart, static_cast<s32>(experience - base),
        static_cast<s32>(next - base));
    t->gaugeStart = 0;
    return 4;
}

s32 StateLevelUp(ExpTask *t)
{
    // The level-up already works out the new statistics: keep the old ones.
    for (u32 i = 0; i < kStatRows; i++) {
        t->statSnapshot[i] = Value(t->creature, kRowValues[i]);
    }
    // The way out of the level loop: StateLearn returns to state 3 after every level, and this is
    // reached again until no further level is due.
    if (Creature_TryLevelUp(t->creature) == 0) {
        return 37;
    }
    if (t->onField) {
        BattleChannel_SendEffectAnimation(t->battleSystem, t->context, t->battler, kLevelUpEffect);
        BattleChannel_SendLevelUpEffect(t->battleSystem, t->battler);
    }
    return 6;
}

// Holds in state 6 until the animations sent by StateLevelUp have finished, then settles the new
// level.
s32 StateNewLevel(ExpTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    if (BattleContext_ArePendingCommandsDone(c) == 0) {
        return 6;
    }
    const u32 level = Value(t->creature, CREATURE_VALUE_LEVEL);
    Creature_UpdateFriendship(t->creature, 0, BattleSystem_GetPlaceNameId(s));
    // Has to run before BattleContext_RefreshBattler, so that the battler is refreshed from a
    // creature whose statistics are final.
    Creature_CalcStatValues(t->creature);
    if (t->onField) {
        BattleContext_RefreshBattler(s, c, t->battler, t->slot);
    }
    // One bit per party slot, added to those of slots that levelled up earlier.
    c->levelUpSlots |= static_cast<u8>(1u << t->slot);
    BattleChannel_SendGaugeRefresh(s, c, t->battler);
    Print(t, 17, 3, static_cast<s32>(level));
    return 7;
}

// Null while no window is open. The drawing states then draw nothing, yet the sequence still runs
// through them and waits for its key presses.
Window *StatWindow(ExpTask *t)
{
    System *s = t->battleSystem;
    return t->windowOpen ? &s->windows[kStatWindow] : nullptr;
}

// Opens the window if the battle has windows and a background setup. windowOpen follows whether
// pixel memory was obtained, since everything drawn later needs it.
void OpenStatWindow(ExpTask *t)
{
    System *s = t->battleSystem;
    if (s->windows == nullptr || s->bgConfig == nullptr) {
        return;
    }
    Window *window = &s->windows[kStatWindow];
    Window_Add(s->bgConfig, window, kStatLayer, 17, 7, 14, 12, 11, 10);
    Window_FillColor(window, 255);
    t->windowOpen = window->pixels != nullptr;
    // A tree without the frames' archive shows the window unframed.
    if (!t->windowOpen || !Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        return;
    }
    t->framed = true;
    WindowFrame_LoadTiles(s->bgConfig, kStatLayer, kFrameBaseTile, 0, BATTLE_HEAP);
    // Into the battle's palette buffers, which its fades copy out again.
    if (s->paletteData != nullptr) {
        // A palette holds 16 colours, so palette 8 starts at colour 8 * 16 = 128.
        PaletteData_LoadFromArchive(s->paletteData, ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetStandardPaletteMember(),
            BATTLE_HEAP, PALETTE_KIND_MAIN_BG, 32, kFramePalette * 16);
    }
    WindowFrame_DrawStandard(window, 1, kFrameBaseTile, kFramePalette);
    // A lower number is drawn in front. The window's layer 2 moves to the front and layer 0 to the
    // back, with the gauges lowered to match; CloseStatWindow sets the layers to 1, 0 and 1 and
    // the gauges to 0.
    Bg_SetPriority(0, 2);
    Bg_SetPriority(1, 1);
    Bg_SetPriority(2, 0);
    BattleSystem_SetAllGaugesBgPriority(s, 2);
}

// Called from state 14 and again from Release. Without an open window it just clears the two
// flags. The frame and the picture must be cleared before Window_Remove gives the window up.
void CloseStatWindow(ExpTask *t)
{
    if (Window *window = StatWindow(t)) {
        if (t->framed) {
            WindowFrame_ClearStandard(window, 1);
        }
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
        Bg_SetPriority(0, 1);
        Bg_SetPriority(1, 0);
        Bg_SetPriority(2, 1);
        BattleSystem_SetAllGaugesBgPriority(t->battleSystem, 0);
    }
    t->windowOpen = false;
    t->framed = false;
}

// Draws one cell of the table. A width other than 0 aligns the text to the right within it, which
// lines the numbers up; names pass 0 and start at x.
void PrintRow(ExpTask *t, Window *window, u32 id, u32 kind, s32 value, s32 digits, u32 x, u32 y, u32 width)
{
    System *s = t->battleSystem;
    BattleMessage m {};
    m.kind = static_cast<u8>(kind);
    m.id = static_cast<u16>(id);
    m.args[0] = value;
    m.args[BATTLE_MESSAGE_DIGITS_ARG] = digits;
    // This print mode leaves the drawn text in the window's own pixels, so the caller schedules
    // one copy to video memory after the last row. The text is drawn at once, which leaves no
    // printer to wait for.
    const u8 printer = BattleSystem_PrintMessageAt(s, window, s->msgLoader, &m, x, y, width != 0 ? BATTLE_PRINT_RIGHT_ALIGN : 0, width, TEXT_PRINTER_INSTANT_NO_COPY);
    (void)printer;
}

void ShowIncreases(ExpTask *t)
{
    Window *window = StatWindow(t);
    for (u32 i = 0; i < kStatRows && window != nullptr; i++) {
        // The new value less the one from before the level-up: 45 then 48 shows 3.
        const s32 gain = static_cast<s32>(Value(t->creature, kRowValues[i]) - t->statSnapshot[i]);
        PrintRow(t, window, 947, 4, static_cast<s32>(kRowNames[i]), 0, 0, i * 16, 0);
        PrintRow(t, window, 948, 7, gain, 2, 80, i * 16, 28);
    }
    if (window != nullptr) {
        Window_ScheduleCopyToVram(window);
    }
}

void ShowValues(ExpTask *t)
{
    Window *window = StatWindow(t);
    if (window == nullptr) {
        return;
    }
    // Wipes the number column over all six rows, 6 * 16 = 96 high, so the totals do not overprint
    // the gains. The names to its left stay.
    Window_FillRectWithColor(window, 15, 80, 0, 36, 96);
    for (u32 i = 0; i < kStatRows; i++) {
        PrintRow(t, window, 949, 7, static_cast<s32>(Value(t->creature, kRowValues[i])), 3, 72, i * 16, 36);
    }
    Window_ScheduleCopyToVram(window);
}

// Handles one move of the new level per call and is entered again until the list gives 0. The
// list's end leads to state 3 rather than 37, because the experience left may be enough for
// another level.
s32 StateLearn(ExpTask *t)
{
    u16 move = 0;
    const u32 result = Creature_TryLearnLevelMove(t->creature, &t->learnIterator, &move);
    if (result == CREATURE_MOVE_SLOTS_FULL) {
        t->newMove = move;
        return 16;
    }
    if (result == 0) {
        return 3;
    }
    // Nothing to show for a move it already has: the next call goes on with the list.
    if (result == CREATURE_MOVE_KNOWN) {
        return 15;
    }
    // A battler on the field must pick up the changed moves from the party record.
    if (t->onField) {
        BattleContext_RefreshBattler(t->battleSystem, t->context, t->battler, t->slot);
    }
    Print(t, 10, 4, static_cast<s32>(result));
    return 36;
}

// The first byte of the player's answer: 0 while none has come, 255 for a refusal.
u32 Reply(const ExpTask *t)
{
    return BattleContext_GetReplyFirstByte(t->context, t->battler);
}

s32 StateForgetChoice(ExpTask *t)
{
    const u32 reply = Reply(t);
    if (reply == 0) {
        return 23;
    }
    if (reply == 255 || reply > 4) {
        return 31;
    }
    // The answer counts from 1 and the slots from 0, so an answer of 3 forgets slot 2.
    t->forgetSlot = static_cast<s32>(reply - 1);
    return 24;
}

s32 StateReplace(ExpTask *t)
{
    const u32 slot = static_cast<u32>(t->forgetSlot);
    Print(t, 10, 1192, t->newMove);
    // The PP raises belonged to the old move and must not carry over to the new one.
    SetValue(t->creature, CREATURE_VALUE_PP_UPS_1 + slot, 0);
    Creature_ReplaceMoveInSlot(t->creature, static_cast<u32>(t->newMove), slot);
    if (t->onField) {
        BattleContext_RefreshBattler(t->battleSystem, t->context, t->battler, t->slot);
    }
    return 36;
}

// One state per frame; the return is the next state.
s32 Step(ExpTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    // States 0 to 2 give the amount, 3 to 5 the gauge, 6 to 14 the new level and its window, 15
    // the next move, 16 to 36 the messages and choices for learning it, and 37 the change of slot.
    // A state that returns its own number waits another frame.
    switch (t->state) {
    case 0: return StateAmount(t);
    case 1: return PrinterIdle(t) ? 2 : 1;
    case 2: return --t->frames <= 0 ? 3 : 2;
    case 3: return StateGauge(t);
    case 4: return BattleContext_ArePendingCommandsDone(c) != 0 ? 5 : 4;
    case 5: return StateLevelUp(t);
    case 6: return StateNewLevel(t);
    case 7:
        if (!PrinterIdle(t)) {
            return 7;
        }
        t->learnIterator = 0;
        return 8;
    case 8:
        if (!t->onField) {
            // A benched creature is not visible in the battle, so this panel shows whose
            // statistics are listed.
            BattleTask_ShowLevelUpPanel(s, &t->panel, t->creature);
        }
        return 9;
    case 9: OpenStatWindow(t); return 10;
    case 10: ShowIncreases(t); return 11;
    case 11:
    case 13:
        if (!KeyOrTouch()) {
            return t->state;
        }
        Sound_PlayEffect(kKeySound);
        return t->state + 1;
    case 12: ShowValues(t); return 13;
    case 14:
        CloseStatWindow(t);
        // Runs for creatures on the field as well, whose panel was never shown, and again from
        // Release; the call must therefore cope with a panel that is still all zero.
        BattleTask_FreeLevelUpPanel(s, &t->panel);
        return 15;
    case 15: return StateLearn(t);
    case 16: Print(t, 10, 1178, t->newMove); return 17;
    case 17: return PrinterIdle(t) ? 18 : 17;
    case 18: Print(t, 2, 1179); return 19;
    case 19: return PrinterIdle(t) ? 20 : 19;
    case 20: BattleChannel_SendPromptOf(s, t->battler, 1, 1180, 0, 0); return 21;
    case 21: {
        const u32 reply = Reply(t);
        if (reply == 0) {
            return 21;
        }
        if (reply == 255) {
            return 31;
        }
        // Any answer other than 0 or 255 agrees to forget a move, so the choice of the move
        // follows.
        Print(t, 0, 1183, 0, false);
        return 22;
    }
    case 22:
        if (!PrinterIdle(t)) {
            return 22;
        }
        BattleChannel_SendChooseMoveToForget(s, t->battler, t->slot, static_cast<u32>(t->newMove));
        return 23;
    case 23: return StateForgetChoice(t);
    case 25:
    case 27:
    case 29:
    case 32:
    case 35:
    case 36:
        if (!PrinterIdle(t)) {
            return t->state;
        }
        // States 25, 27, 29 and 32 go on to the following number. States 35 and 36 end the
        // handling of one move and return to 15 for the next in the list.
        return t->state == 32 ? 33 : t->state == 35 || t->state == 36 ? 15 : t->state + 1;
    case 24: Print(t, 0, 1189, 0, false); return 25;
    case 26:
        // Reads the old move while it is still in its slot; state 30 overwrites it.
        Print(t, 10, 1190, static_cast<s32>(Value(t->creature, CREATURE_VALUE_MOVE_1 + static_cast<u32>(t->forgetSlot))));
        return 27;
    case 28: Print(t, 0, 1191, 0, false); return 29;
    case 30: return StateReplace(t);
    case 31: Print(t, 0, 1184, 0, false); return 32;
    case 33: BattleChannel_SendPromptOf(s, t->battler, 2, 1185, static_cast<u32>(t->newMove), 0); return 34;
    case 34: {
        const u32 reply = Reply(t);
        if (reply == 0) {
            return 34;
        }
        // Refusing to give up on the move leads back to the question of state 16, so the player
        // goes round until one of the two prompts is accepted.
        if (reply == 255) {
            return 16;
        }
        Print(t, 10, 1188, t->newMove);
        return 35;
    }
    case 37:
        // Clearing the bit alone would not be enough: a holder of the sharing item qualifies
        // without it and would be served forever. Moving nextSlot past the slot prevents that.
        Participants(c) &= ~(1u << t->slot);
        t->nextSlot = static_cast<s32>(t->slot + 1);
        return 0;
    default: return kEndState;
    }
}

// Takes down whatever the task has on screen, even if the sequence is cut short in the middle. It
// neither frees the record nor ends the SysTask.
void Release(BattleRunningTask *head)
{
    auto *t = reinterpret_cast<ExpTask *>(head);
    // A message still printing reads the battle's message buffer and window.
    if (t->printer != TEXT_PRINTER_NONE && TextPrinter_IsActive(t->printer) != 0) {
        TextPrinter_Remove(t->printer);
    }
    CloseStatWindow(t);
    BattleTask_FreeLevelUpPanel(t->battleSystem, &t->panel);
}

void End(ExpTask *t)
{
    BattleScript_EndRunningTask(t->context);
}

} // namespace

void BattleTask_ExperienceGain(SysTask *, void *record)
{
    auto *t = static_cast<ExpTask *>(record);
    // Looking the slot up before every step also renews the creature pointer and battler that the
    // step uses. When no slot qualifies, the task ends in this same frame.
    if (t->state != kEndState && !ChooseCreature(t)) {
        t->state = kEndState;
    }
    if (t->state == kEndState) {
        End(t);
        return;
    }
    t->state = Step(t);
}

// Adds the effort a defeated species gives to one party creature. A null party or a slot beyond
// its count does nothing. The species record is allocated here and must be freed on every path
// after that.
void BattleTask_GainEffort(Party *party, u32 slot, u32 defeatedKind, u32 defeatedForm)
{
    CreatureRecord *creature = party != nullptr && slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
    if (creature == nullptr) {
        return;
    }
    SpeciesData *data = SpeciesData_NewWithForm(defeatedKind, defeatedForm, BATTLE_HEAP);
    const u32 item = Value(creature, CREATURE_VALUE_HELD_ITEM);
    // One read of the item's record gives both parameters.
    ItemData record {};
    const bool held = item != 0 && ItemData_Read(item, &record);
    const u32 effect = held ? static_cast<u32>(ItemData_GetParam(&record, ITEM_PARAM_HOLD_EFFECT)) : 0;
    const s32 power = held ? ItemData_GetParam(&record, ITEM_PARAM_HOLD_EFFECT_POWER) : 0;
    u32 values[6];
    u32 sum = 0;
    for (u32 i = 0; i < 6; i++) {
        values[i] = Value(creature, CREATURE_VALUE_EFFORT_HP + i);
        sum += values[i];
    }
    const bool doubled = Value(creature, CREATURE_VALUE_INFECTION) != 0;
    // Stops as soon as the total is full, which also keeps the subtraction from 510 below from
    // going negative.
    for (u32 i = 0; i < 6 && sum < kEffortTotalMax; i++) {
        s16 gain = static_cast<s16>(SpeciesData_GetValue(data, SPECIES_VALUE_EFFORT_HP + i));
        // The item's bonus is added before any doubling: a yield of 2 with an item power of 4 and
        // an infection gives (2 + 4) * 2 = 12. The doubling item stacks with the infection, so a
        // yield of 2 becomes 8.
        if (effect == kEffortHoldEffects[i]) {
            gain = static_cast<s16>(gain + power);
        }
        if (doubled) {
            gain = static_cast<s16>(gain * 2);
        }
        if (effect == kHoldEffectEffortDouble) {
            gain = static_cast<s16>(gain * 2);
        }
        // The cap on the total is applied first and the cap on the single value can then lower the
        // gain further. With a sum of 505, a value of 253 and a gain of 8, the gain drops to 5 and
        // then to 2, leaving 255 and 507.
        if (static_cast<s32>(sum) + gain > static_cast<s32>(kEffortTotalMax)) {
            gain = static_cast<s16>(kEffortTotalMax - sum);
        }
        if (static_cast<s32>(values[i]) + gain > static_cast<s32>(kEffortMax)) {
            gain = static_cast<s16>(kEffortMax - values[i]);
        }
        values[i] = static_cast<u32>(static_cast<s32>(values[i]) + gain);
        sum = static_cast<u32>(static_cast<s32>(sum) + gain);
        SetValue(creature, CREATURE_VALUE_EFFORT_HP + i, values[i]);
    }
    SpeciesData_Free(data);
}

// Sets the task up and hangs it on the context. If memory or the SysTask cannot be had it returns
// false and leaves runningTask untouched.
bool BattleTask_StartExperienceGain(BattleSystem *system, BattleContext *context)
{
    auto *t = static_cast<ExpTask *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(ExpTask)));
    if (t == nullptr) {
        return false;
    }
    // Zero is the wanted start for the state, the next slot and the window flags. The printer is
    // set separately, so that it reads as idle before the first message.
    std::memset(t, 0, sizeof *t);
    t->battleSystem = system;
    t->context = context;
    t->printer = TEXT_PRINTER_NONE;
    t->head.release = Release;
    t->head.task = SysTask_Create(BattleTask_ExperienceGain, t, 0);
    if (t->head.task == nullptr) {
        Heap_Free(t);
        return false;
    }
    context->runningTask = t;
    return true;
}

// runningTask can hold other kinds of task, so the release function serves as the type mark. With
// no task, or one of another kind, the answer is the end state.
u32 BattleTask_GetExperienceState(const BattleContext *context)
{
    const auto *t = static_cast<const BattleRunningTask *>(context->runningTask);
    return t != nullptr && t->release == Release ? static_cast<u32>(reinterpret_cast<const ExpTask *>(t)->state) : kEndState;
}
