/*
 * Builds the store screen and acts as the delegate of its grid. init lays out background, title,
 * lines and grid, then reloads, and the grid asks the delegate methods below for counts, sizes and
 * cells. Ownership and selection live in ShopManager; cells hold copies of both flags, so a tap
 * changes the manager first, then the cells, and each changed cell needs updateContent to show it.
 * Social characters go through the pop-up until their click is recorded.
 */
#include "game/shop/ShopLayer.h"

#include <string>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/System.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "game/shop/ShopLayerCell.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SocialBallUnlock.h"
#include "game/shop/SocialBallUnlockLayer.h"
#include "platform/PlatformManager.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPCollectionView.h"
#include "sp/SPLayout.h"

namespace {
constexpr const char* kBackgroundImage = "shop/background.png";
constexpr const char* kLineImage = "shop/scroll_line.png";
// The grid is drawn over the lines because it slightly overlaps the upper one; the pop-up at
// kPopupZ, 10, lies above both.
constexpr int kLineZ = 1;
constexpr int kGridZ = 2;
constexpr uint8_t kGridOpacity = 100;

// Both the item count and the cells come from this list, so a grid index is a position in it.
std::vector<GAME_OBJECT_TYPE> shopItems() {
    return ShopManager::getInstance()->get_items(GOTC_CAMERA_CHARACTERS, -1);
}

// The publisher's page: on iOS through the platform's own call, elsewhere in the browser.
void openPublisherPage(bool twitter) {
    if (Game::is_iOS()) {
        if (twitter) {
            platform::PlatformManager::open_twitter();
        } else {
            platform::PlatformManager::open_facebook();
        }
        return;
    }
    const PublisherSettings& publisher = Game::getInstance()->getPublisherSettings();
    engine::System::openURL(twitter ? publisher.twitterPageUrl : publisher.facebookPageUrl);
}
}  // namespace

engine::RefPtr<ShopLayer> ShopLayer::create() {
    return engine::makeInitialized<ShopLayer>();
}

// The grid holds a bare pointer to this layer as its delegate and may outlive it, so the pointer
// is cleared first. If the director is already gone there is no dispatcher left to unregister
// from.
ShopLayer::~ShopLayer() {
    if (collectionView_) collectionView_->setCollectionViewDelegate(nullptr);
    if (auto* director = engine::Director::getInstanceIfAlive())
        director->getEventDispatcher().removeEventListenersForTarget(this);
}

bool ShopLayer::init() {
    if (!GameLayer::init()) return false;
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    const float cw = getContainer()->getContentSize().width;

    engine::Sprite* bg = getBg();
    bg->setTexture(kBackgroundImage);
    const engine::Size image = bg->getContentSize();
    // The image has to cover the whole layer: it is fitted to the width first, and if that leaves
    // it shorter than the layer, to the height instead, letting the sides run past the edges.
    float scale = fitScale(w, image.width);
    if (image.height * scale < h) scale = fitScale(h, image.height);
    bg->setScale(scale);
    bg->setPosition(0.5f * w, 0.5f * h);

    engine::Label* title = getTitleLabel();
    title->setString("STORE");
    title->setColor(engine::Color3B::black());

    auto line = [&](float y) {
        auto sprite = engine::Sprite::create(kLineImage);
        sprite->setColor(engine::Color3B::black());
        sprite->setScale(fitScale(0.9f * cw, sprite->getContentSize().width));
        sprite->setPosition(0.5f * w, y);
        addChild(sprite, kLineZ);
        return sprite;
    };
    auto top = line(h - 0.09f * h);
    auto bottom = line(0.115f * h);
    const float topHalf = 0.5f * top->getBoundingBox().size.height;
    const float bottomHalf = 0.5f * bottom->getBoundingBox().size.height;

    const float gridHeight = h - (bottom->getPositionY() + bottomHalf) - topHalf - 0.09f * h + 2.f;
    auto grid = SPCollectionView::createWithSize({0.8f * w, gridHeight});
    if (!grid) return false;
    grid->setOpacity(kGridOpacity);
    grid->setAnchorPoint({0.5f, 0.5f});
    grid->setPosition(0.5f * w, bottom->getPositionY() + 0.5f * gridHeight + bottomHalf);
    grid->setCollectionViewDelegate(this);
    grid->setScaleCellonTouch(true);
    addChild(grid, kGridZ);
    // Must be set before the reload below, which does nothing while this is null. The pointer is
    // bare; the layer's child list keeps the grid alive.
    collectionView_ = grid;

    // The back button's wide touch area reaches down over the grid's top row once the grid
    // has scrolled; it answers only in the bar above the grid.
    if (SPButton* back = getBackButton()) {
        const float barBottom = grid->getBoundingBox().getMaxY();
        back->setTouchAreaLimit(engine::Rect(0.f, barBottom, w, h - barBottom));
    }

    reloadData();
    grid->scrollToTop();
    // Opens the shop at the selected character. This has to follow the reload, which creates the
    // cells. The cast holds because getCellItem supplies nothing but ShopLayerCell objects.
    for (SPCollectionViewCell* cell : grid->getCells()) {
        auto* shopCell = static_cast<ShopLayerCell*>(cell);
        if (!shopCell->isSelected()) continue;
        grid->scrollToCellAt(cell->getSectionIndex(), cell->getItemIndex(),
                             0.5f * cell->getContentSize().height, false, nullptr);
        break;
    }
    grid->visibilityUpdate(0.f);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing it keeps it from listeners further down the
    // order.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 this);
    return true;
}

