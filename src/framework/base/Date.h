// A point in local time as the program's sensors record it: check times as
// a count of whole seconds, down-since dates and log stamps as text.
#pragma once

#include <QDateTime>
#include <QString>

class Date {
public:
    // Now, as the clock seam tells it.
    Date();
    explicit Date(const QDateTime& when);
    // From a count of TotalSeconds.
    static Date FromTotalSeconds(double seconds);

    // Whole seconds since 1970-01-01 00:00:00 UTC; fractions of a second
    // are dropped, so two dates within one second count the same.
    double TotalSeconds() const;
    // "YYYY-MM-DD HH:MM:SS", local time, zero-padded.
    QString SQLDateTime() const;

    QDateTime ToDateTime() const;

    bool operator==(const Date& other) const { return myMSecs == other.myMSecs; }

private:
    explicit Date(qint64 msecs) : myMSecs(msecs) {}

    // The instant only: the local calendar form is worked out when asked
    // for, since the polling thread stamps every check and needs only the
    // seconds.
    qint64 myMSecs;
};
