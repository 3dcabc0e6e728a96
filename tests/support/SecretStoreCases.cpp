/*
 * Holds the table of expected store answers and the runner that plays one case against any
 * SecretStore. A case is a list of steps that build on each other, so the runner stops at the
 * first wrong answer. Its result is an empty string on success and a description of the failing
 * step otherwise.
 */
#include "support/SecretStoreCases.h"

namespace {

using Op = SecretStoreStep::Op;
using R = SecretStore::Result;

QString Describe(R result)
{
    switch (result) {
    case R::Ok: return QStringLiteral("Ok");
    case R::NotFound: return QStringLiteral("NotFound");
    case R::Unavailable: return QStringLiteral("Unavailable");
    }
    // Reached only by a value outside the three enumerators.
    return QStringLiteral("?");
}

// Letters beyond ASCII, both kinds of quotes, shell characters, a line break and a tab: a store
// that re-encodes or quotes its text would change it.
const QString kOdd = QString::fromUtf8("p\xc3\xa4ss w\xc3\xb6rd \xe2\x9c\x93 'q\" $x `y`\n\ttab");

}  // namespace

// LockedKeyring needs one for its Lock step and UnreachableStore for its flag; the other four
// cases can share a process.
bool SecretStoreCase::NeedsOwnProcess() const
{
    if (unreachable)
        return true;
    for (const SecretStoreStep& step : steps) {
        if (step.op == Op::Lock)
            return true;
    }
    return false;
}

const QList<SecretStoreCase>& SecretStoreCases()
{
    static const QList<SecretStoreCase> cases = {
        {QStringLiteral("MissingItem"), false,
         {{Op::Read, "a", "", R::NotFound}, {Op::Remove, "a", "", R::NotFound}}},
        {QStringLiteral("WriteReadReplace"), false,
         {{Op::Write, "a", "s3cret-Pa55", R::Ok},
          {Op::Read, "a", "s3cret-Pa55", R::Ok},
          {Op::Read, "b", "", R::NotFound},
          // A change of letter case is a change.
          {Op::Write, "a", "S3CRET-PA55", R::Ok},
          {Op::Read, "a", "S3CRET-PA55", R::Ok}}},
        {QStringLiteral("RemoveTakesTheItem"), false,
         {{Op::Write, "a", "x", R::Ok},
          {Op::Write, "b", "y", R::Ok},
          {Op::Remove, "a", "", R::Ok},
          {Op::Read, "a", "", R::NotFound},
          {Op::Remove, "a", "", R::NotFound},
          {Op::Read, "b", "y", R::Ok}}},
        {QStringLiteral("AnyTextComesBackExactly"), false,
         {{Op::Write, "a", kOdd, R::Ok}, {Op::Read, "a", kOdd, R::Ok}, {Op::Write, "a", "", R::Ok}, {Op::Read, "a", "", R::Ok}}},
        // A locked keyring still says which items it holds, but neither
        // hands out nor removes them, and takes no new one.
        {QStringLiteral("LockedKeyring"), false,
         {{Op::Write, "a", "x", R::Ok},
          {Op::Lock, "", "", R::Ok},
          {Op::Read, "a", "", R::Unavailable},
          {Op::Remove, "a", "", R::Unavailable},
          {Op::Write, "a", "y", R::Unavailable},
          {Op::Write, "b", "y", R::Unavailable},
          {Op::Read, "b", "", R::NotFound},
          {Op::Remove, "b", "", R::NotFound}}},
        {QStringLiteral("UnreachableStore"), true,
         {{Op::Read, "a", "", R::Unavailable}, {Op::Write, "a", "x", R::Unavailable}, {Op::Remove, "a", "", R::Unavailable}}},
    };
    return cases;
}

// The name must match exactly. The pointer is into the static table, so it stays valid and is not
// the caller's to delete; an unknown name gives null.
const SecretStoreCase* FindSecretStoreCase(const QString& name)
{
    for (const SecretStoreCase& c : SecretStoreCases()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// If WriteReadReplace found an item under b, the answer would begin "step 3 (key b): answered Ok
// instead of NotFound".
QString RunSecretStoreCase(SecretStore& store, const SecretStoreCase& c, const QString& prefix,
                           const std::function<bool()>& lock)
{
    for (int i = 0; i < c.steps.size(); ++i) {
        const SecretStoreStep& step = c.steps.at(i);
        const QString where = QStringLiteral("step %1 (key %2): ").arg(i + 1).arg(step.key);
        const QString key = prefix + step.key;
        QString secret;
        QString error;
        R answer = R::Ok;
        switch (step.op) {
        case Op::Lock:
            // A missing lock function counts as a failed lock, so a case with a Lock step cannot
            // pass without one.
            if (!lock || !lock())
                return where + QStringLiteral("the keyring could not be locked");
            // Goes on with the next step: a Lock has no store answer to check.
            continue;
        case Op::Read:
            answer = store.Read(key, secret, error);
            break;
        case Op::Write:
            answer = store.Write(key, step.value, error);
            break;
        case Op::Remove:
            answer = store.Remove(key, error);
            break;
        }
        // One arg call fills all three places at once, so a percent sign in error is not taken for
        // a place marker.
        if (answer != step.expected)
            return where + QStringLiteral("answered %1 instead of %2 (%3)").arg(Describe(answer), Describe(step.expected), error);
        // Blanks alone do not count as a reason.
        if (answer == R::Unavailable && error.trimmed().isEmpty())
            return where + QStringLiteral("answered Unavailable without a reason");
        // The text matters only after an Ok; what a refused Read leaves in secret is not checked.
        if (step.op == Op::Read && answer == R::Ok && secret != step.value)
            return where + QStringLiteral("read back another text");
    }
    return QString();
}

// GoogleTest finds this by its name and argument type, and prints the case's name instead of its
// bytes.
void PrintTo(const SecretStoreCase& c, std::ostream* out)
{
    *out << c.name.toStdString();
}
