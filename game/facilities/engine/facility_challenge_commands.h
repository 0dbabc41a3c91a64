#pragma once
// What the facilities' own command sets share: the host of a thread, a store
// that skips a missing variable, the live challenge of one facility (another
// facility's state is none of its commands'), steps run on it, making room
// for a new one and freeing it, the soft-reset hook tests replace, and the
// link commands of a challenge whose messages come in pairs (send, wait
// until both arrived). Templates over the challenge type and its live
// check; each facility instantiates them in its commands file.
#include "game/facilities/engine/facility_script.h"
#include "game/system/frame/main_loop.h"

inline FacilitySystem *FacilityCommand_Host(FacilityScriptThread *t)
{
    return t->engine->host;
}

inline void FacilityCommand_Store(u16 *var, u16 value)
{
    if (var != nullptr) {
        *var = value;
    }
}

template <typename Challenge, bool (*IsLive)(const void *)>
Challenge *FacilityCommand_State(FacilityScriptThread *t)
{
    void *state = FacilitySystem_GetFacilityState(FacilityCommand_Host(t));
    return IsLive(state) ? static_cast<Challenge *>(state) : nullptr;
}

// For commands that need the challenge: its absence is a script fault, logged.
template <typename Challenge, bool (*IsLive)(const void *), char Facility>
Challenge *FacilityCommand_Challenge(FacilityScriptThread *t)
{
    Challenge *challenge = FacilityCommand_State<Challenge, IsLive>(t);
    if (challenge == nullptr) {
        Facility_Log("facility %c command without a challenge", Facility);
    }
    return challenge;
}

// A step of the facility's rules run on its challenge; nothing without one.
template <auto Challenge, auto Step> s32 FacilityCommand_OnChallenge(FacilityScriptThread *t)
{
    auto *challenge = Challenge(t);
    if (challenge != nullptr) {
        Step(challenge);
    }
    return 0;
}

// The operand variable given whether the last battle was won.
template <auto Challenge> s32 FacilityCommand_GetBattleWon(FacilityScriptThread *t)
{
    const auto var = FacilityScriptThread_ReadOperands(t, FacilityOperand::Var);
    auto *challenge = var ? Challenge(t) : nullptr;
    if (challenge != nullptr) {
        FacilityCommand_Store(*var, static_cast<u16>(challenge->lastWon));
    }
    return 0;
}

// Room for a new challenge of this facility: refused (logged) while another
// facility's state lives; an earlier challenge of its own goes first, as
// only one lives.
template <auto State, auto Free, char Facility> bool FacilityCommand_MakeRoom(FacilityScriptThread *t)
{
    FacilitySystem *host = FacilityCommand_Host(t);
    if (FacilitySystem_GetFacilityState(host) != nullptr && State(t) == nullptr) {
        Facility_Log("another facility's challenge holds the state: no facility %c challenge made", Facility);
        return false;
    }
    Free(State(t));
    FacilitySystem_SetFacilityState(host, nullptr);
    return true;
}

// The challenge freed and the state cleared, so no later command reaches
// the freed record; nothing without one.
template <auto State, auto Free> s32 FacilityCommand_FreeChallenge(FacilityScriptThread *t)
{
    auto *challenge = State(t);
    if (challenge != nullptr) {
        Free(challenge);
        FacilitySystem_SetFacilityState(FacilityCommand_Host(t), nullptr);
    }
    return 0;
}

// The restart a command may ask for; tests set a hook in place of the real one.
struct FacilitySoftReset {
    void (*hook)(u32 parameter) = nullptr;

    void Run(u32 parameter) const
    {
        (hook != nullptr ? hook : Main_SoftReset)(parameter);
    }
};

// Operands kind, argument, result variable. The result is what Send returns
// (0 without a challenge); the thread goes on either way.
template <auto Challenge, auto Send> s32 FacilityCommand_SendLinkData(FacilityScriptThread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(
        t, FacilityOperand::Value, FacilityOperand::Value, FacilityOperand::Var);
    if (!operands) {
        return 0;
    }
    const auto [kind, argument, var] = *operands;
    auto *challenge = Challenge(t);
    FacilityCommand_Store(var, challenge != nullptr ? static_cast<u16>(Send(challenge, kind, argument)) : 0);
    return 1;
}

// Both sides' messages counted: the count starts again for the next pair. A
// challenge freed meanwhile ends the wait.
template <auto State> s32 FacilityCommand_LinkPairArrived(FacilityScriptThread *t)
{
    auto *challenge = State(t);
    if (challenge == nullptr) {
        return 1;
    }
    if (challenge->receiveCount >= 2) {
        challenge->receiveCount = 0;
        return 1;
    }
    return 0;
}

// One word operand; facilities whose scripts read it back keep it in the
// first wait variable.
template <auto State, bool KeepWord> s32 FacilityCommand_WaitLinkPair(FacilityScriptThread *t)
{
    const auto word = FacilityScriptThread_ReadOperands(t, FacilityOperand::U16);
    if (!word || State(t) == nullptr) {
        return 0;
    }
    if constexpr (KeepWord) {
        t->waitVars[0] = *word;
    }
    return FacilityScriptThread_SetWait(t, FacilityCommand_LinkPairArrived<State>);
}
