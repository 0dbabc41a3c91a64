#pragma once
// The watch's applet units that no registry id reaches: a switch for the
// lower screen's backlight, a fixed page with the number 12, a panel of six
// buttons, a second fixed page with 26 and a page with the applet id the
// device gives. Only the debug panel starts them, on the running device
// (WatchDevice_StartUnit).
//
// The backlight's state is the power controller's second switch; a read
// the controller refuses counts as on, and the switch's look follows each
// press.
//
// Sources: backlight_applet.cpp, number_page_applet.cpp (the three pages
// and the table of units),
// button_panel_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

void BacklightApplet_Entry(WatchDevice *device);
void StaticPageApplet_Entry(WatchDevice *device);
void ButtonPanelApplet_Entry(WatchDevice *device);
void SecondStaticPageApplet_Entry(WatchDevice *device);
void IdPageApplet_Entry(WatchDevice *device);

inline constexpr u32 WATCH_UNIT_COUNT = 5;
// The units in the order above, with their names for the panel.
struct WatchUnit {
    const char *name;
    void (*entry)(WatchDevice *device);
};
extern const WatchUnit WatchUnits[WATCH_UNIT_COUNT];
