/*
 * Places a delegate's cells and section headers on a scrolling container, switches the cells'
 * visibility against the window and turns touches into selections. A reload asks the delegate for
 * counts and gaps twice, first to size the container and then to place the content. During
 * placement the delegate hands new cells to addCell, which puts them in the list that lookups,
 * visibility checks and touches all read. The touched cell is a bare pointer into that list, so a
 * reload releases it before emptying the list. Delegate callbacks may re-enter the view, so the
 * visibility checks loop over copies.
 */
#include "sp/SPCollectionView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Sprite.h"

namespace {

// Whole cells per row (column) of a window `span` long; a cell larger than the window still
// gets a row of its own.
int cellsPerLine(float span, float cell) {
    // A zero or negative cell size would make the division below meaningless, so it counts as one
    // cell per line.
    if (cell <= 0.f) return 1;
    return std::max(1, static_cast<int>(std::floor(span / cell)));
}

// Rounds up, so a partly filled line counts whole: 7 items at 3 per line give (7 + 2) / 3 = 3
// lines. perLine must be at least 1, which cellsPerLine ensures.
int linesFor(int items, int perLine) {
    return items <= 0 ? 0 : (items + perLine - 1) / perLine;
}

// Treats the node's position as its centre, whatever its anchor. The position is in the parent's
// space and is converted through the parent; a node without one is taken to be in world space
// already. The box size is used as it is, so scaling of the ancestors does not enter it.
engine::Rect centredWorldRect(const engine::Node* node) {
    engine::Node* parent = node->getParent();
    engine::Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    engine::Size box = node->getBoundingBox().size;
    return {world.x - box.width * 0.5f, world.y - box.height * 0.5f, box.width, box.height};
}

}  // namespace

engine::RefPtr<SPCollectionView> SPCollectionView::createWithSize(const engine::Size& size) {
    auto view = engine::makeInitialized<SPCollectionView>();
    if (view) view->setContentSize(size);
    return view;
}

SPCollectionView::SPCollectionView() = default;
SPCollectionView::~SPCollectionView() = default;

bool SPCollectionView::init() {
    if (!SPScrollView::init()) return false;
    pageWillStopedOffset_ = 0.05f * engine::Director::getInstance()->getVisibleSize().width;
    return true;
}

engine::Size SPCollectionView::cellSize() {
    return delegate_ ? delegate_->getCellSize(this) : engine::Size();
}

// Call this before reloadData, which reads the flag and clears both values when it is done.
void SPCollectionView::setReuseCells(bool reuse, CellsCallback onReloaded) {
    reuseCells_ = reuse;
    onReloaded_ = std::move(onReloaded);
}

// The separator counts even for an empty section, the header only when there are items: with a
// separator of 10 and a header 40 tall the gap is 50, or 10 without items. Both layout passes use
// this, which keeps the measured size and the placement in step. Needs a delegate, which
// reloadData checks first.
float SPCollectionView::gapBefore(int section, engine::Sprite* header, int items, bool vertical) {
    float gap = delegate_->getSeperatorBefore(this, section);
    if (header && items > 0) {
        engine::Size box = header->getBoundingBox().size;
        gap += vertical ? box.height : box.width;
    }
    return gap;
}

void SPCollectionView::reloadData() {
    if (!delegate_) {
        engine::log(
            "Could not load collectionview, delegate [_collectionViewDelegate == NULL] not assigned to "
            "controller");
        return;
    }
    // A delegate may remove the view from its callbacks.
    engine::RefPtr<SPCollectionView> keepAlive(this);
    if (!reuseCells_) {
        // Must come before the cells go, because touchedCell_ does not keep its cell alive.
        releaseTouchedCell();
        // The list is emptied before the delegate hears of any deletion, so a callback that looks
        // up a cell finds none of the old ones and cannot disturb this loop. The local copy keeps
        // each cell alive until it has been reported and removed.
        auto cells = std::move(cells_);
        cells_.clear();
        for (auto& cell : cells) {
            delegate_->willDeleteCell(this, cell);
            cell->removeFromParentAndCleanup(true);
        }
        for (engine::Sprite* header : sectionsBefore_) header->removeFromParentAndCleanup(true);
        sectionsBefore_.clear();
    }

    const engine::Size cell = cellSize();
    std::vector<SPCollectionViewCell*> recorded;
    if (isDirectionHorizontal()) {
        layoutHorizontal(cell, recorded);
    } else {
        layoutVertical(cell, recorded);
    }
    if (reuseCells_) {
        if (!recorded.empty() && onReloaded_) onReloaded_(recorded);
        reuseCells_ = false;
        onReloaded_ = nullptr;
    }

    // New cells may stand in a container that has not moved; forgetting the origin makes the next
    // frame check them anyway.
    shownAt_.reset();
    if (cellsAutoVisibility_) {
        unschedule(kVisibilityKey);
        schedule([this](float dt) { visibilityUpdate(dt); }, kVisibilityInterval, kVisibilityKey);
        // A check that shows or hides no cell changes nothing drawn; a flip asks for a redraw.
        engine::Director::getInstance()->getScheduler().setQuiet(kVisibilityKey,
                                                                 static_cast<engine::Node*>(this));
    } else {
        // Without automatic visibility each cell is shown and reported here, whether or not it
        // lies in the window.
        for (auto& c : cells_) {
            c->setVisible(true);
            delegate_->didBecomeVisible(this, c->getSectionIndex(), c->getItemIndex());
        }
    }
    delegate_->doAfterRealoadData();
}

