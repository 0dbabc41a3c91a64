#pragma once
// Applet 1, the calculator: 17 touch keys (digits, point, the four
// operations, equals, clear) and a ten-place display of exact decimals
// (calc_number.h). Equals plays the cry of the creature whose index number
// the result is, when the player has seen it under the index in use. A
// result that does not fit, or a division by zero, shows ten dashes until
// a digit, the point or clear starts afresh.
//
// Sources: calculator_applet.cpp.
#include "zul/types.h"

struct CalcNumber;
struct WatchDevice;

inline constexpr u32 CALCULATOR_KEYS = 17;
inline constexpr u16 CALCULATOR_NO_KEY = 17;

void CalculatorApplet_Entry(WatchDevice *device);
// The cry of the number's integer part when it is a seen creature's index
// number (regional numbers unless the national index is on).
void CalculatorApplet_PlayNumberCry(WatchDevice *device, const CalcNumber *number);
