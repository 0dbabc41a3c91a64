/*
 * Lets the player pick up, drag and drop accessories, backdrop icons and the creature.
 * DressUpController_Update turns the touch state into begin, drag and release calls; Begin finds
 * the touched node, takes it out of its list and installs the drag and release handlers for its
 * kind. The hand holds that node until it is dropped on the stage or sent back to the case by a
 * small task. Several returns can run at once, each in a slot of the controller, while the player
 * already holds the next piece.
 */
#include "game/dress_up/dress_up_controller.h"

#include "game/graphics/bg/bg_config.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "gx/gx_window_regs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u16 kNoSample = 0xFFFF;
constexpr s32 kReturnFrames = 4;
constexpr u32 kReturnPriority = 0;
constexpr u32 kSoundPick = 1515;
constexpr u32 kSoundPut = 1514;
constexpr u32 kSoundBack = 1667;
constexpr u32 kSoundBackdrop = 1662;
constexpr u32 kStageFullEntry = 3;
constexpr s32 kStageLeft = 138;
constexpr s32 kStageRightEdge = 245;
constexpr s32 kStageRight = 246;
constexpr s32 kStageTop = 18;
constexpr s32 kStageBottomEdge = 142;
constexpr s32 kStageBottom = 143;
constexpr s32 kCaseLeft = 10;
// These four repeat the case area used for random spots in dress_up_case.cpp and have to change
// together with it.
constexpr s32 kCaseTop = 18;
constexpr s32 kCaseWidth = 108;
constexpr s32 kCaseHeight = 125;
constexpr u32 kPlanesAll = 0x1F;
constexpr u32 kPlanesOutside = 0x12; // BG1 and OBJ

void PlaySound(DressUpHand *hand, u32 sound)
{
    hand->lastSound = sound;
    Sound_PlayEffect(sound);
}

// Used while a piece is held. BG0 shows only inside the rect, which spans case and stage, so what
// it draws is cut off at their outer edges, and it moves in front of BG1.
void WindowOn()
{
    GX_SetWindow0Rect(10, 18, 246, 143);
    GX_SetWindow0InsidePlanes(kPlanesAll, 0);
    GX_SetWindowOutsidePlanes(kPlanesOutside, 0);
    GX_SetVisibleWindows(1);
    Bg_SetPriority(0, 0);
    Bg_SetPriority(1, 1);
}

void WindowOff()
{
    GX_SetVisibleWindows(0);
    Bg_SetPriority(0, 1);
    Bg_SetPriority(1, 0);
}

void Nothing(DressUpController *) {}

// Records everything a drop needs: where the node was, whether it came from the stage, where
// inside it the touch lies, and the page to return to. The caller must already have taken the node
// out of its list.
void Hold(DressUpHand *hand, DressUpNode *node, bool fromStage, s32 grabX, s32 grabY, s32 depth)
{
    hand->held = node;
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(node, &x, &y);
    hand->originX = static_cast<s16>(x);
    hand->originY = static_cast<s16>(y);
    hand->fromStage = fromStage ? 1 : 0;
    hand->grabX = grabX;
    hand->grabY = grabY;
    hand->returnPage = fromStage ? 0 : static_cast<u8>(DressUpCase_GetCurrentPageOf(hand->dressUpCase, node->kind));
    hand->holding = 1;
    DressUpNode_SetDepth(node, depth);
}

// Forgets the node but leaves holding alone; that flag is cleared by the release handlers or
// StartReturn.
void ReleaseHand(DressUpHand *hand)
{
    hand->held = nullptr;
    hand->originX = 0;
    hand->originY = 0;
    hand->fromStage = 0;
    hand->returnPage = 0;
}

// One piece on its way to the case. The two pointers at the end reach into the case and the hand,
// so the task must end before either is freed.
struct ReturnAnimation {
    DressUpController *owner;
    u32 slot;
    DressUpCase *dressUpCase;
    DressUpNode *node;
    s32 stepX;
    s32 stepY;
    s32 targetX;
    s32 targetY;
    s32 kind;
    u32 page;
    s32 framesLeft;
    s32 *animating;
    s32 *holding;
};

