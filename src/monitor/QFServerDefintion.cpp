/*
 * Keeps one sensor's numbered texts, its previous texts, its history and its down-since date
 * behind the engine's lock, which the operations on that state take themselves.
 * SaveCurrentToPrevious copies the current texts aside, so it has to run before a check writes new
 * ones. SetDownSinceDate turns a change of state into one notice, and GetDictionary encodes the
 * properties for saving. Both property sets use the same small table type, whose own methods take
 * no lock and rely on the caller holding it.
 */
#include "monitor/QFServerDefintion.h"

#include <QMutexLocker>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/base/Base64.h"
#include "framework/base/Clock.h"
#include "framework/base/Credentials.h"
#include "framework/base/Shell.h"
#include "framework/base/UserInterface.h"
#include "monitor/EngineLock.h"
#include "monitor/SensorAddress.h"
#include "monitor/SensorNotifier.h"
#include "monitor/ShellCommandTarget.h"

namespace {

const QString kUnnamed = QStringLiteral("[unnamed]");
const QString kNoAddress = QStringLiteral("-");
const QString kDownNotice = QStringLiteral("DOWN since: ");
const QString kUpNotice = QStringLiteral("UP since: ");
const QString kNoticeDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTranscriptTitle = QStringLiteral("Workbench Transcript");
const QString kAddressPlaceholder = QStringLiteral("%s");
const QString kLineEnd = QStringLiteral("\n");
const QString kAddressRefused = QStringLiteral(
    "The command was not run: the sensor's address is not a plain host name, IP address or URL.");

// MIME's line length for Base64 text (57 bytes of data per line).
const int kBase64LineLength = 76;

// A text's share of memory: its allocation when it has one of its own, its
// length otherwise (static text).
qsizetype AllocatedBytes(const QString& text)
{
    // A literal's capacity is 0 because its characters are not on the heap, so the size stands in;
    // an owned buffer counts in full, spare room included.
    return std::max(text.size(), text.capacity()) * qsizetype(sizeof(QChar));
}

}  // namespace

QFServerDefintion::QFServerDefintion()
{
    Constructor();
}

// Puts the object back to a new, unnamed sensor; the down date is dropped without an UP notice.
// When the C++ constructor calls it, this class's version runs even for a derived object, as
// virtual dispatch does not yet reach further down.
void QFServerDefintion::Constructor()
{
    QMutexLocker locker(&EngineLock());
    myProperties.Clear();
    myPreviousProperties.Clear();
    myProperties.Set(SensorProperty::Status, SensorStatus::New);
    myProperties.Set(SensorProperty::Kind, SensorKind::Undefined);
    myProperties.Set(SensorProperty::Name, kUnnamed);
    myProperties.Set(SensorProperty::Address, kNoAddress);
    myProperties.SetTypeKey(SensorProperty::KTypeValue);
    myValueBuffer = QFStringRingBuffer();
    myDownSinceDate.reset();
}

void QFServerDefintion::SetProperty(qint32 number, const QString& value)
{
    QMutexLocker locker(&EngineLock());
    myProperties.Set(number, value);
}

void QFServerDefintion::SetProperty(qint32 number, double value)
{
    const QString text = NumberText(value);
    QMutexLocker locker(&EngineLock());
    myProperties.Set(number, text);
}

QString QFServerDefintion::GetProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    const QString* text = myProperties.Find(number);
    // The copy is made while the lock is held; the pointer into the table must not outlive it,
    // since another thread may add an entry and move them all.
    return text ? *text : QString();
}

bool QFServerDefintion::HasProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return myProperties.Find(number) != nullptr;
}

bool QFServerDefintion::HasPreviousProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return myPreviousProperties.Find(number) != nullptr;
}

QString QFServerDefintion::GetPreviousProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    const QString* text = myPreviousProperties.Find(number);
    return text ? *text : QString();
}

// 3.0 becomes "3" and 0.25 stays "0.25"; NaN and the infinities become "0", since they have no
// plain digits.
QString QFServerDefintion::NumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Below 1e15 a whole double is exact and fits qint64, so the cast loses nothing; larger ones
    // take the general path.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // The shortest plain decimal that reads back as the same double.
    char buffer[400];
    // Fixed notation of the largest double takes 309 digits and that of the smallest ones somewhat
    // more, which the 400 characters still hold.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void QFServerDefintion::SaveCurrentToPrevious()
{
    QMutexLocker locker(&EngineLock());
    myPreviousProperties.CopyTextsFrom(myProperties);
}

QString QFServerDefintion::KeptReplyText(const QString& text)
{
    if (text.size() <= kKeptReplyCharacters)
        return text;
    // With 1001 characters where indexes 999 and 1000 form one pair, a cut at 1000 would leave
    // half of it, so 999 characters are kept.
    qsizetype length = kKeptReplyCharacters;
    if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    // A copy of its own: a cut that kept the reply's buffer would keep its
    // megabyte too.
    return QString(text.constData(), length);
}

// The sum errs high: SaveCurrentToPrevious lets a current and a previous text share one buffer,
// and this counts it once for each.
qsizetype QFServerDefintion::HeldTextBytes() const
{
    QMutexLocker locker(&EngineLock());
    qsizetype bytes = myProperties.TextBytes() + myPreviousProperties.TextBytes();
    for (const QString& entry : myValueBuffer.GetStrings())
        bytes += AllocatedBytes(entry);
    return bytes;
}

void QFServerDefintion::PushValue(const QString& value)
{
    const QString kept = KeptReplyText(value);
    QMutexLocker locker(&EngineLock());
    myValueBuffer.PushItem(kept);
}

