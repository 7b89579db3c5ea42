#pragma once
// The two persisted "follow done" flags of the social-follow characters (protected store,
// false until the player opens the publisher's page from the pop-up; never cleared).

class SocialBallUnlock {
  public:
    static constexpr const char* kFacebookKey = "fb_ball_clicked";
    static constexpr const char* kTwitterKey = "twitter_ball_clicked";

    static bool didClick_Fb_Ball();
    static bool didClick_twitter_Ball();
    static void setClicked_Fb_Ball();
    static void setClicked_twitter_Ball();
};
