/*
 * Builds a collection view inside a running scene and checks where its cells land, when they are
 * shown or hidden, and what its delegate hears. A test fills in the delegate's table, makes the
 * view with makeView and calls reloadData, which lays out gaps, headers and cells from that table.
 * Touches then go through the director's dispatcher, and main loop steps let scrolling and
 * visibility catch up. Expected places are worked out by hand in the container's coordinates,
 * where y grows upwards and the first row is at the top. The delegate is shared fixture state, so
 * its counters add up over a test's reloads unless it is reset.
 */
#include "sp/SPCollectionView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Vec2;

// A delegate with a table of section sizes; it takes the view's queued cell or makes one,
// and records what the view tells it.
struct GridDelegate : SPCollectionViewDelegate {
    // The braces give one section of seven items, not seven sections.
    std::vector<int> items{7};
    engine::Size cell{200.f, 200.f};
    float before = 0.f, after = 0.f;
    std::map<int, engine::RefPtr<engine::Sprite>> headers;
    std::vector<SPCollectionViewCell*> selected;
    std::vector<std::pair<int, int>> becameVisible, becameHidden;
    // made goes up only when getCellItem has to create a cell, so a cell handed back by
    // dequeCellItem leaves it alone. Read with deleted, it shows whether a reload reused anything.
    int deleted = 0, reloads = 0, made = 0;
    // Optional hook, run after the cell is recorded, that lets a test act on the view from inside
    // the selection callback.
    std::function<void()> onSelect;

    int getNumberOfSections(SPCollectionView*) override { return static_cast<int>(items.size()); }
    int getNumberOfItems(SPCollectionView*, int section) override { return items[section]; }
    engine::Size getCellSize(SPCollectionView*) override { return cell; }
    SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int item) override {
        SPCollectionViewCell* found = view->dequeCellItem(section, item);
        if (found) return found;
        auto fresh = SPCollectionViewCell::create();
        ++made;
        view->addCell(fresh);
        return fresh;
    }
    void willDeleteCell(SPCollectionView*, SPCollectionViewCell*) override { ++deleted; }
    float getSeperatorBefore(SPCollectionView*, int) override { return before; }
    float getSeperatorAfter(SPCollectionView*, int) override { return after; }
    // Null means that the section has no header; only indexes that a test put into headers have
    // one.
    engine::Sprite* getSectionBefore(SPCollectionView*, int section) override {
        auto it = headers.find(section);
        return it == headers.end() ? nullptr : it->second.get();
    }
    void didBecomeVisible(SPCollectionView*, int s, int i) override { becameVisible.emplace_back(s, i); }
    void didBecomeUnVisible(SPCollectionView*, int s, int i) override { becameHidden.emplace_back(s, i); }
    void didSelectCell(SPCollectionView*, SPCollectionViewCell* cell) override {
        selected.push_back(cell);
        if (onSelect) onSelect();
    }
    void doAfterRealoadData() override { ++reloads; }
};

class SPCollectionViewTest : public ::testing::Test {
  protected:
    // Half of the 1080 x 1920 frame set in SetUp, so a touch here lands in the middle of the view
    // that makeView places.
    static constexpr Vec2 kCentre{540.f, 960.f};

    void SetUp() override {
        director()->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
    }
    void TearDown() override {
        // The delegate is detached before the references go, so the view has none to call while it
        // is taken down. view is null here when the test dropped it itself.
        if (view) view->setCollectionViewDelegate(nullptr);
        view = nullptr;
        scene = nullptr;
        // The next SetUp asks for the director again and must not find this test's scene or
        // touches in it.
        engine::Director::destroyInstance();
    }

