#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A report signed electronically: who signed (the operating system's
// account, whose password was checked, and the name the signer gave), what
// the signature means, the signer's comment and when it was given.
struct TReportSignature {
    QString account;
    QString fullName;
    QString meaning;
    QString comment;
    QDateTime signedAt;
};

// What a signature may mean, in the order offered: "Проверил", "Утвердил".
const QStringList& SignatureMeanings();

// The block a signed report ends with: "Подписано электронно: Иван Петров
// (ivan), Проверил, 12.12.2026 14:05:09 +03:00", the moment with its UTC
// offset, and the comment on a line of its own below when there is one.
QString ReportSignatureText(const TReportSignature& signature);

// How the archive's trail tells a signature of the file `fileDetail` names
// (reports/OutputFormats' OutputFileDetail) whose bytes have this SHA-256.
QString ReportSignatureDetail(const TReportSignature& signature, const QString& fileDetail, const QString& sha256);
// How it tells a signature refused: who tried, meaning what, and why.
QString SignatureRefusalDetail(const QString& account, const QString& meaning, const QString& fileDetail,
                               const QString& reason);
