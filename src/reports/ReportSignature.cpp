#include "reports/ReportSignature.h"

#include <cstdlib>

namespace {

// "+03:00", "-03:30", "+00:00": the offset as ISO 8601 writes it, whatever the locale.
QString utcOffsetText(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QLatin1Char(seconds < 0 ? '-' : '+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString signerText(const QString& fullName, const QString& account)
{
    return QStringLiteral("%1 (%2)").arg(fullName, account);
}

} // namespace

const QStringList& SignatureMeanings()
{
    static const QStringList meanings = {QStringLiteral("Проверил"), QStringLiteral("Утвердил")};
    return meanings;
}

QString ReportSignatureText(const TReportSignature& signature)
{
    const QString moment = signature.signedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u' '
                           + utcOffsetText(signature.signedAt.offsetFromUtc());
    QString text = QStringLiteral("Подписано электронно: %1, %2, %3")
                       .arg(signerText(signature.fullName, signature.account), signature.meaning, moment);
    if (!signature.comment.isEmpty())
        text += u'\n' + signature.comment;
    return text;
}

QString ReportSignatureDetail(const TReportSignature& signature, const QString& fileDetail, const QString& sha256)
{
    QString detail = QStringLiteral("%1: %2, %3, SHA-256 %4")
                         .arg(signature.meaning, signerText(signature.fullName, signature.account), fileDetail,
                              sha256);
    if (!signature.comment.isEmpty())
        detail += QStringLiteral(", комментарий «%1»").arg(signature.comment);
    return detail;
}

QString SignatureRefusalDetail(const QString& account, const QString& meaning, const QString& fileDetail,
                               const QString& reason)
{
    return QStringLiteral("%1: %2, %3: %4").arg(meaning, account, fileDetail, reason);
}
