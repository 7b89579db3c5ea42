/*
 * Reads the run through Gameplay's getters and changes nothing, so a dump leaves the run as it
 * was. Each key is followed at once by exactly one value, as the JSON writer requires, and every
 * member is written in every state, with null standing in for a missing player or crash point.
 */
#include "game/world/GameplayState.h"

#include "game/world/Gameplay.h"
#include "game/world/Patern.h"
#include "game/world/Player.h"

void writeRunState(const Gameplay& gameplay, rapidjson::Writer<rapidjson::StringBuffer>& writer) {
    writer.Key("run");
    writer.String(gameplay.getRunState());
    writer.Key("score");
    writer.Int(gameplay.getScore());
    writer.Key("speed_mode");
    writer.Bool(gameplay.getSpeedMode());

    writer.Key("player");
    if (const Player* player = gameplay.getPlayer()) {
        writer.StartObject();
        writer.Key("x");
        writer.Double(player->getPositionX());
        writer.Key("y");
        writer.Double(player->getPositionY());
        writer.Key("rotation");
        writer.Double(player->getRotation());
        writer.EndObject();
    } else {
        writer.Null();
    }

    writer.Key("patterns");
    writer.StartArray();
    for (const Patern* pattern : gameplay.getPatterns())
        writer.Int(static_cast<int>(pattern->getPatern_type()));
    writer.EndArray();

    writer.Key("crash_point");
    // Tests getOver rather than getCrashed because leaving the screen ends a run too.
    if (gameplay.getOver()) {
        writer.StartObject();
        writer.Key("x");
        writer.Double(gameplay.getCrashPoint().x);
        writer.Key("y");
        writer.Double(gameplay.getCrashPoint().y);
        writer.EndObject();
    } else {
        writer.Null();
    }
}
