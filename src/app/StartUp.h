// The program's start-up sequence, from the entry to the event loop, and
// the steps it is made of.
#pragma once

class App;

// Registers the document file types.
void _InitFileTypes();
// Creates the application object and gives it the menu bar. argc must
// outlive the application.
App* _NewAppInstance(int& argc, char** argv);
// Binds the application's menu commands to their item names. A command
// that opens a window of a layer not yet built is bound once that window's
// opener is registered.
void _ApplicationAddMenuHandlers();
// Makes the status board the default window.
void _MakeDefaultView();

// The whole sequence: runs the program and answers its exit status.
int _Main(int& argc, char** argv);

// Waits, at most milliseconds, for the polling thread to end (it writes its
// "[finished]" row as it does); answers whether it ended.
bool WaitForEngineEnd(int milliseconds);
