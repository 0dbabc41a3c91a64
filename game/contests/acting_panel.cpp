// The acting round's lower screen: the title, an empty waiting screen, the
// move screen with the player's four moves and the judge screen with the
// three judges and a back button. The player touches a button or moves a
// four-corner cursor with the keys; a chosen button flashes and sinks for
// a moment before the screen is cleared.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/creature.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kPressPriority = 1300;
constexpr u32 kFlashPriority = 1320;
constexpr u32 kCursorSound = 1500;
constexpr u8 kNone = 255;
constexpr u8 kNoMap = 255;
constexpr u32 kMaxHearts = 6;

enum CursorResult : u32 {
    STEP_NONE = 0,
    STEP_A = 1,
    STEP_B = 2,
    STEP_RIGHT = 16,
    STEP_LEFT = 32,
    STEP_UP = 64,
    STEP_DOWN = 128,
};

struct Button {
    TouchShape rect;
    s32 value;
    u8 flashRow;
};

// Each table ends at a top of 255.
constexpr TouchShape kMoveRects[] = {
    { { 8, 96, 8, 120 } },
    { { 8, 96, 136, 248 } },
    { { 104, 192, 8, 120 } },
    { { 104, 192, 136, 248 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};
constexpr TouchShape kJudgeRects[] = {
    { { 8, 128, 0, 80 } },
    { { 8, 128, 88, 168 } },
    { { 8, 128, 176, 255 } },
    { { 136, 192, 0, 255 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};
constexpr u8 kMoveFlashRows[4] = { 4, 5, 6, 7 };
constexpr u8 kJudgeFlashRows[4] = { 0, 1, 2, 3 };

constexpr u8 kMoveGrid[2][2] = { { 0, 1 }, { 2, 3 } };
constexpr u8 kJudgeGrid[2][3] = { { 0, 1, 2 }, { 3, 3, 3 } };

struct ScreenRow {
    u8 characters; // archive 45 member
    u8 palette;
    u8 maps[4]; // tilemap index of sub layers 4-7
    u8 buttons;
};
constexpr ScreenRow kScreens[4] = {
    { 9, 0, { 1, kNoMap, 0, kNoMap }, 0 },
    { 11, 1, { kNoMap, kNoMap, 4, kNoMap }, 0 },
    { 11, 1, { 2, kNoMap, 4, kNoMap }, 4 },
    { 11, 1, { 3, kNoMap, 4, kNoMap }, 4 },
};

u32 Columns(u32 screen)
{
    return screen == PANEL_SCREEN_MOVES ? 2 : 3;
}

u8 CellValue(u32 screen, u32 column, u32 row)
{
    return screen == PANEL_SCREEN_MOVES ? kMoveGrid[row & 1][column & 1] : kJudgeGrid[row & 1][column % 3];
}

const TouchShape *Rects(u32 screen)
{
    return screen == PANEL_SCREEN_MOVES ? kMoveRects : kJudgeRects;
}

u8 *RememberedCell(ContestPanel *panel)
{
    return panel->screen == PANEL_SCREEN_MOVES ? panel->moveCell : panel->judgeCell;
}

void ClearScreen(ContestPanel *panel)
{
    panel->headMark = 0;
    std::memset(panel->hearts, 0, sizeof panel->hearts);
    std::memset(panel->icons, 0, sizeof panel->icons);
    panel->labels = 0;
    panel->pressOffset = 0;
}

void DrawCursor(ContestPanel *panel)
{
    const TouchShape &r = Rects(panel->screen)[CellValue(panel->screen, panel->cursorColumn, panel->cursorRow)];
    panel->cursorRect[0] = static_cast<u8>(r.rect.top + 8);
    panel->cursorRect[1] = static_cast<u8>(r.rect.bottom - 8);
    panel->cursorRect[2] = static_cast<u8>(r.rect.left + 8);
    panel->cursorRect[3] = static_cast<u8>(r.rect.right - 8);
    panel->cursorShown = 1;
}

void PlayCursorSound(ContestPanel *panel)
{
    panel->sounds++;
    ContestActingEffects_PlaySound(panel->data, kCursorSound);
}

// One grid step: the first new press of up, down, left, right, A, B.
u32 StepCursor(ContestPanel *panel, u32 columns, u32 rows)
{
    const u32 keys = Input_NewKeys();
    const u32 screen = panel->screen;
    const s32 oldColumn = panel->cursorColumn;
    const s32 oldRow = panel->cursorRow;
    s32 column = oldColumn;
    s32 row = oldRow;
    u32 result = STEP_NONE;
    if ((keys & INPUT_KEY_UP) != 0) {
        result = STEP_UP;
        row = row > 0 ? row - 1 : row;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        result = STEP_DOWN;
        row = row + 1 < static_cast<s32>(rows) ? row + 1 : row;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        result = STEP_LEFT;
        column = column > 0 ? column - 1 : column;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        result = STEP_RIGHT;
        column = column + 1 < static_cast<s32>(columns) ? column + 1 : column;
    } else if ((keys & INPUT_KEY_A) != 0) {
        return STEP_A;
    } else if ((keys & INPUT_KEY_B) != 0) {
        return STEP_B;
    } else {
        return STEP_NONE;
    }
    if (CellValue(screen, static_cast<u32>(column), static_cast<u32>(row))
        == CellValue(screen, static_cast<u32>(oldColumn), static_cast<u32>(oldRow))) {
        column = oldColumn;
        row = oldRow;
    }
    if (column == oldColumn && row == oldRow) {
        return STEP_NONE;
    }
    panel->cursorColumn = static_cast<u8>(column);
    panel->cursorRow = static_cast<u8>(row);
    PlayCursorSound(panel);
    return result;
}

// Mode 1 places the cursor at the remembered cell; mode 0 moves it.
s32 CursorHook(ContestPanel *panel, u32 mode)
{
    const u32 screen = panel->screen;
    if (mode == 1) {
        u8 *cell = RememberedCell(panel);
        panel->cursorColumn = cell[0];
        panel->cursorRow = cell[1];
        if (screen == PANEL_SCREEN_MOVES && panel->moves[CellValue(screen, cell[0], cell[1])] == 0) {
            panel->cursorColumn = 0;
            panel->cursorRow = 0;
        }
        DrawCursor(panel);
        return -1;
    }
    const u32 step = StepCursor(panel, Columns(screen), 2);
    if (step >= STEP_RIGHT) {
        DrawCursor(panel);
        return -1;
    }
    if (step == STEP_A) {
        return CellValue(screen, panel->cursorColumn, panel->cursorRow);
    }
    if (step == STEP_B) {
        return screen == PANEL_SCREEN_JUDGES ? PANEL_BACK : -1;
    }
    return -1;
}

s32 PollKeys(ContestPanel *panel)
{
    if (panel->keyMode == 0) {
        const u32 keys = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X | INPUT_KEY_Y | INPUT_KEY_UP | INPUT_KEY_DOWN
            | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
        if (panel->keysFlag == 0 && (Input_NewKeys() & keys) == 0) {
            return -1;
        }
        if (panel->keysFlag == 0) {
            PlayCursorSound(panel);
        }
        panel->keyMode = 1;
        panel->keysFlag = 0;
        CursorHook(panel, 1);
        return -1;
    }
    return CursorHook(panel, 0);
}

void PressTask(SysTask *task, void *context)
{
    auto *panel = static_cast<ContestPanel *>(context);
    panel->pressFrame++;
    if (panel->pressFrame == 1) {
        panel->pressOffset = -2;
    } else if (panel->pressFrame == 2) {
        panel->pressOffset = -1;
    } else {
        ClearScreen(panel);
        panel->pressTask = nullptr;
        SysTask_Remove(task);
    }
}

void FlashTask(SysTask *task, void *context)
{
    auto *panel = static_cast<ContestPanel *>(context);
    static constexpr u8 kLevels[3] = { 10, 5, 0 };
    panel->flashLevel = kLevels[panel->flashFrame < 3 ? panel->flashFrame : 2];
    if (++panel->flashFrame >= 3) {
        panel->flashTask = nullptr;
        SysTask_Remove(task);
    }
}

void StartPress(ContestPanel *panel, u32 value, u8 flashRow)
{
    if (panel->pressTask != nullptr || panel->flashTask != nullptr) {
        Debug_AssertFailed();
        return;
    }
    panel->pressValue = static_cast<u8>(value);
    panel->pressFrame = 0;
    panel->flashRow = flashRow;
    panel->flashFrame = 0;
    panel->pressTask = SysTask_Create(PressTask, panel, kPressPriority);
    panel->flashTask = SysTask_Create(FlashTask, panel, kFlashPriority);
}

s32 ConfirmMove(ContestPanel *panel, s32 value, u8 flashRow)
{
    const u32 v = static_cast<u32>(value);
    if (v > 3 || panel->moves[v] == 0 || v == panel->blocked) {
        return -1;
    }
    StartPress(panel, v, flashRow);
    return value;
}

s32 ConfirmJudge(ContestPanel *panel, s32 value, u8 flashRow)
{
    if (static_cast<u32>(value) > 3) {
        return value;
    }
    StartPress(panel, static_cast<u32>(value), flashRow);
    return value;
}

void EnterMoveScreen(ContestPanel *panel)
{
    ContestActingRoundData *data = panel->data;
    const u32 own = data->manager->ownId & 3;
    panel->blocked = kNone;
    u32 selectable = 0;
    for (u32 m = 0; m < 4; m++) {
        selectable += panel->moves[m] != 0 && ContestActingRound_IsMoveSelectable(&data->turnState, own, panel->moves[m])
            ? 1
            : 0;
    }
    for (u32 m = 0; m < 4; m++) {
        panel->greyed[m] = panel->moves[m] == 0 ? 1 : 0;
        if (panel->moves[m] == 0) {
            continue;
        }
        panel->labels = static_cast<u8>(panel->labels + 3);
        // A creature with no other choice may repeat its last move.
        if (selectable != 0 && !ContestActingRound_IsMoveSelectable(&data->turnState, own, panel->moves[m])
            && panel->blocked == kNone) {
            panel->blocked = static_cast<u8>(m);
            panel->greyed[m] = 1;
        }
        panel->icons[m] = 1;
        const u32 hearts = ContestEffect_GetAppeal(panel->effects[m]) / 10;
        panel->hearts[m] = static_cast<u8>(hearts > kMaxHearts ? kMaxHearts : hearts);
    }
}

void EnterJudgeScreen(ContestPanel *panel)
{
    panel->labels = CONTEST_JUDGES + 1;
    panel->headMark = 1;
}

void EnterTitleScreen(ContestPanel *panel)
{
    panel->labels = 2;
}

} // namespace

ContestPanel *ContestPanel_Create(ContestActingRoundData *data)
{
    auto *panel = static_cast<ContestPanel *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, sizeof(ContestPanel)));
    if (panel == nullptr) {
        return nullptr;
    }
    std::memset(panel, 0, sizeof *panel);
    panel->data = data;
    panel->screen = PANEL_SCREEN_NONE;
    panel->blocked = kNone;
    std::memset(panel->layerMaps, kNoMap, sizeof panel->layerMaps);
    return panel;
}

void ContestPanel_PrepareTexts(ContestPanel *panel, const u16 moves[4])
{
    for (u32 m = 0; m < 4; m++) {
        panel->moves[m] = moves[m];
        panel->effects[m] = moves[m] != 0 ? static_cast<u8>(ContestActing_GetMoveEffect(moves[m])) : 0;
        panel->categories[m] = moves[m] != 0 ? static_cast<u8>(ContestActing_GetMoveCategory(moves[m])) : 0;
    }
}

void ContestPanel_ShowScreen(ContestPanel *panel, u32 screen, u32 force, u32 callerValue)
{
    if (panel == nullptr || screen > PANEL_SCREEN_JUDGES) {
        Debug_AssertFailed();
        return;
    }
    panel->callerValue = callerValue;
    const u8 previousCharacters = panel->characters;
    if (panel->screen == PANEL_SCREEN_NONE) {
        force = 1;
    }
    const ScreenRow &row = kScreens[screen];
    for (u32 layer = 0; layer < 4; layer++) {
        if (row.maps[layer] == kNoMap) {
            continue;
        }
        if (force == 1 || panel->layerMaps[layer] != row.maps[layer]) {
            panel->mapLoads++;
        }
        panel->layerMaps[layer] = row.maps[layer];
    }
    for (u32 layer = 0; layer < 4; layer++) {
        if (row.maps[layer] == kNoMap) {
            panel->layerMaps[layer] = kNoMap;
        }
    }
    panel->screen = static_cast<u8>(screen);
    ClearScreen(panel);
    switch (screen) {
    case PANEL_SCREEN_TITLE:
        EnterTitleScreen(panel);
        break;
    case PANEL_SCREEN_MOVES:
        EnterMoveScreen(panel);
        break;
    case PANEL_SCREEN_JUDGES:
        EnterJudgeScreen(panel);
        break;
    default:
        break;
    }
    if (force == 1 || previousCharacters != row.characters) {
        panel->characterLoads++;
        panel->characters = row.characters;
    }
}

s32 ContestPanel_Poll(ContestPanel *panel)
{
    if (panel == nullptr || panel->screen == PANEL_SCREEN_NONE) {
        Debug_AssertFailed();
        return -1;
    }
    if (kScreens[panel->screen].buttons == 0) {
        return -1;
    }
    const u32 screen = panel->screen;
    const TouchShape *rects = Rects(screen);
    bool keys = false;
    s32 i = Touch_GetPressedRect(rects);
    if (i < 0) {
        i = PollKeys(panel);
        keys = true;
    }
    s32 value = -1;
    u8 flashRow = kNone;
    if (i >= 0 && i < 4) {
        value = i;
        flashRow = screen == PANEL_SCREEN_MOVES ? kMoveFlashRows[i] : kJudgeFlashRows[i];
    }
    value = screen == PANEL_SCREEN_MOVES ? ConfirmMove(panel, value, flashRow) : ConfirmJudge(panel, value, flashRow);
    if (value != -1) {
        u8 *cell = RememberedCell(panel);
        if (keys) {
            cell[0] = panel->cursorColumn;
            cell[1] = panel->cursorRow;
        } else {
            for (u32 r = 0; r < 2; r++) {
                for (u32 c = Columns(screen); c-- > 0;) {
                    if (CellValue(screen, c, r) == static_cast<u32>(i)) {
                        cell[0] = static_cast<u8>(c);
                        cell[1] = static_cast<u8>(r);
                    }
                }
            }
        }
        panel->keyMode = 0;
        panel->cursorRow = 0;
        panel->cursorColumn = 0;
        panel->cursorShown = 0;
        panel->keysFlag = keys ? 1 : 0;
        panel->keyChoices = static_cast<u16>(panel->keyChoices + (keys ? 1 : 0));
    }
    return value;
}

bool ContestPanel_IsIdle(const ContestPanel *panel)
{
    return panel == nullptr || (panel->pressTask == nullptr && panel->flashTask == nullptr);
}

void ContestPanel_Delete(ContestPanel *panel)
{
    if (panel == nullptr) {
        return;
    }
    if (panel->pressTask != nullptr) {
        SysTask_Remove(panel->pressTask);
    }
    if (panel->flashTask != nullptr) {
        SysTask_Remove(panel->flashTask);
    }
    Heap_Free(panel);
}