    // A window of `size` centred at kCentre.
    SPCollectionView* makeView(engine::Size size) {
        view = SPCollectionView::createWithSize(size);
        view->setPosition(kCentre);
        view->setCollectionViewDelegate(&delegate);
        scene->addChild(view);
        return view;
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // These three helpers share touch id 0, so together they describe one finger: began, then
    // moves, then ended.
    static void began(Vec2 p) { director()->getEventDispatcher().dispatchTouchBegan(0, p); }
    static void moved(Vec2 p) { director()->getEventDispatcher().dispatchTouchMoved(0, p); }
    static void ended(Vec2 p) { director()->getEventDispatcher().dispatchTouchEnded(0, p); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoopStep();
    }
    // Where a cell's centre is on the screen.
    static Vec2 worldCentre(const engine::Node* cell) {
        // The cell's position is relative to the container, which moves as the view scrolls, so
        // the result holds only until the next scroll.
        return cell->getParent()->convertToWorldSpace(cell->getPosition());
    }

    GridDelegate delegate;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<SPCollectionView> view;
};

TEST_F(SPCollectionViewTest, LaysOutRowsFromTheTop) {
    // The window is 600 wide in each case, with gaps of 13 before and 20 after the section, so the
    // cell width alone decides how many fit in a row.
    struct Case {
        const char* name;
        float cellWidth;
        int items;
        float windowHeight;
        float expectedHeight;
        std::vector<Vec2> centres;  // of items 0, 1, ... as far as listed
    };
    // The first row's centre is 633 - 13 - 100 = 520 and the next row's is 200 lower, at 320. In
    // the window of 1000 the container is stretched to 1000 and the rows hang from its top: 1000 -
    // 13 - 100 = 887. A single cell to a row is centred at x 300, even at 800 wide, where it
    // sticks out 100 on either side.
    const Case cases[] = {
        // 3 per row, 3 rows: 13 + 600 + 20.
        {"three per row",
         200.f,
         7,
         500.f,
         633.f,
         {{100.f, 520.f}, {300.f, 520.f}, {500.f, 520.f}, {100.f, 320.f}}},
        {"short content fills the window", 200.f, 7, 1000.f, 1000.f, {{100.f, 887.f}}},
        {"one per row, centred", 400.f, 3, 500.f, 633.f, {{300.f, 520.f}, {300.f, 320.f}, {300.f, 120.f}}},
        {"wider than the window", 800.f, 2, 300.f, 433.f, {{300.f, 320.f}, {300.f, 120.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new delegate puts the counters back to zero, so the single reload expected at the end
        // of the loop is this case's own.
        delegate = GridDelegate{};
        delegate.items = {c.items};
        delegate.cell = {c.cellWidth, 200.f};
        delegate.before = 13.f;
        delegate.after = 20.f;
        // The previous case's view leaves the scene first; otherwise two views would lie over each
        // other at the same centre.
        if (view) view->removeFromParent();
        makeView({600.f, c.windowHeight});
        view->reloadData();
        EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, c.expectedHeight);
        ASSERT_EQ(view->getCells().size(), static_cast<size_t>(c.items));
        for (size_t i = 0; i < c.centres.size(); ++i) {
            SPCollectionViewCell* cell = view->getCellAt(0, static_cast<int>(i));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getPosition(), c.centres[i]) << "item " << i;
            EXPECT_EQ(cell->getContentSize(), delegate.cell);
            EXPECT_EQ(cell->getItemsInSection(), c.items);
            EXPECT_EQ(cell->getLocalZOrder(), static_cast<int>(i));
        }
        EXPECT_EQ(delegate.reloads, 1);
    }
}

TEST_F(SPCollectionViewTest, HorizontalViewsFillColumnsFromTheTop) {
    delegate.items = {5};
    delegate.before = 10.f;
    delegate.after = 30.f;
    makeView({500.f, 400.f});
    // Set before reloadData, because the layout is worked out there.
    view->setDirection(SPSCROLLVIEW::DIR_HORIZONTAL);
    view->reloadData();
    // Two to a column, three columns: 10 + 600 + 30 across.
    EXPECT_EQ(view->getContainer()->getContentSize(), engine::Size(640.f, 400.f));
    // The gaps now lie along x: the first column's centre is at 10 + 100 = 110, the next at 310.
    // Items fill a column downwards, y 300 then 100, before moving right.
    const Vec2 expected[] = {{110.f, 300.f}, {110.f, 100.f}, {310.f, 300.f}, {310.f, 100.f}, {510.f, 300.f}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->getCellAt(0, i)->getPosition(), expected[i]) << "item " << i;
}

TEST_F(SPCollectionViewTest, HeadersOnlyAboveSectionsWithItems) {
    delegate.items = {0, 2};
    delegate.before = 10.f;
    delegate.after = 5.f;
    // Both sections have a header ready, but section 0 has no items, so its header must stay out
    // of the layout while its gaps still take up room.
    for (int s : {0, 1}) {
        auto header = engine::Sprite::create();
        header->setTextureRect({0.f, 0.f, 300.f, 40.f});
        delegate.headers[s] = header;
    }
    // Only 100 high, less than the 270 of content, so the container's height is the plain sum and
    // not the stretched minimum.
    makeView({600.f, 100.f});
    view->reloadData();
    // Section 0: 10 + 5; section 1: 10 + 40 + one row of 200 + 5.
    const float height = 15.f + 255.f;
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, height);
    ASSERT_EQ(view->getSectionsBefore().size(), 1u);
    engine::Sprite* header = view->getSectionsBefore()[0];
    EXPECT_EQ(header, delegate.headers[1].get());
    EXPECT_EQ(delegate.headers[0]->getParent(), nullptr);
    EXPECT_EQ(header->getParent(), view->getContainer());
    // 270 - 15 for section 0, then 10 of gap and 40 of header, gives 205. The header's centre is
    // 20 above that, at 225, with its left edge at 0; the row under it is centred at 105.
    const float headerBottom = height - 15.f - 50.f;
    EXPECT_EQ(header->getPosition(), Vec2(150.f, headerBottom + 20.f));
    EXPECT_EQ(view->getCellAt(1, 0)->getPosition(), Vec2(100.f, headerBottom - 100.f));
    EXPECT_EQ(view->getCellAt(1, 0)->getSectionIndex(), 1);

    // A second reload removes the header it placed before placing it again.
    view->reloadData();
    EXPECT_EQ(view->getSectionsBefore().size(), 1u);
    // Two cells and one header. A header left over from the first reload would make four.
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 3u);
}