// Sets the exact target, since the steps may fall short of it, and then hands the node to its
// page. The window stays on if the player has picked up another piece meanwhile.
void Land(ReturnAnimation *r)
{
    DressUpNode_SetPosition(r->node, r->targetX, r->targetY);
    DressUpCase_PutBack(r->dressUpCase, r->kind, r->page, r->node);
    DressUpCase_AssignDepths(r->dressUpCase);
    if (*r->holding == 0) {
        WindowOff();
    }
}

void RunReturn(SysTask *task, void *data)
{
    auto *r = static_cast<ReturnAnimation *>(data);
    // Waits while a case page is falling, so the node does not join a page list in the middle of
    // the animation.
    if (*r->animating != 0) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(r->node, &x, &y);
    x += r->stepX;
    y += r->stepY;
    --r->framesLeft;
    // Four moves and then the landing on the fifth call. With both steps 0 there is nothing to
    // glide, and the node lands on the first call.
    if (r->framesLeft < 0 || (r->stepX == 0 && r->stepY == 0)) {
        Land(r);
        // The slot is emptied before the task goes, so DressUpController_Free cannot remove a task
        // that has already ended.
        r->owner->returns[r->slot] = nullptr;
        SysTask_Remove(task);
        Heap_Free(r);
        return;
    }
    DressUpNode_SetPosition(r->node, x, y);
}

// Sends a node to a page of the case, gliding if memory, a slot and a task are available and
// landing at once if not. Either way the node ends up back in a list.
void StartReturn(DressUpController *controller, DressUpNode *node, s32 targetX, s32 targetY, s32 kind, u32 page)
{
    DressUpHand *hand = controller->hand;
    hand->holding = 0;
    auto *r = static_cast<ReturnAnimation *>(Heap_AllocFromHead(hand->heapId, sizeof(ReturnAnimation)));
    u32 slot = 0;
    while (slot < DRESS_UP_RETURN_SLOTS && controller->returns[slot] != nullptr) {
        ++slot;
    }
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(node, &x, &y);
    // The division drops the remainder: a distance of 10 gives steps of 2, which cover 8, and Land
    // closes the last 2.
    ReturnAnimation local { controller, slot, hand->dressUpCase, node, (targetX - x) / kReturnFrames,
        (targetY - y) / kReturnFrames, targetX, targetY, kind, page, kReturnFrames, &hand->dressUpCase->animating,
        &hand->holding };
    SysTask *task = nullptr;
    if (r != nullptr && slot < DRESS_UP_RETURN_SLOTS) {
        *r = local;
        task = SysTask_Create(RunReturn, r, kReturnPriority);
    }
    if (task == nullptr) {
        if (r != nullptr) {
            Heap_Free(r);
        }
        Land(&local);
        return;
    }
    controller->returns[slot] = task;
}

void TouchPoint(s32 *x, s32 *y)
{
    const SystemInput *input = Input_GetState();
    *x = input->touchX;
    *y = input->touchY;
}

// Returns the first touched node in list order and fills lx and ly for it; the caller keeps them
// as the grab point.
DressUpNode *FindHit(DressUpNode *head, s32 tx, s32 ty, s32 *lx, s32 *ly, const ClipGraphics *graphics)
{
    for (DressUpNode *node = head->next; node != head; node = node->next) {
        if (DressUpNode_TouchedAt(node, tx, ty, lx, ly, graphics) != 0) {
            return node;
        }
    }
    return nullptr;
}

void AccessoryDrag(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    const SystemInput *input = Input_GetState();
    // Without a valid touch sample the piece stays where it was for this frame.
    if (hand->held == nullptr || input->touchX == kNoSample) {
        return;
    }
    // Subtracting the grab point keeps the same spot of the piece under the pen: a touch at x 60
    // with a grab of 10 puts the node at 50.
    DressUpNode_SetPosition(hand->held, input->touchX - hand->grabX, input->touchY - hand->grabY);
}

