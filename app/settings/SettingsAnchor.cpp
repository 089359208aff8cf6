// Anchors the settings library while it fills.
