/*
 * Keeps the player's accessories and backdrops as nodes on the pages of the case and turns those
 * pages. DressUpInventory_Fill reads what is owned, DressUpCase_Init prepares empty pages, and
 * DressUpCase_Fill then makes a clip and a node for each item. A page is a circular list whose
 * head is no item itself, so a head that points to itself means an empty page. Pages change either
 * at once through DressUpCase_ShowKind or with a fall through DressUpCase_ShowPage, whose task
 * runs over several frames while animating is 1.
 */
#include "game/dress_up/dress_up_stage.h"

#include "game/data/goods/accessory_case.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>

namespace {

// The 14 must match the number of entries in kCategoryEnds, since DressUpCase_GetCategory returns
// an index into that table as the page.
constexpr u32 kPageCounts[DRESS_UP_KIND_COUNT] = { 14, 2, 1, 1 };
constexpr s32 kCaseLeft = 10;
constexpr s32 kCaseTop = 18;
constexpr s32 kCaseWidth = 108;
constexpr s32 kCaseHeight = 125;
// A mover falls 3 * 44 = 132 in all. DRESS_UP_PAGE_DROP has to be the same distance, or the new
// page would not land on its own places.
constexpr s32 kFallStep = 44;
constexpr s32 kFallFrames = 3;
constexpr s32 kBarX = 8;
constexpr s32 kBarY = 129;
constexpr u32 kBarLayer = 3;
constexpr u32 kBarPaletteSlot = 2;
constexpr s32 kBarSlideFrames = 5;
constexpr s32 kSettleFrames = 3;
constexpr u32 kAnimationPriority = 0;

// Last id of each accessory category page.
constexpr s32 kCategoryEnds[] = { 5, 11, 17, 21, 28, 33, 38, 42, 49, 55, 60, 71, 91, 99 };

// Reads the next pointer before the visit, so the visit may unlink or wipe the node, as
// DressUpCase_Clear does.
template <typename Visit>
void ForEach(DressUpNode *head, Visit visit)
{
    for (DressUpNode *node = head->next; node != head;) {
        DressUpNode *next = node->next;
        visit(node);
        node = next;
    }
}

bool ValidKind(s32 kind)
{
    return kind >= 0 && kind < static_cast<s32>(DRESS_UP_KIND_COUNT);
}

// Gives the head of a page, or asserts and returns null for a bad kind, a page past the end or
// pages that could not be allocated.
DressUpNode *PageHead(DressUpCase *c, s32 kind, u32 page)
{
    if (!ValidKind(kind) || c->pages[kind].pages == nullptr || page >= c->pages[kind].count) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &c->pages[kind].pages[page];
}

void ShowList(DressUpNode *head, bool shown)
{
    if (head != nullptr) {
        ForEach(head, [&](DressUpNode *node) { DressUpNode_SetShown(node, shown); });
    }
}

void MoveNode(DressUpNode *node, s32 dx, s32 dy)
{
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(node, &x, &y);
    DressUpNode_SetPosition(node, x + dx, y + dy);
}

// A random top-left inside the case for a clip of this size.
void RandomCaseSpot(s32 width, s32 height, s32 *x, s32 *y)
{
    // With a width of 64 the span is 44, so x runs from 10 to 53 and the clip ends at 117 at the
    // latest, within the case's right edge of 118.
    const u32 r1 = RandomMT_Next();
    const u32 r2 = RandomMT_Next();
    // Textures wider than the case would leave no range; they sit at its corner.
    const u32 spanX = static_cast<u32>(std::max(kCaseWidth - width, 1));
    const u32 spanY = static_cast<u32>(std::max(kCaseHeight - height, 1));
    *x = kCaseLeft + static_cast<s32>(r1 % spanX);
    *y = kCaseTop + static_cast<s32>(r2 % spanY);
}

BgPanelTemplate BarTemplate(const DressUpCase *c, s32 variant)
{
    // Each variant takes two neighbouring archive members: variant 0 uses DRESS_UP_MEMBER_BAR and
    // the one after it, variant 1 the two after those.
    const u32 v = static_cast<u32>(variant);
    return { c->graphics.graphics != nullptr ? c->graphics.graphics->bg : nullptr, DRESS_UP_MEMBER_BAR + 2 * v,
        DRESS_UP_MEMBER_PANEL_PALETTE, DRESS_UP_MEMBER_BAR + 2 * v + 1, kBarX, kBarY, kBarLayer, 1, kBarPaletteSlot, 0,
        c->heapId };
}

struct Mover {
    DressUpNode *node;
    s32 framesLeft;
};

// The state of one page turn, owned by its task and freed in EndAnimation. It points into the
// case's page lists, so those must outlive it.
struct PageAnimation {
    DressUpCase *dressUpCase;
    DressUpNode *oldPage;
    DressUpNode *newPage;
    DressUpNode *cursor; // next node to start falling, walked from the back
    s32 step;
    s32 rate;
    s32 counter;
    Mover *movers;
    u32 moverCount;
    u32 moverCapacity;
};

// Starts up to rate nodes per call, from the back of the list to the front. The cursor reaching
// the head means that the whole page has been started.
void StartFalling(PageAnimation *a, DressUpNode *head)
{
    for (s32 n = 0; n < a->rate && a->cursor != head; ++n) {
        if (a->moverCount < a->moverCapacity) {
            a->movers[a->moverCount++] = { a->cursor, kFallFrames };
        }
        a->cursor = a->cursor->prev;
    }
}

void RunMovers(PageAnimation *a)
{
    for (u32 i = 0; i < a->moverCount; ++i) {
        if (a->movers[i].framesLeft > 0) {
            MoveNode(a->movers[i].node, 0, kFallStep);
            --a->movers[i].framesLeft;
        }
    }
}

// Clears animating, which lets page turns and waiting returns go on, and then frees the movers,
// the task and the state. The caller must not touch the state afterwards.
void EndAnimation(SysTask *task, PageAnimation *a)
{
    a->dressUpCase->animating = 0;
    if (a->movers != nullptr) {
        Heap_Free(a->movers);
    }
    SysTask_Remove(task);
    Heap_Free(a);
}

// One call per task run. Step 0 raises the new page, 1 drops the old one, 2 drops the new one, 3
// waits, and the last step tidies up. RunMovers follows in the same call, so a node started now
// also moves now.
void RunPageAnimation(SysTask *task, void *data)
{
    auto *a = static_cast<PageAnimation *>(data);
    DressUpCase *c = a->dressUpCase;
    switch (a->step) {
    case 0:
        // The new page is lifted by the drop distance before it is shown, so its nodes come in
        // from above and fall back to their own positions.
        ForEach(a->newPage, [](DressUpNode *node) {
            MoveNode(node, 0, -DRESS_UP_PAGE_DROP);
            DressUpNode_SetShown(node, true);
        });
        c->barVariant = (c->barVariant + 1) % 2;
        c->barSlideDone = 0;
        {
            const BgPanelTemplate bar = BarTemplate(c, c->barVariant);
            BgPanel_Slide(&c->barPanel, &bar, 0, kBarY, kBarSlideFrames, &c->barSlideDone);
        }
        // One more than the count, so the whole old page starts falling in a single call, and an
        // empty page passes straight through.
        a->rate = static_cast<s32>(DressUpList_Count(a->oldPage)) + 1;
        a->cursor = a->oldPage->prev;
        a->step = 1;
        break;
    case 1:
        StartFalling(a, a->oldPage);
        if (a->cursor == a->oldPage) {
            // About half the page per call: 5 nodes start as 3 and then 2. The added 1 keeps the
            // rate above zero for a page with a single node.
            a->rate = static_cast<s32>(DressUpList_Count(a->newPage)) / 2 + 1;
            a->cursor = a->newPage->prev;
            a->step = 2;
        }
        break;
    case 2:
        StartFalling(a, a->newPage);
        if (a->cursor == a->newPage) {
            a->counter = 0;
            a->step = 3;
        }
        break;
    case 3:
        ++a->counter;
        // The last movers start in step 2 and have two moves left. The wait lasts at least four
        // calls, so they have finished, and the bar's slide must be done as well.
        if (a->counter > kSettleFrames && c->barSlideDone != 0) {
            a->step = 4;
        }
        break;
    default:
        // The old page is hidden first and then raised by the drop distance, which puts its nodes
        // back where they were for the next time it is shown.
        if (a->oldPage != a->newPage) {
            ForEach(a->oldPage, [](DressUpNode *node) {
                DressUpNode_SetShown(node, false);
                MoveNode(node, 0, -DRESS_UP_PAGE_DROP);
            });
        }
        EndAnimation(task, a);
        return;
    }
    RunMovers(a);
}

} // namespace