// Decides where a dropped accessory goes: onto the stage, to the spot in the case where it was let
// go, or back to a fallback spot in the case. It uses the node's position from the last drag, not
// the touch, which has ended by now.
void AccessoryRelease(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    DressUpNode *node = hand->held;
    if (node == nullptr) {
        return;
    }
    const DressUpRect r = DressUpNode_GetVisibleRect(node);
    const s32 corners[4][2] = { { r.left, r.top }, { r.right, r.top }, { r.left, r.bottom }, { r.right, r.bottom } };
    bool onStage = true;
    for (const auto &corner : corners) {
        // All four corners of the visible part must be on the stage. Negative values are ruled out
        // before the cast, which would turn them into large unsigned ones.
        onStage = onStage && corner[0] >= 0 && corner[1] >= 0
            && Touch_IsPointInShape(&DRESS_UP_STAGE_RECT, static_cast<u32>(corner[0]), static_cast<u32>(corner[1])) != 0;
    }
    s32 targetX = hand->originX;
    s32 targetY = hand->originY;
    if (onStage) {
        // Any result but 1 means that the stage did not take the piece, so it goes back to its
        // origin with the stage-full message.
        if (DressUpStage_AddAccessory(hand->stage, node) == 1) {
            DressUpStage_AssignDepths(hand->stage);
            WindowOff();
            hand->holding = 0;
            PlaySound(hand, kSoundPut);
            ReleaseHand(hand);
            return;
        }
        PlaySound(hand, kSoundBack);
        DressUpTop_ShowMessage(hand->top, DRESS_UP_STUDIO_BANK, kStageFullEntry);
    } else {
        s32 x = 0;
        s32 y = 0;
        s32 width = 0;
        s32 height = 0;
        DressUpNode_GetPosition(node, &x, &y);
        DressUpNode_GetSize(node, &width, &height);
        auto inCase = [](s32 px, s32 py) {
            return px >= 0 && py >= 0
                && Touch_IsPointInShape(&DRESS_UP_CASE_RECT, static_cast<u32>(px), static_cast<u32>(py)) != 0;
        };
        // Here the full clip counts, not just its visible part. The target is the place where it
        // already lies, so the return lands without gliding.
        if (inCase(x, y) && inCase(x + width, y + height)) {
            targetX = x;
            targetY = y;
            PlaySound(hand, kSoundPick);
        } else {
            // A piece from the stage has no earlier spot in the case and gets a random one. A
            // piece from the case goes back to its origin.
            if (hand->fromStage == 1) {
                const u32 r1 = RandomMT_Next();
                const u32 r2 = RandomMT_Next();
                targetX = kCaseLeft + static_cast<s32>(r1 % static_cast<u32>(std::max(kCaseWidth - width, 1)));
                targetY = kCaseTop + static_cast<s32>(r2 % static_cast<u32>(std::max(kCaseHeight - height, 1)));
            }
            PlaySound(hand, kSoundBack);
        }
        if (hand->fromStage == 1) {
            const ClipObject *clip = DressUpNode_GetClip(node);
            // Hold stored page 0 for a stage piece, so its real page is worked out from its id.
            hand->returnPage = static_cast<u8>(
                DressUpCase_GetCategory(node->kind, clip != nullptr ? clip->id : 0, hand->dressUpCase->inventory));
        }
    }
    StartReturn(controller, node, targetX, targetY, node->kind, hand->returnPage);
    ReleaseHand(hand);
}

// The stage backdrop was already changed on the touch, so this only returns the icon. The icon was
// never dragged, so it lands on its first task call.
void BackdropRelease(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    if (hand->held != nullptr) {
        StartReturn(controller, hand->held, hand->originX, hand->originY, DRESS_UP_NODE_BACKDROP, hand->returnPage);
    }
    ReleaseHand(hand);
}

// Moves the creature and shifts the worn accessories by the same distance, measured from the
// position stored at the last move. creatureX and creatureY must therefore be set before the first
// drag.
void MoveCreatureTo(DressUpHand *hand, s32 nx, s32 ny)
{
    DressUpNode_SetPosition(hand->held, nx, ny);
    DressUpStage_MoveWorn(hand->stage, nx - hand->creatureX, ny - hand->creatureY);
    hand->creatureX = nx;
    hand->creatureY = ny;
}

