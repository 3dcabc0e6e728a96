// One sensor of the repository: numbered properties with text values, their
// values before the current check, a history of measured values, the date
// since which it is down, its saved form, its shell-command hook, and the
// drawing of its status tile and value chart. Shared by reference between
// the engine's list, editors, workbench elements and a probe in progress;
// every operation runs under the engine's lock.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/QFStringRingBuffer.h"
#include "framework/base/Dictionary.h"
#include "monitor/SensorProperty.h"

class Graphics;
class QFServerDefintion;
using QFServerDefintionRef = std::shared_ptr<QFServerDefintion>;

class QFServerDefintion {
public:
    QFServerDefintion();
    virtual ~QFServerDefintion() = default;
    QFServerDefintion(const QFServerDefintion&) = delete;
    QFServerDefintion& operator=(const QFServerDefintion&) = delete;

    static QFServerDefintionRef Create() { return std::make_shared<QFServerDefintion>(); }

    virtual void SetProperty(qint32 number, const QString& value);
    virtual void Constructor();
    // The value's text form; "" when the number is absent.
    virtual QString GetProperty(qint32 number) const;
    virtual std::optional<QDateTime> GetDownSinceDate() const;
    // A date marks the sensor down (DOWN notice on the first one); none marks
    // it up again (UP notice when it was down).
    virtual void SetDownSinceDate(const std::optional<QDateTime>& date);
    virtual void DrawStatus(Graphics& g, bool selected) const;
    virtual void DrawStatusForApache(Graphics& g, bool selected) const;
    virtual void DrawStatusForSimpleHTTPPing(Graphics& g, bool selected) const;
    virtual void DrawHistogram(Graphics& g) const;
    // Keeps at most kKeptReplyCharacters of value.
    virtual void PushValue(const QString& value);
    virtual void SaveCurrentToPrevious();
    // Stores a number; its text form reads back as the same number.
    virtual void SetProperty(qint32 number, double value);
    virtual void DrawStatusForTCPWatcher(Graphics& g, bool selected) const;
    virtual void DrawStatusForUndefined(Graphics& g, bool selected) const;
    // Types command, each "%s" replaced by the quoted address, into the
    // shared shell transcript. Refuses (message box) an address that is not
    // a plain host, IP address or URL.
    virtual void PerformShellCommand(const QString& command) const;
    virtual void DrawStatusForGenericSensor(Graphics& g, bool selected) const;
    // The saved form: every property but 50 and 51, Base64 text under the
    // same key.
    virtual DictionaryRef GetDictionary() const;
    virtual void DrawHistogramPure(Graphics& g) const;

    // Reads that the probes and tests need beside the ones above.
    bool HasProperty(qint32 number) const;
    bool HasPreviousProperty(qint32 number) const;
    QString GetPreviousProperty(qint32 number) const;  // "" when absent
    QStringList GetHistory() const;                    // a copy, oldest first
    // The texts of those of numbers the sensor holds, in the order of
    // numbers, under one hold of the lock: copies of their own, sharing no
    // buffer with the sensor, for a thread that keeps them after the lock.
    QList<QPair<qint32, QString>> GetProperties(const QList<qint32>& numbers) const;

    // A property's text as the saved form holds it: the Base64 of its UTF-8
    // bytes, in lines of 76 characters. And the text back from that form
    // (line breaks and other characters outside the alphabet skipped).
    static QString SavedFormText(const QString& text);
    static QString TextOfSavedForm(const QString& saved);

    // The text form of a stored number: whole numbers without a fraction,
    // others with just the digits that read back as the same number.
    static QString NumberText(double value);

    // The most of a peer's reply a sensor keeps in one history entry, in
    // its last value or in a status-page value. Whatever a peer answers, one
    // sensor's texts stay well under kHeldTextLimitBytes: 201 history entries
    // of 2,000 bytes, and a few values beside them.
    static constexpr qsizetype kKeptReplyCharacters = 1000;
    static constexpr qsizetype kHeldTextLimitBytes = 512 * 1024;
    // text, or its first kKeptReplyCharacters characters in a string of its
    // own (one less when the cut would split a surrogate pair).
    static QString KeptReplyText(const QString& text);
    // The bytes of every text the sensor holds (properties, previous values,
    // history), each counted at its allocated size.
    qsizetype HeldTextBytes() const;

private:
    struct ChartBox {
        int x0, y0, w, h;
    };
    void DrawChart(Graphics& g, const ChartBox& box) const;

    // The properties in the order their keys were first set: numbers and
    // the one text key "kType", each with its text form. A sensor holds a
    // dozen or so and every probe reads and writes several, so a scan over
    // plain numbers serves better than a dictionary of variants. A number
    // stored as a double keeps its text form, which is all anyone reads.
    class PropertyTable {
    public:
        struct Entry {
            qint32 number;
            bool isTypeKey;
            QString text;
        };

        PropertyTable() { myEntries.reserve(kTypicalCount); }
        const QString* Find(qint32 number) const;
        void Set(qint32 number, const QString& text);
        void SetTypeKey(const QString& text);
        // Stores every entry of source under its key here, keys new here
        // added at the end in source's order.
        void CopyTextsFrom(const PropertyTable& source);
        void Clear() { myEntries.clear(); }
        const std::vector<Entry>& Entries() const { return myEntries; }
        qsizetype TextBytes() const;

    private:
        static constexpr size_t kTypicalCount = 16;
        Entry* FindEntry(qint32 number, bool isTypeKey);
        std::vector<Entry> myEntries;
    };

    PropertyTable myProperties;
    std::optional<QDateTime> myDownSinceDate;
    QFStringRingBuffer myValueBuffer;
    PropertyTable myPreviousProperties;
};
