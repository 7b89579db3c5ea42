#pragma once
// Base of the cells a collection view lays out: a sprite that is only a frame (its own
// opacity goes to 0 on refresh) with its place in the grid and two optional parts, a title
// label and a select background, each made on first request.

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}

class SPCollectionViewCell : public engine::Sprite {
  public:
    static engine::RefPtr<SPCollectionViewCell> create();

    // Shows the cell's data; subclasses run this first.
    virtual void updateContent();
    virtual bool isFirstInSection() const { return itemIndex_ == 0; }
    virtual bool isLastInSection() const { return itemIndex_ + 1 == itemsInSection_; }

    virtual int getItemIndex() const { return itemIndex_; }
    virtual void setItemIndex(int index) { itemIndex_ = index; }
    virtual int getItemsInSection() const { return itemsInSection_; }
    virtual void setItemsInSection(int count) { itemsInSection_ = count; }
    // Made on first call: a system-font label of size 100, centred.
    virtual engine::Label* getTitleLabel();
    virtual void setTitleLabel(engine::Label* label) { titleLabel_ = label; }
    virtual int getRowIndex() const { return rowIndex_; }
    virtual void setRowIndex(int index) { rowIndex_ = index; }
    virtual int getSectionIndex() const { return sectionIndex_; }
    virtual void setSectionIndex(int index) { sectionIndex_ = index; }
    virtual int getRowsInSection() const { return rowsInSection_; }
    virtual void setRowsInSection(int count) { rowsInSection_ = count; }
    // Made on first call: a plain sprite of the cell's size, transparent, centred.
    virtual engine::Sprite* getSelectBackground();
    virtual void setSelectBackground(engine::Sprite* background) { selectBackground_ = background; }

  private:
    int itemIndex_ = 0;
    int itemsInSection_ = 0;
    engine::Label* titleLabel_ = nullptr;
    int rowIndex_ = 0;
    int sectionIndex_ = 0;
    int rowsInSection_ = 0;
    engine::Sprite* selectBackground_ = nullptr;
};