void CreatureDrag(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    const SystemInput *input = Input_GetState();
    if (hand->held == nullptr || input->touchX == kNoSample) {
        return;
    }
    s32 nx = input->touchX - hand->grabX;
    s32 ny = input->touchY - hand->grabY;
    // Two passes: the creature alone is clamped and moved with what it wears, then the stage
    // reports how far the group must shift, and everything moves again by that correction.
    DressUpController_ClampCreature(DressUpNode_GetInsets(hand->held), &nx, &ny);
    MoveCreatureTo(hand, nx, ny);
    s32 dx = 0;
    s32 dy = 0;
    DressUpStage_GetBoundsCorrection(hand->stage, &dx, &dy);
    MoveCreatureTo(hand, nx + dx, ny + dy);
}

void CreatureRelease(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    if (hand->held != nullptr) {
        // Begin took the creature out of the worn list. It goes back at the end, so a touch finds
        // the accessories it wears before the creature itself.
        DressUpList_PushBack(&hand->stage->worn, hand->held);
    }
    DressUpStage_AssignDepths(hand->stage);
    WindowOff();
    hand->holding = 0;
    PlaySound(hand, kSoundPick);
    ReleaseHand(hand);
}

// Handles a new touch. A hit unlinks the node, fills the hand and turns the window on; the second
// half then picks the handlers by the node's kind. A touch on nothing leaves the hand empty.
void Begin(DressUpController *controller)
{
    DressUpHand *hand = controller->hand;
    s32 tx = 0;
    s32 ty = 0;
    TouchPoint(&tx, &ty);
    s32 lx = 0;
    s32 ly = 0;
    if (Touch_IsPointInShape(&DRESS_UP_STAGE_RECT, static_cast<u32>(tx), static_cast<u32>(ty)) != 0) {
        // Worn accessories and the creature are searched before loose ones, so they win where both
        // lie under the touch.
        DressUpNode *hit = FindHit(&hand->stage->worn, tx, ty, &lx, &ly, hand->graphics);
        if (hit == nullptr) {
            hit = FindHit(&hand->stage->loose, tx, ty, &lx, &ly, hand->graphics);
        }
        // A creature that may not move counts as no hit, so touching it starts no drag.
        if (hit != nullptr && hit->kind == DRESS_UP_NODE_CREATURE && hand->creatureMovable != 1) {
            hit = nullptr;
        }
        if (hit != nullptr) {
            s32 depth = 0;
            if (hit->kind == DRESS_UP_NODE_CREATURE) {
                // The creature keeps its own depth while it is dragged, whereas an accessory is
                // held at 0, above the negative depths of the case page.
                depth = DressUpNode_GetDepth(hit);
                DressUpList_Unlink(hit);
                DressUpNode_GetPosition(hit, &hand->creatureX, &hand->creatureY);
            } else {
                DressUpStage_TakeOff(hand->stage, hit);
            }
            DressUpStage_AssignDepths(hand->stage);
            Hold(hand, hit, true, lx, ly, depth);
            WindowOn();
        }
    } else if (Touch_IsPointInShape(&DRESS_UP_CASE_RECT, static_cast<u32>(tx), static_cast<u32>(ty)) != 0) {
        DressUpNode *page = DressUpCase_GetCurrentPage(hand->dressUpCase);
        DressUpNode *hit = page != nullptr ? FindHit(page, tx, ty, &lx, &ly, hand->graphics) : nullptr;
        if (hit != nullptr) {
            DressUpList_Unlink(hit);
            DressUpCase_AssignDepths(hand->dressUpCase);
            Hold(hand, hit, false, lx, ly, 0);
            WindowOn();
        }
    }
    DressUpNode *held = hand->held;
    if (held == nullptr || hand->holding == 0) {
        return;
    }
    const ClipObject *clip = DressUpNode_GetClip(held);
    switch (held->kind) {
    case DRESS_UP_NODE_ACCESSORY:
        controller->release = AccessoryRelease;
        controller->drag = AccessoryDrag;
        PlaySound(hand, kSoundPick);
        DressUpTop_ShowMessage(hand->top, DRESS_UP_ACCESSORY_BANK, static_cast<u32>(clip->id));
        break;
    case DRESS_UP_NODE_BACKDROP:
    case DRESS_UP_NODE_BACKDROP_ALT:
        controller->release = BackdropRelease;
        controller->drag = Nothing;
        // The old backdrop is removed before the new one is set, and this happens on the touch,
        // not on release.
        DressUpStage_RemoveBackdrop(hand->stage);
        DressUpStage_SetBackdrop(hand->stage, clip->id, hand->graphics != nullptr ? hand->graphics->heapId : hand->heapId);
        PlaySound(hand, kSoundBackdrop);
        DressUpTop_ShowMessage(hand->top, DRESS_UP_BACKDROP_BANK, static_cast<u32>(clip->id));
        break;
    default:
        controller->release = CreatureRelease;
        controller->drag = CreatureDrag;
        PlaySound(hand, kSoundPick);
        break;
    }
}

