/*
 * Reads and writes one password per subscription through asynchronous QtKeychain jobs. Each call
 * sets a job up, connects its finished signal, starts it and returns; the job's error is later
 * translated into the caller's callback. Both directions must build the key with keyFor, or a
 * saved password would not be found again.
 */
#include "team/passwordstore.h"

#include <qt6keychain/keychain.h>

namespace team {

namespace {

const QString kService = QStringLiteral("velmora-team");

// User "lead" and source "/srv/team" give "lead@/srv/team"; changing either one leads to a
// different entry.
QString keyFor(const TeamSubscription &subscription)
{
    return subscription.user + QLatin1Char('@') + subscription.source;
}

} // namespace

void PasswordStore::read(const TeamSubscription &subscription, ReadDone done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(keyFor(subscription));
    connect(job, &QKeychain::Job::finished, this, [done](QKeychain::Job *finished) {
        auto *reading = static_cast<QKeychain::ReadPasswordJob *>(finished);
        switch (reading->error()) {
        case QKeychain::NoError:
            done(PasswordLookup::Found, reading->textData());
            break;
        case QKeychain::EntryNotFound:
            done(PasswordLookup::Missing, QString());
            break;
        default:
            // Every other error, a refused access included, is answered like an absent store.
            done(PasswordLookup::NoSecretStore, QString());
            break;
        }
    });
    job->start();
}

void PasswordStore::write(const TeamSubscription &subscription, const QString &password, WriteDone done)
{
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(keyFor(subscription));
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [done](QKeychain::Job *finished) { done(finished->error() == QKeychain::NoError); });
    job->start();
}

} // namespace team
