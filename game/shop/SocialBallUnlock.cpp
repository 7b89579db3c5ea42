/*
 * Keeps one saved flag per network in the user defaults; a key that was never written reads as
 * false, and the setters can only write true.
 */
#include "game/shop/SocialBallUnlock.h"

#include "sp/SPUserDefault.h"

bool SocialBallUnlock::didClick_Fb_Ball() {
    return SPUserDefault::getInstance()->getBoolForKey(kFacebookKey, false);
}

bool SocialBallUnlock::didClick_twitter_Ball() {
    return SPUserDefault::getInstance()->getBoolForKey(kTwitterKey, false);
}

void SocialBallUnlock::setClicked_Fb_Ball() {
    SPUserDefault::getInstance()->setBoolForKey(kFacebookKey, true);
}

void SocialBallUnlock::setClicked_twitter_Ball() {
    SPUserDefault::getInstance()->setBoolForKey(kTwitterKey, true);
}