SPCollectionViewCell* SPCollectionView::placeCell(int section, int item, int items,
                                                  std::vector<SPCollectionViewCell*>& recorded) {
    // Looked up before the delegate is asked, since that call may add the new cell. A fresh cell
    // carries section 0 and item 0, so a later lookup for place (0, 0) would find it and not
    // record it as new.
    SPCollectionViewCell* existing = reuseCells_ ? getCellAt(section, item) : nullptr;
    SPCollectionViewCell* cell = delegate_->getCellItem(this, section, item);
    if (!cell) return nullptr;
    if (reuseCells_ && !existing) recorded.push_back(cell);
    // The place is set before updateContent so that a subclass can rely on isFirstInSection and
    // isLastInSection while it refreshes. These indices are also what getCellAt matches later.
    cell->setSectionIndex(section);
    cell->setItemIndex(item);
    cell->setItemsInSection(items);
    cell->updateContent();
    cell->setLocalZOrder(item);
    return cell;
}

// Sums the height of all sections, sizes the container, then walks the sections again from the top
// edge down, with y growing upwards. With a window 320 wide and cells of 100 by 80, a row holds 3
// and 7 items take 3 rows, 240 points plus the gaps. The delegate must answer alike in both
// passes, or the content will not match the container.
void SPCollectionView::layoutVertical(const engine::Size& cell,
                                      std::vector<SPCollectionViewCell*>& recorded) {
    const engine::Size window = getContentSize();
    const int sections = delegate_->getNumberOfSections(this);
    const int perRow = cellsPerLine(window.width, cell.width);

    float total = 0.f;
    for (int s = 0; s < sections; ++s) {
        int items = delegate_->getNumberOfItems(this, s);
        total += gapBefore(s, delegate_->getSectionBefore(this, s), items, true) +
                 static_cast<float>(linesFor(items, perRow)) * cell.height +
                 delegate_->getSeperatorAfter(this, s);
    }
    // Never shorter than the window, so that a few cells still start at its top edge.
    setContainerSize({window.width, std::max(total, window.height)});
    engine::Sprite* container = getContainer();

    float top = container->getContentSize().height;
    float x = 0.f;
    for (int s = 0; s < sections; ++s) {
        const int items = delegate_->getNumberOfItems(this, s);
        engine::Sprite* header = delegate_->getSectionBefore(this, s);
        // The gap already includes the header, so top is now the header's lower edge. From 500, a
        // separator of 10 and a header of 40 give top 450 and a header centre at 470, with the
        // separator above it.
        top -= gapBefore(s, header, items, true);
        if (header && items > 0) {
            engine::Size box = header->getBoundingBox().size;
            header->setPosition(box.width * 0.5f, top + box.height * 0.5f);
        }
        int inRow = 0;
        for (int j = 0; j < items; ++j) {
            SPCollectionViewCell* c = placeCell(s, j, items, recorded);
            // A place the delegate leaves empty still takes its room, as the size pass counted.
            engine::Size size = c ? c->getContentSize() : cell;
            if (c)
                c->setPosition(perRow == 1 ? window.width * 0.5f : x + cell.width * 0.5f,
                               top - cell.height * 0.5f);
            // Steps follow the cell's own content size, which addCell sets to the delegate's cell
            // size. A cell that resizes itself in updateContent therefore shifts the ones after it
            // and departs from the measured total.
            if (++inRow == perRow) {
                top -= size.height;
                x = 0.f;
                inRow = 0;
            } else {
                x += size.width;
            }
        }
        // A last row that is not full has not moved top yet: 7 items at 3 per row leave one cell
        // in the third row. A full last row was already counted in the loop.
        if (inRow != 0) {
            top -= cell.height;
            x = 0.f;
        }
        // A header that already has a parent is not added again. Only headers of sections with
        // items are recorded, for the next full reload to remove.
        if (header && items > 0) {
            if (!header->getParent()) container->addChild(header);
            sectionsBefore_.push_back(header);
        }
        top -= delegate_->getSeperatorAfter(this, s);
    }
}

