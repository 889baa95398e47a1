// Makes the game's common components known to the layout files by type name.
#pragma once

// "UGuiLongPress" (no properties). Call once at start-up, before the first layout is built.
void RegisterCoreComponents();
