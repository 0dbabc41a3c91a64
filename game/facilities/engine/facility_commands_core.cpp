// Flow, variables, messages, menus, waits, wipes, placeholders and sound.
#include "game/facilities/engine/facility_script.h"

#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"
#include "game/graphics/bg/window.h"

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kButtons = INPUT_KEY_A | INPUT_KEY_B;
constexpr u16 kWaitIconTile = 994;
constexpr u32 kWordBank = 412;
constexpr u32 kMessageArchive = 26;

FacilityAppArgs *Args(Thread *t)
{
    return FacilitySystem_GetArgs(t->engine->host);
}

void Store(u16 *var, u16 value)
{
    if (var != nullptr) {
        *var = value;
    }
}

// Here waitVars[0] is the id of a script variable, looked up anew at each poll. CountDownOrButton
// and EffectDone use the same slot for a plain number, so a wait has to be set up by the command
// that belongs to it.
u16 *WaitVar(Thread *t)
{
    return FacilityScriptThread_GetVarPtr(t, t->waitVars[0]);
}

// The end is exclusive: FACILITY_VAR_LOCAL passes and FACILITY_VAR_END does not. Commands check an
// id with this before they wait on it, because their polls find the variable again only through
// the id.
bool NamesVariable(u16 id)
{
    return id >= FACILITY_VAR_LOCAL && id < FACILITY_VAR_END;
}

s32 Nop(Thread *)
{
    return 0;
}

s32 End(Thread *t)
{
    FacilityScriptThread_Stop(t);
    return 0;
}

// Only this thread stops here; the flag makes StepRun close the complex, and the process's own
// exit ends threads that remain.
s32 Exit(Thread *t)
{
    FacilityScriptThread_Stop(t);
    FacilitySystem_RequestEnd(t->engine->host);
    return 0;
}

s32 WaitFirstPoll(Thread *)
{
    return 1;
}

// The thread survives the change: FACILITY_KEEP_THREADS makes the app swap the scene and the
// message bank but keep the engine. StepRun looks at the restart flag before it runs the engine,
// so a poll in a later frame comes with the new room in place.
s32 ChangeRoom(Thread *t)
{
    const auto scene = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (!scene) {
        return 0;
    }
    if (*scene >= FACILITY_SCENE_COUNT) {
        Facility_Log("room change to scene %u: no such room", *scene);
        return 0;
    }
    FacilitySystem_RequestRestart(t->engine->host, static_cast<u8>(*scene), FACILITY_KEEP_THREADS);
    return FacilityScriptThread_SetWait(t, WaitFirstPoll);
}

// The thread stops even when the scene is out of range, and then no restart follows. Otherwise the
// app builds a new engine that starts at the label, unless the label is FACILITY_KEEP_THREADS.
s32 RestartInRoom(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value);
    if (!operands) {
        return 0;
    }
    const auto [scene, label] = *operands;
    if (scene >= FACILITY_SCENE_COUNT) {
        Facility_Log("restart in scene %u: no such room", scene);
    } else {
        FacilitySystem_RequestRestart(t->engine->host, static_cast<u8>(scene), label);
    }
    FacilityScriptThread_Stop(t);
    return 0;
}

// The script's own variable is the counter, so the script can read it and finds 0 afterwards. Set
// to 3, it goes 2, 1, 0 and the third poll ends the wait. A missing variable ends it at once.
s32 CountDown(Thread *t)
{
    u16 *var = WaitVar(t);
    if (var == nullptr) {
        return 1;
    }
    --*var;
    return *var == 0 ? 1 : 0;
}

s32 WaitFrames(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::U16);
    if (!operands) {
        return 0;
    }
    const auto [count, id] = *operands;
    if (!NamesVariable(id)) {
        Facility_Log("frame wait into 0x%X, no variable: no wait", id);
        return 0;
    }
    Store(FacilityScriptThread_GetVarPtr(t, id), count);
    t->waitVars[0] = id;
    return FacilityScriptThread_SetWait(t, CountDown);
}

s32 SetVar(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Var, Operand::U16)) {
        const auto [var, value] = *operands;
        Store(var, value);
    }
    return 0;
}

