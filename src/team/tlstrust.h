// What an https team server's certificate is checked against: the system's
// CA store always, and for a self-hosted server the CA its team made (a CA
// file given with --team-ca or in "团队回复库…"). A certificate that fails
// the check ends the connection before any request is sent; it is never
// accepted anyway.
#pragma once

#include "team/teamerror.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <optional>

namespace team {

// The certificates of a CA file: PEM (one or more) or DER. Nothing, with
// the reason in error (BadCaFile, naming the file), when there are none.
std::optional<QList<QSslCertificate>> readCaFile(const QString &path, TeamError &error);

// The TLS settings of a team source: the system's CA store, and extraCas
// beside it.
QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &extraCas);

// Why a server's certificate was refused, in Chinese, for host (the name
// or address the source's URL gives).
QString certificateProblem(const QList<QSslError> &errors, const QString &host);

} // namespace team
