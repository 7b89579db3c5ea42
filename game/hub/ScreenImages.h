#pragma once
// The images each screen of the hub draws, so they can be decoded on the texture cache's
// workers before the screen can open (no frame waits for a decode) and released once no
// screen that can open from here needs them. A list that misses an image only costs that
// image's decode in the frame that needs it; ScreenImages_test keeps the lists whole.

#include <string>
#include <vector>

class ScreenImages {
  public:
    // The hub: the menu, the HUD, the hidden game over and its unlock bar, the pause cover,
    // the play layer with the player's character.
    static std::vector<std::string> hub();
    // Every office character's pictures but the next one's to earn (on hub()): the patterns'
    // two poses and the coins tube's film decode on the workers as their sprites are made,
    // off the view, and all of them are released once nothing draws them, so twenty
    // characters unlocked cost no more memory than the few in play.
    static std::vector<std::string> officeCharacters();
    // What shows only before the first run: the splash, the loading cover, the tutorial.
    static std::vector<std::string> start();
    // The shop with every character's cell.
    static std::vector<std::string> shop();
    // The coins tube: the pop-up, its film and its buttons.
    static std::vector<std::string> gift();
};