// Destination first, then source. Both are read before either is tested, so the script position
// ends up behind the command in both cases; with no source the destination keeps its value.
s32 CopyVar(Thread *t)
{
    u16 *a = FacilityScriptThread_ReadVarPtr(t);
    u16 *b = FacilityScriptThread_ReadVarPtr(t);
    if (b != nullptr) {
        Store(a, *b);
    }
    return 0;
}

// The sum wraps at 16 bits: 65535 plus 2 leaves 1.
s32 AddVar(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    const u16 v = FacilityScriptThread_ReadValue(t);
    if (var != nullptr) {
        *var = static_cast<u16>(*var + v);
    }
    return 0;
}

// Goes below zero by wrapping: 1 minus 3 leaves 65534.
s32 SubVar(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    const u16 v = FacilityScriptThread_ReadValue(t);
    if (var != nullptr) {
        *var = static_cast<u16>(*var - v);
    }
    return 0;
}

// The word is taken as signed so that a script can jump back: 0xFFFFFFF0 is an offset of -16.
s32 Jump(Thread *t)
{
    const s32 offset = static_cast<s32>(FacilityScriptThread_ReadU32(t));
    FacilityScriptThread_Jump(t, offset);
    return 0;
}

// The offset is read before the condition is tested, as a jump not taken has to go on behind both
// operands. compareResult is the thread's own, left by its last CompareValue or CompareVars.
s32 JumpIf(Thread *t)
{
    const u8 condition = FacilityScriptThread_ReadU8(t);
    const s32 offset = static_cast<s32>(FacilityScriptThread_ReadU32(t));
    if (FacilityScript_ConditionHolds(condition, t->compareResult)) {
        FacilityScriptThread_Jump(t, offset);
    }
    return 0;
}

s32 Call(Thread *t)
{
    const s32 offset = static_cast<s32>(FacilityScriptThread_ReadU32(t));
    FacilityScriptThread_Call(t, offset);
    return 0;
}

s32 Return(Thread *t)
{
    FacilityScriptThread_Return(t);
    return 0;
}

s32 CallIf(Thread *t)
{
    const u8 condition = FacilityScriptThread_ReadU8(t);
    const s32 offset = static_cast<s32>(FacilityScriptThread_ReadU32(t));
    if (FacilityScript_ConditionHolds(condition, t->compareResult)) {
        FacilityScriptThread_Call(t, offset);
    }
    return 0;
}

s32 PrintAtOnce(Thread *t)
{
    if (const auto entry = FacilityScriptThread_ReadOperands(t, Operand::U16)) {
        const FacilityMessageParams params { 0, 0, 1 };
        FacilityMessage_Print(t->engine, t->loader, *entry, false, &params);
    }
    return 0;
}

// Waits only if printing started; after a failure there is no printer whose end could be waited
// for, and the thread goes on.
s32 Print(Thread *t, bool canSpeedUp)
{
    const auto entry = FacilityScriptThread_ReadOperands(t, Operand::U16);
    if (!entry || !FacilityMessage_Print(t->engine, t->loader, *entry, canSpeedUp, nullptr)) {
        return 0;
    }
    return FacilityScriptThread_SetWait(t, FacilityMessage_IsPrinterDone);
}

s32 PrintMessage(Thread *t)
{
    return Print(t, false);
}

s32 PrintSkippable(Thread *t)
{
    return Print(t, true);
}

s32 CloseMessage(Thread *t)
{
    FacilityMessage_CloseWindow(t->engine);
    return 0;
}

// The script gives divisions and frames first, while ScreenWipe_Start takes them last, and one
// type operand serves for both of its type arguments. The command does not wait; WaitWipe does
// that.
s32 StartWipe(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::U16, Operand::U16, Operand::U16);
    if (operands) {
        const auto [divisions, frames, type, colour] = *operands;
        ScreenWipe_Start(0, type, type, colour, divisions, frames, FACILITY_HEAP);
        ScreenWipe_DisableWindows(0);
        ScreenWipe_DisableWindows(1);
    }
    return 0;
}

