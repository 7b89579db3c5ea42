#pragma once
// Addresses that belong to the publisher rather than to the game's rules. The defaults are
// compiled in; a build or a test may replace them through Game::setPublisherSettings.

#include <string>

struct PublisherSettings {
    // The game's page in the Google Play store, appended to every share text.
    std::string appstoreUrl = "https://play.google.com/store/apps/details?id=com.morrowby.poselingdash";
    // The publisher's social pages, opened from the game over screen and the social unlock.
    std::string facebookPageUrl = "https://www.facebook.com/morrowby";
    std::string twitterPageUrl = "https://twitter.com/morrowby";
};
