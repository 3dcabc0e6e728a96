// Lets code open a window that a higher layer builds: each window layer
// registers an opener under the window class's name as the program starts,
// and callers (the application's menu commands) ask for the window by that
// name. A window whose layer is not part of the build has no opener.
#pragma once

#include <QString>
#include <functional>

namespace WindowRegistry {

// Opens (creating when needed) the window and brings it to the front.
// argument is empty for single-instance windows; a shell window's opener
// gets the command line its new window's shell runs first.
using Opener = std::function<void(const QString& argument)>;

// Registers opener under windowName, replacing any earlier one, and tells
// the listeners.
void RegisterOpener(const QString& windowName, Opener opener);
void RemoveOpener(const QString& windowName);
bool HasOpener(const QString& windowName);

// Runs the window's opener; false when none is registered.
bool Open(const QString& windowName, const QString& argument = QString());

// listener is called with the name of every opener registered from now on.
void OnRegistered(std::function<void(const QString& windowName)> listener);

}  // namespace WindowRegistry
