/*
 * Keeps the room's timed plan: a little-endian image is read into a list of timed events, can be
 * written back out, and is played through the context's scheduleEvent callback. Process drives it.
 * While the state is settled it asks ShouldLock, announces the lock on the main channel and calls
 * Lock; later calls deliver the pending events by their time since lockTime. The events list stays
 * whole so that Write can rebuild the image, while pending is used up from the front.
 */
#include "lobby_internal.h"

#include "chat/lobby_chat.h"

#include <algorithm>
#include <cstring>

namespace {

u32 Get32(const u8 *at)
{
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
        static_cast<u32>(at[3]) << 24;
}

void Put32(u8 *at, u32 value)
{
    for (int i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

constexpr u32 kHeaderSize = 16;
constexpr u32 kRecordSize = 8;

} // namespace

void ZVQ_LobbySchedule_Init(ZVQ_LobbySchedule *schedule)
{
    schedule->state = 0;
    schedule->baseTimeKnown = 0;
    schedule->baseTime = 0;
    schedule->lockTime = 0;
    schedule->lockRequested = 0;
    schedule->lockDelay = 0;
    schedule->word1 = 0;
    schedule->flags = 0;
    schedule->kind1 = 0;
    schedule->kind2 = 0;
    schedule->events.clear();
    schedule->pending.clear();
    schedule->vip.clear();
    std::memset(schedule->questionnaire, 0, sizeof schedule->questionnaire);
    schedule->questionnairePresent = 0;
}

// Bytes 14 and 15 hold the record count. The 16-byte header takes the room of two records, so 3
// records need (3 + 2) * 8 = 40 bytes; a longer image passes too. The count is at most 65535, so
// the product cannot overflow 32 bits.
bool ZVQ_LobbySchedule_IsValidImage(const ZVQ_LobbySchedule *, const u8 *image, u32 n)
{
    if (image == nullptr || n < kHeaderSize) {
        return false;
    }
    const u32 count = static_cast<u32>(image[14]) | static_cast<u32>(image[15]) << 8;
    return n >= (count + 2) * kRecordSize;
}

s32 ZVQ_LobbySchedule_Read(ZVQ_LobbySchedule *schedule, const u8 *image, u32 n)
{
    if (!ZVQ_LobbySchedule_IsValidImage(schedule, image, n)) {
        return 0;
    }
    const u32 count = static_cast<u32>(image[14]) | static_cast<u32>(image[15]) << 8;
    // Both lists are built in locals and swapped in at the end, so an allocation failure returns 0
    // with the schedule unchanged.
    decltype(schedule->events) events;
    decltype(schedule->pending) pending;
    try {
        events.reserve(count);
        for (u32 i = 0; i < count; i++) {
            const u8 *at = image + kHeaderSize + i * kRecordSize;
            events.push_back({ static_cast<s32>(Get32(at)), Get32(at + 4) });
        }
        // Process looks only at the front of pending, so the list must be in time order. The
        // stable sort keeps records of equal time in image order.
        std::stable_sort(events.begin(), events.end(),
            [](const ZVQ_LobbyScheduleRecord &a, const ZVQ_LobbyScheduleRecord &b) { return a.time < b.time; });
        pending.assign(events.begin(), events.end());
    } catch (const std::bad_alloc &) {
        return 0;
    }
    schedule->lockDelay = Get32(image);
    schedule->word1 = Get32(image + 4);
    schedule->flags = Get32(image + 8);
    schedule->kind1 = image[12];
    schedule->kind2 = image[13];
    schedule->events.swap(events);
    schedule->pending.swap(pending);
    return 1;
}

s32 ZVQ_LobbySchedule_Write(const ZVQ_LobbySchedule *schedule, u8 *buffer, u32 *size)
{
    const u32 count = static_cast<u32>(schedule->events.size());
    // The caller's capacity is saved before *size is overwritten with the needed size, which is
    // reported even when the call returns 0.
    const u32 given = *size;
    *size = (count + 2) * kRecordSize;
    if (buffer == nullptr || given < *size) {
        return 0;
    }
    Put32(buffer, schedule->lockDelay);
    Put32(buffer + 4, schedule->word1);
    Put32(buffer + 8, schedule->flags);
    buffer[12] = schedule->kind1;
    buffer[13] = schedule->kind2;
    buffer[14] = static_cast<u8>(count);
    buffer[15] = static_cast<u8>(count >> 8);
    for (u32 i = 0; i < count; i++) {
        u8 *at = buffer + kHeaderSize + i * kRecordSize;
        Put32(at, static_cast<u32>(schedule->events[i].time));
        Put32(at + 4, schedule->events[i].event);
    }
    return 1;
}

// The first call has no buffer and only yields the size; the second fills the bytes.
ZVQ_Bytes ZVQ_LobbySchedule_ToBytes(const ZVQ_LobbySchedule *schedule)
{
    u32 size = 0;
    ZVQ_LobbySchedule_Write(schedule, nullptr, &size);
    ZVQ_Bytes bytes(size);
    ZVQ_LobbySchedule_Write(schedule, bytes.data(), &size);
    return bytes;
}

// A length that is not a multiple of 8 is refused and leaves the list as it was. Length 0 is
// accepted and empties the list here already.
bool ZVQ_LobbySchedule_CheckVipList(ZVQ_LobbySchedule *schedule, u32 n)
{
    if (n % kRecordSize != 0) {
        return false;
    }
    if (n == 0) {
        schedule->vip.clear();
    }
    return true;
}

void ZVQ_LobbySchedule_SetVipList(ZVQ_LobbySchedule *schedule, const u8 *data, u32 n)
{
    if (!ZVQ_LobbySchedule_CheckVipList(schedule, n)) {
        return;
    }
    schedule->vip.assign(data, data + n);
}

void ZVQ_LobbySchedule_SetQuestionnaire(ZVQ_LobbySchedule *schedule, const u8 *data)
{
    std::memcpy(schedule->questionnaire, data, sizeof schedule->questionnaire);
    schedule->questionnairePresent = 1;
}

s32 ZVQ_LobbySchedule_GetQuestionnaire(const ZVQ_LobbySchedule *schedule, u8 *dst)
{
    if (schedule->questionnairePresent == 0) {
        return 0;
    }
    std::memcpy(dst, schedule->questionnaire, sizeof schedule->questionnaire);
    return 1;
}

// A lock request or a full room locks without waiting for the delay, but only in the plaza and
// only while lockTime is 0.
bool ZVQ_LobbySchedule_ShouldLock(ZVQ_LobbySchedule *schedule)
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (schedule->state == ZVQ_LOBBY_SCHEDULE_LOCKED || context == nullptr ||
        context->state != ZVQ_LOBBY_STATE_IN_PLAZA) {
        return false;
    }
    if (schedule->lockTime != 0) {
        return false;
    }
    if (schedule->lockRequested != 0 || context->users.IsRoomFull()) {
        return true;
    }
    // The comparison is strict: with baseTime 1000 and lockDelay 300 the answer is still false at
    // 1300 and turns true at 1301.
    return ZVQ_LobbyGetCurrentTime() > schedule->baseTime + static_cast<s64>(schedule->lockDelay);
}

// When the lock cannot be made now, the request is remembered in lockRequested, which ShouldLock
// reads later. Event 0 tells the callback of the lock itself.
s32 ZVQ_LobbySchedule_Lock(ZVQ_LobbySchedule *schedule)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (schedule->state != ZVQ_LOBBY_SCHEDULE_LOCKED && context != nullptr &&
        context->state == ZVQ_LOBBY_STATE_IN_PLAZA) {
        schedule->lockTime = ZVQ_LobbyGetCurrentTime();
        schedule->state = ZVQ_LOBBY_SCHEDULE_LOCKED;
        schedule->lockRequested = 0;
        context->callbacks.scheduleEvent(0);
        return 1;
    }
    schedule->lockRequested = 1;
    return 0;
}

