// The list page's module record, request table and key logic.
#include "game/creature_index/list/index_list_page.h"

#include "game/creature_index/index_app.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// At 60 a call, IndexListScroll_Advance needs 11 calls to use up the 640 of INDEX_STEP_PROGRESS,
// since ten bring only 600.
constexpr s32 kStartSpeed = 60;
constexpr s32 kStartStepsToSpeedUp = 4;
constexpr s32 kStartSpeedUps = 4;
constexpr s32 kJumpRows = 5;
constexpr float kSpeedUp = 1.6f;

const IndexRequestRow kRequests[] = {
    { INDEX_LIST_TO_SEARCH, IndexRequest_InitToSearch },
    { INDEX_LIST_TO_ENTRY, IndexRequest_InitToEntry },
    { INDEX_LIST_QUIT, IndexRequest_InitQuit },
    { INDEX_LIST_RESTART, IndexRequest_InitRestartList },
    { INDEX_LIST_REBUILD, IndexRequest_InitToList },
};

// Record must be a plain struct, since zero bytes stand in for its construction; zero also reads
// as INDEX_LIST_IDLE and INDEX_SCROLL_NONE. The result is null when the allocation fails, so
// callers check it.
template <typename Record>
Record *NewCleared(u32 heapId)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(heapId, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

void ClearActions(IndexListState *state)
{
    state->dropSearch = 0;
    state->quit = 0;
    state->openEntry = 0;
    state->switchMode = 0;
    state->openSearch = 0;
}

// The bits are ORed in, so requests already waiting in the word survive. Without a word the
// request is dropped.
void Post(IndexListState *state, u32 request)
{
    if (state->requestWord != nullptr) {
        *state->requestWord |= request;
    }
}

// Leaving the page: the request, the transition style and mode 2.
void Leave(IndexListState *state, u32 request, s32 slide)
{
    Post(state, request);
    // The quick style is meant for the way in; cleared here, it does not shape the exit that
    // follows.
    state->quick = 0;
    state->slide = slide;
    state->mode = INDEX_LIST_LEAVING;
}

bool ListIsEmpty(const IndexListState *state)
{
    return IndexShared_GetEntryCount(state->shared) == 0;
}

bool TryQuit(IndexListState *state)
{
    if (state->quit == 0) {
        return false;
    }
    Leave(state, INDEX_LIST_QUIT, 0);
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    return true;
}

bool TryDropSearch(IndexListState *state)
{
    if (state->dropSearch == 0) {
        return false;
    }
    IndexShared *shared = state->shared;
    // Taken before the rebuild so that the same species can be selected again in the full list.
    const s32 species = IndexShared_GetCurrentSpecies(shared);
    IndexShared_Build(shared, 0, 0, 0, 0, 0, static_cast<u32>(IndexShared_GetMode(shared)),
        static_cast<u32>(state->heapId));
    Leave(state, INDEX_LIST_REBUILD, 0);
    IndexShared_SelectSpecies(shared, species);
    state->stepProgress = 0;
    shared->searchResultShown = 0;
    state->scrollDirection = INDEX_SCROLL_NONE;
    // The rows are now those of the new list while the plates still show the old one. With active
    // at 0 IndexListView_Main leaves the plates alone until IndexListPage_LogicInit sets it again.
    state->active = 0;
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    return true;
}

bool TryOpenEntry(IndexListState *state)
{
    // A blank row has no entry to open, and a page missing from the request table cannot be asked
    // for; either way the key has no effect.
    if (state->openEntry == 0 || !IndexModule_HasRequest(state->self, INDEX_LIST_TO_ENTRY)
        || !IndexShared_IsEntryRow(state->shared, IndexShared_GetRow(state->shared))) {
        return false;
    }
    Leave(state, INDEX_LIST_TO_ENTRY, 1);
    // Ends a step that is still under way, so the middle plate counts as at rest, which is where
    // the exit places the species label.
    state->stepProgress = 0;
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    return true;
}

bool TryOpenSearch(IndexListState *state)
{
    if (state->openSearch == 0 || !IndexModule_HasRequest(state->self, INDEX_LIST_TO_SEARCH) || state->shared->searchResultShown != 0
        || ListIsEmpty(state)) {
        return false;
    }
    Leave(state, INDEX_LIST_TO_SEARCH, 0);
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    return true;
}

bool TrySwitchMode(IndexListState *state)
{
    IndexShared *shared = state->shared;
    if (state->switchMode == 0 || shared->searchResultShown != 0 || ListIsEmpty(state)) {
        return false;
    }
    const s32 previous = IndexShared_GetMode(shared);
    const u32 other = previous == static_cast<s32>(INDEX_MODE_NATIONAL) ? INDEX_MODE_REGIONAL : INDEX_MODE_NATIONAL;
    if (!IndexShared_CanUseMode(shared, other)) {
        return false;
    }
    // The mode goes in ahead of the build and previous is kept, because a build that returns 0 has
    // to be undone below.
    IndexShared_SetMode(shared, other);
    Sound_PlayEffect(INDEX_SOUND_ACTION);
    if (IndexShared_Build(shared, 0, 0, 0, 0, 0, other, static_cast<u32>(state->heapId)) == 0) {
        // Nothing seen in the other numbering: the list and its mode stay.
        IndexShared_SetMode(shared, static_cast<u32>(previous));
        return false;
    }
    IndexShared_SetEntry(shared, 0);
    state->stepProgress = 0;
    Leave(state, INDEX_LIST_REBUILD, 0);
    state->active = 0;
    return true;
}

// Runs at most one action a frame, as the first that succeeds ends the chain. Quitting and
// dropping a search come before the empty check because they must work with no rows at all.
bool Act(IndexListState *state)
{
    if (TryQuit(state) || TryDropSearch(state)) {
        return true;
    }
    if (ListIsEmpty(state)) {
        return false;
    }
    return TryOpenEntry(state) || TryOpenSearch(state) || TrySwitchMode(state);
}

// Call this only after IndexShared_MoveRow has moved the row. The progress then falls from 640 to
// 0 while the plates glide from their old places to the new ones.
void StartStep(IndexListState *state, IndexListScroll *scroll, s32 direction)
{
    state->stepProgress = INDEX_STEP_PROGRESS;
    scroll->stepping = direction;
    state->scrollDirection = direction;
    state->mode = INDEX_LIST_KEY_SCROLL;
    Sound_PlayEffect(INDEX_SOUND_ROW);
}

// Only sets the jump up; ContinuePageJump moves the first row on the next call of the logic. A
// speed of 640 finishes each step in one call, and speedUpsLeft at 0 keeps IndexListScroll_Advance
// from raising it.
void StartPageJump(IndexListScroll *scroll, s32 delta)
{
    scroll->pageJump = 1;
    scroll->pageJumpStepsLeft = kJumpRows;
    scroll->pageJumpDelta = delta;
    scroll->pageJumpDirection = delta < 0 ? INDEX_SCROLL_PREVIOUS : INDEX_SCROLL_NEXT;
    scroll->speed = INDEX_STEP_PROGRESS;
    scroll->stepsToSpeedUp = 0;
    scroll->speedUpsLeft = 0;
}

// Moves one row a call, as the view's ring can replace only one plate at a time. The count runs 5,
// 4, 3, 2, 1, 0 over five moves, and the sixth call sees -1 and restores the key speed.
void ContinuePageJump(IndexListState *state, IndexListScroll *scroll)
{
    scroll->pageJumpStepsLeft--;
    if (scroll->pageJumpStepsLeft < 0) {
        IndexListScroll_Reset(state, scroll);
        scroll->pageJump = 0;
        state->mode = INDEX_LIST_IDLE;
        return;
    }
    if (IndexShared_MoveRow(state->shared, scroll->pageJumpDelta) != 0) {
        StartStep(state, scroll, scroll->pageJumpDirection);
    } else {
        // The end of the list was reached early; the next call takes the count to -1 and closes
        // the jump.
        scroll->pageJumpStepsLeft = 0;
    }
}

// Up and Down act while held, Left and Right only when newly pressed and with neither Up nor Down
// held. Up wins over Down. Hitting the end of the list or letting go resets the speed, so the next
// hold starts slowly again.
void ReadScrollKeys(IndexListState *state, IndexListScroll *scroll)
{
    const u32 held = Input_HeldKeys();
    const u32 pressed = Input_NewKeys();
    if ((held & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        const bool up = (held & INPUT_KEY_UP) != 0;
        if (IndexShared_MoveRow(state->shared, up ? -1 : 1) != 0) {
            StartStep(state, scroll, up ? INDEX_SCROLL_PREVIOUS : INDEX_SCROLL_NEXT);
        } else {
            IndexListScroll_Reset(state, scroll);
            state->mode = INDEX_LIST_IDLE;
        }
    } else if ((pressed & INPUT_KEY_LEFT) != 0) {
        StartPageJump(scroll, -1);
    } else if ((pressed & INPUT_KEY_RIGHT) != 0) {
        StartPageJump(scroll, 1);
    } else if (state->mode == INDEX_LIST_KEY_SCROLL) {
        IndexListScroll_Reset(state, scroll);
        state->mode = INDEX_LIST_IDLE;
    }
}

// Raises at most one flag, with B ahead of A, X and Select. The flags are raised at the end of a
// frame and Act uses them at the start of the next.
void ReadActionKeys(IndexListState *state)
{
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_B) != 0) {
        (state->shared->searchResultShown != 0 ? state->dropSearch : state->quit) = 1;
    } else if ((pressed & INPUT_KEY_A) != 0) {
        state->openEntry = 1;
    } else if ((pressed & INPUT_KEY_X) != 0) {
        state->openSearch = 1;
    } else if ((pressed & INPUT_KEY_SELECT) != 0) {
        state->switchMode = 1;
    }
}

} // namespace