TEST_F(SPCollectionViewTest, ReloadWithoutADelegateLogsAndKeepsTheLayout) {
    makeView({600.f, 500.f});
    view->reloadData();
    auto cells = view->getCells();
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    view->setCollectionViewDelegate(nullptr);
    view->reloadData();
    // The sink writes into a local vector, so it has to be removed before that vector goes out of
    // scope.
    engine::setLogSink({});
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Could not load collectionview, delegate [_collectionViewDelegate == NULL] not assigned "
                  "to controller"}));
    EXPECT_EQ(view->getCells(), cells);
}

TEST_F(SPCollectionViewTest, ReloadReplacesEveryCell) {
    makeView({600.f, 500.f});
    view->reloadData();
    // Held, so that new cells cannot take the old ones' addresses.
    std::vector<engine::RefPtr<SPCollectionViewCell>> first;
    for (SPCollectionViewCell* cell : view->getCells()) first.emplace_back(cell);
    view->reloadData();
    // Seven deleted and fourteen made: the second reload reuses none of the first one's cells,
    // although getCellItem asks dequeCellItem each time.
    EXPECT_EQ(delegate.deleted, 7);
    EXPECT_EQ(delegate.made, 14);
    for (SPCollectionViewCell* cell : view->getCells()) {
        EXPECT_TRUE(
            std::none_of(first.begin(), first.end(), [&](const auto& old) { return old.get() == cell; }));
        EXPECT_EQ(cell->getParent(), view->getContainer());
    }
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 7u);
    for (const auto& old : first) EXPECT_EQ(old->getParent(), nullptr);
}

