#pragma once

#include <QString>

#include <optional>

// The password of the access lock. It is kept as a salted Argon2 hash (libsodium crypto_pwhash_str,
// interactive limits) on the one line of zmkm.dat. A zmkm.dat written by earlier versions holds the
// password itself; such a password still works (compared exactly) and is hashed at the next save.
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
    bool m_inClear = true;
    bool m_unsaved = false;
};
