/*
 * Carries out sound command lists by unpacking each node's words for a table of driver functions,
 * and runs up to 32 alarms on threads of their own. PXI_RunSoundCommandList takes one copy of the
 * driver table, walks the list through RunCommand and then raises the shared counter. Timer
 * commands start and stop alarms; an alarm thread waits out its delays on a shared condition
 * variable and calls the dispatcher, so a stop can cut a wait short. The driver table has its own
 * lock, whereas alarm settings and thread handles have none and rely on one thread at a time
 * handling them.
 */
#include "sim/sim_pxi_sound.h"

#include "sim/sim_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct AlarmSettings {
    u32 number;
    u32 firstDelay;
    u32 period;
    u32 sequence;
};

struct AlarmRecord {
    // Written by command 18; a running thread keeps the copy it started with.
    AlarmSettings settings;
    AlarmSettings active;
    SimThread *thread;
    // Stays true after a one-shot thread has returned by itself, so it also tells StopAlarm that
    // there is a thread left to wait for.
    std::atomic<bool> running;
};

std::mutex sDriverLock;
PxiSoundDriver sDriver;
AlarmRecord sAlarms[SND_ALARM_RECORD_COUNT];
// Set and read by the thread that carries out the lists.
std::atomic<u32 *> sSharedWork;
std::atomic<void (*)(const SndCommand *)> sListObserver;
// An alarm's waits end early when it is stopped.
std::mutex sAlarmWaitLock;
std::condition_variable sAlarmStopped;

PxiSoundDriver Driver()
{
    std::lock_guard<std::mutex> lock(sDriverLock);
    // Returns a copy, so the lock is not held while driver functions run, and such a function may
    // itself change the table without a deadlock.
    return sDriver;
}

void DispatchAlarm(const AlarmSettings &settings)
{
    // The dispatcher is looked up at each tick, so a replacement takes effect from the next one.
    // Alarm 3 with sequence 2 sends 3 | 0x200 = 0x203.
    if (void (*dispatch)(u32) = Driver().dispatchAlarm) {
        dispatch(settings.number | (settings.sequence << 8));
    }
}

void StopAlarm(AlarmRecord &alarm)
{
    if (!alarm.running.load()) {
        return;
    }
    {
        // The flag changes under the wait lock; otherwise a waiter could find it still true and
        // fall asleep just after the notification had passed.
        std::lock_guard<std::mutex> hold(sAlarmWaitLock);
        alarm.running.store(false);
    }
    // All alarms share this condition variable; the others wake too, find their own flag still set
    // and go on waiting.
    sAlarmStopped.notify_all();
    // The dispatcher runs on the alarm's thread, so this also waits for a dispatch in progress to
    // return.
    SIM_WaitThread(alarm.thread);
    alarm.thread = nullptr;
}

void StartAlarm(AlarmRecord &alarm)
{
    // The old thread has to be gone before active is overwritten, because it may not have copied
    // its settings yet.
    StopAlarm(alarm);
    alarm.active = alarm.settings;
    // Set before the thread exists, since its first wait would otherwise end at once.
    alarm.running.store(true);
    alarm.thread = SIM_CreateThread(SndAlarm_ThreadMain, "SndAlarm", &alarm);
    if (alarm.thread == nullptr) {
        // Without this a later StopAlarm would wait for a thread that was not created.
        alarm.running.store(false);
    }
}

template <typename Step>
void ForEachAlarm(u64 mask, Step step)
{
    for (u32 n = 0; n < SND_ALARM_RECORD_COUNT; n++) {
        // Mask 0x5 visits alarms 0 and 2; bits from 32 on have no record and are ignored.
        if ((mask >> n) & 1) {
            step(sAlarms[n]);
        }
    }
}