// The shop's geometry: 20 items two to a row in a window 864 x 1500; scrolled end to end by a
// finger, never more cells shown than fit plus a row, each at the place of its index.
TEST_F(SPCollectionViewTest, ScrollingEndToEndShowsOnlyTheCellsInTheWindow) {
    delegate.items = {20};
    delegate.cell = {432.f, 432.f};
    makeView({864.f, 1500.f});
    view->reloadData();
    view->scrollToTop();
    // 1500 / 432 is about 3.47, so four rows, plus one because rows can be cut at both edges: 5
    // rows of 2 make 10 cells.
    const size_t mostShown = (static_cast<size_t>(std::ceil(1500.f / 432.f)) + 1) * 2;
    std::set<int> everShown;

    auto check = [&](const char* when) {
        size_t shown = 0;
        engine::Rect window(kCentre.x - 432.f, kCentre.y - 750.f, 864.f, 1500.f);
        for (SPCollectionViewCell* cell : view->getCells()) {
            int index = cell->getItemIndex();
            EXPECT_EQ(cell, view->getCellAt(0, index));
            // Ten rows make the container 4320 high. Item 5, for instance, is on the right of row
            // 2: x 648, y 4320 - 216 - 864 = 3240.
            Vec2 expected(index % 2 == 0 ? 216.f : 648.f, view->getContainer()->getContentSize().height -
                                                              216.f - 432.f * static_cast<float>(index / 2));
            EXPECT_EQ(cell->getPosition(), expected) << when << " item " << index;
            Vec2 c = worldCentre(cell);
            engine::Rect r(c.x - 216.f, c.y - 216.f, 432.f, 432.f);
            // Checked in both directions: a cell inside the window must be shown, and one outside
            // it must be hidden.
            EXPECT_EQ(cell->isVisible(), r.intersectsRect(window)) << when << " item " << index;
            if (cell->isVisible()) {
                ++shown;
                everShown.insert(index);
            }
        }
        EXPECT_LE(shown, mostShown) << when;
    };
    frames(3);
    check("at the top");
    began(kCentre);
    Vec2 at = kCentre;
    // 150 moves of 40 take the finger 6000 points up, while the content can travel only 4320 -
    // 1500 = 2820 between its ends.
    for (int i = 0; i < 300; ++i) {  // far past the bottom end and back
        at.y += i < 150 ? 40.f : -40.f;
        moved(at);
        frames(1);
        // The check also demands that cells outside are hidden, so it looks every third frame; the
        // next test looks at every frame but only at cells inside.
        if (i % 3 == 2) check("while dragging");
    }
    // The finger rests before it lifts, and the 120 frames after that leave time for any remaining
    // movement to end.
    frames(6);
    ended(at);
    frames(120);
    check("at rest");
    EXPECT_EQ(everShown.size(), 20u);
    // Every change of state was reported once, in order.
    std::map<int, int> balance;
    // Cells start out shown without a report, so the first report for a cell is that it was
    // hidden. Hidden minus shown is therefore 0 for a cell now visible and 1 for a hidden one:
    // hidden, shown, hidden gives 2 - 1 = 1.
    for (auto [s, i] : delegate.becameHidden) ++balance[i];
    for (auto [s, i] : delegate.becameVisible) --balance[i];
    for (SPCollectionViewCell* cell : view->getCells())
        EXPECT_EQ(balance[cell->getItemIndex()], cell->isVisible() ? 0 : 1) << cell->getItemIndex();
}

