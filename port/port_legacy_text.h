#pragma once
// The debug panel's older-generation text check: hex codes (two digits
// each, spaces allowed) and a language in, the converted game characters
// out as one line. Text that is not hex is refused with a line saying so.
// Sources: port_legacy_text.cpp.
#include "zul/types.h"

#include <string>

std::string PortLegacyText_Convert(const std::string &hex, u32 language);