// Fills two tables in one array: accessory counts capped at 9, then for each place in the backdrop
// order the number of the backdrop there. If the first backdrop has order 3, the fourth backdrop
// entry becomes 0.
void DressUpInventory_Fill(DressUpInventory *inventory, const AccessoryCase *accessoryCase)
{
    for (u32 id = 0; id < ACCESSORY_COUNT; ++id) {
        inventory->entries[id] = static_cast<s32>(std::min<u32>(AccessoryCase_GetCount(accessoryCase, id), 9));
    }
    // Every place is marked empty first, since the loop below writes only the places of owned
    // backdrops.
    for (u32 n = 0; n < BACKDROP_COUNT; ++n) {
        inventory->entries[ACCESSORY_COUNT + n] = DRESS_UP_NO_BACKDROP;
    }
    for (u32 k = 0; k < BACKDROP_COUNT; ++k) {
        const u32 order = AccessoryCase_GetBackdropOrder(accessoryCase, k);
        // A damaged order past the last counts as not owned.
        if (order < BACKDROP_COUNT) {
            inventory->entries[ACCESSORY_COUNT + order] = static_cast<s32>(k);
        }
    }
}

void DressUpCase_Init(DressUpCase *c, DressUpInventory *inventory, DressUpNodePool *nodes,
    const DressUpGraphicsRefs &refs, u32 heapId, u32 workHeapId)
{
    *c = {};
    c->inventory = inventory;
    c->nodes = nodes;
    c->graphics = refs;
    c->heapId = heapId;
    c->workHeapId = workHeapId;
    const BgPanelTemplate bar = BarTemplate(c, 0);
    BgPanel_Draw(&c->barPanel, &bar);
    for (u32 kind = 0; kind < DRESS_UP_KIND_COUNT; ++kind) {
        DressUpPageList &list = c->pages[kind];
        list.pages = static_cast<DressUpNode *>(Heap_AllocFromHead(heapId, sizeof(DressUpNode) * kPageCounts[kind]));
        // If the allocation fails the count is 0, so the loops over pages skip this kind.
        list.count = list.pages != nullptr ? kPageCounts[kind] : 0;
        for (u32 page = 0; page < list.count; ++page) {
            DressUpList_Init(&list.pages[page]);
        }
    }
    c->kind = DRESS_UP_NODE_ACCESSORY;
}