// A fast drag and the flick after it: every cell that reaches into the window is shown, and
// its delegate told, on that very frame, not up to three frames later.
TEST_F(SPCollectionViewTest, ACellIsShownOnTheFrameItEntersTheWindow) {
    delegate.items = {20};
    delegate.cell = {432.f, 432.f};
    makeView({864.f, 1500.f});
    view->reloadData();
    view->scrollToTop();
    frames(6);
    // Item 8 opens row 4, whose top edge is 4 x 432 = 1728 below the content's top, beyond the
    // window's 1500. Scrolling 228 points brings it in.
    ASSERT_FALSE(view->getCellAt(0, 8)->isVisible());
    const engine::Rect window(kCentre.x - 432.f, kCentre.y - 750.f, 864.f, 1500.f);
    std::set<int> entered;
    auto check = [&](const std::string& when) {
        // Shown minus hidden, the opposite sign of the balance in the previous test: -1 while a
        // cell is hidden, 0 once it has come back. A second report of the same change would upset
        // the sum.
        std::map<int, int> told;
        for (auto [s, i] : delegate.becameVisible) ++told[i];
        for (auto [s, i] : delegate.becameHidden) --told[i];
        for (SPCollectionViewCell* cell : view->getCells()) {
            const Vec2 c = worldCentre(cell);
            if (!engine::Rect(c.x - 216.f, c.y - 216.f, 432.f, 432.f).intersectsRect(window)) continue;
            const int index = cell->getItemIndex();
            EXPECT_TRUE(cell->isVisible()) << when << " item " << index;
            if (index >= 8) {
                // Hidden once at the top, shown once since.
                entered.insert(index);
                EXPECT_EQ(told[index], 0) << when << " item " << index;
            }
        }
    };
    began(kCentre);
    Vec2 at = kCentre;
    // The finger travels only 480 points, enough to bring in row 4; the rows after it have to come
    // from the glide.
    for (int i = 0; i < 8; ++i) {
        at.y += 60.f;
        moved(at);
        frames(1);
        check("drag frame " + std::to_string(i));
    }
    ended(at);
    for (int i = 0; i < 90; ++i) {
        frames(1);
        check("glide frame " + std::to_string(i));
    }
    // Eight items from index 8 on are rows 4 to 7. Row 7 starts 3024 below the top, so it enters
    // after 1524 points of scrolling, far more than the drag gives.
    EXPECT_GE(entered.size(), 8u) << "rows came in from below";
}

TEST_F(SPCollectionViewTest, WithoutAutoVisibilityEveryCellIsShownAndReported) {
    delegate.items = {20};
    makeView({600.f, 500.f});
    // With the switch off, the 20 cells stay shown although their 1400 points of rows do not fit
    // into 500.
    view->setCellsAutoVisibility(false);
    view->reloadData();
    frames(10);
    // Exactly 20 after ten frames: each cell is reported once and not again on later frames.
    EXPECT_EQ(delegate.becameVisible.size(), 20u);
    EXPECT_TRUE(delegate.becameHidden.empty());
    for (SPCollectionViewCell* cell : view->getCells()) EXPECT_TRUE(cell->isVisible());
}

