set(FILES SPEncryption.cpp SPUserDefault.cpp SPFileModel.cpp)
list(APPEND FILES SPButton.cpp)
list(APPEND FILES SPDateHeader.cpp SPTimers.cpp SPWorldTime.cpp SPWorldTimeRequest.cpp SPWorldTimeSource.cpp)
list(APPEND FILES SPScrollView.cpp SPCollectionViewCell.cpp SPCollectionView.cpp)