// Gives the page an item belongs on. An accessory goes to the first page whose last id is not
// below it: id 12 is past 5 and 11 but within 17, so page 2. An id outside the table gives page 0.
u32 DressUpCase_GetCategory(s32 kind, s32 n, const DressUpInventory *inventory)
{
    if (kind == DRESS_UP_NODE_ACCESSORY) {
        for (u32 page = 0; page < sizeof kCategoryEnds / sizeof kCategoryEnds[0]; ++page) {
            if (n >= 0 && n <= kCategoryEnds[page]) {
                return page;
            }
        }
        return 0;
    }
    // A backdrop's page follows its place in the owned order, not its number, so the inventory is
    // searched for the place first. DRESS_UP_NO_BACKDROP doubles as the mark for not found yet.
    if (kind == DRESS_UP_NODE_BACKDROP || kind == DRESS_UP_NODE_BACKDROP_ALT) {
        u32 order = DRESS_UP_NO_BACKDROP;
        for (u32 o = 0; inventory != nullptr && o < BACKDROP_COUNT && order == DRESS_UP_NO_BACKDROP; ++o) {
            if (inventory->entries[ACCESSORY_COUNT + o] == n) {
                order = o;
            }
        }
        return order / DRESS_UP_BACKDROPS_PER_PAGE;
    }
    return 0;
}

