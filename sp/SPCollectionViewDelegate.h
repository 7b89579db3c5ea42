#pragma once
// The data source and event sink of a collection view. The first five are required; the
// rest have harmless defaults. Sizes and gaps are in points.

#include "engine/base/Types.h"

namespace engine {
class Sprite;
}
class SPCollectionView;
class SPCollectionViewCell;

class SPCollectionViewDelegate {
  public:
    virtual ~SPCollectionViewDelegate() = default;

    virtual int getNumberOfSections(SPCollectionView* view) = 0;
    virtual int getNumberOfItems(SPCollectionView* view, int section) = 0;
    // The one size every cell is laid out and sized with.
    virtual engine::Size getCellSize(SPCollectionView* view) = 0;
    // The view itself asks only the form above.
    virtual engine::Size getCellSize(SPCollectionView* view, int, int) { return getCellSize(view); }
    // The cell for that place: the one view->dequeCellItem(section, item) finds, or a new one
    // handed to view->addCell.
    virtual SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int item) = 0;
    virtual void willDeleteCell(SPCollectionView*, SPCollectionViewCell*) {}
    virtual float getSeperatorBefore(SPCollectionView*, int) { return 0.f; }
    virtual float getSeperatorAfter(SPCollectionView*, int) { return 0.f; }
    virtual void didBecomeVisible(SPCollectionView*, int, int) {}
    virtual void didBecomeUnVisible(SPCollectionView*, int, int) {}
    virtual void didSelectCell(SPCollectionView*, SPCollectionViewCell*) {}
    virtual void didPageStop(SPCollectionView*, SPCollectionViewCell*, int) {}
    virtual void willPageStop(SPCollectionView*, SPCollectionViewCell*, int) {}
    // A header placed above the section (only when it has items), or none.
    virtual engine::Sprite* getSectionBefore(SPCollectionView*, int) { return nullptr; }
    virtual void doAfterRealoadData() {}
};