// The same two passes turned sideways: cells fill a column from the top down, then x steps right.
// A window 250 high with cells 100 high holds 2 per column, so 5 items take 3 columns.
void SPCollectionView::layoutHorizontal(const engine::Size& cell,
                                        std::vector<SPCollectionViewCell*>& recorded) {
    const engine::Size window = getContentSize();
    const int sections = delegate_->getNumberOfSections(this);
    const int perColumn = cellsPerLine(window.height, cell.height);

    float total = 0.f;
    for (int s = 0; s < sections; ++s) {
        int items = delegate_->getNumberOfItems(this, s);
        total += gapBefore(s, delegate_->getSectionBefore(this, s), items, false) +
                 static_cast<float>(linesFor(items, perColumn)) * cell.width +
                 delegate_->getSeperatorAfter(this, s);
    }
    setContainerSize({std::max(total, window.width), window.height});
    engine::Sprite* container = getContainer();

    const float height = container->getContentSize().height;
    float top = height;
    float x = 0.f;
    for (int s = 0; s < sections; ++s) {
        const int items = delegate_->getNumberOfItems(this, s);
        engine::Sprite* header = delegate_->getSectionBefore(this, s);
        x += gapBefore(s, header, items, false);
        int inColumn = 0;
        for (int j = 0; j < items; ++j) {
            SPCollectionViewCell* c = placeCell(s, j, items, recorded);
            engine::Size size = c ? c->getContentSize() : cell;
            if (c)
                c->setPosition(x + cell.width * 0.5f,
                               perColumn == 1 ? window.height * 0.5f : top - cell.height * 0.5f);
            if (++inColumn == perColumn) {
                x += size.width;
                top = height;
                inColumn = 0;
            } else {
                top -= size.height;
            }
        }
        if (inColumn != 0) {
            x += cell.width;
            top = height;
        }
        if (header && items > 0) {
            if (!header->getParent()) container->addChild(header);
            sectionsBefore_.push_back(header);
        }
        x += delegate_->getSeperatorAfter(this, s);
    }
}

// A plain lookup: the cell stays in the list and in the container.
SPCollectionViewCell* SPCollectionView::dequeCellItem(int section, int item) const {
    return getCellAt(section, item);
}

// Walks the list in the order cells were added and returns the first match, so the cost grows with
// the number of cells.
SPCollectionViewCell* SPCollectionView::getCellAt(int section, int item) const {
    for (const auto& cell : cells_)
        if (cell->getSectionIndex() == section && cell->getItemIndex() == item) return cell;
    return nullptr;
}

// The size is set here, before placeCell runs updateContent, which centres the cell's parts by it.
// Call this once per cell, as the list is not checked for duplicates.
void SPCollectionView::addCell(SPCollectionViewCell* cell) {
    if (!cell) return;
    cell->setContentSize(cellSize());
    if (!cell->getParent()) getContainer()->addChild(cell);
    cells_.emplace_back(cell);
}

// Refreshes a single cell where it stands. Nothing is laid out again, so a change in the number of
// items or in sizes needs reloadData.
void SPCollectionView::reloadCell(int section, int item) {
    if (!delegate_) return;
    SPCollectionViewCell* cell = delegate_->getCellItem(this, section, item);
    if (!cell) return;
    cell->setSectionIndex(section);
    cell->updateContent();
    cell->setLocalZOrder(item);
}

// The returned pointers do not keep the cells alive; do not hold them across a reload.
std::vector<SPCollectionViewCell*> SPCollectionView::getCells() const {
    std::vector<SPCollectionViewCell*> cells;
    cells.reserve(cells_.size());
    for (const auto& cell : cells_) cells.push_back(cell);
    return cells;
}

bool SPCollectionView::isTouchingSprite(engine::Vec2 worldPoint, const engine::Node* sprite) {
    return sprite && centredWorldRect(sprite).containsPoint(worldPoint);
}

void SPCollectionView::scrollToCellAt(int section, int item, float offset, bool,
                                      std::function<void()> callback) {
    SPCollectionViewCell* cell = getCellAt(section, item);
    if (!cell) return;
    const engine::Size window = getContentSize();
    const engine::Size content = getContainer()->getContentSize();
    const engine::Size size = cell->getContentSize();
    if (isDirectionHorizontal()) {
        float x = size.width * 0.5f - cell->getPositionX() - offset;
        moveDragNode({x, content.height});
    } else {
        // The distance from the content's top to the cell's top, plus the window height, less the
        // offset. With content 1000, window 400 and a cell 100 high centred at 750, y is 1000 -
        // 750 - 50 + 400 = 600, or 580 with an offset of 20. The lower bound stops an offset on
        // the first cell from giving a y below the window height.
        float y = content.height - cell->getPositionY() - size.height * 0.5f + window.height - offset;
        moveDragNode({0.f, std::max(y, window.height)});
    }
    // Speed and inertia are cleared so that an earlier swipe does not carry the content on. The
    // container then jumps to the drag node without animation, and the callback runs before this
    // method returns; it does not run when the cell was not found.
    setScrollSpeed({});
    setInertionPoint({});
    setContainerPosition(getDragNode()->getPosition());
    if (callback) callback();
}

