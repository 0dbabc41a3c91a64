#include "os/os_alarm.h"

#include "os/os_alarm_list.h"
#include "os/os_irq.h"
#include "os/os_processor.h"
#include "os/os_tick.h"
#include "os/os_timer.h"
#include "sim/sim_clock.h"

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// A handler under way, on the stack of the thread that runs it. Only the
// address of its alarm is kept: the handler may free the alarm.
struct Firing {
    const OsAlarm *alarm;
    u32 tag;
    std::thread::id thread;
    Firing *next;
};

// Guards the list, the firings and every alarm's fields; never held while a
// handler runs.
std::mutex sAlarmLock;
OsAlarm *sHead;
OsAlarm *sTail;
Firing *sFirings;
u64 sLastTicket;
bool sAlarmInitialised;

constexpr u16 kAlarmTimerControl = OS_TIMER_RUN | OS_TIMER_IRQ | OS_TIMER_PRESCALER_64;

bool FiresBefore(u64 a, u64 b)
{
    return static_cast<s64>(a - b) < 0;
}

void UnlinkLocked(OsAlarm *alarm)
{
    if (alarm->prev != nullptr) {
        alarm->prev->next = alarm->next;
    } else {
        sHead = alarm->next;
    }
    if (alarm->next != nullptr) {
        alarm->next->prev = alarm->prev;
    } else {
        sTail = alarm->prev;
    }
    alarm->prev = nullptr;
    alarm->next = nullptr;
}

// Behind alarms with the same fire time. The head programs timer 1's image
// for itself, which nothing on the host counts.
void InsertLocked(OsAlarm *alarm, u64 now)
{
    auto comesBefore = [](const OsAlarm *a, const OsAlarm *b) { return FiresBefore(a->fire, b->fire); };
    if (OS_InsertSortedAlarm(&sHead, &sTail, alarm, comesBefore)) {
        s64 remaining = static_cast<s64>(alarm->fire - now);
        u16 counter = remaining <= 0 ? 0xFFFE : remaining > 0xFFFF ? 0 : static_cast<u16>(~remaining);
        OsTimerImage *timer = OS_GetTimerImage(1);
        timer->counter = counter;
        timer->control = kAlarmTimerControl;
        OS_EnableIrqMask(OS_IRQ_TIMER1);
    }
}

OsAlarm *FindByTicketLocked(u64 ticket)
{
    for (OsAlarm *alarm = sHead; alarm != nullptr; alarm = alarm->next) {
        if (alarm->ticket == ticket) {
            return alarm;
        }
    }
    return nullptr;
}

u32 TicksToTimerMs(u64 ticks)
{
    u64 ms = OS_TicksToMilliseconds(ticks);
    return ms > std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max() : static_cast<u32>(ms);
}

// Never destroyed: the host timer thread may still signal it while the
// program exits.
std::condition_variable &FiringEnded()
{
    static auto *ended = new std::condition_variable;
    return *ended;
}

void RemoveFiringLocked(const Firing *firing)
{
    for (Firing **link = &sFirings; *link != nullptr; link = &(*link)->next) {
        if (*link == firing) {
            *link = firing->next;
            return;
        }
    }
}

// Waits, releasing the lock meanwhile, until no firing that matches runs on
// another thread; a handler that cancels its own alarm does not wait for
// itself.
template <typename Match>
void WaitForFiringsLocked(std::unique_lock<std::mutex> &lock, Match matches)
{
    const std::thread::id self = std::this_thread::get_id();
    FiringEnded().wait(lock, [&] {
        for (const Firing *firing = sFirings; firing != nullptr; firing = firing->next) {
            if (firing->thread != self && matches(*firing)) {
                return false;
            }
        }
        return true;
    });
}

u32 HostTimerFired(u32 interval, void *param)
{
    u64 ticket = reinterpret_cast<uintptr_t>(param);
    OsAlarmHandler handler;
    void *argument;
    u32 next = 0;
    Firing firing {};
    {
        std::lock_guard<std::mutex> lock(sAlarmLock);
        OsAlarm *alarm = FindByTicketLocked(ticket);
        if (alarm == nullptr) {
            return 0;
        }
        handler = alarm->handler;
        argument = alarm->argument;
        firing = { alarm, alarm->tag, std::this_thread::get_id(), sFirings };
        sFirings = &firing;
        if (alarm->period == 0) {
            UnlinkLocked(alarm);
            alarm->handler = nullptr;
            alarm->hostTimer = 0;
        } else {
            alarm->fire += alarm->period;
            UnlinkLocked(alarm);
            InsertLocked(alarm, OS_GetTick());
            // A host interval of 0 would end the timer: short periods run
            // every millisecond instead.
            next = TicksToTimerMs(alarm->period);
            if (next == 0) {
                next = 1;
            }
        }
    }
    handler(argument);
    {
        std::lock_guard<std::mutex> lock(sAlarmLock);
        RemoveFiringLocked(&firing);
        // Cancelled or re-set by its handler: this host timer is done.
        if (next != 0 && FindByTicketLocked(ticket) == nullptr) {
            next = 0;
        }
    }
    FiringEnded().notify_all();
    return next;
}