void ShopLayer::reloadData() {
    if (collectionView_) collectionView_->reloadData();
}

void ShopLayer::setBackHandler(std::function<void()> handler) {
    // Copied before the move below, since the button and a tap on the selected character both need
    // the handler.
    backHandler_ = handler;
    if (SPButton* back = getBackButton()) back->setVoidTouchDownCallback(std::move(handler));
}

void ShopLayer::closeShop() {
    if (!backHandler_) return;
    // Runs a copy: the handler may destroy this layer, and backHandler_ with it, while it is still
    // executing.
    std::function<void()> handler = backHandler_;
    handler();
}

int ShopLayer::getNumberOfSections(SPCollectionView*) {
    return 1;
}

int ShopLayer::getNumberOfItems(SPCollectionView*, int) {
    return static_cast<int>(shopItems().size());
}

engine::Size ShopLayer::getCellSize(SPCollectionView* view) {
    // Cells are square, sized by the view's width: a view 600 wide gives 200 on a 4:3 screen and
    // 300 on others. The separators scale with them, so a 300 cell has 19.5 before and 30 after.
    const float across = SpaceDirector::getInstance()->isAspectRatio4to3() ? 3.f : 2.f;
    const float side = view->getContentSize().width / across;
    return {side, side};
}

float ShopLayer::getSeperatorBefore(SPCollectionView* view, int) {
    return 0.065f * getCellSize(view).width;
}

float ShopLayer::getSeperatorAfter(SPCollectionView* view, int) {
    return 0.1f * getCellSize(view).width;
}

SPCollectionViewCell* ShopLayer::getCellItem(SPCollectionView* view, int section, int index) {
    const auto items = shopItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    // A null result, or a cell of another type, leads to a fresh one. The view must take the fresh
    // cell before the inner scope ends, as the raw pointer holds no reference.
    auto* cell = dynamic_cast<ShopLayerCell*>(view->dequeCellItem(section, index));
    if (!cell) {
        auto fresh = ShopLayerCell::create();
        view->addCell(fresh);
        cell = fresh;
    }
    auto shop = ShopManager::getInstance();
    const GAME_OBJECT_TYPE type = items[static_cast<size_t>(index)];
    cell->setSelected(type == shop->get_item_selected(GOTC_CAMERA_CHARACTERS));
    cell->setIsPurchased(shop->is_item_purchased(type));
    // get_item makes a new object on each call; the cell's own reference is what keeps it alive
    // after this statement.
    cell->setItem(shop->get_item(type));
    if (type == GOT_FACEBOOK_CHARACTER && !SocialBallUnlock::didClick_Fb_Ball()) {
        engine::Sprite* badge = cell->getSocialCircle();
        badge->setTexture(ShopLayerCell::kFacebookBadgeImage);
        badge->setVisible(true);
    } else if (type == GOT_TWITTER_CHARACTER && !SocialBallUnlock::didClick_twitter_Ball()) {
        engine::Sprite* badge = cell->getSocialCircle();
        badge->setTexture(ShopLayerCell::kTwitterBadgeImage);
        badge->setVisible(true);
    }
    return cell;
}

ShopLayerCell* ShopLayer::findCell(GAME_OBJECT_TYPE type) const {
    if (!collectionView_) return nullptr;
    for (SPCollectionViewCell* cell : collectionView_->getCells()) {
        auto* shopCell = static_cast<ShopLayerCell*>(cell);
        if (shopCell->getItem() && shopCell->getItem()->getId() == type) return shopCell;
    }
    return nullptr;
}

// Clears the marks on the cells but leaves the manager's selection alone. Needs the grid to exist.
void ShopLayer::deselectAll() {
    for (SPCollectionViewCell* cell : collectionView_->getCells()) {
        auto* shopCell = static_cast<ShopLayerCell*>(cell);
        if (!shopCell->isSelected()) continue;
        shopCell->setSelected(false);
        shopCell->updateContent();
    }
}

