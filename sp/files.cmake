set(FILES SPEncryption.cpp SPUserDefault.cpp SPFileModel.cpp)
list(APPEND FILES SPButton.cpp)
list(APPEND FILES SPScrollView.cpp SPCollectionViewCell.cpp SPCollectionView.cpp)
