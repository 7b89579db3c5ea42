#pragma once
// A grid of cells in sections inside a scroll view. A delegate supplies the counts, the one
// cell size, the gaps and the cells; the view lays them out from the container's top (or
// left), shows a cell on the frame the content brings it into the window, hides the cells
// outside it (checked every 0.05 s), reports taps on cells and can bring a cell into view.
// Cells are children of the container; a reload throws them all away and asks the delegate
// for new ones. Main thread only.
//
// Paging, perspective scaling and the keeping reload are carried as settings that nothing in
// this game switches on; with them off the view behaves as described above.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Ref.h"
#include "sp/SPCollectionViewCell.h"
#include "sp/SPCollectionViewDelegate.h"
#include "sp/SPScrollView.h"

class SPCollectionView : public SPScrollView {
  public:
    using CellsCallback = std::function<void(const std::vector<SPCollectionViewCell*>&)>;

    static constexpr float kVisibilityInterval = 0.05f;
    // A touch that moves farther than this part of the visible width taps no cell.
    static constexpr float kTapSlop = 0.025f;
    static constexpr float kTouchedCellScale = 0.95f;
    static constexpr const char* kVisibilityKey = "SPCollectionView.visibility";

    static engine::RefPtr<SPCollectionView> createWithSize(const engine::Size& size);
    SPCollectionView();
    ~SPCollectionView() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Not owned; whoever installs it clears it before going away.
    virtual SPCollectionViewDelegate* getCollectionViewDelegate() const { return delegate_; }
    virtual void setCollectionViewDelegate(SPCollectionViewDelegate* delegate) { delegate_ = delegate; }
    virtual bool getPerspectiveEnabled() const { return perspectiveEnabled_; }
    virtual void setPerspectiveEnabled(bool enabled) { perspectiveEnabled_ = enabled; }
    virtual float getPagingSpeedOffset() const { return pagingSpeedOffset_; }
    virtual void setPagingSpeedOffset(float offset) { pagingSpeedOffset_ = offset; }
    virtual float getInertionOffsetDecreaser() const { return inertionOffsetDecreaser_; }
    virtual void setInertionOffsetDecreaser(float decreaser) { inertionOffsetDecreaser_ = decreaser; }
    virtual bool getPaging() const { return paging_; }
    virtual void setPaging(bool paging) { paging_ = paging; }
    virtual bool getCellsAutoVisibility() const { return cellsAutoVisibility_; }
    virtual void setCellsAutoVisibility(bool on) { cellsAutoVisibility_ = on; }
    virtual float getPageWillStopedOffset() const { return pageWillStopedOffset_; }
    virtual void setPageWillStopedOffset(float offset) { pageWillStopedOffset_ = offset; }
    virtual float getSwipeTime() const { return swipeTime_; }
    virtual void setSwipeTime(float t) { swipeTime_ = t; }
    virtual bool getScaleCellonTouch() const { return scaleCellonTouch_; }
    virtual void setScaleCellonTouch(bool on) { scaleCellonTouch_ = on; }
    virtual SPCollectionViewCell* getTouchedCell() const { return touchedCell_; }
    virtual void setTouchedCell(SPCollectionViewCell* cell) { touchedCell_ = cell; }
    virtual bool getInteligentSpriteOnlyInCells() const { return inteligentSpriteOnlyInCells_; }
    virtual void setInteligentSpriteOnlyInCells(bool on) { inteligentSpriteOnlyInCells_ = on; }
    // The header sprites placed by the last reload.
    const std::vector<engine::Sprite*>& getSectionsBefore() const { return sectionsBefore_; }

    // Rebuilds the layout; without a delegate it logs and leaves the view as it was.
    void reloadData();
    // The keeping variant: places that already have a cell keep it; the callback receives
    // the cells that were new. The flag and the callback last for one reload.
    void setReuseCells(bool reuse, CellsCallback onReloaded);
    // The cell standing at that place, or none.
    SPCollectionViewCell* dequeCellItem(int section, int item) const;
    SPCollectionViewCell* getCellAt(int section, int item) const;
    // Sizes the cell to the delegate's cell size, adds it to the container if it has no
    // parent and keeps it in the list. Ignores none.
    void addCell(SPCollectionViewCell* cell);
    void reloadCell(int section, int item);
    // Moves the content so the cell's top (left) edge sits `offset` points inside the window.
    void scrollToCellAt(int section, int item, float offset, bool paged, std::function<void()> callback);
    void visibilityUpdate(float dt);
    // Whether the world point lies in the sprite's bounding-box size about its world position.
    static bool isTouchingSprite(engine::Vec2 worldPoint, const engine::Node* sprite);
    std::vector<SPCollectionViewCell*> getCells() const;

  private:
    engine::Size cellSize();
    void layoutVertical(const engine::Size& cell, std::vector<SPCollectionViewCell*>& recorded);
    void layoutHorizontal(const engine::Size& cell, std::vector<SPCollectionViewCell*>& recorded);
    // The delegate's cell for the place, set up for it; none when the delegate gives none.
    SPCollectionViewCell* placeCell(int section, int item, int items,
                                    std::vector<SPCollectionViewCell*>& recorded);
    float gapBefore(int section, engine::Sprite* header, int items, bool vertical);
    void releaseTouchedCell();
    // Shows at once the hidden cells the content's move brought into the window; hiding the
    // ones that left waits for the visibility pass.
    void showCellsEnteringWindow();

    SPCollectionViewDelegate* delegate_ = nullptr;
    std::vector<engine::RefPtr<SPCollectionViewCell>> cells_;
    std::vector<engine::Sprite*> sectionsBefore_;
    bool perspectiveEnabled_ = false;
    float pagingSpeedOffset_ = 7.5f;
    float inertionOffsetDecreaser_ = 0.f;
    bool paging_ = false;
    bool cellsAutoVisibility_ = true;
    float pageWillStopedOffset_ = 0.f;
    float swipeTime_ = 0.f;
    bool scaleCellonTouch_ = false;
    SPCollectionViewCell* touchedCell_ = nullptr;
    bool inteligentSpriteOnlyInCells_ = true;
    bool reuseCells_ = false;
    CellsCallback onReloaded_;
    // The container's world origin at the last showCellsEnteringWindow().
    std::optional<engine::Vec2> shownAt_;
};
