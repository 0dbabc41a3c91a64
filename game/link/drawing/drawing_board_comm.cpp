// The drawing set (commands 22-131) and the board's canvas traffic: the own
// stroke read from the pen, sent to the parent, relayed in one block and
// drawn by everybody; the picture's chunks to a joining player.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/drawing/drawing_board.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"

#include <bit>
#include <cstring>

namespace {

constexpr u32 kFirst = COMM_FIRST_TABLE_ID;
constexpr u32 kRecordMixFirst = 108;
constexpr u32 kRecordMixSized = 112;
// Taken off the pen's y so that the cursor sits 8 pixels above it. As a u32 it makes the
// subtraction unsigned; the s32 parameter of DrawingScreen_SetCursor turns the wrapped result
// back, so y 5 arrives as -3.
constexpr u32 kCursorLift = 8;

// The pen counts on the canvas only inside its rectangle (screen pixels).
constexpr s32 kCanvasRight = DRAWING_CANVAS_LEFT + DRAWING_CANVAS_WIDTH;
// Right and bottom are one past the last canvas pixel, which is why InCanvas compares them with
// less-than.
constexpr s32 kCanvasBottom = DRAWING_CANVAS_TOP + DRAWING_CANVAS_HEIGHT;

DrawingBoardApp *App(void *context)
{
    return static_cast<DrawingBoardApp *>(context);
}

bool IsParent()
{
    return Comm_GetCurrentNetId() == 0;
}

// Picks where an incoming command 118 is written: one buffer per sender id, so chunks from
// different ids cannot overwrite each other. The size must match exactly because the buffer holds
// one chunk and no more.
void *ChunkBuffer(u32 netId, void *context, u32 size)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || netId >= DRAWING_SLOTS || size != DRAWING_CHUNK_SIZE) {
        return nullptr;
    }
    return &app->chunkIn[netId];
}

// On the parent this paces the transfer, one chunk in flight at a time; on a child it takes the
// chunk into the picture.
void OnChunk(u32 netId, u32, const void *, void *context)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || netId >= DRAWING_SLOTS) {
        return;
    }
    if (IsParent()) {
        // The own copy came back: the send chunk is free for the next one.
        if (netId != 0) {
            return;
        }
        // Asks whether the chunks up to the current one cover the canvas. With 15 chunks, counter
        // 13 means 14 are through, so chunk 14 goes out; at counter 14 the canvas is covered and
        // command 124 closes the transfer.
        if ((app->chunkCounter + 1) * DRAWING_CHUNK_DATA < DRAWING_CANVAS_BYTES) {
            app->chunkCounter++;
            DrawingBoard_SendPictureChunk(app, app->chunkCounter);
        } else {
            // A return of 0 means the queue refused the command, so the flag becomes 1 and the
            // send stays due.
            app->pictureSentUnsent = Comm_SendServerCommand(DRAWING_CMD_PICTURE_SENT, nullptr, 0) == 0 ? 1 : 0;
        }
        return;
    }
    if (netId != 0 || !DrawingChunk_Store(app->pictureIn, &app->chunkIn[netId])) {
        return;
    }
    app->chunksStored++;
    // pictureIn gathers the chunks and the whole of it replaces the canvas after each one, so the
    // picture appears piece by piece.
    std::memcpy(app->canvas, app->pictureIn, DRAWING_CANVAS_BYTES);
    DrawingScreen_CopyCanvas(app);
}

// Keeps only the newest stroke of each child, in the slot of the sender's id, until
// DrawingBoard_SendStroke puts the relay block out. Id 0 is turned away because slot 0 is filled
// from the parent's own stroke there.
void OnStroke(u32 netId, u32, const void *data, void *context)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || netId == 0 || netId >= DRAWING_SLOTS || !IsParent()) {
        return;
    }
    std::memcpy(&app->relay.slots[netId], data, sizeof(DrawingStroke));
}

void OnBlock(u32 netId, u32, const void *data, void *context)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || netId != 0) {
        return;
    }
    std::memcpy(&app->received, data, sizeof(DrawingStrokeBlock));
    // A full queue draws its oldest now: no block may be skipped.
    if (app->arrivedCount == DRAWING_BLOCKS_QUEUED) {
        // With 8 blocks waiting, a ninth makes block 0 go to the canvas, moves blocks 1-7 down to
        // 0-6 and takes index 7 itself. Drawing the oldest first keeps the order, which matters
        // because app->last carries each pen's end point from block to block.
        DrawingCanvas_DrawBlock(app->canvas, &app->arrived[0], app->last);
        app->blocksDrawn++;
        std::memmove(&app->arrived[0], &app->arrived[1], sizeof(app->arrived[0]) * (DRAWING_BLOCKS_QUEUED - 1));
        app->arrivedCount--;
    }
    std::memcpy(&app->arrived[app->arrivedCount++], data, sizeof(DrawingStrokeBlock));
}

