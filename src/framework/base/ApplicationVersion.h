// The version numbers and texts the build gives the application. The
// framework keeps them for the whole program, so that windows of any layer
// show and send the same version as the application object.
#pragma once

#include <QString>

struct ApplicationVersion {
    int MajorVersion = 0;
    int MinorVersion = 0;
    int BugVersion = 0;
    int NonReleaseVersion = 0;
    QString ShortVersion;
    QString LongVersion;

    // "Norvane R<major>.<minor>.<bug> [<non-release>]", no number padded.
    static QString Label(int major, int minor, int bug, int nonRelease);
    QString Label() const { return Label(MajorVersion, MinorVersion, BugVersion, NonReleaseVersion); }
    // "<major>.<minor>.<bug>".
    QString Numbers() const;

    // What the application set; all zero and empty before it has.
    static ApplicationVersion Current();
    static void Set(const ApplicationVersion& version);
};
