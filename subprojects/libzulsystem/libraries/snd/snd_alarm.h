#pragma once
// The sound library's eight alarms. Each has a handler, its data and an
// 8-bit sequence number; a notice from the driver (alarm number in the low
// 8 bits, sequence number in bits 8-15) calls the handler only while the
// number is current, so notices sent before a re-registration or a stop
// are dropped. Notices arrive on the alarms' own host threads; one lock
// guards the records and the handler runs outside it.
#include "zul/types.h"

inline constexpr u32 SND_ALARM_COUNT = 8;

using SndAlarmHandler = void (*)(void *data);

// Stores the handler and steps the sequence number; returns the new one.
// Alarms from SND_ALARM_COUNT on keep nothing and return 0.
u8 SndAlarm_RegisterHandler(u32 alarm, SndAlarmHandler handler, void *data);
void SndAlarm_BumpSequence(u32 alarm);
void SndAlarm_Dispatch(u32 value);
// Forgets every handler (sequence numbers go on counting).
void SndAlarm_Init();
