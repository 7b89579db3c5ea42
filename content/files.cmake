# Sources of the content pack; the pack is rebuilt when any of them changes.
set(FILES
  build_pack.py
  manifest.txt
  pack/__init__.py
  pack/svg.py
  pack/people.py
  pack/ui.py
  pack/skeletons.py
  pack/bodies.py
  pack/sounds.py
)