void RunCommand(const SndCommand &node, const PxiSoundDriver &driver)
{
    // Words are 64 bits wide so that they can hold host pointers; numbers are narrowed as each
    // command needs. A null driver entry skips just that call, while alarms and the shared work
    // pointer are handled all the same.
    const u64 *w = node.words;
    switch (node.command) {
    case SND_COMMAND_STOP_SEQUENCE:
        if (driver.stopPlayer != nullptr) {
            driver.stopPlayer(static_cast<u32>(w[0]));
        }
        break;
    case SND_COMMAND_PREPARE_SEQUENCE:
        if (driver.preparePlayer != nullptr) {
            driver.preparePlayer(static_cast<u8>(w[0]), reinterpret_cast<const void *>(w[1]),
                static_cast<u32>(w[2]), reinterpret_cast<const void *>(w[3]));
        }
        break;
    case SND_COMMAND_START_PREPARED_SEQUENCE:
        if (driver.startPlayer != nullptr) {
            driver.startPlayer(static_cast<u32>(w[0]));
        }
        break;
    case SND_COMMAND_PAUSE_SEQUENCE:
        if (driver.pausePlayer != nullptr) {
            driver.pausePlayer(static_cast<u8>(w[0]), static_cast<u32>(w[1]));
        }
        break;
    case SND_COMMAND_SET_PLAYER_PARAM:
        if (driver.setPlayerParam != nullptr) {
            driver.setPlayerParam(static_cast<u32>(w[0]), static_cast<u32>(w[1]), static_cast<u32>(w[2]),
                static_cast<u32>(w[3]));
        }
        break;
    case SND_COMMAND_SET_TRACK_PARAM:
        if (driver.setTrackParam != nullptr) {
            // The first word packs two values: 0x02000005 means player 5 and size 2.
            u32 first = static_cast<u32>(w[0]);
            driver.setTrackParam(first & 0xFFFFFF, static_cast<u32>(w[1]), static_cast<u32>(w[2]),
                static_cast<u32>(w[3]), first >> 24);
        }
        break;
    case SND_COMMAND_MASTER_VOLUME:
        if (driver.setMasterVolume != nullptr) {
            driver.setMasterVolume(static_cast<u32>(w[0]));
        }
        break;
    case SND_COMMAND_FORCED_PAN:
        if (driver.setForcedPan != nullptr) {
            // The signed casts keep a negative pan: a word with all bits set arrives as -1.
            driver.setForcedPan(static_cast<s32>(static_cast<s64>(w[0])));
        }
        break;
    case SND_COMMAND_START_TIMERS:
        if (driver.startTimers != nullptr) {
            driver.startTimers(static_cast<u32>(w[0]) & 0xFFFF, static_cast<u32>(w[1]) & 3);
        }
        // The third word is the alarm mask; a selected alarm that already runs is stopped and
        // begins again with its latest settings.
        ForEachAlarm(w[2], StartAlarm);
        break;
    case SND_COMMAND_STOP_TIMERS:
        if (driver.stopTimers != nullptr) {
            driver.stopTimers(static_cast<u32>(w[0]) & 0xFFFF, static_cast<u32>(w[1]) & 3);
        }
        ForEachAlarm(w[2], StopAlarm);
        break;
    case SND_COMMAND_SETUP_WAVE_CHANNEL:
        if (driver.setupWaveChannel != nullptr) {
            u32 first = static_cast<u32>(w[0]);
            u32 third = static_cast<u32>(w[2]);
            u32 fourth = static_cast<u32>(w[3]);
            // A fourth word of 0x05400010 splits into format 1, loop mode 1, pan 64 and loop start
            // 16. A third word of 0x7F400100 gives volume 127, shift 1 and loop length 256.
            driver.setupWaveChannel(first & 0xFFFF, (fourth >> 24) & 3, reinterpret_cast<const void *>(w[1]),
                (fourth >> 26) & 3, fourth & 0xFFFF, third & 0x3FFFFF, (third >> 24) & 0xFF, (third >> 22) & 3,
                first >> 16, (fourth >> 16) & 0xFF);
        }
        break;
    case SND_COMMAND_SETUP_CAPTURE:
        if (driver.setupCapture != nullptr) {
            u32 flags = static_cast<u32>(w[2]);
            // Flags of 0xA0000000 have bits 31 and 29 set: capture 1, format 0, once 1.
            driver.setupCapture(flags >> 31, (flags >> 30) & 1, reinterpret_cast<void *>(w[0]),
                static_cast<u32>(w[1]), (flags >> 29) & 1);
        }
        break;
    case SND_COMMAND_CAPTURE_ROUTING:
        if (driver.setCaptureRouting != nullptr) {
            driver.setCaptureRouting(static_cast<u32>(w[0]), static_cast<u32>(w[1]), static_cast<u32>(w[2]),
                static_cast<u32>(w[3]));
        }
        break;
    case SND_COMMAND_CHANNEL_TIMER:
        if (driver.setChannelTimer != nullptr) {
            driver.setChannelTimer(static_cast<u32>(w[0]), static_cast<u32>(w[1]));
        }
        break;
    case SND_COMMAND_CHANNEL_VOLUME:
        if (driver.setChannelVolume != nullptr) {
            driver.setChannelVolume(static_cast<u32>(w[0]), static_cast<u32>(w[1]), static_cast<u32>(w[2]));
        }
        break;
    case SND_COMMAND_CHANNEL_PAN:
        if (driver.setChannelPan != nullptr) {
            driver.setChannelPan(static_cast<u32>(w[0]), static_cast<u32>(w[1]));
        }
        break;
    case SND_COMMAND_LOCK_CHANNELS:
        if (driver.lockChannels != nullptr) {
            driver.lockChannels(static_cast<u32>(w[0]), static_cast<u32>(w[1]));
        }
        break;
    case SND_COMMAND_UNLOCK_CHANNELS:
        if (driver.unlockChannels != nullptr) {
            driver.unlockChannels(static_cast<u32>(w[0]), static_cast<u32>(w[1]));
        }
        break;
    case SND_COMMAND_SETUP_ALARM: {
        u32 index = static_cast<u32>(w[0]);
        // Alarm numbers come from the list; one past the records is dropped.
        if (index < SND_ALARM_RECORD_COUNT) {
            sAlarms[index].settings
                = { index, static_cast<u32>(w[1]), static_cast<u32>(w[2]), static_cast<u32>(w[3]) };
        }
        break;
    }
    case SND_COMMAND_SHARED_WORK:
        // Stored while the list is running, so the list that sets the counter is already counted
        // in it. A null word ends the counting.
        sSharedWork.store(reinterpret_cast<u32 *>(w[0]));
        if (driver.setSharedWork != nullptr) {
            driver.setSharedWork(reinterpret_cast<void *>(w[0]));
        }
        break;
    default:
        break;
    }
}

} // namespace

