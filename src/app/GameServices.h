// The one place that hands the game's services to its layers: the real parts (pool effects, the save's
// volumes, the rules, the play screen, the footer, the leaderboards) and the features not built yet.
// Giving a feature its real implementation is a change to GameServices.cpp only.
#pragma once

// Fills Services::Get() for the game (and for tests that want the whole game's wiring).
void InstallGameServices();
