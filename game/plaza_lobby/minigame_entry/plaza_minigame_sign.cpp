// The signs beside the entrances: the minigame's recruit window without
// joining, until A or a direction other than Up.
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"

namespace {

// The bit 0x40 is left out on purpose of this mask, so Up alone leaves the window open.
constexpr u32 kCloseKeys = 0x1 | 0x10 | 0x20 | 0x80;
constexpr u32 kOwnRoutineWalk = 1;
// Bank 673's sign text of minigames 0-2.
const u8 kSignEntries[PLAZA_MINIGAMES] = { 42, 41, 43 };

// Shared by every way out. Without a work block neither window nor text was opened, so only the
// walk routine is restored. The window is closed before its record is freed, since the record
// lives in that block.
s32 End(PlazaRoutineRun *run)
{
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    if (run->work != nullptr) {
        PlazaRecruitWindow_Close(static_cast<PlazaRecruitWindow *>(run->work), run->room);
        calls->closeMessage(run->room);
        run->freeWork(run);
        run->work = nullptr;
    }
    calls->setOwnRoutine(run->room, kOwnRoutineWalk);
    return 1;
}

} // namespace

s32 PlazaMinigameSign_Run(PlazaRoutineRun *run)
{
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    if (run->state == 0) {
        const u32 g = PlazaMinigameEntry_GetSignMinigame(run->attribute);
        if (g == PLAZA_MINIGAME_NONE) {
            return End(run);
        }
        auto *window = static_cast<PlazaRecruitWindow *>(run->allocWork(run, PLAZA_MINIGAME_SIGN_WORK_SIZE));
        run->work = window;
        if (window == nullptr) {
            return End(run);
        }
        calls->printSign(run->room, kSignEntries[g], static_cast<s32>(g));
        // No time row and no frames: the sign gets the shorter window. The full redraw that
        // follows draws every other part once.
        PlazaRecruitWindow_Open(window, run->room, g, 0, 0);
        PlazaRecruitWindow_Redraw(window, run->room, 1);
        run->state = 1;
        return 0;
    }
    auto *window = static_cast<PlazaRecruitWindow *>(run->work);
    // Keys are first looked at on the step after opening, so a press from the opening frame does
    // not close the window.
    if (window == nullptr || (calls->keysPressed() & kCloseKeys) != 0) {
        return End(run);
    }
    // Not a full redraw: it polls the recruit each frame and draws only what changed, so the sign
    // follows players joining or the recruit closing.
    PlazaRecruitWindow_Redraw(window, run->room, 0);
    return 0;
}