void PXI_SetSoundDriver(const PxiSoundDriver *driver)
{
    std::lock_guard<std::mutex> lock(sDriverLock);
    // The whole table is replaced, the alarm dispatcher included, so a dispatcher of its own has
    // to be set after this call.
    sDriver = driver != nullptr ? *driver : PxiSoundDriver {};
}

void PXI_SetSoundAlarmDispatcher(void (*dispatch)(u32 value))
{
    std::lock_guard<std::mutex> lock(sDriverLock);
    sDriver.dispatchAlarm = dispatch;
}

void (*PXI_GetSoundAlarmDispatcher())(u32 value)
{
    return Driver().dispatchAlarm;
}

void PXI_SetSoundListObserver(void (*observe)(const SndCommand *list))
{
    sListObserver.store(observe);
}

void PXI_RunSoundCommandList(SndCommand *list)
{
    if (list == nullptr) {
        return;
    }
    if (void (*observe)(const SndCommand *) = sListObserver.load()) {
        observe(list);
    }
    // One copy serves the whole list, so a driver change made meanwhile applies from the next list
    // on.
    PxiSoundDriver driver = Driver();
    for (SndCommand *node = list; node != nullptr; node = node->next) {
        RunCommand(*node, driver);
    }
    // Raised after the last node, so a reader that sees the new count knows the list has been
    // carried out.
    if (u32 *counter = sSharedWork.load()) {
        // The sound library reads the counter on its own thread.
        std::atomic_ref<u32>(*counter).fetch_add(1);
    }
}

namespace {

// False when the alarm was stopped during the wait.
bool WaitWhileRunning(AlarmRecord *alarm, u32 milliseconds)
{
    std::unique_lock<std::mutex> hold(sAlarmWaitLock);
    // wait_for returns the predicate's value, true once the alarm is stopped, hence the negation.
    // A spurious wake goes back to waiting for the time that is left.
    return !sAlarmStopped.wait_for(hold, std::chrono::milliseconds(milliseconds),
        [alarm] { return !alarm->running.load(); });
}

} // namespace

void PXI_StopSoundAlarms()
{
    for (AlarmRecord &alarm : sAlarms) {
        StopAlarm(alarm);
    }
}

u32 SndAlarm_TicksToMilliseconds(u32 ticks)
{
    float cycles = static_cast<float>(ticks) * 32.0f;
    // The fraction is cut off: 5237 ticks are 167584 cycles and give 10 ms, while 523 ticks give
    // 0.
    return static_cast<u32>(static_cast<double>(cycles) / SND_DRIVER_CLOCK * 1000.0);
}

int SndAlarm_ThreadMain(void *record)
{
    AlarmRecord *alarm = static_cast<AlarmRecord *>(record);
    AlarmSettings settings = alarm->active;
    bool running = WaitWhileRunning(alarm, SndAlarm_TicksToMilliseconds(settings.firstDelay));
    DispatchAlarm(settings);
    // A period of zero makes a one-shot alarm: it dispatches once and the thread ends, while
    // running stays set until StopAlarm.
    if (settings.period == 0) {
        return 0;
    }
    // A period under a millisecond would spin; it ticks every millisecond.
    u32 period = SndAlarm_TicksToMilliseconds(settings.period);
    if (period == 0) {
        period = 1;
    }
    // A stop during the first delay skips this loop; one during a later delay still gets its
    // dispatch before the loop ends.
    while (running) {
        running = WaitWhileRunning(alarm, period);
        DispatchAlarm(settings);
    }
    return 0;
}
