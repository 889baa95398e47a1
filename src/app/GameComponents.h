// Registers every game component a layout file may name (managers, screens, field scripts).
#pragma once

void RegisterGameComponents();
