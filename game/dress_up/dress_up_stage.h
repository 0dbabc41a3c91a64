#pragma once
// The dress-up lower screen's two areas: the stage (the creature with the
// accessories it wears, and those lying loose beside it, up to a limit)
// and the case (the player's accessories scattered on 14 category pages,
// the owned backdrops on a 3 x 3 grid of two pages), built from nodes in
// circular lists. Depths order the quads: the front of a list is drawn in
// front.
//
// Bad input is answered safely: a full node pool, an accessory id of 100 or
// more, a backdrop above 17, a missing texture or a page past a kind's last
// is a failed check and adds nothing; random spots stay inside the case
// even for textures wider than it. Main thread only.
//
// Sources: dress_up_nodes.cpp, dress_up_stage.cpp, dress_up_case.cpp.
#include "game/dress_up/clip_graphics.h"
#include "zul/types.h"

struct AccessoryCase;
struct CreatureRecord;
struct CreatureSprite;
struct SysTask;

enum DressUpNodeKind : s32 {
    DRESS_UP_NODE_ACCESSORY = 0,
    DRESS_UP_NODE_BACKDROP = 1,
    DRESS_UP_NODE_BACKDROP_ALT = 2, // one page, never filled
    DRESS_UP_NODE_CREATURE = 3,
};

inline constexpr u32 DRESS_UP_KIND_COUNT = 4;
inline constexpr s32 DRESS_UP_KIND_NONE = 3;
inline constexpr u32 DRESS_UP_INVENTORY_SIZE = 118;
inline constexpr s32 DRESS_UP_NO_BACKDROP = 18;
inline constexpr s32 DRESS_UP_CREATURE_SIZE = 80;
inline constexpr s32 DRESS_UP_PAGE_DROP = 132;
inline constexpr u32 DRESS_UP_BACKDROPS_PER_PAGE = 9;

// Screen areas, top <= y < bottom, left <= x < right.
inline constexpr TouchShape DRESS_UP_STAGE_RECT = { { 18, 143, 138, 246 } };
inline constexpr TouchShape DRESS_UP_CASE_RECT = { { 18, 143, 10, 118 } };

struct DressUpNode {
    void *object; // ClipObject (kinds 0-2), StageCreature (3); null: free
    s32 kind;
    DressUpNode *next;
    DressUpNode *prev;
};

struct DressUpNodePool {
    DressUpNode *nodes;
    u32 count;
};

struct DressUpRect {
    s32 top;
    s32 bottom;
    s32 left;
    s32 right;
};

struct StageCreature {
    CreatureSprite *picture;
    u8 top; // touch rectangle
    u8 bottom;
    u8 left;
    u8 right;
    u8 insetLeft;
    u8 insetRight;
    u8 insetTop;
    u8 insetBottom;
    CreatureRecord *record; // not owned
    const CharacterData *chars; // the picture's bitmap, first frame at x 0-79
};

// What stage and case take from the graphics context.
struct DressUpGraphicsRefs {
    ClipGraphics *graphics;
    ClipObjectPool *clips;
};

struct DressUpStage {
    DressUpNodePool *nodes;
    DressUpNode loose;
    DressUpNode worn;
    s32 count;
    s32 limit;
    DressUpGraphicsRefs graphics;
    BgPanel backdropPanel;
    s32 backdrop;
    StageCreature creature;
    DressUpNode *creatureNode;
};

// Entries 0-99 accessory counts, 100 + n the backdrop obtained n-th (18: none).
struct DressUpInventory {
    s32 entries[DRESS_UP_INVENTORY_SIZE];
};

struct DressUpPageList {
    DressUpNode *pages;
    u32 count;
    u32 current;
};

struct DressUpCase {
    s32 kind;
    DressUpInventory *inventory;
    DressUpNodePool *nodes;
    DressUpPageList pages[DRESS_UP_KIND_COUNT];
    s32 animating;
    s32 barVariant;
    DressUpGraphicsRefs graphics;
    BgPanel barPanel;
    s32 barSlideDone;
    u32 heapId;     // page lists, panels
    u32 workHeapId; // page animations
};

