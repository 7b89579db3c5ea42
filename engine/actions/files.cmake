set(FILES Action.cpp ActionManager.cpp EaseActions.cpp InstantActions.cpp IntervalActions.cpp Repeat.cpp RepeatForever.cpp Sequence.cpp Spawn.cpp ProgressActions.cpp)