void CancelLocked(OsAlarm *alarm)
{
    if (alarm->handler == nullptr) {
        return;
    }
    UnlinkLocked(alarm);
    alarm->handler = nullptr;
    alarm->period = 0;
    if (alarm->hostTimer != 0) {
        SIM_RemoveTimer(alarm->hostTimer);
        alarm->hostTimer = 0;
    }
}

void SetLocked(OsAlarm *alarm, u64 now, u64 fire, u64 period, u64 start, OsAlarmHandler handler, void *argument)
{
    alarm->period = period;
    alarm->start = start;
    alarm->handler = handler;
    alarm->argument = argument;
    alarm->fire = fire;
    alarm->ticket = ++sLastTicket;
    InsertLocked(alarm, now);
    s64 remaining = static_cast<s64>(fire - now);
    u32 first = remaining > 0 ? TicksToTimerMs(static_cast<u64>(remaining)) : 0;
    // The timer thread's firing waits for this lock, so the id is stored
    // before the alarm can fire.
    alarm->hostTimer = SIM_AddTimer(first, HostTimerFired, reinterpret_cast<void *>(alarm->ticket));
}

} // namespace

void OS_InitAlarm()
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    if (sAlarmInitialised) {
        return;
    }
    sAlarmInitialised = true;
    OS_SetTimerReserved(1);
    sHead = nullptr;
    sTail = nullptr;
    OS_DisableIrqMask(OS_IRQ_TIMER1);
}

void OS_EndAlarm()
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    if (sAlarmInitialised) {
        OS_UnsetTimerReserved(1);
        sAlarmInitialised = false;
    }
}

s32 OS_IsAlarmAvailable()
{
    return 1;
}

void OS_CreateAlarm(OsAlarm *alarm)
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    alarm->handler = nullptr;
    alarm->tag = 0;
    alarm->prev = nullptr;
    alarm->next = nullptr;
    alarm->hostTimer = 0;
    alarm->ticket = 0;
}

void OS_SetAlarm(OsAlarm *alarm, u64 delay, OsAlarmHandler handler, void *argument)
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    // Setting a set alarm again would link it twice.
    if (alarm->handler != nullptr || handler == nullptr) {
        OS_Halt();
        return;
    }
    u64 now = OS_GetTick();
    SetLocked(alarm, now, now + delay, 0, 0, handler, argument);
}

void OS_SetPeriodicAlarm(OsAlarm *alarm, u64 start, u64 period, OsAlarmHandler handler, void *argument)
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    if (alarm->handler != nullptr || handler == nullptr || period == 0) {
        OS_Halt();
        return;
    }
    u64 now = OS_GetTick();
    u64 fire = start;
    if (FiresBefore(start, now)) {
        fire = start + period * ((now - start) / period + 1);
    }
    SetLocked(alarm, now, fire, period, start, handler, argument);
}

void OS_SetAlarmTag(OsAlarm *alarm, u32 tag)
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    alarm->tag = tag;
}

void OS_CancelAlarm(OsAlarm *alarm)
{
    std::unique_lock<std::mutex> lock(sAlarmLock);
    CancelLocked(alarm);
    WaitForFiringsLocked(lock, [alarm](const Firing &firing) { return firing.alarm == alarm; });
}

void OS_CancelAlarms(u32 tag)
{
    if (tag == 0) {
        return;
    }
    std::unique_lock<std::mutex> lock(sAlarmLock);
    OsAlarm *alarm = sHead;
    while (alarm != nullptr) {
        OsAlarm *next = alarm->next;
        if (alarm->tag == tag) {
            CancelLocked(alarm);
        }
        alarm = next;
    }
    WaitForFiringsLocked(lock, [tag](const Firing &firing) { return firing.tag == tag; });
}

void OS_CancelAllAlarms()
{
    std::unique_lock<std::mutex> lock(sAlarmLock);
    while (OsAlarm *alarm = sHead) {
        if (alarm->handler != nullptr) {
            CancelLocked(alarm);
        } else {
            UnlinkLocked(alarm);
        }
    }
    WaitForFiringsLocked(lock, [](const Firing &) { return true; });
}

OsAlarm *OS_GetAlarmList()
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    return sHead;
}

bool OS_IsAlarmSet(const OsAlarm *alarm)
{
    std::lock_guard<std::mutex> lock(sAlarmLock);
    return alarm->handler != nullptr;
}