void OnJoined(u32 netId, u32, const void *data, void *context)
{
    DrawingBoardApp *app = App(context);
    const u32 joined = *static_cast<const u8 *>(data);
    if (app == nullptr || netId != 0 || joined >= DRAWING_BOARD_PLAYERS) {
        return;
    }
    DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_JOINED, joined);
    // The picture starts only from the parent's own copy of the notice, and only in the session
    // phase. The counter has to be back at 0 first, since OnChunk continues from it.
    if (IsParent() && app->phase == DRAWING_PHASE_SESSION) {
        app->chunkCounter = 0;
        DrawingBoard_SendPictureChunk(app, 0);
    }
}

void OnPictureSent(u32 netId, u32, const void *, void *context)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || netId != 0) {
        return;
    }
    // Emptied so that the next transfer does not start on top of this picture.
    std::memset(app->pictureIn, 0, sizeof(app->pictureIn));
    DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_PICTURE_SENT, netId);
    if (IsParent()) {
        // The membership is settled again: this count is what AnswerNotice later compares the link
        // with, and only now does the parent's lock open.
        app->expectedMembers = Comm_GetConnectedCount();
        app->rememberedBitmap = CommMembers_GetConnectedBitmap();
        app->memberLock = DRAWING_LOCK_OPEN;
    }
}

// A child's notice, answered to everybody.
void AnswerNotice(DrawingBoardApp *app, u32 netId, const DrawingMemberNotice &notice)
{
    // The id comes from the link, not from the notice's body, so the answer names the child that
    // really sent it.
    DrawingMemberNotice answer { static_cast<u8>(netId), static_cast<u8>(app->expectedMembers), notice.kind,
        notice.accepted };
    if (notice.kind == 0) {
        const u32 connected = Comm_GetConnectedCount();
        // Leaving is granted only when four views of the membership agree. With 4 expected, 4
        // connected, 4 profiles and 4 bits set the answer is yes; if a fifth player has connected,
        // 5 differs from 4 and the child is refused.
        const bool steady = app->expectedMembers == connected && connected == DrawingBoard_CountMembers()
            && connected == static_cast<u32>(std::popcount(CommMembers_GetConnectedBitmap()));
        answer.accepted = steady ? 1 : 0;
        if (steady) {
            // One bit per leaver, so id 3 sets 0x8. The limit is recorded together with the value
            // handed to the link, so the two stay equal.
            app->pendingLeave |= 1u << netId;
            app->connectionLimit = connected;
            CommState_SetServiceParam(connected);
        }
    } else if (notice.kind == 1) {
        // Accepted 1 on a leaving notice means the parent saw it gone already.
        answer.accepted = 0;
        // Marks the departure as announced in the member watch.
        app->watch.noticed |= 1u << netId;
    }
    // The parent receives this answer too, and acts on it in OnNotice as the children do.
    Comm_SendServerCommand(DRAWING_CMD_NOTICE, &answer, sizeof(answer));
}

void OnNotice(u32 netId, u32, const void *data, void *context)
{
    DrawingBoardApp *app = App(context);
    DrawingMemberNotice notice;
    std::memcpy(&notice, data, sizeof(notice));
    // Ids name players and shift bits: only the five board slots count.
    if (app == nullptr || netId >= DRAWING_SLOTS || notice.netId >= DRAWING_SLOTS) {
        return;
    }
    // A notice makes two trips. From a child it is only a request, which the parent answers; the
    // answer then arrives from id 0 and is what changes any board's state.
    if (netId != 0) {
        if (IsParent()) {
            AnswerNotice(app, netId, notice);
        }
        return;
    }
    if (notice.kind == 0) {
        // Everybody receives the answer to a leave request, but it concerns only the child that
        // asked.
        if (notice.netId != Comm_GetCurrentNetId()) {
            return;
        }
        if (notice.accepted != 0) {
            app->leaveCount = notice.members;
            DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_LEAVE_ACCEPTED, notice.netId);
        } else {
            DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_LEAVE_REFUSED, notice.netId);
        }
    } else if (notice.kind == 1) {
        // Stored before the event is raised, so that its handling already sees the value for this
        // leaver.
        app->leaverGone = notice.accepted != 0 ? 1 : 0;
        DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_MEMBER_LEAVES, notice.netId);
    }
}