// Makes the clip and the node for one copy of an item and appends it to its page. It does not set
// depths, so a caller adding to the visible page must call DressUpCase_AssignDepths afterwards.
void DressUpCase_AddItem(DressUpCase *c, s32 kind, s32 n)
{
    ClipGraphics *graphics = c->graphics.graphics;
    const bool accessory = kind == DRESS_UP_NODE_ACCESSORY;
    const bool backdrop = kind == DRESS_UP_NODE_BACKDROP || kind == DRESS_UP_NODE_BACKDROP_ALT;
    if (graphics == nullptr || (!accessory && !backdrop) || n < 0 || (accessory && n >= 100)
        || (backdrop && n >= DRESS_UP_NO_BACKDROP)) {
        Debug_AssertFailed();
        return;
    }
    const u32 id = static_cast<u32>(n);
    // Accessories share palette slot 0 and differ by palette number. A backdrop icon has its own
    // texture after CLIP_ICON_SLOT and its own palette at its number plus 1.
    const ClipTemplate t { graphics->quads, graphics->textures[accessory ? id : CLIP_ICON_SLOT + id],
        graphics->palettes[accessory ? 0 : id + 1], 0, 0, n,
        static_cast<u16>(accessory ? graphics->paletteNumbers[id] : 0) };
    if (t.texture == nullptr || t.palette == nullptr) {
        Debug_AssertFailed();
        return;
    }
    const u32 page = DressUpCase_GetCategory(kind, n, c->inventory);
    DressUpNode *head = page < c->pages[kind].count ? &c->pages[kind].pages[page] : nullptr;
    ClipObject *clip = head != nullptr ? ClipObject_New(c->graphics.clips, &t) : nullptr;
    DressUpNode *node = clip != nullptr ? DressUpNode_Take(c->nodes, clip, kind) : nullptr;
    if (node == nullptr) {
        ClipObject_Delete(clip);
        return;
    }
    DressUpList_PushBack(head, node);
    s32 x = 0;
    s32 y = 0;
    if (accessory) {
        s32 width = 0;
        s32 height = 0;
        DressUpNode_GetSize(node, &width, &height);
        RandomCaseSpot(width, height, &x, &y);
    } else {
        u32 order = 0;
        while (order < BACKDROP_COUNT && c->inventory->entries[ACCESSORY_COUNT + order] != n) {
            ++order;
        }
        // Icons sit three to a row: slot 4 is column 1, row 1, which gives x 48 and y 64.
        const u32 slot = order % DRESS_UP_BACKDROPS_PER_PAGE;
        x = 16 + 32 * static_cast<s32>(slot % 3);
        y = 24 + 40 * static_cast<s32>(slot / 3);
    }
    DressUpNode_SetPosition(node, x, y);
    // Only items on the page now open become visible; the others wait hidden on their pages.
    DressUpNode_SetShown(node, kind == c->kind && page == c->pages[kind].current);
}

void DressUpCase_Fill(DressUpCase *c)
{
    for (s32 id = 0; id < 100; ++id) {
        // Each owned copy gets a node of its own, so 3 of one accessory can be picked up
        // separately.
        const s32 count = std::clamp(c->inventory->entries[id], 0, 9);
        for (s32 i = 0; i < count; ++i) {
            DressUpCase_AddItem(c, DRESS_UP_NODE_ACCESSORY, id);
        }
    }
    for (u32 n = 0; n < BACKDROP_COUNT; ++n) {
        const s32 backdrop = c->inventory->entries[ACCESSORY_COUNT + n];
        if (backdrop >= 0 && backdrop < DRESS_UP_NO_BACKDROP) {
            DressUpCase_AddItem(c, DRESS_UP_NODE_BACKDROP, backdrop);
        }
    }
    DressUpCase_AssignDepths(c);
}

DressUpNode *DressUpCase_GetCurrentPage(DressUpCase *c)
{
    if (!ValidKind(c->kind) || c->pages[c->kind].pages == nullptr) {
        return nullptr;
    }
    return &c->pages[c->kind].pages[c->pages[c->kind].current];
}

u32 DressUpCase_GetCurrentPageOf(const DressUpCase *c, s32 kind)
{
    return ValidKind(kind) ? c->pages[kind].current : 0;
}

// The front node of the open page gets -1, the next -2 and so on, which is also the order in which
// touches search the page. It must run again whenever nodes enter or leave that page.
void DressUpCase_AssignDepths(DressUpCase *c)
{
    DressUpNode *head = DressUpCase_GetCurrentPage(c);
    if (head == nullptr) {
        return;
    }
    s32 depth = -1;
    ForEach(head, [&](DressUpNode *node) {
        if (node->kind != DRESS_UP_NODE_CREATURE) {
            DressUpNode_SetDepth(node, depth--);
        }
    });
}

