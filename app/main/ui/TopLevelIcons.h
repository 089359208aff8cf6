#pragma once
// The tool bar's pictures, drawn by the program so that no icon theme is needed.
#include <QIcon>

// The picture of the tool-bar button with that key ("tbConnect" ... "tbProcess"); an
// empty icon for an unknown key.
QIcon ToolbarIcon(const char* key);