TEST_F(SPCollectionViewTest, TapsSelectOnlyCellsThatStayedUnderTheFinger) {
    makeView({600.f, 500.f});
    view->setScaleCellonTouch(true);
    view->reloadData();
    view->scrollToTop();
    SPCollectionViewCell* cell = view->getCellAt(0, 4);  // row 2, middle
    // The distance a touch may wander and still be a tap: 2.5% of the frame's width, here 27
    // points.
    const float slop = 0.025f * 1080.f;
    // The finger lands 8 points inside the right edge of the shrunk cell; this move takes it
    // 8 points past that edge, less than the slop.
    constexpr float kOffCell = 16.f;
    struct Case {
        const char* name;
        Vec2 move;  // none when zero
        bool cancel;
        bool selects;
    };
    // The slop is a straight-line distance. On the diagonal, 20.25 each way is about 28.6 and too
    // far, though neither part passes 27; 16.2 each way is about 22.9 and still a tap. Moves past
    // the slop go left or up, so the finger stays on the cell and only the distance can rule the
    // tap out. A cancelled touch that has not moved selects just like a lifted one.
    const Case cases[] = {
        {"tap", {}, false, true},
        {"small wobble", {0.f, slop - 1.f}, false, true},
        {"past the slop", {0.f, slop + 1.f}, false, false},
        {"past the slop across", {-slop - 1.f, 0.f}, false, false},
        {"past the slop on the diagonal", {-0.75f * slop, 0.75f * slop}, false, false},
        {"small wobble on the diagonal", {-0.6f * slop, 0.6f * slop}, false, true},
        // Within the slop but over the next cell: the finger left the cell it touched.
        {"off the cell", {kOffCell, 0.f}, false, false},
        {"cancelled in place", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.selected.clear();
        // Earlier moves may have scrolled the content, so each case goes back to the top and works
        // out p again from the cell's place.
        view->scrollToTop();
        // Near the right edge, so a short move across can leave the cell.
        Vec2 p = worldCentre(cell) + Vec2(0.95f * 100.f - 8.f, 0.f);
        began(p);
        EXPECT_EQ(view->getTouchedCell(), cell);
        EXPECT_FLOAT_EQ(cell->getScale(), 0.95f);
        if (c.move != Vec2()) {
            p = p + c.move;
            moved(p);
        }
        if (c.cancel) {
            director()->getEventDispatcher().dispatchTouchCancelled(0, p);
        } else {
            ended(p);
        }
        EXPECT_FLOAT_EQ(cell->getScale(), 1.f);
        EXPECT_EQ(view->getTouchedCell(), nullptr);
        EXPECT_EQ(delegate.selected, c.selects ? std::vector<SPCollectionViewCell*>{cell}
                                               : std::vector<SPCollectionViewCell*>{});
        // A tap must leave no speed behind that would scroll the view afterwards.
        if (c.selects) {
            EXPECT_EQ(view->getInertionPoint(), Vec2());
        }
    }
}

TEST_F(SPCollectionViewTest, ADelegateMayRemoveTheViewWhenACellIsSelected) {
    makeView({600.f, 500.f});
    view->reloadData();
    view->scrollToTop();
    // Takes the view out of the scene and drops the fixture's own reference while the view is
    // still handling the end of the touch. The hook lives in the delegate, so it outlasts the
    // view.
    delegate.onSelect = [this] {
        view->removeFromParent();
        view = nullptr;
    };
    Vec2 p = worldCentre(view->getCellAt(0, 0));
    began(p);
    ended(p);
    EXPECT_EQ(delegate.selected.size(), 1u);
    EXPECT_EQ(view, nullptr);
    // Further frames show that nothing still scheduled reaches for the removed view.
    frames(5);
}

TEST_F(SPCollectionViewTest, ScrollToCellPutsItsTopAtTheOffset) {
    delegate.items = {20};
    makeView({600.f, 500.f});  // 7 rows of 200: container 1400
    view->reloadData();
    view->scrollToTop();
    const float windowTop = kCentre.y + 250.f;
    struct Case {
        int item;
        float offset;
    };
    // The container's y is 500 at the top end and 1400 at the bottom end. Item 9 is in row 3, 600
    // below the content's top: 500 + 600 - 50 = 1050. Item 13 is in row 4: 500 + 800 - 100 = 1200.
    // Both lie between the ends, so the offset is met exactly.
    for (Case c : {Case{0, 0.f}, Case{1, 0.f}, Case{9, 50.f}, Case{13, 100.f}}) {
        view->scrollToCellAt(0, c.item, c.offset, false, nullptr);
        SPCollectionViewCell* cell = view->getCellAt(0, c.item);
        float top = worldCentre(cell).y + 100.f;
        if (c.item < 3) {
            EXPECT_FLOAT_EQ(view->getContainer()->getPositionY(), 500.f) << "first row stays at the top end";
        } else {
            EXPECT_NEAR(top, windowTop - c.offset, 0.01f) << "item " << c.item;
        }
    }
    // A target below the last row shows the rubber band and springs back to the bottom end.
    bool called = false;
    // Item 19 is in row 6, which would need y 500 + 1200 = 1700, past the end at 1400. Without
    // animation the callback runs before scrollToCellAt returns.
    view->scrollToCellAt(0, 19, 0.f, false, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_GT(view->getContainer()->getPositionY(), 1400.f);
    frames(120);
    EXPECT_NEAR(view->getContainer()->getPositionY(), 1400.f, 0.5f);

    // A place with no cell changes nothing.
    float y = view->getContainer()->getPositionY();
    view->scrollToCellAt(0, 40, 0.f, false, nullptr);
    EXPECT_FLOAT_EQ(view->getContainer()->getPositionY(), y);
}

}  // namespace
