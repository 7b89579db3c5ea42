set(FILES Atlas.cpp Animation.cpp AnimationState.cpp Skeleton.cpp SkeletonAnimation.cpp SkeletonData.cpp SkeletonInstance.cpp
  SkeletonJsonReader.cpp TrackEntry.cpp)