// Starts the falling page turn and returns 1, or returns 0 with the case unchanged if a turn is
// running, the page is invalid, or memory or a task is lacking.
s32 DressUpCase_ShowPage(DressUpCase *c, s32 kind, u32 page)
{
    if (c->animating != 0) {
        return 0;
    }
    DressUpNode *oldPage = DressUpCase_GetCurrentPage(c);
    DressUpNode *newPage = PageHead(c, kind, page);
    if (oldPage == nullptr || newPage == nullptr) {
        return 0;
    }
    auto *a = static_cast<PageAnimation *>(Heap_AllocFromHead(c->workHeapId, sizeof(PageAnimation)));
    if (a == nullptr) {
        return 0;
    }
    *a = {};
    a->dressUpCase = c;
    a->oldPage = oldPage;
    a->newPage = newPage;
    a->moverCapacity = DressUpList_Count(oldPage) + DressUpList_Count(newPage);
    a->movers = a->moverCapacity > 0
        ? static_cast<Mover *>(Heap_AllocFromHead(c->workHeapId, sizeof(Mover) * a->moverCapacity))
        : nullptr;
    if (a->moverCapacity > 0 && a->movers == nullptr) {
        a->moverCapacity = 0;
    }
    if (SysTask_Create(RunPageAnimation, a, kAnimationPriority) == nullptr) {
        if (a->movers != nullptr) {
            Heap_Free(a->movers);
        }
        Heap_Free(a);
        return 0;
    }
    c->animating = 1;
    // Kind and page switch at once, before anything falls, so calls made during the animation
    // already work with the new page.
    c->kind = kind;
    c->pages[kind].current = page;
    DressUpCase_AssignDepths(c);
    return 1;
}

s32 DressUpCase_StepPage(DressUpCase *c, s32 kind, bool backwards)
{
    if (!ValidKind(kind) || c->pages[kind].count == 0) {
        return 0;
    }
    const u32 count = c->pages[kind].count;
    const u32 start = c->pages[kind].current;
    for (u32 step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the unsigned value from wrapping: from page 0 of
        // 14, one step back gives 13.
        const u32 page = backwards ? (start + count - step) % count : (start + step) % count;
        const DressUpNode *head = &c->pages[kind].pages[page];
        // Empty pages are skipped. If no other page holds a node, the loop runs out and the open
        // page stays.
        if (head->next != head) {
            return DressUpCase_ShowPage(c, kind, page);
        }
    }
    return 0;
}

void DressUpCase_ShowKind(DressUpCase *c, s32 kind, u32 page)
{
    DressUpNode *newPage = PageHead(c, kind, page);
    if (newPage == nullptr) {
        return;
    }
    // Hiding comes before showing, so a request for the page already open leaves it visible.
    ShowList(DressUpCase_GetCurrentPage(c), false);
    c->kind = kind;
    c->pages[kind].current = page;
    ShowList(newPage, true);
    DressUpCase_AssignDepths(c);
}

// Takes back a node that is in no list, at the front of its page. It does not set depths; the
// caller runs DressUpCase_AssignDepths next.
void DressUpCase_PutBack(DressUpCase *c, s32 kind, u32 page, DressUpNode *node)
{
    DressUpNode *head = PageHead(c, kind, page);
    if (head == nullptr) {
        // A page that does not exist: the kind's first page keeps the node.
        head = ValidKind(kind) && c->pages[kind].count > 0 ? &c->pages[kind].pages[0] : nullptr;
        page = 0;
    }
    if (head == nullptr) {
        return;
    }
    DressUpList_PushFront(head, node);
    DressUpNode_SetShown(node, kind == c->kind && page == c->pages[kind].current);
}

// Wipes the nodes on the pages and frees the page heads. A running page animation still points
// into these lists, so none may be active here.
void DressUpCase_Clear(DressUpCase *c)
{
    BgPanel_Remove(&c->barPanel);
    for (DressUpPageList &list : c->pages) {
        for (u32 page = 0; page < list.count; ++page) {
            ForEach(&list.pages[page], [](DressUpNode *node) { *node = {}; });
        }
        if (list.pages != nullptr) {
            Heap_Free(list.pages);
        }
    }
    *c = {};
}
