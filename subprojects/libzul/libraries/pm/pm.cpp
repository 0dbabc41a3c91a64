/*
 * Sends power-management requests to the second processor as command words and handles its
 * replies. A request takes the single busy flag, stores its callback and sends one or two words;
 * PM_PxiCallback decodes the reply, and Complete releases the flag and runs the callback. Until
 * then a further register or control request gets PM_RESULT_BUSY. The synchronous functions return
 * right after sending, with whatever sSyncResult holds by then. Two linked lists of caller-owned
 * entries hold the callbacks to run before and after sleep.
 */
#include "pm/pm.h"

#include "os/os_thread.h"
#include "pxi/pxi_fifo.h"
#include "reg/reg_display.h"
#include "sim/sim_pxi.h"

namespace {

// The command number starts at bit 8, which leaves the low byte free for an argument: reading
// register 2 sends 0x03006502.
constexpr u32 kReadWord = 0x03000000 | (101 << 8);
constexpr u32 kWriteWord = 0x02000000 | (100 << 8);
constexpr u32 kControlWord = 0x02000000 | (99 << 8);
constexpr u32 kSleepStartWord = 0x03000000 | (96 << 8);
constexpr u32 kSleepTriggerWord = 0x02000000 | (97 << 8);
constexpr u32 kDataWord = 0x01010000;

constexpr u32 kReplySleepAcknowledged = 96;
constexpr u32 kReplyFirstRead = 112;
constexpr u32 kReplyLastRead = 116;
// One slot for each reply code from 112 to 116; a wider code range needs more slots, or
// PM_PxiCallback would write past the array.
constexpr int kReadSlots = 5;
// A ring that stays full (or was never made) would keep a send failing; the
// word is dropped after this many 1 ms retries.
constexpr int kSendAttempts = 100;

constexpr u32 kRegisterSwitches = 0;
constexpr u32 kRegisterAmp = 2;
constexpr u32 kRegisterAmpGain = 3;
constexpr u32 kControlPowerOff = 14;

struct PmState {
    bool initialized;
    bool busy;
    PmCallback callback;
    void *argument;
    u32 flags; // bit 0: screens on
    u16 *readOutput;
    u16 readSlots[kReadSlots];
    u32 amp;
    u16 vcountAtScreensChange;
    u32 sleepTriggers;
    u32 sleepParameter;
    PmSleepCallback *preSleep;
    PmSleepCallback *postSleep;
};

PmState sState;

// Whoever gets true holds the flag until Complete clears it, so a request whose reply does not
// come keeps later ones out.
bool TakeBusy()
{
    if (sState.busy) {
        return false;
    }
    sState.busy = true;
    return true;
}

// Can block for about 100 ms per word. The caller is not told when a word is dropped, so a request
// still reports PM_RESULT_SENT.
void SendWord(u32 word)
{
    for (int attempt = 0; attempt < kSendAttempts; attempt++) {
        if (PXI_SendToSecondary(PM_PXI_TAG, word, 0) == 0) {
            return;
        }
        OS_Sleep(1);
    }
}

void Complete(u32 result)
{
    // The flag is released and the callback taken out before the call, so the callback can start a
    // new request. In the other order that request would be refused as busy, or its own callback
    // would be wiped.
    sState.busy = false;
    PmCallback callback = sState.callback;
    sState.callback = nullptr;
    if (callback != nullptr) {
        callback(result, sState.argument);
    }
}

u32 SendPair(u32 first, u32 second, PmCallback callback, void *argument)
{
    if (!TakeBusy()) {
        return PM_RESULT_BUSY;
    }
    // Stored before the first word goes out, since the reply may arrive while this function is
    // still sending.
    sState.callback = callback;
    sState.argument = argument;
    SendWord(first);
    SendWord(second);
    return PM_RESULT_SENT;
}

// The synchronous forms keep the reply's result here. A request that is never
// answered leaves the value set before sending: sent, nothing read.
u32 sSyncResult;

void SyncCallback(u32 result, void *argument)
{
    sSyncResult = result;
}

u32 WaitSync(u32 sent)
{
    // Only a reply could end the wait, and none comes; the wait returns at once.
    return sent == PM_RESULT_SENT ? sSyncResult : sent;
}

// Walks the link fields themselves, so an empty list needs no special case. The entry's next is
// overwritten, which means an entry can be in one list at a time.
void Append(PmSleepCallback **list, PmSleepCallback *entry)
{
    entry->next = nullptr;
    while (*list != nullptr) {
        list = &(*list)->next;
    }
    *list = entry;
}

void Prepend(PmSleepCallback **list, PmSleepCallback *entry)
{
    entry->next = *list;
    *list = entry;
}

// Unlinks the first match and leaves the entry's own next untouched; an entry that is not listed
// changes nothing.
void Remove(PmSleepCallback **list, PmSleepCallback *entry)
{
    for (; *list != nullptr; list = &(*list)->next) {
        if (*list == entry) {
            *list = entry->next;
            return;
        }
    }
}

void RunCallbacks(PmSleepCallback *list)
{
    for (; list != nullptr; list = list->next) {
        // The next link is read after the callback returns, so an entry must stay alive until
        // then, even if its callback removes it from the list.
        list->callback(list->argument);
    }
}

u32 ApplyAmp()
{
    return PM_WriteRegister(kRegisterAmp, static_cast<u16>(sState.amp));
}

} // namespace

