/*
 * Keeps the alarm handlers under one mutex; registering or bumping steps the sequence number that
 * a dispatched notice has to match.
 */
#include "snd/snd_alarm.h"

#include <mutex>

namespace {

struct Alarm {
    SndAlarmHandler handler;
    void *data;
    u8 sequence;
};

std::mutex sLock;
Alarm sAlarms[SND_ALARM_COUNT];

} // namespace

void SndAlarm_Init()
{
    std::lock_guard<std::mutex> lock(sLock);
    for (Alarm &alarm : sAlarms) {
        alarm.handler = nullptr;
        alarm.data = nullptr;
    }
}

u8 SndAlarm_RegisterHandler(u32 alarm, SndAlarmHandler handler, void *data)
{
    if (alarm >= SND_ALARM_COUNT) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(sLock);
    Alarm &record = sAlarms[alarm];
    record.handler = handler;
    record.data = data;
    return ++record.sequence;
}

void SndAlarm_BumpSequence(u32 alarm)
{
    if (alarm >= SND_ALARM_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    sAlarms[alarm].sequence++;
}

// 0x0502 means alarm 2 with sequence number 5; after another registration the record holds 6 and
// the notice is dropped.
void SndAlarm_Dispatch(u32 value)
{
    u32 alarm = value & 0xFF;
    if (alarm >= SND_ALARM_COUNT) {
        return;
    }
    SndAlarmHandler handler;
    void *data;
    {
        std::lock_guard<std::mutex> lock(sLock);
        const Alarm &record = sAlarms[alarm];
        if (((value >> 8) & 0xFF) != record.sequence) {
            return;
        }
        handler = record.handler;
        data = record.data;
    }
    // Runs on copies with the lock released, so a handler can register its alarm again without
    // deadlocking on sLock.
    if (handler != nullptr) {
        handler(data);
    }
}
