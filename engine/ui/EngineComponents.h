// Registers every component type the engine offers to layout files (the render side's and the UI's).
// Game scripts register themselves the same way from the game, after this.
#pragma once

void RegisterEngineComponents();
