// The checks and forms of a sensor's address: the plain-address test, the
// shell quoting and the removal of credentials.
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "framework/base/Credentials.h"
#include "framework/base/Shell.h"
#include "monitor/SensorAddress.h"

namespace {

// Undoes the quoting as a POSIX shell reads a word of single-quoted pieces
// joined by \' ; false when the word is not of that form.
bool ShellUnquote(const QString& word, QString& text)
{
    text.clear();
    qsizetype i = 0;
    while (i < word.size()) {
        if (word[i] == QLatin1Char('\'')) {
            const qsizetype close = word.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return false;
            text += word.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (word[i] == QLatin1Char('\\') && i + 1 < word.size()) {
            text += word[i + 1];
            i += 2;
        } else {
            return false;  // anything unquoted would be read by the shell
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (SensorAddress::IsPlainAddress(text)) {
        // Only ASCII letters, digits and the marks of host names and URLs.
        static const QString kAllowed = QStringLiteral("-._~:/?#[]@=+,%&");
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const bool letterOrDigit = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
            if (!letterOrDigit && !kAllowed.contains(c))
                FuzzEnvironment::Fail("a plain address holding a character the shell reads");
        }
        if (text.startsWith(QLatin1Char('-')))
            FuzzEnvironment::Fail("a plain address that reads as an option");
    }
    QString unquoted;
    if (!ShellUnquote(Shell::QuoteWord(text), unquoted) || unquoted != text)
        FuzzEnvironment::Fail("the quoted word is not read back as the text");
    const QString stripped = Credentials::Strip(text);
    if (Credentials::Strip(stripped) != stripped)
        FuzzEnvironment::Fail("credentials left after they were removed");
    if (stripped.size() > text.size())
        FuzzEnvironment::Fail("removing credentials made the text longer");
    return 0;
}
