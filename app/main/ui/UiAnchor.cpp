// Anchors the windows' library while its folders fill.
