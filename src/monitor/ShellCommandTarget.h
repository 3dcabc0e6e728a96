// The shell transcript that a sensor's stored commands are typed into. The
// tools layer registers the provider of its shared transcript window; until
// then there is no target and a command goes nowhere.
#pragma once

#include <QString>
#include <functional>

class ShellCommandTarget {
public:
    virtual ~ShellCommandTarget() = default;

    virtual void Show() = 0;
    virtual void SetTitle(const QString& title) = 0;
    // Writes s unchanged to the running shell; callers add the line end.
    virtual void DoCommand(const QString& s) = 0;

    // Answers the open transcript, making one when none is open; the target
    // is not owned by the caller. May answer nullptr.
    using Provider = std::function<ShellCommandTarget*()>;
    static void SetProvider(Provider provider);  // an empty provider unsets it
    static ShellCommandTarget* Shared();          // nullptr without a provider
};
