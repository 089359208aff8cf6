#pragma once
// The one place where the program's own modal windows (device chooser, device information)
// are run, so that tests drive the real window instead of blocking in its event loop.
#include <functional>

class QDialog;

// Runs `d` modally through the installed hook, else with d.exec(); returns the result.
int RunModal(QDialog& d);
// Installs the hook (an empty function restores exec()) and returns the previous one.
std::function<int(QDialog&)> SetModalHook(std::function<int(QDialog&)> hook);