// Leaves stepProgress and the page jump fields alone, so ContinuePageJump has to clear pageJump
// itself.
void IndexListScroll_Reset(IndexListState *state, IndexListScroll *scroll)
{
    state->scrollDirection = INDEX_SCROLL_NONE;
    scroll->stepping = 0;
    scroll->speed = kStartSpeed;
    scroll->stepsToSpeedUp = kStartStepsToSpeedUp;
    scroll->speedUpsLeft = kStartSpeedUps;
}

void IndexListScroll_Advance(IndexListState *state, IndexListScroll *scroll)
{
    state->stepProgress -= scroll->speed;
    if (state->stepProgress > 0) {
        return;
    }
    state->stepProgress = 0;
    scroll->stepping = 0;
    if (scroll->speedUpsLeft <= 0) {
        return;
    }
    // Speeds run 60, 96, 153, 244, 390, with 4, 4, 8 and 12 steps before each rise. For the first
    // rise speedUpsLeft is 4, so the next wait is (5 - 4) * 4 = 4 steps.
    if (scroll->stepsToSpeedUp < 2) {
        scroll->speed = static_cast<s32>(kSpeedUp * static_cast<float>(scroll->speed));
        scroll->stepsToSpeedUp = (5 - scroll->speedUpsLeft) * 4;
        scroll->speedUpsLeft--;
    } else {
        scroll->stepsToSpeedUp--;
    }
}

