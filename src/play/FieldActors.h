// Registers the field's actors (character units and knives) for the layouts, and lets the roster and the
// skill manager make them: the saved characters' units at start-up, skill 2's knives in its volley.
#pragma once

void RegisterFieldActors();
