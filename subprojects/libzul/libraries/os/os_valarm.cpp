/*
 * Keeps the alarms in a doubly linked list sorted by frame and then by line. Setting an alarm
 * fills it in and inserts it, cancelling unlinks it and clears its handler, and no function here
 * calls a handler. sVAlarmLock guards the list, and the helpers ending in Locked expect the caller
 * to hold it already, since the mutex is not recursive. A non-null handler is taken as the sign
 * that an alarm is linked, so OS_CreateVAlarm has to run before an alarm's first use. The alarms
 * belong to the caller and must stay alive while listed.
 */
#include "os/os_valarm.h"

#include "os/os_alarm_list.h"
#include "os/os_irq.h"
#include "os/os_processor.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {

std::mutex sVAlarmLock;
OsVAlarm *sHead;
OsVAlarm *sTail;
s32 sFrameCount;
s32 sVAlarmInitialised;

// The host frame leaves the V-count image at 0, and no line is ever counted.
s32 CurrentVCount()
{
    return 0;
}

void VCountHandler()
{
}

bool Before(const OsVAlarm *a, const OsVAlarm *b)
{
    return a->frame < b->frame || (a->frame == b->frame && a->fire < b->fire);
}

// Does nothing to the list for an alarm that is not linked: both its links are null and neither
// sHead nor sTail points to it.
void UnlinkLocked(OsVAlarm *alarm)
{
    if (alarm->prev != nullptr) {
        alarm->prev->next = alarm->next;
    } else if (sHead == alarm) {
        sHead = alarm->next;
    }
    if (alarm->next != nullptr) {
        alarm->next->prev = alarm->prev;
    } else if (sTail == alarm) {
        sTail = alarm->prev;
    }
    alarm->prev = nullptr;
    alarm->next = nullptr;
}

void InsertLocked(OsVAlarm *alarm)
{
    if (OS_InsertSortedAlarm(&sHead, &sTail, alarm, Before)) {
        OS_SetIrqHandler(OS_IRQ_VCOUNT, VCountHandler);
        OS_EnableIrqMask(OS_IRQ_VCOUNT);
    }
}

void Set(OsVAlarm *alarm, s16 line, s16 window, OsVAlarmHandler handler, void *argument, s32 periodic)
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    // An alarm that is set again while listed is taken out first; otherwise its old neighbours
    // would still point to it after the new insertion.
    if (alarm->handler != nullptr) {
        UnlinkLocked(alarm);
    }
    alarm->handler = handler;
    alarm->argument = argument;
    alarm->fire = line;
    alarm->window = window;
    alarm->periodic = periodic;
    alarm->cancelled = 0;
    alarm->frame = sFrameCount + (CurrentVCount() >= line ? 1 : 0);
    InsertLocked(alarm);
}

void CancelLocked(OsVAlarm *alarm)
{
    alarm->cancelled = 1;
    if (alarm->handler != nullptr) {
        UnlinkLocked(alarm);
        // Clearing the handler marks the alarm as unlinked, so a second cancel leaves the list
        // alone.
        alarm->handler = nullptr;
    }
}

} // namespace

void OS_InitVAlarm()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    if (sVAlarmInitialised != 0) {
        return;
    }
    sVAlarmInitialised = 1;
    sHead = nullptr;
    sTail = nullptr;
    OS_DisableIrqMask(OS_IRQ_VCOUNT);
    sFrameCount = 0;
}

void OS_EndVAlarm()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    sVAlarmInitialised = 0;
}

s32 OS_IsVAlarmAvailable()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    return sVAlarmInitialised;
}

void OS_CreateVAlarm(OsVAlarm *alarm)
{
    alarm->handler = nullptr;
    alarm->tag = 0;
    alarm->cancelled = 0;
    alarm->prev = nullptr;
    alarm->next = nullptr;
}

void OS_SetVAlarmTag(OsVAlarm *alarm, u32 tag)
{
    // Tag 0 is what OS_CreateVAlarm gives an untagged alarm, so it cannot name a group.
    if (tag == 0) {
        OS_Halt();
    }
    alarm->tag = tag;
}

void OS_SetVAlarm(OsVAlarm *alarm, s16 line, s16 window, OsVAlarmHandler handler, void *argument)
{
    Set(alarm, line, window, handler, argument, 0);
}

void OS_SetPeriodicVAlarm(OsVAlarm *alarm, s16 line, s16 window, OsVAlarmHandler handler, void *argument)
{
    Set(alarm, line, window, handler, argument, 1);
}

void OS_CancelVAlarm(OsVAlarm *alarm)
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    CancelLocked(alarm);
}

void OS_CancelVAlarms(u32 tag)
{
    if (tag == 0) {
        OS_Halt();
    }
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    OsVAlarm *alarm = sHead;
    while (alarm != nullptr) {
        // The successor is read before the cancel, because unlinking sets the alarm's own links to
        // null.
        OsVAlarm *next = alarm->next;
        if (alarm->tag == tag) {
            CancelLocked(alarm);
        }
        alarm = next;
    }
}

void OS_CancelAllVAlarms()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    while (OsVAlarm *alarm = sHead) {
        CancelLocked(alarm);
        // Takes out an alarm that was listed with a null handler, which CancelLocked leaves
        // linked; without this the loop would not end. For the others it changes nothing.
        UnlinkLocked(alarm);
    }
}

OsVAlarm *OS_GetVAlarmList()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    // The lock covers just this read, so a caller that walks the list must make sure that no other
    // thread changes it meanwhile.
    return sHead;
}

void OS_DumpVAlarms()
{
    std::lock_guard<std::mutex> lock(sVAlarmLock);
    std::printf("---------------- current vcount = %d\n", CurrentVCount());
    for (OsVAlarm *alarm = sHead; alarm != nullptr; alarm = alarm->next) {
        std::printf("%08x fire=%d:%d delay=%d arg=%2d prev=%08x next=%08x\n",
            static_cast<u32>(reinterpret_cast<uintptr_t>(alarm)), alarm->frame, alarm->fire, alarm->window,
            static_cast<int>(reinterpret_cast<intptr_t>(alarm->argument)),
            static_cast<u32>(reinterpret_cast<uintptr_t>(alarm->prev)),
            static_cast<u32>(reinterpret_cast<uintptr_t>(alarm->next)));
    }
}

s32 OS_WrapVCount(s32 line)
{
    // The remainder of a negative line is negative in C++, hence the added 263 and the second
    // remainder: -1 becomes 262, and 263 becomes 0.
    return ((line % OS_VCOUNT_LINES) + OS_VCOUNT_LINES) % OS_VCOUNT_LINES;
}