void ZVQ_LobbySchedule_Process(ZVQ_LobbySchedule *schedule)
{
    if (schedule->state == ZVQ_LOBBY_SCHEDULE_LOCKED) {
        if (schedule->pending.empty()) {
            return;
        }
        // Elapsed time is taken once for the whole batch, so every event that has come due by now
        // is delivered in this call, in order.
        const s64 elapsed = ZVQ_LobbyGetCurrentTime() - schedule->lockTime;
        while (!schedule->pending.empty() && static_cast<s64>(schedule->pending.front().time) <= elapsed) {
            const ZVQ_LobbyScheduleRecord record = schedule->pending.front();
            // The record is copied and popped before the callback, so it is not delivered twice if
            // the callback comes back here.
            schedule->pending.pop_front();
            ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
            if (context == nullptr) {
                return;
            }
            context->callbacks.scheduleEvent(static_cast<int>(record.event));
            // The callback may have shut the library down.
            if (ZVQ_LobbyGetContext() != context || context->state != ZVQ_LOBBY_STATE_IN_PLAZA) {
                return;
            }
        }
        return;
    }
    if (schedule->state == ZVQ_LOBBY_SCHEDULE_SETTLED && ZVQ_LobbySchedule_ShouldLock(schedule)) {
        const ZVQ_String name = ZVQ_LobbyGetChannelName(ZVQ_LOBBY_CHANNEL_MAIN);
        ZVQ_LobbyChatSetChannelMode(name.c_str(), &kZVQ_LobbyLockedMode);
        const u8 zero[4] = {};
        ZVQ_LobbySendMessage(-1, ZVQ_LOBBY_CHANNEL_MAIN, 1, 0, 0, zero, sizeof zero);
        // Lock comes last because it runs the callback, which may shut the library down.
        ZVQ_LobbySchedule_Lock(schedule);
    }
}