void SPCollectionView::visibilityUpdate(float) {
    engine::Rect window = worldHitRect();
    // A delegate may remove the view, or reload it, from its callbacks.
    engine::RefPtr<SPCollectionView> keepAlive(this);
    // The copy holds references, so the loop and its cells survive a reload made from a callback.
    auto cells = cells_;
    for (auto& cell : cells) {
        bool inside = centredWorldRect(cell).intersectsRect(window);
        if (inside != cell->isVisible()) engine::Director::getInstance()->setNeedsRedraw();
        if (inside && !cell->isVisible()) {
            // The state changes before the delegate is told, so a callback sees the cell as
            // already visible.
            cell->setVisible(true);
            if (delegate_) delegate_->didBecomeVisible(this, cell->getSectionIndex(), cell->getItemIndex());
        } else if (!inside && cell->isVisible()) {
            cell->setVisible(false);
            if (delegate_) delegate_->didBecomeUnVisible(this, cell->getSectionIndex(), cell->getItemIndex());
        }
    }
}

void SPCollectionView::update(float dt) {
    // The base runs first so that the check below sees where the content stands in this frame.
    SPScrollView::update(dt);
    if (getIsTouching()) swipeTime_ += dt;
    showCellsEnteringWindow();
}

void SPCollectionView::showCellsEnteringWindow() {
    if (!cellsAutoVisibility_ || cells_.empty()) return;
    // Only a move of the content brings a cell in; a still frame costs nothing.
    const engine::Vec2 at = getContainer()->convertToWorldSpace(engine::Vec2());
    if (shownAt_ && *shownAt_ == at) return;
    // Stored before the callbacks: a reload made in one of them resets it, and that reset must
    // survive to force a new check.
    shownAt_ = at;
    const engine::Rect window = worldHitRect();
    engine::RefPtr<SPCollectionView> keepAlive(this);
    auto cells = cells_;
    bool shown = false;
    for (auto& cell : cells) {
        if (cell->isVisible() || !centredWorldRect(cell).intersectsRect(window)) continue;
        cell->setVisible(true);
        shown = true;
        if (delegate_) delegate_->didBecomeVisible(this, cell->getSectionIndex(), cell->getItemIndex());
    }
    if (shown) engine::Director::getInstance()->setNeedsRedraw();
}

// Puts the scale back to 1, not to an earlier value, so with touch scaling on a cell should rest
// at scale 1.
void SPCollectionView::releaseTouchedCell() {
    if (touchedCell_ && scaleCellonTouch_) touchedCell_->setScale(1.f);
    touchedCell_ = nullptr;
}

bool SPCollectionView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Only the touch with id 0 is followed; further fingers are refused.
    if (touch->getId() > 0) return false;
    if (!SPScrollView::onTouchBegan(touch, event)) return false;
    releaseTouchedCell();
    for (const auto& cell : cells_) {
        if (isTouchingSprite(touch->getLocation(), cell)) {
            touchedCell_ = cell;
            if (scaleCellonTouch_) cell->setScale(kTouchedCellScale);
            break;
        }
    }
    return true;
}

// Gives up the tap once the finger strays too far from its start or leaves the cell; coming back
// does not restore it. On a visible width of 1000 the limit is 25 points, so a move of (15, 20),
// 25 long, still counts as a tap.
void SPCollectionView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    SPScrollView::onTouchMoved(touch, event);
    if (!touchedCell_) return;
    engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
    float slop = kTapSlop * engine::Director::getInstance()->getVisibleSize().width;
    bool still = std::hypot(moved.x, moved.y) <= slop;
    if (!(still && isTouchingSprite(touch->getLocation(), touchedCell_))) releaseTouchedCell();
}

void SPCollectionView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<SPCollectionView> keepAlive(this);
    SPScrollView::onTouchEnded(touch, event);
    if (!delegate_ || !touchedCell_) return;
    // Takes a reference before the pointer is cleared, so the cell outlives a reload made in
    // didSelectCell.
    engine::RefPtr<SPCollectionViewCell> cell(touchedCell_);
    releaseTouchedCell();
    setInertionPoint({});
    delegate_->didSelectCell(this, cell);
}

void SPCollectionView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}