s32 WipeDone(Thread *)
{
    return ScreenWipe_IsDone() ? 1 : 0;
}

s32 WaitWipe(Thread *t)
{
    return FacilityScriptThread_SetWait(t, WipeDone);
}

// The result variable holds FACILITY_MENU_OPEN until there is an answer, so a row must not have
// that as its value: the thread would keep waiting. Clearing the engine's pointer lets the next
// NewMenu start without closing anything.
s32 MenuResultChanged(Thread *t)
{
    u16 *var = WaitVar(t);
    if (var != nullptr && *var == FACILITY_MENU_OPEN) {
        return 0;
    }
    t->engine->menu = nullptr;
    return 1;
}

// Makes the menu without showing it; rows are added next and ShowMenu starts it. The old menu is
// closed before the id is tested, so a bad id leaves the engine with no menu, and ShowMenu then
// returns without a wait.
s32 NewMenu(Thread *t, bool scriptBank, bool list)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::U8, Operand::U8, Operand::U8, Operand::U16);
    if (!operands) {
        return 0;
    }
    const auto [x, y, cursor, cancel, id] = *operands;
    FacilityScriptEngine *engine = t->engine;
    if (engine->menu != nullptr) {
        Facility_Log("a new menu while one is being made: the old one closes");
        FacilityMenu_CloseUnwritten(engine->menu);
        engine->menu = nullptr;
    }
    t->waitVars[0] = id;
    if (!NamesVariable(id)) {
        Facility_Log("menu into 0x%X, no variable: no menu", id);
        return 1;
    }
    u16 *result = FacilityScriptThread_GetVarPtr(t, id);
    engine->menu = FacilityMenu_New(engine, t, x, y, cursor, cancel, result, engine->stringTemplate,
        scriptBank ? t->loader : nullptr, list);
    return 1;
}

// The four menu commands differ in two flags only: whether the thread's message loader is handed
// on, and whether the menu is a list.
s32 NewChoiceMenu(Thread *t)
{
    return NewMenu(t, false, false);
}

s32 NewChoiceMenuScriptBank(Thread *t)
{
    return NewMenu(t, true, false);
}

s32 NewListMenu(Thread *t)
{
    return NewMenu(t, false, true);
}

s32 NewListMenuScriptBank(Thread *t)
{
    return NewMenu(t, true, true);
}

// The help operand of a row that has none.
u16 NoHelp(Thread *)
{
    // Has the form of an operand reader but reads nothing, so AddRow can use one call for both row
    // layouts: the words 5 and 2 without help give entry 5, this constant and value 2.
    return FACILITY_NO_DESCRIPTION;
}

// A row's operands (entry, the help entry when it has one, value) are read
// whole before the row is added, so a script cut short adds nothing.
s32 AddRow(Thread *t, bool withHelp, void (*add)(FacilityMenu *, u16, u16, u16))
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::U16, withHelp ? Operand::U16 : NoHelp, Operand::U16);
    if (operands) {
        const auto [entry, help, value] = *operands;
        add(t->engine->menu, entry, help, value);
    }
    return 0;
}

s32 AddChoice(Thread *t)
{
    return AddRow(t, false, FacilityMenu_AddChoice);
}

s32 AddChoiceWithHelp(Thread *t)
{
    return AddRow(t, true, FacilityMenu_AddChoice);
}

s32 AddListItem(Thread *t)
{
    return AddRow(t, true, FacilityMenu_AddListItem);
}

// MenuResultChanged finds the result through waitVars[0], which NewMenu set in its thread, so the
// same thread has to make and show the menu, with no other command that uses the slot in between.
s32 ShowMenu(Thread *t)
{
    if (t->engine->menu == nullptr) {
        return 0; // none was made: nothing to wait for
    }
    FacilityMenu_Start(t->engine->menu);
    return FacilityScriptThread_SetWait(t, MenuResultChanged);
}

s32 CancelList(Thread *t)
{
    FacilityMenu_Cancel(t->engine->menu);
    return 1;
}

