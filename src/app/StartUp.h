// The program's start-up sequence, from the entry to the event loop, and
// the steps it is made of.
#pragma once

#include <memory>

class App;

// Registers the document file types.
void _InitFileTypes();
// Creates the application object and gives it the menu bar; the caller
// owns it. argc must outlive the application.
std::unique_ptr<App> _NewAppInstance(int& argc, char** argv);
// Binds the application's menu commands to their item names. A command
// that opens a window of a layer not yet built is bound once that window's
// opener is registered.
void _ApplicationAddMenuHandlers();
// Makes the status board the default window.
void _MakeDefaultView();

// The whole sequence: runs the program and answers its exit status.
int _Main(int& argc, char** argv);

// The end of the sequence, once the event loop has returned code: ends the
// threads beside the loop (App::StopThreads, 5 s for each), then destroys
// the application with its windows, engine and stores. A thread that does
// not end in time leaves the process at once with code, without running
// destructors under it. Answers code.
int _EndProgram(std::unique_ptr<App> app, int code);