QList<QPair<qint32, QString>> QFServerDefintion::GetProperties(const QList<qint32>& numbers) const
{
    QList<QPair<qint32, QString>> texts;
    QMutexLocker locker(&EngineLock());
    for (qint32 number : numbers) {
        if (const QString* text = myProperties.Find(number))
            texts.append({number, QString(text->constData(), text->size())});
    }
    return texts;
}

QStringList QFServerDefintion::GetHistory() const
{
    QMutexLocker locker(&EngineLock());
    return myValueBuffer.GetStrings();
}

std::optional<QDateTime> QFServerDefintion::GetDownSinceDate() const
{
    QMutexLocker locker(&EngineLock());
    return myDownSinceDate;
}

// Only a change of state makes a notice. A second date while the sensor is already down leaves the
// first one in place, so the outage keeps its start, and clearing a date that is not set does
// nothing.
void QFServerDefintion::SetDownSinceDate(const std::optional<QDateTime>& date)
{
    QString notice;
    {
        QMutexLocker locker(&EngineLock());
        if (date && !myDownSinceDate) {
            myDownSinceDate = date;
            notice = kDownNotice + date->toString(kNoticeDateFormat) + GetProperty(SensorProperty::Name);
        } else if (!date && myDownSinceDate) {
            myDownSinceDate.reset();
            notice = kUpNotice + Clock::Now().toString(kNoticeDateFormat) +
                     GetProperty(SensorProperty::Name);
        }
    }
    // The notifier starts its tool in the background; the lock is not needed
    // for that.
    if (!notice.isEmpty())
        SensorNotifier::Current().ShowNotification(notice);
}

QString QFServerDefintion::SavedFormText(const QString& text)
{
    return QString::fromLatin1(Base64::Encode(text.toUtf8(), kBase64LineLength));
}

QString QFServerDefintion::TextOfSavedForm(const QString& saved)
{
    return QString::fromUtf8(Base64::Decode(saved.toLatin1()));
}

DictionaryRef QFServerDefintion::GetDictionary() const
{
    QMutexLocker locker(&EngineLock());
    DictionaryRef saved = Dictionary::Create();
    for (const PropertyTable::Entry& entry : myProperties.Entries()) {
        // The type key's entry carries the number 0 as a filler, so it is saved under its text key
        // and must not reach the numbered branch below.
        if (entry.isTypeKey) {
            saved->SetValue(SensorProperty::KTypeKey, SavedFormText(entry.text));
            continue;
        }
        // The account's secrets stay out of every document.
        if (entry.number == SensorProperty::UserId || entry.number == SensorProperty::Password)
            continue;
        saved->SetValue(Variant(static_cast<int>(entry.number)), SavedFormText(entry.text));
    }
    return saved;
}

// The address is checked before any window is opened: if the command has a placeholder, a refused
// address ends the call with the message box and nothing is typed. A command without one goes
// through unchanged, whatever the address is. The match ignores case, so "%S" is replaced as well.
void QFServerDefintion::PerformShellCommand(const QString& command) const
{
    QString line = command;
    if (command.contains(kAddressPlaceholder, Qt::CaseInsensitive)) {
        // A URL's user name and password never reach the transcript.
        const QString address = Credentials::Strip(GetProperty(SensorProperty::Address));
        if (!SensorAddress::IsPlainAddress(address)) {
            Ui::MsgBox(kAddressRefused);
            return;
        }
        line.replace(kAddressPlaceholder, Shell::QuoteWord(address), Qt::CaseInsensitive);
    }
    // The window work runs without the engine's lock: opening a transcript
    // starts a shell and may show a window.
    ShellCommandTarget* target = ShellCommandTarget::Shared();
    if (!target)
        return;
    target->Show();
    target->SetTitle(kTranscriptTitle);
    target->DoCommand(line + kLineEnd);
}

// ---- The property table ---------------------------------------------------

const QString* QFServerDefintion::PropertyTable::Find(qint32 number) const
{
    for (const Entry& entry : myEntries) {
        if (entry.number == number && !entry.isTypeKey)
            return &entry.text;
    }
    return nullptr;
}

QFServerDefintion::PropertyTable::Entry* QFServerDefintion::PropertyTable::FindEntry(qint32 number, bool isTypeKey)
{
    for (Entry& entry : myEntries) {
        if (entry.number == number && entry.isTypeKey == isTypeKey)
            return &entry;
    }
    return nullptr;
}

void QFServerDefintion::PropertyTable::Set(qint32 number, const QString& text)
{
    if (Entry* entry = FindEntry(number, false))
        entry->text = text;
    else
        myEntries.push_back({number, false, text});
}

void QFServerDefintion::PropertyTable::SetTypeKey(const QString& text)
{
    if (Entry* entry = FindEntry(0, true))
        entry->text = text;
    else
        myEntries.push_back({0, true, text});
}

qsizetype QFServerDefintion::PropertyTable::TextBytes() const
{
    qsizetype bytes = 0;
    for (const Entry& entry : myEntries)
        bytes += AllocatedBytes(entry.text);
    return bytes;
}

void QFServerDefintion::PropertyTable::CopyTextsFrom(const PropertyTable& source)
{
    // Keys are only ever added, so the copy's keys normally stand in the
    // same places as the source's and each entry is found at once.
    const size_t count = source.myEntries.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& from = source.myEntries[i];
        // The size test has to come first. In an empty table, as after Constructor, it fails for
        // each new position, FindEntry finds nothing and the entry is appended, which puts both
        // tables in the same order for later copies.
        Entry* to = i < myEntries.size() && myEntries[i].number == from.number &&
                            myEntries[i].isTypeKey == from.isTypeKey
                        ? &myEntries[i]
                        : FindEntry(from.number, from.isTypeKey);
        if (to)
            to->text = from.text;
        else
            myEntries.push_back(from);
    }
}
