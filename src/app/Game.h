// The game binary's entry: flags, engine start, scenes, the run, and the files written at the end.
#pragma once

int GameMain(int argc, char** argv);