void PM_Init()
{
    if (sState.initialized) {
        return;
    }
    sState.initialized = true;
    sState.busy = false;
    sState.callback = nullptr;
    PXI_Init();
    PXI_SetMainCallback(PM_PXI_TAG, PM_PxiCallback);
    for (u16 &slot : sState.readSlots) {
        slot = 0;
    }
    sState.vcountAtScreensChange = DisplayRegisters.vcount;
}

u32 PM_ReadRegisterAsync(u32 reg, u16 *out, PmCallback callback, void *argument)
{
    if (!TakeBusy()) {
        return PM_RESULT_BUSY;
    }
    sState.callback = callback;
    sState.argument = argument;
    // The output is written when the reply arrives, so it must stay valid until the callback has
    // run.
    sState.readOutput = out;
    SendWord(kReadWord | (reg & 0xFF));
    return PM_RESULT_SENT;
}

u32 PM_ReadRegister(u32 reg, u16 *out)
{
    // Set before the request goes out; done afterwards, it could overwrite the result of a reply
    // that came in during the send.
    sSyncResult = PM_RESULT_SENT;
    u32 result = WaitSync(PM_ReadRegisterAsync(reg, out, SyncCallback, nullptr));
    // The caller's output may not outlive this call; a late reply must not
    // write through it.
    sState.readOutput = nullptr;
    return result;
}

u32 PM_WriteRegisterAsync(u32 reg, u16 value, PmCallback callback, void *argument)
{
    // Writing 1 to register 3 sends 0x02006403 and then 0x01010001.
    return SendPair(kWriteWord | (reg & 0xFF), kDataWord | value, callback, argument);
}

u32 PM_WriteRegister(u32 reg, u16 value)
{
    sSyncResult = PM_RESULT_SENT;
    return WaitSync(PM_WriteRegisterAsync(reg, value, SyncCallback, nullptr));
}

u32 PM_SendControlAsync(u32 code, PmCallback callback, void *argument)
{
    // The upper half of the code goes into the command word and the lower half into the data word:
    // code 14 sends 0x02006300 and then 0x0101000E.
    return SendPair(kControlWord | (code >> 16), kDataWord | (code & 0xFFFF), callback, argument);
}

u32 PM_SendControl(u32 code)
{
    sSyncResult = PM_RESULT_SENT;
    return WaitSync(PM_SendControlAsync(code, SyncCallback, nullptr));
}

u32 PM_SetMode(u32 mode)
{
    // Indexed by mode: mode 2 sends code 3 and mode 3 sends code 2. Entry 0 just fills the place
    // of mode 0, which is refused below.
    static const u32 kModeCodes[] = { 0, 1, 3, 2 };
    if (mode < 1 || mode > 3) {
        return PM_RESULT_INVALID;
    }
    return PM_SendControl(kModeCodes[mode]);
}

