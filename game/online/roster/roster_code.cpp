// Registering a friend by name and friend code: the add screen, which runs
// the naming screen and the code keypad as its own children with the
// roster's graphics freed, and the checks of an entered code.
#include "game/online/roster/roster_internal.h"

#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "game/data/link/friend_roster.h"
#include "game/link/comm_helpers.h"
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/system/records/game_options.h"
#include "game/system/text/string.h"

namespace {

constexpr u32 kHeap = FRIEND_ROSTER_HEAP_ID;
// With at most 7 characters typed, the 8 saved cells keep at least one 0xFFFF behind the name.
constexpr u32 kNameLength = 7;
constexpr u32 kCodeDigits = 12;
// The groups must add up to kCodeDigits, and they match the three groups of
// RosterDisplay_SetCodeSlots.
constexpr u32 kCodeGroups[CODE_INPUT_MAX_GROUPS] = { 4, 4, 4, 0 };
// Codes 288 and below are no letters: a name starting with one opens the
// naming screen empty.
constexpr u16 kFirstLetterCode = 289;

// The values index kAddSteps. States 0 to 3 add a friend and 4 to 6 rename one; the state the
// screen is entered with picks the path.
enum AddState : u8 {
    kStartAdd = 0,
    kRunNaming = 1,
    kRunKeypad = 2,
    kEndAdd = 3,
    kStartRename = 4,
    kRunRenaming = 5,
    kEndRename = 6,
};

Options *OptionsOf(const FriendRosterContext *context)
{
    return context->save != nullptr ? SaveData_GetOptions(context->save) : nullptr;
}

// The prefilled name is good for one use: the request is cleared here even when the arguments
// could not be made. 0xFFFF is the terminator, so a name starting with it is empty.
void MakeNamingArgs(RosterAdd *add, FriendRosterContext *context)
{
    add->naming = NamingScreen_NewArgs(kHeap, NAMING_KIND_FRIEND, 0, kNameLength, OptionsOf(context));
    if (add->naming != nullptr && context->prefill == 1 && context->prefillName != nullptr
        && context->prefillName[0] >= kFirstLetterCode && context->prefillName[0] != 0xFFFF) {
        String_CopyCharsN(add->naming->name, context->prefillName, FRIEND_NAME_LENGTH);
    }
    context->prefill = 0;
}

bool StartChild(RosterAdd *add, const ProcessTemplate *app, void *args)
{
    add->child = args != nullptr ? Process_Create(app, args, kHeap) : nullptr;
    return add->child != nullptr;
}

// True once the child has ended (or could not start).
bool RunChild(RosterAdd *add)
{
    return add->child == nullptr || Process_StepChild(&add->child) != 0;
}

bool GaveName(const RosterAdd *add)
{
    return add->naming != nullptr && add->naming->result == NAMING_RESULT_NEW_NAME;
}

void FreeArgs(RosterAdd *add)
{
    if (add->naming != nullptr) {
        NamingScreen_FreeArgs(add->naming);
        add->naming = nullptr;
    }
    if (add->code != nullptr) {
        CodeInput_FreeArgs(add->code);
        add->code = nullptr;
    }
}

// Prepares both children's arguments, frees the graphics, then starts the naming screen. The menu
// is set as the next screen in advance, so a child that can't start still leads through kEndAdd,
// which rebuilds the graphics.
s32 StartAdd(FriendRosterWork *work)
{
    RosterAdd *add = &work->add;
    FriendRosterContext *context = &work->context;
    context->prefill = 0;
    MakeNamingArgs(add, context);
    add->code = CodeInput_NewArgs(kHeap, kCodeDigits, kCodeGroups, OptionsOf(context), 0, 0);
    FriendRosterApp_FreeGraphics(work);
    context->state = StartChild(add, &NamingScreenApp, add->naming) ? kRunNaming : kEndAdd;
    context->nextScreen = ROSTER_SCREEN_MENU;
    context->nextState = 0;
    return 0;
}

s32 RunNaming(FriendRosterWork *work)
{
    RosterAdd *add = &work->add;
    FriendRosterContext *context = &work->context;
    if (!RunChild(add)) {
        return 0;
    }
    // The test runs from left to right, so the keypad starts only when a new name was given.
    // Leaving the naming screen without one goes back to the menu in state 0.
    if (!GaveName(add) || !StartChild(add, &CodeInputApp, add->code)) {
        context->nextScreen = ROSTER_SCREEN_MENU;
        context->nextState = 0;
        context->state = kEndAdd;
        return 0;
    }
    context->state = kRunKeypad;
    return 0;
}

s32 RunKeypad(FriendRosterWork *work)
{
    RosterAdd *add = &work->add;
    FriendRosterContext *context = &work->context;
    if (!RunChild(add)) {
        return 0;
    }
    // Both argument blocks exist here: GaveName and StartChild tested them in the state before.
    // The results must be copied out now, because kEndAdd frees the arguments.
    String_Copy(context->enteredName, add->naming->name);
    String_Copy(context->enteredCode, add->code->result);
    context->nextScreen = ROSTER_SCREEN_MENU;
    context->nextState = 6;
    context->state = kEndAdd;
    return 0;
}

// Ends both paths. The graphics have to be back before this returns 1, as the next screen draws on
// them.
s32 EndChildren(FriendRosterWork *work)
{
    FreeArgs(&work->add);
    FriendRosterApp_RebuildGraphics(work);
    return 1;
}

// Unlike StartAdd this keeps the prefill request, so the naming screen can open with the name left
// in prefillName. The list is re-entered in state 13, or in 12 once a new name was given.
s32 StartRename(FriendRosterWork *work)
{
    RosterAdd *add = &work->add;
    FriendRosterContext *context = &work->context;
    MakeNamingArgs(add, context);
    FriendRosterApp_FreeGraphics(work);
    context->nextScreen = ROSTER_SCREEN_LIST;
    context->nextState = 13;
    context->state = StartChild(add, &NamingScreenApp, add->naming) ? kRunRenaming : kEndRename;
    return 0;
}

s32 RunRenaming(FriendRosterWork *work)
{
    RosterAdd *add = &work->add;
    FriendRosterContext *context = &work->context;
    if (!RunChild(add)) {
        return 0;
    }
    context->nextScreen = ROSTER_SCREEN_LIST;
    context->nextState = 13;
    if (GaveName(add)) {
        context->nextState = 12;
        String_Copy(context->enteredName, add->naming->name);
    }
    context->state = kEndRename;
    return 0;
}

using AddStep = s32 (*)(FriendRosterWork *work);
constexpr AddStep kAddSteps[] = { StartAdd, RunNaming, RunKeypad, EndChildren, StartRename, RunRenaming,
    EndChildren };

} // namespace