void OnEnd(u32 netId, u32, const void *, void *context)
{
    DrawingBoardApp *app = App(context);
    // The parent gets its own command back and must not treat it as being ended by someone else.
    if (app == nullptr || netId != 0 || IsParent()) {
        return;
    }
    DrawingBoard_OnLinkEvent(app, DRAWING_EVENT_ENDED, netId);
}

void OnAnnounce(u32 netId, u32, const void *, void *context)
{
    DrawingBoardApp *app = App(context);
    if (app == nullptr || !IsParent() || netId == 0 || netId >= DRAWING_SLOTS) {
        return;
    }
    CommState_SetErrorCheck(0, 1);
    // The first child announces the board both opened together: no picture.
    if (app->firstJoin == 0) {
        app->firstJoin = 1;
        return;
    }
    const u8 joined = static_cast<u8>(netId);
    // Sent to all rather than handled here: the parent's own copy reaches OnJoined, which starts
    // the picture.
    Comm_SendServerCommand(DRAWING_CMD_JOINED, &joined, 1);
}

// The lock is the parent's: a child's 129 would open it while members change.
void OnUnlock(u32 netId, u32, const void *, void *context)
{
    if (DrawingBoardApp *app = App(context); app != nullptr && netId == 0) {
        app->memberLock = DRAWING_LOCK_OPEN;
    }
}

// A plain array cannot be returned from a function, so the struct wraps it for MakeTable.
struct Table {
    CommCmdEntry entries[DRAWING_COMM_ENTRIES];
};

// An entry with no handler that still states its size: 4 bytes for command 112, one byte for the
// others.
constexpr CommCmdEntry Placeholder(u32 command)
{
    return CommCmdEntry { nullptr, command == kRecordMixSized ? CommCmd_Size<4> : CommCmd_SizeOne, nullptr };
}

// Fills every entry with a placeholder first, then overwrites the used ones. The index is the
// command less kFirst, so with commands starting at 22, command 118 lands at entry 96.
constexpr Table MakeTable()
{
    Table table {};
    for (u32 command = kFirst; command < kFirst + DRAWING_COMM_ENTRIES; command++) {
        table.entries[command - kFirst] = Placeholder(command);
    }
    auto set = [&table](u32 command, CommCmdEntry entry) { table.entries[command - kFirst] = entry; };
    set(DRAWING_CMD_CHUNK, { OnChunk, CommCmd_Size<DRAWING_CHUNK_SIZE>, ChunkBuffer });
    set(DRAWING_CMD_STROKE, { OnStroke, CommCmd_Size<sizeof(DrawingStroke)>, nullptr });
    set(DRAWING_CMD_BLOCK, { OnBlock, CommCmd_Size<sizeof(DrawingStrokeBlock)>, nullptr });
    set(121, { nullptr, CommCmd_SizeOne, nullptr });
    set(122, { nullptr, CommCmd_SizeOne, nullptr });
    set(DRAWING_CMD_JOINED, { OnJoined, CommCmd_SizeOne, nullptr });
    set(DRAWING_CMD_PICTURE_SENT, { OnPictureSent, CommCmd_SizeZero, nullptr });
    set(125, { nullptr, CommCmd_SizeZero, nullptr });
    set(DRAWING_CMD_NOTICE, { OnNotice, CommCmd_Size<sizeof(DrawingMemberNotice)>, nullptr });
    set(DRAWING_CMD_END, { OnEnd, CommCmd_SizeZero, nullptr });
    set(DRAWING_CMD_ANNOUNCE, { OnAnnounce, CommCmd_SizeZero, nullptr });
    set(DRAWING_CMD_UNLOCK, { OnUnlock, CommCmd_SizeZero, nullptr });
    static_assert(kRecordMixFirst + 10 == DRAWING_CMD_CHUNK);
    return table;
}

// Built at compile time and alive for the whole program, so the pointer given to CommCmd_SetTable
// does not depend on the board's lifetime.
constexpr Table kTable = MakeTable();

bool InCanvas(s32 x, s32 y)
{
    return x >= DRAWING_CANVAS_LEFT && x < kCanvasRight && y >= DRAWING_CANVAS_TOP && y < kCanvasBottom;
}

} // namespace