s32 IndexListPage_LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexListState *>(data);
    auto *scroll = NewCleared<IndexListScroll>(static_cast<u32>(context->heapId));
    context->work = scroll;
    // A failed allocation does not stop the page; IndexListPage_LogicMain copes with a null work.
    if (scroll != nullptr) {
        IndexListScroll_Reset(state, scroll);
    }
    IndexShared_SyncRowToEntry(state->shared);
    state->active = 1;
    state->mode = INDEX_LIST_IDLE;
    if (state->quickRequest == 1) {
        state->quick = 1;
    }
    ClearActions(state);
    return 1;
}

s32 IndexListPage_LogicMain(IndexLogicContext *context, void *data)
{
    if (context->endRequested != 0) {
        return 1;
    }
    auto *state = static_cast<IndexListState *>(data);
    auto *scroll = static_cast<IndexListScroll *>(context->work);
    if (context->subState == 0) {
        // The first call only uses up the quick request, which IndexListPage_LogicInit has already
        // copied to quick, so a later entry is not quick by accident.
        state->quickRequest = 0;
        context->subState = 1;
        return 0;
    }
    if (scroll == nullptr) {
        // Without its work the page can only leave.
        ReadActionKeys(state);
        TryQuit(state);
        ClearActions(state);
        return 0;
    }
    // Acting comes before scrolling, so no new step starts in the frame the page leaves. The flags
    // are cleared on both paths, or a refused key would fire later.
    if (Act(state)) {
        ClearActions(state);
        return 0;
    }
    ClearActions(state);
    if (state->mode == INDEX_LIST_LEAVING) {
        return 0;
    }
    // Keys are read only between steps; a step under way always finishes first. A page jump shuts
    // out the scroll keys until it ends.
    if (scroll->stepping == 0) {
        if (scroll->pageJump != 0) {
            ContinuePageJump(state, scroll);
        } else {
            ReadScrollKeys(state, scroll);
        }
    }
    if (state->mode != INDEX_LIST_IDLE && scroll->stepping != 0) {
        IndexListScroll_Advance(state, scroll);
    }
    ReadActionKeys(state);
    return 0;
}

s32 IndexListPage_LogicExit(IndexLogicContext *context, void *)
{
    if (context->work != nullptr) {
        Heap_Free(context->work);
        context->work = nullptr;
    }
    return 1;
}

void IndexListPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    *module = {};
    auto *state = NewCleared<IndexListState>(heapId);
    auto *display = NewCleared<IndexListDisplay>(heapId);
    // Both records or neither: whichever was allocated is freed, and the module stays empty, so
    // IndexListPage_Delete finds null pointers.
    if (state == nullptr || display == nullptr) {
        Debug_AssertFailed();
        if (state != nullptr) {
            Heap_Free(state);
        }
        if (display != nullptr) {
            Heap_Free(display);
        }
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    state->active = 1;
    state->heapId = static_cast<s32>(heapId);
    display->drawing = IndexApp_GetDrawing(app);
    display->shared = state->shared;
    module->logicData = state;
    module->displayData = display;
    module->logicInit = IndexListPage_LogicInit;
    module->logicMain = IndexListPage_LogicMain;
    module->logicExit = IndexListPage_LogicExit;
    module->displayInit = IndexListView_Init;
    module->displayMain = IndexListView_Main;
    module->displayExit = IndexListView_Exit;
    module->requestRows = kRequests;
    module->requestRowCount = sizeof(kRequests) / sizeof(kRequests[0]);
    // The state points back at the module, so the module must stay at this address while the state
    // lives.
    state->self = module;
}

void IndexListPage_Delete(IndexModule *module)
{
    IndexModule_FreeRequests(module);
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
    }
    if (module->displayData != nullptr) {
        Heap_Free(module->displayData);
    }
    *module = {};
}