// The answer is reduced to two values: 0 stays 0 and anything else, once something was chosen,
// becomes 1.
s32 YesNoDecided(Thread *t)
{
    FacilityScriptEngine *engine = t->engine;
    if (engine->yesNo == nullptr) {
        return 1;
    }
    const intptr_t r = ChoiceMenu_ProcessYesNo(engine->yesNo, engine->heapId);
    if (r == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    engine->yesNo = nullptr;
    Store(WaitVar(t), r == 0 ? 0 : 1);
    return 1;
}

s32 YesNo(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::U8);
    if (!operands) {
        return 0;
    }
    const auto [id, position] = *operands;
    if (!NamesVariable(id)) {
        Facility_Log("yes/no into 0x%X, no variable: no question", id);
        return 0;
    }
    FacilityScriptEngine *engine = t->engine;
    BgConfig *config = FacilityScene_GetBgConfig(FacilityScriptEngine_GetScene(engine));
    // One question at a time for the whole engine, since the poll works on the single
    // engine->yesNo. A refused question leaves the variable as it was and the thread goes on
    // without waiting.
    if (config == nullptr || engine->yesNo != nullptr) {
        Facility_Log("yes/no without a scene or while one is asked: no question");
        return 0;
    }
    static const WindowTemplate kWindow { 1, 25, 13, 6, 4, 14, 853 };
    engine->yesNo = ChoiceMenu_NewYesNoWithPos(config, &kWindow, 985, 12, position, engine->heapId);
    t->waitVars[0] = id;
    return FacilityScriptThread_SetWait(t, YesNoDecided);
}

s32 CompareValue(Thread *t)
{
    const u16 a = FacilityScriptThread_ReadValue(t);
    const u16 b = FacilityScriptThread_ReadU16(t);
    t->compareResult = FacilityScript_CompareValues(a, b);
    return 0;
}

// A missing variable counts as 0, so the comparison still leaves a result for a following JumpIf
// or CallIf.
s32 CompareVars(Thread *t)
{
    u16 *a = FacilityScriptThread_ReadVarPtr(t);
    u16 *b = FacilityScriptThread_ReadVarPtr(t);
    t->compareResult = FacilityScript_CompareValues(a != nullptr ? *a : 0, b != nullptr ? *b : 0);
    return 0;
}

// The result lies between 0 and n - 1: a draw of 20 with n = 6 gives 2.
s32 RandomCmd(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Var, Operand::Value);
    if (!operands) {
        return 0;
    }
    const auto [var, n] = *operands;
    // n = 0 would divide by zero: the variable gets 0.
    Store(var, n == 0 ? 0 : static_cast<u16>(Random_Next() % n));
    return 1;
}

s32 ButtonPressed(Thread *)
{
    return (Input_NewKeys() & kButtons) != 0 ? 1 : 0;
}

s32 WaitButton(Thread *t)
{
    return FacilityScriptThread_SetWait(t, ButtonPressed);
}

// The count is in the thread, not in a script variable as with CountDown. The buttons are looked
// at first; without one a count of 2 goes to 1 and then 0, ending on the second poll.
s32 CountDownOrButton(Thread *t)
{
    if ((Input_NewKeys() & kButtons) != 0) {
        return 1;
    }
    --t->waitVars[0];
    return t->waitVars[0] == 0 ? 1 : 0;
}

s32 WaitFramesOrButton(Thread *t)
{
    const auto count = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (!count) {
        return 0;
    }
    t->waitVars[0] = *count;
    return FacilityScriptThread_SetWait(t, CountDownOrButton);
}

// Reads and drops one word just as SkipWord does; only the return value differs.
s32 YieldFrame(Thread *t)
{
    FacilityScriptThread_ReadU16(t);
    return 1;
}

// Null when no field calls are registered, they have no getter, or the arguments or the save are
// missing. SetSavedVar then writes nothing and GetSavedVar gives 0.
u16 *SavedVar(Thread *t, u16 id)
{
    const FacilityFieldCalls *calls = FacilityApp_GetFieldCalls();
    FacilityAppArgs *args = Args(t);
    if (calls == nullptr || calls->getSavedVar == nullptr || args == nullptr || args->save == nullptr) {
        return nullptr;
    }
    return calls->getSavedVar(args->save, id);
}

