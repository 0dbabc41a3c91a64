#pragma once
// The edition's own debug panel, opened from the host's debug window.

void PortDebug_DrawAppWindow(bool *open);
// The "Cheats" and options windows; any change rewrites the port options.
void PortDebug_DrawCheatsWindow(bool *open);
void PortDebug_DrawConfigWindow(bool *open);
