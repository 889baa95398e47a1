// The game binary's entry: flags, engine start, scenes, the run, and the files written at the end.
#pragma once

int GameMain(int argc, char** argv);
// What the game writes on its way out: the periodic save, and whatever waits for the end of the frame.
void SaveOnQuit();