s32 SetSavedVar(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Value)) {
        const auto [id, value] = *operands;
        Store(SavedVar(t, id), value);
    }
    return 0;
}

s32 GetSavedVar(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Var)) {
        const auto [id, var] = *operands;
        const u16 *saved = SavedVar(t, id);
        Store(var, saved != nullptr ? *saved : 0);
    }
    return 0;
}

s32 SkipWord(Thread *t)
{
    FacilityScriptThread_ReadU16(t);
    return 0;
}

// Needs an open message window to draw in and keeps at most one icon, so showing it twice makes no
// second one.
s32 ShowWaitIcon(Thread *t)
{
    FacilityScriptEngine *engine = t->engine;
    if (engine->waitIcon == nullptr && engine->windowOpen) {
        engine->waitIcon = WindowFrame_NewWaitIcon(engine->window, kWaitIconTile);
    }
    return 0;
}

s32 HideWaitIcon(Thread *t)
{
    if (t->engine->waitIcon != nullptr) {
        WindowFrame_EraseWaitIcon(t->engine->waitIcon);
        t->engine->waitIcon = nullptr;
    }
    return 0;
}

// The slots belong to the engine's one template, which its threads share and which NewMenu hands
// to each menu, so threads that use the same slot get in each other's way.
s32 BufferItemName(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value)) {
        const auto [slot, value] = *operands;
        StringTemplate_SetItemName(t->engine->stringTemplate, slot, value);
    }
    return 0;
}

// The width is taken from the value itself, so 250 gets three digits and no padding.
s32 BufferNumber(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value)) {
        const auto [slot, value] = *operands;
        StringTemplate_SetNumber(t->engine->stringTemplate, slot, value, FacilityScript_CountDigits(value), 1, 1);
    }
    return 0;
}

s32 BufferPlayerName(Thread *t)
{
    const auto slot = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityAppArgs *args = Args(t);
    if (slot && args != nullptr && args->save != nullptr) {
        StringTemplate_SetPlayerName(t->engine->stringTemplate, *slot, SaveData_GetTrainerInfo(args->save));
    }
    return 0;
}

s32 BufferPartnerName(Thread *t)
{
    const auto slot = FacilityScriptThread_ReadOperands(t, Operand::U8);
    if (!slot) {
        return 0;
    }
    // Link ids are taken as a pair: flipping the lowest bit turns 0 into 1 and 1 into 0, which
    // gives the other side.
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(CommSys_GetCurrentNetId() ^ 1);
    if (partner != nullptr) {
        StringTemplate_SetPlayerName(t->engine->stringTemplate, *slot, partner);
    } else {
        Facility_Log("no partner to name in slot %u", *slot);
    }
    return 0;
}

s32 BufferMoveName(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value)) {
        const auto [slot, value] = *operands;
        StringTemplate_SetMoveName(t->engine->stringTemplate, slot, value);
    }
    return 0;
}

s32 BufferBank412Word(Thread *t)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value, Operand::U16, Operand::U8);
    if (!operands) {
        return 0;
    }
    const auto [slot, entry, a, b] = *operands;
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, kWordBank, FACILITY_HEAP);
    // The loader is tested before it is asked for its count, and an entry equal to the count is
    // already out of range; the slot is then not written.
    String *word = loader != nullptr && entry < MessageLoader_GetCount(loader) ? MessageLoader_GetNewString(loader, entry)
                                                                              : nullptr;
    if (word != nullptr) {
        StringTemplate_SetStringWithAttributes(t->engine->stringTemplate, slot, word, a, b, 2);
        String_Free(word);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return 0;
}

s32 BufferBank624Word(Thread *t)
{
    if (const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::Value)) {
        const auto [slot, value] = *operands;
        StringTemplate_SetFromBank624(t->engine->stringTemplate, slot, value);
    }
    return 0;
}

s32 BufferRivalName(Thread *t)
{
    const auto slot = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityAppArgs *args = Args(t);
    if (slot && args != nullptr && args->save != nullptr) {
        StringTemplate_SetRivalName(t->engine->stringTemplate, *slot, args->save);
    }
    return 0;
}

