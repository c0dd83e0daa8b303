// The team library's password in the system's secret store (QtKeychain:
// the Secret Service or KWallet on Linux), under the source and user it is
// for. Where there is no usable secret store (no session bus, no secret
// service), lookups say so and the window asks for the password at each
// start instead. The password is never written anywhere else.
#pragma once

#include "team/teamsettings.h"

#include <QObject>
#include <QString>

#include <functional>

namespace team {

// What a lookup found.
enum class PasswordLookup {
    Found,         // the password is there
    Missing,       // the secret store works, but holds no password for it
    NoSecretStore, // there is no usable secret store
};

class PasswordStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    using ReadDone = std::function<void(PasswordLookup lookup, const QString &password)>;
    using WriteDone = std::function<void(bool saved)>;

    // Looks the password for subscription up; done follows on this thread.
    void read(const TeamSubscription &subscription, ReadDone done);
    // Keeps the password for subscription; done(false) when it can't.
    void write(const TeamSubscription &subscription, const QString &password, WriteDone done);
};

} // namespace team