void DrawingComm_SetTable(DrawingBoardApp *app)
{
    CommCmd_SetTable(kTable.entries, DRAWING_COMM_ENTRIES, app);
}

u32 DrawingBoard_CountMembers()
{
    return static_cast<u32>(std::popcount(CommMembers_GetProfileBits(DRAWING_BOARD_PLAYERS)));
}

void DrawingBoard_ReadTouch(DrawingBoardApp *app, const TouchFrameSamples *samples, bool sampled)
{
    // Without new samples the previous stroke stays in ownStroke.
    if (sampled) {
        DrawingStroke_Encode(&app->ownStroke, samples, app->colour, app->brush);
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own < DRAWING_BOARD_PLAYERS) {
        const SystemInput *input = Input_GetState();
        const bool on = input->touchHeld != 0 && InCanvas(input->touchX, input->touchY);
        // The own cursor follows the pen directly, without waiting for a block to return;
        // DrawingBoard_PlaceCursors therefore skips this id.
        DrawingScreen_SetCursor(app, own, on, input->touchX, static_cast<s32>(input->touchY) - kCursorLift);
    }
}

// Nobody draws the own stroke directly. It goes out here and is drawn when it comes back inside a
// block, the parent's included.
void DrawingBoard_SendStroke(DrawingBoardApp *app)
{
    if (!IsParent()) {
        // A stroke is sent only into an empty queue, so strokes do not pile up behind a slow link.
        if (Comm_IsSendQueueEmpty() != 0) {
            Comm_SendCommand(DRAWING_CMD_STROKE, &app->ownStroke, sizeof(DrawingStroke));
        }
        return;
    }
    if (DrawingBoard_CountMembers() <= 1 || Comm_IsBroadcastQueueEmpty() == 0) {
        return;
    }
    // The lock travels inside slot 0, so it must be set before the stroke is copied into the relay
    // block.
    app->ownStroke.lock = static_cast<u8>(app->memberLock);
    app->relay.slots[0] = app->ownStroke;
    Comm_SendServerCommand(DRAWING_CMD_BLOCK, &app->relay, sizeof(DrawingStrokeBlock));
}

void DrawingBoard_DrawStrokes(DrawingBoardApp *app, u32 copy)
{
    // Every block is drawn in the order it came, however many arrived in a
    // frame: the pen lifts only where a block says so, so every console
    // draws the same lines whatever its frame timing.
    bool drawn = false;
    for (u32 i = 0; i < app->arrivedCount && i < DRAWING_BLOCKS_QUEUED; i++) {
        // The call stands left of the || on purpose: the other way round, the first block that
        // drew something would keep the later ones from being drawn.
        drawn = DrawingCanvas_DrawBlock(app->canvas, &app->arrived[i], app->last) || drawn;
        app->blocksDrawn++;
    }
    app->arrivedCount = 0;
    // Zero counts make DrawingBoard_PlaceCursors hide the other cursors, so it has to run before
    // this to see the latest points.
    for (DrawingStroke &stroke : app->received.slots) {
        DrawingStroke_SetCount(&stroke, 0);
    }
    if (drawn && copy != 0) {
        DrawingScreen_CopyCanvas(app);
    }
}

void DrawingBoard_PlaceCursors(DrawingBoardApp *app)
{
    const u32 own = Comm_GetCurrentNetId();
    for (u32 id = 0; id < DRAWING_SLOTS; id++) {
        if (id == own) {
            continue;
        }
        const DrawingStroke &stroke = app->received.slots[id];
        const u32 count = DrawingStroke_GetCount(&stroke);
        if (count == 0 || CommInfo_GetPlayerProfile(id) == nullptr) {
            DrawingScreen_SetCursor(app, id, false, 0, 0);
            continue;
        }
        // The cursor goes to the stroke's last point: with a count of 4 that is index 3.
        DrawingScreen_SetCursor(app, id, true, stroke.x[count - 1], static_cast<s32>(stroke.y[count - 1]) - kCursorLift);
    }
}

void DrawingBoard_SendPictureChunk(DrawingBoardApp *app, u32 index)
{
    if (!DrawingChunk_Fill(&app->sendChunk, app->canvas, index)) {
        return;
    }
    // Sent by reference, so sendChunk must stay unchanged until the parent's own copy has come
    // back; OnChunk fills the next one only then. A refused send leaves chunkUnsent at 1.
    app->chunkUnsent = Comm_SendServerCommandByRef(DRAWING_CMD_CHUNK, &app->sendChunk, sizeof(app->sendChunk)) == 0;
}