s32 PlayEffect(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        Sound_PlayEffect(*id);
    }
    return 0;
}

s32 StopEffect(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        Sound_StopEffect(*id, 0);
    }
    return 0;
}

// Here waitVars[0] is the effect id itself. With nothing playing the first poll ends the wait, so
// waiting for an effect already over does not hold the thread.
s32 EffectDone(Thread *t)
{
    return Sound_CountPlayingOnPlayerOf(t->waitVars[0]) == 0 ? 1 : 0;
}

s32 WaitEffect(Thread *t)
{
    t->waitVars[0] = FacilityScriptThread_ReadValue(t);
    return FacilityScriptThread_SetWait(t, EffectDone);
}

s32 PlayFanfare(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::U16)) {
        Sound_PlayFanfare(*id);
    }
    return 0;
}

s32 FanfareDone(Thread *)
{
    return Sound_IsFanfarePlaying() == 0 ? 1 : 0;
}

s32 WaitFanfare(Thread *t)
{
    return FacilityScriptThread_SetWait(t, FanfareDone);
}

s32 PlayMusic(Thread *t)
{
    if (const auto id = FacilityScriptThread_ReadOperands(t, Operand::U16)) {
        Sound_PlayBgm(*id);
    }
    return 0;
}

// The word is read only to move past it; whatever music is current gets stopped.
s32 StopMusic(Thread *t)
{
    FacilityScriptThread_ReadU16(t);
    Sound_StopSequence(Sound_GetCurrentBgm(), 0);
    return 0;
}

s32 SetAlignRight(Thread *t)
{
    FacilityMenu_SetAlignRight(t->engine->menu, FacilityScriptThread_ReadU8(t));
    return 1;
}

s32 SetAlignBottom(Thread *t)
{
    FacilityMenu_SetAlignBottom(t->engine->menu, FacilityScriptThread_ReadU8(t));
    return 1;
}

} // namespace

// Entries pair a command number with its handler, with gaps such as 33 to 39, so the position in
// the table says nothing. The last entry is told apart by its null handler, not by its number, as
// 0 is also Nop's. ShowMenu serves 25 and 29, Nop 0 and 39.
const FacilityCommandEntry FacilityScript_CoreCommands[] = {
    { 0, Nop }, { 1, End }, { 2, Exit }, { 3, ChangeRoom }, { 4, RestartInRoom }, { 5, WaitFrames }, { 6, SetVar },
    { 7, CopyVar }, { 8, AddVar }, { 9, SubVar }, { 10, Jump }, { 11, JumpIf }, { 12, Call }, { 13, Return },
    { 14, CallIf }, { 15, PrintAtOnce }, { 16, PrintMessage }, { 17, PrintSkippable }, { 18, CloseMessage },
    { 19, StartWipe }, { 20, WaitWipe }, { 21, NewChoiceMenu }, { 22, NewChoiceMenuScriptBank }, { 23, AddChoice },
    { 24, AddChoiceWithHelp }, { 25, ShowMenu }, { 26, NewListMenu }, { 27, NewListMenuScriptBank },
    { 28, AddListItem }, { 29, ShowMenu }, { 30, CancelList }, { 31, YesNo }, { 32, CompareValue },
    { 33, CompareVars }, { 39, Nop }, { 56, RandomCmd }, { 58, WaitButton }, { 59, WaitFramesOrButton },
    { 60, YieldFrame }, { 61, SetSavedVar }, { 62, GetSavedVar }, { 85, PlayEffect }, { 86, StopEffect },
    { 87, WaitEffect }, { 88, PlayFanfare }, { 89, WaitFanfare }, { 90, PlayMusic }, { 91, StopMusic },
    { 119, ShowWaitIcon }, { 120, HideWaitIcon }, { 121, BufferItemName }, { 122, BufferNumber },
    { 123, BufferPlayerName }, { 124, BufferPartnerName }, { 125, BufferMoveName }, { 126, BufferBank412Word },
    { 127, BufferBank624Word }, { 128, BufferRivalName }, { 150, SkipWord }, { 202, SetAlignRight },
    { 203, SetAlignBottom }, { 0, nullptr },
};