void ShopLayer::didSelectCell(SPCollectionView*, SPCollectionViewCell* cell) {
    auto* shopCell = dynamic_cast<ShopLayerCell*>(cell);
    if (!shopCell || !shopCell->getItem()) return;
    // Closing the shop from here removes this layer; it must outlive the call.
    engine::RefPtr<ShopLayer> keepAlive(this);
    const GAME_OBJECT_TYPE type = shopCell->getItem()->getId();

    // The social checks come before ownership because ShopManager grants both social characters at
    // every start; tested later, they would be selected without the pop-up.
    if (type == GOT_FACEBOOK_CHARACTER && !SocialBallUnlock::didClick_Fb_Ball()) {
        SoundDirector::playSound(SND_CLICK);
        openUnlockSocialBall(SBS_FACEBOOK);
        return;
    }
    if (type == GOT_TWITTER_CHARACTER && !SocialBallUnlock::didClick_twitter_Ball()) {
        SoundDirector::playSound(SND_CLICK);
        openUnlockSocialBall(SBS_TWITTER);
        return;
    }

    auto shop = ShopManager::getInstance();
    const bool owned = shop->is_item_purchased(type);
    if (shopCell->isSelected() && owned) {
        SoundDirector::playSound(SND_CLICK);
        closeShop();
        return;
    }
    if (owned) {
        // Must precede marking the tapped cell, or the new mark would be cleared too.
        deselectAll();
        shop->set_item_selected(type);
        shopCell->setSelected(true);
        shopCell->updateContent();
        SoundDirector::playSound(SND_CLICK);
        return;
    }
    // False covers both too few coins (199 fails, 200 passes) and a payment that could not be
    // saved; either way the coins are kept and the cell stays locked.
    if (!shop->buy(type, kPrice)) {
        SoundDirector::playSound(SND_CLICK);
        return;
    }
    // The manager does not check ownership when selecting, so this must wait until buy has
    // succeeded.
    shop->set_item_selected(type);
    auto& analytics = platform::Plugins::analytics();
    // Counted after the purchase, so the total includes the new item as well as the free ones.
    analytics.logEvent("SHOP", "ITEMS_COUNT", std::to_string(shop->get_items_purchased(GOTC_ALL, -1).size()),
                       0);
    analytics.logEvent("SHOP", "ITEMS_UNLOCKED", std::to_string(static_cast<int>(type)), 0);
    deselectAll();
    shopCell->setIsPurchased(true);
    shopCell->setSelected(true);
    shopCell->updateContent();
    SoundDirector::playSound(SND_SHOP_ITEM_UNLOCK);
}

void ShopLayer::openUnlockSocialBall(social_ballunlock_state state) {
    // One pop-up at a time: a further request is ignored until the current one is closed.
    if (socialPopup_) return;
    auto popup = SocialBallUnlockLayer::create();
    if (!popup) return;
    addChild(popup, kPopupZ);
    socialPopup_ = popup;
    popup->setState(state, true);
    // The callback captures a raw pointer, since a counted one stored inside the pop-up would make
    // it keep itself alive.
    SocialBallUnlockLayer* shown = popup;
    popup->setGoToCallback([this, shown] { didSelectSocialPageOpen(shown->getState()); });
    popup->setCloseCallback([this] { didSelectSocialLayerClose(); });
}

void ShopLayer::didSelectSocialLayerClose() {
    if (!socialPopup_) return;
    // The member is cleared before the removal, so a repeated close finds null and returns.
    std::exchange(socialPopup_, nullptr)->removeFromParentAndCleanup(true);
}

// The pop-up's own state picks the page, not the argument. Both references keep layer and pop-up
// alive until the end, whatever the calls in between release.
void ShopLayer::didSelectSocialPageOpen(social_ballunlock_state) {
    if (!socialPopup_) return;
    engine::RefPtr<ShopLayer> keepAlive(this);
    engine::RefPtr<SocialBallUnlockLayer> popup(socialPopup_);
    switch (popup->getState()) {
        case SBS_TWITTER:
            openPublisherPage(true);
            // Recorded before the badge goes, so the next tap on this character selects it instead
            // of reopening the pop-up.
            SocialBallUnlock::setClicked_twitter_Ball();
            popup->setState(SBS_CLOSED, false);
            hideBadgeLater(GOT_TWITTER_CHARACTER);
            break;
        case SBS_FACEBOOK:
            openPublisherPage(false);
            SocialBallUnlock::setClicked_Fb_Ball();
            popup->setState(SBS_CLOSED, false);
            hideBadgeLater(GOT_FACEBOOK_CHARACTER);
            break;
        default:
            break;
    }
}

// Looks the cell up when the delay ends, because a reload may have replaced or reused it
// meanwhile. The key includes the type, so hiding one badge does not clash with hiding the other.
// findSocialCircle avoids making a badge just to hide it.
void ShopLayer::hideBadgeLater(GAME_OBJECT_TYPE type) {
    scheduleOnce(
        [this, type](float) {
            ShopLayerCell* cell = findCell(type);
            if (!cell) return;
            if (engine::Sprite* badge = cell->findSocialCircle()) badge->setVisible(false);
            cell->updateContent();
        },
        kBadgeHideDelay, std::string(kBadgeHideKey) + std::to_string(static_cast<int>(type)));
}