s32 RosterAdd_Main(FriendRosterWork *work)
{
    const u8 state = work->context.state;
    if (state >= sizeof kAddSteps / sizeof kAddSteps[0]) {
        work->context.nextScreen = ROSTER_SCREEN_MENU;
        work->context.nextState = 0;
        return 1;
    }
    return kAddSteps[state](work);
}

// The child goes first because it may still be using the arguments. Each pointer is nulled, so
// calling this with nothing running has no effect.
void RosterAdd_Free(RosterAdd *add)
{
    if (add->child != nullptr) {
        Process_End(add->child);
        Process_Free(add->child);
        add->child = nullptr;
    }
    FreeArgs(add);
}

u64 FriendRoster_GetOwnCode(SaveData *save)
{
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    return roster != nullptr ? HLX_GetOwnFriendKey(FriendRoster_GetUserData(roster)) : 0;
}

// Stores a typed friend in the first free slot. A full roster is reported before the code is
// looked at, and nothing is written until the checks have passed.
u32 FriendRoster_RegisterByCode(SaveData *save, const String *code, const String *name)
{
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    if (roster == nullptr || code == nullptr || name == nullptr) {
        return FRIEND_REGISTER_INVALID_CODE;
    }
    u32 slot = 0;
    while (slot < FRIEND_ROSTER_SIZE && FriendRoster_IsFriendValid(roster, slot)) {
        slot++;
    }
    if (slot == FRIEND_ROSTER_SIZE) {
        return FRIEND_REGISTER_FULL;
    }
    int parsed = 0;
    // The low 32 bits are tested below as a signed number, so a low half of 0 or of 0x80000000 and
    // above is refused.
    const u64 value = String_ParseInt(code, &parsed);
    // A profile id of 0 names no one, whatever its check bits say.
    if (parsed == 0 || value == FriendRoster_GetOwnCode(save) || static_cast<s32>(static_cast<u32>(value)) <= 0
        || HLX_IsValidFriendKey(FriendRoster_GetUserData(roster), value) == 0) {
        return FRIEND_REGISTER_INVALID_CODE;
    }
    if (Comm_FindFriendByCode(save, value)) {
        return FRIEND_REGISTER_KNOWN;
    }
    HLX_CreateFriendKeyEntry(FriendRoster_GetFriendKey(roster, slot)->bytes, value);
    // The name is padded to its full 8 cells: ABC fills cells 0 to 2, and 0xFFFF fills 3 to 7.
    u16 chars[FRIEND_NAME_LENGTH];
    const u16 *entered = String_GetChars(name);
    const u32 length = String_GetLength(name);
    for (u32 i = 0; i < FRIEND_NAME_LENGTH; i++) {
        chars[i] = entered != nullptr && i < length ? entered[i] : u16 { 0xFFFF };
    }
    FriendRoster_SetFriendName(roster, slot, chars);
    // Marks a friend who is registered but not yet met; RosterDetail_FindNextMetFriend passes over
    // this value.
    FriendRoster_SetFriendValue(roster, slot, FRIEND_VALUE_GENDER, FRIEND_GENDER_UNKNOWN);
    return FRIEND_REGISTER_DONE;
}