// Nodes and lists.
DressUpNodePool *DressUpNodePool_New(u32 count, u32 heapId);
void DressUpNodePool_Free(DressUpNodePool *pool);
DressUpNode *DressUpNode_Take(DressUpNodePool *pool, void *object, s32 kind);
void DressUpList_Init(DressUpNode *head);
void DressUpList_PushFront(DressUpNode *head, DressUpNode *node);
void DressUpList_PushBack(DressUpNode *head, DressUpNode *node);
void DressUpList_Unlink(DressUpNode *node);
u32 DressUpList_Count(const DressUpNode *head);
ClipObject *DressUpNode_GetClip(const DressUpNode *node);
void DressUpNode_GetPosition(const DressUpNode *node, s32 *x, s32 *y);
void DressUpNode_SetPosition(DressUpNode *node, s32 x, s32 y);
void DressUpNode_GetSize(const DressUpNode *node, s32 *width, s32 *height);
ClipInsets DressUpNode_GetInsets(const DressUpNode *node);
void DressUpNode_SetDepth(DressUpNode *node, s32 depth);
s32 DressUpNode_GetDepth(const DressUpNode *node);
void DressUpNode_SetShown(DressUpNode *node, bool shown);
DressUpRect DressUpNode_GetVisibleRect(const DressUpNode *node);
// The 16 grid points of a rectangle, x then y, row by row.
void DressUpRect_GetGridPoints(const DressUpRect &rect, s32 xs[16], s32 ys[16]);
s32 DressUpNode_TouchedAt(const DressUpNode *node, s32 tx, s32 ty, s32 *localX, s32 *localY,
    const ClipGraphics *graphics);
bool DressUpNode_ContainsPoint(const DressUpNode *node, s32 x, s32 y);
bool StageCreature_IsOpaqueAt(const StageCreature *creature, s32 x, s32 y);

// The stage.
void DressUpStage_Init(DressUpStage *stage, const DressUpGraphicsRefs &refs, DressUpNodePool *nodes, s32 limit);
// The creature's picture at centre (192, 56) with its bitmap and insets
// (contest: the contest rule); false when it has no picture.
bool DressUpStage_SetCreature(DressUpStage *stage, CreatureRecord *record, u32 heapId, bool contest);
s32 DressUpStage_AddAccessory(DressUpStage *stage, DressUpNode *node);
void DressUpStage_TakeOff(DressUpStage *stage, DressUpNode *node);
s32 DressUpStage_RestoreAccessory(DressUpStage *stage, u32 id, s32 x, s32 y, s32 depth);
void DressUpStage_SortIntoList(DressUpStage *stage, DressUpNode *node, bool atBack);
void DressUpStage_AssignDepths(DressUpStage *stage);
void DressUpStage_Move(DressUpStage *stage, s32 dx, s32 dy);
void DressUpStage_MoveWorn(DressUpStage *stage, s32 dx, s32 dy);
void DressUpStage_GetBoundsCorrection(const DressUpStage *stage, s32 *dx, s32 *dy);
void DressUpStage_SetBackdrop(DressUpStage *stage, s32 backdrop, u32 heapId);
void DressUpStage_RemoveBackdrop(DressUpStage *stage);
void DressUpStage_Clear(DressUpStage *stage);

// The inventory from the saved case: counts as the case gives them, each
// backdrop at its acquisition order; an order above 17 is not owned.
void DressUpInventory_Fill(DressUpInventory *inventory, const AccessoryCase *accessoryCase);

// The case.
void DressUpCase_Init(DressUpCase *dressUpCase, DressUpInventory *inventory, DressUpNodePool *nodes,
    const DressUpGraphicsRefs &refs, u32 heapId, u32 workHeapId);
void DressUpCase_AddItem(DressUpCase *dressUpCase, s32 kind, s32 n);
void DressUpCase_Fill(DressUpCase *dressUpCase);
s32 DressUpCase_ShowPage(DressUpCase *dressUpCase, s32 kind, u32 page);
s32 DressUpCase_StepPage(DressUpCase *dressUpCase, s32 kind, bool backwards);
void DressUpCase_ShowKind(DressUpCase *dressUpCase, s32 kind, u32 page);
void DressUpCase_AssignDepths(DressUpCase *dressUpCase);
void DressUpCase_PutBack(DressUpCase *dressUpCase, s32 kind, u32 page, DressUpNode *node);
DressUpNode *DressUpCase_GetCurrentPage(DressUpCase *dressUpCase);
u32 DressUpCase_GetCurrentPageOf(const DressUpCase *dressUpCase, s32 kind);
u32 DressUpCase_GetCategory(s32 kind, s32 n, const DressUpInventory *inventory);
void DressUpCase_Clear(DressUpCase *dressUpCase);
