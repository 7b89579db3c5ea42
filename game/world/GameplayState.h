#pragma once
// The run as the headless runner's state dump reports it.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

class Gameplay;

// Writes the members "run" ("idle", "playing" or "over"), "score", "speed_mode", "player"
// ({x, y, rotation}: the position in the play container, rotation in degrees clockwise),
// "patterns" (their types, bottom first) and "crash_point" ({x, y} in world coordinates, null
// while the run is not over) into the object the caller has started.
void writeRunState(const Gameplay& gameplay, rapidjson::Writer<rapidjson::StringBuffer>& writer);