u32 PM_SetSwitch(u32 target, u32 on)
{
    // {on, off} per target.
    static const u32 kSwitchCodes[][2] = { { 6, 7 }, { 4, 5 }, { 8, 9 } };
    if (target > PM_SWITCH_SOUND_AMP) {
        return PM_RESULT_INVALID;
    }
    // Any non-zero on picks the first column: target 0 sends 6 for on and 7 for off.
    return PM_SendControl(kSwitchCodes[target][on != 0 ? 0 : 1]);
}

u32 PM_GetSwitches(u32 *first, u32 *second)
{
    // Starts at 0 so that an unanswered read, which also returns PM_RESULT_SENT, reports both
    // switches as 0. A value of 0x08 gives first 1 and second 0.
    u16 value = 0;
    u32 result = PM_ReadRegister(kRegisterSwitches, &value);
    if (result == PM_RESULT_SENT) {
        if (first != nullptr) {
            *first = (value >> 3) & 1;
        }
        if (second != nullptr) {
            *second = (value >> 2) & 1;
        }
    }
    return result;
}

u32 PM_SetAmp(u32 value)
{
    sState.amp = value;
    // With the screens flag clear, the value is only remembered, and PM_RESULT_SENT is returned
    // without a word being sent.
    if ((sState.flags & 1) == 0) {
        return PM_RESULT_SENT;
    }
    return ApplyAmp();
}

u32 PM_SetAmpGain(u32 value)
{
    return PM_WriteRegister(kRegisterAmpGain, static_cast<u16>(value));
}

u32 PM_AreScreensOn()
{
    return sState.flags & 1;
}

void PM_AppendPreSleepCallback(PmSleepCallback *entry)
{
    Append(&sState.preSleep, entry);
}

void PM_PrependPreSleepCallback(PmSleepCallback *entry)
{
    Prepend(&sState.preSleep, entry);
}

void PM_AppendPostSleepCallback(PmSleepCallback *entry)
{
    Append(&sState.postSleep, entry);
}

void PM_PrependPostSleepCallback(PmSleepCallback *entry)
{
    Prepend(&sState.postSleep, entry);
}

void PM_RemovePreSleepCallback(PmSleepCallback *entry)
{
    Remove(&sState.preSleep, entry);
}

void PM_RemovePostSleepCallback(PmSleepCallback *entry)
{
    Remove(&sState.postSleep, entry);
}

// The host never closes its lid, so nothing asks for sleep; should anything
// do so, the request goes out, no controller puts the machine to sleep, and
// the post-sleep list runs at once as after an immediate wake-up.
void PM_GoSleep(u32 wakeTriggers, u16 parameter1, u16 parameter2)
{
    RunCallbacks(sState.preSleep);
    // When another request is open the sleep request is skipped, but both lists still run, so each
    // pre-sleep pass is followed by a post-sleep pass.
    if (TakeBusy()) {
        // Stored before the send because the acknowledgement handler reads both fields, possibly
        // before SendWord returns.
        sState.sleepTriggers = wakeTriggers;
        sState.sleepParameter = (u32 { parameter2 } << 16) | parameter1;
        SendWord(kSleepStartWord);
    }
    RunCallbacks(sState.postSleep);
}

u32 PM_PowerOff()
{
    return PM_SendControl(kControlPowerOff);
}

// Data 0x7034 gives code 112 and value 0x34, which goes into slot 0 and to the waiting output, if
// there is one.
void PM_PxiCallback(u32 tag, u64 data, u32 word)
{
    u32 reply = static_cast<u32>(data);
    u32 code = (reply >> 8) & 0x7F;
    u16 value = reply & 0xFF;
    if (code == kReplySleepAcknowledged) {
        // The acknowledgement is answered with the second half of the sleep request, the trigger
        // word and then its data word.
        SendWord(kSleepTriggerWord | (sState.sleepTriggers & 0xFF));
        SendWord(kDataWord | (sState.sleepParameter & 0xFFFF));
    } else if (code >= kReplyFirstRead && code <= kReplyLastRead) {
        sState.readSlots[code - kReplyFirstRead] = value;
        if (sState.readOutput != nullptr) {
            *sState.readOutput = value;
            sState.readOutput = nullptr;
        }
    }
    // Reached for any reply code, known or not, so each reply ends the open request and reports
    // PM_RESULT_SENT.
    Complete(PM_RESULT_SENT);
}