// With no hand, the handlers become Nothing instead of null, so they can still be called.
void Reset(DressUpController *controller)
{
    controller->hand = nullptr;
    controller->begin = Nothing;
    controller->release = Nothing;
    controller->drag = Nothing;
    controller->lastX = 0;
    controller->lastY = 0;
    controller->lastHeld = 0;
}

} // namespace

// Keeps the visible part of the creature, its square less the insets, on the stage. With a left
// inset of 10, x 120 puts the visible edge at 130, so x becomes 128. If it is too wide for the
// stage, the left side wins.
void DressUpController_ClampCreature(const ClipInsets &insets, s32 *nx, s32 *ny)
{
    const s32 size = DRESS_UP_CREATURE_SIZE;
    if (insets.left + *nx <= kStageLeft) {
        *nx = kStageLeft - insets.left;
    } else if ((size - insets.right) + *nx > kStageRightEdge) {
        *nx = kStageRight - (size - insets.right);
    }
    if (insets.top + *ny > kStageTop) {
        if ((size - insets.bottom) + *ny > kStageBottomEdge) {
            *ny = kStageBottom - (size - insets.bottom);
        }
    } else {
        *ny = kStageTop - insets.top;
    }
}

void DressUpController_Create(DressUpController *controller, DressUpStage *stage, DressUpCase *dressUpCase,
    ClipGraphics *graphics, DressUpTopScreen *top, s32 creatureMovable, u32 heapId)
{
    std::memset(controller, 0, sizeof *controller);
    Reset(controller);
    auto *hand = static_cast<DressUpHand *>(Heap_AllocFromHead(heapId, sizeof(DressUpHand)));
    // Without memory for the hand the controller stays reset, and DressUpController_Update does
    // nothing.
    if (hand == nullptr) {
        return;
    }
    std::memset(hand, 0, sizeof *hand);
    *hand = {};
    hand->graphics = graphics;
    hand->stage = stage;
    hand->dressUpCase = dressUpCase;
    hand->top = top;
    hand->creatureMovable = creatureMovable;
    hand->heapId = heapId;
    controller->hand = hand;
    controller->begin = Begin;
    controller->release = AccessoryRelease;
    controller->drag = AccessoryDrag;
}

void DressUpController_Free(DressUpController *controller)
{
    // The return tasks go first, because each points into the hand and the case. Nodes still on
    // their way are not put back on a page.
    for (SysTask *&task : controller->returns) {
        if (task != nullptr) {
            SysTask_RemoveWithData(task);
            task = nullptr;
        }
    }
    if (controller->hand != nullptr) {
        Heap_Free(controller->hand);
    }
    Reset(controller);
}

void DressUpController_Update(DressUpController *controller)
{
    if (controller->hand == nullptr) {
        return;
    }
    const SystemInput *input = Input_GetState();
    // A new touch begins, a continued one drags, and the first frame without touch after a held
    // one releases. lastHeld makes the release happen once per touch.
    if (input->touchNew != 0) {
        controller->begin(controller);
    } else if (input->touchHeld != 0) {
        controller->drag(controller);
    } else if (controller->lastHeld != 0) {
        controller->release(controller);
    }
    controller->lastX = input->touchX;
    controller->lastY = input->touchY;
    controller->lastHeld = input->touchHeld;
}

// Slots empty themselves on landing, so 0 means that no piece is still on its way to the case.
u32 DressUpController_CountReturns(const DressUpController *controller)
{
    u32 count = 0;
    for (const SysTask *task : controller->returns) {
        count += task != nullptr ? 1 : 0;
    }
    return count;
}
