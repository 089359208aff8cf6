// The shared library carries no code of its own: all of it comes from ravlink_core.
