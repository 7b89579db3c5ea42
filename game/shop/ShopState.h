#pragma once
// The shop as the headless runner's state dump reports it.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

class ShopLayer;

// Writes the member "shop": {open, selected (the selected camera character), owned (the owned
// camera characters in acquisition order), visible_cells (indexes of the cells on screen, in
// order), container_offset ([x, y] of the grid's container, null when closed), social_popup
// ("facebook", "twitter", "closed" or null), fb_ball_clicked, twitter_ball_clicked}.
void writeShopState(const ShopLayer* shop, rapidjson::Writer<rapidjson::StringBuffer>& writer);
