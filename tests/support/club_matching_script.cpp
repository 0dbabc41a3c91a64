/*
 * Registers a process template of its own in place of the club matching screen and answers from a
 * script. Each start writes the answer into the request at once; the main step then decides, frame
 * by frame, when the screen ends. All state sits in sScript, and setting a script resets the run
 * count and the hold, so a hold has to be set after the script it belongs to.
 */
#include "support/club_matching_script.h"

#include "game/online/online_club_apps.h"

namespace {

constexpr u32 kLeave = 8;

struct Script {
    std::vector<u32> choices;
    u32 value = 0;
    u32 runs = 0;
    u32 lastKind = 0;
    test::ClubMatchingHoldFn hold = nullptr;
    const ProcessTemplate *replaced = nullptr;
    bool set = false;
};
Script sScript;

s32 ScriptInit(Process *process, u32 *)
{
    auto *request = static_cast<OnlineClubRequest *>(Process_GetArgs(process));
    sScript.runs++;
    if (request != nullptr) {
        // The same field brings the kind in and takes the choice out, so the kind is saved before
        // it is overwritten.
        sScript.lastKind = request->choice;
        if (sScript.choices.empty()) {
            request->choice = kLeave;
        } else {
            request->choice = sScript.choices.front();
            sScript.choices.erase(sScript.choices.begin());
        }
        request->value = sScript.value;
    }
    return 1;
}

s32 ScriptMain(Process *, u32 *)
{
    return sScript.hold == nullptr || sScript.hold(sScript.runs) ? 1 : 0;
}

s32 ScriptExit(Process *, u32 *)
{
    return 1;
}

const ProcessTemplate kScriptedMatching = { ScriptInit, ScriptMain, ScriptExit, -1 };

} // namespace

namespace test {

void ClubMatchingScript_Set(std::vector<u32> choices, u32 value)
{
    // Only the first Set saves the registered application; a second one without a Clear would save
    // the script itself as the one to restore.
    if (!sScript.set) {
        sScript.replaced = OnlineClubMatching_GetApplication();
    }
    sScript.choices = std::move(choices);
    sScript.value = value;
    sScript.runs = 0;
    sScript.hold = nullptr;
    sScript.set = true;
    OnlineClubMatching_RegisterApplication(&kScriptedMatching);
}

void ClubMatchingScript_SetHold(ClubMatchingHoldFn hold)
{
    sScript.hold = hold;
}

void ClubMatchingScript_Clear()
{
    if (sScript.set) {
        OnlineClubMatching_RegisterApplication(sScript.replaced);
    }
    sScript = {};
}

void ClubMatchingScript_KeepInPlace()
{
    if (sScript.set && OnlineClubMatching_GetApplication() != &kScriptedMatching) {
        sScript.replaced = OnlineClubMatching_GetApplication();
        OnlineClubMatching_RegisterApplication(&kScriptedMatching);
    }
}

u32 ClubMatchingScript_GetRuns()
{
    return sScript.runs;
}

u32 ClubMatchingScript_GetLastKind()
{
    return sScript.lastKind;
}

} // namespace test
