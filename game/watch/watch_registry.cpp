/*
 * Maps an applet id to that applet's entry function through a constant table and calls it with the
 * device.
 */
#include "game/watch/watch_registry.h"

#include "game/data/world/watch_save_data.h"
#include "game/watch/clocks/clock_applet.h"
#include "game/watch/calendar/calendar_applet.h"
#include "game/watch/counters/counter_applet.h"
#include "game/watch/creatures/creature_applets.h"
#include "game/watch/maps/map_applets.h"
#include "game/watch/settings/colour_picker_applet.h"
#include "game/watch/timers/alarm_applet.h"
#include "game/watch/timers/countdown_applet.h"
#include "game/watch/timers/stopwatch_applet.h"
#include "game/watch/toys/calculator_applet.h"
#include "game/watch/toys/coin_toss_applet.h"
#include "game/watch/toys/dot_art_applet.h"
#include "game/watch/toys/memo_pad_applet.h"
#include "game/watch/toys/roulette_applet.h"
#include "game/watch/toys/type_matchup_applet.h"

namespace {

using Entry = void (*)(WatchDevice *device);

// The position in the table is the applet id, so the order must match the ids used elsewhere:
// entry 0 is the digital clock, 14 the coin toss and 24 the alarm. An entry left out would still
// compile, shifting the later ids down and leaving a null pointer at the end.
constexpr Entry kEntries[WATCH_APPLET_COUNT] = {
    DigitalClockApplet_Entry, CalculatorApplet_Entry, MemoPadApplet_Entry, StepCounterApplet_Entry,
    PartyStatusApplet_Entry, FriendshipApplet_Entry, ItemFinderApplet_Entry, BerryFinderApplet_Entry,
    DayCareViewApplet_Entry, CreatureLogApplet_Entry, TallyCounterApplet_Entry, AnalogClockApplet_Entry,
    MarkerMapApplet_Entry, GroupFinderApplet_Entry, CoinTossApplet_Entry, TypeMatchupApplet_Entry,
    CalendarApplet_Entry, DotArtApplet_Entry, RouletteApplet_Entry, ChainCounterApplet_Entry,
    CountdownApplet_Entry, ColourPickerApplet_Entry, CompatibilityApplet_Entry, StopwatchApplet_Entry,
    AlarmApplet_Entry,
};

} // namespace

void WatchRegistry_Enter(WatchDevice *device, u32 appletId)
{
    // The range test comes before the lookup, so an id of 25 or more never indexes past the table.
    kEntries[appletId < WATCH_APPLET_COUNT ? appletId : 0](device);
}
