#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// The password of the access lock. It is kept as a salted Argon2 hash (libsodium crypto_pwhash_str,
// interactive limits) on the one line of zmkm.dat. A zmkm.dat written by earlier versions holds the
// password itself; such a password still works (compared exactly) and is hashed at the next save.
//
// The cost of checking a hash comes from the hash text itself, so a hash is only taken with the
// parameters this program writes or cheaper ones down to a floor (Argon2id, version 19, one lane, at
// most 64 MiB and 2 passes, at least 16 MiB and 1 pass). Any other hash is refused at once: it never
// matches, refusal() says why, and it is kept in the file as it is. A text libsodium does not read as
// a hash at all counts as an old password, as before.
class LockPassword
{
public:
    // The empty password, the one in force while no zmkm.dat exists.
    LockPassword();

    // A newly chosen password; hashed at once.
    static LockPassword fromPlainText(const QString& password);
    // What zmkm.dat holds: a hash line, or an old password in the clear.
    static LockPassword fromFileText(const QString& text);

    // True when the entered text is the password (case-sensitive, exact).
    bool matches(const QString& entered) const;
    // The same on a worker thread, so that the window keeps answering meanwhile: done gets the answer
    // later on the thread of context, and not at all when context is gone by then. A password held in the
    // clear, a refused hash, or a program without an event loop: done is called at once, before this
    // returns.
    void matchLater(const QString& entered, QObject* context, std::function<void(bool)> done) const;

    // Why the hash in the file was refused (Chinese, for a message); "" when it was not.
    const QString& refusal() const { return m_refusal; }

    // True while the password is held in the clear (an old file, or hashing failed).
    bool needsRewrite() const { return m_inClear; }

    // True while zmkm.dat does not hold this password's hash yet: a newly chosen password, or an old
    // file's password in the clear. The empty password of a missing file is not written (nor hashed)
    // until a password is chosen.
    bool needsSaving() const { return m_unsaved; }
    void markSaved() { m_unsaved = false; }

    // Replaces a password held in the clear by its hash; false when hashing is not possible.
    bool seal();

    // The line for zmkm.dat: the hash, never the password. Nothing when no hash exists (call seal()).
    std::optional<QString> fileText() const;

private:
    QString m_hash;  // crypto_pwhash_str form, empty when not hashed yet
    QString m_plain; // the password while held in the clear
    QString m_refusal;
    bool m_inClear = true;
    bool m_unsaved = false;
};
