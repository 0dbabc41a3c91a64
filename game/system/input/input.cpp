/*
 * Samples the keys and the touch panel once per Input_Update into one static state, which the
 * getters hand out. Keys go through edge detection and the repeat countdown before the button mode
 * is applied; a touch sample is calibrated and then judged by its validity bits. Input_Init has to
 * run first, as it sets the repeat timing and the panel's calibration.
 */
#include "game/system/input/input.h"

#include "reg/reg_input.h"
#include "tp/tp.h"

namespace {

constexpr u32 kReadableKeys = 0x2FFF;
constexpr u16 kLidClosedBit = 0x8000;
// A request that cannot be queued (the channel's ring full) fails again at
// once; after this many tries the frame counts as untouched.
constexpr int kSingleSampleAttempts = 8;

SystemInput sInput;

// A press counts as a repeat at once, then again after repeatDelay frames and every repeatRate
// frames. With 8 and 4, keys pressed in frame 0 repeat in frames 8, 12 and 16. A change to the set
// of held keys restarts the delay.
void UpdateKeys()
{
    u32 keys = Input_ReadKeys();
    sInput.rawNew = keys & ~sInput.rawHeld;
    sInput.rawRepeat = sInput.rawNew;
    if (keys != 0 && keys == sInput.rawHeld) {
        sInput.repeatCountdown--;
        if (sInput.repeatCountdown == 0) {
            sInput.rawRepeat = keys;
            sInput.repeatCountdown = sInput.repeatRate;
        }
    } else {
        sInput.repeatCountdown = sInput.repeatDelay;
    }
    sInput.rawHeld = keys;
    // Edges were taken from the raw keys, so switching the button mode while a key is held does
    // not report a new press.
    sInput.newKeys = Input_ApplyButtonMode(sInput.buttonMode, sInput.rawNew);
    sInput.held = Input_ApplyButtonMode(sInput.buttonMode, sInput.rawHeld);
    sInput.repeat = Input_ApplyButtonMode(sInput.buttonMode, sInput.rawRepeat);
}

TpSample TakeSample()
{
    TpSample raw {};
    if (sInput.touchAutoSampling) {
        TP_GetLatestAutoSample(&raw);
        return raw;
    }
    for (int attempt = 0; attempt < kSingleSampleAttempts; attempt++) {
        TP_StartSingleSample();
        if (TP_ReadSingleSample(&raw) == 0) {
            return raw;
        }
    }
    return TpSample {};
}

void UpdateTouch()
{
    TpSample raw = TakeSample();
    TpSample point;
    TP_CalibratePoint(&point, &raw);
    u16 touch = point.touch;
    if (point.validity == 0) {
        sInput.touchX = point.x;
        sInput.touchY = point.y;
    } else if (sInput.touchHeld) {
        // An unreliable coordinate keeps the pen's last one.
        if ((point.validity & 1) == 0) {
            sInput.touchX = point.x;
        }
        if ((point.validity & 2) == 0) {
            sInput.touchY = point.y;
        }
    } else {
        // A touch that begins with an unreliable sample has no earlier point to fall back on, so
        // it is held back until a sample with validity 0 arrives.
        touch = 0;
    }
    sInput.touchNew = static_cast<u16>(touch & ~sInput.touchHeld);
    sInput.touchHeld = touch;
}

} // namespace

void Input_Init()
{
    sInput = SystemInput {};
    sInput.repeatRate = INPUT_REPEAT_RATE;
    sInput.repeatDelay = INPUT_REPEAT_DELAY;
    TP_Init();
    TpCalibration calibration;
    if (TP_GetDefaultCalibration(&calibration) != 1) {
        calibration = TP_DEFAULT_CALIBRATION;
    }
    TP_SetCalibration(&calibration);
}

void Input_Update()
{
    // rawHeld stays as it was, so a key held through the closed lid is not new on reopening, while
    // a touch is.
    if (Input_IsLidClosed()) {
        sInput.newKeys = 0;
        sInput.held = 0;
        sInput.repeat = 0;
        sInput.touchNew = 0;
        sInput.touchHeld = 0;
        return;
    }
    UpdateKeys();
    UpdateTouch();
}

const SystemInput *Input_GetState()
{
    return &sInput;
}

u32 Input_HeldKeys()
{
    return sInput.held;
}

u32 Input_NewKeys()
{
    return sInput.newKeys;
}

u32 Input_RepeatKeys()
{
    return sInput.repeat;
}

void Input_SetKeyRepeat(u32 rate, u32 delay)
{
    // A countdown already running finishes with its old value.
    sInput.repeatRate = rate;
    sInput.repeatDelay = delay;
}

void Input_SetButtonMode(u32 mode)
{
    sInput.buttonMode = mode;
}

u32 Input_ApplyButtonMode(u32 mode, u32 keys)
{
    switch (mode) {
    case INPUT_BUTTON_MODE_START_IS_X:
        if ((keys & INPUT_KEY_START) != 0) {
            keys |= INPUT_KEY_X;
        }
        return keys;
    case INPUT_BUTTON_MODE_SWAP_XY: {
        u32 x = keys & INPUT_KEY_X;
        u32 y = keys & INPUT_KEY_Y;
        keys &= ~(INPUT_KEY_X | INPUT_KEY_Y);
        return keys | (x != 0 ? u32 { INPUT_KEY_Y } : 0u) | (y != 0 ? u32 { INPUT_KEY_X } : 0u);
    }
    case INPUT_BUTTON_MODE_L_IS_A:
        if ((keys & INPUT_KEY_L) != 0) {
            keys |= INPUT_KEY_A;
        }
        // L and R are removed: 0x0300 becomes 0x0001.
        return keys & ~(INPUT_KEY_L | INPUT_KEY_R);
    default:
        return keys;
    }
}

void Input_SetTouchAutoSampling(u8 on)
{
    sInput.touchAutoSampling = on;
}

u32 Input_ReadKeys()
{
    // Key bits read 0 while pressed, so a set bit in either word means released. The mask drops
    // bits 12, 14 and 15, the last being the lid's.
    return ~(u32 { KeypadImage } | u32 { *SIM_GetExtKeyImage() }) & kReadableKeys;
}

bool Input_IsLidClosed()
{
    return (*SIM_GetExtKeyImage() & kLidClosedBit) != 0;
}
